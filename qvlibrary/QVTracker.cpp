/*
 * Keeps a set of identities that hold a lock without keeping object trackers alive, and can put
 * such a set on a record as four callable operations. Both queries prune expired entries first,
 * and adding and removing start with the membership query, so they work on a pruned list too.
 * Misuse raises an assertion under the debug setting and is ignored otherwise.
 */
#include "qvlibrary/QVTracker.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVUtil.hpp"

#include <algorithm>

namespace qv {

using engine::Value;

namespace {
// Bounds the debug print to three levels, since a tracker may be a deeply nested record.
PrintTableOptions depthThree() {
    PrintTableOptions options;
    options.maxDepth = 3;
    return options;
}
} // namespace

// Can be const with a mutable list because dropping expired entries does not change which live
// trackers are in the set.
void QVTracker::prune() const {
    trackers_.erase(
        std::remove_if(trackers_.begin(), trackers_.end(), [](const WeakValue& w) { return w.expired(); }),
        trackers_.end());
}

bool QVTracker::tracker_isTrackedBy(const Value& tracker) const {
    prune();
    return std::any_of(trackers_.begin(), trackers_.end(),
                       [&](const WeakValue& w) { return w.refersTo(tracker); });
}

bool QVTracker::tracker_isTracked() const {
    prune();
    return !trackers_.empty();
}

void QVTracker::tracker_track(const Value& tracker) {
    // This test keeps each tracker in the list at most once, which is why a single untrack is
    // enough to release it.
    if (tracker_isTrackedBy(tracker)) {
        if (configQV().debug) {
            printTable(tracker, depthThree());
            raiseAssertion("ERROR : QVTracker : track : Cannot track - trackedObject are already tracked by "
                           "this tracker.");
        }
        return;
    }
    // Nil identifies no holder, so it is dropped without an error, even in debug mode.
    if (tracker.isNil()) return;
    trackers_.emplace_back(tracker);
}

void QVTracker::tracker_untrack(const Value& tracker) {
    if (!tracker_isTrackedBy(tracker)) {
        if (configQV().debug) {
            printTable(tracker, depthThree());
            raiseAssertion("ERROR : QVTracker : untrack : Cannot untrack - trackedObject are not tracked by "
                           "this tracker.");
        }
        return;
    }
    trackers_.erase(std::remove_if(trackers_.begin(), trackers_.end(),
                                   [&](const WeakValue& w) { return w.refersTo(tracker); }),
                    trackers_.end());
}

// The record is changed in place and handed back. Calling this again on the same record replaces
// the four operations with ones around a new, empty set, so the earlier trackers no longer count.
Value QVTracker::addFeaturesTo(const Value& object) {
    if (!object.isTable())
        raiseAssertion("ERROR : QVTraker : addFeaturesTo - trying to extend non-table object " +
                       object.toString());
    auto record = object.asTable();
    auto set = std::make_shared<QVTracker>();
    // The set lives behind the four operations, which hold it for the record.
    record->set("tracker_track", Value([set](const engine::Args& a) {
                    // a[0] is the record the operation was called on, so the tracker is a[1]; a
                    // missing one becomes nil. The closure captures the set and not the record,
                    // which avoids a cycle through the record's own fields.
                    set->tracker_track(a.size() > 1 ? a[1] : Value());
                    return engine::Args{};
                }));
    record->set("tracker_untrack", Value([set](const engine::Args& a) {
                    set->tracker_untrack(a.size() > 1 ? a[1] : Value());
                    return engine::Args{};
                }));
    record->set("tracker_isTracked",
                Value([set](const engine::Args&) { return engine::Args{Value(set->tracker_isTracked())}; }));
    record->set("tracker_isTrackedBy", Value([set](const engine::Args& a) {
                    return engine::Args{Value(set->tracker_isTrackedBy(a.size() > 1 ? a[1] : Value()))};
                }));
    return object;
}

} // namespace qv
