// The options screen: armed for the back key only once its box has grown, closing calls the
// opener's callback after it has left the stack, the three switches store and apply their
// settings (notifications off cancels what was scheduled), and the social widget follows the service's login and user-info signals.

#include "game/Screens/ContentSettings/ContentSettings.hpp"

#include "engine/services/LocalNotifications.hpp"
#include "qvlibrary/QVAudio/QVAudio.hpp"
#include "qvlibrary/QVFBService.hpp"
#include "qvlibrary/QVLocalNotifications.hpp"
#include "tests/game/Screens/ContentHome/TitleFixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Args;
using engine::Table;
using engine::Value;

// Drives the real options popup by taps, the back key and posted signals, while the test moves the
// clock by hand through the opening and closing animations. Each test gets its popup from open(),
// and those that tap or close it first advance past the growing of the box. Outcomes are read from
// the popup and the stack, and from the shared audio, notification and social services that the
// popup writes to or listens to. Those services are not owned by the popup, so the switch test
// taps each setting back to its starting value.
class ContentSettingsTest : public gametest::TitleFixture {
protected:
    /// Opens the options over a plain screen; `closed` counts the callback's calls, and records
    /// whether the options were still on the stack at the call.
    std::shared_ptr<game::ContentSettings> open() {
        pushScreen();
        auto popup = std::dynamic_pointer_cast<game::ContentSettings>(stack->pushContentAndStart(
            Value(game::paths().settingsContentScriptFile), {Value(Table::of({{"callback", Value([this](const Args&) {
                                                                               ++closed;
                                                                               stillOnStackAtCallback =
                                                                                   static_cast<bool>(options());
                                                                               return Args{};
                                                                           })}}))}));
        return popup;
    }
    int closed = 0;
    // Starts as true so that a callback that never ran cannot pass for one that ran after the pop.
    bool stillOnStackAtCallback = true;
};

TEST_F(ContentSettingsTest, TheBackKeyClosesOnlyOnceTheBoxHasGrownThenTheCallbackRunsAfterThePop) {
    auto popup = open();
    ASSERT_TRUE(popup);
    runtime.advance(400); // the box grows from 200 ms to 500 ms
    backKey();
    EXPECT_TRUE(popup->active) << "not armed while the box grows";
    // 400 + 150 = 550 ms since opening, just past the 500 ms at which the box is full size, so the
    // next back key counts.
    runtime.advance(150);
    const int before = playing("kSFXButtonMenuOut");
    backKey();
    // The popup turns inactive at once, but leaves the stack later: 250 ms after the key the
    // callback has not run, and at 250 + 150 = 400 ms it has.
    EXPECT_FALSE(popup->active);
    EXPECT_EQ(playing("kSFXButtonMenuOut"), before + 1);
    runtime.advance(250);
    EXPECT_EQ(closed, 0) << "still fading out";
    runtime.advance(150);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(stillOnStackAtCallback);
    EXPECT_FALSE(stack->getIndexOfContent(popup).has_value());
    backKey();
    runtime.advance(400);
    EXPECT_EQ(closed, 1) << "closes once";
}

TEST_F(ContentSettingsTest, EachSwitchFlipsAndAppliesItsSetting) {
    auto popup = open();
    runtime.advance(600);
    qv::QVAudio& audio = qv::QVAudio::shared();
    auto& notifications = qv::QVLocalNotificationsModule::shared();
    // Pairs a row of the popup, given as a pointer to member, with a reader of the setting behind
    // it, so one loop can compare what the button shows with what is stored.
    struct Case {
        game::ContentSettings::ToggleRow game::ContentSettings::*row;
        std::function<bool()> stored;
    };
    const std::vector<Case> cases{
        {&game::ContentSettings::bgmGroup, [&] { return audio.getEnableBgm(); }},
        {&game::ContentSettings::sfxGroup, [&] { return audio.isSfxEnabled; }},
        {&game::ContentSettings::notificationGroup, [&] { return notifications.getEnableLocalNotifications(); }},
    };
    for (const Case& c : cases) {
        // The inner parentheses are required: .* binds more loosely than the member access, so
        // without them .button would be looked up on c.row.
        const auto& button = ((*popup).*c.row).button;
        // The starting value is read, not assumed. With was = true the stored value goes true,
        // false, true over the two taps, and with false the reverse.
        const bool was = c.stored();
        EXPECT_EQ(button->currentState(), Value(was));
        tapOn(button, 50);
        EXPECT_EQ(c.stored(), !was);
        EXPECT_EQ(button->currentState(), Value(!was));
        tapOn(button, 50);
        EXPECT_EQ(c.stored(), was);
    }
}

TEST_F(ContentSettingsTest, UntickingNotificationsCancelsEveryScheduledOne) {
    auto& notifications = qv::QVLocalNotificationsModule::shared();
    // Switched on first, so that registering succeeds and the single tap below turns the setting
    // off, not on.
    notifications.setEnableLocalNotifications(true);
    ASSERT_TRUE(notifications.registerNotification(Value(Table::of({{"alert", "Come back!"}})), 3600));
    ASSERT_EQ(engine::LocalNotifications::shared().list().size(), 1u);
    auto popup = open();
    runtime.advance(600);
    tapOn(popup->notificationGroup.button, 50);
    EXPECT_FALSE(notifications.getEnableLocalNotifications());
    EXPECT_TRUE(engine::LocalNotifications::shared().list().empty());
}

TEST_F(ContentSettingsTest, TheSocialWidgetFollowsLoginAndShrinksALongName) {
    auto popup = open();
    runtime.advance(600);
    auto& widget = *popup->facebookConnector;
    auto& centre = qv::QVNotification::shared();
    // The signal's name is a two-part list, prefix and key. Listeners receive the value first and
    // the key second.
    auto post = [&](const char* key, const Value& value) {
        centre.notify(Value(Table::list({qv::QVFBService::kDefaultPrefix, key})), {value, Value(key)});
    };
    EXPECT_EQ(widget.connectButton->currentState(), Value(false));
    post("loggedIn", Value(true));
    // The label belongs to the button of the current state, so it is fetched again through
    // currentStateButton() after each login change.
    EXPECT_EQ(widget.connectButton->currentStateButton()->getLabel(), "Logout");
    auto text = std::dynamic_pointer_cast<engine::Text>(widget.userName);
    ASSERT_TRUE(text);
    post("userInfo", Value(Table::of({{"name", "Ann"}})));
    EXPECT_EQ(text->text(), "Logged in as: Ann");
    EXPECT_DOUBLE_EQ(widget.userName->xScale(), 1) << "a short name is never enlarged";
    // Eighty wide letters overflow the widget at full size, which forces the scale below 1. The
    // bounds checked are those of the whole widget, with 0.5 allowed for rounding, and equal x and
    // y scales keep the letters undistorted.
    post("userInfo", Value(Table::of({{"name", std::string(80, 'W')}})));
    EXPECT_LT(widget.userName->xScale(), 1);
    EXPECT_LE(widget.contentBounds().width(), game::FacebookConnector::kMaxWidth + 0.5);
    EXPECT_DOUBLE_EQ(widget.userName->xScale(), widget.userName->yScale());
    // User info without a value must clear the line entirely, leaving no "Logged in as: " prefix
    // behind.
    post("userInfo", Value());
    EXPECT_EQ(text->text(), "");
    post("loggedIn", Value(false));
    EXPECT_EQ(widget.connectButton->currentStateButton()->getLabel(), "Login to Facebook");
    // Once closed the widget no longer listens.
    backKey();
    // 500 ms outlasts the 400 ms close. The local popup pointer keeps the widget alive after the
    // pop, so its state can still be read: it was false before, and a leftover listener would turn
    // it true.
    runtime.advance(500);
    post("loggedIn", Value(true));
    EXPECT_EQ(widget.connectButton->currentState(), Value(false));
}

} // namespace
