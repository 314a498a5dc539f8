// The game's prompt road over the library's rules and screens: the game's own interaction rules,
// rating texts and feedback mail with the real interaction manager, the feedback chooser, the
// rating screen and the mail dialogue.

#include "engine/platform/DisplayTree.hpp"
#include "engine/time/WallClock.hpp"
#include "game/QVConfig/QVFeatureConfigs.hpp"
#include "game/QVConfig/QVInteractionConfig.hpp"
#include "game/QVConfig/QVRatingConfig.hpp"
#include "qvlibrary/QVContents/QVContentFeedback/QVContentFeedback.hpp"
#include "qvlibrary/QVContents/QVContentRating/QVContentRating.hpp"
#include "qvlibrary/QVContents/QVContentScreening/QVContentScreening.hpp"
#include "qvlibrary/QVMail.hpp"
#include "qvlibrary/QVRate.hpp"
#include "tests/qvlibrary/PromptFixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Table;
using engine::TablePtr;
using engine::Value;

// Unlike a test of the rules alone, this one runs on state shared by the whole process: the module
// registry, the interaction manager, the clock override and the native dialogs. Whatever SetUp
// registers or fixes there can be seen by later tests until it is taken back.
class PromptRoadTest : public qvtest::PromptFixture {
protected:
    void SetUp() override {
        PromptFixture::SetUp();
        qv::QVContentFeedback::registerModules();
        qv::registerMailModules();
        game::registerQVInteractionConfigModule(qv::ModuleRegistry::shared());
        game::registerQVRatingConfigModule(qv::ModuleRegistry::shared());
        forget();
        // A fixed time makes the recorded events predictable: the mail test compares the literal
        // text "displayedMailDialogue=1800000000", which holds only while the clock stands still.
        engine::wallclock::setOverride(1'800'000'000);
    }
    void TearDown() override {
        engine::wallclock::clearOverride();
        forget();
        qv::QVRateDialogue::reset();
        // Both the loaded record and the registration of the rating texts are dropped, because the
        // registry is shared and would otherwise carry the game's texts into tests that follow.
        qv::unrequire(game::kQVRatingConfigModule);
        qv::ModuleRegistry::shared().unregisterModule(game::kQVRatingConfigModule);
        PromptFixture::TearDown();
    }
    // Called before and after each test, so a remote config remembered by one of the three
    // contents neither reaches a test nor outlives it.
    static void forget() {
        qv::QVContentScreening::forgetRemoteConfig();
        qv::QVContentRating::forgetRemoteConfig();
        qv::QVContentFeedback::forgetRemoteConfig();
    }
    /// What an end screen does: a game over, then the feedback rule on its stack.
    bool gameOver(const qv::QVContentStackPtr& stack) {
        // The notification goes first so that this game over is part of the count the feedback
        // rule tests. The result tells whether the rule was carried out, and the stack passed
        // along is the one its screen is put on.
        qv::QVInteractionManager::notificationCenter().notify(Value("gameOver"));
        return qv::QVInteractionManager::perform(game::kFeedbackInteraction, Table::of({{"contentStack", Value(stack)}}));
    }
};

TEST_F(PromptRoadTest, EveryTenthGameOverBringsTheScreeningUntilItWasShownOnce) {
    auto stack = newStack();
    for (int i = 1; i <= 9; ++i)
        EXPECT_FALSE(gameOver(stack)) << i;
    EXPECT_TRUE(gameOver(stack));
    // The cast gives null when the top content is missing or of another type; the ASSERT below
    // then ends the test before the button is reached through it.
    auto screening = std::dynamic_pointer_cast<qv::QVContentScreening>(stack->peekContent());
    ASSERT_TRUE(screening) << "the screening screen on the end screen's stack";
    advance(600);
    tap(screening->laterButton);
    advance(400);
    EXPECT_EQ(stack->getAmountContents(), 0);
    // Two days rule out the daily wait as the cause, and 20 is again a multiple of ten, so only
    // the record of the earlier display can keep the screening away.
    engine::wallclock::advanceOverride(2 * 86400);
    for (int i = 11; i <= 20; ++i)
        EXPECT_FALSE(gameOver(stack)) << i;
}

TEST_F(PromptRoadTest, TheFeedbackMailGoesToTheOutboxWithTheDeviceFacts) {
    // Names the events to collect; each arrives in usageEvents as "name=value", in the order it
    // was sent.
    recordUsageEvents({"displayedMailDialogue", "acceptedMail", "refusedMail"});
    const TablePtr mail = game::makeQVMailConfig()->get("Feedback").tableOr();
    ASSERT_TRUE(mail);
    // Builds new tables on each call, so the three dialogues below share only the mail table.
    auto dialogue = [&] {
        return Table::of({{"mailAlert", Value(Table::of({{"title", "Write to us"}, {"message", "Tell us"},
                                                         {"mailCancelButton", "Never"}, {"mail", Value(mail)}}))},
                          {"errorAlert", Value(Table::of({{"title", "No mail"}, {"message", "This device cannot send mail."}}))}});
    };
    EXPECT_TRUE(qv::QVMailDialogue::new_(dialogue()));
    // Only the "Never" label comes from the table above; the other two are filled in by the
    // dialogue.
    EXPECT_EQ(alertButtons(), (std::vector<std::string>{"Never", "Not now.", "Let's do it!"}));
    engine::NativeDialogs::shared().answerByLabel("Let's do it!");
    const auto& mails = engine::System::shared().mails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_TRUE(mails[0].isBodyHtml);
    EXPECT_EQ(mails[0].subject, "Pottlebrook - Feedback Mail");
    // Only the labels are looked for, since the facts after them depend on the device.
    for (const char* line : {"App name: ", "App Version: ", "Device Model: ", "Device Architecture: ", "Platform Name: ",
                             "Platform Version: ", "App Version Code: ", "Display Density Name: "})
        EXPECT_NE(mails[0].body.find(line), std::string::npos) << line;
    EXPECT_EQ(eventHits, (std::vector<std::string>{"QV-General/Mail Pottlebrook - Feedback Mail/Ok"}));
    ASSERT_EQ(usageEvents.size(), 2u);
    // rfind with position 0 is a prefix test: the name and the equals sign must open the text, and
    // the value after them is left open.
    EXPECT_EQ(usageEvents[1].rfind("acceptedMail=", 0), 0u);

    // Cancelled: the same as later, nothing recorded.
    eventHits.clear();
    usageEvents.clear();
    qv::QVMailDialogue::new_(dialogue());
    engine::NativeDialogs::shared().cancelAlert(engine::NativeDialogs::shared().frontAlert());
    EXPECT_EQ(eventHits, (std::vector<std::string>{"QV-General/Mail Pottlebrook - Feedback Mail/Later"}));
    EXPECT_EQ(usageEvents, (std::vector<std::string>{"displayedMailDialogue=1800000000"}));

    // A device that cannot send mail: the error alert, no mail, and the dialogue still reported.
    usageEvents.clear();
    engine::System::shared().setMailPopupAvailable(false);
    EXPECT_FALSE(qv::QVMailDialogue::new_(dialogue()));
    EXPECT_EQ(alertButtons(), (std::vector<std::string>{"Close"}));
    EXPECT_EQ(engine::NativeDialogs::shared().frontAlert()->message, "This device cannot send mail.");
    // The one mail is still the one sent in the first part, so neither the cancelled dialogue nor
    // this one added another.
    EXPECT_EQ(engine::System::shared().mails().size(), 1u);
    EXPECT_EQ(usageEvents, (std::vector<std::string>{"displayedMailDialogue=1800000000"}));
}

} // namespace
