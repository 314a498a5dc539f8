/*
 * Tests cloud saving through the game network on a Google Play build, with a substitute library
 * standing in for the network. A commit packs the files into one archive that the library keeps as
 * the player's cloud data; a restore asks for it back, rewrites the files and asks the player to
 * restart. The network answers on a later frame, so tests call settle between an action and its
 * check. Failures appear as the front native alert, which is why alerts are cleared around each
 * test.
 */
#include "qvlibrary/QVPluginWrappers/GoogleGameNetworkCloudSave.hpp"

#include "engine/services/NativeDialogs.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVGameNetwork.hpp"
#include "qvlibrary/QVTableToDisk.hpp"
#include "qvlibrary/QVVersion.hpp"
#include "tests/qvlibrary/AssertionText.hpp"
#include "tests/qvlibrary/GameNetworkFixture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using engine::Table;
using engine::Value;
using qv::GoogleGameNetworkCloudSave;
using qv::QVCloudSave;

// A Google Play build on a device: the cloud save over the game network's substitute.
class GoogleGameNetworkCloudSaveTest : public qvtest::GameNetworkFixture {
protected:
    void SetUp() override {
        GameNetworkFixture::SetUp();
        useVersionConfig();
        useStore("google");
        clearAlerts();
        qv::QVVersion::init();
        newLibrary();
    }
    void TearDown() override {
        clearAlerts();
        // Reset before the fixture goes away, because the shared cloud save holds an exit hook
        // that captures this object.
        QVCloudSave::resetShared();
        GameNetworkFixture::TearDown();
    }
    // Pending alerts live in a shared object, so one left open would be the front alert of the
    // next test.
    static void clearAlerts() {
        for (auto& alert : engine::NativeDialogs::shared().pendingAlerts())
            engine::NativeDialogs::shared().cancelAlert(alert);
    }
    /// The game network set up over the substitute (the player signed in when `signIn`), then
    /// the cloud save initialised.
    QVCloudSave& start(bool signIn) {
        // The sign-in result is chosen before the network loads, as the sign-in runs during load
        // and the settle after it.
        library->setLoginCancelled(!signIn);
        qv::QVGameNetwork::load(library.get());
        settle();
        // Each start replaces the shared instance, so a reference from an earlier start must no
        // longer be used.
        QVCloudSave::resetShared();
        QVCloudSave::shared().init({[] { return std::vector<std::string>{"extra.bin"}; }, 300000});
        // The exit is replaced by a counter; a real one would end the test program.
        QVCloudSave::shared().exitApplication = [this] { ++exits; };
        return QVCloudSave::shared();
    }
    static std::string frontAlertMessage() {
        auto alert = engine::NativeDialogs::shared().frontAlert();
        return alert ? alert->message : "<no alert>";
    }

    int exits = 0;
};

TEST_F(GoogleGameNetworkCloudSaveTest, ACommitIsKeptAsThePlayersCloudDataAndARestoreBringsItBack) {
    configure(Table::of({{"googlePlayGamesAppId", "123456789012"}}));
    QVCloudSave& cloud = start(true);
    ASSERT_TRUE(std::dynamic_pointer_cast<GoogleGameNetworkCloudSave>(cloud.backend));
    EXPECT_TRUE(cloud.isAvailableForThisPlatform());
    ASSERT_TRUE(cloud.isCurrentlyAvailable());

    // The content holds a zero byte in the middle, and the explicit length of 8 keeps the part
    // after it. A step that treated the archive as a C string would cut it to three characters.
    ASSERT_TRUE(engine::files::writeFile(documentsPath("extra.bin"), std::string("pan\0cake", 8)));
    cloud.commit();
    settle();
    const std::string archive = library->cloudData();
    ASSERT_FALSE(archive.empty());
    // The file's bytes stand unchanged at the end of the archive, so the last 8 can be compared
    // directly.
    EXPECT_EQ(archive.substr(archive.size() - 8), std::string("pan\0cake", 8));

    // The file is overwritten so that the check at the end proves the restore brought the old
    // content back.
    ASSERT_TRUE(engine::files::writeFile(documentsPath("extra.bin"), "burnt"));
    cloud.restore();
    EXPECT_EQ(frontAlertMessage(), "<no alert>"); // the network answers on a later frame
    settle();
    EXPECT_EQ(frontAlertMessage(), "QVCloudSave Restart Request Description");
    ASSERT_TRUE(engine::NativeDialogs::shared().answer(1));
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(engine::files::readFile(documentsPath("extra.bin")), std::string("pan\0cake", 8));
}

TEST_F(GoogleGameNetworkCloudSaveTest, AFailedOrEmptyDownloadShowsTheFailureAndChangesNothing) {
    configure(Table::of({{"googlePlayGamesAppId", "123456789012"}}));
    QVCloudSave& cloud = start(true);
    ASSERT_TRUE(engine::files::writeFile(documentsPath("extra.bin"), "kept"));
    cloud.restore(); // nothing was saved: the network answers an empty text
    settle();
    EXPECT_EQ(frontAlertMessage(), "QVCloudSave Restore Failure");
    clearAlerts();

    // Now the cloud does hold data, so the failure below can only come from the failing load and
    // not from an empty answer.
    cloud.commit();
    settle();
    library->setFailing("loadCloudData", true);
    cloud.restore();
    settle();
    EXPECT_EQ(frontAlertMessage(), "QVCloudSave Restore Failure");
    EXPECT_EQ(engine::files::readFile(documentsPath("extra.bin")), "kept");
    EXPECT_EQ(exits, 0);
}

TEST_F(GoogleGameNetworkCloudSaveTest, AvailableOnlyWithAnAppIdAndWhileThePlayerIsSignedIn) {
    // The two answers are independent: forPlatform needs an app id given as text, while now
    // depends only on the sign-in. The first case is therefore false for the platform and still
    // true for now.
    struct Case {
        Value appId; // nil: the configuration gives none
        bool signIn;
        bool forPlatform;
        bool now;
    };
    const Case cases[] = {
        {Value(), true, false, true}, // the game's case
        {Value(123456789012.0), true, false, true}, // not a text
        {Value("123456789012"), true, true, true},
        {Value("123456789012"), false, true, false},
    };
    for (const Case& c : cases) {
        // A configuration made afresh each time: a loaded one that is still held is loaded again.
        configure(c.appId.isNil() ? Table::make() : Table::of({{"googlePlayGamesAppId", c.appId}}));
        QVCloudSave& cloud = start(c.signIn);
        EXPECT_EQ(cloud.isAvailableForThisPlatform(), c.forPlatform) << c.appId.toString();
        EXPECT_EQ(cloud.isCurrentlyAvailable(), c.now) << c.appId.toString();
    }
    // Not signed in: a commit sends nothing.
    const std::size_t before = library->requests().size();
    // This relies on the order of the cases: the last one left the shared cloud save with the
    // player signed out.
    QVCloudSave::shared().commit();
    EXPECT_EQ(library->requests().size(), before);
}

TEST_F(GoogleGameNetworkCloudSaveTest, ALoadWithoutACallbackIsRefused) {
    GoogleGameNetworkCloudSave backend(library.get());
    // The missing callback is caught at the call itself, before any answer could need it.
    EXPECT_EQ(qvtest::assertionOf([&] { backend.load({}); }),
              "ERROR : GoogleGameNetworkCloudSave : load - params.callback is required");
}

} // namespace
