/*
 * Checks that a protected call passes on the results of a function that succeeds and turns a
 * failing one into an empty result plus a single unhandledError event. The fixture swaps the
 * global event dispatcher for one that collects events and puts the earlier one back afterwards.
 */
#include "qvlibrary/QVSafeCall.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVGlobals.hpp"

#include <gtest/gtest.h>
#include <stdexcept>

using engine::Args;
using engine::TablePtr;
using engine::Value;

namespace {
class QVSafeCallTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = qv::setRuntimeEventDispatch([this](const TablePtr& event) { events.push_back(event); });
    }
    void TearDown() override { qv::setRuntimeEventDispatch(previous); }
    qv::RuntimeEventDispatch previous;
    std::vector<TablePtr> events;
};
} // namespace

TEST_F(QVSafeCallTest, GivesEveryResultOfASuccessfulCall) {
    Value f([](const Args& a) { return Args{a.at(0), false, "three"}; });
    EXPECT_EQ(qv::safeCall(f, {1}), (Args{1, false, "three"}));
    EXPECT_TRUE(events.empty());
}

TEST_F(QVSafeCallTest, AFailureBecomesOneUnhandledErrorEventAndNoResults) {
    struct Case {
        const char* name;
        Value function;
        std::string message;
    };
    // Failures that carry no exception text get one too: calling the number 5 names the type that
    // was found, and a thrown int is reported by the name of its type.
    const std::vector<Case> cases = {
        {"runtime error", Value([](const Args&) -> Args { throw std::runtime_error("pan too hot"); }),
         "pan too hot"},
        {"assertion", Value([](const Args&) -> Args { qv::raiseError("QVUnit", "op", "broken."); }),
         "ERROR : QVUnit : op - broken."},
        {"not a function", Value(5), "function expected, got number"},
        {"no exception object", Value([](const Args&) -> Args { throw 42; }), "int"},
    };
    for (const auto& c : cases) {
        events.clear();
        EXPECT_TRUE(qv::safeCall(c.function).empty()) << c.name;
        ASSERT_EQ(events.size(), 1u) << c.name;
        EXPECT_EQ(events[0]->get("name"), Value("unhandledError")) << c.name;
        EXPECT_EQ(events[0]->get("errorMessage"), Value(c.message)) << c.name;
        EXPECT_EQ(events[0]->get("safeCall"), Value(true)) << c.name;
        EXPECT_TRUE(events[0]->get("stackTrace").isString()) << c.name;
    }
}

TEST_F(QVSafeCallTest, SafeInvokeProtectsACxxCallable) {
    // The plain callable gives true or false instead of results. The successful call adds no
    // event, as the count of 1 below shows.
    EXPECT_TRUE(qv::safeInvoke([] {}));
    EXPECT_FALSE(qv::safeInvoke([] { throw std::logic_error("nope"); }));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->get("errorMessage"), Value("nope"));
}

TEST_F(QVSafeCallTest, AFailingDispatcherDoesNotEscape) {
    // This replaces the collecting dispatcher. The value it returns is dropped on purpose, since
    // TearDown restores the one saved in SetUp.
    qv::setRuntimeEventDispatch([](const TablePtr&) { throw std::runtime_error("listener broke"); });
    EXPECT_NO_THROW(qv::safeCall(Value([](const Args&) -> Args { throw std::runtime_error("x"); })));
}
