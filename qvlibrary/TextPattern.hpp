#pragma once
// Text patterns, the one matcher behind every operation that takes a separator or key pattern
// (`split` of QVString, `unrequire`). The forms understood:
//
//   x        a plain character matches itself
//   .        any character
//   %x       with x not a letter or digit: the character x itself ("%." is a literal dot)
//   %a %c %d %l %p %s %u %w %x   letters, control characters, digits, lower case, punctuation,
//            white space, upper case, letters and digits, hexadecimal digits; upper case letters
//            (%A, %D ...) stand for the complement
//   [set]    any character of the set: characters, ranges a-z and the % classes; [^set] the
//            complement
//   * + - ?  after a single-character item: 0 or more (longest), 1 or more (longest), 0 or more
//            (shortest), 0 or 1
//   ^ ... $  anchors at the start of the pattern and at its end
//
// Captures and the other special forms are not supported: a pattern using them, or a malformed
// pattern, throws qv::AssertionError.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class TextPattern {
public:
    /// Checks the pattern; throws qv::AssertionError when it is malformed or unsupported.
    explicit TextPattern(std::string pattern);

    struct Match {
        std::size_t begin; ///< offset of the first matched byte
        std::size_t end;   ///< offset after the last matched byte
    };

    /// The first match starting at `from` or later, or nothing.
    std::optional<Match> find(std::string_view text, std::size_t from = 0) const;
    /// Whether the pattern matches somewhere in the text.
    bool matches(std::string_view text) const { return find(text).has_value(); }

    const std::string& pattern() const { return pattern_; }

private:
    std::string pattern_;
};

} // namespace qv
