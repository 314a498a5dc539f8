#include "engine/services/Push.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/services/SystemBinding.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace engine {
namespace {

TEST(PushTest, RegistrationAndRemoteNotificationsArriveAsRuntimeEventsOnTheNextFrame) {
    Runtime runtime;
    ServicesBinding binding(runtime);
    std::vector<TablePtr> events;
    runtime.addEventListener("notification", Value([&](const Args& args) -> Args {
                                 events.push_back(args.at(0).asTable());
                                 return {};
                             }));
    auto& push = PushNotifications::shared();
    push.reset();
    push.setDeviceToken("abc");
    push.registerForRemoteNotifications();
    push.deliverRemote("Try new soup!", true);
    push.deliverRemote("Opened", false, Table::of({{"pretty", "soup"}}));
    EXPECT_TRUE(events.empty()) << "never inside the call";

    runtime.step();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]->get("type"), Value("remoteRegistration"));
    EXPECT_EQ(events[0]->get("token"), Value("abc"));
    EXPECT_EQ(events[1]->get("type"), Value("remote"));
    EXPECT_EQ(events[1]->get("alert"), Value("Try new soup!"));
    EXPECT_EQ(events[1]->get("applicationState"), Value("active"));
    EXPECT_EQ(events[2]->get("applicationState"), Value("inactive"));
    EXPECT_EQ(events[2]->get("custom")["pretty"], Value("soup"));
    EXPECT_EQ(push.registrations(), 1);
    EXPECT_FALSE(push.hasPending());
    push.reset();
}

} // namespace
} // namespace engine
