#pragma once
// The recipe page ("Screens.ContentRecipePage.ContentRecipePage", the path global
// recipePageContentScriptFile): one recipe between choosing it and cooking it. Push parameters:
// `recipeLevel` (the recipe record of the current book, decorated by RecipeManager, with its
// `index`) and `tutorialData` (the pending guided-tutorial step, or none).
//
// It shows the recipe's picture ("?" before its first star), its mastery stars, the reward, the
// cost of its ingredients and the profit, the goals of the next run (the next star's percentage
// while below the cap, the diamond challenge's when this recipe is the pending challenge), one
// ingredient cell per ingredient in a frame of rows of four, and the utensil card while the
// recipe needs an appliance the player does not own (the frame is then dimmed and takes no
// touches). With the heads-up display (no challenge button when this is the challenge, whose
// stamp pulses on the frame instead), the order table, Back and Make.
//
// Make: without the utensil the popup "You need specific utensil!", short of an ingredient "You
// need more ingredients!"; else the recipe script is loaded afresh, the ingredients are spent,
// "kUpdateCell" is posted, the recipe becomes its book's current level, a pending challenge of
// this recipe moves from the saved settings into memory, and the page fades to the recipe run
// with {minigameData, recipeName}. Back: to recipe-book selection.
//
// Guided tutorial, once the fade-in has ended: step 1 points at Make; step 2 points at the first
// short cell's buy target until "kBoxBought", at its hurry target until "kBoxClaimed", then at
// Make (with every ingredient in stock it shows nothing). Either step is removed from the saved
// list at once. A focus is a touch swallower open over the target, a dark overlay lit over it,
// the pointing hand and a balloon; the first fades in over 400 ms with touch locked.

#include "engine/display/Group.hpp"
#include "engine/display/Shapes.hpp"
#include "game/Managers/TouchAreas.hpp"
#include "game/Screens/ContentRecipePage/CellIngredient.hpp"
#include "game/Screens/ContentRecipePage/CellUtensil.hpp"
#include "game/Screens/GameScreen.hpp"
#include "qvskeleton/QVSkeleton.hpp"

#include <memory>
#include <string>
#include <vector>

namespace game {

/// The ingredient frame: a group that `lock` dims and covers with a rectangle swallowing every
/// touch, and `unlock` brings back.
class RecipePageFrame : public engine::Group {
public:
    std::string_view typeName() const override { return "RecipePageFrame"; }
    void lock();
    void unlock();
    bool locked() const { return cover_ != nullptr; }
    double frameWidth = 285, frameHeight = 200;

private:
    engine::RectPtr cover_;
};

class ContentRecipePage : public GameScreen {
public:
    static constexpr double kTutorialFadeTime = 400;
    static constexpr const char* kNoMoreRoomSignal = "showNoMoreRoomPopupNotification";

    static std::shared_ptr<ContentRecipePage> new_(const qv::QVContentStackPtr& stack,
                                                   const engine::TablePtr& params);
    std::string_view typeName() const override { return "ContentRecipePage"; }

    static std::string modulePath();
    /// The page, its stylesheet and its constants module.
    static void registerModule(qv::ModuleRegistry& registry);

    /// True, or false and the first cell short of its ingredient.
    std::pair<bool, CellIngredientPtr> checkIfHaveAllIngredients() const;
    /// False while the utensil card stands and its utensil is not owned.
    bool checkIfHaveUtensil() const;
    void showNoRoomPopup();
    void startTutorial();
    void make();
    void back();
    /// The utensil card's claim: the frame unlocks and the card goes.
    void utensilBought();

    /// The tutorial swallower's open area for a target: the target as it is drawn, so every touch
    /// on it reaches it.
    static TouchArea passThroughArea(const engine::DisplayObject& target);
    /// Where a focus's overlay, hand and balloon are placed from: the target's origin moved by half
    /// its width and height (for a control drawn about its centre, its lower-right corner; the
    /// focuses' offsets are measured from there).
    static engine::Point focusPoint(const engine::DisplayObject& target);

    engine::TablePtr recipeLevel, tutorialData;
    std::vector<CellIngredientPtr> cellIngredients;
    CellUtensilPtr cellUtensil;
    std::shared_ptr<RecipePageFrame> boxFrame;
    bool hasDiamondChallenge = false;
    qv::SkeletonButtonGroupPtr nextButton, backButton;
    engine::GroupPtr tutorialGroup;
    engine::DisplayObjectPtr background, recipeIcon, goalBox, diamondStamp;
    engine::GroupPtr starMeter;
    std::shared_ptr<engine::Text> titleText, rewardText, costText, profitText;
    std::vector<std::shared_ptr<engine::Text>> goalTexts;
    qv::QVSkeletonPtr character;
    /// The step-2 wait in progress ("kBoxBought" or "kBoxClaimed"), empty when none.
    std::string iterator;

protected:
    void screenStart(const qv::QVContentStackPtr& stack) override;
    void screenStop() override;

private:
    void build();
    void buildInfoColumn(double left, double cy);
    void buildGoals(double x, double y, double width);
    void insertUtensilCell(double x, double y);
    void pulseStamp();
    void runTutorialStep2();
    void waitFor(const char* signal, std::function<void()> then);
    void stopWaiting();
    struct Focus {
        const char* overlay;
        double width, height, dx, dy;
        std::string message;
        double messageDx, messageDy, handDy;
    };
    void focusTutorialOnButton(const engine::DisplayObject& target, const Focus& focus);
    void addMascot();
    void popupGeneric(const std::string& title, const std::string& description);

    engine::Value noRoomListener_, waitListener_;
    bool noRoomIn_ = false, making_ = false;
};

} // namespace game
