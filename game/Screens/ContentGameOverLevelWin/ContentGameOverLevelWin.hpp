#pragma once
// The win screen ("Screens.ContentGameOverLevelWin.ContentGameOverLevelWin"), pushed by the recipe
// run when every step scored 0 or more. The recipe is settled when the screen starts, before
// anything shows: the average of the results, the recipe's next star (a tie reaches the goal),
// the diamond challenge of this recipe (used up whatever the result) and the coins. Then the
// finished dish shows; after a tap the results page slides in and stamps each step while its bar
// fills towards the goals, the Share button fades in, and the reward box counts the coins. OK
// leaves for recipe-book selection; Share photographs the dish and opens the photo screen above.
// The heads-up display stays in front of the page, whose header reaches up to it; the goal marks
// flying to the display pass in front of both.
//
// Push parameters: {minigames = the results list, every entry with its `result`}.

#include "game/Screens/ContentGameOverLevelWin/RewardBox.hpp"
#include "game/Screens/EndScreen.hpp"
#include "qvlibrary/QVParticleLoader.hpp"

#include <optional>

namespace game {

class ContentGameOverLevelWin : public EndScreen {
public:
    static constexpr const char* kTapTextTransition = "kTapTextTransition";

    static std::shared_ptr<ContentGameOverLevelWin> new_(const qv::QVContentStackPtr& stack,
                                                         const engine::TablePtr& params);
    std::string_view typeName() const override { return "ContentGameOverLevelWin"; }

    static std::string modulePath();
    /// The screen and the end screens' stylesheet.
    static void registerModules(qv::ModuleRegistry& registry);

    /// The settlement; run once by the start.
    void calculateResults();
    void animateTitle(std::function<void()> onComplete);
    void animateTapMessage();
    void startPageAnimation();
    /// Takes the dish's picture and opens the photo screen above.
    void shareAction();

    // The settlement.
    double average = 0;
    double starBonus = 0;
    std::optional<double> starGoal;
    bool goalReached = false;
    double recipeValue = 0;
    std::optional<double> diamondGoal;
    std::optional<double> diamondReward;

    engine::GroupPtr dishGroup;
    std::shared_ptr<qv::QVParticleEmitter> smoke;
    engine::DisplayObjectPtr titleImage;
    engine::DisplayObjectPtr tapText;
    qv::SkeletonButtonGroupPtr shareButton;
    std::shared_ptr<RewardBox> rewardBox;

    /// "goalReached", "starGoal", "recipeValue", "starBonus", then the end screen's fields.
    engine::Value get(std::string_view key) const override;

protected:
    void screenStart(const qv::QVContentStackPtr& stack) override;
    void screenStop() override;

private:
    void build();
    void stampFrom(int index);
    void showShareButton();
    void showRewardBox();
    bool onTouch();
    engine::Value touchListener_;
    bool settled_ = false;
};

} // namespace game
