#pragma once
// The hold minigame ("Screens.ContentMinigames.ContentMinigameHold.ContentMinigameHold"): for
// each entry of the step an animated figure appears above the recipient, the player touches
// anywhere and holds while the figure pours, and lifts the finger when the rising bar reaches
// the entry's goal mark. Each entry is graded by the distance between the bar and the goal and
// shows its grade word; a full bar fails the entry and ends the minigame with -1. The result is
// the mean of the entries' points.
//
// Layers, bottom to top: a touch blocker, the wood-table backdrop (the figure in its behind-
// counter layer), the recipient, the HUD. No physics.

#include "game/Screens/ContentMinigames/ContentMinigameHold/HoldHud.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameHold/HoldIngredient.hpp"
#include "game/Screens/ContentMinigames/MinigameContent.hpp"
#include "game/assets/MinigameRecipient.hpp"
#include "qvlibrary/ModuleRegistry.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace game {

class ContentMinigameHold : public MinigameContent {
public:
    static std::shared_ptr<ContentMinigameHold> new_(const qv::QVContentStackPtr& stack,
                                                     const RecipesData::MinigameStepPtr& step);
    std::string_view typeName() const override { return "ContentMinigameHold"; }

    static std::string modulePath();
    /// The content module, its constants module and its minigame stylesheet.
    static void registerModules(qv::ModuleRegistry& registry);

    void start() override;
    /// The entries' points to the result: their mean when none failed, else -1; then leaves.
    void finishWith(const std::vector<double>& results);
    /// Brings in one entry; `onPoints` receives its points once.
    void minigameStep(const RecipesData::HoldEntry& entry, std::function<void(double)> onPoints);
    /// The figure's hold animation and its sound.
    void startHoldAnimation();
    /// The figure's release animation; its sound stops.
    void startReleaseAnimation();
    /// Shows what has been poured into the recipient, `share` of the current entry (0 to 1, the
    /// bar's share) on top of what the entries before poured, in the colour of the figure's
    /// stream: a liquid gathers as a pool in the opening, wider the more went in; what is grated
    /// or shaken falls as specks on what lies there, more the more went in.
    void showPoured(double share);

    RecipesData::HoldStep params;
    std::vector<RecipesData::HoldEntry> entries;
    MinigameRecipientPtr recipient;
    HoldHudPtr holdHud;
    /// The current figure (none before the first entry).
    HoldIngredientPtr ingredient;
    /// The points of the entries played so far.
    std::vector<double> results;
    /// What was poured, a pool in the recipient's opening (none before the first pour).
    engine::CirclePtr poured;
    /// What was grated or shaken in, specks in the opening.
    std::vector<engine::CirclePtr> specks;
    /// What the step before left in the recipient, lying in its opening.
    std::vector<engine::DisplayObjectPtr> carriedPictures;
    /// The shares the entries before the current one poured, and the current one's.
    double pouredBefore = 0, pouredNow = 0;

protected:
    std::string openingText() const override { return "Touch and hold!"; }
    void kindStop() override;

private:
    void playEntry(std::size_t index);
    void bringIn(const RecipesData::HoldEntry& entry, std::function<void(double)> onPoints);
};

} // namespace game
