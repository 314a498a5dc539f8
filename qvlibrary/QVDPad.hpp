#pragma once
// The on-screen four-way pad: buttons left, up, right and down around an optional centre image,
// driven by one touch handler that divides the pad into four triangles meeting at its origin,
// follows every touch on its own, and reports presses, moves and releases as the runtime event
// "dPad" {phase "pressed", "moved" or "released", button = the button's id, target = the pad}. A
// held button repeats its press (target = the button) every holdRefreshTime ms once it has been
// held holdDelayTime ms; the repeat follows the most recently pressed button still held.
//
// Parameters of new_ (missing keys from the defaults, recursively; the caller's keys win):
//   x, y           centerX - 160, centerY + 75 (taken when the module loads)
//   padding        0: margin added on every side of the touch area
//   holdDelayTime  none: no repeat
//   holdRefreshTime 75
//   referencePoint one of the nine reference points; replaces anchorX and anchorY
//   anchorX, anchorY 0.5, 0.5: the anchor of the pad
//   buttons        {left, up, right, down [, center]}; a direction is {id, imageSheet, sheetInfo,
//                  defaultImageName, overImageName, xButtonOffset, yButtonOffset, referencePoint
//                  or anchorX, anchorY}, or false for none; center is an ImageSpec under them.
// Every direction must be given with its images or as false: one left with its id alone stops at
// the image-sheet assertion.
//
// The pad holds, bottom to top: the centre image, the buttons (left, up, right, down) and an
// invisible touch area centred on the origin, the size of its content plus the padding. Each
// touch holds at most one button; the touch's later phases are routed to the pad (its focus).
// The pad is not a game object: its owner pauses and stops its timers (TimerControls) and calls
// releaseAllButtons before removing it.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Shapes.hpp"
#include "qvlibrary/QVTimer.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace qv {

inline constexpr const char* kDPadEvent = "dPad";
inline constexpr const char* kDPadLeft = "kDPadLeft";
inline constexpr const char* kDPadUp = "kDPadUp";
inline constexpr const char* kDPadRight = "kDPadRight";
inline constexpr const char* kDPadDown = "kDPadDown";

/// One button: its default image (shown) and its over image (shown while pressed).
class DPadButton : public engine::Group {
public:
    std::string_view typeName() const override { return "QVDPadButton"; }
    engine::Value get(std::string_view key) const override;

    engine::Value id;
    bool pressed = false;
    engine::DisplayObjectPtr defaultImage;
    engine::DisplayObjectPtr overImage;

    void setPressed(bool pressed);
};

using DPadButtonPtr = std::shared_ptr<DPadButton>;

class DPad : public engine::Group, public TimerControls {
public:
    std::string_view typeName() const override { return "QVDPad"; }

    // ---- fields ----------------------------------------------------------------------------
    /// Direction constant -> button (only the directions that have one).
    std::map<std::string, DPadButtonPtr> buttons;
    /// Touch id -> the button that touch holds.
    std::map<int, DPadButtonPtr> focusedTouches;
    /// The held buttons in the order they were pressed, the most recent last.
    std::vector<DPadButtonPtr> pressedButtons;
    engine::Value holdDelayTimerID = engine::Value("holdDelayTimerID");
    engine::Value holdRefreshTimerID = engine::Value("holdRefreshTimerID");
    std::optional<double> holdDelayTime;
    std::optional<double> holdRefreshTime;
    engine::RectPtr touchArea;
    /// The touch handler bound to the pad (its touch listener).
    engine::Value onButtonTouchClosure;

    // ---- operations ------------------------------------------------------------------------
    /// Gives the button to the touch; nothing when the touch holds it already. No event.
    void pressButton(const DPadButtonPtr& button, int touchId);
    /// Frees the touch's button; nothing when it holds none. No event.
    void releaseButton(int touchId);
    /// Frees every button and stops both timers. No event.
    void releaseAllButtons();
    /// The touch handler: dispatches the pad's events; every touch is handled (true).
    engine::Value onButtonTouch(const engine::TablePtr& event);
    void startHoldDelay();
    void stopHoldDelay();
    void resetHoldDelay();
    void startHoldRefresh();
    void stopHoldRefresh();
    /// The button whose triangle holds the content point, or null.
    DPadButtonPtr buttonAt(double touchX, double touchY) const;
    /// One tick of the repeat: "pressed" for the most recent held button.
    void refresh();

private:
    void dispatch(const char* phase, const DPadButtonPtr& button, const engine::ObjectPtr& target);
};

using DPadPtr = std::shared_ptr<DPad>;

struct QVDPad {
    /// Takes the default position from the screen as it is now (new_ does it on first use).
    static void load();
    /// A new pad with its touch listener, inserted into the current stage.
    static DPadPtr new_(const engine::TablePtr& params = nullptr);
};

} // namespace qv
