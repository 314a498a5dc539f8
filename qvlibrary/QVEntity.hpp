#pragma once
// The entity mixin: a light lifecycle for the objects of a game level. An entity owns named
// timers (TimerControls) and tweens (TransitionControls); `init` makes it listen to the game's
// pause, resume, restart, game-over and exit signals on the shared notification centre, which
// pause and resume its timers and tweens, finish it, or (restart) finish it and initialise it
// again. Its life has two flags, `initialized` and `finished`: a finished entity stays finished.
//
// The five signal names belong to the application, which sets them in entitySignals() before any
// entity is initialised; a name left unset is not listened to. The centre holds each entity
// weakly, as the observer of its listeners.
//
// A class becomes an entity by deriving from Entity next to engine::Object (a display object, or
// EntityRecord for a plain record) and calling QVEntity::extend on a shared_ptr-held instance.

#include "engine/core/Value.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "qvlibrary/QVTransition.hpp"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace qv {

class Entity;

/// The signal names entities listen to; nil until the application gives them values.
struct EntitySignals {
    engine::Value kPauseNotification;
    engine::Value kResumeNotification;
    engine::Value kRestartNotification;
    engine::Value kGameOverNotification;
    engine::Value kExitGameNotification;
};

/// The program-wide signal names of entities.
EntitySignals& entitySignals();

/// The callbacks of an entity, each optional; each is called with the entity.
struct EntityCallbacks {
    std::function<void(Entity&)> onInit, onPause, onResume, onFinish;
};

class Entity : public TimerControls, public TransitionControls {
public:
    Entity() = default;
    ~Entity() override;

    /// Does nothing when finished or already initialised; otherwise listens to the signals, calls
    /// onInit and sets `initialized`.
    void init();
    /// Pauses every timer, then every tween, then calls onPause.
    void doPause();
    /// Resumes every timer, then every tween, then calls onResume.
    void resume();
    /// Does nothing when finished; otherwise stops every timer, cancels every tween, stops
    /// listening, calls onFinish and sets `finished`.
    void finish();

    std::function<void(Entity&)> onInit, onPause, onResume, onFinish;
    bool initialized = false;
    bool finished = false;

private:
    friend struct QVEntity;
    /// The restart reaction: finish, clear both flags, init.
    void restart();
    void stopListening();
    /// This entity as the value that holds it (nil when no shared_ptr holds it).
    engine::Value holder() const;

    struct Registration {
        engine::Value signal;
        engine::Value listener;
    };
    // The listener functions of the observer pairs; the centre holds them weakly, so they live
    // here, as long as the entity.
    engine::Value pauseListener_, resumeListener_, restartListener_, finishListener_;
    std::vector<Registration> registrations_;
    bool extended_ = false;
};

/// A plain record that is an entity.
class EntityRecord : public engine::Object, public Entity {
public:
    std::string_view typeName() const override { return "entity"; }
};

using EntityRecordPtr = std::shared_ptr<EntityRecord>;

struct QVEntity {
    /// Installs the timer and tween controls and the callbacks, clears both flags and gives the
    /// object back. The object must also be an engine::Object held by a shared_ptr; otherwise
    /// throws AssertionError "ERROR : QVEntity : extend - trying to extend an object that no
    /// shared pointer holds".
    static Entity& extend(Entity& object, const EntityCallbacks& callbacks = {});
};

} // namespace qv
