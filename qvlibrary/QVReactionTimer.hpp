#pragma once
// A reaction timer: once started it waits `timegoal` ms and reports the goal, from which the
// reaction is measured; the game stops it when the player reacts and it reports the reaction
// time (negative for a stop before the goal). Without a reaction it stops itself `timeout` ms
// after the goal. Paused time counts neither towards the goal nor towards the reaction. Reports
// are the program-wide event "reactionTimer" {target, phase ("start", "goal", "stop"),
// startTime, stopTime, reactionTime}.
//
// Its state machine takes the inputs below; an input the present state does not list is ignored,
// and an input fed while a transition runs (from a listener of a report) is handled after it.
// The timer is not a game object: its owner pauses and resumes it, and resets or stops it before
// dropping it.

#include "engine/core/Value.hpp"
#include "qvlibrary/QVStateMachine.hpp"
#include "qvlibrary/QVTimer.hpp"

#include <memory>
#include <optional>
#include <string_view>

namespace qv {

inline constexpr const char* kReactionTimerEvent = "reactionTimer";

// States (the spelling of the first is the published one).
inline constexpr const char* kReactionTimerStateStoped = "kReactionTimerStateStoped";
inline constexpr const char* kReactionTimerStateStarted = "kReactionTimerStateStarted";
inline constexpr const char* kReactionTimerStateGoal = "kReactionTimerStateGoal";
inline constexpr const char* kReactionTimerStateStartedPaused = "kReactionTimerStateStartedPaused";
inline constexpr const char* kReactionTimerStateGoalPaused = "kReactionTimerStateGoalPaused";

// Inputs.
inline constexpr const char* kReactionTimerInputStart = "kReactionTimerInputStart";
inline constexpr const char* kReactionTimerInputReachGoal = "kReactionTimerInputReachGoal";
inline constexpr const char* kReactionTimerInputPause = "kReactionTimerInputPause";
inline constexpr const char* kReactionTimerInputResume = "kReactionTimerInputResumeStart";
inline constexpr const char* kReactionTimerInputStop = "kReactionTimerInputStop";
inline constexpr const char* kReactionTimerInputReset = "kReactionTimerInputReset";

class ReactionTimer : public engine::Object, public StateMachine, public TimerControls {
public:
    std::string_view typeName() const override { return "reactionTimer"; }

    void start();
    void strikeGoal();
    void stop();
    void pause();
    void resume();
    void reset();

    double timegoal = 0;
    double timeout = 5000;
    double startTime = 0;
    double stopTime = 0;
    double reactionTime = 0;
    double pausedTime = 0;
    std::optional<double> pauseStartTime;

    /// The fields above by name, and "state".
    engine::Value get(std::string_view key) const override;

    // The transition hooks.
    void onStartTransition();
    void onReachGoalTransition();
    void onStopTransition();
    void onPauseTransition();
    void onResumeTransition();
    void onResetTransition();

private:
    void report(const char* phase);
};

using ReactionTimerPtr = std::shared_ptr<ReactionTimer>;

struct QVReactionTimer {
    /// timegoal 0, timeout 5000.
    static engine::TablePtr reactionTimerDefaultParams();
    /// A timer in kReactionTimerStateStoped, reset.
    static ReactionTimerPtr new_(engine::TablePtr params = nullptr);
    /// The machine every reaction timer runs.
    static const StateMachineDefinitionPtr& definition();
    /// Publishes the state and input names as globals (what loading the module does).
    static void publishGlobals();
};

} // namespace qv
