#pragma once
// A button with a cooldown. It shows a two-state button of the style factory: the enabled look,
// and a disabled look over which a masked fill image sweeps for the cooldown's length; at the end
// of the sweep the button returns to its enabled look. The caller starts the cooldown with
// `delay` and can pause, resume, stop or end it early (`restore`). The sweep is a tween of the
// library's own engine, filed in the button's tween slots; the two states run on the
// state-machine mixin:
//
//   state 1 (enabled, initial): the state button shows state 1, the fill group is hidden
//   state 2 (disabled): the state button shows state 2, the fill group is shown, the sweep
//     starts and its completion sends "kInputRestore"
//   enabled --"kInputDelay"--> disabled --"kInputRestore"--> enabled; other inputs are ignored.
//
// `restore` ends the running sweep, so an old sweep can never end a later cooldown early.
// The timed button is not a game object: it pauses and stops only when its owner says so.
//
// Parameters of new_ (the caller's record receives the defaults; a given `orientation` record is
// completed key by key):
//   enabledButtonParams, disabledButtonParams   the state button's per-state button parameters
//   fillImage   the ImageSpec of the fill image (required)
//   fillMask    the mask image file that clips the fill (required)
//   fillInitialOffsetX 0, fillInitialOffsetY -50   the sweep's start before the orientation shift
//   fillFinalOffsetX 0, fillFinalOffsetY -50       the sweep's end
//   fillOffsetX 0, fillOffsetY 0                   the fill group's place in the button
//   delayTime 1000                                 the cooldown in ms
//   orientation {x = 0, y = -1}                    the sweep's direction: the sign of each counts

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "qvlibrary/QVStateButton.hpp"
#include "qvlibrary/QVStateMachine.hpp"
#include "qvlibrary/QVTransition.hpp"

#include <cstdint>
#include <memory>
#include <string_view>

namespace qv {

inline constexpr const char* kInputDelay = "kInputDelay";
inline constexpr const char* kInputRestore = "kInputRestore";
inline constexpr int kTimedButtonEnabled = 1;
inline constexpr int kTimedButtonDisabled = 2;

class TimedButton : public engine::Group, public TransitionControls, public StateMachine {
public:
    std::string_view typeName() const override { return "QVTimedButton"; }

    // ---- fields ----------------------------------------------------------------------------
    engine::TablePtr params;
    /// The two-state button, centred on the origin.
    StateButtonPtr button;
    /// The masked group holding the fill image, above the button.
    engine::GroupPtr fillGroup;
    /// The fill image (`image` of the fill group).
    engine::DisplayObjectPtr image;
    double initialX = 0, initialY = 0, finalX = 0, finalY = 0;
    double delayTime = 1000;

    // ---- operations ------------------------------------------------------------------------
    /// Starts the cooldown when enabled.
    void delay();
    /// Ends the cooldown at once when disabled (the running sweep is cancelled).
    void restore();
    /// Pauses / resumes every tween of the button (the sweep freezes).
    void pause();
    void resume();
    /// Cancels every tween: the button stays disabled with the fill where it stopped.
    void stop();
    /// Puts the fill image at the sweep's start and sweeps it over delayTime ms, calling
    /// onComplete at the end.
    void makeDelayAnimation(const engine::Value& onComplete);

    /// The running sweep, or null.
    const TransitionHandlePtr& sweep() const { return sweep_; }

private:
    friend struct QVTimedButton;
    void enterEnabled();
    void enterDisabled();

    TransitionHandlePtr sweep_;
    // Counts the cooldowns, so that a sweep's completion ends only its own.
    std::uint64_t cooldownSerial_ = 0;
};

using TimedButtonPtr = std::shared_ptr<TimedButton>;

struct QVTimedButton {
    /// A timed button in the enabled state, inserted into the current stage like every new group.
    /// Without a fillImage or a fillMask, or with a mask that does not load, it throws
    /// AssertionError "ERROR : QVTimedButton : new - ...".
    static TimedButtonPtr new_(const engine::TablePtr& params);
    /// The states and transitions every timed button shares.
    static const StateMachineDefinitionPtr& definition();
};

} // namespace qv
