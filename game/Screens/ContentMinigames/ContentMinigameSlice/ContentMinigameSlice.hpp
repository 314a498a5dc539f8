#pragma once
// The slice minigame ("Screens.ContentMinigames.ContentMinigameSlice.ContentMinigameSlice"): the
// step's ingredients slide onto the cutting board one after another; over each lies a dotted
// guide at a time, and a stroke from its start dot to its end dot, straight enough and close
// enough to it, cuts the picture along the guide. Graded once by the time left, when the last
// ingredient has left or the countdown runs out.
//
// Layers, bottom to top: a full-screen touch blocker, the drawing-table backdrop (its lower wall
// stretched to twice its height about the screen's centre line), the cutting board,
// `ingredientGroup` (the ingredient and its guide), `touchGroup` (the stroke and the invisible
// full-screen `touchArea` that takes the strokes), the HUD; the clock pointer on top in play.
//
// A stroke begins only near the start dot (under 30 units) and counts only when released near
// the end dot. `touchArea` takes the touch's focus at "began" and gives it back at every "ended"
// and "cancelled", so a stroke that is rejected never keeps later touches (the pause button's
// among them); a cancelled stroke is erased unjudged. While the minigame is paused the focus is
// given back, the stroke erased, and touches do nothing.

#include "game/Screens/ContentMinigames/ContentMinigameSlice/SliceCutting.hpp"
#include "game/Screens/ContentMinigames/MinigameContent.hpp"
#include "qvlibrary/ModuleRegistry.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace game {

class ContentMinigameSlice : public CountdownMinigame {
public:
    static std::shared_ptr<ContentMinigameSlice> new_(const qv::QVContentStackPtr& stack,
                                                      const RecipesData::MinigameStepPtr& step);
    std::string_view typeName() const override { return "ContentMinigameSlice"; }

    static std::string modulePath();
    /// The content module, its constants module and its minigame stylesheet.
    static void registerModules(qv::ModuleRegistry& registry);

    /// Within this distance of a dot (exclusive) a touch is near it.
    static constexpr double kNearDistance = 30;

    void start() override;
    /// Judges the stroke in progress against the guide; an accepted one cuts.
    void checkLinePosition();

    RecipesData::SliceStep params;
    engine::DisplayObjectPtr cuttingBoard;
    /// Where the board stands: the ingredients are placed from this point. The board's picture
    /// keeps its bottom edge and reaches up far enough for every piece of the step (see
    /// `fitBoardToPieces`).
    engine::Point boardHome;
    engine::GroupPtr ingredientGroup;
    engine::GroupPtr touchGroup;
    engine::RectPtr touchArea;
    Slice::IngredientPtr ingredient;
    Slice::GuideLinePtr guideLine;
    Slice::LinePtr line;
    /// True until the minigame's first guide has been shown.
    bool first = true;
    /// Whether `touchArea` takes strokes (a guide waits for its cut).
    bool strokesEnabled = false;

protected:
    std::string openingText() const override { return "Slice along the line!"; }
    void stopDraggables() override;
    void kindStop() override;
    void kindPause() override;
    void kindResume() override;
    /// After the last cut the pause and the last slide-out still run on the countdown before the
    /// grade is read: the clock shows the grade of the time that will be left then, so that a
    /// last cut made while it shows Perfect's colour finishes Perfect.
    double timeLeftToTint(double timeLeft) const override;

private:
    /// The time left when the last ingredient will have left; none before the last cut.
    std::optional<double> finishEndsAt_;
    /// Stretches the board upwards, when the step's ingredients or the pieces their cuts push up
    /// would stand above its top edge, so that every piece lies on the board; the strip stays clear.
    void fitBoardToPieces();
    void nextIngredient();
    void nextGuide();
    void removeIngredient(std::function<void()> onComplete);
    void enableStrokes();
    void disableStrokes();
    void eraseLine();
    void releaseFocus();
    bool onTouch(const engine::TablePtr& event);

    std::vector<RecipesData::SliceItem> items_;
    std::size_t itemIndex_ = 0;
    std::vector<RecipesData::SliceGuide> guides_;
    std::size_t guideIndex_ = 0;
    engine::Value touchListener_;
    std::optional<int> focusedTouch_;
    bool paused_ = false;
};

} // namespace game
