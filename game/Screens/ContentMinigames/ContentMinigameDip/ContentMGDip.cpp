/*
 * Runs a queue of pieces through two stages: a draggable offered on the wall, then a dipped
 * picture that travels away. A latch moves a piece from the first stage to the second, and the end
 * of its travel calls for the next offer or, after the last piece, the grade. The clock keeps
 * running during the travel, so the time at which it will end is stored for the clock's tint. One
 * index, advanced at each offer, decides which entry comes next.
 */
#include "game/Screens/ContentMinigames/ContentMinigameDip/ContentMGDip.hpp"

#include "game/Constants.hpp"
#include "game/Screens/ContentMinigames/MinigameSignals.hpp"
#include "game/Utils/Sounds.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"

#include <algorithm>

namespace game {

using engine::Args;
using engine::Table;
using engine::Value;

namespace {

constexpr const char* kType = "kDipMinigame";

} // namespace

std::string ContentMGDip::modulePath() {
    return paths().minigameDipContentScriptFile;
}

std::shared_ptr<ContentMGDip> ContentMGDip::new_(const qv::QVContentStackPtr& stack,
                                                const RecipesData::MinigameStepPtr& step) {
    auto game = std::make_shared<ContentMGDip>();
    game->contentStack = stack;
    game->setUp(step, kType, true);
    const RecipesData::DipStep dip = step && step->is<RecipesData::DipStep>() ? step->as<RecipesData::DipStep>()
                                                                                : RecipesData::DipStep{};
    game->timeLimits = dip.timeLimits.value_or(RecipesData::TimeLimits{});
    game->steps = dip.stepsOrDefault();
    game->positions = wallSpots();

    game->background = MinigameBackground::new_(Table::of({{"type", kType}}));
    game->insert(game->background);
    game->behindCounterGroup = game->background->behindCounterGroup;
    // Inserting the wall here moves it out of the backdrop to a place above it, yet below the bowl
    // inserted later.
    if (auto wall = game->background->bottomWall) game->insert(wall);
    game->makeChronometer();
    game->insertRecipient(dip.recipientName.value_or(MinigameRecipient::kDefaultName));
    // The bowl holds the batter (or glaze) the pieces are dipped in.
    game->recipient->showContents("batter");

    game->hud = MinigameHud::new_(game->timeLimits.totalTime);
    game->insert(game->hud);
    return game;
}

void ContentMGDip::start() {
    startCountdown(false);
    offerNext();
}

// Offers one entry, or grades when none is left. An empty list is graded at once from start.
void ContentMGDip::offerNext() {
    if (graded) return;
    if (nextIndex >= steps.size()) {
        showGrade();
        return;
    }
    removeDipIngredient();
    // The index advances on offering, not on dipping, so the callback keeps its own copy to find
    // the right dipped picture later.
    const std::size_t index = nextIndex++;
    std::weak_ptr<ContentMGDip> weak = std::static_pointer_cast<ContentMGDip>(shared_from_this());
    dipIngredient = offerDraggable(steps[index].dragImage.value_or(""), [weak, index](LatchableIngredient& ingredient,
                                                                                       const Value&) {
        auto self = weak.lock();
        // A latch counts only for the piece now on offer and only before the grade.
        if (!self || self->graded || self->dipIngredient.get() != &ingredient) return;
        self->dip(index);
    });
    recipient->toFront();
    if (index == 0) showDragHint(*dipIngredient, {qv::centerX(), qv::centerY() + 120});
}

// Swaps the dragged piece for its dipped picture. The previous dipped picture is removed here
// rather than in offerNext, which runs inside that picture's own finishing callback.
void ContentMGDip::dip(std::size_t index) {
    removeDipIngredient();
    removeDippedIngredient();
    playSoundEffect("kSFXMinigameDip");
    std::weak_ptr<ContentMGDip> weak = std::static_pointer_cast<ContentMGDip>(shared_from_this());
    // The clock counts seconds and the way out is in milliseconds: with 20 s left, 1200 ms gives
    // an end at 18.8 s. If gameTime is not set, the full time is used.
    wayOutEndsAt_ = gameTime.value_or(timeLimits.totalTime) - DipedIngredient::kWayOutMs / 1000;
    dippedIngredient = DipedIngredient::new_(steps[index].dippedImage.value_or(""), [weak] {
        auto self = weak.lock();
        if (!self) return;
        // Cleared before the next offer, so that the tint goes back to allowing for a whole way
        // out.
        self->wayOutEndsAt_.reset();
        self->offerNext();
    });
    behindCounterGroup->insert(dippedIngredient);
    dippedIngredient->gameObject_start();
}

// Both cases agree at the moment of the dip: with 20 s left each gives 18.8. During the travel the
// stored 18.8 holds steady while the clock falls towards it, so the tint does not run ahead.
double ContentMGDip::timeLeftToTint(double timeLeft) const {
    // While a piece is on its way out, its end is what the grade would read; otherwise a piece
    // let go now still has its whole way out to go.
    return wayOutEndsAt_ ? std::min(timeLeft, *wayOutEndsAt_) : timeLeft - DipedIngredient::kWayOutMs / 1000;
}

void ContentMGDip::removeDipIngredient() {
    removeDraggable(dipIngredient);
}

void ContentMGDip::removeDippedIngredient() {
    removeMover(dippedIngredient);
}

// Stopping the dipped piece also clears its active flag, so it can no longer trigger the next
// offer.
void ContentMGDip::stopDraggables() {
    if (dipIngredient) dipIngredient->stop();
    if (dippedIngredient) dippedIngredient->gameObject_stop();
}

void ContentMGDip::dropRemainingObjects() {
    removeDipIngredient();
    removeDippedIngredient();
}

void ContentMGDip::kindStop() {
    dropRemainingObjects();
    CountdownMinigame::kindStop();
}

void ContentMGDip::registerModules(qv::ModuleRegistry& registry) {
    Minigames::registerContentModule<ContentMGDip>(registry, modulePath());
    const std::string folder = paths().minigameDipContentPath;
    Minigames::registerConstantsModule(registry, folder + "ContentMGDipConstants");
    MinigameHud::registerStylesheet(registry, folder);
}

} // namespace game
