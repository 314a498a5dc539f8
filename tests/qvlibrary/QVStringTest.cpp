/*
 * Checks splitting text by a pattern, the plain prefix test and the pattern matcher. The patterns
 * use % for character classes and escapes, so "%." is a literal dot while "." matches any
 * character. Most cases are tables of input and expected result, and the last test sets limits on
 * the matcher's work.
 */
#include "qvlibrary/QVString.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/TextPattern.hpp"
#include "tests/qvlibrary/AssertionText.hpp"

#include <gtest/gtest.h>

using qv::QVString;
using Parts = std::vector<std::string>;

struct SplitCase {
    std::string text;
    std::string separator;
    Parts parts;
};

TEST(QVStringTest, SplitKeepsInnerEmptyPartsAndDropsTheLeadingOne) {
    // One empty part at the start is dropped, and so is the one after a final separator, while
    // inner ones stay. "..a" cuts into "", "" and "a" and keeps the last two. "abc" split by "."
    // cuts into four empty parts, of which the two inner ones remain.
    const std::vector<SplitCase> cases = {
        {"a.b..c.", "%.", {"a", "b", "", "c"}},
        {".a", "%.", {"a"}},
        {"..a", "%.", {"", "a"}},
        {"abc", "%.", {"abc"}},
        {"", "%.", {}},
        {".", "%.", {}},
        {"qvlibrary.QVUtil", "%.", {"qvlibrary", "QVUtil"}},
        {"a,b,,c", ",", {"a", "b", "", "c"}},
        {"one  two three", " ", {"one", "", "two", "three"}},
        {"one  two\tthree", "%s+", {"one", "two", "three"}},
        {"a1b22c", "%d+", {"a", "b", "c"}},
        {"key=value", "=", {"key", "value"}},
        {"x--y", "%-", {"x", "", "y"}},
        {"abc", ".", {"", ""}}, // a bare dot matches any character
        {"a;b|c", "[;|]", {"a", "b", "c"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QVString::split(c.text, c.separator), c.parts)
            << "'" << c.text << "' by '" << c.separator << "'";
    }
}

TEST(QVStringTest, SplitToListGivesAListRecord) {
    // The list counts from 1, so the empty part between the two dots is entry 3.
    auto list = QVString::splitToList("a.b..c.", "%.");
    ASSERT_EQ(list->length(), 4u);
    EXPECT_EQ(list->get(3), engine::Value(""));
    EXPECT_EQ(list->get(4), engine::Value("c"));
}

TEST(QVStringTest, SeparatorsThatMatchNothingOrAreMalformedAreClearErrors) {
    // An empty match would never advance the scan.
    EXPECT_THROW(QVString::split("abc", "x*"), qv::AssertionError);
    // An empty separator matches without consuming anything, just like "x*" at the start of "abc".
    EXPECT_THROW(QVString::split("abc", ""), qv::AssertionError);
    // A lone %, an unclosed set and a group in brackets are refused with an error and are not read
    // as plain text.
    EXPECT_THROW(QVString::split("abc", "%"), qv::AssertionError);
    EXPECT_THROW(QVString::split("abc", "[ab"), qv::AssertionError);
    EXPECT_THROW(QVString::split("abc", "(b)"), qv::AssertionError);
}

TEST(QVStringTest, StartsWithIsAPlainComparison) {
    struct Case {
        std::string text, prefix;
        bool expected;
    };
    // "." and "%x" are ordinary characters here: "a.c" does not start with ".". An empty prefix
    // fits any text, including the empty one.
    const std::vector<Case> cases = {
        {"abc", "", true},   {"abc", "ab", true}, {"abc", "abc", true}, {"ab", "abc", false},
        {"abc", "b", false}, {"a.c", ".", false}, {"", "", true},       {"xyz", "%x", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QVString::startsWith(c.text, c.prefix), c.expected) << c.text << " / " << c.prefix;
    }
}

TEST(QVStringTest, TextPatternFindsTheFirstMatch) {
    // A match is a half-open range counted from 0. In the first case it ends at 24, just after
    // "plugin" and before ".so". No value means that nothing matches.
    struct Case {
        std::string pattern, text;
        std::optional<std::pair<std::size_t, std::size_t>> match;
    };
    // The earliest start wins even for the short repetition: "a-b" on "aaab" starts at 0 and
    // stretches to 4, although "ab" alone would match later.
    const std::vector<Case> cases = {
        {"LOADLIB: .*plugin", "LOADLIB: /usr/lib/plugin.so", std::pair{0u, 24u}},
        {"^b", "abc", std::nullopt},
        {"^a", "abc", std::pair{0u, 1u}},
        {"c$", "abcc", std::pair{3u, 4u}},
        {"%a+", "12ab3", std::pair{2u, 4u}},
        {"a-b", "aaab", std::pair{0u, 4u}},
        {"x?y", "zy", std::pair{1u, 2u}},
        {"[^%d]", "12a", std::pair{2u, 3u}},
        {"[a-c]+", "xxbcay", std::pair{2u, 5u}},
        {"%.", "abc", std::nullopt},
        {"%W", "ab-c", std::pair{2u, 3u}},
    };
    for (const auto& c : cases) {
        auto found = qv::TextPattern(c.pattern).find(c.text);
        if (!c.match) {
            EXPECT_FALSE(found) << c.pattern;
        } else {
            // Stops the test here on a missing match, since the next lines dereference it.
            ASSERT_TRUE(found) << c.pattern;
            EXPECT_EQ(found->begin, c.match->first) << c.pattern;
            EXPECT_EQ(found->end, c.match->second) << c.pattern;
        }
    }
}

TEST(QVStringTest, TextPatternWorkIsBounded) {
    // Chained repetitions that can never match answer at once, with the plain result.
    std::string chain;
    // Eight repetitions can share 24 letters in a huge number of ways. Trying each split before
    // giving up on the absent "b" would take far too long.
    for (int i = 0; i < 8; ++i)
        chain += "a*";
    EXPECT_FALSE(qv::TextPattern(chain + "b").find(std::string(24, 'a')));
    // With the "b" present the same pattern matches the whole text, 24 letters plus one, so the
    // bound must not change the result.
    auto found = qv::TextPattern(chain + "b").find(std::string(24, 'a') + "b");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->begin, 0u);
    EXPECT_EQ(found->end, 25u);
    std::string optional;
    // Forty optional letters multiply the choices in the same way, and the text again lacks the
    // final "b".
    for (int i = 0; i < 40; ++i)
        optional += "a?";
    EXPECT_FALSE(qv::TextPattern(optional + std::string(40, 'a') + "b").find(std::string(60, 'a')));

    // A search whose work grows with the square of a long text stops with an AssertionError.
    EXPECT_EQ(qvtest::assertionOf([] { qv::TextPattern("a*a*b").find(std::string(20000, 'a')); }),
              "ERROR : TextPattern : find - pattern too complex");
    // A long text searched for something it lacks is ordinary work.
    EXPECT_FALSE(qv::TextPattern("%d").find(std::string(1000000, 'a')));
}
