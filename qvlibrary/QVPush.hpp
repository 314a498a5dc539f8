#pragma once
// Push notifications: registers the device with the push-registration service and opens the link
// of a remote notification.
//
// Configuration "QVPushConfig" (loading stops without it): appKey and appSecret (the application's
// key and secret at the registration service, issued by it; never printed, logged or put in hits),
// serviceURL (the registration service's address: https, or plain http to a loopback host),
// linkBaseURL (the address a link name is appended to), linkRegex (an ECMAScript pattern with one
// capture that finds a link name in a notification's text; default: "try" in any letter case, one
// space and the longest run of letters, digits and white space after it).
//
// A remote registration event carrying a device token sends PUT serviceURL +
// "/api/device_tokens/" + the percent-encoded token, with "Authorization: Basic " and the Base64 of
// appKey ":" appSecret, and an empty body; nothing is sent without both values or with an address
// that is neither https nor loopback. The answer is not read.
//
// A remote notification that arrives while the app is active shows the alert "Push Alert" with its
// text and the buttons "Close" and "View" ("View" opens its link); one that opened the app opens the
// link at once. The link: the first "http://" address of the text (up to white space), else the
// pattern's capture lower-cased with every white-space character made "-", after linkBaseURL.
// Only the first 4,096 bytes of a text are searched, so a text of any length costs the same.

#include "engine/core/Value.hpp"
#include "qvlibrary/QVRuntimeListener.hpp"

#include <memory>
#include <optional>
#include <string>

namespace engine {
class NativeDialogs;
class System;
namespace data {
class Network;
}
} // namespace engine

namespace qv {

class ModuleRegistry;

inline constexpr const char* kQVPushModule = "qvlibrary.QVPush";

/// The engine services QVPush talks to (each defaults to the program's).
struct QVPushServices {
    engine::data::Network* network = nullptr;
    engine::System* system = nullptr;
    engine::NativeDialogs* dialogs = nullptr;
};

class QVPush {
public:
    using Services = QVPushServices;

    /// Loads the unit: reads the configuration and listens to the runtime's notification events.
    /// Stops with an assertion when the game has no "QVPushConfig".
    static QVPush& load(Services services = {});
    /// The loaded unit, or null.
    static QVPush* loaded();
    static void resetShared();
    /// The module "qvlibrary.QVPush" (loading it runs load()).
    static void registerModule(ModuleRegistry& registry);

    /// Listens to the current runtime's notification events (what loading does).
    void init();
    /// Handles one remote notification event {alert, applicationState}.
    void receivedNotification(const engine::TablePtr& notification);
    /// The address a notification's text links to, if any.
    std::optional<std::string> linkFor(const std::string& alert) const;

private:
    void registerDevice(const std::string& token);
    void open(const std::string& url);

    Services services_;
    engine::TablePtr config_;
    RuntimeListener listener_{"notification"};
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace qv
