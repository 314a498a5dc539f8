#pragma once
// A set of trackers: independent holders of one lock. A tracker is any identity; objects
// (records, functions, engine objects) are held weakly and drop out once they are destroyed,
// texts stay until they are untracked. The set is not counted: tracking twice with one tracker
// and untracking once leaves it untracked.

#include "engine/core/Value.hpp"
#include "qvlibrary/QVWeak.hpp"

#include <memory>
#include <vector>

namespace qv {

class QVTracker {
public:
    /// Adds a tracker. Already there: with configQV().debug, prints it and throws
    /// qv::AssertionError "ERROR : QVTracker : track : Cannot track - trackedObject are already
    /// tracked by this tracker."; otherwise ignored.
    void tracker_track(const engine::Value& tracker);
    /// Removes a tracker. Not there: with configQV().debug, prints it and throws
    /// "ERROR : QVTracker : untrack : Cannot untrack - trackedObject are not tracked by this
    /// tracker."; otherwise ignored.
    void tracker_untrack(const engine::Value& tracker);
    /// Whether at least one live tracker is in the set.
    bool tracker_isTracked() const;
    bool tracker_isTrackedBy(const engine::Value& tracker) const;

    /// Installs a tracker set on a record: the four operations tracker_track, tracker_untrack,
    /// tracker_isTracked and tracker_isTrackedBy (each called with the record first), which hold
    /// the set (a mirror field of trackers would hold object trackers firmly). Anything but a record throws
    /// qv::AssertionError "ERROR : QVTraker : addFeaturesTo - trying to extend non-table object <value>".
    static engine::Value addFeaturesTo(const engine::Value& object);

private:
    void prune() const;
    mutable std::vector<WeakValue> trackers_;
};

} // namespace qv
