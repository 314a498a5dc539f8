#pragma once
// The upright power bar of the hold and turn-off minigames: a gradient fill, green in its middle
// and red at both ends, shifted inside a fixed mask so that its middle lies at the goal, a goal arrow at the goal's height and a value arrow that climbs
// from 0 % at the bottom of the scale to 100 % at its top. No game object: its HUD moves it.

#include "engine/display/Group.hpp"

#include <memory>

namespace game {

class GrowingBar : public engine::Group {
public:
    static std::shared_ptr<GrowingBar> new_();
    std::string_view typeName() const override { return "GrowingBar"; }

    /// Stores the goal, moves the fill and the goal arrow to its height, then resetPercent().
    void setGoal(double percent = 50);
    /// Stretches the fill along the scale so that its two ends lie `percent` either side of its
    /// centre (the goal): the green middle of the gradient is where the grading gives full
    /// marks, and where the gradient ends a stop fails. A span of 0 or less keeps the picture's
    /// own length.
    void setBandSpan(double percent);
    /// The value arrow back to 0 %.
    void resetPercent();
    /// currentPercent = the smaller of percent and 100; the arrow to its height.
    void setValue(double percent);
    /// The y, in the bar's own coordinates, of a percentage of the scale.
    double heightOf(double percent) const { return zeroPosition - barHeight * percent / 100; }

    double barHeight = 0;
    double zeroPosition = 0;
    double goalPercent = 50;
    double currentPercent = 0;
    engine::DisplayObjectPtr fillImage, goalArrow, arrow, topImage;
    engine::GroupPtr fillGroup;

    /// "barHeight", "zeroPosition", "goalPercent", "currentPercent", then the group's fields.
    engine::Value get(std::string_view key) const override;
};

using GrowingBarPtr = std::shared_ptr<GrowingBar>;

} // namespace game
