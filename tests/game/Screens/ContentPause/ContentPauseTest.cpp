// The pause screen over a paused add minigame: the back key pauses from the opening on, the
// how-to of the kind, the frozen countdown, resuming by the back key, Home leading back to book
// selection once (the back key during the close ignored), the ending fade that cannot be paused
// and a finger held on an ingredient that moves nothing while paused.

#include "game/Screens/ContentPackSelection/ContentPackSelection.hpp"
#include "game/Screens/ContentPause/ContentPause.hpp"
#include "tests/game/Screens/RecipeRunFixture.hpp"
#include "tests/game/Screens/RecordingScreen.hpp"

#include <gtest/gtest.h>
#include <map>
#include "tests/support/ScreenTexts.hpp"

namespace {

using engine::Args;
using engine::Value;

// Pushes a recipe run on the headless driver, pauses it with the back key and checks what the
// pause screen shows, freezes and leads to. Three signals get a counting listener in SetUp, after
// the base fixture is up, and TearDown takes the listeners off before the base goes down. A test
// typically pushes a run, waits for its minigame, presses back, then reads the counts in posted,
// the content on top of the stack and the state of the minigame underneath.
class ContentPauseTest : public gametest::RecipeRunFixture {
protected:
    void SetUp() override {
        RecipeRunFixture::SetUp();
        // The lambda copies only the pointer to a string literal, which stays valid for the whole
        // program, so each listener keeps counting under its own signal name.
        for (const char* signal : {"kPauseMinigameGameObjects", "kResumeMinigameGameObjects", "kCleanUpAndGoToLevelSelection"}) {
            Value listener([this, signal](const Args&) {
                ++posted[signal];
                return Args{};
            });
            // The Value is kept because TearDown has to hand deregister the very listener that was
            // registered here.
            listeners_.push_back({signal, listener});
            qv::QVNotification::shared().register_(Value(signal), listener);
        }
    }
    void TearDown() override {
        // The listeners capture this, so they must be gone before the fixture is destroyed; a
        // signal posted later would otherwise write into a dead map.
        for (const auto& [signal, listener] : listeners_) qv::QVNotification::shared().deregister(Value(signal), listener);
        RecipeRunFixture::TearDown();
    }
    bool back() { return driver->key("back"); }

    // Times each signal was heard. Reading with operator[] creates a missing entry as 0, so a
    // signal that was never posted compares equal to 0.
    std::map<std::string, int> posted;

private:
    std::vector<std::pair<std::string, Value>> listeners_;
};

TEST_F(ContentPauseTest, HowToRowsOfEveryKind) {
    const std::pair<const char*, const char*> rows[] = {
        {"kSliceMinigame", "pausetutorial_cut"},     {"kMixMinigame", "pausetutorial_mix"},
        {"kAddMinigame", "pausetutorial_add"},       {"kAssembleMinigame", "pausetutorial_assemble"},
        {"kDipMinigame", "pausetutorial_add"},       {"kTimingMinigame", "pausetutorial_timing"},
        {"kHoldMinigame", "pausetutorial_holding"},  {"kTurnOffMinigame", "pausetutorial_growing"}};
    for (const auto& [type, picture] : rows) {
        auto how = game::ContentPause::howTo(type);
        // Stops the test before the next line dereferences a missing row; the type in the message
        // tells which kind failed.
        ASSERT_TRUE(how) << type;
        EXPECT_EQ(how->first, picture);
    }
    // Dip shares both picture and text with add, while turn-off has a picture of its own and
    // borrows only the text of timing.
    EXPECT_EQ(game::ContentPause::howTo("kDipMinigame")->second, game::ContentPause::howTo("kAddMinigame")->second);
    EXPECT_EQ(game::ContentPause::howTo("kTurnOffMinigame")->second, game::ContentPause::howTo("kTimingMinigame")->second);
    EXPECT_FALSE(game::ContentPause::howTo(""));
}

TEST_F(ContentPauseTest, TheBackKeyDuringTheOpeningPausesAndTheScreenShowsTheAddHowTo) {
    pushRun({addStep(2)});
    driver->wait(500);
    EXPECT_TRUE(back());
    // Checked with no wait after the key: the signal is posted and the pause screen is on the
    // stack before back() returns.
    EXPECT_EQ(posted["kPauseMinigameGameObjects"], 1);
    auto pause = top<game::ContentPause>();
    ASSERT_TRUE(pause);
    driver->wait(600);
    EXPECT_TRUE(driver->expect("Omelet"));
    ASSERT_TRUE(pause->picture);
    EXPECT_EQ(pause->picture->name(), "pausetutorial_add");
    EXPECT_TRUE(driver->expect("Drag the ingredient into the recipient."));
}

// In the landscape window and in the wider 16:10 one (512 x 320, 16 more on either side).
class ContentPauseWalkTest : public ContentPauseTest, public ::testing::WithParamInterface<int> {
protected:
    // The width is set in the constructor because googletest runs SetUp only afterwards, so the
    // fixture's setup already finds it.
    ContentPauseWalkTest() { windowWidth = GetParam(); }
};

TEST_P(ContentPauseWalkTest, ThePauseScreenCanBeReadAndStaysOnTheScreen) {
    pushRun({addStep(2)});
    driver->wait(1000);
    back();
    driver->wait(600);
    auto pause = top<game::ContentPause>();
    ASSERT_TRUE(pause);
    const auto faults = gametest::screenFaults(pause);
    EXPECT_TRUE(faults.empty()) << gametest::joined(faults);
    // The recipe's name stands centred over the box, as the line under it does.
    std::vector<gametest::Drawn> drawn;
    gametest::collect(pause->box, drawn);
    // Only what is drawn inside the box is searched. The assertion after it keeps the end iterator
    // from being dereferenced when the name is absent.
    const auto title = std::find_if(drawn.begin(), drawn.end(), [](const gametest::Drawn& d) { return d.label == "Omelet"; });
    ASSERT_NE(title, drawn.end());
    EXPECT_NEAR(title->bounds.center().x, pause->box->contentBounds().center().x, 1);
}

// Names the cases width480 and width512; googletest accepts only letters, digits and underscores
// here.
INSTANTIATE_TEST_SUITE_P(Windows, ContentPauseWalkTest, ::testing::Values(480, 512),
                         [](const auto& info) { return "width" + std::to_string(info.param); });

TEST_F(ContentPauseTest, PausedTimeIsNotCountedAndTheBackKeyResumes) {
    auto run = pushRun({addStep(2)});
    driver->wait(1000);
    auto add = top<game::ContentMGAdd>();
    ASSERT_TRUE(add && add->gameTime);
    back();
    // Copied right after the pause, so the exact comparison after five more seconds fails if even
    // one frame is counted.
    const double frozen = *add->gameTime;
    driver->wait(5000);
    EXPECT_DOUBLE_EQ(*add->gameTime, frozen);
    EXPECT_TRUE(back());
    EXPECT_EQ(posted["kResumeMinigameGameObjects"], 0) << "the screen closes first";
    driver->wait(400);
    EXPECT_EQ(posted["kResumeMinigameGameObjects"], 1);
    EXPECT_FALSE(top<game::ContentPause>());
    driver->wait(500);
    // Some 900 ms have passed since the back key: 400 for the close and 500 after it. A countdown
    // that restarted at the key press would have lost about 0.9 s and miss the 0.7 s bound below.
    EXPECT_LT(*add->gameTime, frozen);
    EXPECT_GT(*add->gameTime, frozen - 0.7) << "only the time since the resume counts";
}

TEST_F(ContentPauseTest, HomeLeadsBackToBookSelectionOnceAndTheBackKeyDuringTheCloseIsIgnored) {
    // A draw of 0 lies below the gift chance, so any roll would set the flag; finding it unset at
    // the end shows that leaving by Home makes no roll.
    game::ContentRecipeGame::giftDraw() = [] { return 0.0; };
    pushRun({addStep(2)});
    driver->wait(1000);
    back();
    driver->wait(600);
    ASSERT_TRUE(driver->tapText("homeButton"));
    // Pressed while the screen is already closing for Home. If it were obeyed, the resume count
    // below would not stay 0.
    back();
    driver->wait(350);
    EXPECT_EQ(posted["kCleanUpAndGoToLevelSelection"], 1);
    EXPECT_EQ(posted["kResumeMinigameGameObjects"], 0);
    driver->wait(600);
    // Book selection comes in under its own 200 ms fade from black.
    EXPECT_TRUE(waitUntil([&] { return stack->getAmountContents() == 1; }, 400));
    ASSERT_EQ(stack->getAmountContents(), 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<game::ContentPackSelection>(stack->peekContent()));
    EXPECT_TRUE(driver->expect("Beginner's Cookbook"));
    EXPECT_TRUE(game::RecordingScreens::received(game::paths().gameOverLevelWinContentScriptFile).empty());
    EXPECT_TRUE(game::RecordingScreens::received(game::paths().gameOverLevelLoseContentScriptFile).empty());
    EXPECT_FALSE(qv::QVSettingsFile::shared().read("kIngredientSpecialGift").truthy()) << "no gift roll";
}

TEST_F(ContentPauseTest, TheBackKeyDuringTheEndingFadeDoesNothing) {
    auto add = pushAdd(addStep(1, {0.3, 0.15, 0.09}));
    // The waits are ordered so that the key lands in the ending fade: first the minigame is
    // graded, then the fade reaches the top of the stack. Pressed earlier, the key could still
    // pause.
    ASSERT_TRUE(waitUntil([&] { return add->graded; }, 2000));
    ASSERT_TRUE(waitUntil([&] { return std::dynamic_pointer_cast<game::ContentFade>(stack->peekContent()) != nullptr; }, 3000));
    back();
    EXPECT_EQ(posted["kPauseMinigameGameObjects"], 0);
    // The ignored key must not hold up the ending either: it still arrives, and exactly once.
    ASSERT_TRUE(waitUntil([&] { return !ended.empty(); }, 1000));
    EXPECT_EQ(ended.size(), 1u);
}

TEST_F(ContentPauseTest, AFingerHeldOnAnIngredientAtThePauseMovesNothingUntilTheResume) {
    pushRun({addStep(2)});
    driver->wait(800);
    auto add = top<game::ContentMGAdd>();
    auto spot = settled(*add);
    ASSERT_TRUE(spot);
    auto& runtime = driver->runtime();
    runtime.injectTouch("began", spot->x, spot->y, 1);
    driver->wait(50);
    runtime.injectTouch("moved", spot->x - 40, spot->y + 60, 1);
    driver->wait(200);
    back();
    // Taken after the pause because the drag has already carried the ingredient off its spot; this
    // is the position it has to keep.
    const engine::Point at = add->addIngredient->latchable->truePosition();
    // Twenty moves 50 ms apart take the held finger from x 240 to 259 over one second, and the
    // release below also falls within the pause.
    for (int i = 0; i < 20; ++i) {
        runtime.injectTouch("moved", 240 + i, 250, 1);
        driver->wait(50);
    }
    runtime.injectTouch("ended", 260, 250, 1);
    driver->wait(100);
    const engine::Point still = add->addIngredient->latchable->truePosition();
    EXPECT_DOUBLE_EQ(still.x, at.x);
    EXPECT_DOUBLE_EQ(still.y, at.y);
    // The touches made while paused must not have closed the pause screen; only the back key that
    // follows resumes.
    EXPECT_EQ(posted["kResumeMinigameGameObjects"], 0);
    back();
    ASSERT_TRUE(settled(*add)) << "let go at the pause, it travels back to its spot after the resume";
    EXPECT_EQ(add->nextIndex, 1u);
}

} // namespace
