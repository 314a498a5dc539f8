#pragma once
// Remote (push) notifications on a desktop: a substitute of the platform's push service.
//
// Registering for remote notifications answers, on the next deliver(), with the runtime event
// {name = "notification", type = "remoteRegistration", token} carrying the device token
// (setDeviceToken; "0123456789abcdef" until one is set). A test or the scenario runner delivers a
// remote notification with deliverRemote: {name = "notification", type = "remote", alert,
// applicationState = "active" (it arrived while the app was in front) or "inactive" (the player
// opened the app from it), custom}. Events wait until deliver() hands them, oldest first, to the
// dispatcher it is given (the runtime's, once a frame), never inside the call that made them.
//
// Listing for tests: registrations() counts the registration requests.

#include "engine/core/Value.hpp"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class PushNotifications {
public:
    static PushNotifications& shared();

    /// What the platform's register-for-remote-notifications call does.
    void registerForRemoteNotifications();
    void setDeviceToken(std::string token) { token_ = std::move(token); }
    const std::string& deviceToken() const { return token_; }
    int registrations() const { return registrations_; }

    /// A remote notification arrives: while the app is active, or by the player opening it.
    void deliverRemote(const std::string& alert, bool appActive, const TablePtr& custom = nullptr);
    /// A registration event with `token` (what the platform sends after registering).
    void deliverRegistration(const std::string& token);

    /// Hands the waiting events to `dispatch`, oldest first.
    void deliver(const std::function<void(const TablePtr&)>& dispatch);
    bool hasPending() const { return !pending_.empty(); }
    /// Forgets the waiting events and the counts (tests).
    void reset();

private:
    std::string token_ = "0123456789abcdef";
    int registrations_ = 0;
    std::vector<TablePtr> pending_;
};

} // namespace engine
