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

TablePtr wallSpots() {
    const double cx = qv::centerX(), cy = qv::centerY();
    auto spot = [](double x, double y) { return Value(Table::of({{"x", x}, {"y", y}, {"latchType", "wallLatch"}})); };
    return Table::list({spot(cx + 45, cy - 100), spot(cx - 45, cy - 100), spot(cx + 135, cy - 60), spot(cx - 135, cy - 60)});
}

void addKinematicBody(const engine::DisplayObjectPtr& object, const TablePtr& shapes, const std::string& name) {
    engine::Physics::current().addBody(object, "kinematic", GameShapes::get(shapes, name));
}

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

    const std::string recipientName = add.recipientName.value_or(MinigameRecipient::kDefaultName);
    game->recipient = MinigameRecipient::new_(Table::of({{"name", recipientName}}));
    game->insert(game->recipient);

    const TablePtr shapes = GameShapes::physicsData(0.25);
    game->recipientBody = std::make_shared<engine::Rect>(10, 10);
    game->recipientBody->setPosition(qv::centerX(), qv::centerY() + 110);
    game->recipientBody->setVisible(false);
    game->insert(game->recipientBody);
    addKinematicBody(game->recipientBody, shapes, recipientName + "out");

    game->interiorCollider = std::make_shared<qv::LatchObject<engine::Rect>>(190, 25);
    game->interiorCollider->latchType = Value("utensilLatch");
    game->interiorCollider->setPosition(qv::centerX(), qv::centerY() + 160);
    game->interiorCollider->setVisible(false);
    game->insert(game->interiorCollider);
    addKinematicBody(game->interiorCollider, shapes, recipientName);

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
    addIngredient = LatchableIngredient::new_(
        Table::of({{"name", steps[index].dragImage.value_or("")}, {"positions", Value(positions)}}),
        [weak](LatchableIngredient& ingredient, const Value&) {
            auto self = weak.lock();
            if (!self || self->addIngredient.get() != &ingredient) return;
            ingredient.latchable->setVisible(false);
            self->nextStep();
        });
    behindCounterGroup->insert(addIngredient->latchable);
    addIngredient->start();
    recipient->toFront();

    if (index == 0) {
        if (auto stack = contentStack.lock()) {
            const TablePtr spot = addIngredient->latchPosition;
            const double x = spot ? spot->get("x").numberOr(qv::centerX()) : qv::centerX();
            const double y = spot ? spot->get("y").numberOr(qv::centerY()) : qv::centerY();
            auto params = Table::of({{"initialPoint", Value(Table::of({{"x", x}, {"y", y + 30}}))},
                                     {"finalPoint", Value(Table::of({{"x", recipientBody->x()},
                                                                     {"y", recipientBody->y() - 20}}))}});
            handTutorialContent =
                stack->pushContentAndStart(Value(paths().dragHandTutorialContentScriptFile), {Value(params)});
        }
    }
}

void ContentMGAdd::removeIngredient() {
    if (!addIngredient) return;
    LatchableIngredientPtr leaving = std::move(addIngredient);
    addIngredient = nullptr;
    leaving->stop();
    leaving->latchable->removeSelf();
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
