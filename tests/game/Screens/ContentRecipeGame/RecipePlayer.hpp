#pragma once
// A player who cooks every recipe of the four books by touches alone, started as the game starts
// it: the recipe's ingredients and utensil granted through the game's managers, Make tapped on
// its recipe page. Each minigame is played as well as the hand allows: ingredients dragged the
// shortest way from where they wait to where the drag hint ends, cuts along the guide from dot to
// dot, taps when the pointer stands upright or the bar's marker meets the goal, holds let go at
// the goal, stirring at the asked speed. Where and when come from what is on the screen; nothing
// is graded or set by the player.
//
// The hand is steady by default. A seeded unsteady hand misses as a person does: it lands a touch
// beside where it aims, taps and lets go a little early or late, drags faster or slower, and
// stirs about a point beside the guide's centre.

#include "game/Configs/RecipeBooks.hpp"
#include "game/Managers/RecipeManager.hpp"
#include "game/Managers/UtensilManager.hpp"
#include "game/Screens/ContentGameOverLevelLose/ContentGameOverLevelLose.hpp"
#include "game/Screens/ContentGameOverLevelWin/ContentGameOverLevelWin.hpp"
#include "game/Screens/ContentMinigames/ContentDragHandTutorial.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameAssemble/ContentMGAssemble.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameDip/ContentMGDip.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameHold/ContentMinigameHold.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameMix/ContentMinigameMix.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameSlice/ContentMinigameSlice.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameTimingBar/ContentMGTimingBar.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameTurnOff/ContentMinigameTurnOff.hpp"
#include "game/Screens/ContentRecipePage/ContentRecipePage.hpp"
#include "game/Utils/Utils.hpp"
#include "qvlibrary/QVGameLevelsManager.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "tests/game/Screens/RecipeRunFixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace gametest {

struct BookRecipe {
    int book;
    int index;
    const char* name;
    /// Steps (1-based) whose own numbers make "Perfect" depend on the random wall spots: the
    /// dips of three pieces with 1.2 s of fixed animation each in a perfect window of 4.5 s.
    std::set<int> greatAtLeast;
};

inline const std::vector<BookRecipe>& allBookRecipes() {
    static const std::vector<BookRecipe> recipes = {
        {1, 1, "FriedEgg", {}},          {1, 2, "SpaghettiAlSugo", {}},     {1, 3, "GreenSalad", {}},
        {1, 4, "GarlicMashedPotatoes", {}}, {1, 5, "HotDog", {}},          {1, 6, "Omelet", {}},
        {1, 7, "GlazedCarrots", {}},     {1, 8, "MacNCheese", {}},          {1, 9, "SausageBake", {}},
        {1, 10, "Meatballs", {}},        {2, 1, "CeasarSalad", {}},         {2, 2, "Hamburger", {}},
        {2, 3, "SteakParmigiana", {3}},   {2, 4, "CheeseStuffedPeppers", {}}, {2, 5, "BeefStroganoff", {}},
        {2, 6, "SpaghettiAllaBolognese", {}}, {2, 7, "ChilliConCarne", {}}, {2, 8, "EggNog", {}},
        {2, 9, "WhiteCake", {}},         {2, 10, "MoltenLavaCake", {}},     {3, 1, "StuffedMushrooms", {}},
        {3, 2, "Meatloaf", {}},          {3, 3, "FilipinoChickenSopas", {}}, {3, 4, "AppleCinnamonBundtCake", {}},
        {3, 5, "CarrotNChocolateCake", {}}, {3, 6, "ChilliBeanVeggieBurger", {}}, {3, 7, "RosemaryFries", {}},
        {3, 8, "OnionRings", {}},        {3, 9, "GlazedDonuts", {9}},        {3, 10, "FriedChicken", {}},
        {4, 1, "DeepFriedMushrooms", {}}, {4, 2, "JackedPotato", {}},       {4, 3, "ChocolateMousse", {}},
        {4, 4, "ChickenPie", {}},        {4, 5, "BlueberryMuffin", {}},     {4, 6, "BBQChickenSalad", {}},
        {4, 7, "PeanutButterBread", {}}, {4, 8, "BrazilianCheeseBread", {}}, {4, 9, "CarrotAppleBlendedJuice", {}},
        {4, 10, "ApplePancake", {}},
    };
    return recipes;
}

inline void PrintTo(const BookRecipe& recipe, std::ostream* os) {
    *os << recipe.name;
}

/// How far a hand misses. All zero: the steady hand.
struct HandSlack {
    /// Touch points land up to this far (content units) from where they aim.
    double pointUnits = 0;
    /// Timed taps and lifts come up to this much early or late (ms).
    double timingMs = 0;
    /// Drags take up to this fraction longer or shorter than the steady hand's.
    double dragSpeedShare = 0;
    /// Stirring circles stand up to this far from the guide's centre.
    double stirCentreUnits = 0;
    std::uint32_t seed = 0;
};

/// One finished step of a recipe: its kind and its grade word.
struct PlayedStep {
    game::RecipesData::MinigameKind kind;
    std::string grade;
};

inline const char* kindName(game::RecipesData::MinigameKind kind) {
    static const char* const names[] = {"slice", "timing bar", "add", "turn-off", "hold", "mix", "assemble", "dip"};
    const auto i = static_cast<std::size_t>(kind);
    return i < std::size(names) ? names[i] : "?";
}

/// Plays one recipe of the books on a recipe run fixture.
class RecipePlayer : public RecipeRunFixture {
protected:
    bool recordsEndScreens() const override { return false; }

    void TearDown() override {
        run = nullptr;
        RecipeRunFixture::TearDown();
    }

    /// The recipe to cook and the hand that cooks it; read once, when the app starts.
    virtual const BookRecipe& recipe() const = 0;
    virtual HandSlack slack() const { return {}; }

    void onAppStart() override {
        registerRecipePage();
        const BookRecipe& cooked = recipe();
        hand_ = slack();
        random_.seed(hand_.seed);
        const engine::TablePtr config = qv::require(game::packLevelsManagerConfigPath(cooked.book)).tableOr();
        level = qv::QVGameLevelsManager::new_(config)->getLevelForIndex(cooked.index);
        if (!level) return;
        game::RecipeManager::new_(level);
        // What the player buys before cooking: the ingredients and the appliance.
        game::RecipeManager::addRecipeIngredientsToStock(level);
        if (const engine::Value utensil = level->get("utensil"); utensil.isString())
            game::UtensilManager::addItemToStock(game::UtensilManager::new_(utensil.asString()));
        page = std::dynamic_pointer_cast<game::ContentRecipePage>(
            stack->pushContentAndStart(engine::Value(game::paths().recipePageContentScriptFile),
                                       {engine::Value(engine::Table::of({{"recipeLevel", engine::Value(level)}}))}));
    }

    /// Taps Make and plays until an end screen shows (ten simulated minutes at most); gives the
    /// steps the run graded and, when the recipe is lost, the step that lost it as "Fail". An unhandled error of the program fails the test.
    std::vector<PlayedStep> cook() {
        driver->runtime().addEventListener("unhandledError", engine::Value([](const engine::Args& args) {
                                               engine::TablePtr event = args.empty() ? nullptr : args[0].tableOr();
                                               ADD_FAILURE() << (event ? event->get("errorMessage").stringOr("") : "");
                                               return engine::Args{engine::Value(true)};
                                           }));
        if (!page || !waitUntil([&] { return page->nextButton != nullptr; }, 1500)) {
            ADD_FAILURE() << "the recipe page shows Make";
            return {};
        }
        driver->wait(800);
        const engine::Point make = page->nextButton->localToContent(0, 0);
        tap(make);
        if (!waitUntil([&] { return (run = top<game::ContentRecipeGame>()) != nullptr; }, 3000)) {
            ADD_FAILURE() << "Make starts the run";
            return {};
        }
        for (double t = 0; t < 600000 && !top<game::ContentGameOverLevelWin>() && !top<game::ContentGameOverLevelLose>();) {
            const double before = driver->runtime().clock().now();
            if (!act()) driver->wait(10);
            t += driver->runtime().clock().now() - before;
        }
        std::vector<PlayedStep> steps;
        if (!run->results || !run->minigameData) return steps;
        for (std::size_t i = 1; i <= run->results->length() && i <= run->minigameData->minigames.size(); ++i) {
            const engine::TablePtr entry = run->results->get(double(i)).asTable();
            const engine::Value result = entry->get("result");
            if (!result.isNumber()) {
                // A failed step ends the run before it gets points.
                if (top<game::ContentGameOverLevelLose>()) steps.push_back({run->minigameData->minigames[i - 1]->kind(), "Fail"});
                break;
            }
            steps.push_back({run->minigameData->minigames[i - 1]->kind(), game::Utils::getResultForPoints(result.asNumber())});
        }
        return steps;
    }

    bool won() const { return top<game::ContentGameOverLevelWin>() != nullptr; }

    // ---- the hand ------------------------------------------------------------------------

    /// A point up to `units` from the origin, evenly over the disc.
    engine::Point offset(double units) {
        if (!(units > 0)) return {0, 0};
        std::uniform_real_distribution<double> unit(0, 1);
        const double r = units * std::sqrt(unit(random_)), a = 2 * std::numbers::pi * unit(random_);
        return {r * std::cos(a), r * std::sin(a)};
    }
    /// Where a touch aimed at `p` lands.
    engine::Point landing(engine::Point p) {
        const engine::Point off = offset(hand_.pointUnits);
        return {p.x + off.x, p.y + off.y};
    }
    /// How many frames late (negative: early) the next timed tap or lift comes.
    double lateFrames() {
        if (!(hand_.timingMs > 0)) return 0;
        std::uniform_real_distribution<double> late(-hand_.timingMs, hand_.timingMs);
        return late(random_) / driver->runtime().frameMs();
    }
    /// How long a drag the steady hand makes in `ms` takes.
    double dragMs(double ms) {
        if (!(hand_.dragSpeedShare > 0)) return ms;
        std::uniform_real_distribution<double> speed(1 - hand_.dragSpeedShare, 1 + hand_.dragSpeedShare);
        return ms / speed(random_);
    }

    void tap(engine::Point at) {
        const engine::Point p = landing(at);
        driver->tap(p.x, p.y);
    }
    void drag(engine::Point from, engine::Point to, double ms) {
        const engine::Point a = landing(from), b = landing(to);
        driver->drag(a.x, a.y, b.x, b.y, dragMs(ms));
    }

    // ---- the player ----------------------------------------------------------------------

    /// The hint's end while a drag hint stands on the stack.
    std::optional<engine::Point> hintEnd() const {
        if (auto hint = top<game::ContentDragHandTutorial>()) return hint->finalPoint;
        return std::nullopt;
    }

    /// Drags a waiting draggable, once it rests, the shortest way to `into`.
    void dragIn(const game::LatchableIngredientPtr& thing, engine::Point into) {
        if (!thing || thing.get() == lastDragged_.get()) return;
        auto rest = settled([&] { return thing; }, 2000);
        if (!rest) return;
        lastDragged_ = thing;
        drag(*rest, into, 200);
    }

    /// Where a kind's draggables go: the end of the hint its first one showed.
    void dragKind(game::MinigameContent& kind, const game::LatchableIngredientPtr& thing, engine::Point fallback) {
        if (&kind != hintOwner_) {
            hintOwner_ = &kind;
            into_.reset();
        }
        if (!thing) return;
        if (!into_) {
            // The hint comes with the first draggable, once it is on its way.
            driver->wait(20);
            into_ = hintEnd();
            if (!into_) into_ = fallback;
        }
        dragIn(thing, *into_);
        // A draggable that went back to the wall is dragged again.
        if (thing->active && thing->latchPosition) {
            auto rest = settled([&] { return thing; }, 300);
            if (rest && std::abs(rest->x - thing->latchPosition->get("x").asNumber()) < 2 &&
                std::abs(rest->y - thing->latchPosition->get("y").asNumber()) < 2)
                lastDragged_ = nullptr;
        }
    }

    /// Steps frames while `still` holds until the time to the goal, in frames as `framesToGoal`
    /// estimates it from the frame's value, is within half a frame of the hand's lateness; gives
    /// whether that moment came. `framesToGoal` gives nothing while no estimate can be made.
    bool untilTheMoment(const std::function<std::optional<double>()>& framesToGoal, const std::function<bool()>& still) {
        const double late = lateFrames();
        while (still()) {
            driver->runtime().step();
            if (const auto frames = framesToGoal(); frames && *frames <= 0.5 - late) return true;
        }
        return false;
    }

    /// Frames until a value, rising by about the same step each frame, meets `goal`.
    static std::function<std::optional<double>()> risingTo(const std::function<double()>& value,
                                                            const std::function<double()>& goal) {
        return [value, goal, last = value()]() mutable -> std::optional<double> {
            const double now = value(), step = now - last;
            last = now;
            if (!(step > 0)) return std::nullopt;
            return (goal() - now) / step;
        };
    }

    /// One action in the minigame now playing; false when none plays.
    bool act() {
        if (auto slice = top<game::ContentMinigameSlice>(); slice && !slice->graded) {
            if (!slice->strokesEnabled || !slice->guideLine) return wait();
            const engine::Point s = slice->guideLine->getPoint(slice->guideLine->startPoint);
            const engine::Point e = slice->guideLine->getPoint(slice->guideLine->endPoint);
            drag(s, e, 200);
            return true;
        }
        if (auto timing = top<game::ContentMGTimingBar>(); timing) {
            if (!timing->waitingForTap || !timing->pointer) return wait();
            // The pointer swings; tapped when it stands upright. The time to upright counts only
            // once the pointer has been seen coming towards it, and past it, negative.
            auto pointer = timing->pointer;
            std::optional<double> last;
            bool coming = false;
            auto framesToUpright = [&]() -> std::optional<double> {
                const double now = pointer->getRotation();
                const std::optional<double> before = last;
                last = now;
                if (!before) return std::nullopt;
                const double step = std::abs(now - *before);
                if (!(step > 0)) return std::nullopt;
                const bool towards = std::abs(now) < std::abs(*before) && now * *before > 0;
                if (towards) coming = true;
                if (!coming) return std::nullopt;
                const double frames = std::abs(now) / step;
                return (towards || now == 0) ? frames : -frames;
            };
            if (untilTheMoment(framesToUpright, [&] { return timing->waitingForTap; })) tap({240, 160});
            return true;
        }
        if (auto hold = top<game::ContentMinigameHold>(); hold) {
            auto hud = hold->holdHud;
            if (!hud || !hud->touchAttached || !hud->bar) return wait();
            const engine::Point at = landing({240, 200});
            driver->touch("began", at.x, at.y, 7);
            auto bar = hud->bar;
            int frames = 0;
            untilTheMoment(risingTo([bar] { return bar->currentPercent; }, [bar] { return bar->goalPercent; }),
                           [&] { return ++frames <= 2000 && hud->holdingTouch; });
            driver->touch("ended", at.x, at.y, 7);
            driver->wait(50);
            return true;
        }
        if (auto mix = top<game::ContentMinigameMix>(); mix) {
            if (!mix->takingTouches) return wait();
            const double speed = mix->params.correctAngularVelocity.value_or(200);
            const double turns = mix->params.ingredientTotalCyclesToEnd.value_or(1) + 0.2;
            const engine::Point off = offset(hand_.stirCentreUnits);
            driver->circle(mix->centerPoint.x + off.x, mix->centerPoint.y + off.y, 100, turns,
                           turns * 360 / speed * 1000);
            return true;
        }
        if (auto turnOff = top<game::ContentMinigameTurnOff>(); turnOff) {
            auto hud = turnOff->turnOffHud;
            if (hud && hud->switchedOn) {
                if (untilTheMoment(risingTo([hud] { return hud->bar->currentPercent; },
                                            [hud] { return hud->bar->goalPercent; }),
                                   [hud] { return hud->switchedOn; }))
                    tap({240, 160});
                return true;
            }
            if (turnOff->ingredientLatchable)
                dragKind(*turnOff, turnOff->ingredientLatchable, turnOff->utensil->localToContent(0, -30));
            return wait();
        }
        if (auto add = top<game::ContentMGAdd>(); add && !add->graded) {
            dragKind(*add, add->addIngredient, {240, 250});
            return wait();
        }
        if (auto dip = top<game::ContentMGDip>(); dip && !dip->graded) {
            dragKind(*dip, dip->dipIngredient, {240, 250});
            return wait();
        }
        if (auto assemble = top<game::ContentMGAssemble>(); assemble && !assemble->graded) {
            const engine::Point drop = assemble->interiorCollider
                                           ? engine::Point{assemble->interiorCollider->x(), assemble->interiorCollider->y()}
                                           : engine::Point{240, 220};
            dragKind(*assemble, assemble->addIngredient, drop);
            return wait();
        }
        return false;
    }

    bool wait() {
        driver->wait(10);
        return true;
    }

    engine::TablePtr level;
    std::shared_ptr<game::ContentRecipePage> page;
    std::shared_ptr<game::ContentRecipeGame> run;

private:
    HandSlack hand_;
    std::mt19937 random_;
    game::LatchableIngredientPtr lastDragged_;
    game::MinigameContent* hintOwner_ = nullptr;
    std::optional<engine::Point> into_;
};

} // namespace gametest
