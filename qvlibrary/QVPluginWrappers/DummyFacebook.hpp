#pragma once
// The social backend of the simulator: a login chooser of three fake players, canned answers for
// the profile, friends and app-request paths, a confirmation alert in place of the wall-post
// dialog, every answer delivered 100 to 150 ms after its call (never inside it) with the call's
// sequence number. The player chosen last is kept under "kDummyQVFBCurrentUser", so a later
// login, even after a restart, needs no choice.

#include "qvlibrary/QVFB.hpp"

#include <memory>
#include <random>

namespace qv {

class DummyFacebook : public SocialPlugin, public std::enable_shared_from_this<DummyFacebook> {
public:
    static constexpr const char* kCurrentUserKey = "kDummyQVFBCurrentUser";
    static constexpr int kMinDelayMs = 100;
    static constexpr int kMaxDelayMs = 150;

    DummyFacebook();

    std::optional<AccessToken> getCurrentAccessToken() override;
    void login(const std::vector<std::string>& permissions, double sequence) override;
    void logout(double sequence) override;
    void request(const std::string& path, const std::string& httpMethod, const engine::TablePtr& params,
                 double sequence) override;
    void showDialog(const std::string& action, const engine::TablePtr& params, const engine::Value& callback,
                    double sequence) override;
    void setFBConnectListener(SocialPluginListener listener) override { listener_ = std::move(listener); }

    /// The current fake player's record {id, name, first_name, last_name, score}, or null.
    engine::TablePtr rawCurrentUserInfo() const;
    /// The record of fake player 1 to 3 (null out of range).
    static engine::TablePtr userRecord(int index);

private:
    void answer(engine::TablePtr event, double sequence);
    void logInAs(int index, double sequence);

    int current_ = 0; // the logged-in player, 0 when logged out
    SocialPluginListener listener_;
    std::mt19937 random_{std::random_device{}()};
};

} // namespace qv
