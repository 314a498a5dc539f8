#pragma once
// What the library's older network clients (the social-network clients "QVFB-v1" and "QVFB-v2",
// the microblog client "QVTwitter-v1" and its OAuth module, the analytics facade
// "QVAnalytics-v1") share: one builder of paths with a query, percent-encoding both ways, the
// check of an id put into a path, the file name of a downloaded picture, and the debug dumps of
// requests and events with every token and secret hidden.

#include "engine/core/Value.hpp"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

/// A path with a query: each name and value is percent-encoded (RFC 3986: letters, digits and
/// "-._~" stay as they are), so ordinary values give the same bytes as plain text; a list of field
/// names keeps the "," between them literal.
class QueryBuilder {
public:
    explicit QueryBuilder(std::string path) : path_(std::move(path)) {}
    QueryBuilder& add(std::string_view name, std::string_view value);
    /// name=a,b,c with each element encoded.
    QueryBuilder& addList(std::string_view name, const std::vector<std::string>& values);
    /// The path, then "?" and the pairs joined by "&" (the path alone without pairs).
    std::string str() const;
    /// str() followed by "&", the form of the older clients' Graph paths.
    std::string withTrailingAmpersand() const { return str() + "&"; }

private:
    std::string path_;
    std::vector<std::string> pairs_;
};

struct QVLegacyNetwork {
    /// RFC 3986 percent-encoding of every byte outside the unreserved set (upper-case hex).
    static std::string percentEncode(std::string_view text);
    /// Decodes "%XX" sequences; a "%" not followed by two hex digits stays as it is.
    static std::string percentDecode(std::string_view text);
    /// name=value pairs separated by "&" (the name is the text before the first "="), names and
    /// values percent-decoded; a pair without "=" has an empty value. In order of appearance.
    static std::vector<std::pair<std::string, std::string>> parsePairs(std::string_view text);

    /// Whether an id may be put into a Graph path: "me", or one or more of [0-9_].
    static bool isSafePathId(std::string_view id);
    /// The text of a Graph id value (a number without a fraction, or a text), "" for others.
    static std::string idText(const engine::Value& id);

    /// The file name of a downloaded picture: the hex SHA-256 of its address, followed by the
    /// address path's last segment's extension when it is ".png", ".jpg" or ".jpeg" (any case).
    static std::string pictureFileName(const std::string& address);

    /// Whether a key names a secret: "token", "access_token", "secret", any "oauth_" key, and
    /// any key ending in "token" or "secret".
    static bool isSecretKey(std::string_view key);
    /// A deep copy of a record for printing: values under secret keys read "***", and in texts
    /// the value after "access_token=", "oauth_token=", "oauth_token_secret=",
    /// "oauth_verifier=" and "oauth_signature=" (up to the next "&", "," or quote) reads "***".
    static engine::Value redacted(const engine::Value& value);
    static std::string redactedText(std::string text);
    /// In debug builds only: prints `heading` and a dump of the redacted value.
    static void debugDump(const std::string& heading, const engine::Value& value);
};

} // namespace qv
