#include "engine/core/Log.hpp"
#include "engine/services/NativeDialogs.hpp"
#include "tests/support/QuietConsoleTest.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

class NativeDialogsTest : public testsupport::RecordingQuietTest {
protected:
    NativeDialogs dialogs;
};

TEST_F(NativeDialogsTest, AnsweredByIndexAndByLabel) {
    auto quit = dialogs.showAlert("Quit?", "Leave the kitchen?", {"No", "Yes"}, recorder());
    auto second = dialogs.showAlert("Error", "Try again", {"OK"}, recorder());
    ASSERT_EQ(dialogs.pendingAlerts().size(), 2u);
    EXPECT_EQ(dialogs.frontAlert(), quit) << "the oldest alert is the one on screen";

    EXPECT_FALSE(dialogs.answer(3)) << "no third button";
    EXPECT_FALSE(dialogs.answerByLabel("OK")) << "the front alert has no OK button";
    EXPECT_TRUE(answers.empty());

    EXPECT_TRUE(dialogs.answer(2));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]->get("name"), Value("completion"));
    EXPECT_EQ(answers[0]->get("action"), Value("clicked"));
    EXPECT_EQ(answers[0]->get("index"), Value(2));
    EXPECT_FALSE(quit->open);

    EXPECT_EQ(dialogs.frontAlert(), second);
    EXPECT_TRUE(dialogs.answerByLabel("OK"));
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1]->get("index"), Value(1));
    EXPECT_TRUE(dialogs.pendingAlerts().empty());
    EXPECT_FALSE(dialogs.answer(1));
}

TEST_F(NativeDialogsTest, CancelledByHandleAnswersCancelledOnce) {
    auto a = dialogs.showAlert("Busy", "Please wait", {"OK"}, recorder());
    EXPECT_TRUE(dialogs.cancelAlert(a));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]->get("action"), Value("cancelled"));
    EXPECT_FALSE(answers[0]->has("index"));
    EXPECT_FALSE(dialogs.cancelAlert(a));
    EXPECT_FALSE(dialogs.answer(a, 1)) << "a closed alert takes no click";
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_FALSE(dialogs.cancelAlert(nullptr));
}

TEST_F(NativeDialogsTest, AlertWithoutListenerOrButtons) {
    auto a = dialogs.showAlert("Note", "Saved", std::vector<std::string>{});
    EXPECT_EQ(a->buttons, std::vector<std::string>{"OK"});
    EXPECT_TRUE(dialogs.answerByLabel("OK"));
    // Table-form buttons and a table listener with a "completion" method.
    auto listener = Table::make();
    int calls = 0;
    listener->set("completion", Value([&](const Args& args) -> Args {
                      EXPECT_EQ(args.size(), 2u);
                      ++calls;
                      return {};
                  }));
    dialogs.showAlert("T", "M", Table::list({"A", "B"}), Value(listener));
    EXPECT_EQ(dialogs.frontAlert()->buttons, (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(dialogs.answerByLabel("B"));
    EXPECT_EQ(calls, 1);
}

TEST_F(NativeDialogsTest, ListenerThatShowsANewAlertQueuesIt) {
    dialogs.showAlert("First", "", {"Next"}, Value([&](const Args&) -> Args {
                          dialogs.showAlert("Second", "", {"Done"}, recorder());
                          return {};
                      }));
    EXPECT_TRUE(dialogs.answer(1));
    ASSERT_TRUE(dialogs.frontAlert());
    EXPECT_EQ(dialogs.frontAlert()->title, "Second");
}

TEST_F(NativeDialogsTest, BusyIndicatorIsReplaceable) {
    int redraws = 0;
    dialogs.setChangeListener([&] { ++redraws; });
    dialogs.setActivityIndicator(true);
    EXPECT_TRUE(dialogs.activityIndicatorVisible());
    EXPECT_EQ(redraws, 1);

    std::vector<bool> calls;
    auto engineOwn = dialogs.setActivityIndicatorFunction([&](bool v) { calls.push_back(v); });
    dialogs.setActivityIndicator(false);
    EXPECT_EQ(calls, std::vector<bool>{false});
    EXPECT_TRUE(dialogs.activityIndicatorVisible()) << "the replacement decides";
    engineOwn(false); // a replacement may chain to the engine's own
    EXPECT_FALSE(dialogs.activityIndicatorVisible());

    dialogs.setActivityIndicatorFunction(nullptr);
    dialogs.setActivityIndicator(true);
    EXPECT_TRUE(dialogs.activityIndicatorVisible());
}

} // namespace
} // namespace engine

// --- The drawing on the stage --------------------------------------------------------------------

#include "engine/display/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/services/NativeDialogsOverlay.hpp"

namespace engine {
namespace {

class DialogOverlayTest : public testsupport::QuietConsoleTest {
protected:
    Runtime runtime;
    NativeDialogs dialogs;
};

TEST_F(DialogOverlayTest, TapOnAButtonAnswersItsIndexAndTouchesGoNoFurther) {
    auto below = newRect(&runtime.stage(), 160, 240, 320, 480);
    int touchesBelow = 0;
    below->addEventListener("touch", Value([&](const Args&) -> Args {
                                ++touchesBelow;
                                return {Value(true)};
                            }));
    DialogOverlay overlay(runtime, dialogs);
    EXPECT_EQ(overlay.group()->numChildren(), 0);

    std::vector<TablePtr> answers;
    dialogs.showAlert("Quit?", "Leave the kitchen?", {"No", "Yes"}, Value([&](const Args& args) -> Args {
                          answers.push_back(args.at(0).asTable());
                          return {};
                      }));
    EXPECT_GT(overlay.group()->numChildren(), 0);
    EXPECT_EQ(runtime.stage().child(runtime.stage().numChildren()), overlay.group()) << "drawn on top";

    runtime.injectTouch("began", 5, 5);
    runtime.injectTouch("ended", 5, 5);
    EXPECT_EQ(touchesBelow, 0) << "the dimmed screen takes every touch";
    EXPECT_TRUE(answers.empty());

    auto yes = overlay.buttonPosition(2);
    ASSERT_TRUE(yes);
    EXPECT_FALSE(overlay.buttonPosition(3));
    runtime.injectTouch("began", yes->x, yes->y);
    runtime.injectTouch("ended", yes->x, yes->y);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]->get("index"), Value(2));
    EXPECT_EQ(overlay.group()->numChildren(), 0) << "nothing is left drawn";

    runtime.injectTouch("began", 5, 5);
    EXPECT_EQ(touchesBelow, 1);
}

TEST_F(DialogOverlayTest, StaysOnTopAndDrawsTheBusyIndicator) {
    DialogOverlay overlay(runtime, dialogs);
    dialogs.setActivityIndicator(true);
    EXPECT_GT(overlay.group()->numChildren(), 0);
    newRect(&runtime.stage(), 10, 10, 5, 5); // a later object on the stage
    runtime.step();
    EXPECT_EQ(runtime.stage().child(runtime.stage().numChildren()), overlay.group());
    dialogs.setActivityIndicator(false);
    EXPECT_EQ(overlay.group()->numChildren(), 0);
}

} // namespace
} // namespace engine
