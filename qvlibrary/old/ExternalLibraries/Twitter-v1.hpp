#pragma once
// The older microblog service's OAuth module ("qvlibrary.old.ExternalLibraries.Twitter-v1"): the
// OAuth 1.0 sign-in (a request token, the user's answer in the web pop-up, an access token) and
// signed REST calls, all to the service's API host over HTTPS.
//
// Configuration record {key, secret, webURL, apiBaseUrl}: the consumer key and secret, the
// callback address the service sends the pop-up to once the user has answered, and the API's
// base address ("https://" and the API host; a setting). Endpoints: "/oauth/request_token",
// "/oauth/authenticate?oauth_token=", "/oauth/access_token", REST calls "/1.1/" + path.
//
// The pop-up is asked about every address it is about to load, and closes:
// - on the callback address (scheme, host and path equal webURL's): with oauth_token and
//   oauth_verifier in its query the access token is asked for; without them the user refused;
// - on any address other than the API host's "/oauth" pages (scheme, host and port equal the
//   API base's, path starting "/oauth"): the user left the sign-in.
// Answer values (the token answers and the callback's query) are percent-decoded. Secrets and
// tokens are never printed.

#include "engine/core/Value.hpp"
#include "qvlibrary/old/ExternalLibraries/OAuth1Client.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace qv {

class ModuleRegistry;

inline constexpr const char* kTwitterv1ModuleName = "qvlibrary.old.ExternalLibraries.Twitter-v1";

/// The parts of an http(s) address.
struct UrlParts {
    std::string scheme, host, port, path, query;
    /// Lower-case scheme and host, the default port of the scheme made explicit, "/" for an
    /// empty path; nothing for an address that is not http or https with a host.
    static std::optional<UrlParts> parse(const std::string& address);
};

class TwitterOAuthv1 {
public:
    struct Callbacks {
        std::function<void(const std::map<std::string, std::string>& fields)> onSuccess;
        std::function<void(const std::string& message)> onError;
        std::function<void()> onCancel;
    };
    /// (decoded answer or an empty record, whether it failed, the body when it was not JSON)
    using RequestCallback = std::function<void(const engine::Value& answer, bool failed, const engine::Value& body)>;

    static TwitterOAuthv1& shared();
    static void resetShared();
    /// Registers the loader of "qvlibrary.old.ExternalLibraries.Twitter-v1" (its value: the
    /// record {login, send_request} over the program's module).
    static void registerModule(ModuleRegistry& registry);
    /// Lets the API base be a plain-http address on 127.0.0.1 (the tests' local server).
    static void setLoopbackHttpAllowedForTesting(bool allowed);
    /// The API base of a configuration ("" when it is not an https address).
    static std::string apiBase(const engine::TablePtr& configuration);

    /// `network` null: the program's.
    explicit TwitterOAuthv1(engine::data::Network* network = nullptr);

    void login(const engine::TablePtr& configuration, Callbacks callbacks);
    /// input {key, secret, access_token, access_token_secret, callback, values, apiBaseUrl}; values
    /// {label, path, method, {name, value}...}.
    void send_request(const engine::TablePtr& input, RequestCallback callback);

    OAuth1Client& oauth() { return oauth_; }

private:
    void askAccessToken(const engine::TablePtr& configuration, const std::string& query,
                        const std::string& tokenSecret, const Callbacks& callbacks);

    OAuth1Client oauth_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace qv
