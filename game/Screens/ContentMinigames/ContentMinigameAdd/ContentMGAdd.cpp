/*
 * Runs a minigame in which ingredients are dragged one after another into a recipient. new_()
 * reads the step's data and builds the scene, and start() begins the countdown and offers the
 * first ingredient. Each accepted drop goes through layIn(), which shows the ingredient and
 * records it in `foodLeft`, and then nextStep(), which offers the next one or shows the grade.
 * `lyingIn` holds the pictures in the recipient, and its size decides where the next ingredient
 * lies.
 */
#include "game/Screens/ContentMinigames/ContentMinigameAdd/ContentMGAdd.hpp"

#include "engine/services/Physics.hpp"
#include "game/Constants.hpp"
#include "game/Screens/ContentMinigames/ContentDragHandTutorial.hpp"
#include "game/Screens/ContentMinigames/MinigameSignals.hpp"
#include "game/assets/General/GameShapes.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"

#include <algorithm>

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kType = "kAddMinigame";

} // namespace

std::string ContentMGAdd::modulePath() {
    return paths().minigameAddContentScriptFile;
}

std::shared_ptr<ContentMGAdd> ContentMGAdd::new_(const qv::QVContentStackPtr& stack,
                                                const RecipesData::MinigameStepPtr& step) {
    auto game = std::make_shared<ContentMGAdd>();
    game->contentStack = stack;
    game->setUp(step, kType, true);
    // A null step or one of another kind falls back to a default AddStep, so the time limits,
    // steps and recipient name below take their defaults.
    const RecipesData::AddStep add = step && step->is<RecipesData::AddStep>() ? step->as<RecipesData::AddStep>()
                                                                                : RecipesData::AddStep{};
    game->timeLimits = add.timeLimits.value_or(RecipesData::TimeLimits{});
    game->steps = add.stepsOrDefault();
    game->makeChronometer();
    game->positions = wallSpots();

    game->background = MinigameBackground::new_(Table::of({{"type", kType}}));
    game->insert(game->background);
    game->behindCounterGroup = game->background->behindCounterGroup;
    if (auto wall = game->background->bottomWall) {
        wall->setYScale(0.5);
        wall->setY(qv::centerY() + 20);
        game->insert(wall);
    }

    const std::string recipientName = add.recipientName.value_or(MinigameRecipient::kDefaultName);
    game->insertRecipient(recipientName);
    // What the step before left in this recipient lies in it from the start; it is passed on
    // with what this step adds.
    game->foodLeft = CarriedFood{recipientName, {}};
    // Carried food is used only when the recipient names match; otherwise `foodLeft` starts empty
    // and the earlier food is not passed on.
    if (game->carriedIn && game->carriedIn->recipient == recipientName && game->recipient->recipient) {
        game->lyingIn = game->carriedIn->showIn(*game->recipient, game->recipient->recipient->contentBounds().center(),
                                                game->recipient->opening().center());
        game->foodLeft->pieces = game->carriedIn->pieces;
    }

    game->hud = MinigameHud::new_(game->timeLimits.totalTime);
    game->insert(game->hud);
    return game;
}

void ContentMGAdd::start() {
    startCountdown(true);
    nextStep();
}

// Moves the game one ingredient forward. The previous draggable is removed first, also when no
// step remains, so none is left on the screen while the grade shows. Once graded, a late call does
// nothing.
void ContentMGAdd::nextStep() {
    if (graded) return;
    removeIngredient();
    if (nextIndex >= steps.size()) {
        showGrade();
        return;
    }
    const std::size_t index = nextIndex++;
    std::weak_ptr<ContentMGAdd> weak = std::static_pointer_cast<ContentMGAdd>(shared_from_this());
    addIngredient = offerDraggable(steps[index].dragImage.value_or(""), [weak](LatchableIngredient& ingredient, const Value&) {
        auto self = weak.lock();
        // A drop counts only for the ingredient now on offer; one reported by an already replaced
        // ingredient would otherwise skip a step.
        if (!self || self->addIngredient.get() != &ingredient) return;
        ingredient.latchable->setVisible(false);
        // Must come before nextStep(), which removes this ingredient and, after the last one,
        // shows the grade, by which time `foodLeft` has to be complete.
        self->layIn(ingredient.params ? ingredient.params->get("name").stringOr("") : "");
        self->nextStep();
    });
    // The new draggable was added last, so the recipient is raised again to let the ingredient
    // pass behind it.
    recipient->toFront();
    // The drag hint appears for the first ingredient only and ends 20 units above the recipient's
    // body.
    if (index == 0) showDragHint(*addIngredient, {recipientBody->x(), recipientBody->y() - 20});
}

void ContentMGAdd::layIn(const std::string& name) {
    if (!recipient || !recipient->recipient || name.empty() || !foodLeft) return;
    const engine::Bounds opening = recipient->opening();
    if (opening.empty()) return;
    // Side by side along the opening, the later ones a row nearer its front, each shown small
    // enough to lie within it.
    const std::size_t i = lyingIn.size();
    // Five columns by two rows, repeating from the eleventh picture. In an opening 200 by 50, i =
    // 0 gives column -2, row 1 and an offset of (-60, 5); i = 7 gives column 0, row -1 and (0,
    // -5).
    const double column = double(i % 5) - 2, row = (i / 5) % 2 ? -1 : 1;
    // An egg goes in broken: its white and yolk lie in the recipient, not the whole shell.
    const std::string lying = name == "drag_egg" ? "drag_eggyolk" : name;
    // Built at scale 1 because the final scale depends on the picture's height, known only once it
    // exists.
    CarriedFood::Piece piece{lying, true, column * opening.width() * 0.15, row * opening.height() * 0.1, 1};
    CarriedFood one{recipient->name, {piece}};
    std::vector<engine::DisplayObjectPtr> shown =
        one.showIn(*recipient, recipient->recipient->contentBounds().center(), opening.center());
    // Returning here leaves both lists unchanged, so a piece without a picture is not handed to
    // the next step.
    if (shown.empty()) return;
    const double tall = std::max(1.0, shown.front()->height());
    // At most 0.6, and at most 80% of the opening's height: with an opening 50 high, a picture 100
    // tall gets 0.4 and one 40 tall gets 0.6. The scale is stored in the piece, so the next step
    // starts from the same size.
    piece.scale = std::min(0.6, opening.height() * 0.8 / tall);
    shown.front()->setXScale(piece.scale);
    shown.front()->setYScale(piece.scale);
    lyingIn.push_back(shown.front());
    foodLeft->pieces.push_back(piece);
}

void ContentMGAdd::removeIngredient() {
    removeDraggable(addIngredient);
}

void ContentMGAdd::stopDraggables() {
    // Nothing is on offer before the first nextStep(), hence the null check.
    if (addIngredient) addIngredient->stop();
}

// The draggable is removed before the base class stops the rest of the minigame.
void ContentMGAdd::kindStop() {
    removeIngredient();
    CountdownMinigame::kindStop();
}

void ContentMGAdd::registerModules(qv::ModuleRegistry& registry) {
    Minigames::registerContentModule<ContentMGAdd>(registry, modulePath());
    const std::string folder = paths().minigameAddContentPath;
    Minigames::registerConstantsModule(registry, folder + "ContentMGAddConstants");
    MinigameHud::registerStylesheet(registry, folder);
}

} // namespace game
