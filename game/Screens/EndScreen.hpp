#pragma once
// What the win and the lose screens share on top of the game-screen frame: the results list they
// are pushed with (an empty list is a programming error), the recipe they settle (the current
// recipe of the current book, found, not passed), the kitchen backdrop, the plain heads-up
// display, the opening by a plain fade (black rises in 200 ms and falls in 200 ms), the prompt of
// the usage rules, and the leaving: the results page moves up out of sight in 400 ms, the fade to
// black runs, and once it has gone recipe-book selection is pushed. Neither screen answers the
// back key or joins a signal set.

#include "game/Screens/GameScreen.hpp"
#include "game/Utils/ResultsPage.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"

#include <functional>
#include <string>

namespace game {

class EndScreen : public GameScreen {
public:
    static constexpr double kPageMoveTime = 400;
    /// The space the heads-up display's top bar takes, when there is no display to measure.
    static constexpr double kHudSpace = 40;
    static constexpr const char* kInterstitialTag = "GameOverScreen";

    /// The results list: one entry {minigameName, result} per step.
    engine::TablePtr minigames;
    /// The recipe settled here (decorated by RecipeManager) and its book.
    engine::TablePtr recipe, book;
    engine::DisplayObjectPtr background;
    ResultsPagePtr resultsPage;

    std::string recipeName() const;
    /// How far down from the screen's top the heads-up display's bar reaches: the results page
    /// stands below it.
    double hudSpace() const;
    /// Where the results page stands, centred in the height the bar leaves.
    double pageCentreY() const { return qv::centerY() + hudSpace() / 2; }
    /// The feedback prompt with {contentStack}, else the rating prompt; whether one was shown.
    bool displayRating(const qv::QVContentStackPtr& stack);
    /// The page moves up until its bottom edge is at the screen top.
    void movePageOut(std::function<void()> onComplete);
    /// Leaving by OK (see the header comment); the fade to black lasts `fadeTime`.
    void finish(const qv::QVContentStackPtr& stack, std::function<void()> callback) override;

    static void askForInterstitial() {
        if (interstitials().showIfNoCredits) interstitials().showIfNoCredits(kInterstitialTag);
    }

    /// "resultsPage", "minigames", then the screen's fields.
    engine::Value get(std::string_view key) const override;

protected:
    /// Reads the parameters (the `unit` names the screen in the assertion text), finds the
    /// recipe and builds the backdrop and the heads-up display.
    void buildEndScreen(const engine::TablePtr& params, const char* unit);
    /// The start both screens share: screen name, stack, `active`, the display; then `settle`;
    /// then the plain fade, whose covered moment shows the screen and plays `sound` and whose end
    /// begins to answer popups and runs `opened`; then "gameOver" on the interaction centre.
    void startEndScreen(const qv::QVContentStackPtr& stack, const char* sound,
                        const std::function<void()>& settle, std::function<void()> opened);
    void screenStop() override;
    /// The OK action: ignored unless active; the closing sound, then finish.
    void okAction();
    /// A display object of the screen as a transition's target.
    static engine::DisplayObjectPtr asDisplay(const std::shared_ptr<engine::DisplayObject>& object) {
        return object;
    }
    double fadeToBlackTime = 200;
};

/// Registers the modules the end of a recipe reaches by path: the win and lose screens, their
/// stylesheet, the lobby stylesheet and the dish-photo screen.
void registerEndScreenModules(qv::ModuleRegistry& registry);

} // namespace game
