// What the player builds and adds is seen where it goes: every layer waits wholly on the screen
// below the instruction strip, whichever wall spot it takes; the hot dog's bun shows no sausage
// before one is laid in it and shows it after; the last dish stays on the table through its
// grade; and what the omelet's step adds lies in the pan's opening, the egg broken, the pan
// looking otherwise after each ingredient.

#include "engine/display/Capture.hpp"
#include "engine/display/Image.hpp"
#include "game/RecipesData/RecipeLoader.hpp"
#include "game/RecipesData/RecipeScripts.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameAdd/ContentMGAdd.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameAssemble/ContentMGAssemble.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameTimingBar/ContentMGTimingBar.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameTimingBar/TimingBarPointer.hpp"
#include "game/Screens/ContentMinigames/MinigameHud.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "tests/game/Screens/ContentMinigames/MinigameKindsFixture.hpp"
#include "tests/support/ScreenTexts.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using engine::Bounds;
using engine::Table;
using engine::Value;
using game::ContentMGAssemble;
using game::RecipesData::MinigameKind;
using game::RecipesData::MinigameStepPtr;
namespace rd = game::RecipesData;

/// A drawn picture, as RGBA pixels.
struct Picture {
    SDL_Surface* s = nullptr;
    explicit Picture(const std::string& path) {
        if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
            s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Picture() { SDL_FreeSurface(s); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    const Uint8* at(int x, int y) const {
        return static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    }

    /// The pixels of `region` (the whole picture when empty) for which `is` holds.
    template <class Test>
    int count(Test is, Bounds region = {}) const {
        if (!s) return 0;
        if (region.empty()) region = {0, 0, double(s->w), double(s->h)};
        const int x0 = std::max(0, int(std::floor(region.xMin))),
                  x1 = std::min(s->w, int(std::ceil(region.xMax)));
        const int y0 = std::max(0, int(std::floor(region.yMin))),
                  y1 = std::min(s->h, int(std::ceil(region.yMax)));
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += is(at(x, y));
        return n;
    }
};

/// A sausage's red brown, opaque: not the bun's tan nor the ketchup's bright red.
bool sausageColoured(const Uint8* c) {
    return c[3] > 200 && c[0] > 140 && c[0] < 200 && c[1] > 45 && c[1] < 90 && c[2] > 30 && c[2] < 75;
}

/// An egg yolk's strong orange yellow.
bool yolkColoured(const Uint8* c) {
    return c[0] > 190 && c[1] > 110 && c[1] < 225 && c[2] < 100 && c[0] - c[2] > 120;
}

/// Mashed potato's pale cream.
bool mashColoured(const Uint8* c) {
    return c[0] > 225 && c[1] > 215 && c[2] > 160 && c[2] < 215 && c[0] - c[2] > 25;
}

/// The share of the pixels of `region` that differ clearly between two frames.
double changedShare(const Picture& a, const Picture& b, const Bounds& region) {
    if (!a.s || !b.s || a.s->w != b.s->w || a.s->h != b.s->h) return 0;
    const int x0 = std::max(0, int(std::floor(region.xMin))),
              x1 = std::min(a.s->w, int(std::ceil(region.xMax)));
    const int y0 = std::max(0, int(std::floor(region.yMin))),
              y1 = std::min(a.s->h, int(std::ceil(region.yMax)));
    int changed = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Uint8 *p = a.at(x, y), *q = b.at(x, y);
            int d = 0;
            for (int k = 0; k < 3; ++k)
                d = std::max(d, std::abs(int(p[k]) - int(q[k])));
            changed += d > 48;
            ++all;
        }
    return all ? double(changed) / all : 0;
}

class AssembledFoodTest : public gametest::MinigameKindsFixture {
protected:
    std::string shot(const std::string& name) {
        const std::string path = (temp.path() / (name + ".png")).string();
        EXPECT_TRUE(driver->screenshotTo(path).ok) << name;
        return path;
    }

    /// The steps of `kind` in the shipped recipes given.
    static std::vector<MinigameStepPtr>
    shipped(MinigameKind kind,
            std::initializer_list<rd::RecipeScriptPtr (*)(const rd::LoadMoment&)> recipes) {
        const auto now = rd::LoadMoment::now();
        std::vector<MinigameStepPtr> steps;
        for (auto recipe : recipes) {
            const rd::RecipeScriptPtr script = recipe(now);
            for (const MinigameStepPtr& step : script->minigames)
                if (step->kind() == kind) steps.push_back(step);
        }
        return steps;
    }
    static std::vector<MinigameStepPtr> assembleSteps() {
        return shipped(MinigameKind::Assemble,
                       {rd::CheeseStuffedPeppers, rd::Hamburger, rd::ChilliBeanVeggieBurger, rd::HotDog,
                        rd::JackedPotato, rd::StuffedMushrooms});
    }
    static MinigameStepPtr hotDogStep() {
        for (const MinigameStepPtr& step : assembleSteps())
            if (step->minigameName == "Assemble hot dog") return step;
        return nullptr;
    }

    /// Drags the offered layer onto the middle of the drop area; true once it has landed.
    bool layIn(ContentMGAssemble& assemble) {
        if (!settled([&] { return assemble.addIngredient; })) return false;
        auto offered = assemble.addIngredient;
        const engine::Point area{assemble.interiorCollider->x(), assemble.interiorCollider->y()};
        return dragTo([&] { return assemble.addIngredient; }, area,
                      [&] { return assemble.addIngredient != offered || assemble.graded; });
    }

    /// Where the waiting layer's drawn pixels are on the screen.
    static Bounds drawnOnScreen(const game::LatchableIngredient& layer) {
        const Bounds own = layer.drawnArea();
        const engine::Point origin = layer.latchable->localToContent(0, 0);
        return {origin.x + own.xMin, origin.y + own.yMin, origin.x + own.xMax, origin.y + own.yMax};
    }

    void closeAll() {
        stack->popAllContents();
        driver->wait(20);
    }
};

TEST_F(AssembledFoodTest, EveryLayerWaitsWhollyOnTheScreenBelowTheInstructionStripAtEverySpot) {
    const auto steps = assembleSteps();
    ASSERT_EQ(steps.size(), 6u);
    const Bounds room{qv::screenLeft(), game::MinigameHud::stripBottom(), qv::screenRight(),
                      qv::screenBottom()};
    for (int spot = 1; spot <= 4; ++spot) {
        for (const MinigameStepPtr& step : steps) {
            SCOPED_TRACE(step->minigameName + " at spot " + std::to_string(spot));
            auto assemble = pushKind<ContentMGAssemble>(step);
            ASSERT_TRUE(assemble);
            // Every layer of the dish takes this one spot.
            assemble->positions = Table::list({assemble->positions->get(double(spot))});
            for (std::size_t layer = 1; layer < assemble->steps.size(); ++layer) {
                ASSERT_TRUE(waitUntil(
                    [&] { return assemble->addIngredient && assemble->layerIndex == layer; }, 3000));
                ASSERT_TRUE(settled([&] { return assemble->addIngredient; }));
                const Bounds drawn = drawnOnScreen(*assemble->addIngredient);
                EXPECT_TRUE(gametest::inside(drawn, room, 0.5))
                    << assemble->steps[layer].dragImage.value_or("") << " waits at "
                    << gametest::describe(drawn);
                ASSERT_TRUE(layIn(*assemble));
            }
            closeAll();
        }
    }
}

TEST_F(AssembledFoodTest, TheHotDogBunShowsTheSausageOnlyOnceItIsLaidIn) {
    // The bun of the slice step, waiting on the board to be cut, is bread alone.
    {
        auto bun = qv::QVStyle::newImage(Value(
            Table::of({{"name", "draw_breadhotdog"},
                       {"imageSheet", "assets/ContentMinigame/MinigameSlice/draw_breadhotdog-sheet.png"},
                       {"sheetInfo", "assets.ContentMinigame.MinigameSlice.draw_breadhotdog-sheet"}})));
        ASSERT_TRUE(bun);
        const std::string alone = (temp.path() / "bun.png").string();
        ASSERT_TRUE(engine::captureObject(*bun, alone));
        EXPECT_EQ(Picture(alone).count(sausageColoured), 0) << "the bun to be cut holds a sausage";
    }
    MinigameStepPtr step = hotDogStep();
    ASSERT_TRUE(step);
    auto assemble = pushKind<ContentMGAssemble>(step);
    ASSERT_TRUE(assemble);
    ASSERT_TRUE(waitUntil([&] { return assemble->addIngredient && assemble->assembledIngredients; }, 3000));
    ASSERT_TRUE(settled([&] { return assemble->addIngredient; }));
    driver->wait(700); // the bun has slid in
    ASSERT_EQ(assemble->steps[1].assembleImage.value_or(""), "assemble_hotdogsausage");
    const Bounds dish = assemble->assembledIngredients->contentBounds();
    EXPECT_EQ(Picture(shot("bun")).count(sausageColoured, dish), 0)
        << "the bun holds a sausage before one is added";
    ASSERT_TRUE(layIn(*assemble));
    driver->wait(50);
    EXPECT_GE(Picture(shot("bun-sausage")).count(sausageColoured, dish), 400)
        << "the sausage laid in is not seen";
    // Each later layer falls into its own place on the dish: the sauces over the sausage and the
    // top of the bun above it leave it in sight.
    for (std::size_t layer = 2; layer < assemble->steps.size(); ++layer)
        ASSERT_TRUE(layIn(*assemble)) << layer;
    EXPECT_GE(Picture(shot("hot-dog")).count(sausageColoured, dish), 400)
        << "the finished hot dog hides its sausage";
}

TEST_F(AssembledFoodTest, TheLastDishStaysOnTheTableThroughItsGradeAndItsTimeStillCounts) {
    MinigameStepPtr base = hotDogStep();
    ASSERT_TRUE(base);
    rd::AssembleStep two = base->as<rd::AssembleStep>();
    two.repeatAssemble = 2;
    const std::vector<rd::AssembleEntry> entries = two.steps.value_or(std::vector<rd::AssembleEntry>{});
    ASSERT_GE(entries.size(), 2u);
    two.steps = std::vector<rd::AssembleEntry>(entries.begin(), entries.begin() + 2);
    auto assemble = pushKind<ContentMGAssemble>(std::make_shared<rd::MinigameStep>("Assemble", two));
    ASSERT_TRUE(assemble);
    for (int dish = 1; dish <= 2; ++dish) {
        SCOPED_TRACE("dish " + std::to_string(dish));
        ASSERT_TRUE(
            waitUntil([&] { return assemble->dishesBuilt == dish && assemble->addIngredient; }, 3000));
        auto built = assemble->assembledIngredients;
        ASSERT_TRUE(layIn(*assemble));
        const double landedAt = *assemble->gameTime;
        if (dish == 1) {
            // A dish before the last slides out to the right for the next.
            ASSERT_TRUE(waitUntil([&] { return built->x() >= qv::screenRight() + 199; }, 1500));
            continue;
        }
        // The last stays where it was built, whole, until the minigame has faded out.
        const std::size_t layers = built->layers.size();
        bool stayed = true;
        ASSERT_TRUE(waitUntil(
            [&] {
                stayed = stayed && std::abs(built->x() - qv::centerX()) < 0.5 && built->isVisible() &&
                         built->layers.size() == layers;
                return assemble->graded;
            },
            2000));
        EXPECT_TRUE(stayed) << "the last dish left the table before its grade";
        // It is graded as late as a slide out would have been.
        EXPECT_LE(*assemble->gameTime, landedAt - 0.79);
        ASSERT_TRUE(waitUntil([&] { return driver->expect("Perfect").ok || driver->expect("Bad").ok; }, 500));
        EXPECT_NEAR(built->x(), qv::centerX(), 0.5) << "the dish left while its grade shows";
        const Picture graded(shot("graded"));
        EXPECT_GE(graded.count(sausageColoured, built->contentBounds()), 400)
            << "the hot dog is not seen at its grade";
    }
}

TEST_F(AssembledFoodTest, WhatTheOmeletStepAddsLiesInThePanAndChangesItEachTime) {
    const auto steps = shipped(MinigameKind::Add, {rd::Omelet});
    MinigameStepPtr intoPan;
    for (const MinigameStepPtr& step : steps)
        if (step->as<rd::AddStep>().recipientName.value_or("").find("pan") != std::string::npos)
            intoPan = step;
    ASSERT_TRUE(intoPan);
    auto add = pushAdd(intoPan);
    ASSERT_TRUE(add && settled(*add));
    const Bounds opening = add->recipient->opening();
    ASSERT_FALSE(opening.empty());
    std::string last = shot("pan-0");
    const std::size_t count = add->steps.size();
    for (std::size_t i = 1; i <= count; ++i) {
        SCOPED_TRACE("ingredient " + std::to_string(i));
        auto dragged = add->addIngredient;
        ASSERT_TRUE(dragTo([&] { return add->addIngredient; },
                           {add->recipientBody->x(), add->recipientBody->y() - 20},
                           [&] { return add->addIngredient != dragged || add->graded; }));
        driver->wait(50);
        const std::string now = shot("pan-" + std::to_string(i));
        EXPECT_GT(changedShare(Picture(last), Picture(now), opening), 0.01) << "the pan looks as before";
        last = now;
        ASSERT_EQ(add->lyingIn.size(), i);
        EXPECT_TRUE(opening.contains(add->lyingIn.back()->contentBounds().center()))
            << "it lies outside the pan";
    }
    // The egg went in broken: its yolk shows in the pan.
    ASSERT_EQ(add->steps.front().dragImage.value_or(""), "drag_egg");
    EXPECT_GE(Picture(last).count(yolkColoured, opening), 100) << "the egg lies whole in the pan";
}

TEST_F(AssembledFoodTest, ThePressedPotatoLiesInTheBowlsOpeningAndPassesToTheNextStep) {
    const auto steps = shipped(MinigameKind::TimingBar, {rd::GarlicMashedPotatoes});
    ASSERT_FALSE(steps.empty());
    auto mash = pushKind<game::ContentMGTimingBar>(steps.front());
    ASSERT_TRUE(mash);
    ASSERT_TRUE(waitUntil([&] { return mash->waitingForTap; }, 3000));
    driver->wait(600);
    const Bounds opening = mash->recipient->opening();
    EXPECT_LT(Picture(shot("mash-before")).count(mashColoured, opening), 50) << "the bowl holds mash before";
    mash->pointer->cancelAllTransitions();
    mash->pointer->pointer->setRotation(0);
    driver->tap(240, 120);
    ASSERT_TRUE(waitUntil([&] { return driver->expect("Perfect").ok; }, 400));
    driver->wait(600);
    EXPECT_GE(Picture(shot("mash-after")).count(mashColoured, opening), 800) << "no mash in the bowl";
    ASSERT_TRUE(mash->foodLeft);
    EXPECT_EQ(mash->foodLeft->recipient, mash->recipient->name);
}

} // namespace
