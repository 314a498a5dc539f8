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

#include <algorithm>
#include <cctype>
#include <memory>
#include <regex>
#include <string_view>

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

/// How much of an alert is searched for a link. A notification's text is short (a few hundred
/// bytes); a longer one comes from a faulty or hostile sender, and only its start is looked at, so
/// the search costs the same whatever arrives.
constexpr std::size_t kScannedLength = 4096;

/// The first `kScannedLength` bytes of `text`, never ending inside a UTF-8 character.
std::string_view scannedPart(const std::string& text) {
    std::size_t length = std::min(text.size(), kScannedLength);
    if (length < text.size())
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    return std::string_view(text).substr(0, length);
}

/// The first "http://" address: from the scheme up to the first white space.
std::optional<std::string> plainAddress(std::string_view text) {
    const std::size_t start = text.find("http://");
    if (start == std::string_view::npos) return std::nullopt;
    std::size_t end = start + 7;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])))
        ++end;
    if (end == start + 7) return std::nullopt;
    return std::string(text.substr(start, end - start));
}

/// The default link name: the first "try" in any letter case followed by one space, extended by
/// the longest run of bytes that are not punctuation (letters, digits, white space).
std::optional<std::string> defaultLinkName(std::string_view text) {
    const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    for (std::size_t i = 0; i + 4 <= text.size(); ++i) {
        if (lower(text[i]) != 't' || lower(text[i + 1]) != 'r' || lower(text[i + 2]) != 'y' || text[i + 3] != ' ')
            continue;
        std::size_t end = i + 4;
        while (end < text.size() && !std::ispunct(static_cast<unsigned char>(text[end])))
            ++end;
        return std::string(text.substr(i, end - i));
    }
    return std::nullopt;
}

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
    // The text comes from outside: it is searched by plain scans, over a bounded start only (a
    // configured pattern runs on that start too, so its matcher's depth stays bounded).
    const std::string_view text = scannedPart(alert);
    if (auto address = plainAddress(text)) return address;

    const Value configured = config_->get("linkRegex");
    const Value base = config_->get("linkBaseURL");
    if (!base.isString()) return std::nullopt;
    std::optional<std::string> found;
    if (configured.isString()) {
        std::regex pattern;
        try {
            pattern = std::regex(configured.asString());
        } catch (const std::regex_error&) {
            printWarning("QVPush", "linkFor", "linkRegex is not a valid pattern");
            return std::nullopt;
        }
        std::match_results<std::string_view::const_iterator> match;
        if (std::regex_search(text.begin(), text.end(), match, pattern) && match.size() >= 2 && match[1].matched)
            found = match.str(1);
    } else {
        found = defaultLinkName(text);
    }
    if (!found) return std::nullopt;
    std::string name = std::move(*found);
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
