#pragma once
// How much wall-clock time passed while the game was not running or was suspended. The tracker
// records the latest clock reading it has seen (whole epoch seconds) and, when the game starts or
// comes back, reports the seconds since then. A clock that reads earlier than the recorded time
// (set back on the device) is reported instead, and the game picks the reading to keep.
//
// The document {kLatestTimeEver, kTimeTravelLastFixed} lives by default in the table-to-disk store
// as "QVTimeManager.json" (documents folder); a document that cannot be read counts as empty (the
// store keeps a copy of an undecodable one aside, so nothing saved is lost).
//
// Params of `new_` (all optional): persistance {load(manager) -> document, save(manager, data)},
// used only when both are functions; onTimePassed(manager, seconds); onTimeTravel(manager);
// fixTimeAfterTimeTravel(manager, {futureTime}) -> the reading to record (default: now).
//
// A game object without signals: start listens to the runtime's system events and checks the
// offline time on the next timer tick; "applicationSuspend" and "applicationExit" pause it
// (the reading is saved), "applicationResume" resumes it (the time away is reported); stop stops
// listening and saves the reading.

#include "engine/core/Value.hpp"
#include "qvlibrary/QVGameObject.hpp"
#include "qvlibrary/QVRuntimeListener.hpp"

#include <memory>

namespace qv {

inline constexpr const char* kQVTimeManagerFileName = "QVTimeManager.json";
inline constexpr const char* kLatestTimeEver = "kLatestTimeEver";
inline constexpr const char* kTimeTravelLastFixed = "kTimeTravelLastFixed";

class QVTimeManager : public engine::Object, public GameObject {
public:
    /// A tracker, not started.
    static std::shared_ptr<QVTimeManager> new_(const engine::TablePtr& params = nullptr);
    std::string_view typeName() const override { return "QVTimeManager"; }

    /// Records the larger of now and the recorded time.
    void saveCurrentTime();
    /// Compares now with the recorded time: reports the seconds passed (and records now), or a
    /// clock set back below the pending mark (and records the fixed reading and the mark).
    /// Nothing without a recorded time.
    void calculateOfflineTime();
    /// The document (an empty one when there is none or it cannot be read).
    engine::TablePtr loadData();
    void saveData(const engine::TablePtr& data);

    const engine::TablePtr& params() const { return params_; }

private:
    void onSystemEvent(const engine::TablePtr& event);
    engine::Value self();

    engine::TablePtr params_;
    engine::Value load_, save_;
    RuntimeListener systemEvents_{"system"};
};

} // namespace qv
