#pragma once
// The recipe run ("Screens.ContentRecipeGame.ContentRecipeGame"): plays a recipe's minigame steps
// one after another above itself on the content stack, collects their points, answers the
// minigames' pause signal with the pause screen, goes back to recipe-book selection when the
// pause screen asks for it, and at the end rolls the special gift and hands the results to the
// win or the lose screen. It draws nothing but an invisible touch blocker over the screen.
//
// A step index holds the run's place; only the playing minigame's single end callback moves it,
// and the next minigame is pushed within that callback's event. Points below 0 end the run as
// lost at once: that step and the later ones keep no `result`.
//
// Push parameters: `minigameData` (the recipe script) and `recipeName` (the pause screen's
// title; "recipe" when absent).

#include "engine/core/Value.hpp"
#include "game/RecipesData/RecipeScript.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVContentStack/QVContentStack.hpp"

#include <functional>
#include <memory>
#include <string>

namespace game {

class ContentRecipeGame : public qv::QVContent {
public:
    static std::shared_ptr<ContentRecipeGame> new_(const qv::QVContentStackPtr& stack, const engine::TablePtr& params);
    std::string_view typeName() const override { return "ContentRecipeGame"; }

    static std::string modulePath();
    /// The run's module and its constants module ContentMinigameConstants.
    static void registerModules(qv::ModuleRegistry& registry);

    /// Builds the results list and pushes the first step's minigame. Called once, by the start.
    void startMinigames();
    /// The listener of "kCleanUpAndGoToLevelSelection": fades out, clears the stack and opens
    /// recipe-book selection; no results, no gift roll, no end screen.
    void cleanUpAndGoToLevelSelection();

    engine::TablePtr params;
    std::string recipeName;
    RecipesData::RecipeScriptPtr minigameData;
    std::weak_ptr<qv::QVContentStack> contentStack;
    engine::DisplayObjectPtr currentMinigame;
    /// One entry {minigameName, result} per step, in step order.
    engine::TablePtr results;
    /// The step now playing (0-based).
    std::size_t stepIndex = 0;
    bool ending = false;

    /// The draw of the special-gift roll, uniform in [0, 1); the shared generator by default.
    static std::function<double()>& giftDraw();

    /// "recipeName", "results", "stepIndex", then the content's fields.
    engine::Value get(std::string_view key) const override;

private:
    void onStart(const qv::QVContentStackPtr& stack);
    void onStop();
    void onPause();
    void onResume();
    void playStep(std::size_t index);
    void stepEnded(std::size_t index, double points);
    void goToEndGame(bool recipeCompleted);
    void finish(std::function<void()> callback);
    void chanceForSpecialGift();

    engine::Value cleanUpListener_;
};

} // namespace game
