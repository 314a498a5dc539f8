/*
 * Drives game objects through one state machine definition that they share. The public operations
 * only feed an input; the transition table decides which routine belongs to that input in the
 * current state, and the transition's hook runs it on the machine's owner. The routines combine
 * the object's own hook, its timers and transitions, its signal registrations and a pass that
 * hands the same operation to the children. Signals take the same path, because their listeners
 * call the public operations. addFeaturesTo has to run first: until it sets the owner, inputs are
 * dropped.
 */
#include "qvlibrary/QVGameObject.hpp"

#include "qvlibrary/QVAssert.hpp"

#include <algorithm>
#include <unordered_set>

namespace qv {

using engine::Args;
using engine::Value;

namespace {

// The arguments of an operation travel through the machine as one parameter value.
class ArgsBox : public engine::Object {
public:
    explicit ArgsBox(Args a) : args(std::move(a)) {}
    std::string_view typeName() const override { return "arguments"; }
    Args args;
};

// feed sends nil instead of a box when there are no arguments, so anything that is not a box
// becomes an empty list here.
Args argsOf(const Value& params) {
    if (auto box = params.asObjectOf<ArgsBox>()) return box->args;
    return {};
}

// The dynamic_cast goes sideways, from engine::Object to GameObject as a sibling base of the same
// instance. It gives null for an engine object that is not a game object.
GameObject* gameObjectOf(const Value& value) {
    if (!value.isObject()) return nullptr;
    return dynamic_cast<GameObject*>(value.asObject().get());
}

// GameObject carries no ownership of its own, so the holder comes from the engine::Object side of
// the instance. The result is null when there is no such side and also when no shared_ptr holds
// the instance.
std::shared_ptr<engine::Object> holderOf(const GameObject& object) {
    auto* base = dynamic_cast<const engine::Object*>(&object);
    if (!base) return nullptr;
    return std::const_pointer_cast<engine::Object>(base->weak_from_this().lock());
}

} // namespace

// The routines run as transition hooks of the shared definition.
struct GameObjectRoutines {
    // The definition is shared, so a hook cannot capture one object; it finds the object through
    // the owner of the machine that runs it. The static_cast relies on this definition being
    // installed only in a GameObjectMachine.
    static TransitionHook hook(void (GameObject::*routine)(const Args&)) {
        return [routine](StateMachine& machine, const Value& params, const Value&, const Value&) {
            GameObject* owner = static_cast<GameObjectMachine&>(machine).owner;
            if (owner) (owner->*routine)(argsOf(params));
        };
    }
    // Used for stopping a paused object. The resume step is needed because resumeRoutine is what
    // drops the resume signal's registration, which stopRoutine does not touch. The object
    // therefore sees onResume and then onStop, both with the arguments of the stop.
    static TransitionHook resumeThenStop() {
        return [](StateMachine& machine, const Value& params, const Value&, const Value&) {
            GameObject* owner = static_cast<GameObjectMachine&>(machine).owner;
            if (!owner) return;
            Args args = argsOf(params);
            owner->resumeRoutine(args);
            owner->stopRoutine(args);
        };
    }
};

// Built on first use. The table has no entry for start outside the dead state, nor for pause or
// resume on a dead object, so no routine is attached to those pairs.
const StateMachineDefinitionPtr& QVGameObject::definition() {
    static const StateMachineDefinitionPtr def = [] {
        auto d = std::make_shared<StateMachineDefinition>();
        d->initialState = kStateDead;
        StateDefinition dead, alive, paused;
        dead.transitionTable.emplace(
            Value(kInputStart),
            Transition(Value(kStateAlive), GameObjectRoutines::hook(&GameObject::startRoutine)));
        alive.transitionTable.emplace(
            Value(kInputPause),
            Transition(Value(kStatePaused), GameObjectRoutines::hook(&GameObject::pauseRoutine)));
        alive.transitionTable.emplace(
            Value(kInputStop),
            Transition(Value(kStateDead), GameObjectRoutines::hook(&GameObject::stopRoutine)));
        paused.transitionTable.emplace(
            Value(kInputResume),
            Transition(Value(kStateAlive), GameObjectRoutines::hook(&GameObject::resumeRoutine)));
        paused.transitionTable.emplace(Value(kInputStop),
                                       Transition(Value(kStateDead), GameObjectRoutines::resumeThenStop()));
        d->states.emplace(Value(kStateDead), std::move(dead));
        d->states.emplace(Value(kStateAlive), std::move(alive));
        d->states.emplace(Value(kStatePaused), std::move(paused));
        return StateMachineDefinitionPtr(d);
    }();
    return def;
}

// ---- callbacks and notifications records ---------------------------------------------------

GameObjectCallbacks GameObjectCallbacks::fromTable(const engine::TablePtr& table) {
    GameObjectCallbacks c;
    if (!table) return c;
    c.onStart = table->get("onStart");
    c.onStop = table->get("onStop");
    c.onPause = table->get("onPause");
    c.onResume = table->get("onResume");
    return c;
}

GameObjectNotifications GameObjectNotifications::fromTable(const engine::TablePtr& table) {
    GameObjectNotifications n;
    if (!table) return n;
    n.pause = table->get("pause");
    n.resume = table->get("resume");
    n.stop = table->get("stop");
    n.teardown = table->get("teardown");
    // A value of another kind gives null, and addFeaturesTo then falls back to the shared centre.
    n.notificationsObserver = table->get("notificationsObserver").asObjectOf<QVNotification>();
    return n;
}

GameObjectNotifications GameObjectNotifications::gameObjects() {
    GameObjectNotifications n;
    n.pause = kPauseGameObjects;
    n.resume = kResumeGameObjects;
    n.stop = kStopGameObjects;
    return n;
}

// ---- addFeaturesTo -------------------------------------------------------------------------

GameObject& QVGameObject::addFeaturesTo(GameObject& object, const GameObjectCallbacks& callbacks,
                                        const GameObjectNotifications& notifications) {
    // Without a holder gameObjectValue() would be nil, and hooks and signal registrations would
    // have no object to name.
    if (!holderOf(object)) {
        raiseAssertion("ERROR : QVGameObject : addFeaturesTo - trying to extend non-table object " +
                       object.gameObjectValue().toString());
    }
    // 2., 3. Timer and transition controls.
    addTimerControlsToTable(object);
    QVTransition::addControlsToTable(object);
    // 4. The machine, dead.
    object.gameObject_machine.owner = &object;
    // The owner set just above is how the transition hooks get back from the machine to the
    // object, and feed takes it as the sign that the features are installed.
    object.gameObject_machine.addStateMachine(definition());
    // 5. Hooks.
    object.gameObject_onStart = callbacks.onStart;
    object.gameObject_onStop = callbacks.onStop;
    object.gameObject_onPause = callbacks.onPause;
    object.gameObject_onResume = callbacks.onResume;
    // 6. Signals.
    object.gameObject_notificationsObserver = notifications.notificationsObserver
                                                  ? notifications.notificationsObserver
                                                  : QVNotification::sharedPtr();
    // A nil signal is allowed: listen and stopListening skip it, and the object is then driven
    // only by direct calls and its parent.
    object.gameObject_pauseNotification = notifications.pause;
    object.gameObject_resumeNotification = notifications.resume;
    // When both are given, stop wins; teardown "x" is listened for only if stop is nil.
    object.gameObject_stopNotification =
        notifications.stop.isNil() ? notifications.teardown : notifications.stop;
    // 7. Children.
    object.children_.clear();
    // The observer pairs' functions: method(observer, subject, signal arguments...).
    GameObject* self = &object;
    // A listener receives the observer and the subject ahead of the signal's own arguments. For
    // (observer, subject, 5) this gives {5}; two arguments or fewer give an empty list.
    auto signalArgs = [](const Args& a) { return a.size() > 2 ? Args(a.begin() + 2, a.end()) : Args{}; };
    // The listeners are stored in the object itself, so capturing a shared_ptr would make the
    // object keep itself alive; hence the plain pointer. They are made once and kept because
    // stopListening has to hand over the same function that listen registered.
    object.pauseListener_ = Value([self, signalArgs](const Args& a) -> Args {
        self->gameObject_pause(signalArgs(a));
        return {};
    });
    object.resumeListener_ = Value([self, signalArgs](const Args& a) -> Args {
        self->gameObject_resume(signalArgs(a));
        return {};
    });
    object.stopListener_ = Value([self, signalArgs](const Args& a) -> Args {
        self->gameObject_stop(signalArgs(a));
        return {};
    });
    return object;
}

// All checks come before the installation, so a rejected argument leaves the object as it was. Nil
// records become null tables, for which fromTable gives empty hooks and signals.
Value QVGameObject::addFeaturesTo(const Value& objectValue, const Value& callbacks,
                                  const Value& notifications) {
    GameObject* object = gameObjectOf(objectValue);
    if (!object) {
        raiseAssertion("ERROR : QVGameObject : addFeaturesTo - trying to extend non-table object " +
                       objectValue.toString());
    }
    if (!callbacks.isNil() && !callbacks.isTable()) {
        raiseAssertion(
            "ERROR : QVGameObject : addFeaturesTo - argument 'callbacks' expected nil or table, got type " +
            std::string(callbacks.typeName()) + " value " + callbacks.toString() + " instead.");
    }
    if (!notifications.isNil() && !notifications.isTable()) {
        raiseAssertion("ERROR : QVGameObject : addFeaturesTo - argument 'notifications' expected nil or "
                       "table, got type " +
                       std::string(notifications.typeName()) + " value " + notifications.toString() +
                       " instead.");
    }
    addFeaturesTo(*object, GameObjectCallbacks::fromTable(callbacks.tableOr()),
                  GameObjectNotifications::fromTable(notifications.tableOr()));
    return objectValue;
}

// ---- GameObject ----------------------------------------------------------------------------

GameObject::~GameObject() = default;

Value GameObject::gameObjectValue() const {
    return Value(holderOf(*this));
}

void GameObject::feed(const char* input, const Args& args) {
    if (!gameObject_machine.owner) return; // features not installed
    Value params = args.empty() ? Value() : Value(std::make_shared<ArgsBox>(args));
    gameObject_machine.transitionWithInput(Value(input), params);
}

void GameObject::gameObject_start(const Args& args) {
    feed(kInputStart, args);
}
void GameObject::gameObject_stop(const Args& args) {
    feed(kInputStop, args);
}
void GameObject::gameObject_pause(const Args& args) {
    feed(kInputPause, args);
}
void GameObject::gameObject_resume(const Args& args) {
    feed(kInputResume, args);
}

// The object goes in front of the arguments, so gameObject_start({7}) calls onStart(object, 7). A
// nil hook, or any value that is not a function, is skipped.
void GameObject::callHook(const Value& hook, const Args& args) {
    if (!hook.isFunction()) return;
    Args callArgs;
    callArgs.reserve(args.size() + 1);
    callArgs.push_back(gameObjectValue());
    callArgs.insert(callArgs.end(), args.begin(), args.end());
    hook.call(callArgs);
}

void GameObject::listen(const Value& signal, const Value& listener) {
    if (signal.isNil() || !gameObject_notificationsObserver) return;
    gameObject_notificationsObserver->register_(signal, gameObjectValue(), listener);
}

// Names the signal, object and listener exactly as listen did. The signal fields and the centre
// are read again at this point, so changing them while the object is registered would make this
// call name a different registration.
void GameObject::stopListening(const Value& signal, const Value& listener) {
    if (signal.isNil() || !gameObject_notificationsObserver) return;
    gameObject_notificationsObserver->deregister(signal, gameObjectValue(), listener);
}

// Although const, it first drops the entries of destroyed children, so that no dangling pointer is
// handed out. The returned pointers do not keep the children alive.
std::vector<GameObject*> GameObject::gameObject_children() const {
    std::erase_if(children_, [](const Child& c) { return c.holder.expired(); });
    std::vector<GameObject*> out;
    out.reserve(children_.size());
    for (const auto& c : children_)
        out.push_back(c.object);
    return out;
}

// The address alone is not enough: an entry can outlive its child, and a new object may be created
// at the same address.
bool GameObject::hasChild(const GameObject& child) const {
    for (const auto& c : children_)
        if (c.object == &child && !c.holder.expired()) return true;
    return false;
}

// Repeats its passes until one finds no new child, so children that join during the operation are
// reached too, and `visited` keeps a child from being called twice. With children A and B, where
// A's hook inserts C, the first pass calls A and B, the second calls C, and the third calls nobody
// and ends the loop.
void GameObject::childrenLoop(void (GameObject::*operation)(const Args&)) {
    std::unordered_set<const GameObject*> visited;
    while (true) {
        // A snapshot that holds the children for the pass.
        std::vector<std::pair<std::shared_ptr<engine::Object>, GameObject*>> snapshot;
        // The operations may insert or remove children, which would invalidate an iteration over
        // children_ itself. A child removed during the pass is still called, because the snapshot
        // holds it.
        for (const auto& c : children_)
            if (auto holder = c.holder.lock()) snapshot.emplace_back(std::move(holder), c.object);
        bool calledAny = false;
        for (auto& [holder, child] : snapshot) {
            if (!visited.insert(child).second) continue;
            calledAny = true;
            (child->*operation)(Args{});
        }
        if (!calledAny) return;
    }
}

// The hook runs before the children, so children inserted by onStart are part of the pass that
// follows. The arguments reach only this object's hook; children are started without any.
void GameObject::startRoutine(const Args& args) {
    listen(gameObject_pauseNotification, pauseListener_);
    listen(gameObject_stopNotification, stopListener_);
    callHook(gameObject_onStart, args);
    childrenLoop(&GameObject::gameObject_start);
}

// Swaps the pause signal for the resume signal, while the stop signal stays registered from the
// start. Children pause before this object's hook runs, and timers and transitions are halted only
// after it, so onPause still finds them running.
void GameObject::pauseRoutine(const Args& args) {
    listen(gameObject_resumeNotification, resumeListener_);
    childrenLoop(&GameObject::gameObject_pause);
    callHook(gameObject_onPause, args);
    pauseAllTimers();
    pauseAllTransitions();
    stopListening(gameObject_pauseNotification, pauseListener_);
}

// The mirror image of pausing: timers and transitions run again before onResume is called, and the
// children follow last.
void GameObject::resumeRoutine(const Args& args) {
    listen(gameObject_pauseNotification, pauseListener_);
    resumeAllTimers();
    resumeAllTransitions();
    callHook(gameObject_onResume, args);
    childrenLoop(&GameObject::gameObject_resume);
    stopListening(gameObject_resumeNotification, resumeListener_);
}

// Children stop first, and onStop runs while this object's timers and transitions still exist. The
// resume signal needs no handling here, since it is registered only while the object is paused and
// resumeThenStop has dropped it by then.
void GameObject::stopRoutine(const Args& args) {
    childrenLoop(&GameObject::gameObject_stop);
    callHook(gameObject_onStop, args);
    stopAllTimers();
    cancelAllTransitions();
    stopListening(gameObject_pauseNotification, pauseListener_);
    stopListening(gameObject_stopNotification, stopListener_);
}

// A child has one parent at a time, so joining a new one first leaves the old one. Inserting a
// child that is already here adds no second entry but still brings its state in line.
void GameObject::gameObject_insert(GameObject& child, const Value& options) {
    if (!hasChild(child)) {
        if (GameObject* oldParent = child.parent_) {
            auto keep = child.parentHolder_; // the old parent lives through its remove
            oldParent->gameObject_remove(child);
        }
        // A child that no shared_ptr holds cannot be tracked weakly, so the call ends without
        // linking it or changing its state.
        auto holder = holderOf(child);
        if (!holder) return;
        // The child holds its parent firmly while the parent holds the child weakly. Making both
        // firm would create a cycle that never gets freed.
        child.parentHolder_ = holderOf(*this);
        child.parent_ = this;
        children_.push_back({holder, &child});
    }
    bool noAutoSync = false;
    // Only the value true switches the synchronising off; a missing field or any other value
    // leaves it on.
    if (auto t = options.tableOr()) noAutoSync = t->get("noAutoSync") == Value(true);
    if (noAutoSync) return;
    const Value state = gameObject_machine.state();
    const Value childState = child.gameObject_machine.state();
    if (state == Value(kStateDead)) {
        child.gameObject_stop();
    } else if (state == Value(kStateAlive)) {
        if (childState == Value(kStateDead))
            child.gameObject_start();
        else if (childState == Value(kStatePaused))
            child.gameObject_resume();
    } else if (state == Value(kStatePaused)) {
        // The table has no direct way from dead to paused, so the child is started and then
        // paused, and its onStart and onPause hooks both run.
        if (childState == Value(kStateDead)) {
            child.gameObject_start();
            child.gameObject_pause();
        } else if (childState == Value(kStateAlive)) {
            child.gameObject_pause();
        }
    }
}

void GameObject::gameObject_remove(GameObject& child) {
    auto found = std::find_if(children_.begin(), children_.end(),
                              [&](const Child& c) { return c.object == &child && !c.holder.expired(); });
    // An unknown child only causes a warning; neither object is changed.
    if (found == children_.end()) {
        printWarning("WARNING : QVGameObject : remove - no such child");
        return;
    }
    children_.erase(found);
    if (child.parent_ == this) {
        auto keep = std::move(child.parentHolder_); // this object lives to the end of the call
        child.parentHolder_.reset();
        child.parent_ = nullptr;
    }
}

void GameObject::gameObject_removeSelf() {
    if (!parent_) {
        printWarning("WARNING : QVGameObject : removeSelf - no parent");
        return;
    }
    // gameObject_remove clears this object's link to the parent while it is still running on that
    // parent, so the copy keeps the parent alive until this call returns.
    auto keep = parentHolder_;
    parent_->gameObject_remove(*this);
}

// ---- GameObjectRecord ----------------------------------------------------------------------

Value GameObjectRecord::get(std::string_view key) const {
    // The state is read from the machine and hides any field of that name. Writing "state" through
    // set only stores a field and does not move the object through its lifecycle.
    if (key == "state") return gameObjectState();
    return fields->get(Value(key));
}

bool GameObjectRecord::set(std::string_view key, const Value& value) {
    fields->set(Value(key), value);
    return true;
}

} // namespace qv
