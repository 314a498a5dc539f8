/*
 * Starts transitions for an owner object, files them in slots and controls them, with one slot
 * list for engine handles and another for the library's own tweens. A slot pairs a key with a weak
 * handle, so it lapses once the handle is released elsewhere. Filing under a key given by the
 * caller first cancels the live transition already there, and without a key the lowest free
 * position is used. The controls installed last set last_, which decides the list that the shared
 * pause, resume and cancel operations work on.
 */
#include "qvlibrary/QVTransition.hpp"

#include "engine/display/Runtime.hpp"

#include <algorithm>

namespace qv {

using engine::Value;

namespace {

template <class Entries>
void pruneEntries(Entries& entries) {
    std::erase_if(entries, [](const auto& e) { return e.second.expired(); });
}

// Keys 1, 2 and 4 give 3, and an empty list gives 1; names take up no position. Callers prune
// first, otherwise a dead entry would still occupy its number. The loop ends because a finite list
// cannot hold every position.
template <class Entries>
Value nextPosition(Entries& entries) {
    // One past the run of occupied positions that begins at 1.
    for (long long position = 1;; ++position) {
        Value key(position);
        bool used =
            std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e.first == key; });
        if (!used) return key;
    }
}

// Serves both lists: the return type follows from what lock() gives for the entry's handle type.
// That front() is never evaluated, so an empty list is fine. An expired entry under the key does
// not end the search.
template <class Entries>
auto findLive(Entries& entries, const Value& key) -> decltype(entries.front().second.lock()) {
    for (auto& e : entries)
        if (e.first == key)
            if (auto h = e.second.lock()) return h;
    return nullptr;
}

// Null and inactive handles are skipped. The cancel goes through the engine's function table, so a
// replacement installed there is used, whereas pausing and resuming go straight to the runtime's
// transitions.
void cancelEngine(const engine::TransitionHandlePtr& handle) {
    if (!handle || !handle->isActive()) return;
    engine::transitionFunctions().cancel(Value(handle));
}

} // namespace

// ---- module ----------------------------------------------------------------------------------

engine::Transitions& QVTransition::engineTransitions() {
    return engine::Runtime::current().transitions();
}

// Forgets the filed handles without cancelling them: transitions already under way are no longer
// reachable through this owner. The tween slots stay as they are, but the shared operations now
// work on the engine slots.
void QVTransition::addControlsToTable(TransitionControls& owner) {
    owner.transitions_.clear();
    owner.engineInstalled_ = true;
    owner.last_ = TransitionControls::Kind::Engine;
}

engine::TransitionHandlePtr QVTransition::to(const Value& target, const engine::TablePtr& params) {
    return engine::transitionFunctions().to({target, Value(params)}).asObjectOf<engine::TransitionHandle>();
}

engine::TransitionHandlePtr QVTransition::from(const Value& target, const engine::TablePtr& params) {
    return engine::transitionFunctions().from({target, Value(params)}).asObjectOf<engine::TransitionHandle>();
}

engine::TransitionHandlePtr QVTransition::dissolve(const Value& source, const Value& destination,
                                                   double durationMs, double delayMs) {
    return engine::transitionFunctions()
        .dissolve({source, destination, Value(durationMs), Value(delayMs)})
        .asObjectOf<engine::TransitionHandle>();
}

int QVTransition::cancel(const Value& what) {
    // An answer that is not a number counts as 0 cancelled.
    return int(engine::transitionFunctions().cancel(what).numberOr(0));
}

int QVTransition::pause(const Value& what) {
    return engineTransitions().pause(what);
}

int QVTransition::resume(const Value& what) {
    return engineTransitions().resume(what);
}

// The counterpart for tweens: it empties just the tween slots, again without cancelling, and
// points the shared operations at them. When both kinds are installed, the later call wins.
void QVTransitionImproved::addImprovedTransitionControlsToTable(TransitionControls& owner) {
    owner.qvtransitions_.clear();
    owner.improvedInstalled_ = true;
    owner.last_ = TransitionControls::Kind::Improved;
}

// ---- engine slots ----------------------------------------------------------------------------

Value TransitionControls::nextEnginePosition() const {
    pruneEntries(transitions_);
    return nextPosition(transitions_);
}

Value TransitionControls::nextTweenPosition() const {
    pruneEntries(qvtransitions_);
    return nextPosition(qvtransitions_);
}

// Appends without looking for the key, so callers must have freed it or picked an unused position.
Value TransitionControls::fileEngine(const engine::TransitionHandlePtr& handle, const Value& key) {
    transitions_.emplace_back(key, handle);
    return key;
}

Value TransitionControls::addTransitionHandle(const engine::TransitionHandlePtr& handle, const Value& id) {
    Value key = id.isNil() ? nextEnginePosition() : id;
    if (!id.isNil()) {
        // The replaced transition's cancellation is over before the new one is filed.
        auto old = findLive(transitions_, key);
        std::erase_if(transitions_, [&](const auto& e) { return e.first == key; });
        // Filing a handle again under its own key must not cancel it, hence the comparison. The
        // old handle is looked up before the erase, because afterwards the slot that led to it is
        // gone.
        if (old != handle) cancelEngine(old);
    }
    return fileEngine(handle, key);
}

// The old transition under the id is cancelled before the new one starts, so the two do not drive
// the object at the same time. The caller gets the key and not the handle; transition(key) gives
// the handle while it is alive.
Value TransitionControls::transitionTo(const Value& object, const engine::TablePtr& params, const Value& id) {
    Value key = id.isNil() ? nextEnginePosition() : id;
    if (!id.isNil()) {
        auto old = findLive(transitions_, key);
        std::erase_if(transitions_, [&](const auto& e) { return e.first == key; });
        cancelEngine(old);
    }
    return fileEngine(QVTransition::to(object, params), key);
}

Value TransitionControls::transitionFrom(const Value& object, const engine::TablePtr& params,
                                         const Value& id) {
    // Without an id nothing is replaced; after positions 1 and 2 the next free one is 3. A given
    // id is used as it stands.
    Value key = id.isNil() ? nextEnginePosition() : id;
    if (!id.isNil()) {
        auto old = findLive(transitions_, key);
        std::erase_if(transitions_, [&](const auto& e) { return e.first == key; });
        cancelEngine(old);
    }
    return fileEngine(QVTransition::from(object, params), key);
}

engine::TransitionHandlePtr TransitionControls::transition(const Value& key) const {
    return findLive(transitions_, key);
}

// Expired slots are skipped but not removed. The result holds strong handles, so the listed
// transitions stay valid while a caller walks through it.
std::vector<std::pair<Value, engine::TransitionHandlePtr>> TransitionControls::transitions() const {
    std::vector<std::pair<Value, engine::TransitionHandlePtr>> out;
    for (auto& [key, weak] : transitions_)
        if (auto h = weak.lock()) out.emplace_back(key, h);
    return out;
}

// ---- tween slots -----------------------------------------------------------------------------

Value TransitionControls::startTransition(const std::string& name, const TransitionHandlePtr& handle) {
    Value key(name);
    auto old = findLive(qvtransitions_, key);
    // The name is freed before the old tween is cancelled, so code that the cancel may run finds
    // no tween under it.
    std::erase_if(qvtransitions_, [&](const auto& e) { return e.first == key; });
    if (old) QVTransitionImproved::cancel(old);
    qvtransitions_.emplace_back(key, handle);
    return key;
}

Value TransitionControls::startTransition(const TransitionHandlePtr& handle) {
    Value key = nextTweenPosition();
    qvtransitions_.emplace_back(key, handle);
    return key;
}

// A string is taken as the name for the second argument. A tween in first place is filed by itself
// and the second argument is ignored. Otherwise the second is filed at the lowest free position,
// so (5, tween) does not use 5 as its key. With no tween in either place the answer is nil.
Value TransitionControls::startTransition(const Value& first, const TransitionHandlePtr& handle) {
    if (first.isString()) return startTransition(first.asString(), handle);
    if (auto tween = first.asObjectOf<TransitionHandle>()) return startTransition(tween);
    return handle ? startTransition(handle) : Value();
}

TransitionHandlePtr TransitionControls::qvtransition(const Value& key) const {
    return findLive(qvtransitions_, key);
}

std::vector<std::pair<Value, TransitionHandlePtr>> TransitionControls::qvtransitions() const {
    std::vector<std::pair<Value, TransitionHandlePtr>> out;
    for (auto& [key, weak] : qvtransitions_)
        if (auto h = weak.lock()) out.emplace_back(key, h);
    return out;
}

// ---- the six shared operations ---------------------------------------------------------------

void TransitionControls::pauseTransition(const Value& key) {
    if (last_ == Kind::Improved) {
        QVTransitionImproved::pause(qvtransition(key));
    } else if (last_ == Kind::Engine) {
        auto h = transition(key);
        if (h && h->isActive())
            if (auto* runtime = engine::Runtime::currentOrNull()) runtime->transitions().pause(h);
    }
}

void TransitionControls::pauseAllTransitions() {
    if (last_ == Kind::Improved) {
        // The loop runs over a snapshot of strong handles, so slots may change meanwhile without
        // upsetting the iteration.
        for (auto& [key, h] : qvtransitions())
            QVTransitionImproved::pause(h);
    } else if (last_ == Kind::Engine) {
        auto* runtime = engine::Runtime::currentOrNull();
        if (!runtime) return;
        for (auto& [key, h] : transitions())
            if (h->isActive()) runtime->transitions().pause(h);
    }
}

void TransitionControls::resumeTransition(const Value& key) {
    if (last_ == Kind::Improved) {
        QVTransitionImproved::resume(qvtransition(key));
    } else if (last_ == Kind::Engine) {
        auto h = transition(key);
        if (h && h->isActive())
            if (auto* runtime = engine::Runtime::currentOrNull()) runtime->transitions().resume(h);
    }
}

// Walks the same list as pauseAllTransitions, so installing the other kind of controls in between
// leaves the earlier paused ones as they are.
void TransitionControls::resumeAllTransitions() {
    if (last_ == Kind::Improved) {
        for (auto& [key, h] : qvtransitions())
            QVTransitionImproved::resume(h);
    } else if (last_ == Kind::Engine) {
        auto* runtime = engine::Runtime::currentOrNull();
        if (!runtime) return;
        for (auto& [key, h] : transitions())
            if (h->isActive()) runtime->transitions().resume(h);
    }
}

void TransitionControls::cancelTransition(const Value& key) {
    if (last_ == Kind::Improved) {
        QVTransitionImproved::cancel(qvtransition(key));
    } else if (last_ == Kind::Engine) {
        auto h = transition(key);
        // The slot goes even when its transition has already finished, and before the cancel, so
        // the key is free by then. The handle was fetched first because the list can no longer
        // supply it.
        std::erase_if(transitions_, [&](const auto& e) { return e.first == key; });
        cancelEngine(h);
    }
}

// Slots are not erased here; they lapse when their handles are released, and the next search for a
// free position prunes them. Until then a handle kept elsewhere still occupies its key.
void TransitionControls::cancelAllTransitions() {
    if (last_ == Kind::Improved) {
        for (auto& [key, h] : qvtransitions())
            QVTransitionImproved::cancel(h);
    } else if (last_ == Kind::Engine) {
        for (auto& [key, h] : transitions())
            cancelEngine(h);
    }
}

} // namespace qv
