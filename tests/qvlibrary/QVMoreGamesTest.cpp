/*
 * Drives QVMoreGames::open through its possible outcomes: a web view, a network's own screen, the
 * native side on Windows Phone, or no view at all. The fixture installs a configuration and test
 * store hosts, swaps in recording web views, and collects the opened and closed notifications in
 * order. Tests then compare those signals with the tracked events, the links shown and the
 * addresses passed to the system. Several of the objects used are shared across tests, so setup
 * saves or clears them and teardown restores them. Closing after a store link is delayed, so tests
 * must advance time before checking it.
 */
#include "qvlibrary/QVMoreGames.hpp"

#include "engine/services/Device.hpp"
#include "engine/services/System.hpp"
#include "engine/services/SystemBinding.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVContents/QVContentWebview/QVContentWebview.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVUnrequire.hpp"
#include "qvlibrary/RAZoz/RAZozMoreGames.hpp"
#include "tests/qvlibrary/RAZoz/AdManagerFixture.hpp"
#include "tests/qvlibrary/RecordingWebview.hpp"

#include <gtest/gtest.h>

using engine::Args;
using engine::Table;
using engine::Value;
using qv::QVMoreGames;

namespace {

// Puts the module, its configuration and the system's records into a known state for each test.
// Code under test reads shared objects, so whatever a test changes there has to be undone in
// TearDown or it would leak into the next one.
class QVMoreGamesTest : public adtest::AdManagerFixture {
protected:
    void SetUp() override {
        AdManagerFixture::SetUp();
        // Copies, not references: the settings are changed right below and written back in
        // TearDown.
        savedConfig_ = qv::configQV();
        savedStore_ = qv::QVStore();
        qv::configQV().appStoreWebHost = "apps.store.test";
        qv::configQV().playStoreWebHost = "play.store.test";
        useConfig(Table::of({{"url", "https://games.example.com/more?from=pottle-brook"}}));
        engine::System::shared().clearRecords();
        // With launching disabled, each openURL call is recorded but not accepted, which is why
        // the expected addresses end in " (refused)".
        engine::System::shared().setBrowserLaunchEnabled(false);
        for (const char* name : {"kMoreGamesOpenedNotification", "kMoreGamesClosedNotification"}) {
            std::string signal = name;
            // The handler holds a pointer to this fixture, so TearDown must deregister it before
            // the fixture is destroyed.
            qv::QVNotification::shared().register_(Value(name), Value([this, signal](const Args&) {
                                                       signals.push_back(signal);
                                                       return Args{};
                                                   }));
        }
    }
    void TearDown() override {
        qv::QVNotification::shared().deregisterAll(Value("kMoreGamesOpenedNotification"));
        qv::QVNotification::shared().deregisterAll(Value("kMoreGamesClosedNotification"));
        useConfig(nullptr);
        // useConfig ends by loading the module again, so a further reset is needed to leave it
        // unloaded.
        QVMoreGames::reset();
        engine::System::shared().clearRecords();
        // Restored only after useConfig, which builds the module name from the libConfigPath still
        // in force.
        qv::configQV() = savedConfig_;
        qv::QVStore() = savedStore_;
        AdManagerFixture::TearDown();
    }

    // Registers (or, with null, removes) the game's "QVMoreGamesConfig" and loads the module anew.
    void useConfig(engine::TablePtr config) {
        const std::string name = qv::configQV().libConfigPath + "QVMoreGamesConfig";
        // Dropped first, so that a table loaded under this name earlier is not handed out again in
        // place of the new one.
        qv::unrequire(name);
        if (config)
            qv::ModuleRegistry::shared().registerModule(name, [config](const std::string&) { return Value(config); });
        else
            qv::ModuleRegistry::shared().unregisterModule(name);
        // State from the previous configuration goes before load reads the new one; a test may
        // therefore call useConfig midway.
        QVMoreGames::reset();
        QVMoreGames::load();
    }
    // Lists addresses in the order they were requested, keeping only the entries recorded by
    // openURL and marking those the system did not accept.
    std::vector<std::string> opened() const {
        std::vector<std::string> urls;
        for (const auto& entry : engine::System::shared().openedUrls())
            if (entry.source == "openURL")
                urls.push_back(entry.url + (entry.accepted ? "" : " (refused)"));
        return urls;
    }

    qvtest::RecordingWebviews webviews;
    // Notification names in order of arrival, so tests can check sequence as well as count.
    std::vector<std::string> signals;

private:
    qv::ConfigQV savedConfig_;
    qv::StoreFlags savedStore_;
};

const std::vector<std::string> kOpened = {"kMoreGamesOpenedNotification"};
const std::vector<std::string> kOpenedAndClosed = {"kMoreGamesOpenedNotification", "kMoreGamesClosedNotification"};

TEST_F(QVMoreGamesTest, OpenShowsTheConfiguredPageInTheWebViewAndItsCloseIsSignalledOnce) {
    // Showing a web view returns nil; only the native route below is shown returning a value.
    EXPECT_TRUE(QVMoreGames::open().isNil());
    ASSERT_EQ(webviews.size(), 1u);
    qvtest::RecordingWebview& view = webviews.last();
    EXPECT_TRUE(view.open());
    EXPECT_EQ(view.field("title"), "More Games");
    EXPECT_EQ(view.field("link"), "https://games.example.com/more?from=pottle-brook");
    EXPECT_EQ(signals, kOpened);
    // One opening is tracked twice, as a category and action hit and as a named event, each
    // exactly once.
    EXPECT_EQ(eventHits, std::vector<std::string>{"QV-General | Opened More Games | "});
    EXPECT_EQ(eventsNamed("qv_opened_more_games").size(), 1u);
    EXPECT_EQ(QVMoreGames::currentWebView(), Value(webviews.all()[0]));

    view.gameObject_stop(); // the close button or the back key
    EXPECT_EQ(signals, kOpenedAndClosed);
    // The module lets go of the view once it has closed.
    EXPECT_TRUE(QVMoreGames::currentWebView().isNil());

    // A url given to open wins over the configuration.
    QVMoreGames::open("https://other.example.com/page?x=1");
    EXPECT_EQ(webviews.last().field("link"), "https://other.example.com/page?x=1");
}

TEST_F(QVMoreGamesTest, OpeningAgainClosesTheFirstViewBeforeTheSecondOpens) {
    QVMoreGames::open();
    QVMoreGames::open();
    ASSERT_EQ(webviews.size(), 2u);
    EXPECT_FALSE(webviews.all()[0]->open());
    EXPECT_TRUE(webviews.all()[1]->open());
    // The first view's closed signal arrives after the second view's opened signal, so listeners
    // cannot assume that the two alternate.
    EXPECT_EQ(signals, (std::vector<std::string>{"kMoreGamesOpenedNotification", "kMoreGamesOpenedNotification",
                                                 "kMoreGamesClosedNotification"}));
    // The late close of the first view must not clear the reference to the second.
    EXPECT_EQ(QVMoreGames::currentWebView(), Value(webviews.all()[1]));
}

// A request returns true when the page may load the address, and false when the module has dealt
// with it itself. Store links take the second way: they are rewritten for the store app, passed to
// the system, and the view closes shortly afterwards, even if the system refuses the address.
TEST_F(QVMoreGamesTest, TheLinkRuleHandsStoreLinksToTheStoreAppsAndLoadsTheRest) {
    struct Case {
        std::string url;
        bool loads;
        std::string opened; // what the system was asked to open, "" for nothing
    };
    const std::vector<Case> cases = {
        {"https://play.store.test/store/apps/details?id=app.id&hl=en", false, "market://details?id=app.id&hl=en (refused)"},
        {"http://play.store.test/store/apps/details?id=app.id?ref=x", false, "market://details?id=app.id (refused)"},
        {"market://details?id=other.app", false, "market://details?id=other.app (refused)"},
        {"https://play.store.test/store/apps/details?hl=en&id=app.id", true, ""},
        {"https://apps.store.test/app/id123?mt=8&u=https://x.test/", false,
         "itms-apps://apps.store.test/app/id123?mt=8&u=itms-apps://x.test/ (refused)"},
        {"itms-apps://apps.store.test/app/id123", false, "itms-apps://apps.store.test/app/id123 (refused)"},
        {"https://games.example.com/next", true, ""},
        {"https://apps.store.test.evil.example/app/id1", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Signals and opened addresses pile up across rounds, so both are emptied before each
        // case.
        signals.clear();
        engine::System::shared().clearRecords();
        QVMoreGames::open();
        qvtest::RecordingWebview& view = webviews.last();
        EXPECT_EQ(view.request(c.url), c.loads);
        advanceBy(10); // the view closes 1 ms after a store link
        EXPECT_EQ(view.open(), c.loads);
        EXPECT_EQ(opened(), c.opened.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opened});
        // A page that loaded is still open and is closed by hand here, so both kinds of case must
        // end with one opened and one closed signal.
        if (view.open()) view.gameObject_stop();
        EXPECT_EQ(signals, kOpenedAndClosed);
    }

    // The page's own close link and a failed load load nothing; the close link closes the view.
    QVMoreGames::open();
    qvtest::RecordingWebview& view = webviews.last();
    // The second argument carries a load error; the request is turned down, but the view stays
    // open for the user.
    EXPECT_FALSE(view.request("https://games.example.com/x", Value(-1009)));
    advanceBy(10);
    EXPECT_TRUE(view.open());
    // The close link is recognised even with a query after it.
    EXPECT_FALSE(view.request("engine:close?now"));
    advanceBy(10);
    EXPECT_FALSE(view.open());
    EXPECT_TRUE(QVMoreGames::currentWebView().isNil());
}

TEST_F(QVMoreGamesTest, TheAmazonStoreMarksTheAddressAndAMissingConfigurationOpensTheEmptyOne) {
    // All flags are cleared first, so that amazon is the only store set.
    qv::QVStore() = qv::StoreFlags{};
    qv::QVStore().amazon = true;
    QVMoreGames::open();
    // The marker is joined with an ampersand, which fits here because the configured address
    // already has a query.
    EXPECT_EQ(webviews.last().field("link"), "https://games.example.com/more?from=pottle-brook&store=amz");
    webviews.last().gameObject_stop();

    useConfig(nullptr);
    // The warning comes from loading the module, before anything is opened.
    EXPECT_TRUE(printed("WARNING : QVMoreGamesConfig not found"));
    QVMoreGames::open();
    // The store flag is still set, so the suffix is added to an address with nothing in front of
    // it.
    EXPECT_EQ(webviews.last().field("link"), "&store=amz");
}

TEST_F(QVMoreGamesTest, AMoreGamesNetworkShowsItsOwnScreenAndNoViewIsBuilt) {
    auto chartboost = serve("chartboost");
    // A registered network with a moreGamesWeight takes precedence over the configured page.
    qv::RAZozMoreGames::shared().addNetwork(entry("chartboost", {{"moreGamesWeight", 2}}));
    QVMoreGames::open();
    EXPECT_EQ(chartboost->moreGamesShows, 1);
    EXPECT_EQ(webviews.size(), 0u);
    // Opening posts its signal on this route too; no closed signal follows, as nothing here
    // reports that the network's screen was closed.
    EXPECT_EQ(signals, kOpened);
}

TEST_F(QVMoreGamesTest, OnWindowsPhoneTheNativeSideAnswersAndNoSignalIsPosted) {
    auto settings = engine::device::settings();
    settings.platform = "winphone";
    engine::device::configure(settings);
    // The platform was changed after setup, so the device flags have to be read again before open
    // chooses its route.
    qv::QVDevices::reload();
    int calls = 0;
    runtime->addEventListener("WP8-WPMoreGames", Value([&calls](const Args& a) {
                                  ++calls;
                                  EXPECT_EQ(a[0].asTable()->get("name"), Value("WP8-WPMoreGames"));
                                  return Args{Value("shown")};
                              }));
    // The listener's answer becomes the return value of open.
    EXPECT_EQ(QVMoreGames::open(), Value("shown"));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(signals.empty());
    EXPECT_EQ(webviews.size(), 0u);
    // The opening is still tracked, although no notification is posted.
    EXPECT_EQ(eventHits, std::vector<std::string>{"QV-General | Opened More Games | "});
}

TEST_F(QVMoreGamesTest, WithoutAWebViewModuleTheClosedSignalFollowsAtOnce) {
    const std::string path = qv::contentWebviewPath();
    // Both steps are needed: one drops the loaded module, the other its registration, so that it
    // cannot be found again.
    qv::unrequire(path);
    qv::ModuleRegistry::shared().unregisterModule(path);
    QVMoreGames::open();
    // Both signals are there without advancing time, so code that waits for the close, for example
    // to resume the game, is not left hanging.
    EXPECT_EQ(signals, kOpenedAndClosed);
    EXPECT_TRUE(QVMoreGames::currentWebView().isNil());
}

TEST_F(QVMoreGamesTest, ThroughTheLibrarysWebViewAPlayLinkOpensTheStoreAppAndClosesThePage) {
    // The library's own view in place of the recording one.
    qv::unrequire(qv::contentWebviewPath());
    qv::ModuleRegistry::shared().unregisterModule(qv::contentWebviewPath());
    qv::QVContentWebview::registerModule();
    qv::QVScreenDimensions::load(*runtime);
    qv::QVBackKeyListeners::resetShared();
    // Must exist before the view is opened and stay alive until the checks are done, since it
    // drives the web views frame by frame.
    engine::ServicesBinding services(*runtime); // the system's web views answer each frame
    QVMoreGames::open();
    advanceBy(10);
    // Fetched while the page is open, because currentWebView returns nil once it has closed.
    auto view = QVMoreGames::currentWebView().asObjectOf<qv::WebviewScreen>();
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->webView);
    EXPECT_EQ(view->webView->url(), "https://games.example.com/more?from=pottle-brook");
    view->webView->request("https://play.store.test/store/apps/details?id=app.id&hl=en");
    // Leaves time for the request to be answered on a frame and for the delayed close to run.
    advanceBy(50);
    EXPECT_EQ(opened(), std::vector<std::string>{"market://details?id=app.id&hl=en (refused)"});
    // The screen object is still held here, but it has given up its native web view.
    EXPECT_FALSE(view->webView) << "the page closed";
    EXPECT_EQ(signals, kOpenedAndClosed);
    EXPECT_TRUE(QVMoreGames::currentWebView().isNil());
    // These two are set up by this test alone, not by the fixture, so they are cleared here.
    qv::QVBackKeyListeners::resetShared();
    qv::QVScreenDimensions::unload();
}

} // namespace
