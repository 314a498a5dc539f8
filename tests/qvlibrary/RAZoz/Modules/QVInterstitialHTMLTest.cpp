/*
 * Checks the HTML interstitial, which fetches a page over HTTP, keeps it in a temporary file and
 * shows it in the engine's web pop-up. A local server gives the answers and records the requests.
 * A test configures the shared object, starts a fetch or a show, lets the pending work run with
 * settle() and then looks at the cache, the ad view, the pop-up and the click and close counters.
 * A fetch needs that settle() before its result can be seen, while a page already cached is
 * answered at once.
 */
#include "qvlibrary/RAZoz/Modules/QVInterstitialHTML.hpp"

#include "AdScreenFixture.hpp"
#include "engine/data/Network.hpp"
#include "engine/files/Files.hpp"
#include "engine/services/System.hpp"
#include "qvlibrary/QVUI.hpp"
#include "tests/support/LocalHttpServer.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using engine::Table;
using engine::Value;
using qv::QVInterstitialHTML;

namespace {

class QVInterstitialHTMLTest : public adtest::AdScreenFixture {
protected:
    void SetUp() override {
        AdScreenFixture::SetUp();
        // The reset comes first; a network set before it would be lost with the old state.
        QVInterstitialHTML::resetShared();
        html().setNetwork(&network);
    }
    void TearDown() override {
        // The shared object holds pointers into this fixture, its network and its counters, so it
        // is reset while they still exist.
        QVInterstitialHTML::resetShared();
        AdScreenFixture::TearDown();
    }
    static QVInterstitialHTML& html() { return QVInterstitialHTML::shared(); }
    // Can be called again within a test to switch the request. The first callback counts clicks,
    // the second closes.
    void configure(const char* type, engine::TablePtr requestParams) {
        html().init(Value(Table::of({{"requestUrl", server.url("/ad")},
                                     {"requestType", type},
                                     {"requestParams", Value(std::move(requestParams))}})),
                    [this] { ++clicks; }, [this] { ++closes; });
    }
    /// Runs the network, then the engine's pending web pop-up work and timers for `ms`.
    void settle(double ms = 30) {
        // The network goes first, because the pop-up can only be opened once the page has arrived.
        testsupport::runUntilIdle(network);
        const double until = now() + ms;
        // The small margin keeps rounding in the clock from adding one more step.
        while (now() < until - 1e-9) {
            // The pop-up's queued work is delivered here; the step after it moves the clock on,
            // which is what ends the loop.
            engine::System::shared().update(0);
            runtime->step();
        }
    }

    testsupport::LocalHttpServer server;
    // Declared after the server, so it is destroyed first, while the server is still there.
    engine::data::Network network;
    int clicks = 0, closes = 0;
};

TEST_F(QVInterstitialHTMLTest, RequestValuesAreFormEncodedForGetAndPost) {
    // Letters stay, a space becomes a plus sign, and the marks - _ . ~ are escaped as well. A lone
    // line feed is sent as the pair CR LF, hence %0D%0A.
    EXPECT_EQ(QVInterstitialHTML::formEncode("x y-_.~\n"), "x+y%2D%5F%2E%7E%0D%0A");

    server.answer(200, "<html>ad</html>");
    configure("GET", Table::of({{"a", "x y"}, {"b", "é"}}));
    html().cacheScreen("Home");
    settle();
    ASSERT_EQ(server.requests().size(), 1u);
    const std::string target = server.requests()[0].path;
    // The table has no fixed order, so both are accepted. Each pair ends with an ampersand, the
    // last one too, and é is escaped as its two UTF-8 bytes.
    EXPECT_TRUE(target == "/ad?a=x+y&b=%C3%A9&" || target == "/ad?b=%C3%A9&a=x+y&") << target;
    EXPECT_TRUE(html().cached());

    // Left unescaped, this value would read as a second field b, so its ampersand and equals sign
    // have to arrive as %26 and %3D. The fields travel in the body and the path carries no query.
    configure("POST", Table::of({{"a", "1&b=2"}}));
    html().cacheScreen("Home");
    settle();
    ASSERT_EQ(server.requests().size(), 2u);
    const auto post = server.requests()[1];
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.path, "/ad");
    EXPECT_EQ(post.body, "a=1%26b%3D2&");
    EXPECT_EQ(post.headers.at("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(post.headers.at("accept"), "text/html");
}

TEST_F(QVInterstitialHTMLTest, AFailedOrEmptyAnswerShowsNothingAndClearsTheCache) {
    configure("GET", Table::make());
    // An error status with a body and a good status without one must end alike: both status and
    // body have to be right before a page is used.
    for (const auto& [status, body] : std::vector<std::pair<int, std::string>>{{500, "<html>error</html>"}, {200, ""}}) {
        SCOPED_TRACE(status);
        server.answer(status, body);
        std::vector<bool> answers;
        html().showInterstitial("Home", [&](bool shown) { answers.push_back(shown); });
        settle();
        EXPECT_EQ(answers, std::vector<bool>{false});
        EXPECT_FALSE(html().adView());
        EXPECT_FALSE(engine::System::shared().webPopupOpen());
        // The same answers are tried through the cache, which must stay empty as well.
        html().cacheScreen("Home");
        settle();
        EXPECT_FALSE(html().cached());
    }
}

TEST_F(QVInterstitialHTMLTest, AFetchedPageIsShownAndAWebLinkClosesTheAdAsAClickAndOpensTheBrowser) {
    configure("GET", Table::make());
    server.answer(200, "<html><a href='https://maker.example/'>ad</a></html>");
    std::vector<bool> answers;
    html().showInterstitial("Home", [&](bool shown) { answers.push_back(shown); });
    settle();
    EXPECT_EQ(answers, std::vector<bool>{true});
    ASSERT_TRUE(html().adView());
    EXPECT_TRUE(engine::System::shared().webPopupOpen());
    EXPECT_EQ(engine::System::shared().webPopupUrl(), QVInterstitialHTML::pageUrl());
    // The file must hold the server's body unchanged, as it is the stored copy that the pop-up
    // displays.
    EXPECT_EQ(engine::files::readFile(engine::files::pathFor(QVInterstitialHTML::kPageFile,
                                                             engine::files::Folder::Temporary)),
              std::optional<std::string>("<html><a href='https://maker.example/'>ad</a></html>"));

    engine::System::shared().navigateWebPopup("https://maker.example/");
    settle();
    EXPECT_FALSE(html().adView());
    EXPECT_FALSE(engine::System::shared().webPopupOpen());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(closes, 0);
    // Calling back() on an empty vector is undefined, so the test stops here if no page was
    // opened.
    ASSERT_FALSE(openedSince().empty());
    EXPECT_EQ(openedSince().back(), "https://maker.example/");
    EXPECT_EQ(engine::System::shared().openedUrls().back().source, "openURL");
}

TEST_F(QVInterstitialHTMLTest, ACachedPageShowsAtOnceAndOtherFilesOrTheCloseButtonCloseWithoutAClick) {
    configure("GET", Table::make());
    server.answer(200, "<html>ad</html>");
    html().cacheScreen("Home");
    settle();
    ASSERT_TRUE(html().cached());

    // A file:// link to another page closes the ad as not clicked and opens nothing.
    std::vector<bool> answers;
    html().showInterstitial("Home", [&](bool shown) { answers.push_back(shown); });
    // Checked without a settle() in between: the answer came inside the call, and no second
    // request was sent.
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(server.requests().size(), 1u);
    settle();
    ASSERT_TRUE(html().adView());
    engine::System::shared().navigateWebPopup("file:///etc/passwd");
    settle();
    EXPECT_FALSE(html().adView());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(clicks, 0);
    for (const auto& url : engine::System::shared().openedUrls())
        EXPECT_NE(url.url, "file:///etc/passwd");

    // The close button: a close, never a click.
    html().showInterstitial("Home", {});
    // Long enough for a fetch as well, so this part does not depend on the page still being
    // cached.
    settle();
    ASSERT_TRUE(html().adView());
    ASSERT_TRUE(std::dynamic_pointer_cast<qv::LegacyButton>(html().adView()->child(2)));
    tapCloseButton();
    settle();
    EXPECT_FALSE(html().adView());
    // One close from the file link and one from the button.
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(clicks, 0);
}

} // namespace
