/*
 * Pushes fades onto a content stack and advances the runtime by hand to check when their callbacks
 * run, when they leave the stack and which alpha they hold. Callbacks made by the fixture append
 * to one list, so a single comparison covers their order and the stack's size at each call. The
 * presets are checked through the caller's own table, which they change.
 */
#include "game/Screens/ContentFade/ContentFade.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/display/Stage.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVContentStack/QVContentStack.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "qvlibrary/QVTouchLocker.hpp"
#include "tests/qvlibrary/LogCapture.hpp"

#include <gtest/gtest.h>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using game::ContentFade;

namespace {

class ContentFadeTest : public ::testing::Test {
protected:
    void SetUp() override {
        qv::QVTimer::installTimerFunctions();
        qv::QVScreenDimensions::load(runtime);
        qv::QVStyle::load();
        ContentFade::registerModules(qv::ModuleRegistry::shared());
        stack = qv::QVContentStack::new_();
        runtime.stage().insert(stack);
        stack->gameObject_start();
    }
    // Runs before the fixture's members are destroyed, so the stack and the runtime still exist
    // while the content is stopped and the timers are cancelled.
    void TearDown() override {
        stack->gameObject_stop();
        qv::QVTimer::cancelAll();
        qv::QVScreenDimensions::unload();
    }
    /// A callback that records its name in `calls`, with the stack's size when it ran.
    Value record(const std::string& name) {
        return Value([this, name](const Args&) {
            calls.push_back(name + "@" + std::to_string(stack->getAmountContents()));
            return Args{};
        });
    }

    qvtest::LogCapture log;
    engine::Runtime runtime;
    // Declared after the runtime, so this pointer is released before the runtime is destroyed.
    qv::QVContentStackPtr stack;
    std::vector<std::string> calls;
};

TEST_F(ContentFadeTest, AFadeWithoutTimesRunsOnTwoZeroTimersAndIsPoppedBeforeOnFadeOut) {
    auto fade = std::dynamic_pointer_cast<ContentFade>(stack->pushContentAndStart(
        Value(ContentFade::fadeContentScriptFile()),
        {Value(Table::of({{"onFadeIn", record("in")}, {"onFadeOut", record("out")}}))}));
    ASSERT_TRUE(fade);
    EXPECT_TRUE(fade->active);
    EXPECT_TRUE(qv::QVTouchLocker::touchLock(*stack));
    EXPECT_TRUE(calls.empty());
    // Two steps take the fade through both timers. "in@1" shows it still on the stack when
    // onFadeIn ran, "out@0" that it was popped before onFadeOut.
    runtime.advance(17);
    runtime.advance(17);
    ASSERT_EQ(calls, (std::vector<std::string>{"in@1", "out@0"}));
    EXPECT_FALSE(fade->active);
    EXPECT_FALSE(qv::QVTouchLocker::touchLock(*stack));
}

TEST_F(ContentFadeTest, ACoveredFadeStaysAtItsFadeOutAlphaUntilTheContentAboveIsPopped) {
    auto fade = std::dynamic_pointer_cast<ContentFade>(stack->pushContentAndStart(
        Value(ContentFade::fadeContentScriptFile()),
        {Value(Table::of({{"fadeOutTime", 200}, {"fadeOutAlpha", 0.25}, {"onFadeOut", record("out")}}))}));
    runtime.advance(17); // fade-in done, fade-out running
    stack->pushContentAndStart(Value(qv::QVContentStack::defaultContentPath()));
    // 300 ms outlasts the 200 ms fade-out. The callback runs on time, but "out@2" shows the
    // covered fade still on the stack.
    runtime.advance(300);
    EXPECT_EQ(calls, (std::vector<std::string>{"out@2"}));
    EXPECT_DOUBLE_EQ(fade->alpha(), 0.25);
    EXPECT_EQ(stack->getAmountContents(), 2);
    // One pop takes the count from 2 to 0, because the finished fade leaves as soon as it is
    // uncovered.
    stack->popContent();
    EXPECT_EQ(stack->getAmountContents(), 0);
}

TEST_F(ContentFadeTest, PresetsForceTheirFieldsInTheCallersRecord) {
    auto toBlack = Table::of({{"fadeInTime", 200}, {"fadeOutAlpha", 0.3}, {"fadeOutTime", 50}});
    auto fade = std::dynamic_pointer_cast<ContentFade>(
        stack->pushContentAndStart(Value(ContentFade::fadeToBlackContentScriptFile()), {Value(toBlack)}));
    // The preset writes into the table that was passed in: 0.3 becomes 1 and the fadeOutTime of 50
    // is removed.
    EXPECT_EQ(toBlack->get("fadeOutAlpha"), Value(1));
    EXPECT_FALSE(toBlack->has("fadeOutTime"));
    EXPECT_EQ(toBlack->get("initialAlpha"), Value(0));
    EXPECT_DOUBLE_EQ(fade->alpha(), 0);

    auto fromBlack = Table::of({{"fadeInTime", 100}, {"fadeOutTime", 400}, {"onFadeIn", record("in")}});
    auto second = std::dynamic_pointer_cast<ContentFade>(
        stack->pushContentAndStart(Value(ContentFade::fadeFromBlackContentScriptFile()), {Value(fromBlack)}));
    EXPECT_EQ(fromBlack->get("initialAlpha"), Value(1));
    EXPECT_FALSE(fromBlack->has("fadeInTime"));
    EXPECT_EQ(fromBlack->get("fadeOutAlpha"), Value(0));
    EXPECT_DOUBLE_EQ(second->alpha(), 1);
    // Had the fadeInTime of 100 been kept, 17 ms would be too short for onFadeIn to run.
    runtime.advance(17);
    EXPECT_EQ(calls.size(), 1u); // onFadeIn while fully black
}

} // namespace
