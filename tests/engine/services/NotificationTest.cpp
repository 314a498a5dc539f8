#include "engine/core/Json.hpp"
#include "engine/core/Log.hpp"
#include "engine/services/LocalNotifications.hpp"
#include "tests/support/QuietConsoleTest.hpp"
#include "tests/support/TempDir.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

// 2026-12-27 12:00:00 UTC
constexpr double kNow = 1798372800;

class LocalNotificationsTest : public testsupport::QuietConsoleTest {
protected:
    void TearDown() override {
        log::setSink(nullptr);
        QuietConsoleTest::TearDown();
    }
    LocalNotifications make() {
        return LocalNotifications(dir.path().string(), [this] { return now; });
    }

    testsupport::TempDir dir;
    double now = kNow;
};

TEST_F(LocalNotificationsTest, SchedulesAfterSecondsAndAtUtcCalendarTimes) {
    auto n = make();
    std::string later = n.scheduleAfter(3600, Table::of({{"alert", "Your pie is ready"},
                                                         {"badge", 1},
                                                         {"sound", "bell.wav"},
                                                         {"custom", Table::of({{"pretty", "pie"}})}}));
    auto soon = n.scheduleAtUtc(
        Table::of({{"year", 2026}, {"month", 12}, {"day", 27}, {"hour", 12}, {"min", 30}, {"sec", 0}}),
        Table::of({{"alert", Table::of({{"body", "Half past"}})}}));
    ASSERT_TRUE(soon);
    EXPECT_NE(later, *soon);

    auto list = n.list();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, *soon) << "soonest first";
    EXPECT_DOUBLE_EQ(list[0].fireTime, kNow + 1800);
    EXPECT_EQ(list[0].alert, "Half past");
    EXPECT_EQ(list[1].id, later);
    EXPECT_DOUBLE_EQ(list[1].fireTime, kNow + 3600);
    EXPECT_DOUBLE_EQ(list[1].scheduledAt, kNow);
    EXPECT_EQ(list[1].alert, "Your pie is ready");
    EXPECT_EQ(list[1].badge, 1.0);
    EXPECT_EQ(list[1].sound, "bell.wav");
    ASSERT_TRUE(list[1].custom);
    EXPECT_EQ(list[1].custom->get("pretty"), Value("pie"));

    // The generic form takes either.
    EXPECT_TRUE(n.schedule(Value(10), nullptr));
    EXPECT_FALSE(n.schedule(Value("tomorrow"), nullptr));
    EXPECT_FALSE(n.scheduleAtUtc(Table::of({{"year", 2026}}), nullptr));
}

TEST_F(LocalNotificationsTest, KeptInTheFileAcrossAReload) {
    std::string kept;
    {
        auto n = make();
        kept = n.scheduleAfter(60, Table::of({{"alert", "one"}}));
        std::string gone = n.scheduleAfter(120, Table::of({{"alert", "two"}}));
        n.setBadge(3);
        EXPECT_TRUE(n.cancel(gone));
        EXPECT_FALSE(n.cancel(gone));
    }
    auto again = make();
    auto list = again.list();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].id, kept);
    EXPECT_EQ(list[0].alert, "one");
    EXPECT_EQ(again.badge(), 3);
    // New ids do not repeat the ones of the earlier run.
    std::string next = again.scheduleAfter(5, nullptr);
    EXPECT_NE(next, kept);

    // The file itself says when each one is due.
    auto decoded = json::decode(testsupport::readFile(dir.path() / "notifications.json"));
    ASSERT_TRUE(decoded.ok());
    TablePtr first = decoded.value.asTable()->get("notifications").asTable()->get(1).asTable();
    EXPECT_EQ(first->get("fireDate"), Value("2026-12-27T12:01:00Z"));

    again.cancelAll();
    EXPECT_TRUE(make().list().empty());
}

TEST_F(LocalNotificationsTest, CorruptFileGivesAnEmptyListAndAWarning) {
    for (const char* text : {"{not json", "[1, 2]", R"({"notifications": 5})"}) {
        testsupport::writeFile(dir.path() / "notifications.json", text);
        std::vector<std::string> warnings;
        log::setSink([&](log::Level level, std::string_view line) {
            if (level == log::Level::Warning) warnings.emplace_back(line);
        });
        auto n = make();
        EXPECT_TRUE(n.list().empty()) << text;
        EXPECT_EQ(warnings.size(), 1u) << text;
        // Scheduling still works and writes a sound file.
        n.scheduleAfter(1, nullptr);
        EXPECT_EQ(make().list().size(), 1u) << text;
    }
}

TEST_F(LocalNotificationsTest, MalformedEntriesAreSkipped) {
    testsupport::writeFile(dir.path() / "notifications.json",
                           R"({"notifications": [{"id": "7", "fireTime": 10}, {"id": 3}, "x"]})");
    auto n = make();
    auto list = n.list();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].id, "7");
    EXPECT_EQ(n.scheduleAfter(1, nullptr), "8");
}

TEST_F(LocalNotificationsTest, CustomDataThatCannotBeSavedIsDropped) {
    auto n = make();
    auto custom = Table::of({{"f", Value([](const Args&) -> Args { return {}; })}});
    std::string id = n.scheduleAfter(1, Table::of({{"alert", "x"}, {"custom", custom}}));
    auto found = n.find(id);
    ASSERT_TRUE(found);
    EXPECT_FALSE(found->custom);
    EXPECT_EQ(make().list().size(), 1u);
}

} // namespace
} // namespace engine
