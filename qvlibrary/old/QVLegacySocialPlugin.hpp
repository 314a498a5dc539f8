#pragma once
// The social-network plug-in as the library's older clients ("QVFB-v1", "QVFB-v2") use it: a
// login given the application id, the event listener and the permission list, a logout, a Graph
// request (path, HTTP method, parameters) and a dialog (action, parameters, callback). Every
// answer arrives as an event at the listener given with the last login: {type = "session",
// phase = "login" | "logout" | "loginFailed" | "loginCancelled", token, isError},
// {type = "request", response, isError} and {type = "dialog", response, didComplete, isError}.
//
// The program's plug-in is the engine's social login (engine::SocialLogin). Each call carries a
// new sequence number there, and only the answer to the latest call reaches the listener, so a
// late answer to a request given up on (a time-out) never finishes the request after it.

#include "engine/core/Value.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv {

using LegacySocialListener = std::function<void(const engine::TablePtr& event)>;

class LegacySocialPlugin {
public:
    virtual ~LegacySocialPlugin() = default;
    virtual void login(const std::string& appId, LegacySocialListener listener,
                       const std::vector<std::string>& permissions) = 0;
    virtual void logout() = 0;
    /// An empty method is the plug-in's default, "GET".
    virtual void request(const std::string& path, const std::string& httpMethod, const engine::TablePtr& params) = 0;
    virtual void showDialog(const std::string& action, const engine::TablePtr& params,
                            const engine::Value& callback) = 0;

    /// The plug-in over the engine's social login.
    static std::shared_ptr<LegacySocialPlugin> engineSocialLogin();
};
using LegacySocialPluginPtr = std::shared_ptr<LegacySocialPlugin>;

} // namespace qv
