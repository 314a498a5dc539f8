/*
 * Feeds registrations and remote messages into the push module and observes the HTTP requests,
 * alerts and opened links that follow. A substitute notification source queues events, which
 * deliver() passes through the runtime to the module before running the network until idle. The
 * module is a shared instance working on this fixture's network, system and dialogs. It is
 * therefore loaded before anything is delivered and reset before the fixture goes away. Other
 * tests ask it directly which link a text contains.
 */
#include "qvlibrary/QVPush.hpp"

#include "engine/data/Digest.hpp"
#include "engine/data/Network.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/services/NativeDialogs.hpp"
#include "engine/services/Push.hpp"
#include "engine/services/System.hpp"
#include "tests/qvlibrary/AssertionText.hpp"
#include "tests/qvlibrary/EconomyFixture.hpp"
#include "tests/support/LocalHttpServer.hpp"

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVPush;

class QVPushTest : public qvtest::EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        runtime = std::make_unique<engine::Runtime>();
        // Keeps links from reaching a real browser, while the system object still lists what it
        // was asked to open.
        system.setBrowserLaunchEnabled(false);
    }
    void TearDown() override {
        // The shared module holds pointers to members of this fixture, so it has to go before they
        // do.
        QVPush::resetShared();
        runtime.reset();
        EconomyFixture::TearDown();
    }
    static constexpr const char* kKey = "test-key-7Qm2";
    static constexpr const char* kSecret = "test-secret-Xr91";

    // A given table replaces the default configuration as a whole and is not merged with it. A
    // test that passes only a link base therefore runs without credentials or a service address.
    QVPush& load(TablePtr config = nullptr) {
        const std::string service = server.url("/");
        setConfig("QVPushConfig", [config, service] {
            if (config) return config->deepCopy();
            return Table::of({{"appKey", kKey},
                              {"appSecret", kSecret},
                              {"serviceURL", service},
                              {"linkBaseURL", "https://links.example/"}});
        });
        return QVPush::load({&network, &system, &dialogs});
    }
    /// Hands the substitute's events to the runtime and lets the transfers end.
    void deliver() {
        // The events must be dispatched first, since handling them is what starts the transfers
        // that the next line waits for.
        push.deliver([this](const TablePtr& e) { runtime->dispatchEvent(e); });
        testsupport::runUntilIdle(network);
    }
    std::vector<std::string> opened() const {
        std::vector<std::string> out;
        for (const auto& u : system.openedUrls())
            out.push_back(u.url);
        return out;
    }
    bool logMentions(const std::string& text) const {
        for (const auto& line : log.lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    std::unique_ptr<engine::Runtime> runtime;
    testsupport::LocalHttpServer server;
    engine::data::Network network;
    engine::System system{(temp.path() / "data").string()};
    engine::NativeDialogs dialogs;
    engine::PushNotifications push;
};

TEST_F(QVPushTest, ARegistrationSendsTheTokenWithBasicAuthorisationAndLogsNoCredentials) {
    load();
    push.setDeviceToken("abc");
    push.registerForRemoteNotifications();
    deliver();
    push.deliverRegistration("a b/c"); // after the first has ended, so the server sees them in order
    deliver();
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "PUT");
    EXPECT_EQ(requests[0].path, "/api/device_tokens/abc");
    EXPECT_EQ(requests[0].headers.at("authorization"),
              "Basic " + engine::data::digest::base64Encode(std::string(kKey) + ":" + kSecret));
    EXPECT_EQ(requests[0].body, "");
    // The space becomes %20 and the slash %2F. Left as it was, the slash would split the token
    // into two path segments.
    EXPECT_EQ(requests[1].path, "/api/device_tokens/a%20b%2Fc");
    EXPECT_FALSE(logMentions(kKey));
    EXPECT_FALSE(logMentions(kSecret));
    // Base64 is easily reversed, so the encoded pair must stay out of the log just as the plain
    // values must.
    EXPECT_FALSE(logMentions(engine::data::digest::base64Encode(std::string(kKey) + ":" + kSecret)));
}

TEST_F(QVPushTest, NothingIsSentWithoutBothCredentialsOrOverPlainHttpToAnotherHost) {
    const std::string service = server.url("/");
    // In order: no secret, no key, a plain HTTP address on another host, and no service address.
    // Plain HTTP as such is accepted for the local server, as the registration test shows.
    const TablePtr configs[] = {
        Table::of({{"appKey", kKey}, {"serviceURL", service}}),
        Table::of({{"appSecret", kSecret}, {"serviceURL", service}}),
        Table::of({{"appKey", kKey}, {"appSecret", kSecret}, {"serviceURL", "http://push.example/"}}),
        Table::of({{"appKey", kKey}, {"appSecret", kSecret}}),
    };
    for (const auto& config : configs) {
        load(config);
        push.deliverRegistration("abc");
        deliver();
        EXPECT_EQ(network.activeCount(), 0u);
    }
    EXPECT_TRUE(server.requests().empty());
    // A configuration that is absent altogether is an assertion failure, unlike an incomplete one,
    // which merely sends nothing.
    EXPECT_EQ(qvtest::assertionOf([&] {
                  removeConfig("QVPushConfig");
                  QVPush::load({&network, &system, &dialogs});
              }),
              "ERROR : QVPush : load - QVPushConfig not found");
}

TEST_F(QVPushTest, WhileActiveTheAlertsViewOpensTheLinkAndFromTheNotificationItOpensAtOnce) {
    load();
    push.deliverRemote("http://x.example/a b", true);
    deliver();
    auto alert = dialogs.frontAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Push Alert");
    EXPECT_EQ(alert->message, "http://x.example/a b");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"Close", "View"}));
    EXPECT_TRUE(opened().empty());
    ASSERT_TRUE(dialogs.answerByLabel("View"));
    // The alert shows the whole text, but the link ends at the first space, so only the part up to
    // "/a" is opened.
    EXPECT_EQ(opened(), (std::vector<std::string>{"http://x.example/a"}));

    push.deliverRemote("http://x.example/closed", true);
    deliver();
    ASSERT_TRUE(dialogs.answerByLabel("Close"));
    EXPECT_EQ(opened().size(), 1u);

    // The false flag means the application was not active, so no alert comes up and the link opens
    // directly. The text is lowercased, its spaces become hyphens and the exclamation mark is left
    // out.
    push.deliverRemote("Try new soup!", false);
    deliver();
    EXPECT_EQ(opened().back(), "https://links.example/try-new-soup");
    EXPECT_FALSE(dialogs.frontAlert());
}

// The message text comes from outside: a link that is no web address with a host is refused
// with a warning and nothing reaches the system, from the notification and from the alert alike.
TEST_F(QVPushTest, OnlyAWebLinkWithAHostIsOpened) {
    struct Case {
        const char* alert;
        bool active;
    };
    // The first three addresses have an empty host, followed at once by a path, a query or a
    // fragment. The last text has no address, so its link is built from the configured base, which
    // here is not a web address.
    const Case cases[] = {{"See http:///etc/passwd", false}, {"See http://?q=1", false},
                          {"See http://#top now", true},    {"Try new soup!", false}};
    load(Table::of({{"linkBaseURL", "javascript:alert('"}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alert);
        // Otherwise a warning from an earlier case would satisfy the check for this one.
        log.lines.clear();
        push.deliverRemote(c.alert, c.active);
        deliver();
        if (c.active) {
            ASSERT_TRUE(dialogs.answerByLabel("View"));
        }
        EXPECT_TRUE(opened().empty());
        EXPECT_TRUE(logMentions("WARNING : QVPush : open - refused to open '"));
    }
}

TEST_F(QVPushTest, TheLinkOfATextIsItsFirstHttpAddressElseTheLinkPattern) {
    auto& push = load();
    struct Case {
        const char* alert;
        std::optional<std::string> link;
    };
    // An http address wins over the "try" pattern even when it comes later in the text. The
    // pattern ignores case, stops at punctuation and turns each space into a hyphen, so two spaces
    // give two. An https address is not looked for and yields no link.
    const Case cases[] = {
        {"Try new soup!", "https://links.example/try-new-soup"},
        {"Today: TRY Pie  Day, now", "https://links.example/try-pie--day"},
        {"Try http://x.example/p?q=1 now", "http://x.example/p?q=1"},
        {"Only https://x.example/secure here", std::nullopt},
        {"Nothing to see", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(push.linkFor(c.alert), c.link) << c.alert;

    // Drops the first instance, so the reference taken from it must not be used after this line.
    QVPush::resetShared();
    // The captured group of a configured pattern becomes the name, lowercased and appended to the
    // base.
    auto& custom = load(Table::of({{"linkBaseURL", "https://l.example/"}, {"linkRegex", "#(\\w+)"}}));
    EXPECT_EQ(custom.linkFor("New #Recipe"), "https://l.example/recipe");
}

// An alert of any length is searched without running out of stack, over its start only: a link in
// the first few kilobytes is found, one further on is not looked for, and a run that reaches the
// bound ends there.
TEST_F(QVPushTest, AVeryLongAlertIsSearchedOverItsStartOnly) {
    const std::string megabyte(1 << 20, 'a');
    const std::string base = "https://links.example/";
    auto& push = load();
    struct Case {
        std::string alert;
        std::optional<std::string> link;
    };
    const Case cases[] = {
        {megabyte, std::nullopt},
        {"Go http://x.example/a now " + megabyte, "http://x.example/a"},
        {"Try pie. " + megabyte, base + "try-pie"},
        {megabyte + " Try pie.", std::nullopt},
        {megabyte + " http://x.example/a", std::nullopt},
        {std::string(1 << 20, ' ') + "Try pie.", std::nullopt},
        {"Try " + megabyte, base + "try-" + std::string(4092, 'a')},
        {"http://" + megabyte, "http://" + std::string(4089, 'a')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(push.linkFor(c.alert), c.link) << c.alert.substr(0, 24);

    // A configured pattern meets the same bound, and a name never ends inside a character.
    QVPush::resetShared();
    auto& custom = load(Table::of({{"linkBaseURL", "https://l.example/"}, {"linkRegex", "#([^#]+)"}}));
    EXPECT_EQ(custom.linkFor("#Recipe# " + megabyte), "https://l.example/recipe");
    // The hash sign and 4094 letters fill 4095 bytes, so the bound falls between the two bytes of
    // the accented letter. Its first byte is dropped too, since half a character would be invalid
    // UTF-8.
    EXPECT_EQ(custom.linkFor("#" + std::string(4094, 'x') + "\xC3\xA9" + megabyte),
              "https://l.example/" + std::string(4094, 'x'));
}

} // namespace
