#pragma once
// The options screen's social-network widget: the button "Login to Facebook" / "Logout" (a state
// button, false / true, in the options' `Facebook` style) and, 25 units above it, the name line
// "Logged in as: <name>". A game object that the options screen starts and stops.
//
// The button starts in the state QVFB.didLogin() and never changes by itself when pressed: a
// release on "Login to Facebook" plays kSFXButtonMenuIn and asks fbService to connect, one on
// "Logout" to disconnect. While started it hears ("kFacebookService", "loggedIn"), which sets the
// button to the posted state, and ("kFacebookService", "userInfo"), which shows the record's
// `name` (or empties the line), shrinking the line uniformly so the widget stays at most 300
// units wide. Its start asks the service to post its stored state again, and, when logged in, to
// fetch the user info afresh.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "qvlibrary/QVGameObject.hpp"
#include "qvlibrary/QVStateButton.hpp"

#include <memory>

namespace game {

class FacebookConnector : public engine::Group, public qv::GameObject {
public:
    static constexpr double kMaxWidth = 300;

    static std::shared_ptr<FacebookConnector> new_(const qv::GameObjectNotifications& notifications);
    std::string_view typeName() const override { return "FacebookConnector"; }

    void onLoggedIn(bool loggedIn);
    void onUserInfo(const engine::Value& info);

    qv::StateButtonPtr connectButton;
    engine::DisplayObjectPtr userName;
    /// The listener definition: "kFacebookService" -> "loggedIn" and "userInfo".
    engine::TablePtr facebookServiceListener;

private:
    void build();
    void onStart();
    void onStop();
    bool listening_ = false;
};

} // namespace game
