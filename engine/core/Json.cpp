/*
 * Converts values to JSON text and JSON text to values. For encoding, one Encoder walks the value
 * recursively and appends to a single string; a failure comes back through the recursion as false,
 * and the unfinished text is then dropped. For decoding, the nlohmann parser reports each piece to
 * a TableBuilder, which keeps a stack of the containers still open. decodeFirst first measures
 * where the leading value ends and parses just that part, while decode hands over the whole text.
 * Both directions refuse nesting beyond kMaxNesting.
 */
#include "engine/core/Json.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <unordered_set>
#include <vector>

namespace engine::json {

namespace {

// --- Encoding ---------------------------------------------------------------------------------
// Written straight into the output text: no intermediate document, so large records cost one
// pass. The text matches the usual compact and indented layouts: "," and ":" compact; one
// member a line, ": " and the given indentation otherwise; empty containers as "{}" and "[]".

class Encoder {
public:
    explicit Encoder(const EncodeOptions& options) : options_(options) {}

    // The depth is the number of tables around this value, 0 for the outermost. After a false
    // answer out_ holds half-written text that must not be used.
    bool encode(const Value& value, int depth) {
        switch (value.type()) {
        case ValueType::Nil:
            out_ += "null";
            return true;
        case ValueType::Boolean:
            out_ += value.asBoolean() ? "true" : "false";
            return true;
        case ValueType::Number:
            writeNumber(value);
            return true;
        case ValueType::String:
            writeString(value.asString());
            return true;
        case ValueType::Table:
            return encodeTable(*value.asTable(), depth);
        case ValueType::Function:
            return fail("cannot encode a function");
        case ValueType::Object:
            return fail("cannot encode an object");
        }
        return false;
    }

    std::string& text() { return out_; }
    const std::string& error() const { return error_; }

private:
    // Only the first message is kept. The constant false lets callers report and leave in one
    // statement.
    bool fail(std::string why) {
        if (error_.empty()) error_ = std::move(why);
        return false;
    }

    // A key that is neither string nor number is read as a boolean, so encodeObject must turn away
    // other types before calling this.
    static std::string keyText(const Value& key) {
        if (key.isString()) return key.asString();
        if (key.isNumber()) return formatNumber(key.asNumber());
        return key.asBoolean() ? "true" : "false";
    }

    void newline(int depth) {
        // A negative indent means compact text. An indent of 0 still breaks lines but adds no
        // spaces; an indent of 4 at depth 2 gives 8 spaces.
        if (options_.indent < 0) return;
        out_ += '\n';
        out_.append(static_cast<std::size_t>(depth * options_.indent), ' ');
    }

    bool encodeTable(const Table& table, int depth) {
        // Since depth starts at 0, exactly kMaxNesting tables may lie within each other. The limit
        // also bounds the recursion.
        if (depth >= kMaxNesting)
            return fail("cannot encode tables nested more than " + std::to_string(kMaxNesting) + " deep");
        // The set holds only the tables on the path from the root to here. A table met twice side
        // by side is written twice; one met inside itself is refused.
        if (!open_.insert(&table).second) return fail("cannot encode a table that contains itself");
        // A table is an array only when its list part is all it has. With two list items and one
        // named field, length is 2 and size is 3, so it becomes an object, as does an empty table.
        bool ok = table.length() > 0 && table.length() == table.size() ? encodeArray(table, depth)
                                                                       : encodeObject(table, depth);
        open_.erase(&table);
        return ok;
    }

    bool encodeArray(const Table& table, int depth) {
        out_ += '[';
        // List positions start at 1, so the loop runs up to and including the length.
        for (std::size_t i = 1; i <= table.length(); ++i) {
            if (i > 1) out_ += ',';
            newline(depth + 1);
            if (!encode(table.get(static_cast<double>(i)), depth + 1)) return false;
        }
        newline(depth);
        out_ += ']';
        return true;
    }

    bool encodeObject(const Table& table, int depth) {
        // Members as (key text, value); keys that are not strings are named by their text form,
        // and where two keys share a text (1 and "1") the later one wins, as a JSON object allows
        // only one.
        std::vector<std::pair<std::string, Value>> members;
        members.reserve(table.size());
        bool mixedKeys = false;
        for (const auto& [k, v] : table) {
            if (!k.isString() && !k.isNumber() && !k.isBoolean())
                return fail("cannot encode a key of type " + std::string(k.typeName()));
            // String keys cannot clash with each other, so the extra pass is needed only once
            // another kind of key turns up.
            mixedKeys = mixedKeys || !k.isString();
            members.emplace_back(keyText(k), v); // a copy: list items are not stored in the table as pairs
        }
        // This must come before the sort: which of two keys is the later one is judged by the
        // table's own order.
        if (mixedKeys) dropShadowedKeys(members);
        if (options_.sortKeys)
            std::stable_sort(members.begin(), members.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
        // Handled apart so that indented output gives "{}" without a line break inside.
        if (members.empty()) {
            out_ += "{}";
            return true;
        }
        out_ += '{';
        bool first = true;
        for (const auto& [key, value] : members) {
            if (!first) out_ += ',';
            first = false;
            newline(depth + 1);
            writeString(key);
            out_ += options_.indent < 0 ? ":" : ": ";
            if (!encode(value, depth + 1)) return false;
        }
        newline(depth);
        out_ += '}';
        return true;
    }

    // Walks from the back so that the last member of each text is met first and kept, then
    // reverses to restore the order. Keys 1, "x", "1" leave "x", "1", with the value of the last.
    static void dropShadowedKeys(std::vector<std::pair<std::string, Value>>& members) {
        std::unordered_set<std::string> seen;
        std::vector<std::pair<std::string, Value>> kept;
        for (auto it = members.rbegin(); it != members.rend(); ++it) {
            if (seen.insert(it->first).second) kept.push_back(*it);
        }
        std::reverse(kept.begin(), kept.end());
        members = std::move(kept);
    }

    void writeNumber(const Value& value) {
        double n = value.asNumber();
        // JSON has no notation for NaN or the infinities.
        if (!std::isfinite(n)) {
            out_ += "null";
            return;
        }
        // Ample room: the longest shortest-form double takes 24 characters (sign, 17 digits,
        // point, and an exponent such as e-308), a 64-bit integer at most 20.
        char buf[40];
        // Whole numbers that fit an integer are written without a point or exponent.
        if (auto i = value.asInteger()) {
            out_.append(buf, std::to_chars(buf, buf + sizeof buf, *i).ptr);
            return;
        }
        // The shortest digits that read back exactly, laid out as the usual JSON writers do:
        // plain decimals while the point falls within 15 digits or up to 3 zeros after it,
        // otherwise d.ddde+XX with at least two exponent digits.
        std::string_view sci(
            buf, static_cast<std::size_t>(
                     std::to_chars(buf, buf + sizeof buf, n, std::chars_format::scientific).ptr - buf));
        if (sci.front() == '-') {
            out_ += '-';
            sci.remove_prefix(1);
        }
        // Splits the text into bare digits and an exponent. For 1234.5 it is "1.2345e+03", which
        // gives digits "12345", exponent 3 and point 4.
        std::size_t e = sci.find('e');
        std::string digits;
        for (char c : sci.substr(0, e))
            if (c != '.') digits += c;
        int exponent = std::stoi(std::string(sci.substr(e + 1)));
        const int point = exponent + 1; // digits before the decimal point
        const int length = static_cast<int>(digits.size());
        // All digits lie before the point, so zeros fill the gap: digits "12" with point 4 would
        // give "1200.0".
        if (length <= point && point <= 15) {
            out_ += digits;
            out_.append(static_cast<std::size_t>(point - length), '0');
            out_ += ".0";
        } else if (0 < point && point <= 15) {
            // The point falls inside the digits: "12345" with point 4 gives "1234.5".
            out_.append(digits, 0, static_cast<std::size_t>(point));
            out_ += '.';
            out_.append(digits, static_cast<std::size_t>(point));
        } else if (-4 < point && point <= 0) {
            // For 0.00012 the digits are "12" and point is -3, so three zeros follow the point. At
            // 0.000012 point is -4 and the exponent form takes over.
            out_ += "0.";
            out_.append(static_cast<std::size_t>(-point), '0');
            out_ += digits;
        } else {
            // 0.000012 comes out as "1.2e-05". A single digit gets no point, as in "1e-07".
            out_ += digits[0];
            if (length > 1) {
                out_ += '.';
                out_.append(digits, 1);
            }
            out_ += exponent < 0 ? "e-" : "e+";
            int magnitude = exponent < 0 ? -exponent : exponent;
            if (magnitude < 10) out_ += '0';
            out_ += std::to_string(magnitude);
        }
    }

    // Minimal escaping: quote, backslash and control characters; other characters as they are.
    // Bytes that are not valid UTF-8 become U+FFFD, so the output is always valid JSON.
    void writeString(const std::string& s) {
        out_ += '"';
        // Read as unsigned, because plain char may be signed and bytes from 0x80 up would then
        // compare as negative.
        const auto* p = reinterpret_cast<const unsigned char*>(s.data());
        const auto* end = p + s.size();
        while (p < end) {
            unsigned char c = *p;
            if (c < 0x80) {
                switch (c) {
                case '"':
                    out_ += "\\\"";
                    break;
                case '\\':
                    out_ += "\\\\";
                    break;
                case '\b':
                    out_ += "\\b";
                    break;
                case '\f':
                    out_ += "\\f";
                    break;
                case '\n':
                    out_ += "\\n";
                    break;
                case '\r':
                    out_ += "\\r";
                    break;
                case '\t':
                    out_ += "\\t";
                    break;
                default:
                    // The remaining control characters are written as four hex digits, the first
                    // two being 00; the two nibbles of the byte give the others, so 0x1F ends in
                    // 1f.
                    if (c < 0x20) {
                        static const char* hex = "0123456789abcdef";
                        out_ += "\\u00";
                        out_ += hex[c >> 4];
                        out_ += hex[c & 15];
                    } else {
                        out_ += static_cast<char>(c);
                    }
                }
                ++p;
                continue;
            }
            std::size_t length = utf8SequenceLength(p, end);
            // Only one byte is skipped, so that a valid character right after a bad byte is still
            // found. A three-byte sequence cut after its second byte therefore yields two
            // replacement characters.
            if (length == 0) {
                out_ += "\xEF\xBF\xBD";
                ++p;
            } else {
                out_.append(reinterpret_cast<const char*>(p), length);
                p += length;
            }
        }
        out_ += '"';
    }

    // The length of the valid UTF-8 sequence at p (2..4), or 0 when it is not one.
    static std::size_t utf8SequenceLength(const unsigned char* p, const unsigned char* end) {
        unsigned char c = *p;
        std::size_t length;
        std::uint32_t cp;
        // The lead byte gives the length and the top bits of the code point. C0 and C1 are left
        // out because they could only start overlong forms, and F5 and above would pass U+10FFFF;
        // 80 to BF are continuation bytes and cannot lead.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            cp = c & 0x07;
        } else {
            return 0;
        }
        // This check must precede the loop, which would otherwise read past the end of a truncated
        // string.
        if (static_cast<std::size_t>(end - p) < length) return 0;
        for (std::size_t i = 1; i < length; ++i) {
            // Each continuation byte has the form 10xxxxxx and adds six bits. E2 82 AC goes from 2
            // to 0x82 to 0x20AC, the euro sign.
            if ((p[i] & 0xC0) != 0x80) return 0;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not valid.
        if ((length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return 0;
        return length;
    }

    // Held by reference, so the options must outlive the encoder.
    const EncodeOptions& options_;
    std::string out_;
    std::unordered_set<const Table*> open_; // tables being encoded, to refuse cycles
    std::string error_;
};

// --- Decoding ---------------------------------------------------------------------------------
// nlohmann's SAX parser feeds the values straight into tables: objects become tables with string
// keys in document order, arrays lists, null nil.

class TableBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    // In an array a null still takes up a position: in [1,null,3] the 3 is set at position 3.
    bool null() override { return put(Value()); }
    bool boolean(bool b) override { return put(b); }
    // Numbers become doubles, so integers beyond 2^53 may lose their last digits.
    bool number_integer(number_integer_t n) override { return put(static_cast<double>(n)); }
    bool number_unsigned(number_unsigned_t n) override { return put(static_cast<double>(n)); }
    bool number_float(number_float_t n, const string_t&) override { return put(n); }
    bool string(string_t& s) override { return put(std::move(s)); }
    // JSON text has no binary values; the parser's interface demands the method.
    bool binary(binary_t&) override { return put(Value()); }

    bool start_object(std::size_t) override { return open(true); }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_array() override { return close(); }
    bool key(string_t& k) override {
        // The name waits in the frame until its value arrives. The parser reports keys only inside
        // an object, so the stack is not empty here.
        stack_.back().key = std::move(k);
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        error_ = e.what();
        if (error_.empty()) error_ = "invalid JSON";
        // A false answer from a handler stops the parser.
        return false;
    }

    Value& result() { return root_; }
    const std::string& error() const { return error_; }

private:
    struct Frame {
        TablePtr table;
        bool isObject;
        std::string key; // the member being read (objects)
        double next = 1; // the next list position (arrays)
    };

    // Puts a finished value where it belongs: the root when no container is open, otherwise the
    // innermost one, under the waiting key or at the next list position.
    bool put(Value v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return true;
        }
        Frame& top = stack_.back();
        if (top.isObject)
            top.table->set(top.key, std::move(v));
        else
            top.table->set(top.next++, std::move(v));
        return true;
    }
    bool open(bool isObject) {
        if (stack_.size() >= static_cast<std::size_t>(kMaxNesting)) {
            // The parser does not call parse_error when a handler stops it, so the message is set
            // here for parse to pick up.
            error_ = "arrays and objects nested more than " + std::to_string(kMaxNesting) + " deep";
            return false;
        }
        auto table = Table::make();
        // The new table joins its parent before it is filled. The frame pushed next points to the
        // same table, so later members show up in the parent, and close has nothing to attach.
        put(table);
        stack_.push_back(Frame{std::move(table), isObject, {}, 1});
        return true;
    }
    bool close() {
        stack_.pop_back();
        return true;
    }

    std::vector<Frame> stack_;
    Value root_;
    std::string error_;
};

// Finds where the first JSON value of a text ends, without judging its validity (the parser
// does that): brackets are matched outside strings; a scalar runs to the next delimiter.
std::size_t endOfFirstValue(std::string_view text) {
    std::size_t i = 0;
    // The cast matters: isspace is undefined for negative char values. The skipped blanks still
    // count in the returned offset.
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i == text.size()) return i;
    char c = text[i];
    if (c == '{' || c == '[') {
        // Both kinds of bracket share one count, so a mismatched "[}" ends after two characters
        // and is left for the parser to reject. For [1,"]"] the bracket inside the string is
        // ignored and the end is 7.
        int depth = 0;
        bool inString = false;
        for (; i < text.size(); ++i) {
            char ch = text[i];
            if (inString) {
                // Skips the escaped character too, so that an escaped quote does not end the
                // string.
                if (ch == '\\')
                    ++i;
                else if (ch == '"')
                    inString = false;
            } else if (ch == '"') {
                inString = true;
            } else if (ch == '{' || ch == '[') {
                ++depth;
            } else if (ch == '}' || ch == ']') {
                if (--depth == 0) return i + 1;
            }
        }
        // The value never closes, so the whole text goes to the parser, which reports the error.
        return text.size();
    }
    if (c == '"') {
        for (++i; i < text.size(); ++i) {
            if (text[i] == '\\')
                ++i;
            else if (text[i] == '"')
                return i + 1;
        }
        return text.size();
    }
    // For "12,3" this stops at 2. Text that starts with a delimiter such as "," gives an end with
    // no value before it, which the parser refuses.
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) && text[i] != ',' &&
           text[i] != ']' && text[i] != '}' && text[i] != '{' && text[i] != '[' && text[i] != '"')
        ++i;
    return i;
}

DecodeResult parse(std::string_view text, std::size_t end) {
    DecodeResult result;
    TableBuilder builder;
    std::string_view input = text.substr(0, end);
    // By default the parser must use up all its input, so anything but blanks after the value is
    // an error. That is why decodeFirst has to cut the text beforehand.
    bool ok = nlohmann::json::sax_parse(input.begin(), input.end(), &builder);
    if (!ok) {
        result.error = builder.error().empty() ? "invalid JSON" : builder.error();
        return result;
    }
    result.value = std::move(builder.result());
    // Set only on success: for decode the full length of the text, for decodeFirst the offset just
    // past the first value.
    result.position = end;
    return result;
}

} // namespace

std::optional<std::string> encode(const Value& value, const EncodeOptions& options, std::string* error) {
    Encoder encoder(options);
    if (!encoder.encode(value, 0)) {
        // The error pointer may be null when the caller does not want the message.
        if (error) *error = encoder.error();
        return std::nullopt;
    }
    return std::move(encoder.text());
}

DecodeResult decode(std::string_view text) {
    return parse(text, text.size());
}

DecodeResult decodeFirst(std::string_view text) {
    return parse(text, endOfFirstValue(text));
}

} // namespace engine::json
