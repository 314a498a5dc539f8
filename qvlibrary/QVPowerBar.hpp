#pragma once
// A power meter: a marker that runs back and forth along a bar at a constant speed until the game
// stops it; its position reads as a value from 0 (the start point) to 100 (the end point). A run
// can also take a set number of legs and then settle on a chosen value. Start, pause, resume and
// stop are reported as the program-wide event "powerBar" {target, phase, value}.
//
// The bar is not a game object: its owner pauses, resumes and stops it with its screen, and stops
// it before removing it. A leg's completion holds the bar weakly.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "qvlibrary/QVTransition.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

namespace qv {

inline constexpr const char* kPowerBarEvent = "powerBar";

class PowerBar : public engine::Group, public TransitionControls {
public:
    std::string_view typeName() const override { return "powerBar"; }

    /// Runs the marker: legs alternate towards the end and the start point. Before each leg, when
    /// the legs left equal finalCount the marker goes to finalValue (when given) and the bar
    /// stops; else a leg runs while any are left; else the bar stops.
    void start(std::optional<double> finalCount = std::nullopt, std::optional<double> finalValue = std::nullopt);
    /// animationCount legs, then `value`: start(animationTimes - animationCount, value).
    void startWithValue(std::optional<double> value = std::nullopt, double animationCount = 0);
    /// Cancels the legs where the marker stands and reports "stop".
    void stop();
    /// Hold and release the legs, reporting "pause" / "resume" whether or not a leg runs.
    void pause();
    void resume();
    /// The marker on the start point at once; no report.
    void reset();
    /// The marker on the position of value at once (not clamped); no report.
    void setValue(double value);
    /// 100 x min(1, |(D - m) / D|): D the travel's length, m the marker's distance to the end.
    double getValue() const;
    std::pair<double, double> getMarkerPositionForValue(double value) const;
    /// One linear leg from where the marker stands to (x, y) at the bar's speed.
    void animateMarker(double x, double y, std::function<void()> onComplete = {});

    engine::DisplayObjectPtr background;
    engine::DisplayObjectPtr marker;
    double initialX = 0, initialY = 0, finalX = 0, finalY = 0;
    double speed = 0.25;
    /// Legs of a run (1 when the params give no number).
    double animationTimes = 10;

    /// Adds "value", "speed" and "animationTimes".
    engine::Value get(std::string_view key) const override;

private:
    void nextLeg(bool first);
    void report(const char* phase);

    double legsLeft_ = 0;
    bool towardsEnd_ = true;
    std::optional<double> finalCount_, finalValue_;
    std::uint64_t serial_ = 0;
};

using PowerBarPtr = std::shared_ptr<PowerBar>;

struct QVPowerBar {
    static engine::TablePtr powerBarDefaultParams();
    /// A bar over backgroundImage with markerImage on its start point. A travel of length 0
    /// (orientation 0 on both axes and no insets) stops with an assertion.
    static PowerBarPtr new_(engine::TablePtr params = nullptr);
};

} // namespace qv
