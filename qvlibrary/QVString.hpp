#pragma once
// Text operations shared by every unit: `split` by a separator pattern, `startsWith`, and the
// value text of messages (injectiveToString).

#include "engine/core/Value.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace qv {

class TextPattern;

/// A text in double quotes (nothing escaped); any other value in its default text form.
std::string injectiveToString(const engine::Value& value);

struct QVString {
    /// The parts of `text` between matches of `separator`, a text pattern (see TextPattern:
    /// a literal dot is written "%."; plain characters match themselves). An empty part in
    /// front of a separator at the very start is dropped, other empty parts stay, a separator
    /// at the very end adds no empty part, and an empty text gives no parts. A separator that
    /// matches an empty text throws qv::AssertionError.
    static std::vector<std::string> split(std::string_view text, const std::string& separator);
    static std::vector<std::string> split(std::string_view text, const TextPattern& separator);
    /// The same parts as a list record.
    static engine::TablePtr splitToList(std::string_view text, const std::string& separator);

    /// Whether the first bytes of `text` equal `prefix` (a plain comparison, no pattern).
    static bool startsWith(std::string_view text, std::string_view prefix) {
        return text.substr(0, prefix.size()) == prefix;
    }
};

} // namespace qv
