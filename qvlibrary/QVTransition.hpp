#pragma once
// Transition slots: one owner's own slots of transitions, so that starting a transition under a
// name replaces the one that runs under it, and the owner can pause, resume and cancel all of its
// transitions together (every game object does with its lifecycle).
//
// TransitionControls carries both slot kinds of the library:
// - engine transition slots (`transitions`, installed by QVTransition::addControlsToTable):
//   addTransitionHandle, transitionTo, transitionFrom over the engine's transitions;
// - tween slots (`qvtransitions`, installed by QVTransitionImproved::
//   addImprovedTransitionControlsToTable): startTransition over the library's own tweens.
// The six operations pauseTransition, pauseAllTransitions, resumeTransition,
// resumeAllTransitions, cancelTransition and cancelAllTransitions reach the slots of the kind
// installed last; the earlier kind's map and starting operations stay.
//
// Both maps hold their transitions weakly: an ended transition's entry lapses once nothing else
// holds it. A slot key is a name (text) or a list position (whole number from 1).

#include "engine/core/Value.hpp"
#include "engine/time/Transitions.hpp"
#include "qvlibrary/QVTransitionImproved.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qv {

class TransitionControls {
public:
    TransitionControls() = default;
    TransitionControls(const TransitionControls&) = delete;
    TransitionControls& operator=(const TransitionControls&) = delete;
    virtual ~TransitionControls() = default;

    // ---- engine transition slots -----------------------------------------------------------
    /// Files an engine transition started elsewhere under id, or at the next free position; a
    /// transition already under id is cancelled first. Gives the key.
    engine::Value addTransitionHandle(const engine::TransitionHandlePtr& handle,
                                      const engine::Value& id = {});
    /// Starts an engine transition of object towards the values of params and files it.
    engine::Value transitionTo(const engine::Value& object, const engine::TablePtr& params,
                               const engine::Value& id = {});
    /// The same with the engine transition from the values of params to the current ones.
    engine::Value transitionFrom(const engine::Value& object, const engine::TablePtr& params,
                                 const engine::Value& id = {});

    // ---- tween slots -----------------------------------------------------------------------
    /// Files a tween under a name, cancelling the tween filed there first (its onStop and onCancel
    /// run unless it had ended). Gives the name.
    engine::Value startTransition(const std::string& name, const TransitionHandlePtr& handle);
    engine::Value startTransition(const char* name, const TransitionHandlePtr& handle) {
        return startTransition(std::string(name), handle);
    }
    /// Files a tween at the next free position. Gives the position.
    engine::Value startTransition(const TransitionHandlePtr& handle);
    /// The dynamic form: (name, handle) or (handle).
    engine::Value startTransition(const engine::Value& first, const TransitionHandlePtr& handle = nullptr);

    // ---- the six shared operations (kind installed last) -------------------------------------
    void pauseTransition(const engine::Value& key);
    void pauseAllTransitions();
    void resumeTransition(const engine::Value& key);
    void resumeAllTransitions();
    /// Engine slots: cancels and removes the entry. Tween slots: cancels and keeps the entry.
    void cancelTransition(const engine::Value& key);
    /// Cancels every filed transition; the entries stay until they lapse.
    void cancelAllTransitions();

    // ---- reading the slots -----------------------------------------------------------------
    bool hasTransitionSlots() const { return engineInstalled_; }
    bool hasImprovedTransitionSlots() const { return improvedInstalled_; }
    /// The live engine transition under a key (null when none).
    engine::TransitionHandlePtr transition(const engine::Value& key) const;
    /// The live tween under a key (null when none).
    TransitionHandlePtr qvtransition(const engine::Value& key) const;
    /// Live entries of `transitions` and of `qvtransitions`.
    std::vector<std::pair<engine::Value, engine::TransitionHandlePtr>> transitions() const;
    std::vector<std::pair<engine::Value, TransitionHandlePtr>> qvtransitions() const;

private:
    friend struct QVTransition;
    friend struct QVTransitionImproved;
    enum class Kind { None, Engine, Improved };
    engine::Value fileEngine(const engine::TransitionHandlePtr& handle, const engine::Value& id);
    engine::Value nextEnginePosition() const;
    engine::Value nextTweenPosition() const;

    mutable std::vector<std::pair<engine::Value, std::weak_ptr<engine::TransitionHandle>>> transitions_;
    mutable std::vector<std::pair<engine::Value, TweenRef>> qvtransitions_;
    bool engineInstalled_ = false;
    bool improvedInstalled_ = false;
    Kind last_ = Kind::None;
};

/// The library's face of the engine's transitions and the installer of engine transition slots.
struct QVTransition {
    /// Installs engine transition slots on the owner (an empty `transitions` map).
    static void addControlsToTable(TransitionControls& owner);
    static void addTransitionControlsToTable(TransitionControls& owner) { addControlsToTable(owner); }
    /// Installs the engine transition slots too (the tween slots are QVTransitionImproved's).
    static void addImprovedTransitionControlsToTable(TransitionControls& owner) { addControlsToTable(owner); }

    // The engine's transition functions on the current runtime: to, from, dissolve and cancel
    // through the program-wide engine::transitionFunctions() (so a replacement reaches them),
    // pause and resume directly.
    static engine::TransitionHandlePtr to(const engine::Value& target, const engine::TablePtr& params);
    static engine::TransitionHandlePtr from(const engine::Value& target, const engine::TablePtr& params);
    static engine::TransitionHandlePtr dissolve(const engine::Value& source, const engine::Value& destination,
                                                double durationMs = 500, double delayMs = 0);
    static int cancel(const engine::Value& what = {});
    static int pause(const engine::Value& what = {});
    static int resume(const engine::Value& what = {});
    /// The engine's transitions of the current runtime (throws std::logic_error without one).
    static engine::Transitions& engineTransitions();
};

/// The global installer of engine transition slots.
inline void addTransitionControlsToTable(TransitionControls& owner) {
    QVTransition::addControlsToTable(owner);
}

} // namespace qv
