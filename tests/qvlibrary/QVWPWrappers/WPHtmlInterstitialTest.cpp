/*
 * Runs the interstitial module the way mediation does: the fixture registers it, a test requires
 * it by path, takes an adapter for an id, prepares it against a local HTTP server and displays the
 * page. The fixture plays the native side in both directions: a listener collects each
 * "WPShowWebView" table in `shown`, and a dispatched close event stands for the web view going
 * away. Nothing waits on a real screen, so the download is pumped by hand until the network is
 * idle. The module holds its network through a static setter, which is why set-up and tear-down
 * must bracket each test.
 */
#include "qvlibrary/QVWPWrappers/WPHtmlInterstitial.hpp"

#include "engine/data/Network.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/files/Files.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVUnrequire.hpp"
#include "qvlibrary/RAZoz/AdConstants.hpp"
#include "tests/qvlibrary/PersistenceFixture.hpp"
#include "tests/support/LocalHttpServer.hpp"

#include <gtest/gtest.h>

#include <filesystem>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::AdObjectPtr;
using qv::WPHtmlInterstitial;

namespace {

// The module over a local server, with a simulated native side that records "WPShowWebView".
class WPHtmlInterstitialTest : public qvtest::PersistenceFixture {
protected:
    void SetUp() override {
        PersistenceFixture::SetUp();
        WPHtmlInterstitial::setNetwork(&network);
        WPHtmlInterstitial::registerModule();
        // Answers an empty list, so the listener records the request and passes nothing back to
        // the dispatcher.
        runtime.addEventListener("WPShowWebView", Value([this](const Args& a) {
                                     shown.push_back(a.at(0).asTable());
                                     return Args{};
                                 }));
    }
    void TearDown() override {
        // Drops the required module, so that the next test's require() does not start from this
        // one's instances.
        qv::unrequire(modulePath());
        // The class was given the address of a fixture member; clearing it keeps the static
        // pointer from outliving that member.
        WPHtmlInterstitial::setNetwork(nullptr);
        PersistenceFixture::TearDown();
    }
    // Built at each call from the current configuration, so require and unrequire name the same
    // module as long as `libPath` stays unchanged.
    static std::string modulePath() { return qv::configQV().libPath + WPHtmlInterstitial::kModulePath; }
    /// The instance of `id` as the mediation gets it, initialised for interstitials.
    std::shared_ptr<WPHtmlInterstitial> instance(const std::string& id, const std::string& url,
                                                 std::function<void()> close = {}) {
        auto module = qv::require(modulePath()).asObjectOf<qv::AdNetworkModule>();
        EXPECT_TRUE(module && module->offersGetInstance());
        auto adapter = std::dynamic_pointer_cast<WPHtmlInterstitial>(module->adapterFor(id));
        qv::TypeCallbacks callbacks{qv::AdConstants::NetworkTypes::interstitial, {}};
        // An empty `close` leaves the callback field empty, which is how the "silentAd" case gets
        // an adapter with no one to tell.
        callbacks.callbacks.close = std::move(close);
        EXPECT_TRUE(adapter->init(Value(Table::of({{"url", url}})), callbacks));
        return adapter;
    }
    /// Prepares and runs the download to its end; gives the answers heard.
    std::vector<std::pair<bool, AdObjectPtr>> prepare(WPHtmlInterstitial& ad) {
        std::vector<std::pair<bool, AdObjectPtr>> answers;
        // The callback holds `answers` by reference, so the download has to finish before this
        // function returns; running the network until idle ensures that the answer arrives in
        // time.
        ad.prepareInterstitial("Home", [&answers](bool loaded, const AdObjectPtr& object) {
            answers.emplace_back(loaded, object);
        });
        testsupport::runUntilIdle(network);
        return answers;
    }
    // The event carries nothing but its name. The ad's id is the tail of that name, as in
    // "WP8-ClosedWebView-htmlAd", so a report reaches one ad's listener and no other.
    void report(const std::string& name) {
        auto event = Table::make();
        event->set("name", name);
        runtime.dispatchEvent(event);
    }

    engine::Runtime runtime;
    engine::data::Network network;
    testsupport::LocalHttpServer server;
    std::vector<TablePtr> shown;
};

TEST_F(WPHtmlInterstitialTest, OnlyA2xxAnswerWithABodyLoadsThePage) {
    testsupport::RefusingPort refusing;
    struct Case {
        const char* id;
        int status;
        std::string body;
        bool unreachable;
        bool loads;
    };
    const std::vector<Case> cases = {
        {"page", 200, "<html>soup</html>", false, true},
        {"empty", 200, "", false, false},
        {"missing", 404, "<html>not here</html>", false, false},
        {"unreachable", 200, "<html>soup</html>", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The "unreachable" row also sets a good 200 answer with a body, so the refused connection
        // is the one thing that can make it fail. Each row has its own id and therefore its own
        // file, which keeps the page saved by the first row out of the later checks.
        server.answer(c.status, c.body);
        auto ad = instance(c.id, c.unreachable ? refusing.url("/ad") : server.url("/ad"));
        const auto answers = prepare(*ad);
        // Failure is answered too, and just once: a caller hears false with a null object rather
        // than silence.
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].first, c.loads);
        EXPECT_EQ(answers[0].second != nullptr, c.loads);
        EXPECT_EQ(ad->getPreparedInterstitial("Home"), answers[0].second);
        EXPECT_EQ(ad->pageFile(), engine::files::pathFor(std::string(c.id) + ".html", engine::files::Folder::Temporary));
        // "empty" enters neither branch, since its status is 200 and the server was reached: the
        // test leaves open whether a file exists then.
        if (c.loads) {
            EXPECT_EQ(engine::files::readFile(ad->pageFile()), std::optional<std::string>(c.body));
        } else if (c.status != 200 || c.unreachable) {
            EXPECT_FALSE(std::filesystem::exists(ad->pageFile())) << "nothing is kept of a failed download";
        }
    }
}

TEST_F(WPHtmlInterstitialTest, ALoadedPageAnswersEveryPrepareAtOnceAndEachDisplayReportsItsCloseOnce) {
    server.answer(200, "<html>soup</html>");
    int closes = 0;
    auto ad = instance("htmlAd", server.url("/ad"), [&closes] { ++closes; });
    const auto first = prepare(*ad);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_TRUE(first[0].first);

    // Later prepares answer at once with the same object; nothing is fetched again.
    std::vector<AdObjectPtr> again;
    // The network is not pumped after this call, so an entry in `again` proves that the answer
    // came inside prepareInterstitial. Another location, "Shop", gets the object first prepared
    // for "Home".
    ad->prepareInterstitial("Shop", [&again](bool loaded, const AdObjectPtr& object) {
        if (loaded) again.push_back(object);
    });
    EXPECT_EQ(again, std::vector<AdObjectPtr>{first[0].second});
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, "GET");
    EXPECT_TRUE(ad->validateCache(first[0].second));

    ad->displayInterstitial(first[0].second, "Home");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->get("file"), Value(ad->pageFile()));
    EXPECT_EQ(shown[0]->get("moduleId"), Value("htmlAd"));
    EXPECT_EQ(shown[0]->get("targetUrl"), Value(server.url("/ad")));
    EXPECT_EQ(ad->getPreparedInterstitial("Home"), first[0].second) << "the page stays after its display";

    // The first report ends the listener, the repeat finds none, and the report for "other" has a
    // different event name; the count therefore stops at 1.
    report("WP8-ClosedWebView-htmlAd");
    report("WP8-ClosedWebView-htmlAd");
    report("WP8-ClosedWebView-other");
    EXPECT_EQ(closes, 1) << "one display, one close";

    // Each display listens anew, so the same object can be shown again and its next close brings
    // the count from 1 to 2.
    ad->displayInterstitial(first[0].second, "Home");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1]->get("file"), Value(ad->pageFile()));
    report("WP8-ClosedWebView-htmlAd");
    EXPECT_EQ(closes, 2);

    EXPECT_FALSE(runtime.events().hasEventListener(ad->closeReport())) << "the listener went with its report";

    // Without interstitial callbacks nobody listens for the close.
    auto silent = instance("silentAd", server.url("/ad"));
    // No page was prepared for this ad, hence the null object; the check concerns the listener
    // alone.
    silent->displayInterstitial(nullptr, "Home");
    EXPECT_FALSE(runtime.events().hasEventListener(silent->closeReport()));
}

} // namespace
