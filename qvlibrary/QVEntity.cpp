/*
 * Gives a game object its lifecycle by tying its own methods to signal names on the shared
 * notification centre. QVEntity::extend comes first: it builds the listener functions and sets
 * extended_, without which init registers nothing. init then registers a listener for each signal
 * name that has a value and records the pair, and finish uses those records to deregister. The
 * onInit and onFinish callbacks run before their flags are set.
 */
#include "qvlibrary/QVEntity.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVTransitionImproved.hpp"

namespace qv {

using engine::Args;
using engine::Value;

EntitySignals& entitySignals() {
    static EntitySignals signals;
    return signals;
}

namespace {

// Entity does not derive from engine::Object, so the dynamic_cast crosses over to the sibling base
// of the full object. The result is null when there is no such base or when no shared_ptr owns the
// object.
std::shared_ptr<engine::Object> holderOf(const Entity& entity) {
    auto* base = dynamic_cast<const engine::Object*>(&entity);
    if (!base) return nullptr;
    return std::const_pointer_cast<engine::Object>(base->weak_from_this().lock());
}

// A listener of an observer pair: called as (observer, centre, arguments...); it reaches the
// entity through the observer, so it holds nothing itself.
Value reaction(void (Entity::*operation)()) {
    return Value([operation](const Args& args) -> Args {
        if (args.empty() || !args[0].isObject()) return {};
        if (auto* entity = dynamic_cast<Entity*>(args[0].asObject().get())) (entity->*operation)();
        return {};
    });
}

void call(const std::function<void(Entity&)>& callback, Entity& entity) {
    if (callback) callback(entity);
}

} // namespace

Entity::~Entity() = default;

Value Entity::holder() const {
    return Value(holderOf(*this));
}

void Entity::init() {
    if (finished || initialized) return;
    const Value self = holder();
    const EntitySignals& names = entitySignals();
    // Game over and exit share one listener, so either signal finishes the entity.
    const std::pair<const Value*, const Value*> table[] = {
        {&names.kPauseNotification, &pauseListener_},
        {&names.kResumeNotification, &resumeListener_},
        {&names.kRestartNotification, &restartListener_},
        {&names.kGameOverNotification, &finishListener_},
        {&names.kExitGameNotification, &finishListener_},
    };
    if (extended_ && !self.isNil()) {
        for (const auto& [signal, listener] : table) {
            if (signal->isNil()) continue;
            QVNotification::shared().register_(*signal, self, *listener);
            // Recorded so that finish can deregister the same pair even if entitySignals() has
            // been given other names since.
            registrations_.push_back({*signal, *listener});
        }
    }
    call(onInit, *this);
    initialized = true;
}

void Entity::doPause() {
    pauseAllTimers();
    pauseAllTransitions();
    call(onPause, *this);
}

void Entity::resume() {
    resumeAllTimers();
    resumeAllTransitions();
    call(onResume, *this);
}

void Entity::finish() {
    if (finished) return;
    stopAllTimers();
    cancelAllTransitions();
    stopListening();
    call(onFinish, *this);
    finished = true;
}

void Entity::restart() {
    // On an entity that is already finished this returns at once; clearing the flags below is what
    // lets init run again.
    finish();
    initialized = false;
    finished = false;
    init();
}

void Entity::stopListening() {
    const Value self = holder();
    // The list is emptied before the centre is called, so a second call finds nothing to
    // deregister.
    const auto registrations = std::move(registrations_);
    registrations_.clear();
    if (self.isNil()) return;
    for (const auto& r : registrations)
        QVNotification::shared().deregister(r.signal, self, r.listener);
}

Entity& QVEntity::extend(Entity& object, const EntityCallbacks& callbacks) {
    if (!holderOf(object))
        raiseError("QVEntity", "extend", "trying to extend an object that no shared pointer holds");
    addTimerControlsToTable(object);
    QVTransitionImproved::addImprovedTransitionControlsToTable(object);
    object.onInit = callbacks.onInit;
    object.onPause = callbacks.onPause;
    object.onResume = callbacks.onResume;
    object.onFinish = callbacks.onFinish;
    object.pauseListener_ = reaction(&Entity::doPause);
    object.resumeListener_ = reaction(&Entity::resume);
    object.restartListener_ = reaction(&Entity::restart);
    object.finishListener_ = reaction(&Entity::finish);
    object.initialized = false;
    object.finished = false;
    object.extended_ = true;
    return object;
}

} // namespace qv
