/*
 * Tests the web view screen against recorded system services: requests of the page are injected
 * with `navigateWebView`, and their effects are read from the opened addresses, the pending
 * alerts, the warning log and a count of closes. `open` builds a view with a stylesheet, a first
 * link and an onClose that counts and removes it. A failed load puts the close on a timer, so
 * those tests advance the clock before they expect it, while the back key and the close button act
 * at once. Each opened view stays in `views`, so that TearDown can finish what a test left open.
 */
#include "qvlibrary/QVContents/QVContentWebview/QVContentWebview.hpp"

#include "engine/core/Log.hpp"
#include "engine/files/Files.hpp"
#include "engine/services/NativeDialogs.hpp"
#include "engine/services/System.hpp"
#include "engine/services/SystemBinding.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "tests/qvlibrary/AssertionText.hpp"
#include "tests/qvlibrary/QVTimeTestSupport.hpp"
#include "tests/support/TempDir.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVContentWebview;
using qv::WebviewScreen;
using qv::WebviewScreenPtr;

namespace {

class QVContentWebviewTest : public qvtimetest::HeadlessTime {
protected:
    void SetUp() override {
        HeadlessTime::SetUp();
        engine::files::configure({(temp.path() / "resources").string(), (temp.path() / "data").string()});
        qv::QVScreenDimensions::load(*runtime);
        qv::QVBackKeyListeners::resetShared();
        engine::System::shared().clearRecords();
        // Addresses are still noted in `openedUrls`, which the tests read, but no browser is
        // started for them.
        engine::System::shared().setBrowserLaunchEnabled(false);
        engine::NativeDialogs::shared().reset();
        binding = std::make_unique<engine::ServicesBinding>(*runtime);
    }
    void TearDown() override {
        // All onClose callbacks are cleared before the first `finish`, in a loop of their own, so
        // that finishing a leftover view cannot call back into a fixture that is being taken down.
        for (const auto& view : views) view->config->set("onClose", Value());
        for (const auto& view : views) view->finish();
        views.clear();
        // The binding was made from `*runtime`, so it goes before the base class takes its turn.
        binding.reset();
        engine::NativeDialogs::shared().reset();
        engine::System::shared().clearRecords();
        qv::QVBackKeyListeners::resetShared();
        qv::QVScreenDimensions::unload();
        HeadlessTime::TearDown();
    }

    // Holds the one style that building a view insists on, text.Title; the last test leaves it out
    // on purpose.
    static TablePtr stylesheet() {
        return Table::of({{"text", Table::of({{"Title", Table::of({{"size", 20}, {"color", Table::list({1, 1, 1})}})}})}});
    }
    /// A view on the page "https://example.com/privacy" whose onClose counts and removes it.
    WebviewScreenPtr open(TablePtr config) {
        // These three keys are written into the caller's own table and replace whatever it had
        // there, so a test cannot pass its own link or onClose through `open`.
        config->set("stylesheet", Value(stylesheet()));
        config->set("link", "https://example.com/privacy");
        config->set("onClose", Value([this](const Args& a) {
                        ++closed;
                        // The view arrives as the first argument. Without one, or with an object
                        // of another type, the close is still counted but nothing is removed.
                        if (auto view = a.empty() ? nullptr : a[0].asObjectOf<WebviewScreen>()) view->removeSelf();
                        return Args{};
                    }));
        WebviewScreenPtr view = QVContentWebview::new_(config);
        views.push_back(view);
        // No content stack is involved, so the view is started by hand; the short wait then lets
        // the first page be requested.
        view->gameObject_start();
        advance(10);
        return view;
    }
    /// A listener that notes each request and answers `answer`.
    Value listener(bool answer) {
        return Value([this, answer](const Args& a) {
            // The request table is the second argument; `at` throws if the listener is called with
            // fewer.
            asked.push_back(a.at(1).asTable()->get("url").asString());
            return Args{Value(answer)};
        });
    }
    std::vector<std::string> alertTitles() const {
        std::vector<std::string> titles;
        for (const auto& alert : engine::NativeDialogs::shared().pendingAlerts()) titles.push_back(alert->title);
        return titles;
    }

    testsupport::TempDir temp;
    std::unique_ptr<engine::ServicesBinding> binding;
    std::vector<WebviewScreenPtr> views;
    std::vector<std::string> asked;
    int closed = 0;
};

TEST_F(QVContentWebviewTest, EachRequestOfThePageIsAnsweredByTheListenerUnlessItsLoadFailed) {
    struct Case {
        const char* url;
        std::optional<int> errorCode;
        bool listenerAsked;
        bool alert;
        bool closes;
    };
    const std::vector<Case> cases = {
        {"https://example.com/terms", std::nullopt, true, false, false},
        {"https://example.com/slow", -999, true, false, false}, // a cancelled load is no network error
        {"https://example.com/offline", -1009, false, true, true},
        {"https://example.com/timeout", -1001, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        closed = 0;
        asked.clear();
        engine::NativeDialogs::shared().reset();
        WebviewScreenPtr view = open(Table::of({{"urlRequestListener", listener(true)}}));
        // Cleared a second time because opening the view has already asked the listener about the
        // first link, which would make the count 2 instead of 1.
        asked.clear();
        ASSERT_TRUE(engine::System::shared().navigateWebView(c.url, c.errorCode));
        advance(10);
        EXPECT_EQ(asked.size(), c.listenerAsked ? 1u : 0u);
        EXPECT_EQ(alertTitles(), c.alert ? std::vector<std::string>{"QV Internet Error Title"}
                                         : std::vector<std::string>{});
        if (c.alert) {
            const auto alert = engine::NativeDialogs::shared().frontAlert();
            EXPECT_EQ(alert->message, "QV Internet Error Description");
            EXPECT_EQ(alert->buttons, std::vector<std::string>{"QV Generic Confirm"});
        }
        // The failure came 10 ago and nothing has closed yet; the next 20 brings the close.
        // Removing the view directly would destroy it while its own event is still being handled.
        EXPECT_EQ(closed, 0) << "a close decided inside the page's event waits for a timer";
        advance(20);
        EXPECT_EQ(closed, c.closes ? 1 : 0);
        EXPECT_EQ(view->webView == nullptr, c.closes);
        // A view that survived its case is finished here, so that the next `navigateWebView` meets
        // the new view alone. `closed` is reset at the top of the loop, so a close counted here
        // does not reach the next case.
        if (!c.closes) view->finish();
    }
}

// Only http and https addresses with a host load in the view, whatever the listener answers; the
// listener still hears every address (the more-games page acts on store links by itself).
TEST_F(QVContentWebviewTest, OnlyWebAddressesLoadInTheViewAndTheOthersAreRefusedWithAWarning) {
    struct Case {
        const char* url;
        bool loads;
    };
    const Case cases[] = {{"https://example.com/terms", true}, {"HTTP://example.com/a", true},
                          {"javascript:alert(1)", false},      {"file:///etc/passwd", false},
                          {"data:text/html,<b>x</b>", false},  {"https://", false},
                          {"about:blank", false},              {"", false}};
    for (const bool withListener : {false, true}) {
        WebviewScreenPtr view =
            open(withListener ? Table::of({{"urlRequestListener", listener(true)}}) : Table::make());
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.url) + (withListener ? " (listener)" : ""));
            std::vector<std::string> lines;
            // The sink writes to the local `lines` by reference, so the previous sink must be back
            // in place before this round ends. It goes back ahead of the checks, which also keeps
            // their output out of the list.
            auto previous = engine::log::setSink([&](engine::log::Level level, std::string_view l) {
                if (level == engine::log::Level::Warning) lines.emplace_back(l);
            });
            asked.clear();
            // Opened addresses pile up over the cases and include the first page, so each case
            // compares the growth, 1 or 0, and not the total.
            const std::size_t before = engine::System::shared().openedUrls().size();
            ASSERT_TRUE(engine::System::shared().navigateWebView(c.url));
            advance(10);
            engine::log::setSink(previous);
            EXPECT_EQ(asked.size(), withListener ? 1u : 0u);
            EXPECT_EQ(engine::System::shared().openedUrls().size() - before, c.loads ? 1u : 0u);
            const std::vector<std::string> warning = {
                "WARNING : QVContentWebview : urlRequest - refused to load '" + std::string(c.url) +
                "': only http and https addresses load in the view"};
            EXPECT_EQ(lines, c.loads ? std::vector<std::string>{} : warning);
        }
        // Finished before the round with the listener opens its own view, which must be the one
        // that answers.
        view->finish();
    }
}

TEST_F(QVContentWebviewTest, AListenerThatDeclinesAWebAddressKeepsItOut) {
    WebviewScreenPtr view = open(Table::of({{"urlRequestListener", listener(false)}}));
    ASSERT_TRUE(engine::System::shared().navigateWebView("https://example.com/terms"));
    advance(10);
    // The first link passes through the listener as well, so a refusal there leaves the list empty
    // from the start.
    EXPECT_TRUE(engine::System::shared().openedUrls().empty()) << "not even the first page";
    EXPECT_FALSE(view->urlRequest(Table::of({{"url", "https://example.com/b"}})));
}

TEST_F(QVContentWebviewTest, FailuresBeforeTheCloseEachShowAnAlertAndTheViewClosesOnce) {
    WebviewScreenPtr view = open(Table::make());
    // Both failures arrive before the timer of the first has run, so two closes could be pending.
    // Each failure gets its own alert, but onClose must run once.
    engine::System::shared().navigateWebView("https://example.com/a", -1009);
    engine::System::shared().navigateWebView("https://example.com/b", -1004);
    advance(30);
    EXPECT_EQ(alertTitles().size(), 2u) << "each alert stays until the player answers it";
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(view->parent(), nullptr) << "onClose removed it";
}

TEST_F(QVContentWebviewTest, TheBackKeyAndTheCloseButtonCloseOnceAndALaterClosingCallDoesNothing) {
    WebviewScreenPtr view = open(Table::of({{"title", "Privacy Policy"}}));
    EXPECT_TRUE(view->isVisible());
    // No time is advanced: outside a page event the close happens within the key press itself.
    backKey();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(engine::System::shared().openWebView(), nullptr) << "the native view is removed";
    // Two late closing calls, one through the closure and one through the back key, must leave the
    // count at 1. A second onClose would make the owner remove the view twice.
    view->finishClosure.call({});
    backKey();
    EXPECT_EQ(closed, 1);

    WebviewScreenPtr untitled = open(Table::make());
    // Without a title in the config no title object is made, so code that uses `title` has to
    // allow for null.
    EXPECT_EQ(untitled->title, nullptr);
    tap(untitled->closeButton);
    EXPECT_EQ(closed, 2);
}

TEST_F(QVContentWebviewTest, TheNativeViewFillsTheVisibleScreenBelowTheHeader) {
    // Read before the view is opened, as the screen edges are what the view has to be fitted to.
    const double left = qv::screenLeft(), top = qv::screenTop();
    const double width = qv::screenWidth(), height = qv::screenHeight();
    WebviewScreenPtr view = open(Table::of({{"title", "Terms of Service"}}));
    ASSERT_TRUE(view->webView);
    EXPECT_DOUBLE_EQ(view->webView->x, left);
    // The header takes 44 at the top: on a screen 480 high the native view would get 436. Title
    // and close button sit at half of that height, 22, and the button is also 22 in from the right
    // edge.
    EXPECT_DOUBLE_EQ(view->webView->y, top + 44);
    EXPECT_DOUBLE_EQ(view->webView->width, width);
    EXPECT_DOUBLE_EQ(view->webView->height, height - 44);
    ASSERT_TRUE(view->title);
    auto [titleX, titleY] = view->title->localToContent(0, 0);
    EXPECT_DOUBLE_EQ(titleX, qv::centerX());
    EXPECT_DOUBLE_EQ(titleY, top + 22);
    auto [buttonX, buttonY] = view->closeButton->localToContent(0, 0);
    EXPECT_DOUBLE_EQ(buttonX, qv::screenRight() - 22);
    EXPECT_DOUBLE_EQ(buttonY, top + 22);
}

TEST_F(QVContentWebviewTest, AViewWithoutATitleStyleIsNotBuilt) {
    // Calls `new_` directly, because `open` would add the stylesheet. The title alone is not
    // enough, and the failure is an assertion whose text names the missing style.
    EXPECT_EQ(qvtest::assertionOf([] { QVContentWebview::new_(Table::of({{"title", "x"}})); }),
              "ERROR : QVContentWebview : new - the stylesheet has no text.Title style");
}

} // namespace
