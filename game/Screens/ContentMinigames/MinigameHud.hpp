#pragma once
// The HUD every minigame kind has: the feedback strip at the top, the pause button in the top
// right corner and, for the countdown kinds, the clock in the top left corner. A game object on
// the minigame set whose start and stop carry its strip, button and clock with it.
//
// The minigame stylesheet of a kind's folder gives the `PauseButton` image style (frame
// "bt_pause" of the minigame HUD sheet) and that sheet's image and descriptor.

#include "engine/display/Group.hpp"
#include "game/RecipesData/RecipeScript.hpp"
#include "game/Screens/ContentMinigames/FeedBackEffect.hpp"
#include "game/Utils/Clock.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVGameObject.hpp"
#include "qvskeleton/QVWidget/ButtonBaseSkeleton.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace game {

class MinigameHud : public engine::Group, public qv::GameObject {
public:
    /// A HUD; with `clockTime` (seconds) it has the clock of that full time, tinted "Perfect".
    static std::shared_ptr<MinigameHud> new_(std::optional<double> clockTime);
    std::string_view typeName() const override { return "Hud"; }

    void setFeedBackText(const engine::TablePtr& params);
    void endFeedBackText(const engine::TablePtr& params);
    /// How the strip leaves after a grade word: ended (the word slides out and the bar fades) or
    /// replaced by an empty opening text (the step kinds between their entries).
    enum class AfterGrade { EndStrip, EmptyText };
    /// Slides the grade word of `points` in on the strip in its colour ("MinigameFeedBackText",
    /// kFeedbackSlideDuration); kResultDelayTimer after it has arrived (a timer of the HUD) the
    /// strip leaves as `after` says, and then `done` runs.
    void showGradeWord(double points, AfterGrade after, std::function<void()> done);

    /// The content y of the feedback strip's lower edge: what enters the minigame waits below it.
    static double stripBottom();

    /// Plays kSFXPauseButton and posts "kPauseMinigameGameObjects"; true: the touch or key is taken.
    bool pauseButtonEventClosure();

    FeedBackEffectPtr feedback;
    qv::SkeletonButtonGroupPtr pauseButton;
    engine::DisplayObjectPtr clockBackground;
    ClockPtr clock;

    /// The minigame stylesheet record.
    static engine::TablePtr stylesheet();
    /// Registers the stylesheet under a kind's folder prefix + "MinigameStylesheet".
    static void registerStylesheet(qv::ModuleRegistry& registry, const std::string& folderPrefix);

protected:
    /// Fills a new HUD (held by a shared_ptr): the game-object features with `callbacks`, the
    /// clock when `clockTime` is given, the strip and the pause button. A kind's own HUD derives
    /// from this one and calls it before adding its parts.
    void build(std::optional<double> clockTime, const qv::GameObjectCallbacks& callbacks = {});

    /// Leaving the display for good, it unlinks its game-object children, which hold it firmly.
    void finalizeTree() override;
};

using MinigameHudPtr = std::shared_ptr<MinigameHud>;

} // namespace game
