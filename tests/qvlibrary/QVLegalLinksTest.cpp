/*
 * Covers the links to the privacy policy and the terms of service, from the address they build to
 * the web view they open. The fixture supplies the base addresses, a bundle id and the locale that
 * go into an address, and records analytics events and the open and close signals. Simulated
 * touches then open a recording web view, whose settings are compared with the expected address
 * and title. The layout tests measure the text, the underline and the combined line of both links.
 */
#include "qvlibrary/QVLegalLinks.hpp"

#include "engine/core/Json.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"
#include "engine/files/Files.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVBuildSettingsInfo.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVI18n.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVUnrequire.hpp"
#include "tests/qvlibrary/DisplayFixture.hpp"
#include "tests/qvlibrary/RecordingWebview.hpp"
#include "tests/support/RuntimeDriving.hpp"

#include <gtest/gtest.h>

#include <fstream>

using engine::Args;
using engine::GroupPtr;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVLegalLinks;

namespace {

// Much of what the links read is program-wide: the configuration, the build settings, the locale,
// the event logger and the notification listeners. SetUp replaces these and TearDown puts them
// back, so that a test leaves no trace for the next one.
class QVLegalLinksTest : public qvdisplaytest::DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        // The whole configuration is copied before its first change, and TearDown assigns the copy
        // back.
        saved_ = qv::configQV();
        qv::configQV().termsOfServiceUrl = "https://terms.example.com/";
        qv::configQV().privacyPolicyUrl = "https://privacy.example.com/";
        // The space and the slash in the bundle id make the escaping visible: they must come out
        // as %20 and %2F.
        std::ofstream(resource("QVBuildSettings.json")) << R"({"bundleId": "com.example.pot brook/x"})";
        // The file has to be written before this call, which makes the settings be read anew.
        qv::QVBuildSettingsInfo::reload();
        qv::QVI18n::shared().reset(); // the locale of the device, whatever an earlier test chose
        previousLog_ = qv::setLogEventFunction(
            [this](const std::string& name, const TablePtr&) { events.push_back(name); });
        auto phases = Table::make();
        for (const char* phase : {"open", "close"}) {
            std::string p = phase;
            // The phase name is copied into the function, because the loop's string is gone by the
            // time a signal arrives.
            phases->set(phase, Value([this, p](const Args&) {
                            signals.push_back(p);
                            return Args{};
                        }));
        }
        qv::QVNotification::shared().register_(
            Value(Table::of({{"QVLegalLinks", Value(Table::of({{"webview", Value(phases)}}))}})));
    }
    void TearDown() override {
        // The listeners and the event logger point into this fixture, so both are detached before
        // it is destroyed.
        qv::QVNotification::shared().deregisterAll(Value("QVLegalLinks"));
        qv::setLogEventFunction(previousLog_);
        std::remove(resource("QVBuildSettings.json").c_str());
        // Reloading after the file is removed keeps the bundle id from reaching later tests.
        qv::QVBuildSettingsInfo::reload();
        qv::QVI18n::shared().reset();
        // The module name is built from the current configuration, so it is worked out before the
        // saved one is restored. Both the loaded value and its loader are dropped; a test that
        // registered neither goes through the same steps.
        const std::string config = qv::configQV().libConfigPath + "QVI18nConfig";
        qv::unrequire(config);
        qv::ModuleRegistry::shared().unregisterModule(config);
        qv::configQV() = saved_;
        DisplayFixture::TearDown();
    }

    void touch(const char* phase, double x, double y) { runtime.injectTouch(phase, x, y); }
    void tapAt(double x, double y) { testsupport::touchAt(runtime, x, y); }
    static engine::Bounds boundsOf(const engine::DisplayObjectPtr& object) { return object->contentBounds(); }

    qvtest::RecordingWebviews webviews;
    std::vector<std::string> events;
    std::vector<std::string> signals;

private:
    qv::ConfigQV saved_;
    qv::LogEventFunction previousLog_;
};

TEST_F(QVLegalLinksTest, PageAddressesCarryTheEscapedBundleIdAndTheLocaleOfTheMomentOfTheCall) {
    EXPECT_EQ(QVLegalLinks::getPrivacyPolicyUrl(),
              "https://privacy.example.com/?app=com.example.pot%20brook%2Fx&locale=en");
    EXPECT_EQ(QVLegalLinks::getTermsOfServiceUrl(),
              "https://terms.example.com/?app=com.example.pot%20brook%2Fx&locale=en");

    // A locale changed at run time reaches the next address, percent-encoded like the bundle id:
    // a stored locale cannot add keys to the query or cut it short.
    const std::string config = qv::configQV().libConfigPath + "QVI18nConfig";
    // The third locale holds characters with a meaning in a query: unescaped, the & would begin a
    // second key, and the # would end the query.
    auto locales = Table::of({{"en", true}, {"pt-BR", true}, {"es&app=evil#x y", true}});
    qv::ModuleRegistry::shared().registerModule(config, [locales](const std::string&) {
        return Value(Table::of({{"supportedLocales", Value(locales)}}));
    });
    // Setup follows the registration, so that the supported locales can be found under the module
    // name.
    qv::QVI18n::shared().setup();
    qv::QVI18n::shared().setLocale("pt-BR");
    EXPECT_EQ(QVLegalLinks::getTermsOfServiceUrl(),
              "https://terms.example.com/?app=com.example.pot%20brook%2Fx&locale=pt-BR");
    qv::QVI18n::shared().setLocale("es&app=evil#x y");
    EXPECT_EQ(QVLegalLinks::getTermsOfServiceUrl(),
              "https://terms.example.com/?app=com.example.pot%20brook%2Fx&locale=es%26app%3Devil%23x%20y");
    // Back to a plain locale, so the last address below differs from the earlier ones in its
    // bundle id alone.
    qv::QVI18n::shared().setLocale("pt-BR");

    // Without a build-settings file the game's bundle setting stands in.
    std::remove(resource("QVBuildSettings.json").c_str());
    qv::QVBuildSettingsInfo::reload();
    qv::configQV().androidBundle = "com.example.game";
    EXPECT_EQ(QVLegalLinks::getPrivacyPolicyUrl(), "https://privacy.example.com/?app=com.example.game&locale=pt-BR");
}

TEST_F(QVLegalLinksTest, ATapOpensThePageInTheWebViewLogsItsEventAndClosingPostsOneCloseSignal) {
    struct Case {
        // Both links are made by functions of the same signature, so one loop can run the same
        // steps on each.
        GroupPtr (*make)(TablePtr);
        const char* title;
        const char* event;
        std::string url;
    };
    const std::vector<Case> cases = {
        {&QVLegalLinks::newPrivacyPolicy, "QVLegalLinks Privacy Policy", "qv_opened_pp",
         QVLegalLinks::getPrivacyPolicyUrl()},
        {&QVLegalLinks::newTermsOfService, "QVLegalLinks Terms of Service", "qv_opened_tos",
         QVLegalLinks::getTermsOfServiceUrl()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // The lists are compared in full below, so what the previous case recorded must go.
        events.clear();
        signals.clear();
        GroupPtr link = c.make(nullptr);
        link->setPosition(160, 240);
        // The recorded web views add up over the cases, so the checks compare against this count
        // and not against zero.
        const std::size_t before = webviews.size();

        // A touch that begins on the link and ends away from it opens nothing.
        touch("began", 160, 240);
        // The finger leaves the link, 60 units below where it began, and the release there must
        // not count as a tap.
        touch("moved", 160, 300);
        touch("ended", 160, 300);
        EXPECT_EQ(webviews.size(), before);

        tapAt(160, 240);
        ASSERT_EQ(webviews.size(), before + 1);
        qvtest::RecordingWebview& view = webviews.last();
        EXPECT_EQ(view.field("title"), c.title);
        EXPECT_EQ(view.field("link"), c.url);
        // The title's style was not given by the caller, so the size and font read here are
        // defaults filled in on the way to the web view.
        TablePtr title = view.config->get("stylesheet").asTable()->get("text").asTable()->get("Title").asTable();
        EXPECT_EQ(title->get("size"), Value(20));
        EXPECT_EQ(title->get("font"), Value(engine::kSystemFont));
        EXPECT_TRUE(view.open()) << "the link starts its view";
        EXPECT_EQ(events, std::vector<std::string>{c.event});
        EXPECT_EQ(signals, std::vector<std::string>{"open"});

        // Stopping the view stands for closing it. The full comparison would also catch a second
        // close signal.
        view.gameObject_stop();
        EXPECT_EQ(signals, (std::vector<std::string>{"open", "close"}));
        // The next link is placed at the same point, so this one must leave the display before it.
        link->removeSelf();
    }
}

TEST_F(QVLegalLinksTest, TheLinkStyleFillsItsDefaultsAndDrawsTheUnderlineUnderTheText) {
    // Wraps a link style in the nesting the constructors expect: stylesheet, then text, then
    // ExternalLink.
    auto style = [](TablePtr link) {
        return Table::of({{"stylesheet", Value(Table::of({{"text", Value(Table::of({{"ExternalLink", Value(link)}}))}}))}});
    };
    // Defaults: system font, size 12, black; the underline half the text's height below its centre.
    GroupPtr plain = QVLegalLinks::newPrivacyPolicy(nullptr);
    // The children have a fixed order, counted from 1: the text, a hidden rectangle, the
    // underline. A change of that order breaks the casts here and in the layout test.
    auto text = std::dynamic_pointer_cast<engine::Text>(plain->child(1));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->fontSize(), 12);
    EXPECT_EQ(text->fillColor(), (engine::Color{0, 0, 0, 1}));
    auto area = std::dynamic_pointer_cast<engine::Rect>(plain->child(2));
    ASSERT_TRUE(area);
    EXPECT_FALSE(area->isVisible());
    EXPECT_DOUBLE_EQ(area->width(), text->width());
    // The sizes follow the text: for a text 14 high, the rectangle is 19 high and the underline
    // lies at y 7.
    EXPECT_DOUBLE_EQ(area->height(), text->height() + 5);
    auto line = std::dynamic_pointer_cast<engine::Line>(plain->child(3));
    ASSERT_TRUE(line);
    EXPECT_DOUBLE_EQ(line->strokeWidth(), 1.5);
    EXPECT_DOUBLE_EQ(line->y(), text->height() / 2);
    EXPECT_DOUBLE_EQ(line->points().back().x - line->points().front().x, text->width());

    // The caller's values win; the missing ones are filled in.
    GroupPtr styled = QVLegalLinks::newTermsOfService(
        style(Table::of({{"size", 11},
                         {"color", Value(Table::list({Value(0.25), Value(0), Value(0), Value(1)}))},
                         {"lineYOffset", 3},
                         {"lineStrokeWidth", 2}})));
    text = std::dynamic_pointer_cast<engine::Text>(styled->child(1));
    line = std::dynamic_pointer_cast<engine::Line>(styled->child(3));
    EXPECT_EQ(text->fontSize(), 11);
    // The style above names no font, so the system font shows that a partly filled style is
    // completed and not rejected.
    EXPECT_EQ(text->font(), engine::kSystemFont);
    EXPECT_EQ(line->strokeColor(), (engine::Color{0.25, 0, 0, 1}));
    // The given offset replaces half the text's height; it is not added to it.
    EXPECT_DOUBLE_EQ(line->y(), 3);
    EXPECT_DOUBLE_EQ(line->strokeWidth(), 2);
}

TEST_F(QVLegalLinksTest, TheCombinedLinePlacesTheLinksAroundTheJoiningWord) {
    struct Case {
        const char* name;
        bool breakLine;
        const char* align;
    };
    for (const Case& c : {Case{"one line", false, "left"}, Case{"two lines, left", true, "left"},
                          Case{"two lines, right", true, "right"}}) {
        SCOPED_TRACE(c.name);
        GroupPtr line = QVLegalLinks::newPrivacyPolicyAndTermsOfService(
            Table::of({{"breakLine", c.breakLine}, {"alignPolicy", c.align}}));
        line->setPosition(160, 240);
        ASSERT_EQ(line->numChildren(), 3);
        // The joining word is the first child, and both links are placed relative to it. On screen
        // the single line reads privacy policy, joining word, terms.
        auto joining = std::dynamic_pointer_cast<engine::Text>(line->child(1));
        ASSERT_TRUE(joining);
        // The spaces on both sides belong to the word and form the gaps, which is why the links
        // can touch its bounds exactly.
        EXPECT_EQ(joining->text(), " QVLegalLinks and ");
        const engine::Bounds join = boundsOf(line->child(1));
        // Measures the text inside the link group, since the group also holds the taller rectangle
        // and the underline.
        const engine::Bounds terms = boundsOf(std::dynamic_pointer_cast<engine::Group>(line->child(2))->child(1));
        const engine::Bounds privacy = boundsOf(std::dynamic_pointer_cast<engine::Group>(line->child(3))->child(1));
        EXPECT_NEAR(terms.xMin, join.xMax, 1e-6);
        EXPECT_NEAR((terms.yMin + terms.yMax) / 2, (join.yMin + join.yMax) / 2, 1e-6);
        // If the word spans x 100 to 180 with its top at y 234 and a height of 12, the terms begin
        // at 180. On one line the privacy link ends at 100; on two lines its top is at 222,
        // because y grows downwards.
        if (!c.breakLine) {
            EXPECT_NEAR(privacy.xMax, join.xMin, 1e-6);
            EXPECT_NEAR(privacy.yMin, join.yMin, 1e-6);
        } else {
            EXPECT_NEAR(privacy.yMin, join.yMin - join.height(), 1e-6) << "one line up";
            // With right alignment the upper link ends where the terms end; with left alignment it
            // begins where the joining word begins, not where the terms do.
            if (std::string(c.align) == "right")
                EXPECT_NEAR(privacy.xMax, terms.xMax, 1e-6);
            else
                EXPECT_NEAR(privacy.xMin, join.xMin, 1e-6);
        }
        // The children are centred on the group's position as one block.
        const engine::Bounds all = line->contentBounds();
        // The group sits at x 160, so the middle of all its children together must fall there,
        // however wide each part is.
        EXPECT_NEAR((all.xMin + all.xMax) / 2, 160, 1e-6);
        // The terms link is live inside the line; the joining word carries no link.
        const std::size_t before = webviews.size();
        // The word is tapped first, while the count is unchanged, so a view opened by it cannot be
        // mistaken for one opened by the terms link.
        tapAt((join.xMin + join.xMax) / 2, (join.yMin + join.yMax) / 2);
        EXPECT_EQ(webviews.size(), before);
        tapAt((terms.xMin + terms.xMax) / 2, (terms.yMin + terms.yMax) / 2);
        ASSERT_EQ(webviews.size(), before + 1);
        EXPECT_EQ(webviews.last().field("title"), "QVLegalLinks Terms of Service");
        webviews.last().gameObject_stop();
        line->removeSelf();
    }
}

} // namespace
