#pragma once
// A dipped ingredient on its way out of the bowl: its picture rises from (centerX, centerY + 100)
// to y = centerY - 40 in 800 ms, then moves off the right edge (x = screenRight + 200) in 400 ms,
// both linear, and then calls `onLeftScreen`. A game object of no signal set: the pause does not
// hold it, and stopping it cancels the moves where they are (no call follows).

#include "engine/display/Group.hpp"
#include "qvlibrary/QVGameObject.hpp"

#include <functional>
#include <memory>
#include <string>

namespace game {

class DipedIngredient : public engine::Group, public qv::GameObject {
public:
    /// Built and placed; starting it begins the way out.
    static std::shared_ptr<DipedIngredient> new_(const std::string& imgName, std::function<void()> onLeftScreen);
    std::string_view typeName() const override { return "DipedIngredient"; }
    /// How long the way out takes: the rise out of the bowl, then the move off to the right.
    static constexpr double kRiseMs = 800, kLeaveMs = 400, kWayOutMs = kRiseMs + kLeaveMs;

    void moveUp();
    void moveRight();

    engine::DisplayObjectPtr picture;
    std::function<void()> onLeftScreen;
    /// Set while started.
    bool active = false;
};

using DipedIngredientPtr = std::shared_ptr<DipedIngredient>;

} // namespace game
