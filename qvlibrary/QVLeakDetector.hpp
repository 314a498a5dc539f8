#pragma once
// A periodic console report of tracked objects that are still alive. Tables, functions and
// engine objects are tracked weakly: an object whose last owner has let it go leaves the set by
// itself, so what a report lists is what something still holds. Other values (numbers, texts,
// booleans) cannot die and stay until untracked. Nothing in the game uses the detector; it is a
// tool for hunting leaks during development.

#include "engine/core/Value.hpp"
#include "qvlibrary/QVTimer.hpp"

#include <memory>
#include <string_view>
#include <vector>

namespace qv {

/// The name of the report's timer in the detector's timer controls.
inline constexpr const char* kLeakDetectorTimer = "kLeakDetector";

class QVLeakDetector : public engine::Object, public TimerControls {
public:
    /// A stopped detector tracking nothing (`new`).
    static std::shared_ptr<QVLeakDetector> create();

    std::string_view typeName() const override { return "QVLeakDetector"; }

    /// When stopped: marks the detector started and reports every `delay` ms until stopped.
    /// `config` (may be null): `delay` (ms, default 500; a value that is not a positive number
    /// counts as the default) and `print` (called with each tracked object; default: the
    /// object's text form as a console line; a value that is not a function counts as the
    /// default). Gets the defaults filled in. While started, nothing changes.
    void start(const engine::TablePtr& config = nullptr);
    /// When started: clears the mark and cancels the report's timer.
    void stop();
    bool isStarted() const { return started_; }

    /// Adds one object (once; nil is ignored).
    void track(const engine::Value& object);
    /// Removes one object.
    void untrack(const engine::Value& object);
    /// Empties the set.
    void untrackAll();
    /// The tracked objects still alive, in the order they were tracked.
    std::vector<engine::Value> trackedObjects() const;

    /// One report: a START line with the detector and the socket time, `print` of every object
    /// still alive, "Script objects tracked:" with their count, and an END line.
    void report();

private:
    QVLeakDetector() = default;

    struct Entry {
        std::weak_ptr<engine::Table> table;
        std::weak_ptr<engine::Object> object;
        std::weak_ptr<const engine::Function> function;
        engine::Value plain; // a value that cannot die
        /// The object, or nil when it has died.
        engine::Value lock() const;
        bool holds(const engine::Value& value) const;
    };
    void prune();

    std::vector<Entry> tracker_;
    bool started_ = false;
    engine::Value print_;
};

} // namespace qv
