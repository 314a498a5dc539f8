#pragma once
// The reward box of the win screen: the reward holder, the OK button (its handler the screen's
// leaving) and the line "Reward: <coins>" with a spinning coin. It makes the screen's Share
// button visible. Its reward animation posts "kUpdateCoinsAmount" at once and, when the star was
// earned, shows "Star Bonus Reached: + <bonus>" rising into the box's top (above the reward line,
// clear of the dish beside the box) and fading, while the reward counts up by the bonus in 300 ms.
//
// Params: recipeValue, starBonus, goalReached, buttonEvent (the OK handler), facebookButton.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "qvlibrary/QVGameObject.hpp"
#include "qvlibrary/QVText.hpp"
#include "qvskeleton/QVWidget/ButtonBaseSkeleton.hpp"

#include <memory>

namespace game {

class RewardBox : public engine::Group, public qv::GameObject {
public:
    static constexpr const char* kScoreTransitionId = "kScoreTransitionId";
    /// The holder's height as a share of its frame's: room for the bonus over the reward line.
    static constexpr double kHolderYScale = 3.1;
    /// Where the risen bonus's top stands below the holder's top, and how far it rises.
    static constexpr double kBonusTop = 8, kBonusRise = 30;

    static std::shared_ptr<RewardBox> new_(const engine::TablePtr& params);
    std::string_view typeName() const override { return "RewardBox"; }

    void startRewardAnimation();

    engine::TablePtr params;
    engine::DisplayObjectPtr holder;
    qv::SkeletonButtonGroupPtr okButton;
    qv::UpdatableTextPtr totalRewardText;
    engine::DisplayObjectPtr coin;
    engine::DisplayObjectPtr bonusLabel;

protected:
    void finalizeTree() override;

private:
    double holderHeight_ = 0;
};

} // namespace game
