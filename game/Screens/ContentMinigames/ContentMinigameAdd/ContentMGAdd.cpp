#include "game/Screens/ContentMinigames/ContentMinigameAdd/ContentMGAdd.hpp"

#include "engine/services/Physics.hpp"
#include "game/Constants.hpp"
#include "game/Screens/ContentMinigames/ContentDragHandTutorial.hpp"
#include "game/Screens/ContentMinigames/MinigameSignals.hpp"
#include "game/assets/General/GameShapes.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"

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

    game->insertRecipient(add.recipientName.value_or(MinigameRecipient::kDefaultName));

    game->hud = MinigameHud::new_(game->timeLimits.totalTime);
    game->insert(game->hud);
    return game;
}

void ContentMGAdd::start() {
    startCountdown(true);
    nextStep();
}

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
        if (!self || self->addIngredient.get() != &ingredient) return;
        ingredient.latchable->setVisible(false);
        self->nextStep();
    });
    recipient->toFront();
    if (index == 0) showDragHint(*addIngredient, {recipientBody->x(), recipientBody->y() - 20});
}

void ContentMGAdd::removeIngredient() {
    removeDraggable(addIngredient);
}

void ContentMGAdd::stopDraggables() {
    if (addIngredient) addIngredient->stop();
}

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
