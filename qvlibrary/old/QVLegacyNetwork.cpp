#include "qvlibrary/old/QVLegacyNetwork.hpp"

#include "engine/core/Log.hpp"
#include "engine/data/Digest.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVUtil.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace qv {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

} // namespace

// ---- QueryBuilder ------------------------------------------------------------------------------

QueryBuilder& QueryBuilder::add(std::string_view name, std::string_view value) {
    pairs_.push_back(QVLegacyNetwork::percentEncode(name) + "=" + QVLegacyNetwork::percentEncode(value));
    return *this;
}

QueryBuilder& QueryBuilder::addList(std::string_view name, const std::vector<std::string>& values) {
    std::string joined;
    for (const auto& value : values)
        joined += (joined.empty() ? "" : ",") + QVLegacyNetwork::percentEncode(value);
    pairs_.push_back(QVLegacyNetwork::percentEncode(name) + "=" + joined);
    return *this;
}

std::string QueryBuilder::str() const {
    std::string out = path_;
    for (std::size_t i = 0; i < pairs_.size(); ++i)
        out += (i == 0 ? "?" : "&") + pairs_[i];
    return out;
}

// ---- encoding ---------------------------------------------------------------------------------

std::string QVLegacyNetwork::percentEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (isUnreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string QVLegacyNetwork::percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> QVLegacyNetwork::parsePairs(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view pair = text.substr(start, end - start);
        if (!pair.empty()) {
            const std::size_t eq = pair.find('=');
            if (eq == std::string_view::npos)
                out.emplace_back(percentDecode(pair), "");
            else
                out.emplace_back(percentDecode(pair.substr(0, eq)), percentDecode(pair.substr(eq + 1)));
        }
        start = end + 1;
    }
    return out;
}

// ---- ids and pictures ---------------------------------------------------------------------------

bool QVLegacyNetwork::isSafePathId(std::string_view id) {
    if (id == "me") return true;
    return !id.empty() &&
           std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || c == '_'; });
}

std::string QVLegacyNetwork::idText(const Value& id) {
    if (id.isString()) return id.asString();
    if (id.isNumber() && std::isfinite(id.asNumber()) && id.asNumber() == std::floor(id.asNumber()))
        return id.toString();
    return {};
}

std::string QVLegacyNetwork::pictureFileName(const std::string& address) {
    std::string path = address;
    if (const auto cut = path.find_first_of("?#"); cut != std::string::npos) path.resize(cut);
    const auto slash = path.rfind('/');
    const std::string segment = lower(slash == std::string::npos ? path : path.substr(slash + 1));
    std::string extension;
    for (const char* known : {".png", ".jpg", ".jpeg"})
        if (endsWith(segment, known)) extension = known;
    return engine::data::digest::sha256Hex(address) + extension;
}

// ---- redaction ---------------------------------------------------------------------------------

bool QVLegacyNetwork::isSecretKey(std::string_view key) {
    const std::string name = lower(key);
    return name.rfind("oauth_", 0) == 0 || endsWith(name, "token") || endsWith(name, "secret");
}

std::string QVLegacyNetwork::redactedText(std::string text) {
    for (const char* marker :
         {"access_token=", "oauth_token=", "oauth_token_secret=", "oauth_verifier=", "oauth_signature="}) {
        const std::string m = marker;
        std::size_t at = 0;
        while ((at = text.find(m, at)) != std::string::npos) {
            const std::size_t from = at + m.size();
            std::size_t to = text.find_first_of("&,\"' ", from);
            if (to == std::string::npos) to = text.size();
            text.replace(from, to - from, "***");
            at = from + 3;
        }
    }
    // JSON texts: "name": "value" where the name is a secret's.
    std::size_t at = 0;
    while ((at = text.find('"', at)) != std::string::npos) {
        const std::size_t nameEnd = text.find('"', at + 1);
        if (nameEnd == std::string::npos) break;
        const std::string name = text.substr(at + 1, nameEnd - at - 1);
        std::size_t colon = text.find_first_not_of(" \t\r\n", nameEnd + 1);
        if (colon == std::string::npos || text[colon] != ':' || !isSecretKey(name)) {
            at = nameEnd + 1;
            continue;
        }
        const std::size_t open = text.find_first_not_of(" \t\r\n", colon + 1);
        if (open == std::string::npos || text[open] != '"') {
            at = nameEnd + 1;
            continue;
        }
        std::size_t close = open + 1;
        while (close < text.size() && text[close] != '"')
            close += text[close] == '\\' ? 2 : 1;
        if (close >= text.size()) break;
        text.replace(open + 1, close - open - 1, "***");
        at = open + 5;
    }
    return text;
}

namespace {

Value redactedValue(const Value& value, std::unordered_map<const Table*, TablePtr>& seen) {
    if (value.isString()) return Value(QVLegacyNetwork::redactedText(value.asString()));
    const TablePtr table = value.tableOr();
    if (!table) return value;
    if (auto it = seen.find(table.get()); it != seen.end()) return Value(it->second);
    auto copy = Table::make();
    seen[table.get()] = copy;
    for (const auto& [key, entry] : *table) {
        if (key.isString() && QVLegacyNetwork::isSecretKey(key.asString()) && !entry.isNil())
            copy->set(key, Value("***"));
        else
            copy->set(key, redactedValue(entry, seen));
    }
    return Value(copy);
}

} // namespace

Value QVLegacyNetwork::redacted(const Value& value) {
    std::unordered_map<const Table*, TablePtr> seen;
    return redactedValue(value, seen);
}

void QVLegacyNetwork::debugDump(const std::string& heading, const Value& value) {
    if (!configQV().debug) return;
    engine::log::info(heading);
    printTable(redacted(value));
}

} // namespace qv
