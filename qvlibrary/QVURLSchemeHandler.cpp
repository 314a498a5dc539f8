/*
 * Turns records into launch URLs and opening URLs back into records. The one handler subscribes a
 * callback to the system events; each URL that arrives there goes through decodeURL, replaces
 * params_ and is then announced on QVNotification. buildURL and decodeURL are static and touch no
 * handler state, so they work before the handler is made.
 */
#include "qvlibrary/QVURLSchemeHandler.hpp"

#include "engine/core/Json.hpp"
#include "engine/core/PercentCoding.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVNotification.hpp"

#include <cctype>
#include <memory>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// A function-local static is built on the first call, so the slot is usable whatever the order of
// static initialisation elsewhere.
std::unique_ptr<QVURLSchemeHandler>& instance() {
    static std::unique_ptr<QVURLSchemeHandler> handler;
    return handler;
}

// A byte is split into two hex digits: "{" is 0x7B, so c >> 4 picks "7" and c & 15 picks "B",
// giving "%7B".
std::string percentEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        // isalnum depends on the C locale and may accept bytes above 0x7F; the second test makes
        // sure that bytes of a UTF-8 sequence are escaped.
        if (std::isalnum(c) && c < 0x80) {
            out += static_cast<char>(c);
        } else if (c == '_') {
            out += '_';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace

QVURLSchemeHandler& QVURLSchemeHandler::shared() {
    if (!instance()) {
        instance() = std::make_unique<QVURLSchemeHandler>();
        instance()->init();
    }
    return *instance();
}

// References handed out by shared() earlier dangle after this; the next shared() makes a new
// handler and runs init() again.
void QVURLSchemeHandler::resetShared() {
    instance().reset();
}

void QVURLSchemeHandler::init() {
    system_.setListener(Value([this](const Args& a) -> Args {
        TablePtr event = a.empty() ? nullptr : a[0].tableOr();
        if (!event || event->get("type") != Value("applicationOpen")) return {};
        Value url = event->get("url");
        if (url.isString()) handleOpenURL(url.asString());
        return {};
    }));
    system_.followCurrentRuntime();
}

std::string QVURLSchemeHandler::buildURL(const std::string& scheme, const Value& params) {
    std::string url = scheme + "://" + configQV().interAppAuthority.value_or("") + "/data";
    engine::json::EncodeOptions options;
    options.sortKeys = true;
    const auto text = engine::json::encode(params.isNil() ? Value(Table::make()) : params, options);
    if (text) url += ";" + percentEncode(*text);
    return url;
}

std::optional<TablePtr> QVURLSchemeHandler::decodeURL(const std::string& url) {
    const std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos || schemeEnd == 0) return std::nullopt;
    const std::size_t pathStart = url.find('/', schemeEnd + 3);
    TablePtr empty = Table::make();
    if (pathStart == std::string::npos) return empty;
    const std::size_t pathEnd = url.find_first_of("?#", pathStart);
    const std::string path = url.substr(pathStart, pathEnd == std::string::npos ? std::string::npos : pathEnd - pathStart);
    const std::size_t semicolon = path.find(';');
    if (semicolon == std::string::npos) return empty;
    // A "%" without two hex digits makes the parameters unreadable: the record is empty.
    const auto text = engine::percent::decode(path.substr(semicolon + 1));
    if (!text) return empty;
    engine::json::DecodeResult decoded = engine::json::decode(*text);
    if (!decoded.ok() || !decoded.value.isTable()) return empty;
    return decoded.value.asTable();
}

void QVURLSchemeHandler::handleOpenURL(const std::string& url) {
    auto decoded = decodeURL(url);
    if (!decoded) return;
    // Stored before the notification, so a listener that reads params() already sees the new
    // record.
    params_ = *decoded;
    QVNotification::shared().notify(Value(kApplicationOpenedFromURL), {Value(params_)});
}

} // namespace qv
