/*
 * Sends each social-network operation to the native side as a bridge event and returns without a
 * result; outcomes arrive later as reports for the one current listener. Only the access token is
 * read straight from a call's answer. The listener and the runtime it is fed from are static, so
 * all wrappers share them, and setting a listener through one wrapper replaces it for the others.
 */
#include "qvlibrary/QVWPWrappers/WPFacebookWrapper.hpp"

#include "engine/display/Runtime.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVWPWrappers/WPBridge.hpp"

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

const std::string kPrefix = "WP8-WPFacebookWrapper.";

struct State {
    SocialPluginListener listener;
    // Only compared with the current runtime, never dereferenced.
    engine::Runtime* listeningOn = nullptr;
};

State& state() {
    static State s;
    return s;
}

// Keeps the order; an empty vector gives an empty list, not nil.
Value listOf(const std::vector<std::string>& texts) {
    auto list = Table::make();
    for (const auto& text : texts)
        list->push(Value(text));
    return Value(list);
}

} // namespace

WPFacebookWrapper::WPFacebookWrapper() {
    engine::Runtime* runtime = engine::Runtime::currentOrNull();
    // A second wrapper on the same runtime adds no listener, which would deliver each report
    // twice. Without a runtime nothing is recorded, so a wrapper made later tries again.
    if (!runtime || state().listeningOn == runtime) return;
    state().listeningOn = runtime;
    // The closure captures no wrapper, since report is static, so it stays valid after this object
    // is destroyed.
    WPBridge::listen(kPrefix + "listener", Value([](const Args& a) -> Args {
                         if (!a.empty() && a[0].isTable()) report(a[0].asTable());
                         return {};
                     }));
}

void WPFacebookWrapper::report(const TablePtr& event) {
    // The listener is looked up at each report, so one set or replaced after construction takes
    // effect without registering again.
    if (state().listener) state().listener(event);
}

void WPFacebookWrapper::setFBConnectListener(SocialPluginListener listener) {
    state().listener = std::move(listener);
}

std::optional<AccessToken> WPFacebookWrapper::getCurrentAccessToken() {
    Value answer = WPBridge::call(kPrefix + "getCurrentAccessToken");
    TablePtr record = answer.tableOr();
    // An answer that is no table, or whose token is not a text, counts as having no token.
    if (!record || !record->get("token").isString()) return std::nullopt;
    AccessToken token;
    token.token = record->get("token").asString();
    // A missing expiry becomes 0.
    token.expirationDate = record->get("expirationDate").numberOr(0);
    // Table lists count from 1. Entries that are not texts are skipped: {"email", 5, "friends"}
    // gives "email" and "friends".
    if (TablePtr granted = record->get("grantedPermissions").tableOr())
        for (std::size_t i = 1; i <= granted->length(); ++i)
            if (granted->get(i).isString()) token.grantedPermissions.push_back(granted->get(i).asString());
    return token;
}

void WPFacebookWrapper::login(const std::vector<std::string>& permissions, double) {
    WPBridge::call(kPrefix + "login", Table::of({{"appId", requireConfig("QVFBConfig")->get("appId")},
                                                 {"permissions", listOf(permissions)}}));
}

void WPFacebookWrapper::logout(double) {
    WPBridge::call(kPrefix + "logout");
}

void WPFacebookWrapper::request(const std::string& path, const std::string& httpMethod, const TablePtr& params,
                                double) {
    // An empty method and null parameters go out as nil, not as an empty text or a null table.
    WPBridge::call(kPrefix + "request", Table::of({{"path", path},
                                                   {"httpMethod", httpMethod.empty() ? Value() : Value(httpMethod)},
                                                   {"params", params ? Value(params) : Value()}}));
}

// The callback argument is not passed on, so no function crosses the bridge.
void WPFacebookWrapper::showDialog(const std::string& action, const TablePtr& params, const Value&, double) {
    WPBridge::call(kPrefix + "showDialog",
                   Table::of({{"action", action}, {"params", params ? Value(params) : Value()}}));
}

} // namespace qv
