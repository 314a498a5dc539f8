/*
 * Runs a cutting game as a chain of callbacks: a piece slides in from the left, a guide line
 * appears on it, the player draws a stroke along the guide, and an accepted stroke cuts the piece
 * and leads to the next guide. When a piece has no guides left it slides out and the next one
 * enters; when no pieces are left the game is graded. `itemIndex_` and `guideIndex_` are advanced
 * as an entry is taken, so they point past the one in play. Timers and transitions hold weak
 * pointers, and the steps they reach check `graded`, since the grade can come while they are
 * pending.
 */
#include "game/Screens/ContentMinigames/ContentMinigameSlice/ContentMinigameSlice.hpp"

#include "engine/display/Runtime.hpp"
#include "game/Constants.hpp"
#include "game/Screens/ContentMinigames/MinigameSignals.hpp"
#include "game/Utils/FrameAnchor.hpp"
#include "game/Utils/Sounds.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVTouchLocker.hpp"

#include <algorithm>
#include <cmath>

namespace game {

using engine::Args;
using engine::Point;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kType = "kSliceMinigame";
constexpr double kSlideMs = 600;
constexpr double kPauseAfterCutMs = 200;
// What still runs on the countdown after the last cut before the grade: the pause, the slide out.
constexpr double kFinishMs = kPauseAfterCutMs + kSlideMs;
constexpr double kAngleRounding = 1e-9;
// Wood left above the highest piece, and the room kept free for the instruction strip.
constexpr double kBoardMargin = 6;
constexpr double kStripClearance = 40;

double distance(const Point& a, const Point& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The distance of p from the straight line through a and b.
double distanceFromLine(const Point& p, const Point& a, const Point& b) {
    // The cross product of a-b and a-p over the length of a-b. For a (0,0), b (10,0) and p (4,3)
    // it is 30 / 10 = 3. When a and b coincide there is no line and the division would be by zero,
    // so the distance to that point is returned.
    const double length = distance(a, b);
    if (length == 0) return distance(p, a);
    return std::abs((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / length;
}

} // namespace

std::string ContentMinigameSlice::modulePath() {
    return paths().minigameSliceContentScriptFile;
}

// Insertion order is the stacking order: touch locker, backdrop, board, pieces and guides, touch
// layer with the drawn stroke, HUD. A step that is null or of another kind yields default
// parameters.
std::shared_ptr<ContentMinigameSlice> ContentMinigameSlice::new_(const qv::QVContentStackPtr& stack,
                                                                const RecipesData::MinigameStepPtr& step) {
    auto game = std::make_shared<ContentMinigameSlice>();
    game->contentStack = stack;
    game->setUp(step, kType, false);
    game->params = step && step->is<RecipesData::SliceStep>() ? step->as<RecipesData::SliceStep>()
                                                               : RecipesData::SliceStep{};
    game->timeLimits = game->params.timeLimits.value_or(RecipesData::TimeLimits{});
    game->items_ = game->params.stepsOrDefault();

    game->insert(qv::QVTouchLocker::newGlobalLocker(game.get(), 0));
    game->background = MinigameBackground::new_(Table::of({{"type", kType}}));
    game->insert(game->background);
    game->behindCounterGroup = game->background->behindCounterGroup;
    if (auto wall = game->background->bottomWall) {
        wall->setYScale(2);
        wall->setAnchorY(0.5);
        wall->setY(qv::centerY());
    }
    game->makeChronometer();

    game->cuttingBoard = newUntrimmedImage(Slice::sliceSheetFrame("utensil_cuttingboard"));
    game->boardHome = {qv::centerX(), qv::centerY() + 60};
    game->cuttingBoard->setPosition(game->boardHome.x, game->boardHome.y);
    game->insert(game->cuttingBoard);
    // Needs `items_`, the board's image and `boardHome`, all set above.
    game->fitBoardToPieces();

    game->ingredientGroup = std::make_shared<engine::Group>();
    game->insert(game->ingredientGroup);
    game->touchGroup = std::make_shared<engine::Group>();
    game->insert(game->touchGroup);
    game->touchArea = std::make_shared<engine::Rect>(qv::screenWidth(), qv::screenHeight());
    game->touchArea->setPosition(qv::centerX(), qv::centerY());
    game->touchArea->setVisible(false);
    // The area is not drawn, yet it has to receive the strokes, so it must be touchable while
    // hidden.
    game->touchArea->setTouchableWhileHidden(true);
    game->touchGroup->insert(game->touchArea);
    // The game owns the touch area and the listener; a strong pointer here would form a cycle that
    // keeps the game alive. The listener is built once and kept, so that enabling and disabling
    // strokes add and remove the same value.
    std::weak_ptr<ContentMinigameSlice> weak = game;
    game->touchListener_ = Value([weak](const Args& args) -> Args {
        auto self = weak.lock();
        if (!self || args.empty()) return {};
        return {Value(self->onTouch(args[0].tableOr()))};
    });

    game->hud = MinigameHud::new_(game->timeLimits.totalTime);
    game->insert(game->hud);
    return game;
}

// Stretches the board upwards, with its bottom edge fixed, when a piece would reach above it. With
// a height of 200 centred at 220 the edges are 120 and 320; a highest piece at 90 asks for a top
// of 84, so the scale is 236 / 200 = 1.18 and the new centre 320 - 118 = 202. `boardHome` stays as
// it was, because the pieces are placed from it.
void ContentMinigameSlice::fitBoardToPieces() {
    if (!cuttingBoard || cuttingBoard->height() <= 0) return;
    const double height = cuttingBoard->height();
    const double top = boardHome.y - height / 2, bottom = boardHome.y + height / 2;
    double highest = top;
    for (const RecipesData::SliceItem& item : items_) {
        const std::string type = item.ingredientType.value_or("");
        const double pictureHeight = Slice::Ingredient::pictureSize(type).y;
        // A piece rises at most by every upward move of the cuts it comes out of; a piece sent
        // away and hidden does not count.
        double rise = 0;
        for (const RecipesData::SliceGuide& guide : item.slicesOrDefault()) {
            const RecipesData::SliceOffsets offsets = guide.sliceOffsetsOrDefault();
            // Up is negative, so `min` with 0 keeps upward moves and drops downward ones: offsets
            // of -10 and 5 add -10.
            if (!offsets.hidePrimaryOrDefault()) rise += std::min(0.0, offsets.primaryYOffsetOrDefault());
            if (!offsets.hideSecondaryOrDefault()) rise += std::min(0.0, offsets.secondaryYOffsetOrDefault());
        }
        highest = std::min(highest, boardHome.y + item.yOffsetOrDefault() - pictureHeight / 2 + rise);
    }
    // The larger y is the lower position: the strip's clearance wins over the margin when a piece
    // rises too far.
    const double wanted = std::max(highest - kBoardMargin, qv::screenTop() + kStripClearance);
    // The board is only ever made taller, never shorter.
    if (wanted >= top) return;
    const double scale = (bottom - wanted) / height;
    cuttingBoard->setYScale(scale);
    cuttingBoard->setY(bottom - height * scale / 2);
}

// With no items `nextIngredient` grades at once, so the countdown has to be started before it.
void ContentMinigameSlice::start() {
    startCountdown(true);
    nextIngredient();
}

void ContentMinigameSlice::nextIngredient() {
    if (graded) return;
    if (itemIndex_ >= items_.size()) {
        showGrade();
        return;
    }
    const RecipesData::SliceItem& item = items_[itemIndex_++];
    guides_ = item.slicesOrDefault();
    guideIndex_ = 0;
    ingredient =
        Slice::Ingredient::new_(item.ingredientType.value_or(""), boardHome.x + item.xOffsetOrDefault(),
                                boardHome.y + item.yOffsetOrDefault());
    ingredientGroup->insert(ingredient);
    ingredient->gameObject_start();
    // The resting place went into `new_`; x is a shift from it. The piece begins half a screen
    // plus its own width to the left and slides to a shift of 0, where its first guide is asked
    // for.
    ingredient->setX(-(qv::screenWidth() / 2 + ingredient->imageWidth));
    std::weak_ptr<ContentMinigameSlice> weak = std::static_pointer_cast<ContentMinigameSlice>(shared_from_this());
    transitionTo(Value(ingredient), Table::of({{"x", 0},
                                               {"time", kSlideMs},
                                               {"transition", "outQuad"},
                                               {"onComplete", Value([weak](const Args&) {
                                                    if (auto self = weak.lock()) self->nextGuide();
                                                    return Args{};
                                                })}}));
}

void ContentMinigameSlice::nextGuide() {
    if (graded || !ingredient) return;
    std::weak_ptr<ContentMinigameSlice> weak = std::static_pointer_cast<ContentMinigameSlice>(shared_from_this());
    // Also true at once for an item without cuts, which then slides in and straight out again.
    if (guideIndex_ >= guides_.size()) {
        playSoundEffect("kSFXMinigameSliceCutOk");
        removeIngredient([weak] {
            if (auto self = weak.lock()) self->nextIngredient();
        });
        return;
    }
    const RecipesData::SliceGuide& guide = guides_[guideIndex_++];
    guideLine = Slice::GuideLine::new_(guide);
    guideLine->setPosition(ingredient->centerPoint.x + guide.guideXOffsetOrDefault(),
                           ingredient->centerPoint.y + guide.guideYOffsetOrDefault());
    ingredientGroup->insert(guideLine);
    // The drag hint is shown for the first guide of the whole game only, with both its points 30
    // below the guide's ends.
    if (first) {
        first = false;
        if (auto stack = contentStack.lock()) {
            const Point from = guideLine->getPoint(guideLine->startPoint);
            const Point to = guideLine->getPoint(guideLine->endPoint);
            auto hint = Table::of({{"initialPoint", Value(Table::of({{"x", from.x}, {"y", from.y + 30}}))},
                                   {"finalPoint", Value(Table::of({{"x", to.x}, {"y", to.y + 30}}))}});
            handTutorialContent =
                stack->pushContentAndStart(Value(paths().dragHandTutorialContentScriptFile), {Value(hint)});
        }
    }
    // Strokes are enabled from a timer rather than in this call, so grading may come in between
    // and is checked again.
    startTimer(0, Value([weak](const Args&) {
        if (auto self = weak.lock(); self && !self->graded) self->enableStrokes();
        return Args{};
    }));
}

// Slides the current piece out to the right and then calls `onComplete`. Without a piece it
// returns and `onComplete` is not called.
void ContentMinigameSlice::removeIngredient(std::function<void()> onComplete) {
    auto leaving = ingredient;
    if (!leaving) return;
    std::weak_ptr<ContentMinigameSlice> weak = std::static_pointer_cast<ContentMinigameSlice>(shared_from_this());
    transitionTo(Value(leaving), Table::of({{"x", qv::screenRight() + leaving->imageWidth},
                                            {"time", kSlideMs},
                                            {"transition", "outQuad"},
                                            {"onComplete", Value([weak, leaving, onComplete](const Args&) {
                                                 // The callback holds `leaving` itself, so the piece
                                                 // outlives the slide. `ingredient` is cleared only
                                                 // if it is still this piece, and before
                                                 // `onComplete`, which may put the next piece there.
                                                 auto self = weak.lock();
                                                 if (!self) return Args{};
                                                 leaving->gameObject_stop();
                                                 leaving->removeSelf();
                                                 if (self->ingredient == leaving) self->ingredient = nullptr;
                                                 if (onComplete) onComplete();
                                                 return Args{};
                                             })}}));
}

void ContentMinigameSlice::enableStrokes() {
    // The flag keeps the listener from being added twice, and lets `disableStrokes` be called at
    // any time.
    if (strokesEnabled) return;
    strokesEnabled = true;
    touchArea->addEventListener("touch", touchListener_);
}

void ContentMinigameSlice::disableStrokes() {
    if (!strokesEnabled) return;
    strokesEnabled = false;
    touchArea->removeEventListener("touch", touchListener_);
}

void ContentMinigameSlice::eraseLine() {
    if (!line) return;
    line->removeSelf();
    line = nullptr;
}

// Gives the focus back only if the touch area still holds it, so a focus that has since gone to
// another object is left alone.
void ContentMinigameSlice::releaseFocus() {
    if (!focusedTouch_) return;
    if (auto* runtime = engine::Runtime::currentOrNull(); runtime && runtime->focusOf(*focusedTouch_) == touchArea)
        runtime->setFocus(nullptr, *focusedTouch_);
    focusedTouch_.reset();
}

bool ContentMinigameSlice::onTouch(const TablePtr& event) {
    // Between an accepted cut and the next guide `guideLine` is null, so touches do nothing then.
    if (!event || !strokesEnabled || graded || paused_ || !guideLine) return true;
    const std::string phase = event->get("phase").stringOr("");
    const Point at{event->get("x").numberOr(0), event->get("y").numberOr(0)};
    const int id = int(event->get("id").numberOr(0));
    if (phase == "began") {
        touchArea->setFocus(id);
        focusedTouch_ = id;
        eraseLine();
        // The stroke starts at the guide's own start point, not under the finger; a touch
        // `kNearDistance` or further away draws nothing until the next "began".
        const Point start = guideLine->getPoint(guideLine->startPoint);
        if (distance(at, start) < kNearDistance) {
            line = Slice::Line::new_(start, params.lineMinWidthOrDefault());
            touchGroup->insert(line);
        }
    } else if (phase == "moved") {
        if (line) line->update(at);
    } else if (phase == "ended" || phase == "cancelled") {
        releaseFocus();
        if (!line) return true;
        // Only a finger lifted near the guide's end has its stroke judged. A cancelled touch drops
        // the stroke even there.
        if (phase == "ended" && distance(at, guideLine->getPoint(guideLine->endPoint)) < kNearDistance)
            checkLinePosition();
        else
            eraseLine();
    }
    return true;
}

// Accepts or rejects the finished stroke. A rejected one is just erased: the guide stays and
// strokes stay enabled, so the player can try again.
void ContentMinigameSlice::checkLinePosition() {
    if (!line || !guideLine) return;
    const bool valid = line->validLine();
    // The angles come out of atan with rounding: a difference of exactly the limit may read a
    // hair above it, and still counts as within.
    const bool straight = valid && std::abs(line->calculateAngle() - guideLine->calculateAngle()) <=
                                       params.sliceAngleLimit.value_or(0) + kAngleRounding;
    const Point p1 = guideLine->getPoint(guideLine->startPoint);
    const Point p2 = guideLine->getPoint(guideLine->endPoint);
    // The two ends' distances are summed, not judged one by one: with a `failDiff` of 10, ends 4
    // and 5 off pass with 9, while 6 and 5 fail with 11. Without `resultsForCutDifference` the
    // limit is 0.
    const double deviation = distanceFromLine(line->startPoint, p1, p2) + distanceFromLine(line->endPoint, p1, p2);
    const double failDiff = params.resultsForCutDifference ? params.resultsForCutDifference->failDiff : 0;
    if (!straight || deviation > failDiff) {
        eraseLine();
        return;
    }
    disableStrokes();
    eraseLine();
    // Both indexes are past their last entry only on the final cut of the final piece. The time
    // left less the 0.8 s of pause and slide is fixed here, for example 12.5 - 0.8 = 11.7.
    if (guideIndex_ >= guides_.size() && itemIndex_ >= items_.size())
        finishEndsAt_ = gameTime.value_or(timeLimits.totalTime) - kFinishMs / 1000;
    // Copied out before the guide is dropped, because the cut below still needs them.
    const std::string orientation = guideLine->orientation;
    const RecipesData::SliceOffsets offsets = guideLine->sliceOffsets;
    guideLine->removeSelf();
    guideLine = nullptr;
    playSoundEffect("kSFXMinigameSliceCut");
    if (ingredient) ingredient->checkSlice(p1, p2, offsets, orientation);
    std::weak_ptr<ContentMinigameSlice> weak = std::static_pointer_cast<ContentMinigameSlice>(shared_from_this());
    startTimer(kPauseAfterCutMs, Value([weak](const Args&) {
        if (auto self = weak.lock()) self->nextGuide();
        return Args{};
    }));
}

// Before the last cut this is the time that would be left if the cut came now, 0.8 s less than the
// clock. After it the value holds still: fixed at 11.7, it reads 11.7 while the clock runs from
// 12.5 down to there, so nothing jumps at the cut.
double ContentMinigameSlice::timeLeftToTint(double timeLeft) const {
    return finishEndsAt_ ? std::min(timeLeft, *finishEndsAt_) : timeLeft - kFinishMs / 1000;
}

void ContentMinigameSlice::stopDraggables() {
    releaseFocus();
    disableStrokes();
    eraseLine();
}

void ContentMinigameSlice::kindStop() {
    stopDraggables();
    if (ingredient) ingredient->gameObject_stop();
    CountdownMinigame::kindStop();
}

// The stroke in progress is lost, and after resuming the player starts it again from the guide's
// start. The listener stays attached; `paused_` makes `onTouch` ignore events meanwhile.
void ContentMinigameSlice::kindPause() {
    paused_ = true;
    releaseFocus();
    eraseLine();
    CountdownMinigame::kindPause();
}

void ContentMinigameSlice::kindResume() {
    paused_ = false;
    CountdownMinigame::kindResume();
}

void ContentMinigameSlice::registerModules(qv::ModuleRegistry& registry) {
    Minigames::registerContentModule<ContentMinigameSlice>(registry, modulePath());
    const std::string folder = paths().minigameSliceContentPath;
    // The name is joined straight onto the folder, so the path has to end in its own separator.
    Minigames::registerConstantsModule(registry, folder + "ContentMinigameConstants", false);
    MinigameHud::registerStylesheet(registry, folder);
}

} // namespace game
