/*
 * Fills the library's notification record from the game's configured signals, and unlinks a
 * parent's child game objects one by one when a widget is taken down.
 */
#include "game/Utils/WidgetLifecycle.hpp"

#include "game/Constants.hpp"

namespace game {

qv::GameObjectNotifications gameObjectSignals() {
    const GameObjectNotifications& n = constants().kGameObjectNotifications;
    qv::GameObjectNotifications signals;
    signals.pause = engine::Value(n.pause);
    signals.resume = engine::Value(n.resume);
    signals.stop = engine::Value(n.stop);
    return signals;
}

void releaseGameObjectChildren(qv::GameObject& parent) {
    for (qv::GameObject* child : parent.gameObject_children())
        parent.gameObject_remove(*child);
}

} // namespace game
