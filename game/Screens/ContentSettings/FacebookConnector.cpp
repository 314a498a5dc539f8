/*
 * Shows a login button and the user's name, and keeps both in step with the social data service
 * through posted notifications. Presses go out to the service; its answers come back through the
 * listener table that build() prepares and that is registered between onStart() and onStop(). The
 * button's state therefore follows what the service reports, not the press itself.
 */
#include "game/Screens/ContentSettings/FacebookConnector.hpp"

#include "engine/display/Text.hpp"
#include "game/Screens/ContentSettings/ContentSettingsStylesheet.hpp"
#include "game/Utils/Sounds.hpp"
#include "game/Utils/WidgetLifecycle.hpp"
#include "qvlibrary/QVFB.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVFBService.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVStyle.hpp"

#include <algorithm>

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

const char* kPrefix = qv::QVFBService::kDefaultPrefix;

/// The started social data service published as the global `fbService` (none before the game's
/// start has published it).
qv::QVFBService* fbService() {
    // Yields null when the global is unset or holds another kind of object, so callers test the
    // pointer before use.
    auto published = qv::getGlobal("fbService").asObjectOf<qv::ModuleValue<qv::QVFBService>>();
    return published ? published->unit() : nullptr;
}

} // namespace

// Building is a separate step after make_shared because build() calls shared_from_this(), which
// needs an owning shared_ptr to exist already.
std::shared_ptr<FacebookConnector> FacebookConnector::new_(const qv::GameObjectNotifications& notifications) {
    auto widget = std::make_shared<FacebookConnector>();
    addWidgetLifecycle<FacebookConnector>(widget, &FacebookConnector::onStart, &FacebookConnector::onStop,
                                          notifications);
    widget->build();
    return widget;
}

void FacebookConnector::build() {
    setName("facebookConnector");
    const TablePtr styles = ContentSettingsStylesheet::get();
    const Value style = styles->get("button")["Facebook"];
    // Makes a release handler for one service method, given as a member pointer. The service is
    // looked up at each press, so one published after the widget was built is still found; without
    // one, only the sound plays.
    auto press = [](void (qv::QVFBService::*call)()) {
        return Value([call](const Args&) {
            playSoundEffect("kSFXButtonMenuIn");
            if (auto* service = fbService()) (service->*call)();
            return Args{};
        });
    };
    connectButton = qv::QVStyle::newStateButton(Table::of(
        {{"states", Value(Table::list({Value(Table::of({{"style", style},
                                                         {"label", "Login to Facebook"},
                                                         {"state", false},
                                                         {"onRelease", press(&qv::QVFBService::connect)}})),
                                        Value(Table::of({{"style", style},
                                                         {"label", "Logout"},
                                                         {"state", true},
                                                         {"onRelease", press(&qv::QVFBService::disconnect)}}))}))},
         {"initialState", qv::QVFB::didLogin()}}));
    connectButton->setName("facebookButton");
    insert(connectButton);

    userName = qv::QVStyle::newText(Table::of({{"label", ""}, {"style", styles->get("text")["Facebook"]}, {"y", -25}}));
    userName->setName("facebookUserName");
    insert(userName);

    // The listeners are stored in a table that the widget itself owns, so capturing a strong
    // pointer would form a cycle and the widget would never be freed.
    std::weak_ptr<FacebookConnector> weak = std::static_pointer_cast<FacebookConnector>(shared_from_this());
    // The posted value is read from the second argument; when it is missing, the widget counts as
    // logged out.
    auto loggedIn = Value([weak](const Args& args) {
        if (auto self = weak.lock()) self->onLoggedIn(args.size() > 1 && args[1].truthy());
        return Args{};
    });
    auto userInfo = Value([weak](const Args& args) {
        if (auto self = weak.lock()) self->onUserInfo(args.size() > 1 ? args[1] : Value());
        return Args{};
    });
    facebookServiceListener =
        Table::of({{kPrefix, Value(Table::of({{"loggedIn", loggedIn}, {"userInfo", userInfo}}))}});
}

void FacebookConnector::onLoggedIn(bool loggedIn) {
    connectButton->setState(Value(loggedIn));
}

// Any value that is not a record with a string `name` empties the line, so a missing user info
// also clears an earlier name.
void FacebookConnector::onUserInfo(const Value& info) {
    TablePtr record = info.tableOr();
    const Value name = record ? record->get("name") : Value();
    std::string line = name.isString() ? "Logged in as: " + name.asString() : std::string();
    if (auto* text = dynamic_cast<engine::Text*>(userName.get())) text->setText(line);
    // The scale left by the previous name must be undone before measuring, or the new width would
    // come out already shrunk.
    userName->setXScale(1);
    userName->setYScale(1);
    const double width = contentBounds().width();
    // A group 400 wide gets 300 / 400 = 0.75, and one 240 wide stays at 1 because names are never
    // enlarged. The width test avoids dividing by zero for empty bounds.
    const double scale = width > 0 ? std::min(1.0, kMaxWidth / width) : 1.0;
    userName->setXScale(scale);
    userName->setYScale(scale);
}

void FacebookConnector::onStart() {
    // The flag keeps a repeated start from registering the same listener twice.
    if (!listening_) {
        qv::QVNotification::shared().register_(Value(facebookServiceListener));
        listening_ = true;
    }
    qv::QVFBService* service = fbService();
    if (!service) return;
    // Comes after the registration, since a state posted earlier could not reach this widget.
    service->broadcastCurrentState();
    if (qv::QVFB::didLogin()) service->fetchUserInfo();
}

// Hands over the same table that onStart() registered; a stop without a start, or a second stop,
// does nothing.
void FacebookConnector::onStop() {
    if (!listening_) return;
    qv::QVNotification::shared().deregister(Value(facebookServiceListener));
    listening_ = false;
}

} // namespace game
