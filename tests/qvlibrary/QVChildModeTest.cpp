/*
 * Checks how an age becomes a stored flag and when a change of that flag is announced. The fixture
 * registers a listener with the shared notification centre, which collects the posted flags in
 * order, and the tests compare that list with what is read back after a simulated restart.
 */
#include "qvlibrary/QVChildMode.hpp"

#include "qvlibrary/QVNotification.hpp"
#include "tests/qvlibrary/PersistenceFixture.hpp"

#include <gtest/gtest.h>
#include <vector>

using engine::Args;
using engine::Value;
using qv::QVChildMode;

namespace {

class QVChildModeTest : public qvtest::PersistenceFixture {
protected:
    void SetUp() override {
        PersistenceFixture::SetUp();
        listener = Value([this](const Args& a) {
            // a: the centre's subject, then the signal's arguments
            posted.push_back(a.size() > 1 ? a[1] : Value());
            return Args{};
        });
        // The same Value is kept in a member because TearDown needs it to deregister. The lambda
        // captures this, so it must not stay registered once the fixture is gone.
        qv::QVNotification::shared().register_(Value(QVChildMode::childModeNotification), listener);
    }
    void TearDown() override {
        qv::QVNotification::shared().deregister(Value(QVChildMode::childModeNotification), listener);
        PersistenceFixture::TearDown();
    }
    /// The flag as a fresh start of the program reads it from disk.
    Value storedAfterRestart() {
        restart();
        return qv::QVSettings().read(QVChildMode::kSettingsKey);
    }

    Value listener;
    std::vector<Value> posted;
};

TEST_F(QVChildModeTest, TheFlagChangesOnlyWhenTheAgeCrossesThirteen) {
    // 13 still gives true and 14 is the first age to give false. With no flag stored yet, the
    // first age counts as a change and is posted.
    QVChildMode::updateChildMode(Value(13));
    EXPECT_EQ(posted, std::vector<Value>{Value(true)});
    EXPECT_EQ(storedAfterRestart(), Value(true));
    QVChildMode::updateChildMode(Value(12));
    EXPECT_EQ(posted.size(), 1u) << "still a child: nothing written or posted";
    QVChildMode::updateChildMode(Value(14));
    EXPECT_EQ(posted, (std::vector<Value>{Value(true), Value(false)}));
    EXPECT_EQ(storedAfterRestart(), Value(false));
    EXPECT_EQ(QVChildMode::isChildModeEnabled(), Value(false));
}

TEST_F(QVChildModeTest, TheFirstAdultAgeStoresFalseAndNoAgeChangesNothing) {
    QVChildMode::updateChildMode(Value());
    // false stands for no age, just as nil does, so neither stores or posts a flag.
    QVChildMode::updateChildMode(Value(false));
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(QVChildMode::isChildModeEnabled().isNil()) << "absent until first set";
    QVChildMode::updateChildMode(Value(30));
    EXPECT_EQ(posted, std::vector<Value>{Value(false)});
    EXPECT_EQ(storedAfterRestart(), Value(false));
}

} // namespace
