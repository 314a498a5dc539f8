#pragma once
// One control position from the touches on a display group: of the fingers that are down, the
// one that went down last is the active one. The first finger's began, the active finger's moves
// and the lift of the last finger are dispatched on the runtime as the event "touchControl" (the
// touch event itself, renamed); `x`, `y` follow. When the active finger lifts while others stay
// down, the last of them becomes active and the position returns to where it went down, without
// an event. deactivate always ends with one "ended" event {name, phase, x, y at the last position}
// and empty touch lists.
//
// It has the shape of the accelerometer control (new_, initialize, calibrate, activate,
// deactivate, x, y, one runtime event), so that the two can stand in for each other.
//
// Parameters of new_ (an absent record counts as empty): group, the display group whose touches
// drive the control; it must be given before activate.

#include "engine/core/Value.hpp"
#include "engine/display/DisplayObject.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace qv {

inline constexpr const char* kTouchControlEvent = "touchControl";

class TouchControl : public std::enable_shared_from_this<TouchControl> {
public:
    // ---- fields ----------------------------------------------------------------------------
    engine::DisplayObjectPtr group;
    /// The control position; none after initialize until the first event.
    std::optional<double> x, y;
    /// The ids of the touches that are down, in the order they began; the last one is active.
    std::vector<int> touchIds;
    /// Touch id -> that touch's began event.
    engine::TablePtr touches = engine::Table::make();
    /// The touch listener bound to this control (added to group by activate).
    engine::Value listenerClosure;
    /// A listener that passes the event to onTouchOverride and gives its answer; never installed
    /// by the control.
    engine::Value touchOverrideListenerClosure;
    /// Set by a game that wants its own handling behind touchOverrideListenerClosure.
    engine::Value onTouchOverride;

    // ---- operations ------------------------------------------------------------------------
    /// Clears x and y.
    void initialize();
    /// Does nothing: kept for the shape shared with the accelerometer control.
    void calibrate() {}
    /// Listens on group.
    void activate();
    /// Stops listening, releases the focus, dispatches the end event and empties the touch lists.
    void deactivate();
    /// Gives group the focus of every touch / releases the group's focus.
    void setFocus();
    void removeFocus();
    /// The touch handler; consumes every event (true).
    engine::Value onTouch(const engine::TablePtr& event);

private:
    void dispatch(const engine::TablePtr& event);
};

using TouchControlPtr = std::shared_ptr<TouchControl>;

struct QVTouchControl {
    static TouchControlPtr new_(const engine::TablePtr& params = nullptr);
};

} // namespace qv
