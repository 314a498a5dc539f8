/*
 * Checks percent decoding: the value of single hex digits, then whole texts under both rules for a
 * malformed percent sign. Each text is decoded twice, once refusing and once keeping what is
 * malformed.
 */
#include "engine/core/PercentCoding.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using engine::percent::decode;
using engine::percent::hexDigit;
using engine::percent::Malformed;

TEST(PercentCodingTest, HexDigitsOfEitherCaseAndNothingElse) {
    EXPECT_EQ(hexDigit('0'), 0);
    EXPECT_EQ(hexDigit('9'), 9);
    EXPECT_EQ(hexDigit('a'), 10);
    EXPECT_EQ(hexDigit('F'), 15);
    // Mostly the direct neighbours of the valid ranges, such as '/' before '0' and ':' after '9',
    // where an off-by-one comparison would show.
    for (char c : {'g', 'G', '/', ':', '@', '`', ' ', '\0', '%'})
        EXPECT_EQ(hexDigit(c), -1) << static_cast<int>(c);
}

TEST(PercentCodingTest, DecodesSequencesAndTreatsABadPercentByTheChosenRule) {
    struct Case {
        std::string text;
        std::optional<std::string> refused; // Malformed::Refuse
        std::string kept;                   // Malformed::Keep
    };
    // Keeping a bad percent copies that sign and goes on right behind it, so "%%41" gives "%A". A
    // plus sign is not turned into a space. The decoded NUL needs a string with an explicit
    // length.
    const Case cases[] = {
        {"", "", ""},
        {"plain_text+1", "plain_text+1", "plain_text+1"},
        {"%7B%22a%22%3A1%7D", R"({"a":1})", R"({"a":1})"},
        {"%e2%82%ac", "\xe2\x82\xac", "\xe2\x82\xac"},
        {"%00x", std::string("\0x", 2), std::string("\0x", 2)},
        {"%41", "A", "A"},
        {"100%", std::nullopt, "100%"},
        {"%4", std::nullopt, "%4"},
        {"%zz%41", std::nullopt, "%zzA"},
        {"%%41", std::nullopt, "%A"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode(c.text), c.refused) << c.text;
        EXPECT_EQ(decode(c.text, {.malformed = Malformed::Keep}), c.kept) << c.text;
    }
}

} // namespace
