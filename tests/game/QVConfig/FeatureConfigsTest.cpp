#include "game/QVConfig/QVFeatureConfigs.hpp"
#include "game/QVConfig/QVLocalNotificationsConfig.hpp"

#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVVersion.hpp"
#include "tests/game/GameFixture.hpp"

#include <gtest/gtest.h>

using engine::TablePtr;
using engine::Value;

namespace {

class FeatureConfigsTest : public gametest::GameFixture {};

TEST_F(FeatureConfigsTest, AFirstStartStoresDataVersionOne) {
    EXPECT_FALSE(qv::QVVersion::init()); // not versioned before
    EXPECT_EQ(qv::QVSettingsFile::shared().read("QVVersionNumber"), Value(1));
}

TEST_F(FeatureConfigsTest, TheRemindersAndTheSharedTexts) {
    const TablePtr reminders = game::makeQVLocalNotificationsConfig();
    EXPECT_EQ(reminders->get("NightNotification")["alert"], Value("Hey! I\u2019m hungry, can you cook for me?"));
    EXPECT_EQ(reminders->get("BasicLocalNotification")["timeWindow"]["from"], Value(7));
    EXPECT_EQ(reminders->get("BasicLocalNotification")["timeWindow"]["to"], Value(20));
    EXPECT_FALSE(reminders->get("NightNotification")["timeWindow"].truthy());

    const TablePtr share = game::makeQVFBConfig()->get("shareInfo").asTable();
    EXPECT_EQ(share->get("caption"), Value("Free Game for %{device_name}"));
    EXPECT_NE(share->get("link").asString().find("/app/ladle-wick/"), std::string::npos);
    EXPECT_NE(game::makeQVMoreGamesConfig()->get("url").asString().find("?from=pottle-brook"), std::string::npos);
    const TablePtr mail = game::makeQVMailConfig()->get("Feedback").asTable();
    EXPECT_EQ(mail->get("subject"), Value("Pottlebrook - Feedback Mail"));
    EXPECT_NE(mail->get("body").asString().find("App name: Pottlebrook<br>"), std::string::npos);
}

} // namespace
