// The turn-off minigame played headless: the tap graded by the distance between the bar and the
// goal, the opening texts, the taps that are not heard (while the text slides in, while the bar
// rises, and a touch begun then and lifted after switch-on), the tray that stays in the oven,
// and every action's scene with its appliance.

#include "game/Screens/ContentMinigames/ContentMinigameTurnOff/ContentMinigameTurnOff.hpp"
#include "game/Screens/ContentMinigames/ContentDragHandTutorial.hpp"
#include "game/Utils/Utils.hpp"
#include "tests/game/Screens/ContentMinigames/MinigameKindsFixture.hpp"

#include <gtest/gtest.h>

namespace {

using game::ContentMinigameTurnOff;

// The middle of the 480 by 320 screen, where these tests tap to switch the appliance off.
constexpr double kX = 240, kY = 160;

class ContentMinigameTurnOffTest : public gametest::MinigameKindsFixture {
protected:
    // Runs the game until the HUD reports it is on, or gives false once maxMs has passed. Tests
    // wait for this before tapping, because earlier touches are ignored.
    bool switchedOn(ContentMinigameTurnOff& game, double maxMs = 3000) {
        return waitUntil([&] { return game.turnOffHud->switchedOn; }, maxMs);
    }
    double bar(ContentMinigameTurnOff& game) const { return game.turnOffHud->bar->currentPercent; }
};

// One graded tap: the bar's percentage when the finger comes down, the points the minigame must
// report, and the word it must show.
struct Tap {
    double at;
    double points;
    const char* word;
};

class ContentMinigameTurnOffTapTest : public ContentMinigameTurnOffTest, public ::testing::WithParamInterface<Tap> {};

TEST_P(ContentMinigameTurnOffTapTest, TheTapIsGradedByTheBarsDistanceToTheGoal) {
    const Tap c = GetParam();
    auto game = pushKind<ContentMinigameTurnOff>(turnOffStep("cook", {}));
    ASSERT_TRUE(game);
    ASSERT_TRUE(switchedOn(*game));
    // The wait ends on the first frame at or past the wanted percentage, and the next line demands
    // that very value. A new case therefore needs a percentage the bar lands on exactly; an
    // overshoot stops the test here instead of showing up as a wrong grade.
    ASSERT_TRUE(waitUntil([&] { return bar(*game) >= c.at; }, 5000));
    ASSERT_DOUBLE_EQ(bar(*game), c.at);
    driver->tap(kX, kY);
    EXPECT_FALSE(game->turnOffHud->switchedOn);
    EXPECT_DOUBLE_EQ(bar(*game), c.at) << "the bar stopped";
    // The word is looked for first, and briefly, because it shows before the minigame reports its
    // result.
    ASSERT_TRUE(waitUntil([&] { return driver->expect(c.word).ok; }, 400));
    ASSERT_TRUE(waitUntil([&] { return !ended.empty(); }, 3000));
    // The tolerance is there because an expected value such as 0.514 is written to three decimals.
    EXPECT_NEAR(ended[0], c.points, 0.0005);
}

// With the goal at 80 the taps are 2, 10, 20 and 20.5 away. Points fall from 1 through 0.514 to 0
// at a distance of 20, then drop straight to -1 half a percent further. The lambda names the cases
// by word and index, as in Perfect0 and Fail3.
INSTANTIATE_TEST_SUITE_P(GoalEighty, ContentMinigameTurnOffTapTest,
                         ::testing::Values(Tap{78, 1, "Perfect"}, Tap{70, 0.514, "Ok"}, Tap{60, 0, "Bad"},
                                           Tap{59.5, -1, "Fail"}),
                         [](const auto& info) { return info.param.word + std::to_string(info.index); });

TEST_F(ContentMinigameTurnOffTest, TheOpeningTextFollowsTheActionAndTheFirstElement) {
    struct Case {
        const char* action;
        std::vector<std::string> element;
        const char* text;
    };
    const Case cases[] = {{"fry", {"drag_egg"}, "Drag the ingredients!"},
                          {"bake", {"bakingTray"}, "Drag the tray!"},
                          {"mixer", {}, "Tap when it's done!"}};
    for (const Case& c : cases) {
        auto game = pushKind<ContentMinigameTurnOff>(turnOffStep(c.action, c.element));
        // Long enough for the opening text to have slid in.
        driver->wait(700);
        EXPECT_TRUE(driver->expect(c.text)) << c.action;
        // Cleared before the next case, so that a text left from this one cannot satisfy or
        // disturb the next search.
        stack->popAllContents();
        driver->wait(20);
    }
}

TEST_F(ContentMinigameTurnOffTest, TapsWhileTheTextSlidesInOrTheBarRisesAreNotHeard) {
    auto game = pushKind<ContentMinigameTurnOff>(turnOffStep("cook", {}));
    driver->wait(550);
    driver->tap(kX, kY); // the opening text slides in
    driver->wait(300);
    driver->tap(kX, kY); // the bar rises
    // A touch begun while the bar rises and lifted after switch-on switches nothing off.
    driver->touch("began", kX, kY, 0);
    ASSERT_TRUE(switchedOn(*game));
    driver->wait(100);
    driver->touch("ended", kX, kY, 0);
    // Still being on shows that both early taps and the late lift were ignored: a lift counts only
    // if its touch also began after switch-on.
    EXPECT_TRUE(game->turnOffHud->switchedOn);
    EXPECT_GT(bar(*game), 0);
    // A proper tap at 78 must still earn the full point, which shows that the ignored touches left
    // nothing behind that spoils a later one.
    ASSERT_TRUE(waitUntil([&] { return bar(*game) >= 78; }, 5000));
    driver->tap(kX, kY);
    ASSERT_TRUE(waitUntil([&] { return !ended.empty(); }, 3000));
    EXPECT_EQ(ended[0], 1);
}

TEST_F(ContentMinigameTurnOffTest, AFullBarFailsAndNoTouchSwitchesOffAfterIt) {
    auto game = pushKind<ContentMinigameTurnOff>(turnOffStep("mixer", {}, 80, 1));
    ASSERT_TRUE(switchedOn(*game));
    // No finger touches the screen here: the HUD switches itself off when the bar runs out, and
    // the bar then reads 99, not 100.
    ASSERT_TRUE(waitUntil([&] { return !game->turnOffHud->switchedOn; }, 3000));
    EXPECT_DOUBLE_EQ(bar(*game), 99);
    driver->tap(kX, kY);
    ASSERT_TRUE(waitUntil([&] { return !ended.empty(); }, 3000));
    // The fail comes from filling the bar, not from distance: 99 is 19 away from the goal of 80,
    // while a tap 20 away at 60 still earns 0. The tap after the end must not replace this result.
    EXPECT_EQ(ended[0], -1);
}

TEST_F(ContentMinigameTurnOffTest, TheTrayDropsToTheWaitingPointAndOnceInTheOvenStaysThere) {
    auto game = pushKind<ContentMinigameTurnOff>(turnOffStep("bake", {"bakingTray"}));
    ASSERT_TRUE(waitUntil([&] { return game->ingredientLatchable != nullptr; }, 900));
    // Kept in its own pointer because the game's member becomes null once the tray is in, and the
    // checks below still need the tray and its picture.
    auto tray = game->ingredientLatchable;
    auto rest = settled([&] { return game->ingredientLatchable; });
    ASSERT_TRUE(rest);
    EXPECT_NEAR(rest->x, 240, 2);
    EXPECT_NEAR(rest->y, 80, 2) << "the waiting point, 80 above the centre";
    driver->drag(rest->x, rest->y, 240, 210, 200);
    ASSERT_TRUE(waitUntil([&] { return game->ingredientLatchable == nullptr; }, 3000)) << "the tray went in";
    ASSERT_TRUE(tray->img);
    EXPECT_EQ(tray->img->parent(), game->utensil->insideGroup) << "its picture shows inside the oven";
    // Where the tray's picture now stands on screen. The next drag starts from here and pulls
    // upward, so an unchanged y afterwards means that the oven held it.
    const double x = tray->img->localToContent(0, 0).x, y = tray->img->localToContent(0, 0).y;
    driver->drag(x, y, 240, 60, 200);
    driver->wait(300);
    EXPECT_EQ(tray->img->parent(), game->utensil->insideGroup);
    EXPECT_NEAR(tray->img->localToContent(0, 0).y, y, 0.5) << "it cannot be dragged out";
    ASSERT_TRUE(switchedOn(*game));
}

TEST_F(ContentMinigameTurnOffTest, EveryActionBuildsItsAppliance) {
    struct Case {
        const char* action;
        const char* appliance;
        double y;
        bool walls;
    };
    // The y values are the heights at which the appliances stand; the oven is the one case built
    // without walls.
    const Case cases[] = {{"cook", "Pan", 270, true},    {"fry", "Pan", 270, true},
                          {"bake", "Oven", 210, false},  {"deep-fry", "Fryer", 210, true},
                          {"mixer", "Mixer", 140, true}, {"blender", "Blender", 290, true}};
    for (const Case& c : cases) {
        auto game = pushKind<ContentMinigameTurnOff>(turnOffStep(c.action, {}));
        ASSERT_TRUE(game->utensil) << c.action;
        EXPECT_EQ(game->utensil->typeName(), c.appliance) << c.action;
        EXPECT_DOUBLE_EQ(game->utensil->y(), c.y) << c.action;
        EXPECT_EQ(game->walls != nullptr, c.walls) << c.action;
        EXPECT_EQ(game->utensil->latchType, engine::Value("utensilLatch"));
        EXPECT_TRUE(engine::Physics::current().body(game->utensil.get())) << c.action;
        ASSERT_TRUE(switchedOn(*game)) << c.action;
        driver->wait(100);
        driver->tap(kX, kY);
        ASSERT_TRUE(waitUntil([&] { return !ended.empty(); }, 3000)) << c.action;
        // Emptied so that the next action's wait cannot end at once on this action's result.
        ended.clear();
        driver->wait(300);
    }
}

} // namespace

namespace {

/// The drag hint standing on the stack.
std::shared_ptr<game::ContentDragHandTutorial> hintOn(qv::QVContentStack& stack) {
    // Contents are numbered from 1, so the search runs from the count down to 1 and the hint with
    // the highest number wins. Without a hint the result is null, which the caller reports as a
    // failure.
    for (int i = stack.getAmountContents(); i >= 1; --i)
        if (auto hint = std::dynamic_pointer_cast<game::ContentDragHandTutorial>(stack.peekContent(engine::Value(i))))
            return hint;
    return nullptr;
}

class ContentMinigameTurnOffLoadingTest : public ContentMinigameTurnOffTest {
protected:
    /// Plays an element: the first name is dragged along the hint's path, every later one from
    /// where it waits to the hint's end; gives the hint's ends.
    std::pair<engine::Point, engine::Point> loadAlongTheHint(ContentMinigameTurnOff& game, std::size_t count) {
        // Filled from the hint while the first item waits, then reused, so later items need no
        // hint of their own.
        std::optional<std::pair<engine::Point, engine::Point>> path;
        for (std::size_t i = 0; i < count; ++i) {
            // Reads the member anew at each call, since the game replaces the waiting item as soon
            // as one has been taken in.
            auto current = [&] { return game.ingredientLatchable; };
            auto rest = settled(current);
            if (!rest) {
                // ADD_FAILURE with a break, because the ASSERT macros return without a value and
                // cannot be used in a function that returns one.
                ADD_FAILURE() << "item " << i << " never rests at the waiting point";
                break;
            }
            EXPECT_NEAR(rest->x, game.latchPositions->get(1.0).asTable()->get("x").asNumber(), 1) << "item " << i;
            EXPECT_NEAR(rest->y, game.latchPositions->get(1.0).asTable()->get("y").asNumber(), 1) << "item " << i;
            if (!path) {
                auto hint = hintOn(*stack);
                if (!hint) {
                    ADD_FAILURE() << "no drag hint";
                    break;
                }
                path = std::make_pair(hint->initialPoint, hint->finalPoint);
            }
            auto dragged = game.ingredientLatchable;
            const engine::Point from = i == 0 ? path->first : *rest;
            driver->drag(from.x, from.y, path->second.x, path->second.y, 300);
            // Appliances show a taken item in different ways: some add it to loaded, others clear
            // the waiting item or put the next one in its place. Any of the three counts, and
            // dragged was saved beforehand for the last comparison.
            EXPECT_TRUE(waitUntil([&] { return game.loaded.size() == i + 1 || !game.ingredientLatchable ||
                                               game.ingredientLatchable != dragged; },
                                  2000))
                << "item " << i << " latched";
        }
        // If the loop broke off before a hint was found, both ends are the default point; the
        // failure has already been recorded.
        return path.value_or(std::make_pair(engine::Point{}, engine::Point{}));
    }
};

TEST_F(ContentMinigameTurnOffLoadingTest, BlenderItemsDraggedAlongTheHintLatchAndRestInTheDrawnJar) {
    auto step = turnOffStep("blender", {"drag_apple", "drag_carrot", "drag_milk"});
    auto game = pushKind<ContentMinigameTurnOff>(step);
    ASSERT_TRUE(waitUntil([&] { return game->ingredientLatchable != nullptr; }, 1500));
    auto first = game->ingredientLatchable;
    EXPECT_DOUBLE_EQ(first->latchable->xScale(), 0.5) << "shown at half size";
    auto fullSize = game::LatchableIngredient::new_(engine::Table::of({{"name", "drag_apple"}}), nullptr);
    // Mass follows area, so a body at half the width and half the height has 0.5 * 0.5 = 0.25 of
    // the full mass. A body left at full size under the smaller picture would fail here.
    EXPECT_NEAR(engine::Physics::current().body(first->latchable.get())->mass(),
                0.25 * engine::Physics::current().body(fullSize->latchable.get())->mass(), 1e-6)
        << "its body is the size of the half-size picture";
    // The comparison piece is taken away before loading starts, so that it has no part in the
    // play.
    fullSize->latchable->removeSelf();
    loadAlongTheHint(*game, 3);
    ASSERT_EQ(game->loaded.size(), 3u);
    ASSERT_TRUE(switchedOn(*game)) << "the bar switches on";
    // The drawn jar: the cup's back picture, on screen.
    auto blender = std::dynamic_pointer_cast<game::Blender>(game->utensil);
    ASSERT_TRUE(blender);
    engine::Bounds jar = blender->child(2)->contentBounds();
    EXPECT_GT(jar.yMin, 0);
    EXPECT_LT(jar.yMax, 320) << "the jar stands on screen";
    for (const auto& item : game->loaded) {
        ASSERT_TRUE(item->img);
        EXPECT_EQ(item->img->parent(), blender->insideGroup) << "shown inside the jar";
        // Bounds are compared in screen coordinates, so the item's scale and its parent's position
        // are already included. The bottom edge alone gets one unit of slack, for an item resting
        // on the jar's floor.
        const engine::Bounds b = item->img->contentBounds();
        EXPECT_GE(b.xMin, jar.xMin);
        EXPECT_LE(b.xMax, jar.xMax);
        EXPECT_GE(b.yMin, jar.yMin);
        EXPECT_LE(b.yMax, jar.yMax + 1);
    }
    driver->tap(kX, kY);
    ASSERT_TRUE(waitUntil([&] { return !ended.empty(); }, 3000));
}

TEST_F(ContentMinigameTurnOffLoadingTest, EveryAppliancesHintPathLoadsIt) {
    struct Case {
        const char* action;
        std::vector<std::string> element;
    };
    const Case cases[] = {{"fry", {"drag_egg"}},          {"cook", {"drag_egg"}},  {"deep-fry", {"drag_mushroom03"}},
                          {"mixer", {"drag_butter"}},     {"bake", {"bakingTray"}}, {"blender", {"drag_milk", "drag_egg"}}};
    for (const Case& c : cases) {
        auto game = pushKind<ContentMinigameTurnOff>(turnOffStep(c.action, c.element));
        ASSERT_TRUE(waitUntil([&] { return game->ingredientLatchable != nullptr; }, 1500)) << c.action;
        const auto [from, to] = loadAlongTheHint(*game, c.element.size());
        // The hint must end at the appliance's own load point, converted to screen coordinates;
        // otherwise it would teach the player a drag that misses.
        EXPECT_NEAR(to.x, game->utensil->localToContent(game->utensil->loadPoint.x, game->utensil->loadPoint.y).x, 1e-9);
        ASSERT_TRUE(switchedOn(*game)) << c.action << ": loaded, the bar switches on";
        driver->tap(kX, kY);
        ASSERT_TRUE(waitUntil([&] { return !ended.empty(); }, 3000)) << c.action;
        ended.clear();
        stack->popAllContents();
        driver->wait(20);
    }
}

} // namespace
