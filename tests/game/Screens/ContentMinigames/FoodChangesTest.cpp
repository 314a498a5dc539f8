// What the player cooks is seen changing: one step of every minigame kind is played headless,
// the drawn frame is taken before the gesture and once its grade word shows, and the pictures of
// the ingredient's place and of the recipient's place must differ between the two (an egg that
// stays whole over an empty bowl leaves them alike; what is added goes out of sight into the
// recipient, so there the ingredient's place alone is compared). Where the food leaves before the
// grade (the cut halves, the built dish, the dipped piece), it is also seen changed before it
// goes. What an appliance is loaded with is seen in it and looks otherwise once it has cooked. A
// pour is seen as its figure tipping or shaking over the recipient while its stream falls into
// the recipient's opening, and gathers there. And what waits to be dragged, or rises dipped, is
// seen: at least half of its picture shows on the drawn frame. An egg broken into the bowl or
// fried in the pan is found by its yolk's colour inside the recipient's drawn opening, not above
// the rim nor on its front; what a step leaves in its pan lies there at the next step's start.

#include "engine/display/Capture.hpp"
#include "engine/display/Image.hpp"
#include "game/Screens/ContentMinigames/CarriedFood.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameAdd/ContentMGAdd.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameAssemble/ContentMGAssemble.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameDip/ContentMGDip.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameDip/DipedIngredient.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameHold/ContentMinigameHold.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameHold/HoldHud.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameMix/ContentMinigameMix.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameSlice/ContentMinigameSlice.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameTimingBar/ContentMGTimingBar.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameTimingBar/TimingBarPointer.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameTurnOff/ContentMinigameTurnOff.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameTurnOff/TurnOffHud.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameTurnOff/TurnOffUtensil.hpp"
#include "game/Screens/ContentMinigames/GrowingBar.hpp"
#include "game/Screens/ContentMinigames/LatchableIngredient.hpp"
#include "tests/game/Screens/ContentMinigames/MinigameKindsFixture.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

using engine::Bounds;
using engine::Value;
namespace rd = game::RecipesData;

/// A drawn frame, as RGBA pixels.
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
    const Uint8* at(int x, int y) const { return static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4; }
};

/// The share of the pixels of `region` (content units, drawn 1:1) that differ clearly.
double changedShare(const Picture& a, const Picture& b, const Bounds& region) {
    if (!a.s || !b.s || a.s->w != b.s->w || a.s->h != b.s->h) return 0;
    const int x0 = std::max(0, int(std::floor(region.xMin))), x1 = std::min(a.s->w, int(std::ceil(region.xMax)));
    const int y0 = std::max(0, int(std::floor(region.yMin))), y1 = std::min(a.s->h, int(std::ceil(region.yMax)));
    int changed = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Uint8 *p = a.at(x, y), *q = b.at(x, y);
            int d = 0;
            for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(int(p[k]) - int(q[k])));
            changed += d > 48;
            ++all;
        }
    return all ? double(changed) / all : 0;
}

/// The pixels of `region` that have an egg yolk's colour: a strong orange yellow.
int yolkPixels(const Picture& p, const Bounds& region) {
    if (!p.s) return 0;
    const int x0 = std::max(0, int(std::floor(region.xMin))), x1 = std::min(p.s->w, int(std::ceil(region.xMax)));
    const int y0 = std::max(0, int(std::floor(region.yMin))), y1 = std::min(p.s->h, int(std::ceil(region.yMax)));
    int yolk = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Uint8* c = p.at(x, y);
            yolk += c[0] > 190 && c[1] > 110 && c[1] < 225 && c[2] < 100 && c[0] - c[2] > 120;
        }
    return yolk;
}

/// The pixels of `region` that have riced potato's colour: a pale creamy yellow.
int potatoPixels(const Picture& p, const Bounds& region) {
    if (!p.s) return 0;
    const int x0 = std::max(0, int(std::floor(region.xMin))),
              x1 = std::min(p.s->w, int(std::ceil(region.xMax)));
    const int y0 = std::max(0, int(std::floor(region.yMin))),
              y1 = std::min(p.s->h, int(std::ceil(region.yMax)));
    int potato = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Uint8* c = p.at(x, y);
            potato += c[0] > 215 && c[1] > 200 && c[2] < 180 && c[0] - c[2] > 60;
        }
    return potato;
}

/// The band of `height` just above `b`.
Bounds bandAbove(const Bounds& b, double height) {
    return {b.xMin, b.yMin - height, b.xMax, b.yMin};
}

/// A recipient shows what went in over its rim: its place reaches a little above its picture.
Bounds withRim(Bounds b) {
    b.yMin -= 24;
    return b;
}

class FoodChangesTest : public gametest::MinigameKindsFixture {
protected:
    std::string shot(const std::string& name) {
        const std::string path = (temp.path() / (name + ".png")).string();
        EXPECT_TRUE(driver->screenshotTo(path).ok) << name;
        return path;
    }

    /// Asserts that both places changed by at least 3 % of their pixels.
    void expectChanged(const std::string& before, const std::string& after, const Bounds& ingredient,
                       const Bounds& recipient) {
        const Picture a(before), b(after);
        ASSERT_TRUE(a.s && b.s);
        EXPECT_GT(changedShare(a, b, ingredient), 0.03) << "the ingredient looks the same";
        EXPECT_GT(changedShare(a, b, recipient), 0.02) << "the recipient looks the same";
    }

    /// The share of the object's own picture that shows on the drawn frame: the frame with it and
    /// without it differ where it is seen, over as many pixels as it covers when drawn alone.
    double visibleShare(engine::DisplayObject& object) {
        const std::string alone = (temp.path() / "alone.png").string();
        if (!engine::captureObject(object, alone)) return 0;
        const Picture own(alone);
        if (!own.s) return 0;
        int covered = 0;
        for (int y = 0; y < own.s->h; ++y)
            for (int x = 0; x < own.s->w; ++x) covered += own.at(x, y)[3] > 128;
        const Bounds where = object.contentBounds();
        const std::string with = shot("with");
        object.setVisible(false);
        const std::string without = shot("without");
        object.setVisible(true);
        const Picture a(with), b(without);
        const double changed = changedShare(a, b, where) * std::max(0.0, std::round(where.width()) * std::round(where.height()));
        return covered ? changed / covered : 0;
    }

    /// Frames until a grade word shows; false after `maxMs`.
    bool graded(double maxMs = 3000) {
        return waitUntil(
            [&] {
                for (const char* word : {"Perfect", "Great", "Ok", "Bad", "Fail"})
                    if (driver->expect(word).ok) return true;
                return false;
            },
            maxMs);
    }

    void closeAll() {
        stack->popAllContents();
        driver->wait(20);
    }

    static rd::MinigameStepPtr timingStep(bool potato) {
        rd::TimingBarStep timing;
        timing.pointerLoopDuration = 1000;
        timing.recipient = "utensil_bowlgreen";
        timing.ingredient = potato ? rd::TimingIngredient{"MashPotato", "mashpotato"}
                                   : rd::TimingIngredient{"BreakEgg", "breakegg"};
        timing.steps = std::vector<Value>(1, Value(true));
        return std::make_shared<rd::MinigameStep>(potato ? "Mash" : "Eggs", timing);
    }

    static rd::MinigameStepPtr pourStep(const std::string& type, const std::string& particle,
                                        const std::string& recipient) {
        rd::HoldStep hold;
        hold.recipient = recipient;
        hold.growRate = 1;
        hold.resultsForPercentDifference = rd::ResultThresholds{5, 20};
        rd::HoldEntry entry;
        entry.typeName = type;
        entry.particleName = particle;
        entry.goalPercent = 50;
        hold.steps = std::vector<rd::HoldEntry>{entry};
        return std::make_shared<rd::MinigameStep>("Pour", hold);
    }
};

TEST_F(FoodChangesTest, ATimingTapBreaksTheEggOrPressesThePotatoIntoTheBowl) {
    for (bool potato : {false, true}) {
        SCOPED_TRACE(potato ? "mash potato" : "break egg");
        auto game = pushKind<game::ContentMGTimingBar>(timingStep(potato));
        ASSERT_TRUE(game);
        ASSERT_TRUE(waitUntil([&] { return game->waitingForTap; }, 3000));
        driver->wait(600); // the ingredient has appeared
        const Bounds ingredient = game->ingredient->contentBounds(), bowl = withRim(game->recipient->contentBounds());
        const std::string before = shot("timing-before");
        game->pointer->cancelAllTransitions();
        game->pointer->pointer->setRotation(0);
        driver->tap(240, 120);
        ASSERT_TRUE(waitUntil([&] { return driver->expect("Perfect").ok; }, 400));
        driver->wait(300);
        const std::string after = shot("timing-after");
        expectChanged(before, after, ingredient, bowl);
        if (!potato) {
            // The white and yolk lie in the bowl's opening, below its far rim; none on its front
            // or hanging above it.
            const Picture shown(after);
            const Bounds opening = game->recipient->opening(), picture = game->recipient->recipient->contentBounds();
            EXPECT_GE(yolkPixels(shown, opening), 120) << "no yolk in the bowl";
            EXPECT_EQ(yolkPixels(shown, {picture.xMin, opening.yMax + 2, picture.xMax, picture.yMax}), 0) << "yolk on the front";
            EXPECT_EQ(yolkPixels(shown, bandAbove(picture, 60)), 0) << "yolk above the bowl";
        }
        stack->popAllContents();
        driver->wait(20);
    }
}

TEST_F(FoodChangesTest, PressedPotatoFallsIntoTheBowlAndNothingPilesBehindItsFarRim) {
    auto game = pushKind<game::ContentMGTimingBar>(timingStep(true));
    ASSERT_TRUE(game);
    ASSERT_TRUE(waitUntil([&] { return game->waitingForTap; }, 3000));
    driver->wait(600);
    game->pointer->cancelAllTransitions();
    game->pointer->pointer->setRotation(0);
    driver->tap(240, 120);
    const Bounds opening = game->recipient->opening();
    // Pressed out of the ricer, strands fall over the far rim into the opening.
    driver->wait(650);
    EXPECT_GT(potatoPixels(Picture(shot("pressing")), opening), 20) << "no strands fall into the bowl";
    // Once pressed, nothing of the potato stays with the ricer, which stands behind the bowl: a
    // heap there would show over the far rim. What was pressed lies in the bowl.
    driver->wait(250);
    const std::string ricer = (temp.path() / "ricer.png").string();
    ASSERT_TRUE(engine::captureObject(*game->ingredient, ricer));
    const Picture alone(ricer);
    ASSERT_TRUE(alone.s);
    EXPECT_EQ(potatoPixels(alone, {0, 0, double(alone.s->w), double(alone.s->h)}), 0)
        << "potato left behind the bowl";
}

TEST_F(FoodChangesTest, AnEggDraggedIntoThePanLiesFlatInItSetsAndPassesToTheNextStep) {
    auto fry = pushKind<game::ContentMinigameTurnOff>(turnOffStep("fry", {"drag_egg"}));
    ASSERT_TRUE(fry && settled([&] { return fry->ingredientLatchable; }));
    const Bounds spot = fry->ingredientLatchable->latchable->contentBounds();
    auto pan = std::dynamic_pointer_cast<game::Pan>(fry->utensil);
    ASSERT_TRUE(pan);
    const engine::Point from = pan->localToContent(pan->opening.xMin, pan->opening.yMin);
    const engine::Point to = pan->localToContent(pan->opening.xMax, pan->opening.yMax);
    const Bounds opening{from.x, from.y, to.x, to.y}, picture = pan->figure->contentBounds();
    const std::string before = shot("pan-before");
    EXPECT_EQ(yolkPixels(Picture(before), opening), 0) << "the pan is not empty before";
    ASSERT_TRUE(dragTo([&] { return fry->ingredientLatchable; }, {240, 240},
                       [&] { return fry->turnOffHud->switchedOn; }, 4000));
    // Raw: white and yolk lying flat in the pan's opening, nothing of it on the rim above.
    const Picture raw(shot("pan-raw"));
    EXPECT_GE(yolkPixels(raw, opening), 150) << "no raw egg in the pan";
    EXPECT_EQ(yolkPixels(raw, bandAbove(picture, 60)), 0) << "the egg stands above the pan";
    ASSERT_TRUE(waitUntil([&] { return fry->turnOffHud->bar->currentPercent >= 80; }, 5000));
    driver->tap(240, 160);
    ASSERT_TRUE(waitUntil([&] { return driver->expect("Perfect").ok; }, 400));
    const Picture before_(before), cooked(shot("pan-after"));
    EXPECT_GT(changedShare(before_, cooked, spot), 0.03) << "the egg is still at its spot";
    // Set: it looks otherwise than raw, still in the opening with its yolk.
    EXPECT_GT(changedShare(raw, cooked, opening), 0.02) << "the egg looks as it came";
    EXPECT_GE(yolkPixels(cooked, opening), 150) << "the fried egg is not in the pan";
    // The next step finds the fried egg in its pan from the start.
    ASSERT_TRUE(waitUntil([&] { return !ended.empty(); }, 2000));
    closeAll();
    auto season = pushKind<game::ContentMinigameHold>(pourStep("seasonings", "salt", "utensil_fryingpan"));
    ASSERT_TRUE(season);
    ASSERT_TRUE(waitUntil([&] { return season->holdHud->touchAttached; }, 3000));
    EXPECT_GE(yolkPixels(Picture(shot("season-start")), season->recipient->opening()), 150) << "the egg was not carried";
}

TEST_F(FoodChangesTest, WhatAStepLeavesLastsOneStepAndOnlyInTheSameRecipient) {
    struct Case {
        const char* leftIn;
        const char* shownIn;
        int yolkAtLeast, yolkAtMost;
    };
    const Case cases[] = {{"utensil_fryingpan", "utensil_fryingpan", 150, 1 << 20}, {"utensil_fryingpan", "utensil_panred", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shownIn);
        game::CarriedFood::leave({c.leftIn, {{"utensil_fryingpan_friedegg"}}});
        for (int round = 0; round < 2; ++round) {
            auto hold = pushKind<game::ContentMinigameHold>(pourStep("seasonings", "salt", c.shownIn));
            ASSERT_TRUE(hold);
            ASSERT_TRUE(waitUntil([&] { return hold->holdHud->touchAttached; }, 3000));
            const int yolk = yolkPixels(Picture(shot("carried")), hold->recipient->opening());
            if (round == 0) {
                EXPECT_GE(yolk, c.yolkAtLeast);
                EXPECT_LE(yolk, c.yolkAtMost);
            } else {
                EXPECT_EQ(yolk, 0) << "the egg outlived the step it was carried to";
            }
            closeAll();
        }
    }
}

TEST_F(FoodChangesTest, TheSaucePouredIntoThePanIsInItWhileItIsStirred) {
    auto pour = pushKind<game::ContentMinigameHold>(pourStep("tomatosauce", "tomato", "utensil_panred"));
    ASSERT_TRUE(pour);
    ASSERT_TRUE(waitUntil([&] { return pour->holdHud->touchAttached; }, 3000));
    driver->touch("began", 240, 200, 0);
    ASSERT_TRUE(waitUntil([&] { return pour->holdHud->bar->currentPercent >= 50; }, 5000));
    driver->touch("ended", 240, 200, 0);
    ASSERT_TRUE(waitUntil([&] { return !ended.empty(); }, 3000));
    closeAll();
    auto step = turnOffStep("cook", {});
    std::get<rd::TurnOffStep>(step->params).recipientAttachment = "minigames_growingturnoff/utensil_panred";
    auto cook = pushKind<game::ContentMinigameTurnOff>(step);
    ASSERT_TRUE(cook);
    auto pan = std::dynamic_pointer_cast<game::Pan>(cook->utensil);
    ASSERT_TRUE(pan);
    const engine::Point from = pan->localToContent(pan->opening.xMin, pan->opening.yMin);
    const engine::Point to = pan->localToContent(pan->opening.xMax, pan->opening.yMax);
    const Bounds opening{from.x, from.y, to.x, to.y};
    ASSERT_TRUE(waitUntil([&] { return cook->turnOffHud->switchedOn; }, 4000));
    driver->wait(500);
    // Sauce red fills much of the pan's opening while the spoon stirs it.
    const Picture stirred(shot("sauce-stirred"));
    int red = 0, all = 0;
    for (int y = int(opening.yMin); y < int(opening.yMax); ++y)
        for (int x = int(opening.xMin); x < int(opening.xMax); ++x, ++all) {
            const Uint8* c = stirred.at(x, y);
            red += c[0] > 150 && c[1] < 90 && c[2] < 80;
        }
    EXPECT_GT(red, all / 4) << "the pan stirred is empty";
}

TEST_F(FoodChangesTest, SaltFallsAsSpecksOnTheEggAndLeavesItSeen) {
    game::CarriedFood::leave({"utensil_fryingpan", {{"utensil_fryingpan_friedegg"}}});
    auto hold = pushKind<game::ContentMinigameHold>(pourStep("seasonings", "salt", "utensil_fryingpan"));
    ASSERT_TRUE(hold);
    ASSERT_TRUE(waitUntil([&] { return hold->holdHud->touchAttached; }, 3000));
    const Bounds opening = hold->recipient->opening();
    const Picture before(shot("salt-before"));
    driver->touch("began", 240, 200, 0);
    ASSERT_TRUE(waitUntil([&] { return hold->holdHud->bar->currentPercent >= 50; }, 5000));
    driver->touch("ended", 240, 200, 0);
    ASSERT_TRUE(waitUntil([&] { return driver->expect("Perfect").ok; }, 400));
    const Picture after(shot("salt-after"));
    EXPECT_GT(changedShare(before, after, opening), 0.003) << "no salt on the egg";
    // Specks, not a cover: the yolk stays in sight.
    EXPECT_GE(yolkPixels(after, opening), yolkPixels(before, opening) * 7 / 10);
}

TEST_F(FoodChangesTest, AHoldPoursOrShakesIntoTheRecipient) {
    struct Case {
        const char* type;
        const char* particle;
        const char* recipient;
    };
    const Case cases[] = {{"olive", "olive", "utensil_pangray"},
                          {"seasonings", "salt", "utensil_fryingpan"},
                          {"grater", "parmesan", "utensil_bowlgreen"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto hold = pushKind<game::ContentMinigameHold>(pourStep(c.type, c.particle, c.recipient));
        ASSERT_TRUE(hold);
        ASSERT_TRUE(waitUntil([&] { return hold->holdHud->touchAttached; }, 3000));
        const Bounds figure = hold->ingredient->contentBounds();
        const Bounds recipient = withRim(hold->recipient->contentBounds()), opening = hold->recipient->opening();
        const std::string before = shot("hold-before");
        driver->touch("began", 240, 200, 0);
        ASSERT_TRUE(waitUntil([&] { return hold->holdHud->bar->currentPercent >= 50; }, 5000));
        // The stream is seen while the finger is down; the grade comes at the lift.
        const std::string pouring = shot("hold-pouring");
        driver->touch("ended", 240, 200, 0);
        ASSERT_TRUE(waitUntil([&] { return driver->expect("Perfect").ok; }, 400));
        const Picture a(before), b(pouring), after(shot("hold-after"));
        EXPECT_GT(changedShare(a, b, figure), 0.03) << "the figure does not pour";
        EXPECT_GT(changedShare(a, after, opening), 0.02) << "what was poured is not seen in the recipient's opening";
        // The stream falls from the figure down into the recipient's opening.
        const Bounds stream = hold->ingredient->emitter->contentBounds();
        EXPECT_GE(stream.yMax, recipient.yMin + 24) << "the stream stops short of the recipient";
        EXPECT_LE(stream.yMin, figure.yMax);
        EXPECT_GE(stream.xMin, recipient.xMin);
        EXPECT_LE(stream.xMax, recipient.xMax);
        stack->popAllContents();
        driver->wait(20);
    }
}

TEST_F(FoodChangesTest, WhatIsAddedGoesFromItsSpotToLieInTheBowlAndPassesToTheNextStep) {
    auto add = pushAdd(addStep(2));
    ASSERT_TRUE(add && settled(*add));
    const Bounds spot = add->addIngredient->latchable->contentBounds(), opening = add->recipient->opening();
    const std::string before = shot("add-before");
    ASSERT_TRUE(dragIn(*add));
    ASSERT_TRUE(settled(*add));
    ASSERT_TRUE(dragIn(*add));
    ASSERT_TRUE(graded());
    const Picture a(before), b(shot("add-after"));
    EXPECT_GT(changedShare(a, b, spot), 0.03) << "the ingredient is still at its spot";
    EXPECT_GT(changedShare(a, b, opening), 0.08) << "nothing lies in the bowl";
    ASSERT_EQ(add->lyingIn.size(), 2u);
    for (const auto& piece : add->lyingIn) {
        const Bounds lies = piece->contentBounds();
        EXPECT_TRUE(opening.contains(lies.center())) << "an ingredient lies outside the opening";
    }
    // The next step in the same bowl finds them there from its start.
    ASSERT_TRUE(waitUntil([&] { return !ended.empty(); }, 2000));
    closeAll();
    auto next = pushAdd(addStep(1));
    ASSERT_TRUE(next && settled(*next));
    EXPECT_GT(changedShare(a, Picture(shot("add-next")), opening), 0.08) << "what was added was not carried";
}

TEST_F(FoodChangesTest, ACutPartsThePieceOnTheBoard) {
    rd::SliceStep slice;
    slice.timeLimits = rd::TimeLimits{20, 10, 6};
    slice.resultsForCutDifference = rd::ResultThresholds{5, 20};
    slice.sliceAngleLimit = 15;
    slice.lineMinWidth = 30;
    rd::SliceGuide guide;
    guide.orientation = "vertical";
    guide.size = 240; // across the whole apple
    rd::SliceOffsets offsets;
    offsets.primaryXOffset = -20; // the left half moves aside, as the recipes' cuts do
    guide.sliceOffsets = offsets;
    rd::SliceItem apple;
    apple.ingredientType = "draw_apple";
    apple.slices = std::vector<rd::SliceGuide>{guide};
    slice.steps = std::vector<rd::SliceItem>{apple};
    auto game = pushKind<game::ContentMinigameSlice>(std::make_shared<rd::MinigameStep>("Slice", slice));
    ASSERT_TRUE(game);
    ASSERT_TRUE(waitUntil([&] { return game->strokesEnabled && game->guideLine; }, 3000));
    const Bounds piece = game->ingredientGroup->contentBounds(), board = game->cuttingBoard->contentBounds();
    const std::string before = shot("slice-before");
    const engine::Point from = game->guideLine->getPoint(game->guideLine->startPoint);
    const engine::Point to = game->guideLine->getPoint(game->guideLine->endPoint);
    driver->drag(from.x, from.y, to.x, to.y, 200);
    // The halves part on the board before they slide away.
    driver->wait(150);
    const std::string cut = shot("slice-cut");
    ASSERT_TRUE(graded());
    expectChanged(before, shot("slice-after"), piece, board);
    const Picture a(before), b(cut);
    EXPECT_GT(changedShare(a, b, piece), 0.03) << "the piece is whole";
}

TEST_F(FoodChangesTest, StirringTurnsWhatIsInTheBowlIntoTheMix) {
    rd::MixStep mix;
    mix.recipientType = "utensil_bowlgreenmix";
    mix.steps = std::vector<rd::MixEntry>{{std::string("mix_donutglaze")}};
    mix.ingredientTotalCyclesToEnd = 3;
    mix.correctAngularVelocity = 180;
    mix.velocityTolerance = 3;
    mix.angularVelocityLoopCheckTime = 0.5;
    mix.angularVelocityCheckMaxCount = 2;
    mix.resultsForErrorAverage = rd::ResultThresholds{2, 9};
    auto game = pushKind<game::ContentMinigameMix>(std::make_shared<rd::MinigameStep>("Mix", mix));
    ASSERT_TRUE(game);
    ASSERT_TRUE(waitUntil([&] { return game->takingTouches; }, 2000));
    const Bounds raw = game->rawPicture->contentBounds(), bowl = game->recipient->contentBounds();
    const std::string before = shot("mix-before");
    driver->circle(240, 160, 100, 3.2, 3.2 * 360 / 180 * 1000);
    ASSERT_TRUE(graded());
    expectChanged(before, shot("mix-after"), raw, bowl);
}

TEST_F(FoodChangesTest, ALayerLaidOnTheDishStaysOnIt) {
    rd::AssembleStep assemble;
    assemble.timeLimits = rd::timeLimitsFor(9, rd::easyMultiplier);
    assemble.colliderArea = rd::ColliderArea{150, 160};
    assemble.repeatAssemble = 1;
    assemble.steps = std::vector<rd::AssembleEntry>{{std::nullopt, std::string("assemble_cheesepepperbottom")},
                                                    {std::string("drag_cheese"), std::string("assemble_cheesepepperfill")}};
    auto game = pushKind<game::ContentMGAssemble>(std::make_shared<rd::MinigameStep>("Assemble", assemble));
    ASSERT_TRUE(game);
    ASSERT_TRUE(waitUntil([&] { return game->addIngredient && game->assembledIngredients; }, 3000));
    ASSERT_TRUE(settled([&] { return game->addIngredient; }));
    driver->wait(700); // the dish has slid in
    const Bounds spot = game->addIngredient->latchable->contentBounds();
    const Bounds dish = withRim(game->assembledIngredients->contentBounds());
    const std::string before = shot("assemble-before");
    auto offered = game->addIngredient;
    const engine::Point area{game->interiorCollider->x(), game->interiorCollider->y()};
    ASSERT_TRUE(dragTo([&] { return game->addIngredient; }, area,
                       [&] { return game->addIngredient != offered || game->graded; }));
    // The layer lies on the dish before the dish slides away.
    const std::string laid = shot("assemble-laid");
    ASSERT_TRUE(graded());
    expectChanged(before, shot("assemble-after"), spot, dish);
    const Picture a(before), b(laid);
    EXPECT_GT(changedShare(a, b, dish), 0.03) << "the dish has no new layer";
}

TEST_F(FoodChangesTest, DippingCoatsThePieceInTheBowlsBatter) {
    auto dip = pushKind<game::ContentMGDip>(dipStep(1));
    ASSERT_TRUE(dip && settled([&] { return dip->dipIngredient; }));
    const Bounds spot = dip->dipIngredient->latchable->contentBounds(), bowl = withRim(dip->recipient->contentBounds());
    // The bowl is seen holding its batter: its surface fills most of the opening.
    ASSERT_TRUE(dip->recipient->contents);
    {
        const Picture with(shot("batter"));
        dip->recipient->contents->setVisible(false);
        const Picture without(shot("no-batter"));
        dip->recipient->contents->setVisible(true);
        EXPECT_GE(changedShare(with, without, dip->recipient->opening()), 0.4) << "the batter is hidden";
    }
    const std::string before = shot("dip-before");
    ASSERT_TRUE(dragTo([&] { return dip->dipIngredient; }, {240, 250}, [&] { return dip->dippedIngredient != nullptr; }));
    // The piece rises out of the batter coated: over the bowl it looks otherwise than it came.
    ASSERT_TRUE(waitUntil([&] { return dip->dippedIngredient && dip->dippedIngredient->y() <= 150; }, 2000));
    const std::string rising = shot("dip-rising");
    ASSERT_TRUE(graded());
    const Picture a(before), b(rising), c(shot("dip-after"));
    EXPECT_GT(changedShare(a, c, spot), 0.03) << "the piece is still at its spot";
    EXPECT_GT(changedShare(a, b, bowl), 0.02) << "nothing rises out of the bowl";
}

/// The appliance's drawn opening (its pan's or bowl's, its basket, jar or window) on the screen.
Bounds openingOnScreen(const game::TurnOffUtensil& utensil) {
    const engine::Point a = utensil.insideGroup->localToContent(utensil.opening.xMin, utensil.opening.yMin);
    const engine::Point b = utensil.insideGroup->localToContent(utensil.opening.xMax, utensil.opening.yMax);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

/// Whether the middle of `food` lies inside `opening`.
bool lies(const Bounds& food, const Bounds& opening) {
    const double x = (food.xMin + food.xMax) / 2, y = (food.yMin + food.yMax) / 2;
    return opening.width() > 0 && x >= opening.xMin && x <= opening.xMax && y >= opening.yMin &&
           y <= opening.yMax;
}

TEST_F(FoodChangesTest, WhatAnApplianceIsLoadedWithIsSeenInItAndCooks) {
    struct Case {
        const char* action;
        const char* element;
    };
    const Case cases[] = {{"deep-fry", "drag_mushroom03"}, {"bake", "bakingTray"}, {"blender", "drag_apple"},
                          {"mixer", "drag_egg"},           {"fry", "drag_egg"},    {"cook", "drag_garlic"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        auto game = pushKind<game::ContentMinigameTurnOff>(turnOffStep(c.action, {c.element}));
        ASSERT_TRUE(game && settled([&] { return game->ingredientLatchable; }));
        const Bounds spot = game->ingredientLatchable->latchable->contentBounds();
        const Bounds utensil = game->utensil->contentBounds();
        const std::string before = shot("appliance-before");
        const engine::Point into = game->utensil->localToContent(game->utensil->loadPoint.x, game->utensil->loadPoint.y);
        ASSERT_TRUE(dragTo([&] { return game->ingredientLatchable; }, into, [&] { return game->turnOffHud->switchedOn; }, 4000));
        // What went in is seen in the appliance, lying in its opening (the pan's egg raw first).
        const auto& inner = game->utensil->insideGroup;
        engine::DisplayObjectPtr inside = !game->fryingStages.empty() ? game->fryingStages.front()
                                          : !game->loaded.empty()     ? game->loaded.back()->img
                                          : inner && inner->numChildren() > 0
                                              ? inner->child(inner->numChildren())
                                              : nullptr;
        ASSERT_TRUE(inside) << "nothing shows what went in";
        EXPECT_GE(visibleShare(*inside), 0.5) << "what went in is hidden";
        const Bounds opening = openingOnScreen(*game->utensil);
        const Bounds loadedAt = inside->contentBounds();
        EXPECT_TRUE(lies(loadedAt, opening)) << "what went in is not in the opening";
        const std::string loaded = shot("appliance-loaded");
        ASSERT_TRUE(waitUntil([&] { return game->turnOffHud->bar->currentPercent >= 80; }, 5000));
        driver->tap(240, 160);
        ASSERT_TRUE(graded(400));
        const std::string after = shot("appliance-after");
        expectChanged(before, after, spot, utensil);
        // (The mixer's batter is its bowl drawn filled, which the last check sees.)
        const engine::DisplayObjectPtr cooked =
            game->fryingStages.size() == 2 ? game->fryingStages.back() : inside;
        EXPECT_TRUE(lies(cooked->contentBounds(), opening)) << "what cooked is not in the opening";
        const Picture l(loaded), d(after);
        EXPECT_GT(changedShare(l, d, loadedAt), 0.03) << "what went in looks as it came";
        closeAll();
    }
}

// What is let go over an appliance's drawn opening (the mixer's bowl, the fryer's basket, the
// blender's jar, the oven, the pan) goes in, over its middle or its rim; let go well above it, it
// goes back to its spot. The drag hint ends inside that opening.
TEST_F(FoodChangesTest, WhatIsLetGoOverAnAppliancesDrawnOpeningGoesInAndAboveItDoesNot) {
    struct Case {
        const char* action;
        const char* element;
    };
    const Case cases[] = {{"mixer", "drag_egg"}, {"deep-fry", "drag_mushroom01"}, {"blender", "drag_apple"},
                          {"fry", "drag_egg"},   {"cook", "drag_garlic"},         {"bake", "bakingTray"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // Over the opening's middle, then over its left rim.
        for (int where = 0; where < 2; ++where) {
            auto game = pushKind<game::ContentMinigameTurnOff>(turnOffStep(c.action, {c.element}));
            ASSERT_TRUE(game && settled([&] { return game->ingredientLatchable; }));
            auto dropAt = [&](engine::Point to) {
                auto dragged = game->ingredientLatchable;
                // The fryer and the blender keep what they took in; the others let it go.
                auto taken = [&] { return game->ingredientLatchable != dragged || !game->loaded.empty(); };
                dragTo([&] { return game->ingredientLatchable; }, to, taken, 3000);
                return taken();
            };
            const Bounds opening = game->utensil->openingOnScreen();
            ASSERT_FALSE(opening.empty());
            const engine::Point hintEnd =
                game->utensil->localToContent(game->utensil->loadPoint.x, game->utensil->loadPoint.y);
            EXPECT_TRUE(opening.contains(hintEnd)) << "the drag hint ends outside the opening";
            if (where == 0) {
                // Well above it (clear of the opening by more than the thing dragged), it stays out.
                const Bounds thing = game->ingredientLatchable->drawnArea();
                const engine::Point above{opening.center().x,
                                          opening.yMin - std::max(thing.width(), thing.height()) / 2 - 30};
                if (above.y > 10) {
                    EXPECT_FALSE(dropAt(above)) << "taken in from above the opening";
                    ASSERT_TRUE(settled([&] { return game->ingredientLatchable; }));
                }
            }
            const engine::Point at =
                where == 0 ? opening.center() : engine::Point{opening.xMin + 2, opening.center().y};
            EXPECT_TRUE(dropAt(at)) << (where == 0 ? "not taken in over the middle"
                                                   : "not taken in over the rim");
            closeAll();
        }
    }
}

TEST_F(FoodChangesTest, WhatIsLetIntoTheBlenderLiesSideBySideOnTheJarsFloor) {
    auto game = pushKind<game::ContentMinigameTurnOff>(
        turnOffStep("blender", {"drag_apple", "drag_carrot", "drag_milk"}));
    ASSERT_TRUE(game);
    std::vector<Bounds> lying;
    for (std::size_t i = 0; i < 3; ++i) {
        // Each one let go at the same place, the hint's end.
        const engine::Point into =
            game->utensil->localToContent(game->utensil->loadPoint.x, game->utensil->loadPoint.y);
        ASSERT_TRUE(dragTo([&] { return game->ingredientLatchable; }, into,
                           [&] { return game->loaded.size() > i; }, 4000));
        lying.push_back(game->loaded.back()->img->contentBounds());
    }
    const Bounds jar = openingOnScreen(*game->utensil);
    for (std::size_t i = 0; i < lying.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(lying[i].xMin, jar.xMin);
        EXPECT_LE(lying[i].xMax, jar.xMax);
        EXPECT_GT(lying[i].center().y, jar.center().y) << "not down on the floor";
        EXPECT_LE(lying[i].yMax, jar.yMax);
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_GT(std::abs(lying[i].center().x - lying[j].center().x), lying[i].width() / 2)
                << "piled on " << j;
    }
    closeAll();
}

TEST_F(FoodChangesTest, TheMixersBowlShowsWhatTheStepBeforeAddedAndTurnsItIntoBatter) {
    game::CarriedFood::leave({"utensil_bowlgreen",
                              {{"drag_egg", true, -40, 0, 0.5},
                               {"drag_butter", true, 40, 0, 0.5},
                               {"drag_sugar", true, 0, -30, 1}}});
    auto game = pushKind<game::ContentMinigameTurnOff>(turnOffStep("mixer", {}));
    ASSERT_TRUE(game && game->utensil->insideGroup);
    driver->wait(900);
    const Bounds opening = openingOnScreen(*game->utensil);
    ASSERT_GE(game->utensil->insideGroup->numChildren(), 4) << "the batter and the three things added";
    // Each lies wholly inside the opening, the tall sugar too: none rises over the far rim.
    for (int i = 2; i <= game->utensil->insideGroup->numChildren(); ++i) {
        const Bounds b = game->utensil->insideGroup->child(i)->contentBounds();
        EXPECT_GE(b.xMin, opening.xMin - 1) << i;
        EXPECT_LE(b.xMax, opening.xMax + 1) << i;
        EXPECT_GE(b.yMin, opening.yMin - 1) << i;
        EXPECT_LE(b.yMax, opening.yMax + 1) << i;
    }
    const engine::DisplayObjectPtr egg = game->utensil->insideGroup->child(2);
    EXPECT_GE(visibleShare(*egg), 0.5) << "what was added is hidden at the start";
    EXPECT_TRUE(lies(egg->contentBounds(), opening));
    const std::string start = shot("mixer-start");
    ASSERT_TRUE(waitUntil(
        [&] { return game->turnOffHud->switchedOn && game->turnOffHud->bar->currentPercent >= 80; }, 6000));
    driver->tap(240, 160);
    ASSERT_TRUE(graded(400));
    const Picture a(start), b(shot("mixer-after"));
    EXPECT_GT(changedShare(a, b, opening), 0.2) << "the bowl holds what went in, not batter";
    // The batter fills the bowl's opening: without it the opening looks otherwise.
    ASSERT_TRUE(game->batter);
    const std::string mixed = shot("mixer-batter");
    game->batter->setVisible(false);
    const Picture c(mixed), d(shot("mixer-nobatter"));
    EXPECT_GT(changedShare(c, d, opening), 0.4) << "no batter once mixed";
    closeAll();
}

TEST_F(FoodChangesTest, WhatWaitsAtItsSpotAndWhatRisesDippedIsSeen) {
    {
        SCOPED_TRACE("add");
        auto add = pushAdd(addStep(1));
        ASSERT_TRUE(add && settled(*add));
        EXPECT_GE(visibleShare(*add->addIngredient->latchable), 0.5);
        stack->popAllContents();
        driver->wait(20);
    }
    {
        SCOPED_TRACE("deep-fry");
        auto fry = pushKind<game::ContentMinigameTurnOff>(turnOffStep("deep-fry", {"drag_mushroom01"}));
        ASSERT_TRUE(fry && settled([&] { return fry->ingredientLatchable; }));
        EXPECT_GE(visibleShare(*fry->ingredientLatchable->latchable), 0.5);
        stack->popAllContents();
        driver->wait(20);
    }
    {
        SCOPED_TRACE("dip");
        auto dip = pushKind<game::ContentMGDip>(dipStep(2));
        ASSERT_TRUE(dip && settled([&] { return dip->dipIngredient; }));
        EXPECT_GE(visibleShare(*dip->dipIngredient->latchable), 0.5) << "waiting";
        auto offered = dip->dipIngredient;
        ASSERT_TRUE(dragTo([&] { return dip->dipIngredient; }, {240, 250}, [&] { return dip->dippedIngredient != nullptr; }));
        // The dipped piece rises out of the bowl, coated, to stand over it.
        ASSERT_TRUE(waitUntil([&] { return dip->dippedIngredient && dip->dippedIngredient->y() <= 121; }, 2000));
        EXPECT_GE(visibleShare(*dip->dippedIngredient), 0.5) << "dipped";
        stack->popAllContents();
        driver->wait(20);
    }
}

} // namespace
