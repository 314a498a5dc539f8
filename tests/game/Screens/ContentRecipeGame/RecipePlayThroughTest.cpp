// Every recipe of the four books, started as the game starts it (its ingredients and utensil
// granted through the game's managers, Make tapped on its recipe page) and played by touches
// alone, each minigame as well as a player can: ingredients dragged the shortest way from where
// they wait to where the drag hint ends, cuts along the guide from dot to dot, taps when the
// pointer stands upright or the bar's marker meets the goal, holds let go at the goal, stirring at
// the asked speed. Where and when come from what is on the screen; nothing is graded or set by the
// test. Each recipe must reach the win screen with every step "Perfect", but for the steps whose
// own numbers leave "Perfect" to chance, which must be at least "Great".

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
#include <set>

namespace {

using engine::Point;
using engine::Table;
using engine::Value;

struct Recipe {
    int book;
    int index;
    const char* name;
    /// Steps (1-based) whose own numbers make "Perfect" depend on the random wall spots: the
    /// dips of three pieces with 1.2 s of fixed animation each in a perfect window of 4.5 s.
    std::set<int> greatAtLeast;
};

const Recipe kRecipes[] = {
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

void PrintTo(const Recipe& recipe, std::ostream* os) {
    *os << recipe.name;
}

class RecipePlayThroughTest : public gametest::RecipeRunFixture, public ::testing::WithParamInterface<Recipe> {
protected:
    bool recordsEndScreens() const override { return false; }

    void TearDown() override {
        run = nullptr;
        RecipeRunFixture::TearDown();
    }

    void onAppStart() override {
        registerRecipePage();
        const Recipe& recipe = GetParam();
        const engine::TablePtr config = qv::require(game::packLevelsManagerConfigPath(recipe.book)).tableOr();
        level = qv::QVGameLevelsManager::new_(config)->getLevelForIndex(recipe.index);
        if (!level) return;
        game::RecipeManager::new_(level);
        // What the player buys before cooking: the ingredients and the appliance.
        game::RecipeManager::addRecipeIngredientsToStock(level);
        if (const Value utensil = level->get("utensil"); utensil.isString())
            game::UtensilManager::addItemToStock(game::UtensilManager::new_(utensil.asString()));
        page = std::dynamic_pointer_cast<game::ContentRecipePage>(stack->pushContentAndStart(
            Value(game::paths().recipePageContentScriptFile), {Value(Table::of({{"recipeLevel", Value(level)}}))}));
    }

    // ---- the player ----------------------------------------------------------------------

    /// The hint's end while a drag hint stands on the stack.
    std::optional<Point> hintEnd() const {
        if (auto hint = top<game::ContentDragHandTutorial>()) return hint->finalPoint;
        return std::nullopt;
    }

    /// Drags a waiting draggable, once it rests, the shortest way to `into`.
    void dragIn(const game::LatchableIngredientPtr& thing, Point into) {
        if (!thing || thing.get() == lastDragged_.get()) return;
        auto rest = settled([&] { return thing; }, 2000);
        if (!rest) return;
        lastDragged_ = thing;
        driver->drag(rest->x, rest->y, into.x, into.y, 200);
    }

    /// Where a kind's draggables go: the end of the hint its first one showed.
    void dragKind(game::MinigameContent& kind, const game::LatchableIngredientPtr& thing, Point fallback) {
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

    /// Taps once the value, rising by about the same step each frame, is nearest `goal`.
    void tapWhenNear(const std::function<double()>& value, double goal, const std::function<bool()>& still) {
        double last = value();
        while (still()) {
            driver->runtime().step();
            const double now = value();
            const double step = now - last;
            last = now;
            if (step > 0 && now + step / 2 >= goal) {
                driver->tap(240, 160);
                return;
            }
        }
    }

    /// One action in the minigame now playing; false when none plays.
    bool act() {
        if (auto slice = top<game::ContentMinigameSlice>(); slice && !slice->graded) {
            if (!slice->strokesEnabled || !slice->guideLine) return wait();
            const Point s = slice->guideLine->getPoint(slice->guideLine->startPoint);
            const Point e = slice->guideLine->getPoint(slice->guideLine->endPoint);
            driver->drag(s.x, s.y, e.x, e.y, 200);
            return true;
        }
        if (auto timing = top<game::ContentMGTimingBar>(); timing) {
            if (!timing->waitingForTap || !timing->pointer) return wait();
            // The pointer swings; tapped when it stands nearest upright.
            auto pointer = timing->pointer;
            double last = pointer->getRotation();
            while (timing->waitingForTap) {
                driver->runtime().step();
                const double now = pointer->getRotation();
                const double step = std::abs(now - last);
                last = now;
                if (std::abs(now) <= step / 2 + 1e-9) {
                    driver->tap(240, 160);
                    break;
                }
            }
            return true;
        }
        if (auto hold = top<game::ContentMinigameHold>(); hold) {
            auto hud = hold->holdHud;
            if (!hud || !hud->touchAttached || !hud->bar) return wait();
            driver->touch("began", 240, 200, 7);
            auto bar = hud->bar;
            double last = bar->currentPercent;
            for (int frames = 0; frames < 2000 && hud->holdingTouch; ++frames) {
                driver->runtime().step();
                const double now = bar->currentPercent, step = now - last;
                last = now;
                if (step > 0 && now + step / 2 >= bar->goalPercent) break;
            }
            driver->touch("ended", 240, 200, 7);
            driver->wait(50);
            return true;
        }
        if (auto mix = top<game::ContentMinigameMix>(); mix) {
            if (!mix->takingTouches) return wait();
            const double speed = mix->params.correctAngularVelocity.value_or(200);
            const double turns = mix->params.ingredientTotalCyclesToEnd.value_or(1) + 0.2;
            driver->circle(mix->centerPoint.x, mix->centerPoint.y, 100, turns, turns * 360 / speed * 1000);
            return true;
        }
        if (auto turnOff = top<game::ContentMinigameTurnOff>(); turnOff) {
            auto hud = turnOff->turnOffHud;
            if (hud && hud->switchedOn) {
                tapWhenNear([hud] { return hud->bar->currentPercent; }, hud->bar->goalPercent,
                            [hud] { return hud->switchedOn; });
                return true;
            }
            if (turnOff->ingredientLatchable)
                dragKind(*turnOff, turnOff->ingredientLatchable,
                         turnOff->utensil->localToContent(0, -30));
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
            const Point drop = assemble->interiorCollider ? Point{assemble->interiorCollider->x(), assemble->interiorCollider->y()}
                                                          : Point{240, 220};
            dragKind(*assemble, assemble->addIngredient, drop);
            return wait();
        }
        return false;
    }

    bool wait() {
        driver->wait(10);
        return true;
    }

    game::LatchableIngredientPtr lastDragged_;
    game::MinigameContent* hintOwner_ = nullptr;
    std::optional<Point> into_;

    engine::TablePtr level;
    std::shared_ptr<game::ContentRecipePage> page;
    std::shared_ptr<game::ContentRecipeGame> run;
};

TEST_P(RecipePlayThroughTest, IsWonWithEveryStepGradedAsWellAsItsNumbersAllow) {
    const Recipe& recipe = GetParam();
    ASSERT_TRUE(level) << recipe.name;
    ASSERT_TRUE(page);
    driver->runtime().addEventListener("unhandledError", Value([](const engine::Args& args) {
                                           engine::TablePtr event = args.empty() ? nullptr : args[0].tableOr();
                                           ADD_FAILURE() << (event ? event->get("errorMessage").stringOr("") : "");
                                           return engine::Args{Value(true)};
                                       }));
    ASSERT_TRUE(waitUntil([&] { return page->nextButton != nullptr; }, 1500));
    driver->wait(800);
    const Point make = page->nextButton->localToContent(0, 0);
    driver->tap(make.x, make.y);
    ASSERT_TRUE(waitUntil([&] { return (run = top<game::ContentRecipeGame>()) != nullptr; }, 3000)) << "Make starts the run";

    // Ten simulated minutes at most.
    for (double t = 0; t < 600000 && !top<game::ContentGameOverLevelWin>() && !top<game::ContentGameOverLevelLose>();) {
        const double before = driver->runtime().clock().now();
        if (!act()) driver->wait(10);
        t += driver->runtime().clock().now() - before;
    }
    ASSERT_TRUE(top<game::ContentGameOverLevelWin>()) << recipe.name << " is won";
    ASSERT_TRUE(run->results);
    for (std::size_t i = 1; i <= run->results->length(); ++i) {
        const engine::TablePtr entry = run->results->get(double(i)).asTable();
        const std::string grade = game::Utils::getResultForPoints(
            entry->get("result").isNumber() ? std::optional<double>(entry->get("result").asNumber()) : std::nullopt);
        const std::string step = std::to_string(i) + " " + entry->get("minigameName").stringOr("");
        if (recipe.greatAtLeast.count(int(i)))
            EXPECT_TRUE(grade == "Perfect" || grade == "Great") << recipe.name << " step " << step << ": " << grade;
        else
            EXPECT_EQ(grade, "Perfect") << recipe.name << " step " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(AllBooks, RecipePlayThroughTest, ::testing::ValuesIn(kRecipes),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
