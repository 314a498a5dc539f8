#include "qvlibrary/TextPattern.hpp"

#include "qvlibrary/QVAssert.hpp"

#include <cctype>
#include <cstdint>
#include <unordered_set>

namespace qv {

namespace {

[[noreturn]] void malformed(const std::string& pattern, std::string_view why) {
    raiseError("TextPattern", "pattern", std::string(why) + " in '" + pattern + "'");
}

bool classMatches(char cls, unsigned char c) {
    bool result;
    switch (std::tolower(static_cast<unsigned char>(cls))) {
    case 'a':
        result = std::isalpha(c);
        break;
    case 'c':
        result = std::iscntrl(c);
        break;
    case 'd':
        result = std::isdigit(c);
        break;
    case 'l':
        result = std::islower(c);
        break;
    case 'p':
        result = std::ispunct(c);
        break;
    case 's':
        result = std::isspace(c);
        break;
    case 'u':
        result = std::isupper(c);
        break;
    case 'w':
        result = std::isalnum(c);
        break;
    case 'x':
        result = std::isxdigit(c);
        break;
    default:
        return static_cast<unsigned char>(cls) == c;
    }
    if (std::isupper(static_cast<unsigned char>(cls))) result = !result;
    return result;
}

bool isClassLetter(char c) {
    switch (std::tolower(static_cast<unsigned char>(c))) {
    case 'a':
    case 'c':
    case 'd':
    case 'l':
    case 'p':
    case 's':
    case 'u':
    case 'w':
    case 'x':
        return true;
    default:
        return false;
    }
}

// The matcher works on a checked pattern, so it can trust its structure.
//
// Without captures, whether the rest of the pattern from item p matches at text offset s (and
// where it ends) depends on s and p alone. The matcher remembers every (s, p) that failed when it
// backtracks into it, so a chain of repetitions is tried in polynomial, not exponential, time,
// with the same results. The work of one search is still bounded: past `budget` character tests
// it stops with an AssertionError instead of running on.
struct Matcher {
    std::string_view text;
    std::string_view pattern;
    std::size_t budget;
    int depth = 0;
    mutable std::size_t steps = 0;
    std::unordered_set<std::uint64_t> failed;

    // Offset of the end of the single-character item starting at p.
    std::size_t itemEnd(std::size_t p) const {
        char c = pattern[p++];
        if (c == '%') return p + 1;
        if (c == '[') {
            if (pattern[p] == '^') ++p;
            do {
                if (pattern[p] == '%')
                    p += 2;
                else
                    ++p;
            } while (pattern[p] != ']');
            return p + 1;
        }
        return p;
    }

    bool setMatches(unsigned char c, std::size_t p, std::size_t endBracket) const {
        // p is just after '['; endBracket is the position of the closing ']'
        bool negate = false;
        if (pattern[p] == '^') {
            negate = true;
            ++p;
        }
        bool found = false;
        while (p < endBracket) {
            if (pattern[p] == '%') {
                if (classMatches(pattern[p + 1], c)) found = true;
                p += 2;
            } else if (p + 2 < endBracket && pattern[p + 1] == '-') {
                if (static_cast<unsigned char>(pattern[p]) <= c &&
                    c <= static_cast<unsigned char>(pattern[p + 2]))
                    found = true;
                p += 3;
            } else {
                if (static_cast<unsigned char>(pattern[p]) == c) found = true;
                ++p;
            }
        }
        return found != negate;
    }

    bool singleMatches(std::size_t s, std::size_t p, std::size_t ep) const {
        if (++steps > budget) raiseError("TextPattern", "find", "pattern too complex");
        if (s >= text.size()) return false;
        unsigned char c = static_cast<unsigned char>(text[s]);
        switch (pattern[p]) {
        case '.':
            return true;
        case '%':
            return classMatches(pattern[p + 1], c);
        case '[':
            return setMatches(c, p + 1, ep - 1);
        default:
            return static_cast<unsigned char>(pattern[p]) == c;
        }
    }

    // match(s, p) for a backtracking step: a pair that failed once is not tried again.
    std::size_t retry(std::size_t s, std::size_t p) {
        const std::uint64_t key = static_cast<std::uint64_t>(s) * (pattern.size() + 1) + p;
        if (failed.count(key) != 0) return npos;
        std::size_t r = match(s, p);
        if (r == npos) failed.insert(key);
        return r;
    }

    // End of the match of pattern[p..] at text offset s, or npos.
    std::size_t match(std::size_t s, std::size_t p) {
        if (++depth > 200) raiseError("TextPattern", "find", "pattern too complex");
        struct Guard {
            int& d;
            ~Guard() { --d; }
        } guard{depth};
        while (true) {
            if (p == pattern.size()) return s;
            if (pattern[p] == '$' && p + 1 == pattern.size()) return s == text.size() ? s : npos;
            std::size_t ep = itemEnd(p);
            char q = ep < pattern.size() ? pattern[ep] : '\0';
            switch (q) {
            case '?': {
                if (singleMatches(s, p, ep)) {
                    std::size_t r = retry(s + 1, ep + 1);
                    if (r != npos) return r;
                }
                p = ep + 1;
                continue;
            }
            case '+':
            case '*': {
                std::size_t count = 0;
                while (singleMatches(s + count, p, ep))
                    ++count;
                std::size_t least = q == '+' ? 1 : 0;
                while (count + 1 > least) {
                    std::size_t r = retry(s + count, ep + 1);
                    if (r != npos) return r;
                    if (count == 0) break;
                    --count;
                }
                return npos;
            }
            case '-': {
                while (true) {
                    std::size_t r = retry(s, ep + 1);
                    if (r != npos) return r;
                    if (!singleMatches(s, p, ep)) return npos;
                    ++s;
                }
            }
            default:
                if (!singleMatches(s, p, ep)) return npos;
                ++s;
                p = ep;
                continue;
            }
        }
    }

    static constexpr std::size_t npos = std::string_view::npos;
};

void check(const std::string& pattern) {
    std::size_t p = 0;
    if (!pattern.empty() && pattern[0] == '^') p = 1;
    bool itemBefore = false;
    while (p < pattern.size()) {
        char c = pattern[p];
        if (c == '$' && p + 1 == pattern.size()) break;
        if (c == '(' || c == ')') malformed(pattern, "captures are not supported");
        if ((c == '*' || c == '+' || c == '-' || c == '?') && itemBefore) {
            itemBefore = false;
            ++p;
            continue;
        }
        if (c == '%') {
            if (p + 1 >= pattern.size()) malformed(pattern, "pattern ends with '%'");
            char n = pattern[p + 1];
            if (std::isalnum(static_cast<unsigned char>(n)) && !isClassLetter(n))
                malformed(pattern, std::string("unsupported class '%") + n + "'");
            p += 2;
        } else if (c == '[') {
            ++p;
            if (p < pattern.size() && pattern[p] == '^') ++p;
            bool first = true;
            while (true) {
                if (p >= pattern.size()) malformed(pattern, "missing ']'");
                if (pattern[p] == ']' && !first) break;
                if (pattern[p] == '%') {
                    if (p + 1 >= pattern.size()) malformed(pattern, "missing ']'");
                    p += 2;
                } else {
                    ++p;
                }
                first = false;
            }
            ++p;
        } else {
            ++p;
        }
        itemBefore = true;
    }
}

} // namespace

TextPattern::TextPattern(std::string pattern) : pattern_(std::move(pattern)) {
    check(pattern_);
}

std::optional<TextPattern::Match> TextPattern::find(std::string_view text, std::size_t from) const {
    std::string_view body = pattern_;
    bool anchored = !body.empty() && body[0] == '^';
    if (anchored) body.remove_prefix(1);
    // Far more than any search of near-linear work needs: a million character tests, and a
    // thousand for each character of the text.
    const std::size_t budget = 1000000 + 1000 * text.size();
    Matcher m{text, body, budget, 0, 0, {}};
    for (std::size_t s = from; s <= text.size(); ++s) {
        std::size_t e = m.match(s, 0);
        if (e != Matcher::npos) return Match{s, e};
        if (anchored) break;
    }
    return std::nullopt;
}

} // namespace qv
