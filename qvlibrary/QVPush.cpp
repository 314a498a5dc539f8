#include "qvlibrary/QVPush.hpp"

#include "engine/data/Digest.hpp"
#include "engine/data/Network.hpp"
#include "engine/services/NativeDialogs.hpp"
#include "engine/services/System.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVFB.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVInternet.hpp"
#include "qvlibrary/QVRequire.hpp"

#include <cctype>
#include <memory>
#include <regex>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

std::unique_ptr<QVPush>& slot() {
    static std::unique_ptr<QVPush> push;
    return push;
}

/// "try" in any letter case, one space, and the longest run of letters, digits and white space.
const char* kDefaultLinkPattern = "(try [^[:punct:]]*)";

} // namespace

QVPush& QVPush::load(Services services) {
    const Value config = require(configQV().libConfigPath + "QVPushConfig");
    if (!config.isTable()) raiseError("QVPush", "load", "QVPushConfig not found");
    auto push = std::make_unique<QVPush>();
    push->services_ = services;
    push->config_ = config.asTable()->deepCopy();
    slot() = std::move(push);
    slot()->init();
    return *slot();
}

QVPush* QVPush::loaded() {
    return slot().get();
}

void QVPush::resetShared() {
    slot().reset();
}

void QVPush::registerModule(ModuleRegistry& registry) {
    registry.registerModule(kQVPushModule, [](const std::string&) {
        load();
        return Value(std::make_shared<LibraryModule>("QVPush"));
    });
}

void QVPush::init() {
    listener_.setListener(Value([this](const Args& args) -> Args {
        const TablePtr event = args.empty() ? nullptr : args[0].tableOr();
        if (!event) return {};
        const std::string type = event->get("type").stringOr("");
        if (type == "remoteRegistration") {
            if (const Value token = event->get("token"); token.isString() && !token.asString().empty())
                registerDevice(token.asString());
        } else if (type == "remote") {
            receivedNotification(event);
        }
        return {};
    }));
    listener_.followCurrentRuntime();
}

void QVPush::registerDevice(const std::string& token) {
    const Value key = config_->get("appKey");
    const Value secret = config_->get("appSecret");
    const std::string base = config_->get("serviceURL").stringOr("");
    if (!key.isString() || key.asString().empty() || !secret.isString() || secret.asString().empty()) return;
    if (!isSecureOrLoopbackAddress(base)) return;
    std::string url = base;
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    url += "/api/device_tokens/" + QVFB::percentEncode(token);
    const std::string credentials = engine::data::digest::base64Encode(key.asString() + ":" + secret.asString());
    auto params = Table::of({{"headers", Table::of({{"Authorization", "Basic " + credentials}})}, {"body", ""}});
    engine::data::Network& network = services_.network ? *services_.network : engine::data::network();
    network.request(url, "PUT", Value([](const Args&) -> Args { return {}; }), params);
}

std::optional<std::string> QVPush::linkFor(const std::string& alert) const {
    static const std::regex address("http://[^\\s]+");
    std::smatch found;
    if (std::regex_search(alert, found, address)) return found.str(0);

    const Value configured = config_->get("linkRegex");
    const Value base = config_->get("linkBaseURL");
    if (!base.isString()) return std::nullopt;
    std::regex pattern;
    try {
        pattern = configured.isString() ? std::regex(configured.asString())
                                        : std::regex(kDefaultLinkPattern, std::regex::icase);
    } catch (const std::regex_error&) {
        printWarning("QVPush", "linkFor", "linkRegex is not a valid pattern");
        return std::nullopt;
    }
    if (!std::regex_search(alert, found, pattern) || found.size() < 2 || !found[1].matched) return std::nullopt;
    std::string name = found.str(1);
    for (char& c : name) {
        const auto u = static_cast<unsigned char>(c);
        c = std::isspace(u) ? '-' : static_cast<char>(std::tolower(u));
    }
    return base.asString() + name;
}

void QVPush::open(const std::string& url) {
    // The text of a push message comes from outside: only a web address with a host is handed
    // to the system, never another scheme or an address without a host.
    if (!engine::System::isWebUrl(url)) {
        printWarning("QVPush", "open", "refused to open '" + url + "': not an http or https address with a host");
        return;
    }
    engine::System& system = services_.system ? *services_.system : engine::System::shared();
    system.openURL(url);
}

void QVPush::receivedNotification(const TablePtr& notification) {
    if (!notification) return;
    const std::string alert = notification->get("alert").stringOr("");
    const std::optional<std::string> link = linkFor(alert);
    if (notification->get("applicationState") == Value("active")) {
        engine::NativeDialogs& dialogs = services_.dialogs ? *services_.dialogs : engine::NativeDialogs::shared();
        std::weak_ptr<bool> alive = alive_;
        dialogs.showAlert("Push Alert", alert, {"Close", "View"}, Value([this, alive, link](const Args& args) -> Args {
                              const TablePtr answer = args.empty() ? nullptr : args[0].tableOr();
                              if (alive.expired()) return {};
                              if (answer && answer->get("action") == Value("clicked") &&
                                  answer->get("index") == Value(2) && link)
                                  open(*link);
                              return {};
                          }));
        return;
    }
    if (link) open(*link);
}

} // namespace qv
