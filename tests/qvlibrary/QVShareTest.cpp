// Sharing, the microblog post and the +1 button: what each platform path hands on, the compose
// page's address, and the three variants of the button.
#include "qvlibrary/QVGooglePlus.hpp"
#include "qvlibrary/QVShare.hpp"
#include "qvlibrary/QVTwitter.hpp"

#include "engine/services/Device.hpp"
#include "engine/services/Plugins.hpp"
#include "engine/services/System.hpp"
#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVNativeInfo.hpp"
#include "tests/qvlibrary/AssertionText.hpp"
#include "tests/qvlibrary/QVFBFixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

// Lends each test a known platform, store and configuration. Device settings, the library
// configuration and the store flags are shared by the whole program, so they are copied before a
// test and written back afterwards. A test that changes another global value has to add it to both
// halves.
class QVShareTest : public qvtest::QVFBFixture {
protected:
    // The base class goes first because the backend is used below. The three copies are taken
    // before the test addresses are written, otherwise TearDown would put the test's own values
    // back. The user is logged in with both permissions, so the backend's list holds just the call
    // a share makes.
    void SetUp() override {
        QVFBFixture::SetUp();
        savedDevice_ = engine::device::settings();
        savedConfig_ = qv::configQV();
        savedStore_ = qv::QVStore();
        engine::System::shared().clearRecords();
        qv::configQV().makerWebSite = "https://maker.example/";
        qv::configQV().microblogHost = "microblog.example";
        backend->loggedIn = true;
        backend->granted = {"public_profile", "publish_actions"};
    }
    // The order matters. Plug-ins are cleared before the button object is reloaded, so that the
    // new object does not pick up a test's plug-in, whose functions may refer to locals of a
    // finished test. Settings and store flags are written back before the matching reload() is
    // called, and the base class is taken down last.
    void TearDown() override {
        engine::plugins::clear();
        qv::QVGooglePlus::reload().removePlusOneButton();
        engine::device::configure(savedDevice_);
        qv::QVDevices::reload();
        qv::configQV() = savedConfig_;
        qv::QVStore() = savedStore_;
        qv::QVConfigSelectorByStore::reload();
        engine::System::shared().clearRecords();
        QVFBFixture::TearDown();
    }

    // Starts from the saved settings, so a second call in one test inherits nothing from the
    // first. Leaving out the version blanks it rather than keeping the saved one. The reload must
    // follow configure(), as it is what makes QVDevices take up the new platform.
    void onPlatform(const std::string& name, const std::string& version = "") {
        engine::device::DeviceSettings settings = savedDevice_;
        settings.platform = name;
        settings.platformVersion = version;
        engine::device::configure(settings);
        qv::QVDevices::reload();
    }
    // Begins with empty flags, so that exactly one of google and apple is set and no other store
    // flag lingers. The debug switch is written after the reload, so the test's value stands
    // whatever the reload does to the configuration. Tests call this before
    // QVGooglePlus::reload().
    void onStore(bool google, bool debug) {
        qv::QVStore() = qv::StoreFlags{};
        qv::QVStore().google = google;
        qv::QVStore().apple = !google;
        qv::QVConfigSelectorByStore::reload();
        qv::configQV().debug = debug;
    }
    // Runs one step of the runtime. QVShare::share() puts its work off until then, so a test that
    // looks for a call has to come through here first.
    void nextFrame() { runtime->step(); }

    // Static so that the captureless lambdas in the assertion test can call it too. The fields go
    // under "requestParams", where share() looks for them; passed bare they would count as
    // missing.
    static TablePtr shareOf(std::initializer_list<std::pair<Value, Value>> fields) {
        return Table::of({{"requestParams", Table::of(fields)}});
    }

private:
    engine::device::DeviceSettings savedDevice_;
    qv::ConfigQV savedConfig_;
    qv::StoreFlags savedStore_;
};

// The description is the message followed by a space and "#" before each tag: "Try this" with
// cooking and fun becomes "Try this #cooking #fun". The request holds no link, so the one in the
// post can come only from makerWebSite, set in SetUp. The field appName arrives as "name".
TEST_F(QVShareTest, OffThePhonesAShareIsAWallPostWithTheHashtagsAndTheMakersSite) {
    onPlatform("win");
    qv::QVShare::share(shareOf({{"message", "Try this"},
                                {"hashtags", Table::list({"cooking", "fun"})},
                                {"caption", "X"},
                                {"appName", "Pottlebrook"}}));
    EXPECT_TRUE(backend->calls.empty()) << "the share waits for the next frame";
    nextFrame();
    ASSERT_EQ(backend->what(), std::vector<std::string>{"dialog feed"});
    const TablePtr post = backend->calls.back().params;
    EXPECT_EQ(post->get("description"), Value("Try this #cooking #fun"));
    EXPECT_EQ(post->get("caption"), Value("X"));
    EXPECT_EQ(post->get("name"), Value("Pottlebrook"));
    EXPECT_EQ(post->get("link"), Value("https://maker.example/"));

    // The answer is shown to the player.
    backend->answerLast({{"type", "dialog"}, {"response", R"({"post_id":"7"})"}});
    // The alert is there as soon as the answer has been handled; no further frame is needed.
    auto alerts = engine::NativeDialogs::shared().pendingAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title, "Facebook Share");
    EXPECT_EQ(alerts[0]->message, "Facebook shared sucessfully.");
}

TEST_F(QVShareTest, EachPlatformTakesItsOwnPath) {
    // An image goes to the photo album off the phones; a message without caption shares nothing.
    onPlatform("win");
    qv::QVShare::share(shareOf({{"image", Table::of({{"filename", "dish.png"}, {"baseDir", 2}})}}));
    qv::QVShare::share(shareOf({{"message", "no caption"}}));
    nextFrame();
    // Both shares were made before the one frame, and the whole list is compared, so any call
    // caused by the second share would show up here as an extra entry.
    ASSERT_EQ(backend->what(), std::vector<std::string>{"request POST me/photos"});

    // Android: the social-share popup of the service, the image in a list.
    onPlatform("android");
    qv::QVShare::share(shareOf({{"message", "Hi"}, {"url", "https://x.example/"}, {"serviceName", "mail"},
                                {"image", Table::of({{"filename", "dish.png"}, {"baseDir", 2}})}}));
    nextFrame();
    // The system's list of shares grows through the test: one entry here, two after the iOS part.
    // That is why back() is used to reach the newest.
    ASSERT_EQ(engine::System::shared().shares().size(), 1u);
    const auto& android = engine::System::shared().shares().back();
    EXPECT_EQ(android.service, "mail");
    EXPECT_EQ(android.options->get("message"), Value("Hi"));
    EXPECT_EQ(android.options->get("url"), Value("https://x.example/"));
    // The request held a single image table; the popup receives a list, here with one entry, even
    // for one image.
    EXPECT_EQ(android.options->get("image").asTable()->length(), 1u);

    // iOS 7 and later: the system sheet with the image, the text and the link in this order.
    onPlatform("iphone os", "17.0");
    // The address is given as "link" here and as "url" on Android above. On the sheet it still
    // comes out under "url". List positions count from 1.
    qv::QVShare::share(shareOf({{"message", "Hi"}, {"link", "https://l.example/"},
                                {"image", Table::of({{"filename", "dish.png"}, {"baseDir", 2}})}}));
    nextFrame();
    ASSERT_EQ(engine::System::shared().shares().size(), 2u);
    const auto& sheet = engine::System::shared().shares().back();
    EXPECT_EQ(sheet.service, "share");
    const TablePtr items = sheet.options->get("items").asTable();
    ASSERT_EQ(items->length(), 3u);
    EXPECT_TRUE(items->get(1).asTable()->has("image"));
    EXPECT_EQ(items->get(2).asTable()->get("string"), Value("Hi"));
    EXPECT_EQ(items->get(3).asTable()->get("url"), Value("https://l.example/"));
}

// The check runs inside share() itself, not on the next frame, which is why no frame is stepped
// here. A null request is treated like one without message and image. The last case has a filename
// but no baseDir: an image needs both.
TEST_F(QVShareTest, AShareWithoutMessageOrImageOrWithAMalformedImageIsAProgrammingError) {
    EXPECT_EQ(qvtest::assertionOf([] { qv::QVShare::share(shareOf({{"caption", "X"}})); }),
              qv::kQVShareNeedsMessageOrImage);
    EXPECT_EQ(qvtest::assertionOf([] { qv::QVShare::share(nullptr); }), qv::kQVShareNeedsMessageOrImage);
    EXPECT_EQ(qvtest::assertionOf([] { qv::QVShare::share(shareOf({{"image", Table::of({{"filename", "a.png"}})}})); }),
              qv::kQVShareBadImage);
}

// Each part is encoded on its own: a space becomes %20 and "&" becomes %26, so the text cannot
// start a new parameter. Tags are encoded one by one and then joined by a plain comma, so "co ok"
// and "fun" give "co%20ok,fun". With no parts there is no question mark either.
TEST_F(QVShareTest, TheComposePageCarriesThePartsPresentPercentEncoded) {
    struct Case {
        TablePtr request;
        std::optional<std::string> address;
    };
    const Case cases[] = {
        {Table::of({{"message", "Soup & bread"}}), "https://microblog.example/intent/tweet?text=Soup%20%26%20bread"},
        {Table::make(), "https://microblog.example/intent/tweet"},
        {Table::of({{"message", "a"}, {"url", "https://x.example/?q=1"}, {"hashtags", Table::list({"co ok", "fun"})}}),
         "https://microblog.example/intent/tweet?text=a&url=https%3A%2F%2Fx.example%2F%3Fq%3D1&hashtags=co%20ok,fun"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qv::QVTwitter::composeAddress(c.request), c.address);

    // The configured host must be a bare name. An empty one, or one with a path, a user part or a
    // port, yields no address at all. The request is empty, so the host alone decides the result.
    for (const char* host : {"", "evil.example/path", "user@host", "host:8080"}) {
        qv::configQV().microblogHost = host;
        EXPECT_EQ(qv::QVTwitter::composeAddress(Table::make()), std::nullopt) << host;
    }
}

// Off iOS the callback runs before tweet() returns, so the result can be read at once. Opening a
// page tells nothing about whether the post was sent, hence traceable is false and isError stays
// nil instead of false.
TEST_F(QVShareTest, ATweetOffIOSOpensTheComposePageAndReportsNothingTraceable) {
    onPlatform("android");
    EXPECT_FALSE(qv::QVTwitter::canTraceTweet());
    Value result;
    qv::QVTwitter::tweet(Table::of({{"requestParams", Table::of({{"message", "Hi"}})},
                                    {"callback", Value([&](const Args& a) {
                                         result = a.at(0);
                                         return Args{};
                                     })}}));
    ASSERT_EQ(engine::System::shared().openedUrls().size(), 1u);
    EXPECT_EQ(engine::System::shared().openedUrls()[0].url, "https://microblog.example/intent/tweet?text=Hi");
    ASSERT_TRUE(result.isTable());
    EXPECT_EQ(result.asTable()->get("traceable"), Value(false));
    EXPECT_TRUE(result.asTable()->get("isError").isNil());

    // On iOS the popup's answer is reported, traceable.
    onPlatform("iphone os", "17.0");
    EXPECT_TRUE(qv::QVTwitter::canTraceTweet());
    // Emptied so that the nil check below looks at this tweet and not at the answer left by the
    // Android one.
    result = Value();
    qv::QVTwitter::tweet(Table::of({{"requestParams", Table::of({{"message", "Hi"}})},
                                    {"callback", Value([&](const Args& a) {
                                         result = a.at(0);
                                         return Args{};
                                     })}}));
    EXPECT_TRUE(result.isNil()) << "the popup answers later";
    // Moving the system's time just past the present lets the pending popup answer; until then the
    // callback has not run.
    engine::System::shared().update(runtime->clock().now() + 1);
    ASSERT_TRUE(result.isTable());
    EXPECT_EQ(result.asTable()->get("isError"), Value(false));
    EXPECT_EQ(result.asTable()->get("traceable"), Value(true));
}

// Pairs are width, then height. The annotation counts as well as the size: a small inline button
// is 450 wide but only 15 high. A number outside the table, such as 4, gives no size rather than a
// default.
TEST_F(QVShareTest, TheButtonSizesFollowTheTable) {
    using G = qv::QVGooglePlus;
    EXPECT_EQ(G::buttonSize(G::ButtonSizeStandard, G::AnnotationTypeNone), std::make_pair(38.0, 24.0));
    EXPECT_EQ(G::buttonSize(G::ButtonSizeTall, G::AnnotationTypeBubble), std::make_pair(50.0, 60.0));
    EXPECT_EQ(G::buttonSize(G::ButtonSizeSmall, G::AnnotationTypeInline), std::make_pair(450.0, 15.0));
    EXPECT_EQ(G::buttonSize(4, G::AnnotationTypeNone), std::nullopt);
}

// With neither the Google store nor a debug build, creating is a quiet no-op, and removing a
// button that was never made must be harmless, as callers need not ask isVisible() first.
TEST_F(QVShareTest, OffTheGoogleStoreInAReleaseBuildTheButtonDoesNothing) {
    onStore(false, false);
    auto& plus = qv::QVGooglePlus::reload();
    EXPECT_FALSE(plus.isVisible());
    plus.newPlusOneButton(100, 100);
    EXPECT_EQ(plus.placeholder(), nullptr);
    plus.removePlusOneButton();
}

TEST_F(QVShareTest, WithoutThePlugInAPlaceholderStandsInAndASecondButtonReplacesTheFirst) {
    onStore(true, false);
    auto& plus = qv::QVGooglePlus::reload();
    EXPECT_TRUE(plus.isVisible());
    const auto [scaleX, scaleY] = qv::QVNativeInfo::shared().calculateEngineToNativeScale();
    plus.newPlusOneButton(100, 100, qv::QVGooglePlus::ButtonSizeStandard, qv::QVGooglePlus::AnnotationTypeNone, 0.5, 0.5);
    auto first = plus.placeholder();
    ASSERT_NE(first, nullptr);
    // The corner is the given point less anchor times size, with the size turned into engine units
    // by the scale. At a scale of 1 this is 100 - 19 = 81 across and 100 - 12 = 88 down.
    EXPECT_DOUBLE_EQ(first->x(), 100 - 0.5 * 38 * scaleX);
    EXPECT_DOUBLE_EQ(first->y(), 100 - 0.5 * 24 * scaleY);
    plus.newPlusOneButton(10, 10);
    // The test's own pointer keeps the old rectangle alive after its removal, so its finalized
    // state can still be asked for.
    EXPECT_TRUE(first->isFinalized()) << "the first rectangle is removed";
    ASSERT_NE(plus.placeholder(), nullptr);
    plus.removePlusOneButton();
    EXPECT_EQ(plus.placeholder(), nullptr);
}

TEST_F(QVShareTest, TheNativeButtonIsCentredOnTheConvertedPoint) {
    onStore(true, false);
    std::vector<Args> created;
    engine::plugins::registerPlugin(qv::kGooglePlusPluginName, [&created] {
        return Value(Table::of({{"init", Value([](const Args&) { return Args{}; })},
                                {"createPlusOneButton", Value([&created](const Args& a) {
                                     created.push_back(a);
                                     return Args{};
                                 })},
                                {"removePlusOneButton", Value([](const Args&) { return Args{}; })}}));
    });
    auto& plus = qv::QVGooglePlus::reload();
    ASSERT_TRUE(plus.isVisible());
    plus.newPlusOneButton(200, 100, qv::QVGooglePlus::ButtonSizeStandard, qv::QVGooglePlus::AnnotationTypeNone, 0.5, 0.5);
    ASSERT_EQ(created.size(), 1u);
    // Native positions are scaled by density, unlike the placeholder's engine units. At 320 dpi
    // the scale is 2, so the 38 by 24 button is shifted by 19 * 2 = 38 and 12 * 2 = 24 from the
    // converted point.
    const double scale = engine::device::approximateDpi() / 160;
    const engine::Point at = qv::QVNativeInfo::shared().convertEnginePointToNative(200, 100);
    EXPECT_DOUBLE_EQ(created[0][0].asNumber(), at.x - 19 * scale);
    EXPECT_DOUBLE_EQ(created[0][1].asNumber(), at.y - 12 * scale);
    EXPECT_EQ(plus.placeholder(), nullptr) << "a release build draws no placeholder beside the native button";
}

} // namespace
