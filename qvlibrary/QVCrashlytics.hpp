#pragma once
// Crash reporting through the native plug-in "plugin.crashlytics".
//
// The unit counts every unhandled error of the run (errors caught by the protected call
// included), reports it to the plug-in with its stack as a list of frames, and passes the
// plug-in's custom keys, user fields and log lines through. Without the plug-in the loader's
// printing substitute takes every call; counting, parsing and the listener work the same.
//
// A report: the raw trace goes to the plug-in's `log`, then `logScriptException(message, frames)`
// with the frames as JSON text [{file, line, location}, ...], innermost call first.

#include "engine/core/Value.hpp"
#include "qvlibrary/QVRuntimeListener.hpp"

#include <memory>
#include <string>
#include <vector>

namespace qv {

/// One frame of a reported stack.
struct StackFrame {
    std::string file;
    double line = 0;
    std::string location;
    friend bool operator==(const StackFrame&, const StackFrame&) = default;
};

inline constexpr const char* kCrashlyticsPluginName = "plugin.crashlytics";
/// The integer custom key holding the number of unhandled errors of this run.
inline constexpr const char* kScriptErrorsKey = "Script Errors This Session";

class QVCrashlytics {
public:
    /// Loads the plug-in, calls its init, reports the counter as 0 and listens to the current
    /// runtime's "unhandledError" events (when there is a runtime).
    QVCrashlytics();
    QVCrashlytics(const QVCrashlytics&) = delete;
    QVCrashlytics& operator=(const QVCrashlytics&) = delete;

    /// The program's reporter, set up on first use.
    static QVCrashlytics& shared();
    /// Forgets the program's reporter (a new run; tests).
    static void resetShared();
    /// Listens on the current runtime when it is not the one listened to.
    void followCurrentRuntime() { listener_.followCurrentRuntime(); }

    // Pass-throughs: each calls the plug-in function of the same name and gives its answer.
    engine::Value log(const engine::Value& message);
    engine::Value setString(const engine::Value& key, const engine::Value& value);
    engine::Value setBool(const engine::Value& key, const engine::Value& value);
    engine::Value setFloat(const engine::Value& key, const engine::Value& value);
    engine::Value setInt(const engine::Value& key, const engine::Value& value);
    engine::Value setUserIdentifier(const engine::Value& id);
    engine::Value setUserName(const engine::Value& name);
    engine::Value setUserEmail(const engine::Value& email);
    engine::Value crash();

    /// Reports one error. A nil message or traceback gets its stand-in text; a traceback that is
    /// neither nil nor text is a bad argument (std::invalid_argument). Gives the plug-in's answer.
    engine::Value logScriptException(const engine::Value& message, const engine::Value& traceback = {});

    /// The listener of "unhandledError" {errorMessage, stackTrace, safeCall}: counts the error,
    /// reports it (a failing report is printed, never raised) and answers true.
    bool onUnhandledError(const engine::TablePtr& event);

    /// Unhandled errors counted in this run.
    int errorCount() const { return counter_; }
    /// Whether the plug-in was missing (the printing substitute took its place).
    bool usesSubstitute() const { return substitute_; }

    /// The frames of a trace text; `ios` also shortens absolute engine paths.
    static std::vector<StackFrame> parseTrace(const std::string& trace, bool ios = false);
    /// The frames as the JSON text the plug-in receives.
    static std::string framesToJson(const std::vector<StackFrame>& frames);
    /// The trace of a report made without one: `heading`, then the reporting call as its frame
    /// (C++ keeps no script stack to walk).
    static std::string currentTrace(const std::string& heading, const std::string& caller);

private:
    engine::Value call(const char* function, const engine::Args& args);

    engine::Value plugin_;
    bool substitute_ = false;
    int counter_ = 0;
    RuntimeListener listener_{"unhandledError"};
};

} // namespace qv
