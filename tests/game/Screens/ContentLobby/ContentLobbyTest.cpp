// The kitchen lobby: the daily reward decided at its start (also across a daylight-saving change),
// the tutorial hint that lets only Cook and the back key through, where each control leads, the
// owned books and utensils, and a claimed utensil dropping into the kitchen.

#include "engine/time/WallClock.hpp"
#include "game/Managers/DailyRewardManager.hpp"
#include "game/Managers/UtensilManager.hpp"
#include "game/Screens/Popups/PopupDailyReward.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVTouchLocker.hpp"
#include "tests/game/Screens/ContentLobby/LobbyFixture.hpp"
#include "game/Utils/TutorialOverlays.hpp"
#include "tests/support/ScreenTexts.hpp"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>

namespace {

using engine::Table;
using engine::Value;
using game::ContentLobby;
using game::DailyRewardManager;
using game::PopupDailyReward;

// Drives the real lobby through its fixture and checks what it stores, shows and opens. A test
// first writes the settings or credits it depends on, because the lobby reads them when it is
// pushed. pushLobby leaves the opening fade running, while showLobby waits it out, which the tests
// that tap need. Tests with several cases pop all contents between them, so that counts of popups
// and screens belong to one case. The time zone and the wall clock are process-wide and are put
// back in TearDown.
class ContentLobbyTest : public gametest::LobbyFixture {
protected:
    using LobbyFixture::LobbyFixture;
    // Inherited constructors do not include the base's default one, which TEST_F needs; the
    // inherited ones let the window tests below pass a window.
    ContentLobbyTest() = default;
    void SetUp() override {
        LobbyFixture::SetUp();
        const char* tz = std::getenv("TZ");
        // Copied into a string because a later setenv may invalidate the pointer from getenv. An
        // empty optional means TZ was not set, which differs from TZ set to an empty text.
        savedTz_ = tz ? std::optional<std::string>(tz) : std::nullopt;
    }
    void TearDown() override {
        engine::wallclock::clearOverride();
        if (savedTz_)
            setenv("TZ", savedTz_->c_str(), 1);
        else
            unsetenv("TZ");
        // The C library keeps the zone it parsed earlier, so restoring the variable alone would
        // leave later local-time calculations in the test's zone.
        tzset();
        LobbyFixture::TearDown();
    }
    // Affects the whole process until TearDown restores the saved zone.
    static void useTimeZone(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }
    static Value stored(const char* key) { return qv::QVSettingsFile::shared().read(key); }
    /// The lobby pushed and shown (its fade over).
    std::shared_ptr<ContentLobby> showLobby() {
        auto lobby = pushLobby();
        runtime.advance(300);
        return lobby;
    }

    std::optional<std::string> savedTz_;
};

// Each row stores a last reward and a streak, starts a lobby and reads both back. One day's
// distance continues the streak, a longer gap restarts it at 1, and a distance of zero or less
// gives nothing.
TEST_F(ContentLobbyTest, TheDailyRewardContinuesRestartsOrWaitsForTheNextDay) {
    tutorialDone();
    struct Case {
        const char* name;
        std::optional<double> daysAgo; // the stored reward's midnight, whole days before today's
        Value streak;
        std::optional<double> expected; // the streak written, nothing when no reward is due
    };
    // The streak is not capped or wrapped at five: a stored 5 becomes 6. The row with -1 puts the
    // last reward at tomorrow's midnight, as happens when the player sets the clock back after
    // collecting.
    const Case cases[] = {
        {"nothing stored", std::nullopt, Value(), 1},
        {"the next day", 1, Value(3), 4},
        {"past the fifth day", 1, Value(5), 6},
        {"a skipped day", 2, Value(3), 1},
        {"the same day", 0, Value(3), std::nullopt},
        {"the clock set back", -1, Value(3), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double today = DailyRewardManager::todayMidnight();
        // With daysAgo 2 this is today's midnight minus 172800 seconds. Without a value it writes
        // nil, so that nothing from the previous row remains.
        const Value last = c.daysAgo ? Value(today - *c.daysAgo * 86400) : Value();
        qv::QVSettingsFile::shared().write(game::kLastDailyRewardInSeconds, last);
        qv::QVSettingsFile::shared().write(game::kConsecutiveDays, c.streak);

        auto lobby = pushLobby();
        // Far shorter than the 300 that showLobby waits, so the black cover is still on the stack
        // when the popup's place is checked.
        runtime.advance(10);
        const auto popups = contentsOf<PopupDailyReward>();
        if (c.expected) {
            EXPECT_EQ(stored(game::kConsecutiveDays), Value(*c.expected));
            EXPECT_EQ(stored(game::kLastDailyRewardInSeconds), Value(today));
            ASSERT_EQ(popups.size(), 1u);
            // Pushed before the fade: the lobby, the popup, then the black cover.
            EXPECT_EQ(stack->getIndexOfContent(popups[0]), 2);
        } else {
            // When no reward is due both settings must stay as they were; rewriting the date alone
            // would shift the next day's decision.
            EXPECT_EQ(stored(game::kConsecutiveDays), c.streak);
            EXPECT_EQ(stored(game::kLastDailyRewardInSeconds), last);
            EXPECT_TRUE(popups.empty());
        }
        stack->popAllContents();
    }
}

// Calendar days decide the streak, not spans of 86400 seconds: the two midnights here lie 82800 or
// 90000 seconds apart, and both must count as one day.
TEST_F(ContentLobbyTest, TheDayAfterADaylightSavingChangeContinuesTheStreak) {
    tutorialDone();
    // Central Europe: summer time begins on the last Sunday of March (2027-03-28, a 23-hour day)
    // and ends on the last Sunday of October (2027-10-31, a 25-hour day).
    useTimeZone("CET-1CEST,M3.5.0,M10.5.0/3");
    struct Case {
        const char* name;
        double changeDay; // 07:00 local on the day the clocks change
        double hours;     // from that day's midnight to the next
    };
    const Case cases[] = {{"a 23-hour day", 1806210000, 23}, {"a 25-hour day", 1824962400, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::wallclock::setOverride(c.changeDay);
        const double changeDay = DailyRewardManager::todayMidnight();
        qv::QVSettingsFile::shared().write(game::kLastDailyRewardInSeconds, changeDay);
        qv::QVSettingsFile::shared().write(game::kConsecutiveDays, 2);
        // At 07:00 the change of that night is already over, so 86400 seconds later it is 07:00 on
        // the following day in both cases.
        engine::wallclock::advanceOverride(86400);
        // Guards the test itself: if the zone had not taken effect, the distance would be a plain
        // 86400 and the check of the streak would prove nothing.
        ASSERT_EQ(DailyRewardManager::todayMidnight() - changeDay, c.hours * 3600);

        pushLobby();
        EXPECT_EQ(stored(game::kConsecutiveDays), Value(3));
        EXPECT_EQ(contentsOf<PopupDailyReward>().size(), 1u);
        stack->popAllContents();
    }
}

// The hint goes through two phases: a full touch lock while it fades in, then a swallower that
// lets only Cook through. The mascot's expression and its later idling are checked along the way.
TEST_F(ContentLobbyTest, WhileATutorialStepIsPendingOnlyCookAndTheBackKeyRespond) {
    tutorialPending();
    auto lobby = showLobby();
    EXPECT_TRUE(stored(game::kLastDailyRewardInSeconds).isNil()) << "no reward during the tutorial";
    EXPECT_TRUE(stored(game::kConsecutiveDays).isNil());
    EXPECT_TRUE(contentsOf<PopupDailyReward>().empty());
    ASSERT_TRUE(lobby->tutorialGroup);
    ASSERT_TRUE(lobby->character);
    auto expression = lobby->character->getCurrentAnimationData("anim");
    ASSERT_TRUE(expression && expression->animation());
    EXPECT_EQ(expression->animation()->name(), "Character_Happy");
    EXPECT_TRUE(qv::QVTouchLocker::touchLock(*stack)) << "touch locked while the hint fades in";
    // The extra 50 carries the clock just past the end of the fade, when the lock must be released
    // and the hint fully opaque.
    runtime.advance(ContentLobby::kTutorialFadeTime + 50);
    EXPECT_FALSE(qv::QVTouchLocker::touchLock(*stack));
    EXPECT_DOUBLE_EQ(lobby->tutorialGroup->alpha(), 1);
    EXPECT_TRUE(findText(lobby->tutorialGroup, ContentLobby::tutorialMessage()));
    runtime.advance(600);
    auto idle = lobby->character->getCurrentAnimationData("idle");
    ASSERT_TRUE(idle && idle->animation());
    EXPECT_EQ(idle->animation()->name(), "Character_Soft2") << "then the mascot idles";

    // Counted before the taps: a button that got through would either deactivate the lobby or put
    // another content on the stack, and the loop checks both.
    const int contents = stack->getAmountContents();
    for (const auto& other : {lobby->refrigeratorButton, lobby->tutorialButton, lobby->backButton,
                              lobby->hud->settingsButton}) {
        tapOn(other);
        EXPECT_TRUE(lobby->active);
        EXPECT_EQ(stack->getAmountContents(), contents);
    }

    // The point a player's tap on "Cook" lands on passes the swallower.
    auto label = findText(lobby->recipeBookButton, "Cook");
    ASSERT_TRUE(label);
    tapOn(label);
    // The lobby turns inactive at the tap itself, while the next screen is pushed only after the
    // fade, hence the wait before counting it.
    EXPECT_FALSE(lobby->active);
    runtime.advance(500);
    EXPECT_EQ(pushes(game::paths().packSelectionContentScriptFile), 1u);
}

// The swallower stops touches only; the back key takes another way in and must work while the hint
// is up.
TEST_F(ContentLobbyTest, TheBackKeyLeavesForTheTitleAlsoDuringTheHint) {
    tutorialPending();
    auto lobby = showLobby();
    backKey();
    runtime.advance(500);
    EXPECT_EQ(pushes(game::paths().homeContentScriptFile), 1u);
    EXPECT_TRUE(contentsOf<ContentLobby>().empty());
}

TEST_F(ContentLobbyTest, EachControlLeadsToItsScreen) {
    tutorialDone();
    // A reward already taken today means no popup opens over the lobby and catches the taps.
    qv::QVSettingsFile::shared().write(game::kLastDailyRewardInSeconds, DailyRewardManager::todayMidnight());
    const game::PathGlobals& p = game::paths();
    struct Case {
        const char* name;
        // A pointer to member rather than a button, because each case builds a new lobby and its
        // buttons do not exist yet when the table is written.
        qv::SkeletonButtonGroupPtr ContentLobby::*button; // null: the back key
        std::string path;
    };
    const Case cases[] = {{"Cook", &ContentLobby::recipeBookButton, p.packSelectionContentScriptFile},
                          {"Ingredients", &ContentLobby::refrigeratorButton, p.inventoryContentScriptFile},
                          {"Back", &ContentLobby::backButton, p.homeContentScriptFile},
                          {"back key", nullptr, p.homeContentScriptFile}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the pushes recorded for the previous case; Back and the back key share a path, so
        // their counts would otherwise add up.
        game::RecordingScreens::clear();
        auto lobby = showLobby();
        EXPECT_EQ(screenNames.names().back(), "Kitchen");
        if (c.button)
            tapOn((*lobby).*(c.button), 0);
        else
            backKey();
        backKey(); // a second press during the fade to black reaches nothing
        runtime.advance(500);
        EXPECT_EQ(pushes(c.path), 1u);
        EXPECT_TRUE(contentsOf<ContentLobby>().empty()) << "the lobby is gone";
        // The local pointer keeps the lobby object alive after it has left, so its weak link to
        // the stack can still be inspected. The stack lives on too, so an empty link means the
        // lobby was detached.
        EXPECT_EQ(lobby->contentStack.lock(), nullptr);
        stack->popAllContents();
    }
}

// Unlike the other controls, Help does not leave the lobby: the slideshow goes on top, and the
// lobby stays active and alive just beneath it.
TEST_F(ContentLobbyTest, HelpOpensTheSlideshowOverTheStartedLobby) {
    tutorialDone();
    qv::QVSettingsFile::shared().write(game::kLastDailyRewardInSeconds, DailyRewardManager::todayMidnight());
    auto lobby = showLobby();
    tapOn(lobby->tutorialButton);
    EXPECT_EQ(pushes(game::paths().tutorialContentScriptFile), 1u);
    // Indices start at 1 at the bottom, so one less than the count is the content directly below
    // the top.
    EXPECT_EQ(stack->getIndexOfContent(lobby), stack->getAmountContents() - 1);
    EXPECT_TRUE(lobby->active);
    EXPECT_EQ(lobby->gameObjectState(), Value("kStateAlive"));
}

// Back to front: the kitchen's layers and the Ingredients button, the heads-up display, the order
// table in front of it, then the Back button, the counter's book, Help and Cook.
TEST_F(ContentLobbyTest, TheOrderTableStandsInFrontOfTheHeadsUpDisplay) {
    tutorialDone();
    auto lobby = pushLobby();
    ASSERT_TRUE(lobby->hud && lobby->boxesHud && lobby->refrigeratorButton && lobby->backButton &&
                lobby->bookImage && lobby->tutorialButton && lobby->recipeBookButton);
    // Listed back to front. A later child of a group is drawn over an earlier one, so comparing
    // each neighbouring pair settles the whole order.
    const std::vector<const engine::DisplayObject*> order = {
        lobby->refrigeratorButton.get(), lobby->hud.get(),       lobby->boxesHud.get(),
        lobby->backButton.get(),         lobby->bookImage.get(), lobby->tutorialButton.get(),
        lobby->recipeBookButton.get()};
    for (std::size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(lobby->indexOf(order[i]), 0) << "a child of the lobby itself";
        if (i > 0) {
            EXPECT_LT(lobby->indexOf(order[i - 1]), lobby->indexOf(order[i]));
        }
    }
    stack->popAllContents();
}

// Books are placed when the lobby is built, so the first lobby is popped and a second one pushed
// after the unlock credits are written. The fourth book stays absent because its pack was not
// unlocked.
TEST_F(ContentLobbyTest, OwnedBooksLeanOnEachOther) {
    tutorialDone();
    auto lobby = pushLobby();
    EXPECT_FALSE(lobby->book2);
    EXPECT_TRUE(lobby->bookImage) << "the counter's book is always there";
    stack->popAllContents();

    qv::QVCredits().setCredits("kCreditPack2Unlock", Value(100));
    qv::QVCredits().setCredits("kCreditPack3Unlock", Value(100));
    lobby = pushLobby();
    ASSERT_TRUE(lobby->book2);
    ASSERT_TRUE(lobby->book3);
    EXPECT_FALSE(lobby->book4);
    EXPECT_DOUBLE_EQ(lobby->book2->x(), qv::centerX() - 1.7 * lobby->book2->width());
    EXPECT_DOUBLE_EQ(lobby->book2->y(), lobby->refrigeratorButton->y() - 1.6 * lobby->book2->height());
    // The third book is placed relative to the second, a quarter of its own width to the right and
    // one unit lower, so moving the second book moves both.
    EXPECT_DOUBLE_EQ(lobby->book3->x(), lobby->book2->x() + lobby->book3->width() / 4);
    EXPECT_DOUBLE_EQ(lobby->book3->y(), lobby->book2->y() + 1);
}

TEST_F(ContentLobbyTest, AClaimedFryerDropsAtTheCentrePlusFiftyAndStandsLeftOfItLater) {
    tutorialDone();
    qv::QVSettingsFile::shared().write(game::kLastDailyRewardInSeconds, DailyRewardManager::todayMidnight());
    // Counted before the lobby exists, to catch a picture that was created on the stage but never
    // moved into the lobby's groups.
    const auto stageObjects = runtime.stage().numChildren();
    auto lobby = showLobby();
    EXPECT_EQ(runtime.stage().numChildren(), stageObjects) << "no utensil picture is left outside the lobby";
    EXPECT_EQ(lobby->utilitiesGroup->numChildren(), 0u) << "no utensil owned";
    // The shown lobby reacts within this call: the picture is already in the group on the next
    // line, before time advances.
    game::UtensilManager::addItemToStock(game::UtensilManager::new_("kUtensilFryer"));
    ASSERT_EQ(lobby->utilitiesGroup->numChildren(), 1u);
    auto dropped = lobby->utilitiesGroup->children().back();
    EXPECT_DOUBLE_EQ(dropped->x(), qv::centerX() + 50);
    EXPECT_LT(dropped->contentBounds().yMax, qv::screenTop()) << "it starts above the screen";
    // Long enough for the whole drop to finish.
    runtime.advance(2100);
    // The y of a dropped picture is an offset from its resting place, so it ends at 0 while its
    // lower edge lies five units above the screen's centre.
    EXPECT_DOUBLE_EQ(dropped->y(), 0) << "landed";
    EXPECT_NEAR(dropped->contentBounds().yMax, qv::centerY() - 5, 0.5) << "on the counter line";

    // A blender has no place in the kitchen: nothing drops.
    game::UtensilManager::addItemToStock(game::UtensilManager::new_("kUtensilBlender"));
    EXPECT_EQ(lobby->utilitiesGroup->numChildren(), 1u);

    stack->popAllContents();
    // A new lobby shows the owned fryer standing in place without a drop, 50 left of the centre
    // instead of 50 right, so the two positions are checked separately.
    lobby = pushLobby();
    ASSERT_EQ(lobby->utilitiesGroup->numChildren(), 1u);
    const auto fixed = lobby->utilitiesGroup->children().front();
    EXPECT_DOUBLE_EQ(fixed->x(), qv::centerX() - 50);
    EXPECT_NEAR(fixed->contentBounds().yMax, qv::centerY() - 5, 0.5);
}

// In the landscape window and in the wider 16:10 one (512 x 320, 16 more on either side).
class ContentLobbyWindowTest : public ContentLobbyTest, public ::testing::WithParamInterface<int> {
protected:
    // The window size goes through the base constructor, so it is settled before SetUp runs.
    ContentLobbyWindowTest() : ContentLobbyTest(gametest::landscapeWindow(GetParam())) {}
};

// With the tutorial's hint over Cook and without it: the words can be read, nothing is cut by the
// screen's edge or slides under the heads-up display, and the hint's balloon ends above the book
// it points at.
TEST_P(ContentLobbyWindowTest, TheLobbyCanBeReadAndStaysOnTheScreen) {
    for (const bool pending : {true, false}) {
        SCOPED_TRACE(pending ? "the tutorial's hint" : "no hint");
        if (pending)
            tutorialPending();
        else
            tutorialDone();
        auto lobby = showLobby();
        ASSERT_TRUE(lobby);
        // Waits out the hint's fade as well, so its words are judged at their final opacity;
        // without a hint the wait changes nothing that is checked.
        runtime.advance(ContentLobby::kTutorialFadeTime + 50);
        // The hand pointing at Cook lies over its word on purpose.
        std::vector<engine::DisplayObjectPtr> hands;
        // Collects the hands to hand them to the check as exceptions; the hint's other children
        // are still examined.
        if (lobby->tutorialGroup)
            for (const auto& child : lobby->tutorialGroup->children())
                if (std::dynamic_pointer_cast<game::TutorialHandSprite>(child)) hands.push_back(child);
        auto faults = endScreenFaults(lobby, hands);
        EXPECT_TRUE(faults.empty()) << gametest::joined(faults);
        if (pending) {
            ASSERT_TRUE(lobby->tutorialGroup);
            std::vector<gametest::Drawn> drawn;
            gametest::collect(lobby->tutorialGroup, drawn);
            ASSERT_TRUE(lobby->bookImage);
            const engine::Bounds book = lobby->bookImage->contentBounds();
            int words = 0;
            for (const gametest::Drawn& d : drawn) {
                if (!d.text) continue;
                ++words;
                // One unit of tolerance: with the book's top edge at 200, a word may reach down to
                // 201.
                EXPECT_LE(d.bounds.yMax, book.yMin + 1)
                    << "\"" << d.label << "\" " << gametest::describe(d.bounds) << " runs into the book "
                    << gametest::describe(book);
            }
            // Without this the loop would pass on a hint that shows no text at all.
            EXPECT_GT(words, 0);
        }
        stack->popAllContents();
        runtime.advance(100);
    }
}

// Each parameter is a window width, and the generator turns it into a readable test name such as
// width480.
INSTANTIATE_TEST_SUITE_P(Windows, ContentLobbyWindowTest, ::testing::Values(480, 512),
                         [](const auto& info) { return "width" + std::to_string(info.param); });

} // namespace
