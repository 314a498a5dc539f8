// The words of the menu screens and popups as a player sees them, once each has opened: no text is
// a raw localisation key, an identifier or a file name; every text lies on the visible screen,
// inside the frame it stands on, clear of the other texts and not covered by a picture drawn
// after it. The library's strings that its alerts show have words too.
#include "tests/support/ScreenTexts.hpp"

#include "engine/display/Group.hpp"
#include "engine/display/Image.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"
#include "engine/widget/Control.hpp"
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

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using engine::DisplayObjectPtr;
using engine::Table;
using gametest::Drawn;
using gametest::joined;
using gametest::looksRaw;
using gametest::screenFaults;
using gametest::textFaults;
using gametest::collect;
using engine::Value;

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
        const auto faults = screenFaults(popup);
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
        const auto faults = screenFaults(popup);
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
        auto faults = screenFaults(hud, {hud->topBar});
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
    const auto faults = screenFaults(hud, {hud->topBar});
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

engine::TextOptions words(const std::string& text) {
    engine::TextOptions options;
    options.text = text;
    return options;
}

// A list's window 60 high, and its rows: a frame 30 high with a word on it per row.
struct ClippedRows {
    engine::GroupPtr root;
    engine::ClipGroupPtr window;
    void row(double y, const std::string& word) {
        auto frame = engine::newRect(window.get(), 0, 0, 180, 30);
        frame->setPosition(0, y);
        auto text = engine::newText(window.get(), words(word));
        text->setPosition(0, y);
    }
};

TEST_F(ScreenTextsTest, WhatAClipHidesIsNotCheckedAndWhatItShowsIs) {
    ClippedRows list{engine::newGroup(screen.get()), nullptr};
    // A caption under the list, drawn before it.
    auto caption = engine::newText(list.root.get(), words("Caption"));
    caption->setPosition(qv::centerX(), qv::centerY() + 45);
    list.window = engine::newClipGroup(list.root.get(), 200, 60);
    list.window->setPosition(qv::centerX(), qv::centerY());
    list.row(0, "Shown");
    list.row(60, "Below");
    list.row(400, "Off the screen");
    // Drawn after the rows, over the hidden row and, but for the clip, over the caption.
    auto cover = engine::newRect(list.window.get(), 0, 0, 180, 40);
    cover->setPosition(0, 45);
    auto faults = textFaults(list.root);
    EXPECT_TRUE(faults.empty()) << joined(faults);

    // A word the window cuts still has to fit where it is drawn: its frame ends at the clip.
    list.row(-26, "Cut");
    faults = textFaults(list.root);
    ASSERT_EQ(faults.size(), 1u) << joined(faults);
    EXPECT_NE(faults[0].find("\"Cut\""), std::string::npos) << faults[0];
    EXPECT_NE(faults[0].find("runs out of its frame"), std::string::npos) << faults[0];
}

TEST_F(ScreenTextsTest, AnOverlayLaidOverWordsIsNeitherTheirCoverNorTheirFrame) {
    auto card = engine::newGroup(screen.get());
    auto frame = engine::newRect(card.get(), 0, 0, 240, 120);
    frame->setPosition(qv::centerX(), qv::centerY());
    auto under = engine::newText(card.get(), words("Under the stamp"));
    under->setPosition(qv::centerX(), qv::centerY() - 20);
    auto stamp = engine::newRect(card.get(), 0, 0, 60, 60);
    stamp->setPosition(qv::centerX(), qv::centerY());
    // Drawn after the stamp, centred on it and wider than it.
    auto over = engine::newText(card.get(), words("Standing on the stamp"));
    over->setPosition(qv::centerX(), qv::centerY() + 20);

    const auto plain = textFaults(card);
    EXPECT_EQ(plain.size(), 2u) << joined(plain);
    auto faults = textFaults(card, {}, {stamp});
    EXPECT_TRUE(faults.empty()) << joined(faults);

    // Only that picture: another one over the words still covers them.
    auto patch = engine::newRect(card.get(), 0, 0, 20, 10);
    patch->setPosition(qv::centerX(), qv::centerY() - 20);
    faults = textFaults(card, {}, {stamp});
    ASSERT_EQ(faults.size(), 1u) << joined(faults);
    EXPECT_NE(faults[0].find("\"Under the stamp\" "), std::string::npos) << faults[0];
    EXPECT_NE(faults[0].find("covered by a picture"), std::string::npos) << faults[0];
}

TEST_F(ScreenTextsTest, AFadedPartIsMeasuredForSizeButNotForContrast) {
    auto part = engine::newGroup(screen.get());
    auto frame = engine::newRect(part.get(), 0, 0, 240, 120);
    frame->setPosition(qv::centerX(), qv::centerY());
    frame->setFillColor({1, 1, 1});
    engine::TextOptions pale = words("Pale words");
    pale.fontSize = 16;
    auto text = engine::newText(part.get(), pale);
    text->setPosition(qv::centerX(), qv::centerY() - 20);
    text->setFillColor(engine::Color{0.75, 0.75, 0.75, 1});
    engine::TextOptions tiny = words("Tiny words");
    tiny.fontSize = 6;
    auto small = engine::newText(part.get(), tiny);
    small->setPosition(qv::centerX(), qv::centerY() + 20);
    small->setFillColor(engine::Color{0, 0, 0, 1});
    runtime.advance(20);

    auto has = [](const std::vector<std::string>& faults, const std::string& words, const std::string& what) {
        return std::any_of(faults.begin(), faults.end(), [&](const std::string& f) {
            return f.find("\"" + words + "\"") != std::string::npos && f.find(what) != std::string::npos;
        });
    };
    auto faults = gametest::readingFaults(part);
    EXPECT_TRUE(has(faults, "Pale words", "contrast")) << joined(faults);
    EXPECT_TRUE(has(faults, "Tiny words", "capitals")) << joined(faults);

    // The game fades the whole part (shown as locked): the pale words are dimmed on purpose, the
    // tiny ones are still too small.
    part->setAlpha(0.5);
    faults = gametest::readingFaults(part);
    EXPECT_FALSE(has(faults, "Pale words", "contrast")) << joined(faults);
    EXPECT_TRUE(has(faults, "Tiny words", "capitals")) << joined(faults);
}

// A card with a word on it, and what is laid between the card and the word: the checks find a
// line struck through the letters, a word set inside a button it is not part of and a word
// printed on an icon, and let each one be once it stands clear.
TEST_F(ScreenTextsTest, ALineThroughAWordAnotherButtonsPictureAndAnIconAreNoFrames) {
    const double x = qv::centerX(), y = qv::centerY();
    auto has = [](const std::vector<std::string>& faults, const std::string& words, const std::string& what) {
        return std::any_of(faults.begin(), faults.end(), [&](const std::string& f) {
            return f.find("\"" + words + "\"") != std::string::npos && f.find(what) != std::string::npos;
        });
    };
    {
        SCOPED_TRACE("a line under a title");
        auto card = engine::newGroup(screen.get());
        engine::newRect(card.get(), 0, 0, 240, 120)->setPosition(x, y);
        auto line = engine::newRect(card.get(), 0, 0, 120, 4);
        line->setFillColor(engine::Color{0.4, 0.2, 0.1, 1});
        auto title = engine::newText(card.get(), words("Mastery"));
        title->setFillColor(engine::Color{0, 0, 0, 1});
        title->setPosition(x, y);
        runtime.advance(20);
        const engine::Bounds letters = gametest::letters(*title);
        // Through the letters' lower part, as a line drawn at the middle of its title would be.
        line->setPosition(x, letters.yMax - 4);
        auto faults = textFaults(card);
        EXPECT_TRUE(has(faults, "Mastery", "is crossed by a picture")) << joined(faults);
        // Just under them, it underlines.
        line->setPosition(x, letters.yMax + 3);
        faults = textFaults(card);
        EXPECT_TRUE(faults.empty()) << joined(faults);
        card->removeSelf();
    }
    {
        SCOPED_TRACE("a word inside a button");
        auto card = engine::newGroup(screen.get());
        engine::newRect(card.get(), 0, 0, 240, 120)->setPosition(x, y);
        auto button = std::make_shared<engine::widget::Control>(engine::widget::ControlOptions{});
        card->insert(button);
        button->setPosition(x - 50, y);
        engine::newRect(button.get(), 0, 0, 100, 40)->setPosition(0, 0);
        engine::newText(button.get(), words("Buy"))->setPosition(-20, 0);
        // The price of another row, set on the button's right half.
        auto price = engine::newText(card.get(), words("$0.99"));
        price->setPosition(x - 25, y);
        auto faults = textFaults(card);
        EXPECT_TRUE(has(faults, "$0.99", "stands inside the picture")) << joined(faults);
        EXPECT_FALSE(has(faults, "Buy", "stands inside")) << joined(faults);
        price->setPosition(x + 60, y);
        faults = textFaults(card);
        EXPECT_TRUE(faults.empty()) << joined(faults);
        card->removeSelf();
    }
    {
        SCOPED_TRACE("an amount on an icon");
        auto card = engine::newGroup(screen.get());
        engine::newRect(card.get(), 0, 0, 240, 120)->setPosition(x, y);
        auto icon = engine::newRect(card.get(), 0, 0, 40, 40);
        icon->setPosition(x - 20, y);
        auto amount = engine::newText(card.get(), words("x1"));
        // On the icon's lower right corner.
        amount->setPosition(x - 10, y + 10);
        EXPECT_TRUE(textFaults(card).empty()) << joined(textFaults(card));
        auto faults = textFaults(card, {}, {}, {icon});
        EXPECT_TRUE(has(faults, "x1", "stands on the icon")) << joined(faults);
        // Beside it, the icon no frame of it.
        amount->setPosition(x + 20, y + 10);
        faults = textFaults(card, {}, {}, {icon});
        EXPECT_TRUE(faults.empty()) << joined(faults);
        card->removeSelf();
    }
}

// Dark red digits on a light cell, and a dark border: under the whole number's lowest sixth it
// makes the number unreadable; under the foot of one digit only, the number as a whole still
// reads but that digit does not.
TEST_F(ScreenTextsTest, DigitsWhoseFeetStandOnABorderAreFoundLetterByLetter) {
    const double x = qv::centerX(), y = qv::centerY();
    auto cell = engine::newGroup(screen.get());
    auto light = engine::newRect(cell.get(), 0, 0, 200, 60);
    light->setPosition(x, y);
    light->setFillColor(engine::Color{0.96, 0.9, 0.75, 1});
    auto border = engine::newRect(cell.get(), 0, 0, 200, 10);
    auto piece = engine::newRect(cell.get(), 0, 0, 10, 10);
    piece->setFillColor(engine::Color{0.42, 0.24, 0.12, 1});
    border->setFillColor(engine::Color{0.42, 0.24, 0.12, 1});
    engine::TextOptions big = words("80");
    big.fontSize = 24;
    auto digits = engine::newText(cell.get(), big);
    digits->setPosition(x, y);
    digits->setFillColor(engine::Color{0.55, 0.08, 0.08, 1});
    runtime.advance(20);
    // Where the digits' ink is, on the drawn frame: the rows the text darkens.
    auto renderer =
        engine::Renderer::headless(runtime.metrics().pixelWidth(), runtime.metrics().pixelHeight());
    ASSERT_TRUE(renderer);
    renderer->render(runtime);
    const auto frame = testsupport::Frame::of(*renderer);
    const engine::Affine toPixels = engine::contentToPixels(runtime);
    const engine::Bounds box = toPixels.apply(gametest::letters(*digits));
    int top = frame.height, bottom = -1;
    for (int py = std::max(0, int(box.yMin)); py < std::min(frame.height, int(box.yMax) + 1); ++py)
        for (int px = std::max(0, int(box.xMin)); px < std::min(frame.width, int(box.xMax) + 1); ++px)
            if (frame.at(px, py)[1] < 150) {
                top = std::min(top, py);
                bottom = std::max(bottom, py + 1);
            }
    ASSERT_LT(top, bottom);
    const double inkTop = toPixels.inverted().apply(engine::Point{0, double(top)}).y;
    const double inkBottom = toPixels.inverted().apply(engine::Point{0, double(bottom)}).y;
    auto contrastFaults = [&] {
        runtime.advance(20);
        std::vector<std::string> found;
        for (const std::string& f : gametest::readingFaults(cell))
            if (f.find("\"80\"") != std::string::npos && f.find("contrast") != std::string::npos)
                found.push_back(f);
        return found;
    };
    // Well under the digits: they read.
    border->setPosition(x, inkBottom + 8);
    piece->setPosition(x, inkBottom + 8);
    EXPECT_TRUE(contrastFaults().empty()) << joined(contrastFaults());
    // Under the lowest sixth of the digits' height (the border's top there).
    border->setPosition(x, inkBottom - (inkBottom - inkTop) / 6 + 5);
    auto faults = contrastFaults();
    ASSERT_EQ(faults.size(), 1u) << joined(faults);
    // Under the lowest quarter of the second digit only.
    border->setPosition(x, inkBottom + 8);
    piece->setPosition(x + 7, inkBottom - (inkBottom - inkTop) / 4 + 5);
    faults = contrastFaults();
    ASSERT_EQ(faults.size(), 1u) << joined(faults);
    EXPECT_NE(faults[0].find("letter 2's bottom"), std::string::npos) << faults[0];
}

// Two counters' holders side by side: each holder's frame, icon and button keep clear of the
// other holder's.
TEST_F(ScreenTextsTest, HoldersThatRunIntoEachOtherAreFound) {
    auto row = engine::newGroup(screen.get());
    auto holder = [&](const std::string& name, double x) {
        auto group = engine::newGroup(row.get());
        group->setName(name);
        engine::newRect(group.get(), 0, 0, 80, 24)->setPosition(0, 0);
        engine::newRect(group.get(), 0, 0, 24, 24)->setPosition(-40, 0); // its icon on the left end
        engine::newRect(group.get(), 0, 0, 20, 20)->setPosition(44, 0);  // its "+" on the right end
        group->setPosition(x, qv::screenTop() + 14);
        return group;
    };
    auto coins = holder("coinsHolder", qv::screenRight() - 70);
    // The diamonds' "+" reaches 54 right of its middle, the coins' icon 52 left of its: 100 apart
    // they overlap by 6.
    auto diamonds = holder("diamondsHolder", qv::screenRight() - 70 - 100);
    auto faults = gametest::holderFaults(row);
    ASSERT_EQ(faults.size(), 1u) << joined(faults);
    EXPECT_NE(faults[0].find("diamondsHolder"), std::string::npos) << faults[0];
    EXPECT_NE(faults[0].find("coinsHolder"), std::string::npos) << faults[0];
    diamonds->setX(coins->x() - 52 - 4 - 54);
    faults = gametest::holderFaults(row);
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(ScreenTextsRawTest, RawTextsAreToldFromWords) {
    for (const char* raw : {"QVLegalLinks Privacy Policy", "QVMoreGames Title", "QV Generic Confirm",
                            "kCreditCoins", "icon_coin.png", "ContentShop-sheet"})
        EXPECT_TRUE(looksRaw(raw)) << raw;
    for (const char* words : {"Privacy Policy", "Get coins?", "Day 2", "OK", "Kitchen Prodigy", "kiwi"})
        EXPECT_FALSE(looksRaw(words)) << words;
}

} // namespace
