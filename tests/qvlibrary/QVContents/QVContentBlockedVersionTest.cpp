/*
 * Runs the blocked-version screen and the version check that leads to it in a headless runtime,
 * where time moves only when a test advances it. Tests set build settings and remote tags, then
 * tap or press the back key and read what was recorded. A screen from show() sits on its own
 * started stack and reports its closing into closedWith, while store requests are read from the
 * shared System records. Store flags, settings and the error hook are shared by the whole process,
 * so SetUp replaces them and TearDown must undo that.
 */
#include "qvlibrary/QVContents/QVContentBlockedVersion/QVContentBlockedVersion.hpp"

#include "engine/files/Files.hpp"
#include "engine/services/System.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVBuildSettingsInfo.hpp"
#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVContentStack/QVContentStack.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVVersionChecker.hpp"
#include "tests/qvlibrary/QVTimeTestSupport.hpp"
#include "tests/qvlibrary/RemoteTags.hpp"
#include "tests/support/TempDir.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVContentBlockedVersion;
using qv::QVContentStack;

namespace {

class QVContentBlockedVersionTest : public qvtimetest::HeadlessTime {
protected:
    void SetUp() override {
        HeadlessTime::SetUp();
        engine::files::configure({(temp.path() / "resources").string(), (temp.path() / "data").string()});
        engine::files::makeDirectories(engine::files::folderPath(engine::files::Folder::Resource));
        qv::QVScreenDimensions::load(*runtime);
        qv::QVBackKeyListeners::resetShared();
        QVContentStack::registerModules();
        QVContentBlockedVersion::registerModule();
        // The copy must be taken before the flags are reset on the next line, because QVStore()
        // gives access to the shared flags themselves.
        savedStore_ = qv::QVStore();
        qv::QVStore() = qv::StoreFlags{};
        qv::QVStore().google = true;
        qv::QVConfigSelectorByStore::reload();
        engine::System::shared().clearRecords();
        // The hook holds a pointer to this fixture, so TearDown has to clear it before the fixture
        // is destroyed.
        qv::setGlobal(qv::kQVSendErrorHit, Value([this](const Args& a) {
                          errorHits.push_back(a.empty() ? "" : a[0].toString());
                          return Args{};
                      }));
        // Version code 24 is the baseline: the gate test needs no settings of its own to be
        // blocked by a minimum of 25.
        writeBuildSettings(R"({"version":"2.4","versionCode":24})");
    }
    void TearDown() override {
        for (const auto& stack : stacks) stack->gameObject_stop();
        stacks.clear();
        tags.clear();
        qv::setGlobal(qv::kQVSendErrorHit, Value());
        engine::System::shared().clearRecords();
        qv::QVStore() = savedStore_;
        qv::QVConfigSelectorByStore::reload();
        qv::QVBackKeyListeners::resetShared();
        qv::QVScreenDimensions::unload();
        HeadlessTime::TearDown();
        qv::QVBuildSettingsInfo::reload();
    }
    void writeBuildSettings(const std::string& text) {
        // The file has to be in place before the reload, or later checks would work with the
        // settings read earlier.
        testsupport::writeFile(engine::files::pathFor("QVBuildSettings.json", engine::files::Folder::Resource),
                               text);
        qv::QVBuildSettingsInfo::reload();
    }
    /// The screen on a stack of its own, started at the present time.
    std::shared_ptr<QVContentBlockedVersion> show(bool canClose) {
        auto stack = QVContentStack::new_();
        runtime->stage().insert(stack);
        stack->gameObject_start();
        // Kept so that TearDown can stop the stack even when the screen never closes.
        stacks.push_back(stack);
        // With finishStack set, the stack leaves the stage together with its screen. The callback
        // stores its first argument as text, or an empty string when it gets none.
        auto params = Table::of({{"canClose", canClose}, {"finishStack", true}, {"callback", Value([this](const Args& a) {
                                     closedWith.push_back(a.empty() ? "" : a[0].toString());
                                     return Args{};
                                 })}});
        auto screen = std::dynamic_pointer_cast<QVContentBlockedVersion>(
            stack->pushContentAndStart(Value(QVContentBlockedVersion::modulePath()), {Value(params)}));
        // ASSERT macros need a function returning void, so a wrong type is recorded here and the
        // null pointer still reaches the caller.
        EXPECT_TRUE(screen);
        return screen;
    }
    std::size_t storeRequests() const { return engine::System::shared().appStorePopups().size(); }

    testsupport::TempDir temp;
    qvtest::RemoteTags tags;
    std::vector<qv::QVContentStackPtr> stacks;
    std::vector<std::string> closedWith;
    std::vector<std::string> errorHits;

private:
    qv::StoreFlags savedStore_;
};

TEST_F(QVContentBlockedVersionTest, TheMinimumIsComparedAsANumberAndABrokenCodeLetsThePlayerIn) {
    struct Case {
        const char* settings;
        // A Value rather than an int, so that a row can also supply the tag as text.
        Value minimum;
        bool passes;
        std::size_t errorHits;
    };
    // The minimum is inclusive: 24 against 24 passes, 24 against 25 does not. A code written as
    // the text "24" still counts as 24, while "24b" or a missing code sends one error hit and lets
    // the player in.
    const std::vector<Case> cases = {
        {R"({"versionCode":24})", Value(24), true, 0},
        {R"({"versionCode":24})", Value(25), false, 0},
        {R"({"versionCode":"24"})", Value(25), false, 0},
        {R"({"versionCode":"24"})", Value("99"), true, 0}, // a text tag is no number: minimum 0
        {R"({"versionCode":"24b"})", Value(25), true, 1},
        {R"({"version":"2.4"})", Value(25), true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        // Hits add up in the fixture, so they are emptied to count those of one row.
        errorHits.clear();
        writeBuildSettings(c.settings);
        tags.set("MinimumVersionCode", c.minimum);
        EXPECT_EQ(qv::QVVersionChecker::validateAppVersion(), c.passes);
        EXPECT_EQ(errorHits.size(), c.errorHits);
    }
    tags.clear();
    // An absent tag gives the same minimum as a text tag, 0.
    EXPECT_EQ(qv::QVVersionChecker::getMinimumVersionCode(), 0);
}

TEST_F(QVContentBlockedVersionTest, AClosableScreenAnswersOnlyOnceOpenAndLeavesBeforeCallingBack) {
    auto screen = show(true);
    ASSERT_TRUE(screen->laterButton);
    advance(400);
    tap(screen->confirmButton); // still opening: the stack's touch is locked
    EXPECT_EQ(storeRequests(), 0u);
    // 400 + 200 = 600 after the start, when the opening is over and the same tap is accepted.
    advance(200);
    tap(screen->confirmButton);
    EXPECT_EQ(storeRequests(), 1u);
    // The press deactivates the screen at once, but the callback waits until the screen has left.
    // That is why closedWith is still empty below and filled after another 400.
    EXPECT_FALSE(screen->active);
    tap(screen->confirmButton); // leaving: no second press
    EXPECT_EQ(storeRequests(), 1u);
    EXPECT_TRUE(closedWith.empty());
    advance(400);
    EXPECT_EQ(closedWith, std::vector<std::string>{"update"});
    EXPECT_EQ(screen->parent(), nullptr);
    EXPECT_EQ(stacks[0]->parent(), nullptr); // the screen's own stack is gone
}

TEST_F(QVContentBlockedVersionTest, LaterAndTheBackKeyCloseWithLater) {
    auto first = show(true);
    advance(600);
    tap(first->laterButton);
    advance(400);
    // The first screen has left by now, so the back key below can only be answered by this one.
    // Both answers collect in closedWith in the order of closing.
    auto second = show(true);
    advance(600);
    backKey();
    advance(400);
    EXPECT_EQ(closedWith, (std::vector<std::string>{"later", "later"}));
    EXPECT_EQ(storeRequests(), 0u);
}

TEST_F(QVContentBlockedVersionTest, AScreenThatCannotCloseStaysAndOpensTheStoreEachTime) {
    auto screen = show(false);
    EXPECT_FALSE(screen->laterButton);
    advance(600);
    tap(screen->confirmButton);
    // The wait lets the screen become ready for the next press; the two taps together must give
    // two store requests.
    advance(400);
    tap(screen->confirmButton);
    advance(400);
    backKey();
    advance(400);
    EXPECT_EQ(storeRequests(), 2u);
    // The store list follows the flags from SetUp, where google is the one flag switched on.
    EXPECT_EQ(engine::System::shared().appStorePopups()[0].supportedAndroidStores, std::vector<std::string>{"google"});
    EXPECT_TRUE(closedWith.empty());
    EXPECT_TRUE(screen->active);
    EXPECT_EQ(stacks[0]->peekContent(), screen);
}

TEST_F(QVContentBlockedVersionTest, TheGateShowsThePopupAboveStacksMadeAfterIt) {
    tags.set("MinimumVersionCode", 25);
    ASSERT_FALSE(qv::QVVersionChecker::validateAppVersion());
    int resumed = 0;
    qv::QVVersionChecker::showBlockedVersionPopup([&resumed] { ++resumed; });
    auto& stage = runtime->stage();
    // Children are numbered from 1 with the highest last, so the child at numChildren() is the one
    // on top.
    auto popupStack = std::dynamic_pointer_cast<QVContentStack>(stage.child(stage.numChildren()));
    ASSERT_TRUE(popupStack);
    auto screen = std::dynamic_pointer_cast<QVContentBlockedVersion>(popupStack->peekContent());
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->canClose); // the tag that forbids closing cannot be read
    advance(300);
    auto later = QVContentStack::new_();
    stage.insert(later);
    // The later stack goes in on top at 300; by 450 the popup must have moved above it again.
    advance(150);
    EXPECT_EQ(stage.child(stage.numChildren()), popupStack);
    later->removeSelf();

    // 450 + 300 = 750 since the popup appeared, well past its opening, so the tap is accepted.
    advance(300);
    tap(screen->laterButton);
    advance(400);
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(popupStack->parent(), nullptr);

    tags.set("VersionBlockerPopupDoesntClose", true);
    qv::QVVersionChecker::showBlockedVersionPopup();
    auto locked = std::dynamic_pointer_cast<QVContentStack>(stage.child(stage.numChildren()));
    ASSERT_TRUE(locked);
    auto lockedScreen = std::dynamic_pointer_cast<QVContentBlockedVersion>(locked->peekContent());
    ASSERT_TRUE(lockedScreen);
    EXPECT_FALSE(lockedScreen->canClose);
    // This stack was not made by show(), so TearDown does not know it, and its screen cannot close
    // itself. It has to be stopped and removed by hand.
    locked->gameObject_stop();
    locked->removeSelf();
}

} // namespace
