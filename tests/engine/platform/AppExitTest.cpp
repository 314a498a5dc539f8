/*
 * Checks two ways of ending a program: a request that stays recorded until it is cleared, however
 * often it was made, and an immediate exit whose last step can be replaced.
 */
#include "engine/platform/AppExit.hpp"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

struct Ended : std::runtime_error {
    explicit Ended(int code) : std::runtime_error("ended"), code(code) {}
    int code;
};

TEST(AppExitTest, RequestsAreKeptUntilCleared) {
    engine::platform::clearExitRequest();
    EXPECT_FALSE(engine::platform::exitRequested());
    engine::platform::requestExit();
    engine::platform::requestExit();
    EXPECT_TRUE(engine::platform::exitRequested());
    engine::platform::clearExitRequest();
    EXPECT_FALSE(engine::platform::exitRequested());
}

TEST(AppExitTest, ExitNowGoesThroughTheReplacedEnding) {
    // Throwing leaves exitNow without ending the test process and carries the code to the catch.
    engine::platform::setExitNowHandler([](int code) { throw Ended(code); });
    try {
        engine::platform::exitNow(3);
        ADD_FAILURE() << "exitNow returned";
    } catch (const Ended& e) {
        EXPECT_EQ(e.code, 3);
    }
    engine::platform::setExitNowHandler(nullptr);
}

} // namespace
