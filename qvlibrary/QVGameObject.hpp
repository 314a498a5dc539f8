#pragma once
// The lifecycle mixin of the whole system. A game object lives through the states "kStateDead"
// (initial), "kStateAlive" and "kStatePaused", driven by gameObject_start / _pause / _resume /
// _stop or by program-wide signals; it calls its hooks at each step, owns its timers
// (TimerControls) and transitions (TransitionControls), which pause, resume and end with it, and
// holds children (weakly) that follow its state.
//
// A class becomes a game object by deriving from GameObject next to engine::Object (a display
// group, or GameObjectRecord for a plain record) and calling QVGameObject::addFeaturesTo on a
// shared_ptr-held instance. Hooks are function values called as hook(object, arguments...).

#include "engine/core/Value.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVStateMachine.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "qvlibrary/QVTransition.hpp"

#include <memory>
#include <string_view>
#include <vector>

namespace qv {

inline constexpr const char* kStateDead = "kStateDead";
inline constexpr const char* kStateAlive = "kStateAlive";
inline constexpr const char* kStatePaused = "kStatePaused";
inline constexpr const char* kInputStart = "kInputStart";
inline constexpr const char* kInputPause = "kInputPause";
inline constexpr const char* kInputResume = "kInputResume";
inline constexpr const char* kInputStop = "kInputStop";

/// The signals the game gives its screens and objects.
inline constexpr const char* kPauseGameObjects = "kPauseGameObjects";
inline constexpr const char* kResumeGameObjects = "kResumeGameObjects";
inline constexpr const char* kStopGameObjects = "kStopGameObjects";

class GameObject;

/// `GameObjectCallbacks`: every hook optional.
struct GameObjectCallbacks {
    engine::Value onStart, onStop, onPause, onResume;
    /// From a record {onStart, onStop, onPause, onResume}.
    static GameObjectCallbacks fromTable(const engine::TablePtr& table);
};

/// `GameObjectNotifications`: the signals that pause, resume and stop the object (`teardown`
/// stands for `stop` when `stop` is absent) and the centre they are registered on (the shared
/// QVNotification when absent).
struct GameObjectNotifications {
    engine::Value pause, resume, stop, teardown;
    std::shared_ptr<QVNotification> notificationsObserver;
    /// From a record {pause, resume, stop, teardown, notificationsObserver}.
    static GameObjectNotifications fromTable(const engine::TablePtr& table);
    /// The game's set for its screens and objects: "kPauseGameObjects", "kResumeGameObjects",
    /// "kStopGameObjects".
    static GameObjectNotifications gameObjects();
};

/// The object's machine: `owner` is the object, `state()` its state.
class GameObjectMachine : public StateMachine {
public:
    GameObject* owner = nullptr;
};

class GameObject : public TimerControls, public TransitionControls {
public:
    GameObject() = default;
    ~GameObject() override;

    // ---- operations ----
    /// Feed kInputStart / kInputPause / kInputResume / kInputStop, handing on the arguments.
    void gameObject_start(const engine::Args& args = {});
    void gameObject_stop(const engine::Args& args = {});
    void gameObject_pause(const engine::Args& args = {});
    void gameObject_resume(const engine::Args& args = {});
    /// Makes child a child of this object and, unless options {noAutoSync = true}, brings it to
    /// this object's current state.
    void gameObject_insert(GameObject& child, const engine::Value& options = {});
    /// Unlinks a child without changing its state.
    void gameObject_remove(GameObject& child);
    /// Unlinks this object from its parent.
    void gameObject_removeSelf();

    // ---- fields ----
    GameObjectMachine gameObject_machine;
    /// The hooks, read at the moment of use.
    engine::Value gameObject_onStart, gameObject_onStop, gameObject_onPause, gameObject_onResume;
    std::shared_ptr<QVNotification> gameObject_notificationsObserver;
    engine::Value gameObject_pauseNotification, gameObject_resumeNotification, gameObject_stopNotification;
    /// The live children, in the order they joined.
    std::vector<GameObject*> gameObject_children() const;
    /// The game-object parent (held firmly), or null.
    GameObject* gameObject_parent() const { return parent_; }

    /// The object's state ("kStateDead", "kStateAlive", "kStatePaused").
    const engine::Value& gameObjectState() const { return gameObject_machine.state(); }
    /// This object as a value (nil when it is not held by a shared_ptr).
    engine::Value gameObjectValue() const;

private:
    friend struct QVGameObject;
    friend struct GameObjectRoutines;
    void feed(const char* input, const engine::Args& args);
    void callHook(const engine::Value& hook, const engine::Args& args);
    void childrenLoop(void (GameObject::*operation)(const engine::Args&));
    void listen(const engine::Value& signal, const engine::Value& listener);
    void stopListening(const engine::Value& signal, const engine::Value& listener);
    bool hasChild(const GameObject& child) const;

    void startRoutine(const engine::Args& args);
    void pauseRoutine(const engine::Args& args);
    void resumeRoutine(const engine::Args& args);
    void stopRoutine(const engine::Args& args);

    struct Child {
        std::weak_ptr<engine::Object> holder;
        GameObject* object;
    };
    mutable std::vector<Child> children_;
    std::shared_ptr<engine::Object> parentHolder_;
    GameObject* parent_ = nullptr;
    // The listener functions of the observer pairs; they live as long as the object.
    engine::Value pauseListener_, resumeListener_, stopListener_;
};

/// A plain record that is a game object: its open fields live in `fields`.
class GameObjectRecord : public engine::Object, public GameObject {
public:
    std::string_view typeName() const override { return "gameObject"; }
    engine::Value get(std::string_view key) const override;
    bool set(std::string_view key, const engine::Value& value) override;
    engine::TablePtr fields = engine::Table::make();
};

struct QVGameObject {
    /// Installs the features on a game object (dead, no children, no running timers or
    /// transitions) and gives the object back. The object must be a GameObject held by a
    /// shared_ptr; callbacks and notifications nil or records. Throws AssertionError:
    /// "ERROR : QVGameObject : addFeaturesTo - trying to extend non-table object <value>",
    /// "... argument 'callbacks' expected nil or table, got type <type> value <value> instead.",
    /// "... argument 'notifications' expected nil or table, got type <type> value <value> instead.".
    static engine::Value addFeaturesTo(const engine::Value& object, const engine::Value& callbacks = {},
                                       const engine::Value& notifications = {});
    static GameObject& addFeaturesTo(GameObject& object, const GameObjectCallbacks& callbacks = {},
                                     const GameObjectNotifications& notifications = {});
    /// The machine definition every game object shares.
    static const StateMachineDefinitionPtr& definition();
};

} // namespace qv
