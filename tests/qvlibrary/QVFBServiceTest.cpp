#include "qvlibrary/QVFBService.hpp"

#include "qvlibrary/QVAsyncData.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "tests/qvlibrary/PersistenceFixture.hpp"

namespace {

using engine::Table;
using engine::Value;
using qv::QVFBService;

class QVFBServiceTest : public qvtest::PersistenceFixture {
protected:
    void SetUp() override {
        PersistenceFixture::SetUp();
        listener = Value([this](const engine::Args& args) {
            const bool empty = args.size() < 2 || args[1].isNil();
            heard.push_back((args.size() > 2 ? args[2].toString() : std::string()) + (empty ? " empty" : " set"));
            return engine::Args{};
        });
    }
    void TearDown() override {
        for (const auto& crumb : registered)
            qv::QVNotification::shared().deregisterAll(Value(crumb));
        PersistenceFixture::TearDown();
    }
    void listen(const std::string& crumb) {
        registered.push_back(crumb);
        qv::QVNotification::shared().register_(Value(crumb), listener);
    }

    std::vector<std::string> heard;
    std::vector<std::string> registered;
    Value listener;
};

TEST_F(QVFBServiceTest, StartRestoresTheCachedDataAndAnnouncesEveryKey) {
    auto first = QVFBService::new_();
    EXPECT_EQ(first->config()->get("filename"), Value("qvfbservice.json"));
    first->start();
    first->store().writeLocalDataAndSave("userInfo", Value(Table::of({{"id", "42"}, {"name", "Ann"}})));
    first->stop();
    EXPECT_TRUE(first->store().getLocalData("userInfo").isNil());

    restart();
    listen("kFacebookService");
    auto second = QVFBService::new_();
    second->start();
    EXPECT_EQ(second->store().getLocalData("userInfo")["name"], Value("Ann"));
    // Emptied (each key announced without value), then the saved key announced with its value.
    EXPECT_EQ(heard, (std::vector<std::string>{"userInfo empty", "inboundRequests empty", "pictures empty",
                                                "friendsList empty", "userInfo set"}));

    heard.clear();
    second->broadcastCurrentState();
    EXPECT_EQ(heard.size(), 4u);
}

TEST_F(QVFBServiceTest, ACallersFileAndPrefixAreKeptAndOddOnesTakeTheDefaults) {
    listen("custom");
    auto custom = QVFBService::new_(Table::of({{"filename", "social.json"}, {"notificationsPrefix", "custom"}}));
    custom->start();
    custom->store().writeLocalDataAndSave("friendsList", Value(Table::list({"a"})));
    EXPECT_EQ(qv::QVAsyncData::peekDataFile(Value("friendsList"), "social.json").asTable()->length(), 1u);
    EXPECT_EQ(heard.back(), "friendsList set");

    auto odd = QVFBService::new_(Table::of({{"filename", 3}, {"notificationsPrefix", true}}));
    EXPECT_EQ(odd->config()->get("filename"), Value("qvfbservice.json"));
    EXPECT_EQ(odd->config()->get("notificationsPrefix"), Value("kFacebookService"));
}

} // namespace
