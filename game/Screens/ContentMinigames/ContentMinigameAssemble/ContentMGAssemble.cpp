/*
 * Runs a build-a-dish round as a chain of callbacks: a dish slides in, its layers are offered one
 * by one, and the finished dish hands over to the next. Entry 0 of the steps is the base and the
 * later entries are dragged, so the dish count and the layer index together say where the round
 * stands. Each latch adds a picture and asks for the next layer, and the end of the list asks for
 * the next dish. The graded flag is tested at the start of each stage and in the latch callback,
 * so that callbacks arriving after the grade change nothing.
 */
#include "game/Screens/ContentMinigames/ContentMinigameAssemble/ContentMGAssemble.hpp"

#include "engine/services/Physics.hpp"
#include "game/Constants.hpp"
#include "game/Screens/ContentMinigames/MinigameSignals.hpp"
#include "game/Utils/Sounds.hpp"
#include "game/assets/General/GameShapes.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"

namespace game {

using engine::Args;
using engine::Table;
using engine::Value;

namespace {

constexpr const char* kType = "kAssembleMinigame";

} // namespace

std::string ContentMGAssemble::modulePath() {
    return paths().minigameAssembleContentScriptFile;
}

// Matches whole picture names, so a new sauce picture gets the solid sound until its name is added
// here.
bool ContentMGAssemble::isSauce(const std::string& name) {
    return name == "assemble_hotdogtomatosauce" || name == "assemble_hotdogmustard" || name == "assemble_mushroomolive" ||
           name == "assemble_chiliburguermayonnaise";
}

std::shared_ptr<ContentMGAssemble> ContentMGAssemble::new_(const qv::QVContentStackPtr& stack,
                                                          const RecipesData::MinigameStepPtr& step) {
    auto game = std::make_shared<ContentMGAssemble>();
    game->contentStack = stack;
    game->setUp(step, kType, true);
    // A null step or one of another kind falls back to an empty AssembleStep, which gives no
    // entries and one repeat; start then goes straight to the grade.
    const RecipesData::AssembleStep assemble = step && step->is<RecipesData::AssembleStep>()
                                                   ? step->as<RecipesData::AssembleStep>()
                                                   : RecipesData::AssembleStep{};
    game->timeLimits = assemble.timeLimits.value_or(RecipesData::TimeLimits{});
    game->steps = assemble.steps.value_or(std::vector<RecipesData::AssembleEntry>{});
    game->repeatAssemble = int(assemble.repeatAssemble.value_or(1));
    game->positions = wallSpots();

    game->background = MinigameBackground::new_(Table::of({{"type", kType}}));
    game->insert(game->background);
    game->behindCounterGroup = game->background->behindCounterGroup;
    game->makeChronometer();

    auto& physics = engine::Physics::current();
    game->floor = std::make_shared<engine::Rect>(qv::screenWidth(), 25);
    // The position is the strip's centre: at 25 high, its top edge lies at centerY + 128.5, just
    // above the line at centerY + 130 where the dishes stand.
    game->floor->setPosition(qv::centerX(), qv::centerY() + 141);
    game->floor->setVisible(false);
    game->insert(game->floor);
    physics.attachBody(game->floor, engine::BodyType::Static, {engine::FixtureDef{}});

    const RecipesData::ColliderArea area = assemble.colliderArea.value_or(RecipesData::ColliderArea{});
    const double height = area.heightOrDefault();
    game->interiorCollider = std::make_shared<qv::LatchObject<engine::Rect>>(area.widthOrDefault(), height);
    game->interiorCollider->latchType = Value("utensilLatch");
    // Subtracting half the height keeps the lower edge at centerY + 130 for whatever height the
    // step gives. A height of 100 puts the centre at centerY + 80 and the top at centerY + 30.
    game->interiorCollider->setPosition(qv::centerX(), qv::centerY() + 130 - height / 2);
    game->interiorCollider->setVisible(false);
    game->insert(game->interiorCollider);
    engine::FixtureDef sensor;
    // A sensor reports contacts without pushing back, so a dragged layer can enter the area.
    sensor.isSensor = true;
    sensor.filter.categoryBits = GameShapes::kInsidePanGroupBit;
    sensor.filter.maskBits = GameShapes::kIngredientGroupBit;
    physics.attachBody(game->interiorCollider, engine::BodyType::Kinematic, {sensor});

    game->hud = MinigameHud::new_(game->timeLimits.totalTime);
    game->insert(game->hud);
    return game;
}

void ContentMGAssemble::start() {
    startCountdown(true);
    nextDish();
}

// Starts the next dish, or grades when the wanted number has been begun or there are no entries.
// It runs once from start and then as the continuation of each finished dish.
void ContentMGAssemble::nextDish() {
    if (graded) return;
    if (dishesBuilt >= repeatAssemble || steps.empty()) {
        showGrade();
        return;
    }
    // Counted at the beginning of a dish, so nextLayer can already tell during the last dish that
    // none will follow.
    ++dishesBuilt;
    removeAssembledIngredient();
    assembledIngredients = AssembledIngredients::new_();
    // Entry 0 exists here because an empty list has returned above. Its dragImage is not used, as
    // the base is never dragged.
    assembledIngredients->addIngredient(steps[0].assembleImage.value_or(""));
    behindCounterGroup->insert(assembledIngredients);
    // The dish must be started before slideIn, whose arrival callback runs only while the dish is
    // active.
    assembledIngredients->gameObject_start();
    assembledIngredients->setX(qv::screenLeft() - 200);
    std::weak_ptr<ContentMGAssemble> weak = std::static_pointer_cast<ContentMGAssemble>(shared_from_this());
    assembledIngredients->slideIn([weak] {
        auto self = weak.lock();
        if (!self) return;
        self->layerIndex = 1;
        self->nextLayer();
    });
}

// Offers the entry at layerIndex, or sends the dish on when the entries are used up. With three
// entries, indices 1 and 2 are dragged and index 3 ends the dish; with a single entry the dish
// ends as soon as it arrives.
void ContentMGAssemble::nextLayer() {
    if (graded) return;
    std::weak_ptr<ContentMGAssemble> weak = std::static_pointer_cast<ContentMGAssemble>(shared_from_this());
    removeAddIngredient();
    if (layerIndex >= steps.size()) {
        auto next = [weak] {
            if (auto self = weak.lock()) self->nextDish();
        };
        // The last dish stays on the table, the same time counted, and is graded there: the
        // player sees what he built up to the fade, never an empty table.
        if (dishesBuilt >= repeatAssemble)
            assembledIngredients->stayAsLong(next);
        else
            assembledIngredients->slideOut(next);
        return;
    }
    const RecipesData::AssembleEntry entry = steps[layerIndex];
    // The entry is captured by value, so the callback does not depend on the steps vector staying
    // unchanged.
    addIngredient = offerDraggable(entry.dragImage.value_or(""), [weak, entry](LatchableIngredient& layer, const Value&) {
        auto self = weak.lock();
        // The address check ignores a latch from a layer that is no longer the one on offer, which
        // would otherwise add a picture twice or skip an entry.
        if (!self || self->graded || self->addIngredient.get() != &layer) return;
        const std::string picture = entry.assembleImage.value_or("");
        playSoundEffect(isSauce(picture) ? "kSFXMinigameAssembleSauce" : "kSFXMinigameAssembleSolid");
        self->assembledIngredients->addIngredient(picture);
        ++self->layerIndex;
        // This comes last because nextLayer removes the very ingredient whose latch is being
        // handled.
        self->nextLayer();
    });
    // The hint appears once in the round, for the first dragged layer of the first dish.
    if (dishesBuilt == 1 && layerIndex == 1) showDragHint(*addIngredient, {qv::centerX(), qv::centerY() + 130});
}

void ContentMGAssemble::removeAddIngredient() {
    removeDraggable(addIngredient);
}

void ContentMGAssemble::removeAssembledIngredient() {
    removeMover(assembledIngredients);
}

// Halts the movers but leaves them in place, unlike dropRemainingObjects, which also takes them
// away.
void ContentMGAssemble::stopDraggables() {
    if (addIngredient) addIngredient->stop();
    if (assembledIngredients) assembledIngredients->gameObject_stop();
}

void ContentMGAssemble::dropRemainingObjects() {
    removeAddIngredient();
    removeAssembledIngredient();
}

// The objects of this kind are removed before the base class does its own stopping.
void ContentMGAssemble::kindStop() {
    dropRemainingObjects();
    CountdownMinigame::kindStop();
}

void ContentMGAssemble::registerModules(qv::ModuleRegistry& registry) {
    Minigames::registerContentModule<ContentMGAssemble>(registry, modulePath());
    const std::string folder = paths().minigameAssembleContentPath;
    Minigames::registerConstantsModule(registry, folder + "ContentMGAssembleConstants");
    MinigameHud::registerStylesheet(registry, folder);
}

} // namespace game
