#pragma once
// The social-network backend of QVFB on Windows Phone, over the bridge: the calls
// "WP8-WPFacebookWrapper." followed by "login" {appId (QVFBConfig.appId, read at each call),
// permissions}, "logout", "request" {path, httpMethod, params}, "showDialog" {action, params} and
// "getCurrentAccessToken"; the native side's reports "WP8-WPFacebookWrapper.listener" {type,
// phase, isError, response} go to the current listener (dropped without one). One report listener
// is registered, when the first wrapper is made. The native side echoes no sequence numbers.
// Tokens are never printed or put in hits.

#include "qvlibrary/QVFB.hpp"

namespace qv {

class WPFacebookWrapper : public SocialPlugin {
public:
    WPFacebookWrapper();

    /// A new record {token, expirationDate, grantedPermissions} copied from the answer when it
    /// holds a `token`; nothing otherwise.
    std::optional<AccessToken> getCurrentAccessToken() override;
    void login(const std::vector<std::string>& permissions, double sequence) override;
    void logout(double sequence) override;
    void request(const std::string& path, const std::string& httpMethod, const engine::TablePtr& params,
                 double sequence) override;
    void showDialog(const std::string& action, const engine::TablePtr& params, const engine::Value& callback,
                    double sequence) override;
    void setFBConnectListener(SocialPluginListener listener) override;
    bool echoesSequence() const override { return false; }

    /// What a report does: hands the event to the current listener.
    static void report(const engine::TablePtr& event);
};

} // namespace qv
