#include "engine/services/Push.hpp"

#include "engine/core/Events.hpp"

namespace engine {

PushNotifications& PushNotifications::shared() {
    static PushNotifications push;
    return push;
}

void PushNotifications::registerForRemoteNotifications() {
    ++registrations_;
    deliverRegistration(token_);
}

void PushNotifications::deliverRegistration(const std::string& token) {
    pending_.push_back(makeEvent("notification", {{"type", "remoteRegistration"}, {"token", token}}));
}

void PushNotifications::deliverRemote(const std::string& alert, bool appActive, const TablePtr& custom) {
    auto event = makeEvent("notification",
                           {{"type", "remote"}, {"alert", alert}, {"applicationState", appActive ? "active" : "inactive"}});
    if (custom) event->set("custom", custom);
    pending_.push_back(event);
}

void PushNotifications::deliver(const std::function<void(const TablePtr&)>& dispatch) {
    auto due = std::move(pending_);
    pending_.clear();
    for (const auto& event : due)
        if (dispatch) dispatch(event);
}

void PushNotifications::reset() {
    pending_.clear();
    registrations_ = 0;
}

} // namespace engine
