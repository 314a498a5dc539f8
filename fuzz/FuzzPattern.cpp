// Text patterns on any pattern and text: the input up to its first newline is the pattern, the
// rest the text. A bad pattern or a search past its work budget is an AssertionError; nothing
// crashes or runs on.

#include "fuzz/FuzzSupport.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVString.hpp"
#include "qvlibrary/TextPattern.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzzsupport::text(data, size);
    const std::size_t newline = input.find('\n');
    const std::string pattern(input.substr(0, newline));
    const std::string_view subject = newline == std::string_view::npos ? "" : input.substr(newline + 1);
    try {
        qv::TextPattern compiled(pattern);
        if (auto match = compiled.find(subject)) {
            if (match->begin > match->end || match->end > subject.size())
                fuzzsupport::fail("a match out of the text");
        }
        qv::QVString::split(subject, compiled);
    } catch (const qv::AssertionError&) {
    }
    return 0;
}
