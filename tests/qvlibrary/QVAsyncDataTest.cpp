/*
 * Checks a key-value store that announces its changes through the shared notification centre and
 * saves to a JSON document. A test listens on a top-level crumb, makes a store whose
 * notificationsPrefix is that crumb, writes to it and then looks at what was heard. The signal for
 * a key is the prefix followed by the path configured for it in dataNotifications. peekDataFile
 * reads the saved document without going through a store, which lets the tests tell memory from
 * disk.
 */
#include "qvlibrary/QVAsyncData.hpp"

#include "qvlibrary/QVNonStandardTableUtil.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "tests/qvlibrary/PersistenceFixture.hpp"

namespace {

using engine::Table;
using engine::Value;
using qv::QVAsyncData;

// One announcement as the listener got it. Value and key are nil where the announcement carried
// fewer arguments.
struct Heard {
    std::string signal;
    Value value;
    Value key;
};

class QVAsyncDataTest : public qvtest::PersistenceFixture {
protected:
    void SetUp() override {
        // The base fixture is set up first and, in TearDown, taken down last, so the notification
        // clean-up runs while it is still in place.
        PersistenceFixture::SetUp();
        listener = Value([this](const engine::Args& args) {
            // args: subject, value, key
            heard.push_back(
                {current, args.size() > 1 ? args[1] : Value(), args.size() > 2 ? args[2] : Value()});
            return engine::Args{};
        });
    }
    void TearDown() override {
        // The notification centre is shared by all tests and the listener captures this fixture,
        // so every crumb used has to be dropped before the fixture goes away.
        for (const auto& crumb : registered)
            qv::QVNotification::shared().deregisterAll(Value(crumb));
        PersistenceFixture::TearDown();
    }
    /// Listens on a top-level crumb and everything below it.
    void listen(const std::string& crumb) {
        registered.push_back(crumb);
        qv::QVNotification::shared().register_(Value(crumb), listener);
    }

    std::vector<Heard> heard;
    std::string current;
    std::vector<std::string> registered;
    Value listener;
};

TEST_F(QVAsyncDataTest, AnEqualNumberIsAnnouncedOnceAndTheSameListEveryTime) {
    listen("kDeliveryClocks");
    auto store = QVAsyncData::new_(Table::of({{"notificationsPrefix", "kDeliveryClocks"}}));
    store->writeLocalData("kIngredientApple", 5);
    store->writeLocalData("kIngredientApple", 5);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].value, Value(5));
    EXPECT_EQ(heard[0].key, Value("kIngredientApple"));
    // Tables count as changed on each write, even when it is the same object, since their contents
    // may have been altered in place. One announcement for the number and two for the list make 3.
    auto list = Table::list({1});
    store->writeLocalData("kIngredientApple", list);
    store->writeLocalData("kIngredientApple", list);
    EXPECT_EQ(heard.size(), 3u);
    // The new key's path was added on its first announcement.
    EXPECT_TRUE(store->config()->get("dataNotifications").asTable()->get("kIngredientApple").isTable());
}

TEST_F(QVAsyncDataTest, SignalsAreThePrefixFollowedByTheKeysPath) {
    std::vector<std::string> crumbs;
    auto deep = Value([&](const engine::Args& args) {
        crumbs.push_back(args.size() > 2 ? args[2].toString() : "");
        return engine::Args{};
    });
    // Listens at one exact path, kPrefix, social, userInfo, instead of on everything below the
    // prefix.
    qv::QVNotification::shared().register_(
        Value(Table::of({{"kPrefix", Table::of({{"social", Table::of({{"userInfo", deep}})}})}})));
    // Recorded by hand because listen() was not used; TearDown deregisters only what is in this
    // list.
    registered.push_back("kPrefix");
    auto store = QVAsyncData::new_(
        Table::of({{"notificationsPrefix", Table::list({"kPrefix"})},
                   {"dataNotifications", Table::of({{"me", Table::list({"social", "userInfo"})}})}}));
    // The key "me" is mapped to the path social, userInfo, so this write reaches the listener,
    // which is given the key and not the path.
    store->writeLocalData("me", "pat");
    store->writeLocalData("other", 1); // path {"other"}: not under {"kPrefix","social","userInfo"}
    EXPECT_EQ(crumbs, std::vector<std::string>{"me"});
}

TEST_F(QVAsyncDataTest, NilsAreSilentWhenTheStoreSaysSo) {
    listen("k");
    auto store = QVAsyncData::new_(Table::of({{"notificationsPrefix", "k"},
                                              {"shouldNotifyNils", false},
                                              {"dataNotifications", Table::of({{"a", true}})}}));
    store->writeLocalData("a", 1);
    ASSERT_EQ(heard.size(), 1u);
    // Clearing turns "a" into nil without an announcement. Of the four changes only the writes of
    // 1 and 2 are heard, which gives the count of 2 below.
    store->clearLocalData();
    store->writeLocalData("a", 2);
    store->writeLocalData("a", Value());
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_TRUE(store->getLocalData("a").isNil());
}

TEST_F(QVAsyncDataTest, StaticFieldsAnnounceOnlyConfiguredKeys) {
    listen("s");
    auto fixed = QVAsyncData::new_(Table::of({{"notificationsPrefix", "s"},
                                              {"staticFields", true},
                                              {"dataNotifications", Table::of({{"known", "knownPath"}})}}));
    // With staticFields set, a key without a configured path is still stored, but silently and
    // without gaining a path.
    fixed->writeLocalData("unknown", 1);
    EXPECT_TRUE(heard.empty());
    fixed->writeLocalData("known", 1);
    EXPECT_EQ(heard.size(), 1u);
    fixed->overwriteSavedData();
    // No file name was given, so both the store and this call use the default document. The silent
    // key was saved like any other.
    EXPECT_EQ(QVAsyncData::peekDataFile("unknown"), Value(1));

    heard.clear();
    // Without staticFields a new key is announced at its first write, and clearing announces it
    // again with nil.
    auto open = QVAsyncData::new_(Table::of({{"notificationsPrefix", "s"}, {"filename", "open.json"}}));
    open->writeLocalData("fresh", 1);
    open->clearLocalData();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_TRUE(heard[1].value.isNil());
    EXPECT_EQ(heard[1].key, Value("fresh"));
}

TEST_F(QVAsyncDataTest, SavingRestoringAndHibernating) {
    // Before anything is saved, the whole document reads as an empty table and a single key as
    // nil.
    EXPECT_TRUE(QVAsyncData::peekDataFile().asTable()->empty());
    EXPECT_TRUE(QVAsyncData::peekDataFile("x").isNil());
    listen("h");
    auto store = QVAsyncData::new_(Table::of({{"notificationsPrefix", "h"}, {"filename", "h.json"}}));
    store->writeLocalDataAndSave("coins", 10);
    EXPECT_EQ(QVAsyncData::peekDataFile("coins", "h.json"), Value(10));

    // Hibernation saves before it clears: the clearing announcement finds the document safe.
    Value seenOnDisk;
    // Reads the disk at the very moment the nil for "coins" is announced. Looking after
    // hibernateData() returns could not show which step came first.
    auto check = Value([&](const engine::Args& args) {
        if (args.size() > 1 && args[1].isNil()) seenOnDisk = QVAsyncData::peekDataFile("coins", "h.json");
        return engine::Args{};
    });
    qv::QVNotification::shared().register_(Value(Table::of({{"h", Table::of({{"coins", check}})}})));
    store->hibernateData();
    EXPECT_EQ(seenOnDisk, Value(10));
    EXPECT_TRUE(store->getLocalData("coins").isNil());

    heard.clear();
    restart();
    auto again = QVAsyncData::new_(Table::of({{"notificationsPrefix", "h"}, {"filename", "h.json"}}));
    // This store is a new object with nothing in memory, so the 10 can only come from h.json.
    // Restoring announces the values it loads, too.
    again->restoreLocalData();
    EXPECT_EQ(again->getLocalData("coins"), Value(10));
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back().value, Value(10));
    // The whole map comes as a read-only view.
    Value view = again->getLocalData();
    ASSERT_TRUE(view.isObject());
    again->clearLocalDataAndSave();
    // A nil key asks for the whole document, which is saved empty rather than left with the old
    // coins.
    EXPECT_TRUE(QVAsyncData::peekDataFile(Value(), "h.json").asTable()->empty());
}

TEST_F(QVAsyncDataTest, StoresMadeFromOneConfigurationDoNotShareTheirPaths) {
    // The nested dataNotifications table is what could be shared by accident: the first write of
    // "only" adds a path to it. Each store needs its own copy, and the caller's table must stay as
    // it was.
    auto config = Table::of({{"dataNotifications", Table::make()}});
    auto first = QVAsyncData::new_(config);
    auto second = QVAsyncData::new_(config);
    first->writeLocalData("only", 1);
    EXPECT_TRUE(first->config()->get("dataNotifications").asTable()->has("only"));
    EXPECT_FALSE(second->config()->get("dataNotifications").asTable()->has("only"));
    EXPECT_FALSE(config->get("dataNotifications").asTable()->has("only"));
    EXPECT_EQ(first->config()->get("filename"), Value("qvasyncdata.json"));
    EXPECT_EQ(first->config()->get("shouldNotifyNils"), Value(true));
}

} // namespace
