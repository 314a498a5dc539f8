/*
 * Follows a basic button from its config to its touch response: the "contents" function supplies
 * the display object, its size is written back into the config, and the pressed and released looks
 * then tint and scale that same object. ButtonBasic adds touch handling on top of the looks, while
 * ButtonBaseBasic builds the looks alone, so its hooks are called by hand here.
 */
#include "qvlibrary/QVWidget/ButtonBasic.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"

#include <gtest/gtest.h>

using engine::Args;
using engine::Table;
using engine::Value;

namespace {

class ButtonBasicTest : public ::testing::Test {
protected:
    // The back key listeners are shared by the whole process, so a test must not leave its state
    // there for the next.
    void TearDown() override { qv::QVBackKeyListeners::resetShared(); }
    engine::Runtime runtime;
};

TEST_F(ButtonBasicTest, PressTintsAndShrinksTheContentAndReleaseRestoresIt) {
    int releases = 0, events = 0;
    auto config = Table::of(
        {{"contents", Value([](const Args&) { return Args{Value(std::make_shared<engine::Rect>(80, 40))}; })},
         {"onRelease", Value([&](const Args&) {
              ++releases;
              return Args{};
          })},
         {"onEvent", Value([&](const Args&) {
              ++events;
              return Args{Value(false)}; // ignored: the button consumes
          })}});
    auto button = qv::ButtonBasic::new_(config);
    button->setPosition(100, 100);
    runtime.stage().insert(button);
    // The config gave no size, so 80 and 40 can only come from the Rect that "contents" returned.
    EXPECT_EQ(config->get("width"), Value(80));
    EXPECT_EQ(config->get("height"), Value(40));
    auto rect = std::dynamic_pointer_cast<engine::Rect>(button->contents);
    ASSERT_TRUE(rect);

    EXPECT_TRUE(runtime.injectTouch("began", 100, 100, 1).truthy());
    EXPECT_DOUBLE_EQ(rect->xScale(), 0.9);
    EXPECT_DOUBLE_EQ(rect->yScale(), 0.9);
    EXPECT_EQ(rect->fill().color, (engine::Color{0.75f, 0.75f, 0.75f, 1}));

    EXPECT_TRUE(runtime.injectTouch("ended", 100, 100, 1).truthy());
    EXPECT_DOUBLE_EQ(rect->xScale(), 1);
    EXPECT_EQ(rect->fill().color, (engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(releases, 1);
    // One event for the press and one for the lift. Both touches were still consumed, although
    // onEvent answered false.
    EXPECT_EQ(events, 2);
}

TEST_F(ButtonBasicTest, ParamsOverrideColourAndScaleSeparately) {
    auto config = Table::of(
        {{"contents", Value([](const Args&) { return Args{Value(std::make_shared<engine::Rect>(10, 10))}; })},
         {"pressedParams", Table::of({{"scale", Table::of({{"xScale", 1.2}, {"yScale", 1.1}})}})}});
    auto button = qv::ButtonBaseBasic::new_(config);
    // Without touch handling there is no press to inject, so the look hook that new_ put into the
    // config is called directly with the button.
    config->get("graphics").asTable()->get("pressed").call({Value(button)});
    auto rect = std::dynamic_pointer_cast<engine::Rect>(button->contents);
    EXPECT_DOUBLE_EQ(rect->xScale(), 1.2);
    EXPECT_DOUBLE_EQ(rect->yScale(), 1.1);
    // The parameters name a scale and no colour, so the tint keeps its default of 0.75.
    EXPECT_EQ(rect->fill().color, (engine::Color{0.75f, 0.75f, 0.75f, 1}));
    EXPECT_FALSE(button->qvbutton) << "a look builder adds no touch handling";
}

TEST_F(ButtonBasicTest, ContentsThatGiveNoDisplayObjectAreRefused) {
    // Two ways to have no contents: no function at all, and a function that returns an empty list.
    EXPECT_THROW(qv::ButtonBasic::new_(Table::make()), qv::AssertionError);
    EXPECT_THROW(qv::ButtonBasic::new_(Table::of({{"contents", Value([](const Args&) { return Args{}; })}})),
                 qv::AssertionError);
}

} // namespace
