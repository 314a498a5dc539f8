/*
 * Drives the back-key listener stacks through a real engine runtime: a test injects a key event,
 * and the key's fate shows in the returned value, in the names collected in `calls`, in native
 * alerts and in exit requests. The front of `listeners` is the top of a stack and gets the
 * release. Locks can hold back one stack or all stacks, and they swallow the key instead of
 * passing it on. The shared stack, dialogs, exit flag, event hook, debug flag and simulator
 * setting outlive a test, so the fixture puts them back around each one.
 */
#include "qvlibrary/QVBackKeyListeners.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/platform/AppExit.hpp"
#include "engine/services/Device.hpp"
#include "engine/services/NativeDialogs.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGameObject.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVI18n.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "tests/qvlibrary/LogCapture.hpp"

#include <gtest/gtest.h>

using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVBackKeyListeners;

namespace {

// The listeners and the event hook made here capture `this`, so they must not outlive the fixture
// object; TearDown drops the shared stack and restores the hook for that reason.
class QVBackKeyListenersTest : public ::testing::Test {
protected:
    // Old state is cleared first and the shared stack is fetched last, so it is made afresh with
    // the recording hook already in place.
    void SetUp() override {
        QVBackKeyListeners::resetShared();
        engine::NativeDialogs::shared().reset();
        engine::platform::clearExitRequest();
        // Setting a hook returns the one it replaces, which is kept for TearDown to put back.
        previousDispatch =
            qv::setRuntimeEventDispatch([this](const TablePtr& event) { dispatched.push_back(event); });
        QVBackKeyListeners::getSharedInstance();
    }
    // Debug and simulator are switched off here and not in the tests that switch them on, because
    // a failed ASSERT or FAIL() returns from the test body at once and would skip a reset at its
    // end.
    void TearDown() override {
        QVBackKeyListeners::resetShared();
        engine::NativeDialogs::shared().reset();
        engine::platform::clearExitRequest();
        qv::setRuntimeEventDispatch(previousDispatch);
        qv::configQV().debug = false;
        setSimulator(false);
    }
    // `auto` copies the settings, so only the simulator flag changes. The reload has to follow
    // configure, or qv::QVDevices would be reloaded from the old flag.
    static void setSimulator(bool on) {
        auto settings = engine::device::settings();
        settings.simulator = on;
        engine::device::configure(settings);
        qv::QVDevices::reload();
    }
    /// A listener that appends its name to `calls`.
    Value listener(const std::string& name) {
        // Each call wraps a new closure, and listeners are matched by identity and not by name: a
        // test that removes or compares one later must keep the Value. The empty result does not
        // matter for the key, which still counts as consumed.
        return Value([this, name](const engine::Args&) {
            calls.push_back(name);
            return engine::Args{};
        });
    }
    // Gives back the runtime's answer: true when the release was consumed, nil when nobody took
    // it.
    Value release(const std::string& key = "back") { return runtime.injectKey(key, "up"); }

    qvtest::LogCapture log;
    engine::Runtime runtime;
    std::vector<std::string> calls;
    std::vector<TablePtr> dispatched;
    qv::RuntimeEventDispatch previousDispatch;
};

TEST_F(QVBackKeyListenersTest, OnlyTheTopListenerRuns) {
    QVBackKeyListeners::addHomeBackKeyListener();
    Value screen = listener("screen");
    // Without an index the listener goes to the front, above the home listener added before it.
    QVBackKeyListeners::insertBackKeyListener(screen);
    EXPECT_EQ(release(), Value(true));
    EXPECT_EQ(calls, std::vector<std::string>{"screen"});
    // An alert here would mean that the home listener below had run as well.
    EXPECT_TRUE(engine::NativeDialogs::shared().pendingAlerts().empty());

    // Once the screen leaves, the next release offers to quit.
    QVBackKeyListeners::removeBackKeyListener(screen);
    EXPECT_EQ(release(), Value(true));
    auto alerts = engine::NativeDialogs::shared().pendingAlerts();
    // ASSERT stops the test on a wrong count, since alerts[0] is read next.
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title, qv::t("QVBackKeyListenerExitTitle"));
    EXPECT_EQ(alerts[0]->message, qv::t("QVBackKeyListenerExitDescription"));
    // The order matters: answer(1) picks the confirm button and answer(2) the cancel button, as
    // the next test does.
    EXPECT_EQ(alerts[0]->buttons, (std::vector<std::string>{qv::t("QVBackKeyListenerConfirmExit"),
                                                            qv::t("QVBackKeyListenerCancelExit")}));
}

TEST_F(QVBackKeyListenersTest, ConfirmExitAlertOpensOnceAndExitsOnConfirm) {
    QVBackKeyListeners::addHomeBackKeyListener();
    release();
    // The second release finds the alert already open and must not stack another one on it.
    release();
    EXPECT_EQ(engine::NativeDialogs::shared().pendingAlerts().size(), 1u);
    EXPECT_TRUE(QVBackKeyListeners::openedConfirmExitAlert());
    // Cancelling clears the opened flag without asking for exit. Were the flag left set, the next
    // release would open nothing and there would be no alert to confirm.
    engine::NativeDialogs::shared().answer(2);
    EXPECT_FALSE(QVBackKeyListeners::openedConfirmExitAlert());
    EXPECT_FALSE(engine::platform::exitRequested());
    release();
    engine::NativeDialogs::shared().answer(1);
    EXPECT_TRUE(engine::platform::exitRequested());
}

TEST_F(QVBackKeyListenersTest, TrackersLockTheKeyUntilAllUntrack) {
    QVBackKeyListeners::addBackKeyListener(listener("screen"));
    auto button = Table::make();
    auto popup = Table::make();
    QVBackKeyListeners::lock(button);
    QVBackKeyListeners::lock(popup);
    // A locked key is still consumed: the result is true although the listener did not run.
    EXPECT_EQ(release(), Value(true));
    QVBackKeyListeners::unlock(button);
    // One of two trackers is gone, so the lock holds until `popup` is released too.
    EXPECT_TRUE(QVBackKeyListeners::isLocked());
    EXPECT_FALSE(QVBackKeyListeners::isLockedBy(button));
    EXPECT_TRUE(QVBackKeyListeners::isLockedBy(popup));
    release();
    EXPECT_TRUE(calls.empty());
    QVBackKeyListeners::unlock(popup);
    release();
    EXPECT_EQ(calls, std::vector<std::string>{"screen"});

    // Not counted: twice locked, once unlocked frees the key (outside debug builds).
    QVBackKeyListeners::lock(button);
    QVBackKeyListeners::lock(button);
    QVBackKeyListeners::unlock(button);
    EXPECT_FALSE(QVBackKeyListeners::isLocked());
}

TEST_F(QVBackKeyListenersTest, DestroyedTrackerObjectsStopLockingTextTokensStay) {
    auto token = Table::make();
    QVBackKeyListeners::lock(token);
    QVBackKeyListeners::lock("popup-token");
    // Drops the test's only reference without unlocking. The text token still holds the lock, so
    // the table's effect shows only after that token is unlocked: a tracker that kept the table
    // alive would leave the key locked.
    token.reset();
    EXPECT_TRUE(QVBackKeyListeners::isLocked());
    QVBackKeyListeners::unlock("popup-token");
    EXPECT_FALSE(QVBackKeyListeners::isLocked());
}

TEST_F(QVBackKeyListenersTest, DoubleLockingIsAnErrorInDebugBuilds) {
    // Double tracking raises only with this flag on; with it off, the same repeated lock is
    // accepted, as the tracker test above relies on.
    qv::configQV().debug = true;
    qv::QVTracker trackers;
    trackers.tracker_track("a");
    try {
        trackers.tracker_track("a");
        // Reached only when nothing was thrown; FAIL() records the failure and returns from the
        // whole test.
        FAIL();
    } catch (const qv::AssertionError& e) {
        EXPECT_STREQ(
            e.what(),
            "ERROR : QVTracker : track : Cannot track - trackedObject are already tracked by this tracker.");
    }
    // The refused second track left a single entry, so one untrack empties the tracker and the
    // next one raises.
    trackers.tracker_untrack("a");
    try {
        trackers.tracker_untrack("a");
        FAIL();
    } catch (const qv::AssertionError& e) {
        EXPECT_STREQ(
            e.what(),
            "ERROR : QVTracker : untrack : Cannot untrack - trackedObject are not tracked by this tracker.");
    }
    try {
        qv::QVTracker::addFeaturesTo(Value(5));
        FAIL();
    } catch (const qv::AssertionError& e) {
        EXPECT_STREQ(e.what(), "ERROR : QVTraker : addFeaturesTo - trying to extend non-table object 5");
    }
}

TEST_F(QVBackKeyListenersTest, TrackerFeaturesOnARecord) {
    auto record = qv::QVTracker::addFeaturesTo(Table::make()).asTable();
    auto tracker = Table::make();
    // Functions fetched from the record are not bound to it, so the record goes in as the first
    // argument, ahead of the tracker.
    record->get("tracker_track").call({record, tracker});
    EXPECT_EQ(record->get("tracker_isTracked").call1({record}), Value(true));
    EXPECT_EQ(record->get("tracker_isTrackedBy").call1({record, tracker}), Value(true));
    record->get("tracker_untrack").call({record, tracker});
    EXPECT_EQ(record->get("tracker_isTracked").call1({record}), Value(false));
}

TEST_F(QVBackKeyListenersTest, StackOperations) {
    auto& shared = QVBackKeyListeners::getSharedInstance();
    Value a = listener("a"), b = listener("b"), c = listener("c");
    QVBackKeyListeners::addHomeBackKeyListener();
    QVBackKeyListeners::addBackKeyListener(a);
    // addBackKeyListener discards everything, the home listener included.
    EXPECT_EQ(shared.listeners, std::vector<Value>{a});
    // Positions count from 1: b at 2 turns {a} into {a, b}, then c without a position goes to 1
    // and gives {c, a, b}.
    QVBackKeyListeners::insertBackKeyListener(b, 2);
    QVBackKeyListeners::insertBackKeyListener(c);
    EXPECT_EQ(shared.listeners, (std::vector<Value>{c, a, b}));
    // This closure was never added, so nothing matches and the stack keeps its three entries.
    QVBackKeyListeners::removeBackKeyListener(listener("absent"));
    EXPECT_EQ(shared.listeners.size(), 3u);

    // addConfirmExit then removeHomeBackKeyListener removes the top copy.
    QVBackKeyListeners::addHomeBackKeyListener();
    // Both calls add the same confirmExitApp value, so the stack holds it twice for a moment; one
    // removal takes one copy and the other stays at the bottom.
    QVBackKeyListeners::addConfirmExit();
    QVBackKeyListeners::removeHomeBackKeyListener();
    EXPECT_EQ(shared.listeners, (std::vector<Value>{c, a, b, QVBackKeyListeners::confirmExitApp()}));
    // Without an argument the whole stack is emptied, not just its top entry.
    QVBackKeyListeners::removeBackKeyListener();
    EXPECT_TRUE(shared.listeners.empty());
    // An empty stack consumes the release and does nothing.
    EXPECT_EQ(release(), Value(true));
}

TEST_F(QVBackKeyListenersTest, OnlyBackReleasesCount) {
    QVBackKeyListeners::addBackKeyListener(listener("screen"));
    // Nil means the press was not consumed; the stack acts on the "up" phase alone.
    EXPECT_TRUE(runtime.injectKey("back", "down").isNil());
    EXPECT_TRUE(release("b").isNil());
    EXPECT_TRUE(release("a").isNil());
    EXPECT_TRUE(calls.empty());
    // In the simulator "b" stands in for the back key, so the release that was ignored above now
    // reaches the listener.
    setSimulator(true);
    EXPECT_EQ(release("b"), Value(true));
    EXPECT_EQ(calls, std::vector<std::string>{"screen"});
}

TEST_F(QVBackKeyListenersTest, BlockerSilencesOneStackModuleLockSilencesAll) {
    QVBackKeyListeners::addBackKeyListener(listener("shared"));
    auto other = QVBackKeyListeners::new_();
    other->addBackKeyListener(listener("other"));
    // `other` has a listener but has not been started, so it hears nothing yet.
    release();
    EXPECT_EQ(calls, std::vector<std::string>{"shared"});
    calls.clear();
    other->gameObject_start();
    // The blocker is a lock on the shared stack alone, held under a fixed token; `other` goes on
    // answering.
    QVBackKeyListeners::addBackKeyBlocker();
    EXPECT_TRUE(QVBackKeyListeners::getSharedInstance().isLockedBy(qv::kQVBackKeyListenersBlockerToken));
    release();
    EXPECT_EQ(calls, std::vector<std::string>{"other"});
    calls.clear();
    // The static lock covers every stack, so `other` falls silent too.
    QVBackKeyListeners::lock("ad");
    release();
    EXPECT_TRUE(calls.empty());
    QVBackKeyListeners::unlock("ad");
    QVBackKeyListeners::removeBackKeyBlocker();
    // With `other` stopped, the last release can be answered by the shared stack alone, which
    // shows that both locks are gone.
    other->gameObject_stop();
    release();
    EXPECT_EQ(calls, std::vector<std::string>{"shared"});
}

TEST_F(QVBackKeyListenersTest, StacksListenBetweenTheirStartAndStopOnly) {
    auto other = QVBackKeyListeners::new_();
    other->addBackKeyListener(listener("other"));
    // Listeners may be added before the start; the stack stays dead until then.
    EXPECT_EQ(other->gameObjectState(), Value(qv::kStateDead));
    other->gameObject_start();
    EXPECT_TRUE(other->isStarted());
    // The game's program-wide signals do not reach a listener stack.
    qv::QVNotification::shared().notify(qv::kStopGameObjects);
    EXPECT_EQ(other->gameObjectState(), Value(qv::kStateAlive));
    release();
    EXPECT_EQ(calls, std::vector<std::string>{"other"});
    other->gameObject_stop();
    EXPECT_FALSE(other->isStarted());
    // Stopping ends the listening but keeps the entries.
    EXPECT_EQ(other->listeners.size(), 1u);
    release();
    EXPECT_EQ(calls, std::vector<std::string>{"other"});
}

TEST_F(QVBackKeyListenersTest, AThrowingListenerIsReportedAndTheKeyIsStillConsumed) {
    QVBackKeyListeners::addHomeBackKeyListener();
    // Sits above the home listener, so the checks below also show that a failure does not fall
    // through to the quit alert.
    QVBackKeyListeners::insertBackKeyListener(Value(
        [](const engine::Args&) -> engine::Args { throw std::runtime_error("screen handler failed"); }));
    EXPECT_EQ(release(), Value(true));
    // The exception becomes one event on the hook instead of leaving injectKey.
    ASSERT_EQ(dispatched.size(), 1u);
    EXPECT_EQ(dispatched[0]->get("name"), Value("unhandledError"));
    EXPECT_EQ(dispatched[0]->get("errorMessage"), Value("screen handler failed"));
    EXPECT_FALSE(engine::platform::exitRequested());
    EXPECT_TRUE(engine::NativeDialogs::shared().pendingAlerts().empty());
}

TEST_F(QVBackKeyListenersTest, AListenerMayRemoveItself) {
    auto& shared = QVBackKeyListeners::getSharedInstance();
    // The closure needs its own Value to remove itself, so it shares this holder. Holder and
    // closure then own each other, and the holder is emptied at the end to break that cycle.
    auto self = std::make_shared<Value>();
    *self = Value([this, self](const engine::Args&) {
        calls.push_back("once");
        QVBackKeyListeners::removeBackKeyListener(*self);
        return engine::Args{};
    });
    QVBackKeyListeners::addBackKeyListener(*self);
    release();
    // The first release removed the listener while it was running; this one meets an empty stack.
    release();
    EXPECT_EQ(calls, std::vector<std::string>{"once"});
    EXPECT_TRUE(shared.listeners.empty());
    *self = Value();
}

} // namespace
