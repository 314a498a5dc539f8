#pragma once
// The upright power bar of the hold and turn-off minigames: a gradient fill shifted inside a
// fixed mask to show the goal, a goal arrow at the goal's height and a value arrow that climbs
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
