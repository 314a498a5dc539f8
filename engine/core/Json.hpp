#pragma once
// JSON both ways for the dynamic value model. Objects become tables with string keys, arrays
// become lists; a table whose keys are exactly 1..n encodes as an array, any other as an object.

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Value.hpp"

namespace engine::json {

/// The deepest nesting of arrays and objects either way: a text nested deeper does not decode,
/// and a value nested deeper does not encode. It keeps the stack and the time of both bounded.
inline constexpr int kMaxNesting = 512;

struct EncodeOptions {
    /// Spaces per indentation level; negative gives the compact form.
    int indent = -1;
    /// Sorts object keys, giving one canonical text for equal documents.
    bool sortKeys = false;
};

/// Encodes a value. Whole numbers print without a fraction, other numbers with enough digits to
/// read back exactly; non-finite numbers become null. Functions, objects, reference keys, cycles
/// and tables nested more than kMaxNesting deep cannot be encoded: the answer is nullopt and
/// `error` says why.
std::optional<std::string> encode(const Value& value, const EncodeOptions& options = {},
                                  std::string* error = nullptr);

struct DecodeResult {
    Value value;
    /// The offset right after the first decoded value (0 on failure).
    std::size_t position = 0;
    /// Empty on success; otherwise what is wrong and where.
    std::string error;
    bool ok() const { return error.empty(); }
};

/// Decodes a whole text: anything but whitespace after the value is an error. null decodes to nil.
/// Arrays and objects nested more than kMaxNesting deep are an error.
DecodeResult decode(std::string_view text);
/// Decodes the first value of a text and says where it ended; what follows it is not read.
DecodeResult decodeFirst(std::string_view text);

} // namespace engine::json
