#include "engine/services/Plugins.hpp"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace {

namespace plugins = engine::plugins;
using engine::Args;
using engine::Table;
using engine::Value;

class PluginsTest : public ::testing::Test {
protected:
    void SetUp() override { plugins::clear(); }
    void TearDown() override { plugins::clear(); }
};

TEST_F(PluginsTest, ADesktopHasNoPlugins) {
    std::string error;
    EXPECT_FALSE(plugins::isRegistered("QVNNativeInfo"));
    EXPECT_FALSE(plugins::load("plugin.crashlytics", &error));
    EXPECT_EQ(error, "module 'plugin.crashlytics' not found");
}

TEST_F(PluginsTest, ARegisteredPluginIsMadeOnceAndKept) {
    int made = 0;
    plugins::registerPlugin("QVNPersistence", [&] {
        ++made;
        auto t = Table::make();
        t->set("retrieveKey", Value([](const Args&) { return Args{Value("stored")}; }));
        return Value(t);
    });
    EXPECT_TRUE(plugins::isRegistered("QVNPersistence")) << "registered counts as preloaded";
    EXPECT_FALSE(plugins::isLoaded("QVNPersistence"));

    auto first = plugins::load("QVNPersistence");
    ASSERT_TRUE(first);
    auto second = plugins::load("QVNPersistence");
    ASSERT_TRUE(second);
    EXPECT_EQ(*first, *second);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(plugins::isLoaded("QVNPersistence"));
    EXPECT_EQ((*first)["retrieveKey"].call1({Value("impressionClicked")}), Value("stored"));
    EXPECT_EQ(plugins::names(), std::vector<std::string>{"QVNPersistence"});

    EXPECT_TRUE(plugins::unregisterPlugin("QVNPersistence"));
    EXPECT_FALSE(plugins::load("QVNPersistence"));
    EXPECT_FALSE(plugins::unregisterPlugin("QVNPersistence"));
}

TEST_F(PluginsTest, AFailingFactoryIsAnErrorAndIsTriedAgain) {
    int calls = 0;
    plugins::registerPlugin("plugin.omniata", [&]() -> Value {
        if (++calls == 1) throw std::runtime_error("no native library");
        return {};
    });
    std::string error;
    EXPECT_FALSE(plugins::load("plugin.omniata", &error));
    EXPECT_NE(error.find("no native library"), std::string::npos);
    EXPECT_FALSE(plugins::load("plugin.omniata", &error));
    EXPECT_NE(error.find("gave no value"), std::string::npos);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(plugins::isLoaded("plugin.omniata"));
}

} // namespace
