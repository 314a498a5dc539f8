#include "engine/services/KeyStore.hpp"

#include "engine/core/Log.hpp"
#include "engine/files/Files.hpp"
#include "engine/services/Plugins.hpp"
#include "tests/support/TempDir.hpp"

#include <gtest/gtest.h>

using engine::Value;
namespace files = engine::files;
namespace keystore = engine::keystore;
namespace plugins = engine::plugins;

namespace {

class KeyStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        files::configure({dir.path().string(), (dir.path() / "data").string()});
        plugins::clear();
        previous_ = engine::log::setSink(
            [this](engine::log::Level, std::string_view line) { lines.emplace_back(line); });
        engine::log::setConsoleEnabled(false);
    }
    void TearDown() override {
        plugins::clear();
        engine::log::setSink(previous_);
        engine::log::setConsoleEnabled(true);
    }
    /// Calls a function of the registered plug-in.
    engine::Args call(const std::string& function, const engine::Args& args) {
        auto plugin = plugins::load(keystore::kPluginName);
        EXPECT_TRUE(plugin);
        return plugin->asTable()->get(function).call(args);
    }

    testsupport::TempDir dir;
    std::vector<std::string> lines;
    engine::log::Sink previous_;
};

TEST_F(KeyStoreTest, ThePluginKeepsValuesInTheDataFolderAcrossLoads) {
    keystore::registerPlugin();
    EXPECT_TRUE(call("retrieveKey", {Value("impressionUniqueId")}).empty() ||
                call("retrieveKey", {Value("impressionUniqueId")})[0].isNil());
    call("storeKey", {Value("impressionUniqueId"), Value("device-1.5-42")});
    call("storeKey", {Value("impressionClicked"), Value(true)});
    // A new program reads the file.
    plugins::clear();
    keystore::registerPlugin();
    EXPECT_EQ(call("retrieveKey", {Value("impressionUniqueId")}), engine::Args{Value("device-1.5-42")});
    EXPECT_EQ(call("retrieveKey", {Value("impressionClicked")}), engine::Args{Value(true)});
    EXPECT_TRUE(files::exists(files::pathFor(keystore::kFileName, files::Folder::Documents)));
    // nil removes a key.
    call("storeKey", {Value("impressionClicked")});
    EXPECT_TRUE(keystore::retrieveKey("impressionClicked").isNil());
}

TEST_F(KeyStoreTest, AnUnreadableFileCountsAsEmptyAndIsReplacedByTheNextWrite) {
    const std::string path = files::pathFor(keystore::kFileName, files::Folder::Documents);
    for (const char* content : {"not json", "[1, 2]"}) {
        ASSERT_TRUE(files::writeFile(path, content));
        EXPECT_TRUE(keystore::retrieveKey("impressionUniqueId").isNil()) << content;
        EXPECT_TRUE(keystore::storeKey("impressionUniqueId", Value("id")));
        EXPECT_EQ(keystore::retrieveKey("impressionUniqueId"), Value("id"));
    }
    EXPECT_FALSE(keystore::storeKey("impressionUniqueId", Value(engine::Table::make())));
    EXPECT_EQ(keystore::retrieveKey("impressionUniqueId"), Value("id"));
}

TEST_F(KeyStoreTest, APluginRegisteredBeforeIsKept) {
    plugins::registerPlugin(keystore::kPluginName, [] { return Value(engine::Table::of({{"mine", true}})); });
    keystore::registerPlugin();
    EXPECT_EQ(plugins::load(keystore::kPluginName)->asTable()->get("mine"), Value(true));
}

} // namespace
