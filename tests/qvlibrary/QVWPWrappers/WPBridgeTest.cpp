#include "qvlibrary/QVWPWrappers/WPBridge.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/files/Files.hpp"
#include "engine/services/System.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVUnrequire.hpp"
#include "qvlibrary/QVWPWrappers/RateWrapper.hpp"
#include "qvlibrary/QVWPWrappers/SystemInfoWrapper.hpp"
#include "qvlibrary/QVWPWrappers/WPAdBridge.hpp"
#include "qvlibrary/QVWPWrappers/WPDisplayWrapper.hpp"
#include "qvlibrary/QVWPWrappers/WPFacebookWrapper.hpp"
#include "qvlibrary/QVWPWrappers/WPLocalNotifications.hpp"
#include "qvlibrary/QVWPWrappers/WPShareWrapper.hpp"
#include "tests/qvlibrary/AssertionText.hpp"
#include "tests/qvlibrary/PersistenceFixture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// Plays the Windows Phone native side: records every call it is given and answers it.
class WPBridgeTest : public qvtest::PersistenceFixture {
protected:
    void TearDown() override {
        // Also after a failed check: the next test finds no social-network configuration of ours.
        qv::unrequire(fbConfigPath());
        qv::ModuleRegistry::shared().unregisterModule(fbConfigPath());
        qv::WPDisplayWrapper::reset();
        qv::WPAdBridge::resetAdxCounter();
        PersistenceFixture::TearDown();
    }
    void answer(const std::string& name, Value reply = {}) {
        runtime.addEventListener(name, Value([this, name, reply](const Args& a) {
                                     calls.push_back({name, a.at(0).asTable()});
                                     return Args{reply};
                                 }));
    }
    void report(const std::string& name, TablePtr fields = nullptr) {
        auto event = fields ? fields : Table::make();
        event->set("name", name);
        runtime.dispatchEvent(event);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& call : calls)
            out.push_back(call.first);
        return out;
    }
    TablePtr last() const { return calls.back().second; }
    static std::string fbConfigPath() { return qv::configQV().libConfigPath + "QVFBConfig"; }

    engine::Runtime runtime;
    std::vector<std::pair<std::string, TablePtr>> calls;
};

TEST_F(WPBridgeTest, SingleCallsSendTheirFieldsAndGiveTheNativeAnswer) {
    answer("WP8-rateApp");
    answer("WP8-getAnonId", Value("anon-42"));
    answer("WP8-QVShare");
    answer("WP8-scheduleNotification", Value(7));
    answer("WP8-cancelNotification", Value(true));

    qv::RateWrapper::rate();
    EXPECT_EQ(qv::SystemInfoWrapper::getAnonId(), "anon-42");

    qv::WPShareWrapper::share(Table::of({{"message", "Soup!"},
                                         {"url", "https://example.com"},
                                         {"image", Value(Table::of({{"filename", "dish.png"}, {"baseDir", 1}}))}}));
    EXPECT_EQ(last()->get("filename"), Value("dish.png"));
    EXPECT_EQ(last()->get("message"), Value("Soup!"));
    qv::WPShareWrapper::share(Table::of({{"message", "No picture"}}));
    EXPECT_EQ(last()->get("filename"), Value("")) << "without an image the file name is empty";

    EXPECT_EQ(qv::WPLocalNotifications::scheduleNotification(Value(90), Table::of({{"alert", "Soup is ready"}, {"badge", 1}})),
              Value(7));
    EXPECT_EQ(last()->get("secondsFromNow"), Value(90));
    EXPECT_EQ(last()->get("alert"), Value("Soup is ready"));
    EXPECT_TRUE(last()->get("badge").isNil()) << "only the alert is sent";
    auto utc = Table::of({{"year", 2026}, {"month", 12}, {"day", 28}, {"hour", 7}, {"min", 0}, {"sec", 0}});
    qv::WPLocalNotifications::scheduleNotification(Value(utc), Table::make());
    EXPECT_EQ(last()->get("coordinatedUniversalTime"), Value(utc));
    EXPECT_TRUE(last()->get("secondsFromNow").isNil());
    EXPECT_EQ(qvtest::assertionOf([] { qv::WPLocalNotifications::scheduleNotification(Value("soon"), Table::make()); }),
        "Invalid first argument to WPLocalNotifications.scheduleNotification: expected either number or table, "
        "got string");
    const std::size_t before = calls.size();
    EXPECT_EQ(qv::WPLocalNotifications::cancelNotification(), Value(true));
    ASSERT_EQ(calls.size(), before + 1);
    EXPECT_FALSE(last()->has("notificationId")) << "no id cancels every notification";

    EXPECT_EQ(names(), (std::vector<std::string>{"WP8-rateApp", "WP8-getAnonId", "WP8-QVShare", "WP8-QVShare",
                                                 "WP8-scheduleNotification", "WP8-scheduleNotification",
                                                 "WP8-cancelNotification"}));
    // Without a native side a call answers nothing.
    EXPECT_TRUE(qv::WPBridge::call("WP8-nobodyListens").isNil());
}

TEST_F(WPBridgeTest, TheSocialBackendCopiesATokenOnlyFromAnAnswerThatHasOneAndPassesReportsOn) {
    // A configuration another test loaded may still be held: forget it, so this one is read.
    qv::unrequire(fbConfigPath());
    qv::ModuleRegistry::shared().registerModule(fbConfigPath(), [](const std::string&) {
        return Value(Table::of({{"appId", "app-77"}}));
    });
    qv::WPFacebookWrapper wrapper;
    TablePtr tokenAnswer = Table::of({{"token", "secret-token"},
                                      {"expirationDate", 1800000000},
                                      {"grantedPermissions", Value(Table::list({Value("public_profile")}))},
                                      {"other", 1}});
    Value reply = Value(tokenAnswer);
    runtime.addEventListener("WP8-WPFacebookWrapper.getCurrentAccessToken",
                             Value([&reply](const Args&) { return Args{reply}; }));
    auto token = wrapper.getCurrentAccessToken();
    ASSERT_TRUE(token);
    EXPECT_EQ(token->token, "secret-token");
    EXPECT_EQ(token->expirationDate, 1800000000);
    EXPECT_EQ(token->grantedPermissions, std::vector<std::string>{"public_profile"});
    reply = Value(Table::of({{"expirationDate", 5}, {"grantedPermissions", Value(Table::make())}}));
    EXPECT_FALSE(wrapper.getCurrentAccessToken()) << "no token in the answer: nothing";

    answer("WP8-WPFacebookWrapper.login");
    answer("WP8-WPFacebookWrapper.request");
    wrapper.login({"public_profile", "user_friends"}, 3);
    EXPECT_EQ(last()->get("appId"), Value("app-77"));
    EXPECT_EQ(last()->get("permissions").asTable()->get(2), Value("user_friends"));
    wrapper.request("me/friends", "GET", Table::of({{"limit", 5}}), 4);
    EXPECT_EQ(last()->get("path"), Value("me/friends"));
    EXPECT_EQ(last()->get("httpMethod"), Value("GET"));

    // Reports reach the current listener only; before one is set they are dropped.
    report("WP8-WPFacebookWrapper.listener", Table::of({{"type", "session"}, {"phase", "login"}}));
    std::vector<std::string> heard;
    wrapper.setFBConnectListener([&heard](const TablePtr& e) { heard.push_back(e->get("phase").toString()); });
    report("WP8-WPFacebookWrapper.listener", Table::of({{"type", "session"}, {"phase", "logout"}}));
    qv::WPFacebookWrapper second; // a second wrapper adds no second report listener
    report("WP8-WPFacebookWrapper.listener", Table::of({{"type", "session"}, {"phase", "loginFailed"}}));
    EXPECT_EQ(heard, (std::vector<std::string>{"logout", "loginFailed"}));
}

TEST_F(WPBridgeTest, AdBridgesNameTheirEventsByNetworkAndAdxInstancesHearOnlyTheirOwnReports) {
    qv::WPAdBridge::registerModules();
    for (const std::string& path : {qv::WPAdBridge::inMobiPath(), qv::WPAdBridge::vmaxPath(), qv::WPAdBridge::adxFactoryPath()})
        qv::unrequire(path);
    answer("WP8AdxFactory-new");
    TablePtr factory = qv::require(qv::WPAdBridge::adxFactoryPath()).asTable();
    EXPECT_EQ(factory->get("new").call1({}), Value("WPAdx-1"));
    EXPECT_EQ(last()->get("instanceName"), Value("WPAdx-1"));
    EXPECT_EQ(factory->get("new").call1({}), Value("WPAdx-2"));
    TablePtr first = qv::require("WPAdx-1").asTable();
    TablePtr second = qv::require("WPAdx-2").asTable();

    std::vector<std::string> heard;
    auto note = [&heard](std::string what) {
        return Value([&heard, what](const Args& a) {
            heard.push_back(what + "=" + (a.empty() ? std::string("nil") : a[0].isTable() ? "event" : a[0].toString()));
            return Args{};
        });
    };
    first->get("registerBannerLoadedCallback").call({note("adx1 banner")});
    second->get("registerBannerLoadedCallback").call({note("adx2 banner")});
    first->get("registerInterstitialClosedCallback").call({note("adx1 closed")});
    report("WPAdx-1-bannerLoadedEvent", Table::of({{"success", true}}));
    report("WPAdx-1-interstitialClosed");
    report("WPAdx-2-bannerLoadedEvent", Table::of({{"success", false}}));
    EXPECT_EQ(heard, (std::vector<std::string>{"adx1 banner=true", "adx1 closed=event", "adx2 banner=false"}));

    answer("WPAdx-2-callInit");
    answer("WPAdx-2-callShowBanner");
    second->get("init").call({Value("banner-2"), Value("inter-2")});
    EXPECT_EQ(last()->get("bannerId"), Value("banner-2"));
    EXPECT_EQ(last()->get("interstitialId"), Value("inter-2"));
    second->get("showBanner").call({Value(10), Value(20), Value("smallBanner")});
    EXPECT_EQ(last()->get("onPhone"), Value("smallBanner"));

    // InMobi: init sends the app id; its close report is "didCloseEvent"; its banner report hands on `type`.
    TablePtr inMobi = qv::require(qv::WPAdBridge::inMobiPath()).asTable();
    answer("WP8InMobi-callInit");
    inMobi->get("init").call({Value("inmobi-app")});
    EXPECT_EQ(last()->get("appId"), Value("inmobi-app"));
    heard.clear();
    inMobi->get("registerInterstitialClosedCallback").call({note("inmobi closed")});
    inMobi->get("registerBannerLoadedCallback").call({note("inmobi banner")});
    report("WP8InMobi-didCloseEvent");
    report("WP8InMobi-bannerLoadedEvent", Table::of({{"type", true}, {"success", false}}));
    EXPECT_EQ(heard, (std::vector<std::string>{"inmobi closed=event", "inmobi banner=true"}));

    // A ready answer counts only when it is true.
    TablePtr vmax = qv::require(qv::WPAdBridge::vmaxPath()).asTable();
    answer("WP8Vmax-callHasInterstitialReady", Value("yes"));
    EXPECT_EQ(vmax->get("hasInterstitialReady").call1({}), Value(false));
    qv::ModuleRegistry::shared().unregisterModule("WPAdx-1");
    qv::ModuleRegistry::shared().unregisterModule("WPAdx-2");
    qv::unrequire("WPAdx-1");
    qv::unrequire("WPAdx-2");
}

TEST_F(WPBridgeTest, ACaptureIsTriedOnceAFrameUntilTheNativeSideCapturesOrSixtyAttemptsFailed) {
    int tries = 0;
    int succeedOn = 1;
    std::vector<std::string> rendering;
    runtime.addEventListener("WP8-Display.TryCaptureScreen", Value([&](const Args& a) {
                                 calls.push_back({"try", a.at(0).asTable()});
                                 return Args{Value(++tries >= succeedOn)};
                             }));
    runtime.addEventListener("WP8-Display.SetBackgroundRendering", Value([&](const Args& a) {
                                 rendering.push_back(a.at(0).asTable()->get("enable").toString());
                                 return Args{};
                             }));
    // Answered true on the first frame: the callback runs on that frame, rendering goes back on.
    int done = 0;
    qv::WPDisplayWrapper::captureScreenToFile("/tmp/screen.png", [&done] { ++done; });
    EXPECT_EQ(rendering, std::vector<std::string>{"false"});
    runtime.step();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(rendering, (std::vector<std::string>{"false", "true"}));
    EXPECT_EQ(last()->get("xMax"), Value(0)) << "the whole screen";
    EXPECT_EQ(last()->get("filename"), Value("/tmp/screen.png"));

    // A region saved from an object, file name and folder given apart; waitForFile before the end.
    tries = 0;
    succeedOn = 3;
    rendering.clear();
    auto box = engine::newRect(nullptr, 160, 240, 40, 20);
    qv::WPDisplayWrapper::save(box, Value("box.png"), Value(double(engine::files::Folder::Temporary)));
    EXPECT_FALSE(qv::WPDisplayWrapper::isFileAvailable());
    int waited = 0;
    qv::WPDisplayWrapper::waitForFile([&waited] { ++waited; });
    runtime.step();
    runtime.step();
    EXPECT_EQ(waited, 0);
    runtime.step();
    EXPECT_EQ(waited, 1);
    EXPECT_TRUE(qv::WPDisplayWrapper::isFileAvailable());
    EXPECT_EQ(last()->get("filename"), Value(engine::files::pathFor("box.png", engine::files::Folder::Temporary)));
    const auto& m = runtime.metrics();
    const double scale = m.pixelHeight() / m.screenHeight();
    EXPECT_DOUBLE_EQ(last()->get("xMin").asNumber(), (140 - m.screenLeft()) * scale);
    EXPECT_DOUBLE_EQ(last()->get("yMax").asNumber(), (250 - m.screenTop()) * scale);
    qv::WPDisplayWrapper::waitForFile([&waited] { ++waited; });
    EXPECT_EQ(waited, 2) << "an available file calls back at once";

    // Never captured: after 60 attempts the capture ends, rendering back on, no callback, no file.
    tries = 0;
    succeedOn = 1000;
    rendering.clear();
    qv::WPDisplayWrapper::save(box, Value(Table::of({{"filename", "never.png"}})));
    int never = 0;
    qv::WPDisplayWrapper::waitForFile([&never] { ++never; });
    for (int frame = 0; frame < 59; ++frame)
        runtime.step();
    EXPECT_TRUE(qv::WPDisplayWrapper::capturing());
    runtime.step();
    EXPECT_FALSE(qv::WPDisplayWrapper::capturing());
    EXPECT_EQ(tries, 60);
    EXPECT_EQ(rendering, (std::vector<std::string>{"false", "true"}));
    for (int frame = 0; frame < 5; ++frame)
        runtime.step();
    EXPECT_EQ(tries, 60) << "no attempt after the capture ended";
    EXPECT_EQ(never, 0);
    EXPECT_FALSE(qv::WPDisplayWrapper::isFileAvailable());
    EXPECT_EQ(hits.size(), 1u);

    // Without a file name nothing is captured.
    qv::WPDisplayWrapper::save(box, Value(Table::make()));
    EXPECT_FALSE(qv::WPDisplayWrapper::capturing());
    box->removeSelf();
}

TEST_F(WPBridgeTest, CaptureBoundsGivesTheEngineCaptureAsAnImageAtTheTopLeftCornerWithoutTheBridge) {
    answer("WP8-Display.TryCaptureScreen");
    auto plate = engine::newRect(nullptr, 100, 100, 40, 20);
    plate->setFillColor(engine::Color{1, 0, 0, 1});
    const std::size_t pictures = engine::System::shared().savedPictures().size();

    engine::ImagePtr image = qv::WPDisplayWrapper::captureBounds({70, 80, 130, 120});
    ASSERT_NE(image, nullptr);
    EXPECT_DOUBLE_EQ(image->anchorX(), 0);
    EXPECT_DOUBLE_EQ(image->anchorY(), 0);
    EXPECT_DOUBLE_EQ(image->x(), 70);
    EXPECT_DOUBLE_EQ(image->y(), 80);
    EXPECT_DOUBLE_EQ(image->width(), 60);
    EXPECT_EQ(engine::System::shared().savedPictures().size(), pictures);

    engine::ImagePtr saved = qv::WPDisplayWrapper::captureBounds({70, 80, 130, 120}, true);
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ(engine::System::shared().savedPictures().size(), pictures + 1) << "saved to the album";
    EXPECT_TRUE(std::filesystem::exists(engine::System::shared().savedPictures().back()));
    EXPECT_TRUE(calls.empty()) << "no bridge event";
    image->removeSelf();
    saved->removeSelf();
    plate->removeSelf();
}

} // namespace
