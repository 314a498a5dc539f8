/*
 * Runs the three-step sign-in and the signed REST calls on top of the OAuth client, and offers
 * both to scripts as a module record. login() asks for a request token, opens the web pop-up, and
 * lets the pop-up's address listener decide whether askAccessToken() runs or the sign-in is
 * cancelled. The state of one sign-in lives in the captured callbacks and not in the object. What
 * the object shares with pending answers is alive_, whose weak references expire when the module
 * is destroyed and so silence late answers.
 */
#include "qvlibrary/old/ExternalLibraries/Twitter-v1.hpp"

#include "engine/core/Json.hpp"
#include "engine/services/System.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVActivityIndicator.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/old/QVLegacyNetwork.hpp"

#include <algorithm>
#include <cstdio>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// Holds the one shared module, empty until shared() fills it and again after resetShared().
std::unique_ptr<TwitterOAuthv1>& slot() {
    static std::unique_ptr<TwitterOAuthv1> module;
    return module;
}
// Applies to the whole program, and apiBase() reads it on each call, so a change takes effect at
// once.
bool gLoopbackAllowed = false;

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// A null record, a missing key and a value that is not text all give "", so callers test for empty
// text alone.
std::string text(const TablePtr& record, const char* key) {
    const Value v = record ? record->get(key) : Value();
    return v.isString() ? v.asString() : std::string();
}

/// "Network error getting <what>. Status: %d, Content: %s"
std::string networkErrorMessage(const char* what, const OAuthNetworkError& error, const std::optional<std::string>& body) {
    // The status is cut to a whole number, and a missing body prints as "nil": status 503 without
    // a body ends in "Status: 503, Content: nil".
    char status[32];
    std::snprintf(status, sizeof status, "%d", static_cast<int>(error.status));
    return std::string("Network error getting ") + what + ". Status: " + status + ", Content: " + body.value_or("nil");
}

std::map<std::string, std::string> pairsOf(const std::string& text) {
    std::map<std::string, std::string> fields;
    // emplace() does not overwrite, so the first of several pairs with the same name wins:
    // "a=1&a=2" gives a the value "1".
    for (auto& [name, value] : QVLegacyNetwork::parsePairs(text))
        fields.emplace(std::move(name), std::move(value));
    return fields;
}

void indicator(bool on) {
    QVActivityIndicator::shared().setActivityIndicator(on);
}

} // namespace

// ---- addresses ---------------------------------------------------------------------------------

std::optional<UrlParts> UrlParts::parse(const std::string& address) {
    const auto schemeEnd = address.find("://");
    if (schemeEnd == std::string::npos) return std::nullopt;
    UrlParts parts;
    parts.scheme = lower(address.substr(0, schemeEnd));
    if (parts.scheme != "http" && parts.scheme != "https") return std::nullopt;
    const std::size_t authorityStart = schemeEnd + 3;
    // The host part ends at the first slash, question mark or hash, so an address with a query but
    // no path is still split correctly.
    const std::size_t authorityEnd = address.find_first_of("/?#", authorityStart);
    std::string authority = address.substr(authorityStart, authorityEnd == std::string::npos
                                                               ? std::string::npos
                                                               : authorityEnd - authorityStart);
    // Credentials before the host are never part of the host.
    if (const auto at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
    // The last colon starts the port, unless the text contains a bracket: in a bracketed IPv6 host
    // that colon can belong to the address itself, so such text is left whole.
    if (const auto colon = authority.rfind(':'); colon != std::string::npos && authority.find(']') == std::string::npos) {
        parts.port = authority.substr(colon + 1);
        authority.resize(colon);
    }
    parts.host = lower(authority);
    if (parts.host.empty()) return std::nullopt;
    // Filling in the default port lets two addresses be compared field by field: an https address
    // without a port equals one that spells out 443.
    if (parts.port.empty()) parts.port = parts.scheme == "https" ? "443" : "80";
    std::string rest = authorityEnd == std::string::npos ? std::string() : address.substr(authorityEnd);
    // The fragment goes first, because a question mark behind the hash does not start a query:
    // "/a#b?c" has path "/a" and no query, while "/a?b=1#c" has query "b=1".
    if (const auto hash = rest.find('#'); hash != std::string::npos) rest.resize(hash);
    const auto question = rest.find('?');
    parts.path = rest.substr(0, question);
    if (question != std::string::npos) parts.query = rest.substr(question + 1);
    if (parts.path.empty()) parts.path = "/";
    return parts;
}

// ---- the module --------------------------------------------------------------------------------

TwitterOAuthv1& TwitterOAuthv1::shared() {
    // Builds the module on first use with the program's network. A reference obtained here dangles
    // after resetShared(), so callers should fetch it anew and not keep it.
    if (!slot()) slot() = std::make_unique<TwitterOAuthv1>();
    return *slot();
}

void TwitterOAuthv1::resetShared() {
    // Destroying the module also expires its alive_ flag, so the callbacks of requests still under
    // way are not called.
    slot().reset();
}

void TwitterOAuthv1::setLoopbackHttpAllowedForTesting(bool allowed) {
    gLoopbackAllowed = allowed;
}

std::string TwitterOAuthv1::apiBase(const TablePtr& configuration) {
    std::string base = text(configuration, "apiBaseUrl");
    // Trailing slashes are removed because the endpoints are appended with a leading slash of
    // their own.
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    const auto parts = UrlParts::parse(base);
    if (!parts || !parts->query.empty() || parts->path != "/") return {};
    // The exception needs the flag, plain http and exactly this host text; a host name that
    // resolves to the same machine does not match.
    const bool loopback = gLoopbackAllowed && parts->scheme == "http" && parts->host == "127.0.0.1";
    return parts->scheme == "https" || loopback ? base : std::string();
}

void TwitterOAuthv1::registerModule(ModuleRegistry& registry) {
    // The lambda builds a new record whenever the loader runs, but the functions in it look up
    // shared() at call time, so they keep working after resetShared().
    registry.registerModule(kTwitterv1ModuleName, [](const std::string&) {
        auto record = Table::make();
        record->set("login", Value([](const Args& args) -> Args {
                        const TablePtr configuration = args.empty() ? nullptr : args[0].tableOr();
                        const TablePtr given = args.size() > 1 ? args[1].tableOr() : nullptr;
                        // Looks up one callback by name, nil when the script gave no table. The
                        // values are read when login is called, so replacing a function in the
                        // table later has no effect on a running sign-in.
                        auto function = [given](const char* name) {
                            const Value f = given ? given->get(name) : Value();
                            return f;
                        };
                        Callbacks callbacks;
                        callbacks.onSuccess = [f = function("onSuccess")](const std::map<std::string, std::string>& fields) {
                            auto record = Table::make();
                            for (const auto& [name, value] : fields)
                                record->set(name, value);
                            // The isFunction() test makes each script callback optional: a missing
                            // one drops the answer silently.
                            if (f.isFunction()) f.call({Value(record)});
                        };
                        callbacks.onError = [f = function("onError")](const std::string& message) {
                            if (f.isFunction()) f.call({Value(message)});
                        };
                        callbacks.onCancel = [f = function("onCancel")] {
                            if (f.isFunction()) f.call();
                        };
                        shared().login(configuration, std::move(callbacks));
                        return {};
                    }));
        record->set("send_request", Value([](const Args& args) -> Args {
                        const TablePtr input = args.empty() ? nullptr : args[0].tableOr();
                        const Value f = input ? input->get("callback") : Value();
                        // The script's callback is taken from the input record here, while
                        // send_request() reads the other fields itself.
                        shared().send_request(input, [f](const Value& answer, bool failed, const Value& body) {
                            if (f.isFunction()) f.call({answer, Value(failed), body});
                        });
                        return {};
                    }));
        return Value(record);
    });
}

TwitterOAuthv1::TwitterOAuthv1(engine::data::Network* network) : oauth_(network) {}

void TwitterOAuthv1::login(const TablePtr& configuration, Callbacks callbacks) {
    // Empty functions replace missing callbacks, so the later steps can call them without a test;
    // calling an empty std::function would throw.
    if (!callbacks.onSuccess) callbacks.onSuccess = [](const std::map<std::string, std::string>&) {};
    if (!callbacks.onError) callbacks.onError = [](const std::string&) {};
    if (!callbacks.onCancel) callbacks.onCancel = [] {};
    const std::string key = text(configuration, "key");
    const std::string secret = text(configuration, "secret");
    const std::string webURL = text(configuration, "webURL");
    const std::string base = apiBase(configuration);
    // Both checks report through onError before login() returns, and they come before the activity
    // indicator is switched on, so these early exits have nothing to switch off.
    if (key.empty() || secret.empty()) {
        callbacks.onError("Missing API keys");
        return;
    }
    if (base.empty()) {
        callbacks.onError("Missing API host");
        return;
    }
    indicator(true);
    // The answer may arrive after the module is gone. The weak reference detects this without
    // keeping the module alive.
    std::weak_ptr<bool> alive = alive_;
    oauth_.requestToken(
        key, webURL, base + "/oauth/request_token", secret,
        [this, alive, configuration, callbacks, base, webURL](std::optional<OAuthNetworkError> error,
                                                              std::optional<std::string> body) {
            // Switched off before the alive test, because the indicator is shared by the program
            // and would otherwise stay on when the module was destroyed in the meantime.
            indicator(false);
            if (!alive.lock()) return;
            if (error) {
                callbacks.onError(networkErrorMessage("Request Token", *error, body));
                return;
            }
            auto fields = pairsOf(body.value_or(""));
            // A missing name reads as "" through the map's operator[], which the test for an empty
            // token below relies on.
            const std::string token = fields["oauth_token"];
            const std::string tokenSecret = fields["oauth_token_secret"];
            if (token.empty()) {
                callbacks.onError("Missing request token in oAuth request. Got: " + body.value_or(""));
                return;
            }
            // Both addresses are parsed once and captured, so each address the pop-up asks about
            // is compared with the same normalised parts.
            const auto callbackParts = UrlParts::parse(webURL);
            const auto apiParts = UrlParts::parse(base);
            // Called with each address the pop-up is about to load: true lets it load, false stops
            // it. The token secret is captured because signing the access token request needs it,
            // and the callback's query is not a source for it.
            auto listener = Value([this, alive, configuration, callbacks, tokenSecret, callbackParts,
                                   apiParts](const Args& args) -> Args {
                const TablePtr event = args.empty() ? nullptr : args[0].tableOr();
                const std::string address = event ? event->get("url").stringOr("") : std::string();
                const auto parts = UrlParts::parse(address);
                auto close = [] { engine::System::shared().cancelWebPopup(); };
                // The callback address is tested before the sign-in pages, so it ends the sign-in
                // even if it lies on the API host itself. An address or webURL that cannot be
                // parsed never matches.
                if (parts && callbackParts && parts->scheme == callbackParts->scheme &&
                    parts->host == callbackParts->host && parts->port == callbackParts->port &&
                    parts->path == callbackParts->path) {
                    close();
                    // The pop-up is closed even when the module is gone, but this test must
                    // precede askAccessToken(), which uses the module.
                    if (!alive.lock()) return {Value(false)};
                    const auto answer = pairsOf(parts->query);
                    // Presence of both names is what counts as consent; a query with just one of
                    // them is treated like a refusal.
                    if (answer.count("oauth_token") && answer.count("oauth_verifier"))
                        askAccessToken(configuration, parts->query, tokenSecret, callbacks);
                    else
                        callbacks.onCancel(); // the user refused
                    return {Value(false)};
                }
                // The path must be "/oauth" itself or lie below "/oauth/": "/oauth/authenticate"
                // passes, while "/oauthx" does not. An address that could not be parsed fails here
                // as well and cancels the sign-in.
                const bool signInPage = parts && apiParts && parts->scheme == apiParts->scheme &&
                                        parts->host == apiParts->host && parts->port == apiParts->port &&
                                        (parts->path == "/oauth" || parts->path.rfind("/oauth/", 0) == 0);
                if (!signInPage) {
                    close();
                    if (alive.lock()) callbacks.onCancel(); // the user left the sign-in pages
                    return {Value(false)};
                }
                return {Value(true)};
            });
            // The token is encoded again because pairsOf() delivered it decoded, and it could
            // contain characters with a meaning in a query.
            engine::System::shared().showWebPopup(screenLeft(), screenTop(), screenWidth(), screenHeight(),
                                                  base + "/oauth/authenticate?oauth_token=" +
                                                      QVLegacyNetwork::percentEncode(token),
                                                  Table::of({{"urlRequest", listener}}));
        });
}

void TwitterOAuthv1::askAccessToken(const TablePtr& configuration, const std::string& query,
                                    const std::string& tokenSecret, const Callbacks& callbacks) {
    // Parses the callback's query once more, now into a map that may be changed, since operator[]
    // is not available on a const map. The listener has already made sure that both names are
    // present.
    auto answer = pairsOf(query);
    // The base, key and secret are read from the configuration again at this step, so the record
    // must still hold them unchanged after the user has answered.
    const std::string base = apiBase(configuration);
    std::weak_ptr<bool> alive = alive_;
    // The lambda does not use the module itself; the alive test is there so that no callback fires
    // after the module was destroyed.
    oauth_.accessToken(answer["oauth_token"], answer["oauth_verifier"], tokenSecret, text(configuration, "key"),
                       text(configuration, "secret"), base + "/oauth/access_token",
                       [alive, callbacks](std::optional<OAuthNetworkError> error, std::optional<std::string> body) {
                           if (!alive.lock()) return;
                           if (error) {
                               callbacks.onError(networkErrorMessage("Access Token", *error, body));
                               return;
                           }
                           const auto fields = pairsOf(body.value_or(""));
                           // Any readable pair counts as success here: the fields are passed on as
                           // they came, without a check for particular names.
                           if (fields.empty()) {
                               callbacks.onError(
                                   "Request -> Access Token conversion response in unexpect format: " +
                                   body.value_or(""));
                               return;
                           }
                           callbacks.onSuccess(fields);
                       });
}

void TwitterOAuthv1::send_request(const TablePtr& input, RequestCallback callback) {
    // Gives a null callback an empty body, so each path below can call it without a test.
    if (!callback) callback = [](const Value&, bool, const Value&) {};
    const TablePtr values = input ? input->get("values").tableOr() : nullptr;
    const std::string base = apiBase(input);
    // Without a list of values or a usable base nothing is sent, and the callback gets an empty
    // record, failed = true and a nil body before send_request() returns.
    if (!values || base.empty()) {
        callback(Value(Table::make()), true, Value());
        return;
    }
    const std::string path = values->get(Value(2)).toString();
    // Positions count from 1: the label at 1 is not used, the path is at 2 and the method at 3,
    // with "GET" when that entry is not text.
    const std::string method = values->get(Value(3)).isString() ? values->get(Value(3)).asString() : "GET";
    OAuth1Client::Params params;
    // Parameters start at position 4, and entries that are not tables are skipped. With a list of
    // length 5 the pairs at 4 and 5 are sent; with length 3 or less there are none.
    for (std::size_t i = 4; i <= values->length(); ++i)
        if (const TablePtr pair = values->get(Value(static_cast<double>(i))).tableOr())
            params.emplace_back(pair->get(Value(1)).toString(), pair->get(Value(2)).toString());
    std::weak_ptr<bool> alive = alive_;
    // The parameters are passed separately from the address, so the client signs them and chooses
    // query or form body by the method.
    oauth_.signedRequest(base + "/1.1/" + path, params, text(input, "key"), text(input, "access_token"),
                         text(input, "secret"), text(input, "access_token_secret"), method,
                         [alive, callback](std::optional<OAuthNetworkError>, std::optional<std::string> body) {
                             if (!alive.lock()) return;
                             const auto decoded = body ? engine::json::decode(*body) : engine::json::DecodeResult{};
                             // The outcome depends on the body and not on the status: a body that
                             // decodes to a JSON table is handed over as the answer. A bare JSON
                             // number or text decodes but is no table, so it counts as failed.
                             if (body && decoded.ok() && decoded.value.isTable()) {
                                 callback(decoded.value, false, Value());
                                 return;
                             }
                             // The raw body goes along so the caller can inspect an answer that
                             // was not a JSON table; it is nil when there was no body.
                             callback(Value(Table::make()), true, body ? Value(*body) : Value());
                         });
}

} // namespace qv
