/*
 * Turns hexadecimal digits into numbers and uses them to decode "%XX" sequences in one
 * left-to-right pass, so a decoded byte is not read again.
 */
#include "engine/core/PercentCoding.hpp"

namespace engine::percent {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> decode(std::string_view text, DecodeOptions options) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // A digit past the end counts as -1, so a final "%4" is malformed; "%41" gives 4 * 16 + 1
        // = 65, "A".
        const int high = i + 1 < text.size() ? hexDigit(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? hexDigit(text[i + 2]) : -1;
        if (high < 0 || low < 0) {
            if (options.malformed == Malformed::Refuse) return std::nullopt;
            out += '%';
            continue;
        }
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

} // namespace engine::percent
