/*
 * Signs requests with HMAC-SHA1 and sends them, reporting each finished answer through one
 * callback. The three public exchanges follow the same path: signedParams() collects the protocol
 * parameters, signs them over the method, address and parameters, and send() puts the full list
 * into the query or the form body. The method, address and parameters that are signed must be the
 * ones that are sent, otherwise the server computes another signature and refuses the request. No
 * token is kept between calls, so the caller carries tokens and secrets from one exchange to the
 * next.
 */
#include "qvlibrary/old/ExternalLibraries/OAuth1Client.hpp"

#include "engine/data/Digest.hpp"
#include "engine/data/Network.hpp"
#include "engine/time/WallClock.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/old/QVLegacyNetwork.hpp"

#include <algorithm>
#include <memory>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

std::string encode(const std::string& text) {
    return QVLegacyNetwork::percentEncode(text);
}

// Keeps the given order, since sorting matters only for the signature: a=1 and b=2 become
// "a=1&b=2". An empty list gives empty text.
std::string formEncoded(const OAuth1Client::Params& params) {
    std::string out;
    for (const auto& [name, value] : params)
        out += (out.empty() ? "" : "&") + encode(name) + "=" + encode(value);
    return out;
}

} // namespace

// Both sources are replaceable members, read anew for each signed request. The network pointer is
// kept without ownership, so a network passed in must outlive the client's use of it.
OAuth1Client::OAuth1Client(engine::data::Network* network) : network_(network) {
    timestamp = [] { return std::to_string(engine::wallclock::osTime()); };
    nonce = [] {
        static const char* digits = "0123456789abcdef";
        std::string text;
        for (int i = 0; i < 32; ++i)
            text += digits[randomInteger(0, 15)];
        return text;
    };
}

std::string OAuth1Client::signatureBaseString(const std::string& method, const std::string& url, const Params& params) {
    std::string base = url;
    Params all = params;
    if (const auto query = url.find('?'); query != std::string::npos) {
        base = url.substr(0, query);
        // The query's pairs are signed together with the other parameters, because the server sees
        // both. They are encoded again below, like the pairs in params.
        for (auto& pair : QVLegacyNetwork::parsePairs(url.substr(query + 1)))
            all.push_back(std::move(pair));
    }
    // The scheme and host are lower-case in the base address (RFC 5849 3.4.1.2).
    if (const auto scheme = base.find("://"); scheme != std::string::npos) {
        // The search starts behind "://" so that the slashes of the scheme are not taken for the
        // end of the host. Without a path hostEnd is npos, and the minimum with the size
        // lower-cases the whole base. The path keeps its case, which is significant.
        const auto hostEnd = base.find('/', scheme + 3);
        std::transform(base.begin(), base.begin() + static_cast<std::ptrdiff_t>(std::min(hostEnd, base.size())),
                       base.begin(), [](unsigned char c) { return std::tolower(c); });
    }
    std::vector<std::pair<std::string, std::string>> encoded;
    for (const auto& [name, value] : all)
        encoded.emplace_back(encode(name), encode(value));
    // Sorting comes after encoding, as the protocol orders the encoded forms. Pairs compare by
    // name and then by value, so a=2, b=1, a=1 is normalised to "a=1&a=2&b=1".
    std::sort(encoded.begin(), encoded.end());
    std::string normalised;
    for (const auto& [name, value] : encoded)
        normalised += (normalised.empty() ? "" : "&") + name + "=" + value;
    std::string upper = method;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    // The normalised text is encoded a second time as a whole: "a=1&b=2" becomes "a%3D1%26b%3D2".
    // That leaves just the two joining ampersands bare.
    return upper + "&" + encode(base) + "&" + encode(normalised);
}

std::string OAuth1Client::signature(const std::string& baseString, const std::string& consumerSecret,
                                    const std::string& tokenSecret) {
    namespace digest = engine::data::digest;
    // The ampersand stays in the key even when the token secret is empty, as it is while asking
    // for a request token. Encoding both secrets keeps an ampersand inside one of them from
    // looking like the separator.
    return digest::base64Encode(
        digest::hmac(digest::Algorithm::Sha1, encode(consumerSecret) + "&" + encode(tokenSecret), baseString));
}

OAuth1Client::Params OAuth1Client::signedParams(const std::string& method, const std::string& url, const Params& extra,
                                                const std::string& consumerKey, const std::string& consumerSecret,
                                                const std::string& token, const std::string& tokenSecret) {
    Params params = extra;
    params.emplace_back("oauth_consumer_key", consumerKey);
    params.emplace_back("oauth_nonce", nonce());
    params.emplace_back("oauth_signature_method", "HMAC-SHA1");
    params.emplace_back("oauth_timestamp", timestamp());
    // While no token exists yet the parameter is left out altogether, not sent with an empty
    // value.
    if (!token.empty()) params.emplace_back("oauth_token", token);
    params.emplace_back("oauth_version", "1.0");
    // The signature must come last: it covers the parameters collected so far and cannot cover
    // itself. A parameter added after this step would be sent unsigned.
    params.emplace_back("oauth_signature",
                        signature(signatureBaseString(method, url, params), consumerSecret, tokenSecret));
    return params;
}

void OAuth1Client::send(const std::string& method, const std::string& url, const Params& params, Done done) {
    engine::data::Network& network = network_ ? *network_ : engine::data::network();
    // The listener holds its own copy of done and nothing of the client, so an answer may arrive
    // after the client is destroyed.
    auto listener = Value([done](const Args& args) {
        const TablePtr event = args.empty() ? nullptr : args[0].tableOr();
        // Events of other phases are ignored, so done hears only about the finished request.
        if (!event || event->get("phase") != Value("ended")) return Args{};
        // A missing status becomes -1, which fails the 2xx test below and is therefore reported as
        // a network error.
        const double status = event->get("status").numberOr(-1);
        const Value response = event->get("response");
        std::optional<std::string> body;
        // The body is judged apart from the status: a 401 with text gives done both an error and
        // the body, so the caller can show the server's explanation. An empty body counts as none.
        if (!event->get("isError").truthy() && response.isString() && !response.asString().empty())
            body = response.asString();
        std::optional<OAuthNetworkError> error;
        if (event->get("isError").truthy() || status < 200 || status >= 300) error = OAuthNetworkError{status};
        done(error, body);
        return Args{};
    });
    const std::string form = formEncoded(params);
    if (method == "GET") {
        // An address that already has a query is continued with "&", so its own pairs, which were
        // signed too, stay in place.
        network.request(url + (url.find('?') == std::string::npos ? "?" : "&") + form, "GET", listener);
        return;
    }
    network.request(url, method, listener,
                    Table::of({{"body", form},
                               {"headers", Value(Table::of(
                                               {{"Content-Type", "application/x-www-form-urlencoded"}}))}}));
}

void OAuth1Client::requestToken(const std::string& consumerKey, const std::string& callbackUrl, const std::string& url,
                                const std::string& consumerSecret, Done done) {
    // No token exists at this point, so both the token and its secret are empty and the consumer
    // secret alone makes up the signing key.
    send("POST", url,
         signedParams("POST", url, {{"oauth_callback", callbackUrl}}, consumerKey, consumerSecret, "", ""),
         std::move(done));
}

void OAuth1Client::accessToken(const std::string& requestToken, const std::string& verifier,
                               const std::string& tokenSecret, const std::string& consumerKey,
                               const std::string& consumerSecret, const std::string& url, Done done) {
    // The request token takes the token's place here, and its secret, received with it in the
    // first exchange, completes the signing key.
    send("POST", url,
         signedParams("POST", url, {{"oauth_verifier", verifier}}, consumerKey, consumerSecret, requestToken,
                      tokenSecret),
         std::move(done));
}

void OAuth1Client::signedRequest(const std::string& url, const Params& params, const std::string& consumerKey,
                                 const std::string& accessToken, const std::string& consumerSecret,
                                 const std::string& accessTokenSecret, const std::string& method, Done done) {
    send(method, url, signedParams(method, url, params, consumerKey, consumerSecret, accessToken, accessTokenSecret),
         std::move(done));
}

} // namespace qv
