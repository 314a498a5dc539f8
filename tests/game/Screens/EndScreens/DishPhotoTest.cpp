// The dish photo: Share on the win screen frames and saves the dish as "dish.png" and opens the
// photo screen, whose SAVE, SEND and SHARE hand the picture to the photo library, the outbox and
// the social client; the back key closes it only once its opening has ended.

#include "engine/files/Files.hpp"
#include "engine/services/NativeDialogs.hpp"
#include "engine/services/System.hpp"
#include "qvlibrary/QVFB.hpp"
#include "tests/game/Screens/EndScreens/EndScreenFixture.hpp"
#include "tests/qvlibrary/QVFBFixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Value;

// Follows the dish picture from the win screen to the places it can be sent, with a scripted
// social backend and recorded system services in place of real ones. SetUp plays the win screen
// until its reward box is fully visible; share() then taps its Share button and returns the photo
// screen now on top of the stack. The tests check the temporary file, the saved pictures and
// mails, the backend's calls and the native alerts. The dialogs and the social client are shared
// between tests, so they are reset both before and after each one.
class DishPhotoTest : public gametest::EndScreenFixture {
protected:
    void SetUp() override {
        EndScreenFixture::SetUp();
        engine::NativeDialogs::shared().reset();
        qv::QVFB::reset();
        backend = std::make_shared<qvtest::ScriptedSocialBackend>();
        // Already logged in and with the publishing permission granted, so a tap on SHARE leads to
        // the photo request without a login or permission step in between.
        backend->loggedIn = true;
        backend->granted = {"public_profile", "publish_actions"};
        qv::QVFB::useBackend(backend);
        currentRecipe(30, 0, 1);
        win = pushWin(results({0.8}));
        runtime.advance(1500);
        touchScreen();
        // The pointer is tested before the alpha because the box may not exist yet when waiting
        // starts.
        ASSERT_TRUE(waitUntil([&] { return win->rewardBox && win->rewardBox->alpha() == 1; }, 9000));
    }
    void TearDown() override {
        win = nullptr;
        qv::QVFB::reset();
        engine::NativeDialogs::shared().reset();
        EndScreenFixture::TearDown();
    }
    // `after` is the time that passes once the button is tapped. The default lets the opening end,
    // while 0 leaves the screen still opening. The result is null if something other than a photo
    // screen is on top.
    std::shared_ptr<game::ContentPicture> share(double after = 600) {
        tapOn(win->shareButton, after);
        return std::dynamic_pointer_cast<game::ContentPicture>(stack->peekContent());
    }
    static std::string dishFile() {
        return engine::files::pathFor("dish.png", engine::files::Folder::Temporary);
    }

    std::shared_ptr<qvtest::ScriptedSocialBackend> backend;
    std::shared_ptr<game::ContentGameOverLevelWin> win;
};

TEST_F(DishPhotoTest, ShareWritesTheDishPictureAndASecondShareWritesOverIt) {
    auto photo = share();
    ASSERT_TRUE(photo);
    ASSERT_TRUE(engine::files::exists(dishFile()));
    // The contents are kept in memory, because the second share uses the same file name and this
    // version will be gone from disk.
    const auto first = engine::files::readFile(dishFile());
    ASSERT_TRUE(photo->picture);
    // The picture has to fit a 240 by 160 frame; the extra 0.5 allows for rounding.
    EXPECT_LE(photo->picture->contentWidth(), 240.5);
    EXPECT_LE(photo->picture->contentHeight(), 160.5);
    EXPECT_EQ(win->dishGroup->parent(), std::static_pointer_cast<engine::Group>(win))
        << "the dish is back in place";

    backKey();
    runtime.advance(400);
    ASSERT_EQ(stack->peekContent(), std::static_pointer_cast<engine::DisplayObject>(win))
        << "closed, uncovering the win screen";
    // Without a visible change both shares could write identical bytes, and the comparison below
    // could not tell a rewritten file from an untouched one.
    win->dishGroup->setXScale(0.5); // a different dish picture
    auto again = share();
    ASSERT_TRUE(again);
    EXPECT_NE(again, photo);
    EXPECT_NE(engine::files::readFile(dishFile()), first) << "the file was written over";
}

TEST_F(DishPhotoTest, SaveAddsAPictureAndSendWritesOneMailWithThePhotoAttached) {
    auto photo = share();
    ASSERT_TRUE(photo);
    auto& system = engine::System::shared();
    // Counts are taken first and compared as differences, so pictures or mails recorded earlier do
    // not matter.
    const std::size_t pictures = system.savedPictures().size(), mails = system.mails().size();
    tapOn(photo->saveButton, 50);
    EXPECT_EQ(system.savedPictures().size(), pictures + 1);
    tapOn(photo->sendButton, 50);
    ASSERT_EQ(system.mails().size(), mails + 1);
    const engine::SentMail& mail = system.mails().back();
    EXPECT_EQ(mail.subject, "LadleWick");
    EXPECT_TRUE(mail.isBodyHtml);
    EXPECT_EQ(mail.attachments, (std::vector<std::string>{"dish.png"}));
}

TEST_F(DishPhotoTest, ShareAnswersWithTheErrorOrTheSuccessAlert) {
    auto photo = share();
    ASSERT_TRUE(photo);
    struct Reply {
        const char* field;
        const char* title;
        const char* message;
    };
    // Two replies fail, each through a different field, and both must give the same error alert.
    // The null field stands for success, answered with a response that holds an id.
    for (const Reply& reply : {Reply{"isError", "Error", "Sorry, we could not post your message..."},
                               Reply{"error", "Error", "Sorry, we could not post your message..."},
                               Reply{nullptr, "Success", "Message posted!"}}) {
        SCOPED_TRACE(reply.title);
        tapOn(photo->shareButton, 50);
        ASSERT_FALSE(backend->calls.empty());
        EXPECT_EQ(backend->calls.back().what, "request POST me/photos");
        const engine::TablePtr source = backend->calls.back().params->get("source").tableOr();
        ASSERT_TRUE(source);
        EXPECT_EQ(source->get("filename"), Value("dish.png"));
        if (reply.field)
            backend->answerLast({{"type", "request"}, {reply.field, true}, {"response", "refused"}});
        else
            backend->answerLast({{"type", "request"}, {"response", "{\"id\":\"7\"}"}});
        runtime.advance(100);
        auto alert = engine::NativeDialogs::shared().frontAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title, reply.title);
        EXPECT_EQ(alert->message, reply.message);
        // The alert is dismissed before the next round, so that frontAlert() then finds the new
        // reply's alert and not this one.
        engine::NativeDialogs::shared().answer(1);
        runtime.advance(50);
    }
    EXPECT_EQ(stack->peekContent(), std::static_pointer_cast<engine::DisplayObject>(photo))
        << "the screen stays open";
}

TEST_F(DishPhotoTest, TheBackKeyDuringTheOpeningDoesNotCloseTheScreen) {
    // No time passes after the tap, so the back key at 300 ms falls within the opening. The
    // further 600 ms let the opening end and would also show a close that had merely been delayed.
    auto photo = share(0);
    ASSERT_TRUE(photo);
    runtime.advance(300);
    backKey();
    runtime.advance(600);
    EXPECT_EQ(stack->peekContent(), std::static_pointer_cast<engine::DisplayObject>(photo));
    backKey();
    // The second key comes while the photo screen is already closing. It must neither close
    // anything twice nor reach the win screen, which has to remain on top and active.
    backKey();
    runtime.advance(400);
    EXPECT_EQ(stack->peekContent(), std::static_pointer_cast<engine::DisplayObject>(win)) << "closed once";
    EXPECT_TRUE(win->active);
}

} // namespace
