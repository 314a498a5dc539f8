#pragma once
// Playing animations on a skeleton: numbered tracks, each with a current entry and a queue.
//
// update(seconds) advances the tracks' times (times the state's time scale). A queued entry
// becomes current once the current one has played as long as the queued entry's delay (the
// events and completion the outgoing entry keyed up to then are reported first); a
// non-looping entry that reached its end on an earlier apply() leaves its track. apply(skeleton)
// poses the skeleton with every track's current entry, lower tracks first (so higher tracks win
// where they key the same values), and fires the events keyed in the time that passed since the
// entry's previous apply, once per loop, and a completion at each end of the animation (for a
// looping entry at every loop, with the loop count).
//
// An entry set over another blends in from it over the mix duration the MixTable gives for the
// pair (0: at once): during the mix the old entry's pose is applied first, and the new one moves
// the values that part of the way; only the new entry fires events.
//
// Notifications (start when an entry becomes current, end when it is replaced, cleared or leaves
// its track, complete, event) are delivered after the operation that caused them has finished
// its work, in the order they happened, so a listener may set, queue or clear animations and
// apply the state again; what that causes is delivered after the notifications before it.

#include "engine/skeleton/Skeleton.hpp"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

/// Mix durations in seconds between pairs of animations, by name.
class MixTable {
public:
    void setMix(const std::string& from, const std::string& to, double seconds);
    /// The pair's duration, else the default.
    double mix(const std::string& from, const std::string& to) const;
    double defaultMix() const { return defaultMix_; }
    void setDefaultMix(double seconds) { defaultMix_ = seconds > 0 ? seconds : 0; }

private:
    std::map<std::pair<std::string, std::string>, double> mixes_;
    double defaultMix_ = 0;
};

using MixTablePtr = std::shared_ptr<MixTable>;

/// One animation on a track. Fields by name: "animation" (its "name", "duration"), "loop",
/// "trackIndex", "trackTime" (seconds played), "animationTime" (position in the animation),
/// "delay", "mixDuration", "mixTime", "duration".
class TrackEntry : public Object {
public:
    TrackEntry(AnimationPtr animation, int track, bool loop)
        : animation_(std::move(animation)), track_(track), loop_(loop) {}

    std::string_view typeName() const override { return "trackEntry"; }
    Value get(std::string_view key) const override;

    const AnimationPtr& animation() const { return animation_; }
    int trackIndex() const { return track_; }
    bool loop() const { return loop_; }
    double trackTime() const { return trackTime_; }
    /// The position in the animation (wrapped for a looping entry, held at the end otherwise).
    double animationTime() const;
    double delay() const { return delay_; }
    double mixDuration() const { return mixDuration_; }
    double mixTime() const { return mixTime_; }
    /// The entry queued after this one (null when none).
    const std::shared_ptr<TrackEntry>& next() const { return next_; }

private:
    friend class AnimationState;
    AnimationPtr animation_;
    int track_ = 0;
    bool loop_ = false;
    double trackTime_ = 0;
    long appliedLoop_ = -1;  // loop and position of the previous apply (-1: not applied yet);
    double appliedTime_ = 0; // the events up to there have fired
    double delay_ = 0;
    double mixDuration_ = 0;
    double mixTime_ = 0;
    bool completed_ = false;               // a non-looping entry whose end was applied
    std::shared_ptr<TrackEntry> previous_; // the entry being mixed out
    std::shared_ptr<TrackEntry> next_;
};

using TrackEntryPtr = std::shared_ptr<TrackEntry>;

/// A keyed event as it fires. Fields by name: "data" (the EventData: "name" and its defaults),
/// "name", "time", "intValue", "floatValue", "stringValue".
class SkeletonEvent : public Object {
public:
    std::string_view typeName() const override { return "event"; }
    Value get(std::string_view key) const override;

    EventDataPtr data;
    double time = 0;
    int intValue = 0;
    double floatValue = 0;
    std::string stringValue;
};

using SkeletonEventPtr = std::shared_ptr<SkeletonEvent>;

struct AnimationStateListener {
    std::function<void(const TrackEntryPtr& entry, int track)> onStart;
    std::function<void(const TrackEntryPtr& entry, int track)> onEnd;
    std::function<void(const TrackEntryPtr& entry, int track, int loopCount)> onComplete;
    std::function<void(const TrackEntryPtr& entry, int track, const SkeletonEventPtr& event)> onEvent;
};

class AnimationState {
public:
    /// Throws SkeletonError for null data. A null mix table gives an empty one of its own.
    AnimationState(SkeletonDataPtr data, MixTablePtr mixes = nullptr);

    const SkeletonDataPtr& data() const { return data_; }
    const MixTablePtr& mixes() const { return mixes_; }
    AnimationStateListener& listener() { return listener_; }
    void setListener(AnimationStateListener l) { listener_ = std::move(l); }

    double timeScale() const { return timeScale_; }
    void setTimeScale(double s) { timeScale_ = s; }

    /// Replaces the track's entry (and drops its queue). An animation the data lacks, or a
    /// negative track, is a SkeletonError.
    TrackEntryPtr setAnimation(int track, const std::string& name, bool loop);
    /// Queues an animation after the track's last entry; `delay` is the seconds the entry before
    /// it plays first, and 0 or less means that entry's duration less the mix duration. Sets it
    /// at once when the track is empty.
    TrackEntryPtr addAnimation(int track, const std::string& name, bool loop, double delay = 0);
    /// Empties every track (an end notification for each current entry).
    void clearTracks();

    void update(double seconds);
    void apply(Skeleton& skeleton);

    /// The current entry of a track (null when empty or out of range).
    TrackEntryPtr current(int track) const;
    /// The highest track with a current entry, -1 when every track is empty.
    int highestTrack() const;
    bool hasAnimation(const std::string& name) const { return data_->findAnimation(name) != nullptr; }

private:
    struct Notice {
        enum Kind { Start, End, Complete, Event } kind;
        TrackEntryPtr entry;
        int track = 0;
        int loopCount = 0;
        SkeletonEventPtr event;
    };

    void notify(Notice::Kind kind, const TrackEntryPtr& entry, int track, int loopCount = 0,
                SkeletonEventPtr event = nullptr);
    AnimationPtr animationNamed(const std::string& name) const;
    void makeCurrent(int track, const TrackEntryPtr& entry, const TrackEntryPtr& replaced);
    void fireEvents(const TrackEntryPtr& entry, int track);
    void queueEvents(const TrackEntryPtr& entry, int track, double from, double to);
    void drain();

    SkeletonDataPtr data_;
    MixTablePtr mixes_;
    AnimationStateListener listener_;
    double timeScale_ = 1;
    std::vector<TrackEntryPtr> tracks_;
    std::deque<Notice> notices_;
    bool draining_ = false;
};

} // namespace engine
