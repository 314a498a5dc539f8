/*
 * Runs a recipe as a chain of screens on a content stack. onStart leads to startMinigames, which
 * prepares the results and calls playStep; a minigame's end callback reaches stepEnded, which
 * plays the next step or calls goToEndGame. Both ways out, goToEndGame and
 * cleanUpAndGoToLevelSelection, pass through finish, whose ending flag lets only the first take
 * effect. They copy the stack pointer before the fade, because onStop clears contentStack.
 */
#include "game/Screens/ContentRecipeGame/ContentRecipeGame.hpp"

#include "game/Configs/IngredientsData.hpp"
#include "game/Constants.hpp"
#include "game/Managers/RealWorldClocksManager.hpp"
#include "game/QVConfig/QVAudioConfig.hpp"
#include "game/Screens/ContentMinigames/CarriedFood.hpp"
#include "game/Screens/ContentMinigames/MinigameSignals.hpp"
#include "game/Utils/ScreenName.hpp"
#include "game/Utils/Sounds.hpp"
#include "qvlibrary/QVAudio/QVAudio.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVTouchLocker.hpp"

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kCleanUpSignal = "kCleanUpAndGoToLevelSelection";

void stopMusic(const char* key) {
    if (TablePtr record = sound(key)) qv::QVAudio::shared().stopSound(record);
}

} // namespace

std::function<double()>& ContentRecipeGame::giftDraw() {
    static std::function<double()> draw = [] { return qv::randomFraction(); };
    return draw;
}

std::string ContentRecipeGame::modulePath() {
    return paths().recipeGameContentScriptFile;
}

std::shared_ptr<ContentRecipeGame> ContentRecipeGame::new_(const qv::QVContentStackPtr& stack, const TablePtr& given) {
    auto run = std::make_shared<ContentRecipeGame>();
    run->contentStack = stack;
    run->params = given ? given : Table::make();
    run->recipeName = run->params->get("recipeName").stringOr("");
    run->minigameData = run->params->get("minigameData").asObjectOf<RecipesData::RecipeScript>();
    if (auto blocker = qv::QVTouchLocker::newGlobalLocker(nullptr, 0)) run->insert(blocker);

    std::weak_ptr<ContentRecipeGame> weak = run;
    // The run stores this listener, so a strong pointer inside it would keep the run alive for
    // good. The value is kept because onStop deregisters with the same one that onStart
    // registered.
    run->cleanUpListener_ = Value([weak](const Args&) {
        if (auto self = weak.lock()) self->cleanUpAndGoToLevelSelection();
        return Args{};
    });
    Minigames::addLifecycle<ContentRecipeGame>(run, &ContentRecipeGame::onStart, &ContentRecipeGame::onStop,
                                               &ContentRecipeGame::onPause, &ContentRecipeGame::onResume);
    return run;
}

void ContentRecipeGame::onStart(const qv::QVContentStackPtr& stack) {
    active = true;
    ScreenName::set("Ingame");
    if (stack) contentStack = stack;
    startMinigames();
    qv::QVSettingsFile::shared().write("firstPlay", Value(false));
    qv::QVNotification::shared().register_(Value(kCleanUpSignal), cleanUpListener_);
    stopMusic("kBGMMenu");
    playSoundEffect("kBGMGame");
}

void ContentRecipeGame::onStop() {
    active = false;
    contentStack.reset();
    currentMinigame = nullptr;
    if (TablePtr group = soundGroup(kGameSoundGroup)) qv::QVAudio::shared().stopGroup(group);
    qv::QVNotification::shared().deregister(Value(kCleanUpSignal), cleanUpListener_);
    stopMusic("kBGMGame");
}

void ContentRecipeGame::startMinigames() {
    // What a step leaves in its pan passes to the next step of this recipe only.
    CarriedFood::forget();
    results = Table::make();
    const std::size_t count = minigameData ? minigameData->minigames.size() : 0;
    for (std::size_t i = 0; i < count; ++i)
        results->push(Value(Table::of({{"minigameName", minigameData->minigames[i]->minigameName}})));
    stepIndex = 0;
    // A missing or empty recipe counts as completed and leads to the win screen with an empty
    // results list.
    if (count == 0) {
        goToEndGame(true);
        return;
    }
    playStep(0);
}

void ContentRecipeGame::playStep(std::size_t index) {
    auto stack = contentStack.lock();
    if (!stack) return;
    const RecipesData::MinigameStepPtr& step = minigameData->minigames[index];
    std::weak_ptr<ContentRecipeGame> weak = std::static_pointer_cast<ContentRecipeGame>(shared_from_this());
    // The callback carries the index of its own step, which stepEnded checks against stepIndex. It
    // is set before the push, so that a minigame ending at once can already report.
    step->minigameEndCallback = [weak, index](double points) {
        if (auto self = weak.lock()) self->stepEnded(index, points);
    };
    currentMinigame = stack->pushContent(Value(step->minigameFile()), {Value(step)});
    if (auto minigame = std::dynamic_pointer_cast<qv::GameObject>(currentMinigame))
        minigame->gameObject_start({Value(stack)});
}

void ContentRecipeGame::stepEnded(std::size_t index, double points) {
    // Only the minigame now playing moves the run on, and only once.
    if (ending || index != stepIndex || !minigameData) return;
    minigameData->minigames[index]->minigameEndCallback = nullptr;
    if (points < 0) {
        goToEndGame(false);
        return;
    }
    // Tables count from 1 and steps from 0, hence the + 1. With three steps and points 40, then
    // -1, entry 1 gets result 40, entries 2 and 3 get none, and the lose screen follows.
    results->get(double(index + 1)).asTable()->set("result", points);
    // Moved on before playStep, because the next step's callback is ignored unless its index
    // equals stepIndex. After the last step it equals the number of steps.
    stepIndex = index + 1;
    if (stepIndex < minigameData->minigames.size())
        playStep(stepIndex);
    else
        goToEndGame(true);
}

// Won and lost runs both come through here, so both roll for the gift, after the fade. The list is
// captured on its own, so the end screen gets the results even if the run is gone.
void ContentRecipeGame::goToEndGame(bool recipeCompleted) {
    std::weak_ptr<qv::QVContentStack> weakStack = contentStack;
    TablePtr list = results;
    std::weak_ptr<ContentRecipeGame> weak = std::static_pointer_cast<ContentRecipeGame>(shared_from_this());
    finish([weak, weakStack, list, recipeCompleted] {
        if (auto self = weak.lock()) self->chanceForSpecialGift();
        auto stack = weakStack.lock();
        if (!stack) return;
        const PathGlobals& p = paths();
        stack->pushContentAndStart(
            Value(recipeCompleted ? p.gameOverLevelWinContentScriptFile : p.gameOverLevelLoseContentScriptFile),
            {Value(Table::of({{"minigames", Value(list)}}))});
    });
}

// Fades to black, removes the run and then calls back. A second call is dropped together with its
// callback, for example a clean-up signal that arrives during the end fade. Without a stack the
// run is still marked as ending, but the callback is not called.
void ContentRecipeGame::finish(std::function<void()> callback) {
    if (ending) return;
    ending = true;
    auto stack = contentStack.lock();
    if (!stack) return;
    qv::QVTouchLocker::lockGlobalTouch(*stack, qv::QVTouchLocker::kDefaultLockMargin);
    std::weak_ptr<ContentRecipeGame> weak = std::static_pointer_cast<ContentRecipeGame>(shared_from_this());
    std::weak_ptr<qv::QVContentStack> weakStack = stack;
    auto fadeParams = Table::of({
        {"fadeInTime", 500},
        {"onFadeOut", Value([weak, weakStack, callback](const Args&) {
             auto self = weak.lock();
             auto stackNow = weakStack.lock();
             if (stackNow) qv::QVTouchLocker::unlockTouch(*stackNow);
             // The run leaves the stack before the callback pushes the next screen. The strong
             // pointer self lasts until this handler returns, so the callback can still reach the
             // run after the pop.
             if (self) {
                 self->setVisible(false);
                 if (stackNow) stackNow->popOrStopContent(self);
             }
             if (callback) callback();
             return Args{};
         })},
    });
    stack->pushContentAndStart(Value(paths().fadeToBlackContentScriptFile), {Value(fadeParams)});
}

void ContentRecipeGame::chanceForSpecialGift() {
    const double draw = giftDraw() ? giftDraw()() : qv::randomFraction();
    // With a chance of 0.2, a draw of 0.19 goes on and a draw of 0.2 stops here. A gift already
    // noted in the settings, or one with an active clock, is not given again.
    if (!(draw < constants().kChanceForGift)) return;
    auto& clocks = RealWorldClocksManager::shared();
    TablePtr active = clocks ? clocks->getActiveClocks() : nullptr;
    if (active && !active->get(kIngredientSpecialGift).isNil()) return;
    if (qv::QVSettingsFile::shared().read(kIngredientSpecialGift).truthy()) return;
    qv::QVSettingsFile::shared().write(kIngredientSpecialGift, Value(true));
}

// The game sounds pause even during the closing fade, but the pause screen is not opened then.
// Without a current minigame, minigameType is nil.
void ContentRecipeGame::onPause() {
    if (TablePtr group = soundGroup(kGameSoundGroup)) qv::QVAudio::shared().pauseGroup(group);
    auto stack = contentStack.lock();
    if (!stack || ending) return;
    Value type = currentMinigame ? currentMinigame->get("type") : Value();
    stack->pushContentAndStart(
        Value(paths().pauseContentScriptFile),
        {Value(Table::of({{"title", recipeName.empty() ? std::string("recipe") : recipeName}, {"minigameType", type}}))});
}

void ContentRecipeGame::onResume() {
    if (TablePtr group = soundGroup(kGameSoundGroup)) qv::QVAudio::shared().resumeGroup(group);
}

void ContentRecipeGame::cleanUpAndGoToLevelSelection() {
    std::weak_ptr<qv::QVContentStack> weakStack = contentStack;
    // This callback needs the stack but not the run. It empties the stack first, so that no
    // earlier screen remains beneath the selection screen.
    finish([weakStack] {
        auto stack = weakStack.lock();
        if (!stack) return;
        stack->popAllContents();
        stack->pushContentAndStart(Value(paths().packSelectionContentScriptFile));
    });
}

Value ContentRecipeGame::get(std::string_view key) const {
    if (key == "recipeName") return Value(recipeName);
    if (key == "results") return results ? Value(results) : Value();
    if (key == "stepIndex") return Value(double(stepIndex));
    return QVContent::get(key);
}

void ContentRecipeGame::registerModules(qv::ModuleRegistry& registry) {
    registry.registerModule(modulePath(), [](const std::string&) {
        // The game sounds the minigames play, loaded once with the run's module.
        if (TablePtr group = soundGroup(kGameSoundGroup)) qv::QVAudio::shared().loadSoundGroup(Value(group));
        return Value(qv::QVContentStack::contentModuleOf<ContentRecipeGame>());
    });
    // chanceForSpecialGift reads constants() directly, so changing the field in this record does
    // not change the roll.
    registry.registerModule(paths().recipeGameContentPath + "ContentMinigameConstants", [](const std::string&) {
        TablePtr record = Minigames::constantsRecord();
        record->set("kChanceForGift", constants().kChanceForGift);
        return Value(record);
    });
}

} // namespace game
