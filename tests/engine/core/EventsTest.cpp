/*
 * Checks how the event dispatcher calls its listeners: their order and early stop, the arguments a
 * table listener gets, and removal in the middle of a dispatch. The listeners record what they see
 * in locals captured by reference, which the tests then compare.
 */
#include "engine/core/Events.hpp"

#include <gtest/gtest.h>

using namespace engine;

TEST(EventDispatcherTest, ListenersRunInOrderUntilOneAnswersTrue) {
    EventDispatcher d;
    std::vector<std::string> calls;
    Value first([&](const Args&) { calls.push_back("first"); return Args{}; });
    Value second([&](const Args&) { calls.push_back("second"); return Args{true}; });
    Value third([&](const Args&) { calls.push_back("third"); return Args{}; });
    d.addEventListener("tap", first);
    d.addEventListener("tap", second);
    d.addEventListener("tap", third);
    d.addEventListener("tap", first); // a second add is ignored
    // The answer of the listener that stopped the dispatch is handed back, and "third" is not
    // reached.
    EXPECT_EQ(d.dispatchEvent(makeEvent("tap")), Value(true));
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(d.removeEventListener("tap", second));
    EXPECT_FALSE(d.removeEventListener("tap", second));
    calls.clear();
    // With "second" gone nobody answers true, so the dispatch reaches "third" and gives nil.
    EXPECT_TRUE(d.dispatchEvent(makeEvent("tap")).isNil());
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
}

TEST(EventDispatcherTest, TableListenersGetThemselvesAndTheEvent) {
    EventDispatcher d;
    auto listener = Table::make();
    Value seenSelf, seenPhase;
    // A table listener is called through the function stored under the event's name.
    listener->set("touch", Value([&](const Args& a) {
                      seenSelf = a.at(0);
                      seenPhase = a.at(1)["phase"];
                      return Args{};
                  }));
    d.addEventListener("touch", listener);
    d.dispatchEvent(makeEvent("touch", {{"phase", "began"}}));
    EXPECT_EQ(seenSelf, Value(listener));
    EXPECT_EQ(seenPhase, Value("began"));
}

TEST(EventDispatcherTest, ARemovedListenerIsNotCalledLaterInTheSameDispatch) {
    EventDispatcher d;
    int secondCalls = 0;
    Value second([&](const Args&) { ++secondCalls; return Args{}; });
    // Removes a listener that the running dispatch has yet to reach, so a dispatch over an
    // unchecked snapshot would still call it.
    Value first([&](const Args&) { d.removeEventListener("x", second); return Args{}; });
    d.addEventListener("x", first);
    d.addEventListener("x", second);
    d.dispatchEvent(makeEvent("x"));
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(d.eventListeners("x").size(), 1u);
}
