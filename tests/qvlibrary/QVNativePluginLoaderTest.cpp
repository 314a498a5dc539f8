#include "qvlibrary/QVNativePluginLoader.hpp"

#include "LogCapture.hpp"
#include "engine/services/Device.hpp"
#include "engine/services/Plugins.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"

#include <gtest/gtest.h>
#include <stdexcept>

using engine::Args;
using engine::Table;
using engine::Value;
using qv::QVNativePluginLoader;

namespace {

class QVNativePluginLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { engine::plugins::clear(); }
    // The error function installed by one test refers to that test's local list, so it must be
    // cleared before another test can trigger it. The device settings are reset before
    // QVDevices::reload(), which reads them.
    void TearDown() override {
        engine::plugins::clear();
        qv::configQV().debug = false;
        qv::setGlobal(qv::kQVSendErrorHit, Value());
        engine::device::configure(engine::device::DeviceSettings{});
        qv::QVDevices::reload();
    }
    qvtest::LogCapture log;
};

TEST_F(QVNativePluginLoaderTest, MissingPluginGivesALoggingSubstitute) {
    auto [plugin, substituted] =
        QVNativePluginLoader::loadPlugin({"QVNPersistence", {"retrieveKey", "storeKey"}});
    EXPECT_TRUE(substituted);
    ASSERT_TRUE(plugin.isTable());
    EXPECT_TRUE(log.contains("Error loading 'QVNPersistence': module 'QVNPersistence' not found"));

    // Drops the loading message, so that the count below covers the one call. In the logged line
    // each argument follows a tab; a call without arguments ends after the colon and space.
    log.lines.clear();
    const Args results = plugin["storeKey"].call({"impressionClicked", true});
    EXPECT_TRUE(results.empty());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "QVNPersistence: Calling method 'storeKey': \timpressionClicked\ttrue");

    log.lines.clear();
    plugin["retrieveKey"].call();
    EXPECT_EQ(log.lines.at(0), "QVNPersistence: Calling method 'retrieveKey': ");
    // Only the listed operations exist.
    EXPECT_TRUE(plugin["crash"].isNil());
}

TEST_F(QVNativePluginLoaderTest, RegisteredPluginIsGivenAsItIs) {
    const auto native = Table::of({{"init", Value([](const Args&) { return Args{Value("native")}; })}});
    engine::plugins::registerPlugin("plugin.crashlytics", [native] { return Value(native); });
    // The request may also be a table with plugin_name and functions; the other tests use the
    // brace form.
    const auto request =
        Table::of({{"plugin_name", "plugin.crashlytics"}, {"functions", Table::list({"init"})}});
    auto [plugin, substituted] = QVNativePluginLoader::loadPlugin(request);
    EXPECT_FALSE(substituted);
    EXPECT_EQ(plugin, Value(native));
    EXPECT_TRUE(log.lines.empty());
}

// An exception thrown by the factory stays inside the loader and is treated like a missing
// plug-in. Only the start of the message is compared, since the rest depends on how the reason is
// worded.
TEST_F(QVNativePluginLoaderTest, FailingPluginFactoryGivesTheSubstitute) {
    engine::plugins::registerPlugin("plugin.omniata",
                                    []() -> Value { throw std::runtime_error("no native code"); });
    auto [plugin, substituted] = QVNativePluginLoader::loadPlugin({"plugin.omniata", {"track"}});
    EXPECT_TRUE(substituted);
    EXPECT_TRUE(plugin["track"].isFunction());
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines[0].rfind("Error loading 'plugin.omniata': ", 0), 0u) << log.lines[0];
}

TEST_F(QVNativePluginLoaderTest, DebugBuildOnADeviceSendsTheFailureAsAnErrorHit) {
    std::vector<std::string> hits;
    qv::setGlobal(qv::kQVSendErrorHit, Value([&](const Args& a) {
                      hits.push_back(a.at(0).asString());
                      return Args{};
                  }));
    qv::configQV().debug = true;
    // Needed after the settings change, as QVDevices keeps what it read at its last reload.
    qv::QVDevices::reload(); // a device, not the simulator
    QVNativePluginLoader::loadPlugin({"plugin.qvnicloud", {"save"}});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], "Error loading 'plugin.qvnicloud': module 'plugin.qvnicloud' not found");
    EXPECT_FALSE(log.contains(hits[0]));

    // In the simulator it is printed instead.
    engine::device::DeviceSettings settings;
    settings.simulator = true;
    engine::device::configure(settings);
    qv::QVDevices::reload();
    QVNativePluginLoader::loadPlugin({"plugin.qvnicloud", {"save"}});
    // Still one hit: the second failure went to the log and not to the error function.
    EXPECT_EQ(hits.size(), 1u);
    EXPECT_TRUE(log.contains("Error loading 'plugin.qvnicloud': module 'plugin.qvnicloud' not found"));
}

} // namespace
