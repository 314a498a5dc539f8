// The words of the menu screens and popups as a player sees them, once each has opened: no text is
// a raw localisation key, an identifier or a file name; every text lies on the visible screen,
// inside the frame it stands on, clear of the other texts and not covered by a picture drawn
// after it. The library's strings that its alerts show have words too.
#include "engine/display/Group.hpp"
#include "engine/display/Image.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"
#include "game/Constants.hpp"
#include "game/Managers/DailyRewardManager.hpp"
#include "game/Managers/PacksManager.hpp"
#include "game/QVConfig/QVProductsConfig.hpp"
#include "game/Screens/ContentSettings/ContentSettings.hpp"
#include "game/Screens/Popups/PopupDailyReward.hpp"
#include "game/Utils/GeneralStyle.hpp"
#include "game/Utils/ScreenHud.hpp"
#include "game/Utils/Utils.hpp"
#include "qvlibrary/QVI18n.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVText.hpp"
#include "tests/game/WidgetFixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using engine::Bounds;
using engine::DisplayObjectPtr;
using engine::Table;
using engine::Value;

/// What is drawn, in drawing order: the visible texts and the visible pictures (images, shapes).
struct Drawn {
    DisplayObjectPtr object;
    Bounds bounds;
    bool text = false;
    std::string label;
};

/// Whether a group is one picture made of parts (a box of nine pieces, a tiled bar): pictures
/// only, no texts.
bool pictureOnly(const engine::Group& group) {
    for (const DisplayObjectPtr& child : group.children()) {
        if (std::dynamic_pointer_cast<engine::Text>(child)) return false;
        if (auto inner = std::dynamic_pointer_cast<engine::Group>(child); inner && !pictureOnly(*inner)) return false;
    }
    return !group.children().empty();
}

/// Where a text's letters are: a boxed text is as wide as its longest line, placed by its
/// alignment in the box.
Bounds letters(const engine::Text& text) {
    Bounds b = text.contentBounds();
    double widest = 0;
    for (double w : text.layout().lineWidths) widest = std::max(widest, w);
    const double scale = text.layout().width > 0 ? b.width() / text.layout().width : 1;
    const double spare = b.width() - widest * scale;
    if (text.boxWidth() <= 0 || spare <= 0) return b;
    if (text.align() == engine::TextAlign::Left) b.xMax -= spare;
    else if (text.align() == engine::TextAlign::Right) b.xMin += spare;
    else {
        b.xMin += spare / 2;
        b.xMax -= spare / 2;
    }
    return b;
}

void collect(const DisplayObjectPtr& object, std::vector<Drawn>& out, bool root = true) {
    if (!object || !object->isVisible() || object->alpha() <= 0) return;
    if (auto shadow = std::dynamic_pointer_cast<qv::ShadowText>(object)) {
        // A shadow text is one text: its copies lie under it on purpose.
        out.push_back({object, object->contentBounds(), true, shadow->text()});
        return;
    }
    if (auto text = std::dynamic_pointer_cast<engine::Text>(object)) {
        if (!text->text().empty()) out.push_back({object, letters(*text), true, text->text()});
        return;
    }
    if (auto group = std::dynamic_pointer_cast<engine::Group>(object)) {
        if (!root && pictureOnly(*group)) {
            out.push_back({object, object->contentBounds(), false, ""});
            return;
        }
        for (const DisplayObjectPtr& child : group->children()) collect(child, out, false);
        return;
    }
    if (std::dynamic_pointer_cast<engine::Image>(object) || std::dynamic_pointer_cast<engine::Shape>(object))
        out.push_back({object, object->contentBounds(), false, ""});
}

double overlap(const Bounds& a, const Bounds& b) {
    const double w = std::min(a.xMax, b.xMax) - std::max(a.xMin, b.xMin);
    const double h = std::min(a.yMax, b.yMax) - std::max(a.yMin, b.yMin);
    return w > 0 && h > 0 ? w * h : 0;
}

bool inside(const Bounds& inner, const Bounds& outer, double tolerance = 1) {
    return inner.xMin >= outer.xMin - tolerance && inner.xMax <= outer.xMax + tolerance &&
           inner.yMin >= outer.yMin - tolerance && inner.yMax <= outer.yMax + tolerance;
}

std::string describe(const Bounds& b) {
    std::ostringstream out;
    out << "(" << b.xMin << ", " << b.yMin << ", " << b.xMax << ", " << b.yMax << ")";
    return out.str();
}

/// A text that is a key, an identifier or a file name rather than words.
bool looksRaw(const std::string& label) {
    static const std::regex raw(R"((^|[^A-Za-z])(QV[A-Z ]|k[A-Z][a-z]+[A-Z])|\.(png|json|ttf)\b|-sheet\b)");
    return std::regex_search(label, raw);
}

/// Every fault of the drawn texts of `root`, one line each.
std::vector<std::string> textFaults(const DisplayObjectPtr& root, const std::vector<DisplayObjectPtr>& skip = {}) {
    std::vector<Drawn> drawn;
    collect(root, drawn);
    const Bounds screen{qv::screenLeft(), qv::screenTop(), qv::screenRight(), qv::screenBottom()};
    std::vector<std::string> faults;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const Drawn& t = drawn[i];
        if (!t.text) continue;
        const std::string name = "\"" + t.label + "\" " + describe(t.bounds);
        if (looksRaw(t.label)) faults.push_back(name + " is not words");
        if (!inside(t.bounds, screen)) faults.push_back(name + " leaves the screen");
        // The frame it stands on: the topmost picture drawn before it under its centre, unless
        // that picture covers the whole screen (a backdrop is no frame).
        for (std::size_t j = i; j-- > 0;) {
            const Drawn& d = drawn[j];
            if (d.text || !d.bounds.contains(t.bounds.center())) continue;
            if (std::find(skip.begin(), skip.end(), d.object) != skip.end()) continue;
            if (inside(screen, d.bounds)) break;
            if (!inside(t.bounds, d.bounds))
                faults.push_back(name + " runs out of its frame " + describe(d.bounds));
            break;
        }
        for (std::size_t j = i + 1; j < drawn.size(); ++j) {
            const Drawn& d = drawn[j];
            if (overlap(t.bounds, d.bounds) <= 1) continue;
            if (d.text) faults.push_back(name + " overlaps \"" + d.label + "\" " + describe(d.bounds));
            else if (!inside(screen, d.bounds)) faults.push_back(name + " is covered by a picture " + describe(d.bounds));
        }
    }
    return faults;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

class ScreenTextsTest : public gametest::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        game::registerQVProductsConfigModule(qv::ModuleRegistry::shared());
        game::ContentSettings::registerModules(qv::ModuleRegistry::shared());
        game::PacksManager().canDoUnlockedRecipe = true;
        screen = pushScreen();
    }
    void TearDown() override {
        if (hud) {
            hud->gameObject_stop();
            hud->removeSelf();
        }
        WidgetFixture::TearDown();
    }
    /// Pushes a popup by path and lets it open.
    DisplayObjectPtr open(const std::string& path, const Value& params = Value()) {
        auto popup = stack->pushContentAndStart(Value(path), {params.isNil() ? Value(Table::make()) : params});
        runtime.advance(1200);
        return popup;
    }

    std::shared_ptr<qv::QVContent> screen;
    std::shared_ptr<game::ScreenHud> hud;
};

TEST_F(ScreenTextsTest, EveryPopupShowsWordsThatFitTheirPlaces) {
    const std::string popups = game::paths().screensPath + "Popups.";
    struct Case {
        std::string name, path;
        Value params;
    };
    const Case cases[] = {
        {"options", game::ContentSettings::modulePath(), Value()},
        {"coin shop", popups + "PopupShop", Value(Table::of({{"shopType", "kCreditCoins"}}))},
        {"diamond shop", popups + "PopupShop", Value(Table::of({{"shopType", "kCreditDiamonds"}}))},
        {"no coins", popups + "PopupNoCurrency", Value(Table::of({{"shopType", "kCreditCoins"}}))},
        {"no diamonds", popups + "PopupNoCurrency", Value(Table::of({{"shopType", "kCreditDiamonds"}}))},
        {"video offer", popups + "PopupVideoOffer", Value(Table::of({{"offerCreditType", "kCreditCoins"}}))},
        {"share offer", popups + "PopupFacebookShareOffer",
         Value(Table::of({{"offerCreditType", "kCreditDiamonds"}}))},
        {"notice", popups + "PopupGeneric",
         Value(Table::of({{"title", "No offers available"},
                          {"description", "No offers available right now. Please check back later!"}}))},
        {"rank info", popups + "PopupRankInfo",
         Value(Table::of({{"rank", "AA"}, {"badgeParams", Value(game::GeneralStyle::imageSpec("icon_star_on"))}}))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayObjectPtr popup = open(c.path, c.params);
        ASSERT_TRUE(popup);
        const auto faults = textFaults(popup);
        EXPECT_TRUE(faults.empty()) << joined(faults);
        stack->popContent();
        runtime.advance(100);
    }
}

TEST_F(ScreenTextsTest, TheDailyRewardsTitlesStandOverTheirCellsOnEveryDay) {
    for (int day : {1, 3, 5}) {
        SCOPED_TRACE("day " + std::to_string(day));
        qv::QVSettingsFile::shared().write(game::kConsecutiveDays, Value(day));
        auto popup = std::dynamic_pointer_cast<game::PopupDailyReward>(open(game::PopupDailyReward::modulePath()));
        ASSERT_TRUE(popup);
        const auto faults = textFaults(popup);
        EXPECT_TRUE(faults.empty()) << joined(faults);
        for (int i = 1; i <= 5; ++i) {
            const auto title = std::dynamic_pointer_cast<engine::Text>(popup->dayTitles[static_cast<std::size_t>(i - 1)]);
            ASSERT_TRUE(title);
            EXPECT_EQ(title->text(), i == day ? "Today" : "Day " + std::to_string(i));
        }
        stack->popContent();
        runtime.advance(100);
    }
}

TEST_F(ScreenTextsTest, TheHudsCookTitleFitsBesideTheCountersForEveryTitle) {
    // The shortest and the longest titles, and one that changes while shown.
    for (double stars : {0.0, 10.0, 100.0}) {
        SCOPED_TRACE(stars);
        game::PacksManager().totalStars = stars;
        game::ScreenHud::Params params;
        params.content = screen;
        params.showExtraButtons = true;
        hud = game::ScreenHud::new_(params);
        screen->insert(hud);
        hud->gameObject_start();
        runtime.advance(100);
        // The top bar is the backdrop of the whole row.
        auto faults = textFaults(hud, {hud->topBar});
        EXPECT_TRUE(faults.empty()) << joined(faults);
        EXPECT_EQ(hud->rankText->text(), game::Utils::getRankForStars(stars));
        hud->gameObject_stop();
        hud->removeSelf();
        hud.reset();
    }
    game::PacksManager().totalStars = 0;
    game::ScreenHud::Params params;
    params.content = screen;
    hud = game::ScreenHud::new_(params);
    screen->insert(hud);
    hud->gameObject_start();
    game::PacksManager().totalStars = 100;
    qv::QVNotification::shared().notify(Value("kUpdateLevelRank"));
    runtime.advance(1500);
    EXPECT_EQ(hud->rankText->text(), "Professional Chef");
    const auto faults = textFaults(hud, {hud->topBar});
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST_F(ScreenTextsTest, TheTwoPlusButtonsOfTheHudHaveTheirOwnNames) {
    game::ScreenHud::Params params;
    hud = game::ScreenHud::new_(params);
    screen->insert(hud);
    EXPECT_EQ(hud->coinsHolder->coinButton->name(), "coinButton");
    EXPECT_EQ(hud->diamondsHolder->coinButton->name(), "diamondButton");
}

TEST_F(ScreenTextsTest, TheLibrarysAlertsAndLinksHaveWords) {
    // Every key the library shows on a screen or in an alert, with its strings loaded as the
    // program loads them.
    const char* keys[] = {
        "QVLegalLinks Privacy Policy", "QVLegalLinks Terms of Service", "QVLegalLinks and",
        "QVMoreGames Title", "QV Generic Request Error Description", "QV Generic Confirm",
        "QV Internet Error Title", "QV Internet Error Description", "QVBackKeyListenerExitTitle",
        "QVBackKeyListenerExitDescription", "QVBackKeyListenerConfirmExit", "QVBackKeyListenerCancelExit",
        "QVShop Error", "QVShop Not Available", "QVShop Confirm", "QVShop Already Bougth Title",
        "QVShop Already Bougth Description", "QVShop Alert Title", "QVShop No Credits Description",
        "QVShop Offer iAP Description", "QVShop Offer Credits Title", "QVShop Offer Credits Description",
        "QVShop Offer Later", "QVShop Offer Confirm", "QVShopTransaction Alert Title",
        "QVShopTransaction Unavailable Purchase Description", "QVShopTransaction Unavailable Restore Description",
        "QVShopTransaction AlreadyOwned Title", "QVShopTransaction AlreadyOwned Description",
        "QVShopTransaction Failed", "QVShopTransaction Confirm", "QVCloudSave Title", "QVCloudSave Restore Failure",
        "QVCloudSave Incompatible Save", "QVCloudSave Restart Request Description",
        "QVCloudSave Restart Request Confirm", "QVCloudSave Restart Request Reject",
        "QVRating Default Rate Error Title", "QVRating Default Rate Error Message",
        "QVRating Default Rate Error Confirm", "QVFeedback Default Title", "QVFeedback Star1 Label",
        "QVFeedback Star5 Label", "QVFeedback Later", "QVFeedback Vote", "QVFeedback Default Thanks Dialogue Title",
        "QVFeedback Default Thanks Dialogue Message", "QVFeedback Default Thanks Dialogue Confirm",
        "QVContentParentalGate Title", "QVContentYearPicker Title", "QVContentYearPicker Subtitle",
        "QVContentYearPicker Confirm", "QVFB Store Default", "QVFB Device Default"};
    for (const char* key : keys) {
        const std::string words = qv::t(key);
        EXPECT_FALSE(words.empty()) << key;
        EXPECT_FALSE(looksRaw(words)) << key << " shows \"" << words << "\"";
    }
    // The options' legal line reads as words.
    auto options = open(game::ContentSettings::modulePath());
    std::vector<Drawn> drawn;
    collect(options, drawn);
    std::vector<const Drawn*> parts;
    for (const Drawn& d : drawn)
        if (d.text && (d.label == "Privacy Policy" || d.label == " and " || d.label == "Terms of Service"))
            parts.push_back(&d);
    std::sort(parts.begin(), parts.end(), [](const Drawn* a, const Drawn* b) { return a->bounds.xMin < b->bounds.xMin; });
    std::string line;
    for (const Drawn* d : parts) line += d->label;
    EXPECT_EQ(line, "Privacy Policy and Terms of Service");
}

TEST(ScreenTextsRawTest, RawTextsAreToldFromWords) {
    for (const char* raw : {"QVLegalLinks Privacy Policy", "QVMoreGames Title", "QV Generic Confirm",
                            "kCreditCoins", "icon_coin.png", "ContentShop-sheet"})
        EXPECT_TRUE(looksRaw(raw)) << raw;
    for (const char* words : {"Privacy Policy", "Get coins?", "Day 2", "OK", "Kitchen Prodigy", "kiwi"})
        EXPECT_FALSE(looksRaw(words)) << words;
}

} // namespace
