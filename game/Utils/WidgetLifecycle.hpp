#pragma once
// The lifecycle of the menu widgets: game-object features whose start and stop hooks call two
// member functions (holding the widget weakly), on a set of pause, resume and stop signals, by
// default the game objects' own ("kPauseGameObjects", "kResumeGameObjects", "kStopGameObjects").

#include "qvlibrary/QVGameObject.hpp"

#include <memory>

namespace game {

/// The game objects' signals as the library's notification record.
qv::GameObjectNotifications gameObjectSignals();

/// Unlinks every game-object child. A child holds its parent firmly while the parent's display
/// group holds the child, so a widget that leaves the display for good (its finalizeTree) calls
/// this, or the pair keeps itself alive.
void releaseGameObjectChildren(qv::GameObject& parent);

template <class Widget>
void addWidgetLifecycle(const std::shared_ptr<Widget>& widget, void (Widget::*onStart)(),
                        void (Widget::*onStop)(),
                        const qv::GameObjectNotifications& notifications = gameObjectSignals()) {
    std::weak_ptr<Widget> weak = widget;
    qv::GameObjectCallbacks callbacks;
    callbacks.onStart = engine::Value([weak, onStart](const engine::Args&) {
        if (auto self = weak.lock()) ((*self).*onStart)();
        return engine::Args{};
    });
    callbacks.onStop = engine::Value([weak, onStop](const engine::Args&) {
        if (auto self = weak.lock()) ((*self).*onStop)();
        return engine::Args{};
    });
    qv::QVGameObject::addFeaturesTo(*widget, callbacks, notifications);
}

} // namespace game
