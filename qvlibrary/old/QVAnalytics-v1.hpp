#pragma once
// The library's older analytics facade ("qvlibrary.old.QVAnalytics-v1", loaded by its versioned
// name "QVAnalytics-v1"). It reports named events to the event-analytics service through the
// engine's analytics library (the plug-in "analytics": init(key), logEvent(name, parameters)),
// logs every unhandled error as the event "engineError", and folds category, action, label and
// value of an event hit into one event name ("Shop-Buy-Pack1-2").
//
// Loading it, once: prints "Using old analytics !!!"; chooses the backend (the engine's library
// on an iOS or Android device, else a substitute whose two operations do nothing, so the
// simulator and Windows Phone send nothing) and publishes it as the global `analytics`;
// initialises it with the key of the first store flagged in QVStore, in the order google
// (QVAnalyticsConfig.android), apple (iOS), amazon (amazon), not at all with none of them;
// listens to the program-wide "unhandledError" event; wraps the backend's log: in a debug build
// an event is only printed (its parameters with secrets hidden), otherwise the backend logs it in
// a protected call, and a failure is reported once as "analyticsError" {event = the name} through
// the backend's own log (a failure of that report is dropped).
//
// The module's value is the record {sendEventHit, sendSocialHit}.

#include "engine/core/Value.hpp"
#include "qvlibrary/QVRuntimeListener.hpp"

#include <memory>
#include <string>

namespace qv {

class ModuleRegistry;

inline constexpr const char* kQVAnalyticsv1ModuleName = "qvlibrary.old.QVAnalytics-v1";

class QVAnalyticsv1 {
public:
    /// The program's facade, set up on first use.
    static QVAnalyticsv1& shared();
    /// Drops the facade and the global `analytics` (a restarted library, tests).
    static void resetShared();
    /// Registers the loader of "qvlibrary.old.QVAnalytics-v1".
    static void registerModule(ModuleRegistry& registry);

    /// cat, "-", action, then "-" and the label unless it is nil or false, then "-" and the
    /// value as text unless it is nil or false.
    static std::string eventName(const engine::Value& category, const engine::Value& action,
                                 const engine::Value& label, const engine::Value& value);

    void sendEventHit(const engine::Value& category, const engine::Value& action, const engine::Value& label,
                      const engine::Value& value);
    void sendSocialHit(const engine::Value& network, const engine::Value& action, const engine::Value& target);
    /// The wrapped log of the global `analytics`.
    void logEvent(const std::string& name, const engine::TablePtr& parameters = nullptr);

    /// The global `analytics`: {init, logEvent} with the wrapped log.
    const engine::TablePtr& analytics() const { return published_; }
    /// The module's value {sendEventHit, sendSocialHit}.
    engine::TablePtr moduleRecord();

    QVAnalyticsv1();
    ~QVAnalyticsv1();
    QVAnalyticsv1(const QVAnalyticsv1&) = delete;
    QVAnalyticsv1& operator=(const QVAnalyticsv1&) = delete;

private:
    engine::TablePtr backend_;   // the library or the substitute
    engine::TablePtr published_; // the global
    RuntimeListener errors_{"unhandledError"};
};

} // namespace qv
