#pragma once
// An OAuth 1.0 client (RFC 5849) with HMAC-SHA1 signatures from the engine: the signature base
// string, the signature, and the three exchanges the older microblog sign-in needs (a request
// token, an access token, a signed request). The protocol parameters travel in the form body of a
// "POST" and in the query of a "GET". Every answer reports a network error (no HTTP answer, or a
// status outside 2xx; it carries the status, -1 without one) or nothing, and the body text.

#include "engine/core/Value.hpp"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine::data {
class Network;
}

namespace qv {

struct OAuthNetworkError {
    double status = -1;
};

class OAuth1Client {
public:
    using Params = std::vector<std::pair<std::string, std::string>>;
    /// (network error or nothing, body text or nothing)
    using Done = std::function<void(std::optional<OAuthNetworkError> error, std::optional<std::string> body)>;

    /// `network` null: the program's.
    explicit OAuth1Client(engine::data::Network* network = nullptr);

    /// METHOD & encoded base address & encoded normalised parameters (RFC 5849 3.4.1); the base
    /// address is `url` without its query, whose pairs join `params`.
    static std::string signatureBaseString(const std::string& method, const std::string& url, const Params& params);
    /// Base64 of HMAC-SHA1 over the base string with the key encode(consumerSecret) & encode(tokenSecret).
    static std::string signature(const std::string& baseString, const std::string& consumerSecret,
                                 const std::string& tokenSecret);
    /// The protocol parameters of one request, signature included, with `extra` (the request's
    /// own parameters) signed along.
    Params signedParams(const std::string& method, const std::string& url, const Params& extra,
                        const std::string& consumerKey, const std::string& consumerSecret, const std::string& token,
                        const std::string& tokenSecret);

    void requestToken(const std::string& consumerKey, const std::string& callbackUrl, const std::string& url,
                      const std::string& consumerSecret, Done done);
    void accessToken(const std::string& requestToken, const std::string& verifier, const std::string& tokenSecret,
                     const std::string& consumerKey, const std::string& consumerSecret, const std::string& url,
                     Done done);
    void signedRequest(const std::string& url, const Params& params, const std::string& consumerKey,
                       const std::string& accessToken, const std::string& consumerSecret,
                       const std::string& accessTokenSecret, const std::string& method, Done done);

    /// The timestamp (whole epoch seconds) and nonce sources; tests fix them.
    std::function<std::string()> timestamp;
    std::function<std::string()> nonce;

private:
    void send(const std::string& method, const std::string& url, const Params& params, Done done);
    engine::data::Network* network_;
};

} // namespace qv
