/*
 * Cuts text by searching for the separator from a moving position. The overloads that take the
 * separator as a string wrap it in a TextPattern and end in the same loop.
 */
#include "qvlibrary/QVString.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/TextPattern.hpp"

namespace qv {

std::string injectiveToString(const engine::Value& value) {
    if (value.isString()) return "\"" + value.asString() + "\"";
    return value.toString();
}

std::vector<std::string> QVString::split(std::string_view text, const TextPattern& separator) {
    std::vector<std::string> parts;
    std::size_t position = 0;
    while (position < text.size()) {
        auto match = separator.find(text, position);
        if (!match) break;
        // An empty match would stop position from advancing, and the loop would not end.
        if (match->end == match->begin)
            raiseError("QVString", "split", "separator '" + separator.pattern() + "' matches an empty text");
        // With the separator ",", the text ",a,,b" gives "a", "" and "b": the match at offset 0 is
        // the one that adds no part.
        if (!(match->begin == 0 && position == 0)) {
            parts.emplace_back(text.substr(position, match->begin - position));
        }
        position = match->end;
    }
    if (position < text.size()) parts.emplace_back(text.substr(position));
    return parts;
}

std::vector<std::string> QVString::split(std::string_view text, const std::string& separator) {
    return split(text, TextPattern(separator));
}

engine::TablePtr QVString::splitToList(std::string_view text, const std::string& separator) {
    auto list = engine::Table::make();
    for (auto& part : split(text, separator))
        list->push(std::move(part));
    return list;
}

} // namespace qv
