/*
 * Registers one per-frame listener that passes the event's time to four services, delivers push
 * events into the runtime and raises the text input views, with a missing event or time counting
 * as 0.
 */
#include "engine/services/SystemBinding.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/services/GameNetwork.hpp"
#include "engine/services/NativeDialogsOverlay.hpp"
#include "engine/services/Push.hpp"
#include "engine/services/Store.hpp"
#include "engine/services/System.hpp"
#include "engine/services/TextInput.hpp"

namespace engine {

ServicesBinding::ServicesBinding(Runtime& runtime) : runtime_(runtime) {
    // Kept in a member because the destructor must hand removeEventListener the same value that
    // was added here.
    frame_ = Value([this](const Args& args) -> Args {
        double now = args.empty() ? 0 : args[0].tableOr(Table::make())->get("time").numberOr(0);
        Store::shared().update(now);
        System::shared().update(now);
        GameNetwork::shared().update(now);
        SocialLogin::shared().update(now);
        PushNotifications::shared().deliver([this](const TablePtr& event) { runtime_.dispatchEvent(event); });
        TextInputFocus::shared().raiseViews();
        return {};
    });
    runtime_.addEventListener("enterFrame", frame_);
    runtime_.addEventListener("textInput", TextInputFocus::shared().textInputListener());
    runtime_.addEventListener("key", TextInputFocus::shared().keyListener());
    overlay_ = std::make_unique<DialogOverlay>(runtime_);
}

ServicesBinding::~ServicesBinding() {
    // Built last, the overlay goes first. The two text input listeners can be asked for again
    // below because TextInputFocus caches them and returns the same values.
    overlay_.reset();
    runtime_.removeEventListener("enterFrame", frame_);
    runtime_.removeEventListener("textInput", TextInputFocus::shared().textInputListener());
    runtime_.removeEventListener("key", TextInputFocus::shared().keyListener());
}

} // namespace engine
