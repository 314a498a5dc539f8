/*
 * Checks that announcing the install goes through an engine plugin, waits for the next runtime
 * frame, and does nothing further when no plugin is registered; the plugin registry is shared
 * state, so the fixture empties it before and after each test.
 */
#include "qvlibrary/QVRegister.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/services/Plugins.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Args;
using engine::Table;
using engine::Value;

class QVRegisterTest : public ::testing::Test {
protected:
    void SetUp() override { engine::plugins::clear(); }
    void TearDown() override { engine::plugins::clear(); }
    engine::Runtime runtime;
};

TEST_F(QVRegisterTest, TheEnginesPluginPublishesTheInstallOnTheNextFrame) {
    int published = 0;
    engine::plugins::registerPlugin(qv::QVRegister::kPluginName, [&] {
        return Value(Table::of({{"publishInstall", Value([&](const Args&) {
                                     ++published;
                                     return Args{};
                                 })}}));
    });
    qv::QVRegister::registerInstall();
    // Nothing may be published during the call itself: the first step delivers it, and the second
    // step shows that it is not repeated.
    EXPECT_EQ(published, 0);
    runtime.step();
    EXPECT_EQ(published, 1);
    runtime.step();
    EXPECT_EQ(published, 1);
}

TEST_F(QVRegisterTest, WithoutThePluginNothingHappens) {
    const int before = qv::QVRegister::calls();
    qv::QVRegister::registerInstall();
    runtime.step();
    EXPECT_EQ(qv::QVRegister::calls(), before + 1);
    EXPECT_FALSE(engine::plugins::isLoaded(qv::QVRegister::kPluginName));
}

} // namespace
