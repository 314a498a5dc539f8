/*
 * Pins the exact text of the library's error and warning messages, and the ways they come out:
 * errors as a thrown AssertionError, warnings as one log line at warning level.
 */
#include "qvlibrary/QVAssert.hpp"

#include "engine/core/Log.hpp"

#include <gtest/gtest.h>

TEST(QVAssertTest, MessagesHaveTheLibrarysShape) {
    EXPECT_EQ(qv::errorMessage("QVGameObject", "addFeaturesTo", "object is nil."),
              "ERROR : QVGameObject : addFeaturesTo - object is nil.");
    EXPECT_EQ(qv::warningMessage("QVStyle", "getTextStyle", "no style 'x'."),
              "WARNING : QVStyle : getTextStyle - no style 'x'.");
    try {
        qv::raiseError("QVGameObject", "addFeaturesTo", "object is nil.");
        // Reached only if raiseError returns, which it must not do.
        FAIL();
    } catch (const qv::AssertionError& e) {
        EXPECT_STREQ(e.what(), "ERROR : QVGameObject : addFeaturesTo - object is nil.");
    }
    EXPECT_NO_THROW(qv::assertThat(true, "never"));
    EXPECT_THROW(qv::assertThat(false, "broken"), qv::AssertionError);
}

TEST(QVAssertTest, WarningsArePrintedAsWarnings) {
    std::vector<std::pair<engine::log::Level, std::string>> lines;
    // The sink holds a reference to the local vector, so it has to be replaced before the test
    // returns.
    auto previous = engine::log::setSink(
        [&](engine::log::Level level, std::string_view l) { lines.emplace_back(level, l); });
    engine::log::setConsoleEnabled(false);
    qv::printWarning("QVStyle", "getImage", "missing.");
    engine::log::setConsoleEnabled(true);
    engine::log::setSink(previous);
    // Checked only after the old sink is back, because a failing ASSERT leaves the test at once
    // and would skip the restoring.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, engine::log::Level::Warning);
    EXPECT_EQ(lines[0].second, "WARNING : QVStyle : getImage - missing.");
}
