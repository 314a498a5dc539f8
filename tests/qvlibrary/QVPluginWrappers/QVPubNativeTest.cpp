/*
 * Tests a native ad module end to end against a local HTTP server that plays the ad service, the
 * icon host and the impression tracker. The module is initialised with a token and a table of
 * screens, prepares an ad by requesting the service and loading its icon, and then builds a view
 * that reports the impression and opens the click address. Requests run on the fixture's own
 * network object and callbacks on runtime frames, so tests call settle to bring both to rest
 * before checking anything. Shared configuration changed here is put back in TearDown.
 */
#include "qvlibrary/QVPluginWrappers/QVPubNative.hpp"

#include "engine/data/Network.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/display/Texture.hpp"
#include "engine/files/Files.hpp"
#include "engine/services/Device.hpp"
#include "engine/services/System.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "tests/engine/display/ImageTestFiles.hpp"
#include "tests/qvlibrary/AssertionText.hpp"
#include "tests/support/LocalHttpServer.hpp"
#include "tests/support/TempDir.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

/// The query pairs of a request target ("/ads?a=1&b=2").
std::map<std::string, std::string> queryOf(const std::string& target) {
    // Values are kept as sent, without percent-decoding, and a repeated key keeps its last value.
    // For "/ads?a=1&b" the result is a = "1" and b = "".
    std::map<std::string, std::string> pairs;
    const auto mark = target.find('?');
    if (mark == std::string::npos) return pairs;
    std::string rest = target.substr(mark + 1);
    while (!rest.empty()) {
        const auto amp = rest.find('&');
        // With no '&' left, amp is npos and substr takes the whole remainder. The last line of the
        // loop then empties rest and ends it.
        const std::string pair = rest.substr(0, amp);
        const auto eq = pair.find('=');
        pairs[pair.substr(0, eq)] = eq == std::string::npos ? "" : pair.substr(eq + 1);
        rest = amp == std::string::npos ? "" : rest.substr(amp + 1);
    }
    return pairs;
}

class QVPubNativeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::files::configure({dir.path().string(), (dir.path() / "data").string()});
        // The icon is 8 x 8, unlike any configured size, so a view of 60 x 40 can only have got
        // its size from the screen's settings.
        graphicstest::writePng(dir.file("icon.png"), 8, 8, [](int, int) -> Uint32 { return 0xFF00FF00; });
        icon = engine::files::readFile(dir.file("icon.png")).value_or("");
        engine::RuntimeOptions options;
        options.fps = 100;
        runtime = std::make_unique<engine::Runtime>(options);
        qv::QVTimer::installTimerFunctions();
        // Opened addresses are then only recorded, and no browser starts during a test.
        engine::System::shared().setBrowserLaunchEnabled(false);
        // The configuration outlives the test, so the earlier address is saved for TearDown.
        previousApi = qv::configQV().pubNativeApiUrl;
        qv::configQV().pubNativeApiUrl = server.url("/ads");
        server.setHandler([this](const testsupport::LocalHttpServer::Request& request) {
            testsupport::LocalHttpServer::Response response;
            // The path still carries the query, hence a prefix match instead of an equality check.
            if (request.path.rfind("/ads", 0) == 0) {
                // Read when the request arrives, so a test can change apiAnswer after SetUp and
                // affect the next prepare.
                response.body = apiAnswer;
            } else if (request.path == "/icon.png") {
                response.body = icon;
            } else {
                response.body = "";
            }
            return response;
        });
        // The icon and impression addresses point back at this server, which lets the tests see
        // those requests too.
        apiAnswer = R"({"ads":[{"icon_url":")" + server.url("/icon.png") + R"(","click_url":"https://ad.example/x",)" +
                    R"("impression_url":")" + server.url("/seen") + R"("}]})";
        pubNative->setNetwork(&network);
    }
    void TearDown() override {
        qv::configQV().pubNativeApiUrl = previousApi;
        // Timers are cancelled while the runtime still exists, and cached textures are dropped
        // after it has gone.
        qv::QVTimer::cancelAll();
        runtime.reset();
        engine::TextureCache::instance().clear();
        engine::device::configure({});
        // Must follow the configure call, so that the device values are read again from the
        // default settings.
        qv::QVDevices::reload();
    }
    void initWith(TablePtr screens) {
        ASSERT_TRUE(pubNative->init(Value(Table::of({{"app_token", "tok"}, {"screens", Value(std::move(screens))}})),
                                    qv::TypeCallbacks{"native", {}}));
    }
    // Network answers can schedule work for a later frame, and frames can start new requests, so
    // the network is drained on both sides of the three steps.
    void settle() {
        testsupport::runUntilIdle(network);
        for (int i = 0; i < 3; ++i) runtime->step();
        testsupport::runUntilIdle(network);
    }
    // Returns a list, not a single answer, so that a callback called twice or not at all shows up
    // in its size.
    std::vector<std::pair<bool, qv::AdObjectPtr>> prepare(const std::string& screen) {
        std::vector<std::pair<bool, qv::AdObjectPtr>> answers;
        pubNative->prepareNative(screen, [&answers](bool ok, const qv::AdObjectPtr& ad) { answers.emplace_back(ok, ad); });
        settle();
        return answers;
    }

    testsupport::TempDir dir;
    testsupport::LocalHttpServer server;
    // Declared before pubNative, which holds its address. Members are destroyed in reverse order,
    // so the network outlasts the fixture's reference to the module.
    engine::data::Network network;
    std::unique_ptr<engine::Runtime> runtime;
    std::shared_ptr<qv::QVPubNative> pubNative = std::make_shared<qv::QVPubNative>();
    std::string icon, apiAnswer;
    std::optional<std::string> previousApi;
};

TEST_F(QVPubNativeTest, TheRequestAsksForTwiceTheIconSizeAndTheIconShowsAtTheConfiguredSize) {
    engine::device::DeviceSettings android;
    android.platform = "android";
    engine::device::configure(android);
    // The platform was changed after the devices were first read, so they are reloaded before
    // init. The android_advertiser_id parameter checked below depends on it.
    qv::QVDevices::reload();
    initWith(Table::of({{"Lobby", Value(Table::of({{"icon_size", Value(Table::of({{"width", 60}, {"height", 40}}))},
                                                   {"parameters", Value(Table::of({{"zone", "2"}}))}}))}}));
    const auto answers = prepare("Lobby");
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0].first);
    const auto query = queryOf(server.requests().at(0).path);
    // Twice the configured size on each side: 60 * 2 = 120 and 40 * 2 = 80.
    EXPECT_EQ(query.at("icon_size"), "120x80");
    // The default, used because this screen's parameters name no banner size.
    EXPECT_EQ(query.at("banner_size"), "1200x627");
    EXPECT_EQ(query.at("app_token"), "tok");
    EXPECT_EQ(query.at("ad_count"), "1");
    // A screen's own parameters are added to the query as they stand.
    EXPECT_EQ(query.at("zone"), "2");
    EXPECT_EQ(query.count("android_advertiser_id"), 1u);

    const std::size_t before = server.requests().size();
    auto view = std::dynamic_pointer_cast<qv::PubNativeAdView>(pubNative->createNative(answers[0].second, "Lobby", nullptr));
    ASSERT_TRUE(view && view->image);
    EXPECT_DOUBLE_EQ(view->image->width(), 60);
    EXPECT_DOUBLE_EQ(view->image->height(), 40);
    settle();
    // Exactly one new request, the impression. The icon was fetched during prepare and is not
    // fetched again for the view.
    ASSERT_EQ(server.requests().size(), before + 1);
    EXPECT_EQ(server.requests().back().path, "/seen");

    view->open();
    EXPECT_EQ(engine::System::shared().openedUrls().back().url, "https://ad.example/x");
}

TEST_F(QVPubNativeTest, AScreensOwnBannerSizeIsKeptAndBadScreensOrAnswersFail) {
    // "Shop" overrides the default banner size through its parameters, and "Odd" has a width that
    // is text, not a number.
    initWith(Table::of({{"Shop", Value(Table::of({{"icon_size", Value(Table::of({{"width", 50}, {"height", 50}}))},
                                                  {"parameters", Value(Table::of({{"banner_size", "320x50"}}))}}))},
                        {"Odd", Value(Table::of({{"icon_size", Value(Table::of({{"width", "wide"}, {"height", 50}}))}}))}}));
    auto answers = prepare("Shop");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].first);
    EXPECT_EQ(queryOf(server.requests().at(0).path).at("banner_size"), "320x50");
    EXPECT_EQ(queryOf(server.requests().at(0).path).at("icon_size"), "100x100");

    // An unconfigured screen or one without a numeric icon size: false on the next frame, no request.
    for (const char* screen : {"Nowhere", "Odd"}) {
        SCOPED_TRACE(screen);
        const std::size_t before = server.requests().size();
        std::vector<bool> got;
        pubNative->prepareNative(screen, [&got](bool ok, const qv::AdObjectPtr&) { got.push_back(ok); });
        // The failure is not reported from inside prepareNative, so callers can rely on the
        // callback running after the call returns.
        EXPECT_TRUE(got.empty());
        settle();
        // The braces make a list with one element, false, so this also checks that there was a
        // single answer.
        EXPECT_EQ(got, std::vector<bool>{false});
        EXPECT_EQ(server.requests().size(), before);
    }

    // An error answer or malformed JSON: false.
    for (const char* body : {R"({"error":"no fill"})", "{broken"}) {
        SCOPED_TRACE(body);
        // The server sends this body for the next prepare, which must turn it into a single false
        // answer.
        apiAnswer = body;
        answers = prepare("Shop");
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_FALSE(answers[0].first);
    }
}

TEST_F(QVPubNativeTest, TheFirstInitNeedsAnAppTokenAndLaterOnesChangeNothing) {
    // A separate object, because the fixture's own must still be uninitialised for the calls
    // below.
    auto fresh = std::make_shared<qv::QVPubNative>();
    EXPECT_EQ(qvtest::assertionOf([&] { fresh->init(Value(), qv::TypeCallbacks{"native", {}}); }),
              "PubNative: app_token missing");
    // This first init counts even though it configures no screens. Later calls still return true
    // but their token and screens are ignored.
    initWith(Table::make());
    EXPECT_TRUE(pubNative->init(Value(Table::of({{"app_token", "other"}})), qv::TypeCallbacks{"native", {}}));
    initWith(Table::of({{"Shop", Value(Table::of({{"icon_size", Value(Table::of({{"width", 50}, {"height", 50}}))}}))}}));
    // The second and third init were ignored: the screen is still unknown.
    const auto answers = prepare("Shop");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].first);
}

} // namespace
