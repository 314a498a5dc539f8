#include "engine/core/Json.hpp"

#include <cmath>
#include <nlohmann/json.hpp>
#include <unordered_set>

namespace engine::json {

namespace {

template <class J>
struct Encoder {
    const EncodeOptions& options;
    std::unordered_set<const Table*> open; // tables being encoded, to refuse cycles
    std::string error;

    bool fail(std::string why) {
        if (error.empty()) error = std::move(why);
        return false;
    }

    static std::string keyText(const Value& key) {
        if (key.isString()) return key.asString();
        if (key.isNumber()) return formatNumber(key.asNumber());
        return key.asBoolean() ? "true" : "false";
    }

    bool encode(const Value& value, J& out) {
        switch (value.type()) {
        case ValueType::Nil: out = nullptr; return true;
        case ValueType::Boolean: out = value.asBoolean(); return true;
        case ValueType::Number: {
            double n = value.asNumber();
            if (!std::isfinite(n)) {
                out = nullptr;
            } else if (auto i = value.asInteger()) {
                out = static_cast<std::int64_t>(*i);
            } else {
                out = n;
            }
            return true;
        }
        case ValueType::String: out = value.asString(); return true;
        case ValueType::Table: return encodeTable(*value.asTable(), out);
        case ValueType::Function: return fail("cannot encode a function");
        case ValueType::Object: return fail("cannot encode an object");
        }
        return false;
    }

    bool encodeTable(const Table& table, J& out) {
        if (!open.insert(&table).second) return fail("cannot encode a table that contains itself");
        bool ok = true;
        if (!table.empty() && table.length() == table.size()) {
            out = J::array();
            for (std::size_t i = 1; i <= table.length() && ok; ++i) {
                J item;
                ok = encode(table.get(static_cast<double>(i)), item);
                out.push_back(std::move(item));
            }
        } else {
            out = J::object();
            for (const auto& [k, v] : table) {
                if (!k.isString() && !k.isNumber() && !k.isBoolean()) {
                    ok = fail("cannot encode a key of type " + std::string(k.typeName()));
                    break;
                }
                J item;
                if (!(ok = encode(v, item))) break;
                out[keyText(k)] = std::move(item);
            }
        }
        open.erase(&table);
        return ok;
    }
};

template <class J>
std::optional<std::string> encodeWith(const Value& value, const EncodeOptions& options, std::string* error) {
    Encoder<J> encoder{options, {}, {}};
    J doc;
    if (!encoder.encode(value, doc)) {
        if (error) *error = encoder.error;
        return std::nullopt;
    }
    return doc.dump(options.indent, ' ', false, J::error_handler_t::replace);
}

Value toValue(const nlohmann::ordered_json& j) {
    switch (j.type()) {
    case nlohmann::json::value_t::null:
    case nlohmann::json::value_t::discarded: return {};
    case nlohmann::json::value_t::boolean: return j.get<bool>();
    case nlohmann::json::value_t::number_integer: return static_cast<double>(j.get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned: return static_cast<double>(j.get<std::uint64_t>());
    case nlohmann::json::value_t::number_float: return j.get<double>();
    case nlohmann::json::value_t::string: return j.get<std::string>();
    case nlohmann::json::value_t::array: {
        auto t = Table::make();
        double i = 1;
        for (const auto& item : j) t->set(i++, toValue(item));
        return t;
    }
    case nlohmann::json::value_t::object: {
        auto t = Table::make();
        for (const auto& [k, v] : j.items()) t->set(k, toValue(v));
        return t;
    }
    case nlohmann::json::value_t::binary: return {};
    }
    return {};
}

// Finds where the first JSON value of a text ends, without judging its validity (the parser
// does that): brackets are matched outside strings; a scalar runs to the next delimiter.
std::size_t endOfFirstValue(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i == text.size()) return i;
    char c = text[i];
    if (c == '{' || c == '[') {
        int depth = 0;
        bool inString = false;
        for (; i < text.size(); ++i) {
            char ch = text[i];
            if (inString) {
                if (ch == '\\') ++i;
                else if (ch == '"') inString = false;
            } else if (ch == '"') {
                inString = true;
            } else if (ch == '{' || ch == '[') {
                ++depth;
            } else if (ch == '}' || ch == ']') {
                if (--depth == 0) return i + 1;
            }
        }
        return text.size();
    }
    if (c == '"') {
        for (++i; i < text.size(); ++i) {
            if (text[i] == '\\') ++i;
            else if (text[i] == '"') return i + 1;
        }
        return text.size();
    }
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) && text[i] != ',' &&
           text[i] != ']' && text[i] != '}' && text[i] != '{' && text[i] != '[' && text[i] != '"')
        ++i;
    return i;
}

DecodeResult parse(std::string_view text, std::size_t end) {
    DecodeResult result;
    try {
        auto doc = nlohmann::ordered_json::parse(text.substr(0, end));
        result.value = toValue(doc);
        result.position = end;
    } catch (const nlohmann::json::parse_error& e) {
        result.error = e.what();
        if (result.error.empty()) result.error = "invalid JSON";
    }
    return result;
}

} // namespace

std::optional<std::string> encode(const Value& value, const EncodeOptions& options, std::string* error) {
    if (options.sortKeys) return encodeWith<nlohmann::json>(value, options, error);
    return encodeWith<nlohmann::ordered_json>(value, options, error);
}

DecodeResult decode(std::string_view text) { return parse(text, text.size()); }

DecodeResult decodeFirst(std::string_view text) { return parse(text, endOfFirstValue(text)); }

} // namespace engine::json
