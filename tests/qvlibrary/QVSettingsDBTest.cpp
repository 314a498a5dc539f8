/*
 * Runs the settings store against a real database file in a temporary directory. Each test
 * configures defaults through the two-argument load, then reads with the one-argument load, which
 * returns values as strings.
 */
#include "qvlibrary/QVSettingsDB.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Runtime.hpp"
#include "tests/support/TempDir.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Value;
using qv::QVSettingsDB;

class QVSettingsDBTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(db.open(temp.file("settings.db")), 0); }
    void TearDown() override { QVSettingsDB::unload(); }
    // Declared before db so that db is destroyed first, while its directory still exists.
    testsupport::TempDir temp;
    engine::data::Database db;
};

TEST_F(QVSettingsDBTest, ConfiguredKeysGetTheirDefaultsOnceAndKeepSavedValues) {
    QVSettingsDB::load(db, {{"kQVSfxEnabled", true}, {"name", "it's (x); here"}});
    EXPECT_EQ(QVSettingsDB::load("kQVSfxEnabled"), Value("true"));
    EXPECT_EQ(QVSettingsDB::load("name"), Value("it's (x); here"));
    QVSettingsDB::save("kQVSfxEnabled", false);
    QVSettingsDB::save("name", "'); DROP TABLE settings; --");
    // Running init again must not put the configured defaults back over saved rows: false stays,
    // not true.
    QVSettingsDB::init();
    EXPECT_EQ(QVSettingsDB::load("kQVSfxEnabled"), Value("false"));
    EXPECT_EQ(QVSettingsDB::load("name"), Value("'); DROP TABLE settings; --"));
    QVSettingsDB::save("name", 0.1);
    // Seventeen significant digits let a double survive the trip through text, so 0.1 gains a
    // trailing 1.
    EXPECT_EQ(QVSettingsDB::load("name"), Value("0.10000000000000001"));
}

TEST_F(QVSettingsDBTest, AKeyWithoutARowIsReportedAndTheExitClosesTheConnection) {
    engine::Runtime runtime;
    std::vector<std::string> lines;
    auto previous =
        engine::log::setSink([&](engine::log::Level, std::string_view l) { lines.emplace_back(l); });
    QVSettingsDB::load(db, {{"a", 1}});
    EXPECT_TRUE(QVSettingsDB::load("missing").isNil());
    // The sink holds a reference to lines, so it is replaced before an ASSERT can leave the test.
    engine::log::setSink(previous);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "ERROR: [QVSettings DB] Key: missing not found. Verify config file.");
    runtime.injectSystem("applicationExit");
    EXPECT_FALSE(db.isOpen());
}

} // namespace
