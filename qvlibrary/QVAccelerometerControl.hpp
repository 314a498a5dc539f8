#pragma once
// A control position inside a rectangle (by default the visible screen) from the tilt of the
// device: tilting moves the position from the rectangle's centre towards its edges, with the axes
// and signs chosen by the screen orientation, and a calibration that makes the present tilt the
// neutral one. Each accelerometer reading is passed on as the runtime event
// "accelerometerControl" (the reading itself, renamed, with x, y, xGravity, yGravity, xInstant,
// yInstant, xGravityTotal and yGravityTotal set to the control's new values).
//
// It has the shape of the touch control (new_, initialize, calibrate, activate, deactivate, x, y,
// one runtime event), so that the two can stand in for each other.
//
// Parameters of new_ (an absent record counts as empty; the caller's record receives the
// defaults): xMin, xMax, yMin, yMax (the screen's edges when the module loaded), xAcceleration 1,
// yAcceleration 1, xGravityOffset, yGravityOffset, xInstantOffset, yInstantOffset 0, xGravityMin
// -0.5, xGravityMax 0.5, yGravityMin -0.5, yGravityMax 0.5, xGravityScale 2, yGravityScale 2,
// frequency 10 (readings per second, set for the whole program at creation), suportedOrientations
// {"portrait", "portraitUpsideDown"} (the key is written so). A non-empty list of the caller's
// replaces the default list whole; an empty one is filled from it.
//
// Orientation mapping: "portrait" axes x, y signs 1, 1; "portraitUpsideDown" x, y and -1, -1;
// "landscapeLeft" y, x and 1, 1; "landscapeRight" y, x and -1, -1. Until an orientation of the
// four is set, the portrait mapping holds.
//
// A reading: the horizontal pair (gravity, instant) is the reading's x pair, or its y pair when
// horizontalAxis is "y"; the vertical pair likewise. horizontal = xOrientation * xAcceleration *
// (value + offset); vertical = yOrientation * -yAcceleration * (value + offset), so that a
// positive vertical reading moves the position up the screen. The gravities are clamped into
// their ranges, the instants summed into the totals, and x = (xMax + xMin + xGravityScale *
// gravity * (xMax - xMin)) / 2 clamped into [xMin, xMax] (y likewise).

#include "engine/core/Value.hpp"
#include "qvlibrary/QVRuntimeListener.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv {

inline constexpr const char* kAccelerometerControlEvent = "accelerometerControl";

class AccelerometerControl : public std::enable_shared_from_this<AccelerometerControl> {
public:
    // ---- fields ----------------------------------------------------------------------------
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    double xAcceleration = 1, yAcceleration = 1;
    double xGravityOffset = 0, yGravityOffset = 0, xInstantOffset = 0, yInstantOffset = 0;
    double xGravityMin = -0.5, xGravityMax = 0.5, yGravityMin = -0.5, yGravityMax = 0.5;
    double xGravityScale = 2, yGravityScale = 2;
    std::vector<std::string> suportedOrientations;
    std::string horizontalAxis = "x", verticalAxis = "y";
    double xOrientation = 1, yOrientation = 1;
    double x = 0, y = 0;
    double xGravity = 0, yGravity = 0, xInstant = 0, yInstant = 0;
    /// Running sums of the computed instant values; none until the first reading.
    std::optional<double> xGravityTotal, yGravityTotal;
    /// The last reading's values after the choice of axes; none until the first reading.
    std::optional<double> accelerometerXGravity, accelerometerYGravity, accelerometerXInstant,
        accelerometerYInstant;

    // ---- operations ------------------------------------------------------------------------
    /// The position at the rectangle's centre.
    void initialize();
    /// Makes the last reading the neutral tilt (the offsets become minus its values); before any
    /// reading the offsets stay as they are.
    void calibrate();
    /// Listens to the runtime's accelerometer and orientation events / stops.
    void activate();
    void deactivate();
    /// Follows a supported orientation; any other changes nothing.
    void setOrientation(const std::string& orientation);
    void onChangeOrientation(const engine::TablePtr& event);

    struct Values {
        double horizontalGravity = 0, verticalGravity = 0, horizontalInstant = 0, verticalInstant = 0;
    };
    /// The four values of a reading; stores its axis-mapped values.
    Values getGravityForEvent(const engine::TablePtr& event);
    /// Handles one reading and dispatches "accelerometerControl".
    void onAccelerate(const engine::TablePtr& event);

private:
    friend struct QVAccelerometerControl;
    RuntimeListener accelerometer_{"accelerometer"};
    RuntimeListener orientation_{"orientation"};
};

using AccelerometerControlPtr = std::shared_ptr<AccelerometerControl>;

struct QVAccelerometerControl {
    /// Takes the default rectangle from the screen as it is now (new_ does it on first use).
    static void load();
    /// A new control, not listening. A `suportedOrientations` that is not a list of at least one
    /// orientation name throws AssertionError "ERROR : GameControl : addAccelerometerControl -
    /// Suported orientations is empty!".
    static AccelerometerControlPtr new_(const engine::TablePtr& params = nullptr);
};

} // namespace qv
