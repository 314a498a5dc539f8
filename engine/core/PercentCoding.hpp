#pragma once
// Hexadecimal digits and "%XX" sequences of texts that travel in URLs and data files.

#include <optional>
#include <string>
#include <string_view>

namespace engine::percent {

/// The value of one hexadecimal digit (either case), or -1 for any other character.
int hexDigit(char c);

/// What decode does with a "%" that is not followed by two hexadecimal digits.
enum class Malformed {
    Refuse, ///< the whole text is refused (nullopt)
    Keep,   ///< the "%" stays as it is and decoding goes on after it
};

struct DecodeOptions {
    Malformed malformed = Malformed::Refuse;
};

/// Replaces every "%XX" with the byte it names; other characters (a "+" too) stay as they are.
std::optional<std::string> decode(std::string_view text, DecodeOptions options = {});

} // namespace engine::percent
