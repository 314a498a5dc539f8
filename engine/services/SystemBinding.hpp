#pragma once
// Ties the desktop services to a runtime: every frame the store, the system services, the game
// network and the social login deliver their due answers (update with the frame's time); the
// runtime's "textInput" and "key" events go to the focused text input; the native alerts and the
// busy indicator are drawn on top of the stage. Undone when the binding is destroyed.
//
// Listing for tests and the scenario runner: engine/services/NativeDialogs.hpp (alerts),
// engine/services/TextInput.hpp (typing), engine/services/LocalNotifications.hpp
// (notifications), engine/services/System.hpp (mails, opened URLs, shares).

#include "engine/core/Value.hpp"

#include <memory>

namespace engine {

class Runtime;
class DialogOverlay;

class ServicesBinding {
public:
    /// Binds the program-wide services (the shared() instances) to `runtime`.
    explicit ServicesBinding(Runtime& runtime);
    ~ServicesBinding();
    ServicesBinding(const ServicesBinding&) = delete;
    ServicesBinding& operator=(const ServicesBinding&) = delete;

    DialogOverlay& overlay() { return *overlay_; }

private:
    Runtime& runtime_;
    Value frame_;
    std::unique_ptr<DialogOverlay> overlay_;
};

} // namespace engine
