/*
 * Runs a series of taps against a swinging pointer and finishes with the average of their points.
 * Each step starts the pointer and listens for touches; the tap stops both, grades the pointer's
 * angle, plays the figure's reaction and restacks the layers so the food lands properly in the
 * bowl. The next step begins only from the callback of the grade display, which also records the
 * points, and a result of -1 ends the series there. The figure's animations follow one another
 * separately, through their completion callback.
 */
#include "game/Screens/ContentMinigames/ContentMinigameTimingBar/ContentMGTimingBar.hpp"

#include "game/Constants.hpp"
#include "game/Screens/ContentMinigames/CarriedFood.hpp"
#include "game/Screens/ContentMinigames/MinigameSignals.hpp"
#include "game/Utils/Sounds.hpp"
#include "game/Utils/Utils.hpp"
#include "game/assets/SkeletonSheets.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"

#include <cmath>
#include <numeric>

namespace game {

namespace {
/// Half the pointer's width and a unit, at the dial's size: its room below the pivot when it
/// lies flat.
constexpr double kPointerClearance = 6 * TimingBarPointer::kDialScale;
} // namespace

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kType = "kTimingMinigame";
// The one action name that selects the ricer's behaviour; any other is handled as an egg.
constexpr const char* kMashPotato = "mashpotato";

} // namespace

std::string ContentMGTimingBar::modulePath() {
    return paths().minigameTimingBarContentScriptFile;
}

double ContentMGTimingBar::pointsForAngle(double angle) {
    const auto& [perfectDiff, failDiff] = resultsForAngleDifference;
    // Both limits belong to the better side: 10 degrees still gives 1 and 45 gives 0, not -1. In
    // between the points fall evenly, so 24 degrees give 1 - 14 / 35 = 0.6. The angle is expected
    // without a sign.
    if (angle > failDiff) return -1;
    if (angle <= perfectDiff) return 1;
    return 1 - (angle - perfectDiff) / (failDiff - perfectDiff);
}

std::shared_ptr<ContentMGTimingBar> ContentMGTimingBar::new_(const qv::QVContentStackPtr& stack,
                                                            const RecipesData::MinigameStepPtr& step) {
    auto game = std::make_shared<ContentMGTimingBar>();
    game->contentStack = stack;
    game->setUp(step, kType, false);
    // A null step, or one of another kind, falls back to default parameters.
    game->params = step && step->is<RecipesData::TimingBarStep>() ? step->as<RecipesData::TimingBarStep>()
                                                                   : RecipesData::TimingBarStep{};
    const RecipesData::TimingIngredient what = game->params.ingredient.value_or(RecipesData::TimingIngredient{});
    const std::string action = what.actionName.value_or("");

    game->background = MinigameBackground::new_(Table::of({{"type", kType}}));
    game->insert(game->background);
    game->behindCounterGroup = game->background->behindCounterGroup;

    // The figure and the touch listener are both held by the game, so their callbacks hold it
    // weakly; a shared pointer would form a cycle and keep it alive.
    std::weak_ptr<ContentMGTimingBar> weak = game;
    game->ingredient = SkeletonFigure::new_(SkeletonSheets::timingConfig(what.folderName.value_or(""), action),
                                            {"appear", "success", "fail", "return"},
                                            [weak](const std::string& name) {
                                                if (auto self = weak.lock()) self->onAnimationComplete(name);
                                            });
    game->ingredient->setPosition(qv::centerX(), action == kMashPotato ? qv::centerY() : qv::centerY() - 80);
    game->insert(game->ingredient);

    game->sound = action == kMashPotato ? "kSFXMinigameTimingPotato" : "kSFXMinigameTimingEgg";
    game->pressesBehindFront = action == kMashPotato;

    game->recipient = MinigameRecipient::new_(Table::of({{"name", game->params.recipientOrDefault()}}));
    game->insert(game->recipient);

    // The strands pressed out of the ricer fall over the bowl's far rim into its opening and end
    // where the mash lies, at the opening's middle: the clip's lower edge.
    double clipTop = 10, clipBottom = 210;
    const engine::Bounds opening = game->recipient->opening();
    // For mash with its opening's centre at y = 240 the clip runs from 10 to 240. An opening
    // centred at y = 90 would leave too little, so the clip is kept at least 100 high and ends at
    // 110. Eggs, and a recipient with an empty opening, keep 210.
    if (action == kMashPotato && !opening.empty()) clipBottom = std::max(clipTop + 100, opening.center().y);
    game->emitters = ParticleClip::new_(220, clipBottom - clipTop, qv::centerX(), (clipTop + clipBottom) / 2);
    game->insert(game->emitters);
    if (action == kMashPotato) {
        const double cx = qv::centerX(), cy = qv::centerY();
        for (const auto& [dx, dy] : {std::pair{0.0, -35.0}, {20.0, -40.0}, {-20.0, -40.0}, {40.0, -40.0}, {-40.0, -40.0}})
            game->emitters->addEmitter(Table::of({{"filePath", "assets/Particles/potato.json"}}), cx + dx, cy + dy);
        game->emitters->addEmitter(
            Table::of({{"filePath", "assets/Particles/parmesan.json"}, {"textureFileName", "particle_grated.png"}}), cx,
            cy - 40);
    }
    // Kept separately because `onTouch` later takes the wall out of the backdrop.
    game->bottomWall = game->background->bottomWall;
    if (game->bottomWall) {
        game->bottomWall->setYScale(0.5);
        game->bottomWall->setY(qv::centerY() + 20);
    }

    game->pointer = TimingBarPointer::new_(game->params.pointerLoopDuration.value_or(1000));
    // The pivot on the bar's bottom edge stands high enough that the pointer, lying flat at
    // either end of its swing, stays whole on the screen.
    game->pointer->setPosition(qv::centerX(), qv::screenBottom() - TimingBarPointer::pivotBelowOrigin() - kPointerClearance);
    game->insert(game->pointer);

    game->hud = MinigameHud::new_(std::nullopt);
    game->insert(game->hud);

    // Stored as one value, because the same listener has to be given to both the adding and the
    // removing calls.
    game->touchListener_ = Value([weak](const Args& args) -> Args {
        auto self = weak.lock();
        if (!self || args.empty()) return {};
        return {Value(self->onTouch(args[0].tableOr()))};
    });
    return game;
}

// The figure and the pointer are started before the first animation and the first step make use of
// them; `kindStop` stops both again.
void ContentMGTimingBar::start() {
    ingredient->gameObject_start();
    pointer->gameObject_start();
    ingredient->playAnimation("appear");
    nextStep();
}

void ContentMGTimingBar::nextStep() {
    const std::size_t count = params.tapCount();
    // Also reached at once when the step asks for no taps; the results are then empty and the
    // minigame finishes with -1.
    if (stepIndex_ >= count) {
        finishSteps(results, false);
        return;
    }
    // The index is raised first, so it counts the steps begun: with three taps `stepsToGo` reads
    // 2, 1 and then 0 during the last one.
    stepsToGo = count - ++stepIndex_;
    pointer->start();
    waitingForTap = true;
    // Added anew for each step, since the tap that ends a step removes it.
    addEventListener("touch", touchListener_);
}

bool ContentMGTimingBar::onTouch(const TablePtr& event) {
    // Touches are claimed only while a step waits; during the grade display, a pause or after the
    // end they are turned down with false.
    if (!event || !waitingForTap || paused_ || !active) return false;
    // Only the press itself counts. Moving or lifting a finger, perhaps one still down from the
    // previous step, is claimed but judged as nothing.
    if (event->get("phase").stringOr("") != "began") return true;
    // The pointer leans to either side, so the sign of its rotation is dropped. The result rule is
    // applied before the grade word is chosen, and word, success and recorded points all follow
    // from the adjusted value.
    const double points =
        Minigames::applyResultRule(step.get(), pointsForAngle(std::abs(pointer->getRotation())));
    const std::string word = Utils::getResultForPoints(points);
    const bool success = word != "Fail";
    if (success) emitters->startEmitters();

    // Closed before anything else happens, so a second press cannot be graded for the same step.
    waitingForTap = false;
    removeEventListener("touch", touchListener_);
    playSoundEffect(sound);
    ingredient->playAnimation(success ? "success" : "fail");
    pointer->stop();
    // The egg's white and yolk drop into the bowl's opening and lie there, over the bowl's
    // picture; the ricer presses its potato down behind the bowl's front.
    if (pressesBehindFront) ingredient->toFront();
    if (bottomWall) {
        // `toFront` reorders within the object's own parent, so the wall has to leave the backdrop
        // first. From the second tap on it is already a child here.
        if (bottomWall->parent().get() != this) insert(bottomWall);
        bottomWall->toFront();
    }
    // The calls run from back to front. For the ricer the order ends as figure, wall, bowl,
    // strands, pointer, HUD; for an egg as wall, bowl, figure, pointer, HUD.
    recipient->toFront();
    if (!pressesBehindFront) ingredient->toFront();
    // The riced strands fall in front of the bowl's far rim, into its opening.
    if (pressesBehindFront) emitters->toFront();
    pointer->toFront();
    hud->toFront();
    if (success && pressesBehindFront) layMashIn();

    std::weak_ptr<ContentMGTimingBar> weak = std::static_pointer_cast<ContentMGTimingBar>(shared_from_this());
    hud->showGradeWord(points, MinigameHud::AfterGrade::EndStrip, [weak, points] {
        auto self = weak.lock();
        // The grade is shown for a while, and the minigame may have been stopped or destroyed by
        // then; in that case nothing is recorded and no step begins.
        if (!self || !self->active) return;
        self->results.push_back(points);
        // Exactly -1 ends the series, and the earlier taps' points no longer matter.
        if (points == -1)
            self->finishSteps({}, true);
        else
            self->nextStep();
    });
    return true;
}

void ContentMGTimingBar::layMashIn() {
    if (!recipient || !recipient->recipient) return;
    const engine::Bounds opening = recipient->opening();
    if (opening.empty()) return;
    // Built once, at the first good press; later presses keep the same picture and merely repeat
    // the fade towards full alpha.
    if (!mashInBowl) {
        CarriedFood::Piece piece{"drag_potatomash", true, 0, 0, 1};
        std::vector<engine::DisplayObjectPtr> shown = CarriedFood{recipient->name, {piece}}.showIn(
            *recipient, recipient->recipient->contentBounds().center(), opening.center());
        // With nothing shown `mashInBowl` stays null, so the next good press tries again.
        if (shown.empty()) return;
        mashInBowl = shown.front();
        // Spread over most of the opening and seen from above, flattened to lie between the rims.
        const double wide = opening.width() * 0.75 / std::max(1.0, mashInBowl->width());
        // The height never gets a larger scale than the width. For an opening of 200 by 60 and a
        // picture of 100 by 80, `wide` is 150 / 100 = 1.5 and `flat` is 57 / 80 = 0.7125. The
        // lower bound of 1 on the picture's size prevents a division by zero.
        const double flat = std::min(wide, opening.height() * 0.95 / std::max(1.0, mashInBowl->height()));
        mashInBowl->setXScale(wide);
        mashInBowl->setYScale(flat);
        // The next step shows it unflattened, at the size that fits the opening.
        piece.scale = flat;
        // Starts transparent so that the transition below has something to fade in.
        mashInBowl->setAlpha(0);
        foodLeft = CarriedFood{recipient->name, {piece}};
    }
    // It gathers as the ricer presses.
    transitionTo(Value(mashInBowl), Table::of({{"alpha", 1}, {"time", 400}, {"delay", 100}}));
}

void ContentMGTimingBar::onAnimationComplete(const std::string& name) {
    if (name == "success") {
        // Chains success to return and return to the next appear; a finished "fail" or "appear"
        // triggers nothing here.
        ingredient->playAnimation("return");
        emitters->stopEmitters();
    } else if (name == "return" && stepsToGo > 0) {
        ingredient->playAnimation("appear");
    }
}

void ContentMGTimingBar::finishSteps(const std::vector<double>& taps, bool failed) {
    double points = -1;
    // Points of 1, 0.6 and 0.8 average to 0.8. The check for an empty list also keeps the division
    // from meeting zero.
    if (!failed && !taps.empty()) points = std::accumulate(taps.begin(), taps.end(), 0.0) / double(taps.size());
    finish(points);
}

void ContentMGTimingBar::kindStop() {
    // Clearing the flag makes `onTouch` refuse a touch that still arrives, whether or not a step
    // was waiting when the stop came.
    waitingForTap = false;
    removeEventListener("touch", touchListener_);
    if (pointer) {
        // Ends the swing that `nextStep` began, before `gameObject_stop` answers the
        // `gameObject_start` made in `start`.
        pointer->stop();
        pointer->gameObject_stop();
    }
    if (ingredient) ingredient->gameObject_stop();
    if (emitters) emitters->stopEmitters();
}

void ContentMGTimingBar::registerModules(qv::ModuleRegistry& registry) {
    Minigames::registerContentModule<ContentMGTimingBar>(registry, modulePath());
    const std::string folder = paths().minigameTimingBarContentPath;
    Minigames::registerConstantsModule(registry, folder + "ContentMinigameConstants", false);
    MinigameHud::registerStylesheet(registry, folder);
}

} // namespace game
