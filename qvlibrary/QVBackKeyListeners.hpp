#pragma once
// The back key (a release of "back", or of "b" in the simulator) goes to exactly one handler: the
// top entry of a stack of back-key listeners. Screens and popups put their handler on top when
// they start and take it off when they stop; the home screen puts the confirm-exit handler at the
// bottom, so the key offers to leave the game only when nothing else wants it.
//
// Presses can be locked out module-wide by any number of trackers (QVBackKeyListeners::lock), and
// per stack by its own trackers (lock, the blocker token). Every release that reaches a started
// stack is reported as handled, so the engine never applies its default back action (leaving
// the app) to it. A listener that throws is reported as the program-wide "unhandledError" event
// and the key still counts as handled: a failing screen handler must not quit the app.

#include "engine/core/Value.hpp"
#include "qvlibrary/QVGameObject.hpp"
#include "qvlibrary/QVTracker.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace engine {
class Runtime;
}

namespace qv {

/// The blocker token of a listener stack.
inline constexpr const char* kQVBackKeyListenersBlockerToken = "QVBackKeyListenersBlockerToken";

/// One stack of back-key listeners. Index 1 is the top, the only entry the key calls. A game
/// object without signals: its start subscribes its key handler, its stop unsubscribes it.
class BackKeyListenerStack : public GameObjectRecord {
public:
    /// Use QVBackKeyListeners::new_(), which installs the game-object features.
    BackKeyListenerStack();
    ~BackKeyListenerStack();
    BackKeyListenerStack(const BackKeyListenerStack&) = delete;
    BackKeyListenerStack& operator=(const BackKeyListenerStack&) = delete;

    /// Empties the stack and puts the listener at the top.
    void addBackKeyListener(const engine::Value& listener);
    /// Inserts at an index from 1 to the number of entries plus 1 (default 1, the top); an
    /// index outside that range is clamped into it.
    void insertBackKeyListener(const engine::Value& listener, int index = 1);
    /// Removes the first occurrence from the top; nil empties the stack.
    void removeBackKeyListener(const engine::Value& listener = {});
    void addHomeBackKeyListener();
    void removeHomeBackKeyListener();
    void addConfirmExit();
    void removeConfirmExit();
    void lock(const engine::Value& tracker) { trackers.tracker_track(tracker); }
    void unlock(const engine::Value& tracker) { trackers.tracker_untrack(tracker); }
    bool isLocked() const { return trackers.tracker_isTracked(); }
    bool isLockedBy(const engine::Value& tracker) const { return trackers.tracker_isTrackedBy(tracker); }
    void addBackKeyBlocker() { lock(kQVBackKeyListenersBlockerToken); }
    void removeBackKeyBlocker() { unlock(kQVBackKeyListenersBlockerToken); }
    void addQuitAppEvent(const engine::Value& = {}) {}
    void removeQuitAppEvent(const engine::Value& = {}) {}

    /// Whether the key handler is subscribed (between gameObject_start and gameObject_stop,
    /// which leave the stack and locks as they are).
    bool isStarted() const { return runtime_ != nullptr; }

    /// The key handler: true for every back-key release (see the header comment), nil otherwise.
    engine::Value handleKey(const engine::TablePtr& event);

    std::vector<engine::Value> listeners;
    /// The instance lock.
    QVTracker trackers;
    /// The key handler as a function value. The runtime's "key" event reaches it through one
    /// program-wide listener that hands each event to every started stack.
    engine::Value backKeyListener;

private:
    friend struct QVBackKeyListeners;
    void subscribe();
    void unsubscribe();
    engine::Runtime* runtime_ = nullptr;
};

struct QVBackKeyListeners {
    /// A new stack, not started.
    static std::shared_ptr<BackKeyListenerStack> new_();
    /// The shared stack, made and started on first use.
    static BackKeyListenerStack& getSharedInstance();
    /// Drops the shared stack (stopping it), so the next use makes a new one; also clears the
    /// module-wide lock and the confirm-exit flag (a restarted library, tests).
    static void resetShared();

    static void addBackKeyListener(const engine::Value& listener) {
        getSharedInstance().addBackKeyListener(listener);
    }
    static void insertBackKeyListener(const engine::Value& listener, int index = 1) {
        getSharedInstance().insertBackKeyListener(listener, index);
    }
    static void removeBackKeyListener(const engine::Value& listener = {}) {
        getSharedInstance().removeBackKeyListener(listener);
    }
    static void addHomeBackKeyListener() { getSharedInstance().addHomeBackKeyListener(); }
    static void removeHomeBackKeyListener() { getSharedInstance().removeHomeBackKeyListener(); }
    static void addConfirmExit() { getSharedInstance().addConfirmExit(); }
    static void removeConfirmExit() { getSharedInstance().removeConfirmExit(); }
    static void addBackKeyBlocker() { getSharedInstance().addBackKeyBlocker(); }
    static void removeBackKeyBlocker() { getSharedInstance().removeBackKeyBlocker(); }
    static void addQuitAppEvent(const engine::Value& = {}) {}
    static void removeQuitAppEvent(const engine::Value& = {}) {}

    /// The module-wide lock, shared by every stack.
    static void lock(const engine::Value& tracker) { moduleTrackers().tracker_track(tracker); }
    static void unlock(const engine::Value& tracker) { moduleTrackers().tracker_untrack(tracker); }
    static bool isLocked() { return moduleTrackers().tracker_isTracked(); }
    static bool isLockedBy(const engine::Value& tracker) {
        return moduleTrackers().tracker_isTrackedBy(tracker);
    }
    static QVTracker& moduleTrackers();

    /// The one confirm-exit listener (found again by identity).
    static const engine::Value& confirmExitApp();
    /// True while the confirm-exit alert is on screen.
    static bool& openedConfirmExitAlert();
};

} // namespace qv
