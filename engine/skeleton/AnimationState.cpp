#include "engine/skeleton/AnimationState.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// More tracks than anyone uses; a larger number is a caller's mistake, not a reason to allocate.
constexpr int kMaxTracks = 1000;
// A jump over more loops than this (a long fast-forward) reports only the last ones.
constexpr long kMaxReportedLoops = 1000;
} // namespace

// --- MixTable ----------------------------------------------------------------------------------

void MixTable::setMix(const std::string& from, const std::string& to, double seconds) {
    mixes_[{from, to}] = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

double MixTable::mix(const std::string& from, const std::string& to) const {
    auto it = mixes_.find({from, to});
    return it == mixes_.end() ? defaultMix_ : it->second;
}

// --- TrackEntry, SkeletonEvent -----------------------------------------------------------------

double TrackEntry::animationTime() const {
    double d = animation_->duration();
    if (d <= 0) return 0;
    if (loop_) return std::fmod(trackTime_, d);
    return std::min(trackTime_, d);
}

Value TrackEntry::get(std::string_view key) const {
    if (key == "animation") return Value(std::const_pointer_cast<Animation>(animation_));
    if (key == "loop") return loop_;
    if (key == "trackIndex") return track_;
    if (key == "trackTime") return trackTime_;
    if (key == "animationTime") return animationTime();
    if (key == "delay") return delay_;
    if (key == "mixDuration") return mixDuration_;
    if (key == "mixTime") return mixTime_;
    if (key == "duration") return animation_->duration();
    return {};
}

Value SkeletonEvent::get(std::string_view key) const {
    if (key == "data") return Value(std::const_pointer_cast<EventData>(data));
    if (key == "name") return data ? Value(data->name) : Value();
    if (key == "time") return time;
    if (key == "intValue") return intValue;
    if (key == "floatValue") return floatValue;
    if (key == "stringValue") return stringValue;
    return {};
}

// --- AnimationState ----------------------------------------------------------------------------

AnimationState::AnimationState(SkeletonDataPtr data, MixTablePtr mixes)
    : data_(std::move(data)), mixes_(mixes ? std::move(mixes) : std::make_shared<MixTable>()) {
    if (!data_) throw SkeletonError("animation state: no skeleton data");
}

AnimationPtr AnimationState::animationNamed(const std::string& name) const {
    AnimationPtr a = data_->findAnimation(name);
    if (!a) throw SkeletonError("animation state: animation not found: \"" + name + "\"");
    return a;
}

TrackEntryPtr AnimationState::current(int track) const {
    if (track < 0 || std::size_t(track) >= tracks_.size()) return nullptr;
    return tracks_[std::size_t(track)];
}

int AnimationState::highestTrack() const {
    for (int i = int(tracks_.size()) - 1; i >= 0; --i)
        if (tracks_[std::size_t(i)]) return i;
    return -1;
}

void AnimationState::notify(Notice::Kind kind, const TrackEntryPtr& entry, int track, int loopCount,
                            SkeletonEventPtr event) {
    notices_.push_back(Notice{kind, entry, track, loopCount, std::move(event)});
}

void AnimationState::makeCurrent(int track, const TrackEntryPtr& entry, const TrackEntryPtr& replaced) {
    if (replaced) {
        notify(Notice::End, replaced, track);
        replaced->next_ = nullptr;
        if (entry->mixDuration_ > 0) {
            replaced->previous_ = nullptr; // mix from the replaced entry only, not from its own mix
            entry->previous_ = replaced;
            entry->mixTime_ = 0;
        }
    }
    tracks_[std::size_t(track)] = entry;
    notify(Notice::Start, entry, track);
}

TrackEntryPtr AnimationState::setAnimation(int track, const std::string& name, bool loop) {
    if (track < 0 || track >= kMaxTracks)
        throw SkeletonError("animation state: track " + std::to_string(track) + " is out of range");
    AnimationPtr animation = animationNamed(name);
    if (std::size_t(track) >= tracks_.size()) tracks_.resize(std::size_t(track) + 1);
    auto entry = std::make_shared<TrackEntry>(animation, track, loop);
    TrackEntryPtr replaced = tracks_[std::size_t(track)];
    if (replaced) entry->mixDuration_ = mixes_->mix(replaced->animation_->name(), name);
    makeCurrent(track, entry, replaced);
    drain();
    return entry;
}

TrackEntryPtr AnimationState::addAnimation(int track, const std::string& name, bool loop, double delay) {
    if (track < 0 || track >= kMaxTracks)
        throw SkeletonError("animation state: track " + std::to_string(track) + " is out of range");
    AnimationPtr animation = animationNamed(name);
    TrackEntryPtr last = current(track);
    if (!last) return setAnimation(track, name, loop);
    while (last->next_)
        last = last->next_;
    auto entry = std::make_shared<TrackEntry>(animation, track, loop);
    entry->mixDuration_ = mixes_->mix(last->animation_->name(), name);
    entry->delay_ = std::isfinite(delay) && delay > 0
                        ? delay
                        : std::max(0.0, last->animation_->duration() - entry->mixDuration_);
    last->next_ = entry;
    return entry;
}

void AnimationState::clearTracks() {
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        if (TrackEntryPtr e = tracks_[i]) {
            tracks_[i] = nullptr;
            notify(Notice::End, e, int(i));
        }
    }
    drain();
}

void AnimationState::update(double seconds) {
    double delta = seconds * timeScale_;
    if (!std::isfinite(delta) || delta < 0) delta = 0;
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        TrackEntryPtr e = tracks_[i];
        if (!e) continue;
        // Decided before this step: a single run whose end was applied on an earlier frame.
        bool finished = !e->loop_ && e->completed_;
        e->trackTime_ += delta;
        if (e->previous_) {
            e->previous_->trackTime_ += delta;
            e->mixTime_ += delta;
            if (e->mixTime_ >= e->mixDuration_) e->previous_ = nullptr;
        }
        if (TrackEntryPtr next = e->next_; next && e->trackTime_ >= next->delay_) {
            // What the outgoing entry keyed up to now (its end, typically) is still reported.
            fireEvents(e, int(i));
            next->trackTime_ = e->trackTime_ - next->delay_;
            makeCurrent(int(i), next, e);
        } else if (finished && !e->next_) {
            tracks_[i] = nullptr;
            notify(Notice::End, e, int(i));
        }
    }
    drain();
}

void AnimationState::apply(Skeleton& skeleton) {
    if (skeleton.data() != data_) throw SkeletonError("animation state: the skeleton has other data");
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        TrackEntryPtr e = tracks_[i];
        if (!e) continue;
        double alpha = 1;
        if (e->previous_ && e->mixDuration_ > 0) {
            const TrackEntryPtr& from = e->previous_;
            from->animation_->apply(skeleton, from->animationTime(), 1);
            alpha = std::min(1.0, e->mixTime_ / e->mixDuration_);
        }
        e->animation_->apply(skeleton, e->animationTime(), alpha);
        fireEvents(e, int(i));
    }
    drain();
}

void AnimationState::queueEvents(const TrackEntryPtr& entry, int track, double from, double to) {
    std::vector<const EventKey*> keys;
    entry->animation_->eventsBetween(from, to, keys);
    for (const EventKey* k : keys) {
        auto ev = std::make_shared<SkeletonEvent>();
        ev->data = k->data;
        ev->time = k->time;
        ev->intValue = k->intValue;
        ev->floatValue = k->floatValue;
        ev->stringValue = k->stringValue;
        notify(Notice::Event, entry, track, 0, std::move(ev));
    }
}

void AnimationState::fireEvents(const TrackEntryPtr& e, int track) {
    double d = e->animation_->duration();
    double now = e->trackTime_;
    if (d <= 0) { // an animation without length: its events and its end, once
        if (e->appliedLoop_ < 0) {
            queueEvents(e, track, -1, 0);
            notify(Notice::Complete, e, track, 1);
            e->completed_ = true;
            e->appliedLoop_ = 0;
        }
        return;
    }
    if (!e->loop_) {
        if (e->completed_) return;
        double to = std::min(now, d);
        if (e->appliedLoop_ >= 0 && to <= e->appliedTime_) return;
        queueEvents(e, track, e->appliedLoop_ < 0 ? -1 : e->appliedTime_, to);
        e->appliedLoop_ = 0;
        e->appliedTime_ = to;
        if (now >= d) {
            notify(Notice::Complete, e, track, 1);
            e->completed_ = true;
        }
        return;
    }
    long nowLoop = long(std::floor(now / d));
    double nowTime = std::clamp(now - double(nowLoop) * d, 0.0, d);
    long loop = e->appliedLoop_ < 0 ? 0 : e->appliedLoop_;
    double from = e->appliedLoop_ < 0 ? -1 : e->appliedTime_;
    if (nowLoop < loop || (nowLoop == loop && e->appliedLoop_ >= 0 && nowTime <= from)) return;
    if (nowLoop - loop > kMaxReportedLoops) {
        loop = nowLoop - kMaxReportedLoops;
        from = -1;
    }
    while (loop < nowLoop) {
        queueEvents(e, track, from, d);
        ++loop;
        notify(Notice::Complete, e, track, int(loop));
        from = -1;
    }
    queueEvents(e, track, from, nowTime);
    e->appliedLoop_ = nowLoop;
    e->appliedTime_ = nowTime;
}

void AnimationState::drain() {
    if (draining_) return;
    draining_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{draining_};
    while (!notices_.empty()) {
        Notice n = std::move(notices_.front());
        notices_.pop_front();
        switch (n.kind) {
        case Notice::Start:
            if (listener_.onStart) listener_.onStart(n.entry, n.track);
            break;
        case Notice::End:
            if (listener_.onEnd) listener_.onEnd(n.entry, n.track);
            break;
        case Notice::Complete:
            if (listener_.onComplete) listener_.onComplete(n.entry, n.track, n.loopCount);
            break;
        case Notice::Event:
            if (listener_.onEvent) listener_.onEvent(n.entry, n.track, n.event);
            break;
        }
    }
}

} // namespace engine
