/*
 * Checks how log messages are shaped for the console and where they go. The pure text functions
 * are run over tables of cases, while the tests of the sink, the streams and the environment
 * change state of the whole process. Those tests save the old setting first and put it back
 * afterwards, so that later tests in the same executable are not affected.
 */
#include "engine/core/LogConsole.hpp"

#include "engine/core/Log.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

TEST(LogConsoleTest, WarningsAndErrorsTakeOneFormWhoThenWhat) {
    // A level word is dropped and the separator after the source becomes a colon. Text without a
    // recognised source gets the program's name, even when a colon follows later in the sentence.
    // A word such as "debug" is no dropped level and stays in the message.
    const std::pair<std::string, std::string> cases[] = {
        {"WARNING : QVStyle : newText - no font given", "QVStyle: newText - no font given"},
        {"ERROR : QVGameObject : addFeaturesTo - not a table", "QVGameObject: addFeaturesTo - not a table"},
        {"System: cannot start the browser for x", "System: cannot start the browser for x"},
        {"audio: play - no free channel", "audio: play - no free channel"},
        {"QVTableToFile: cannot read a.json: bad", "QVTableToFile: cannot read a.json: bad"},
        {"cannot write the picture", "pottlebrook: cannot write the picture"},
        {"a long sentence with words: then more", "pottlebrook: a long sentence with words: then more"},
        {"WARNING : something odd", "pottlebrook: something odd"},
        {"RAZoz :: Error ::  Download of ads information failed", "RAZoz: Download of ads information failed"},
        {"RAZoz - QVNativeAd :: WARNING :: Unknown screen x", "RAZoz - QVNativeAd: Unknown screen x"},
        {"QVAnalytics :: debug :: sent", "QVAnalytics: debug :: sent"},
        {"", "pottlebrook: "},
    };
    for (const auto& [message, shown] : cases)
        EXPECT_EQ(engine::log::consoleForm(message), shown) << message;
}

// The console's choice never reaches the sink: what the tests read of the traces stays.
TEST(LogConsoleTest, TheSinkGetsEveryLineWhateverTheConsoleShows) {
    std::vector<std::string> lines;
    // The sink captures the local list by reference, so the previous one must be back before this
    // test returns.
    auto previous = engine::log::setSink([&](engine::log::Level, std::string_view l) { lines.emplace_back(l); });
    const bool wasVerbose = engine::log::verbose();
    for (bool verbose : {false, true}) {
        engine::log::setVerbose(verbose);
        engine::log::info("QVNGoogleAnalytics.sendViewHit()");
        engine::log::warning("audio: play - no free channel");
    }
    engine::log::setVerbose(wasVerbose);
    engine::log::setSink(previous);
    // Two lines in each of two passes: the info line arrives even while the console is not
    // verbose.
    EXPECT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "QVNGoogleAnalytics.sendViewHit()");
}

// What reaches a terminal cannot drive it: escapes, carriage returns, DEL, C1 controls and broken
// UTF-8 show as text; letters of any script stay as they are.
TEST(LogConsoleTest, PrintableTextEscapesControlBytesAndKeepsWords) {
    struct Case {
        std::string text;
        std::string oneLine;   // keepLines false
        std::string keptLines; // keepLines true
    };
    // The literal is split after \x9b because a hex escape takes every hex digit that follows and
    // would swallow the "31". The text with a NUL gives its length, 3 + 1 + 3 = 7, or it would end
    // at the NUL. \xc0\xaf is a slash in too many bytes and \xed\xa0\x80 is a surrogate; neither
    // is valid UTF-8, so their bytes are escaped one by one.
    const std::vector<Case> cases{
        {"unknown store \"\x1b[2J\"", "unknown store \"\\x1b[2J\"", "unknown store \"\\x1b[2J\""},
        {"a\rb\x7f\x01", "a\\rb\\x7f\\x01", "a\\rb\\x7f\\x01"},
        {"two\nlines\tand", "two\\nlines\\tand", "two\nlines\tand"},
        {"Crème brûlée, 鍋 and 🍳", "Crème brûlée, 鍋 and 🍳", "Crème brûlée, 鍋 and 🍳"},
        {"c1 \xc2\x9b" "31m csi", "c1 \\xc2\\x9b31m csi", "c1 \\xc2\\x9b31m csi"},
        {"raw \x9b and cut \xe2\x82", "raw \\x9b and cut \\xe2\\x82", "raw \\x9b and cut \\xe2\\x82"},
        {"overlong \xc0\xaf surrogate \xed\xa0\x80", "overlong \\xc0\\xaf surrogate \\xed\\xa0\\x80",
         "overlong \\xc0\\xaf surrogate \\xed\\xa0\\x80"},
        {std::string("nul\0end", 7), "nul\\x00end", "nul\\x00end"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::log::printable(c.text), c.oneLine) << c.oneLine;
        // Keeping lines spares newline and tab; a carriage return is escaped in both modes.
        EXPECT_EQ(engine::log::printable(c.text, true), c.keptLines) << c.oneLine;
    }
}

// Every line the console shows, the verbose traces too, is on standard error the moment it is
// printed (a pipe reader sees it while the program runs), with its controls escaped; standard
// output stays for what a scenario prints.
TEST(LogConsoleTest, ConsoleLinesAreOnStandardErrorAsTheyArePrinted) {
    FILE* errFile = std::tmpfile();
    FILE* outFile = std::tmpfile();
    ASSERT_TRUE(errFile && outFile);
    // Text still buffered from before must leave now, or it would end up in the temporary files
    // after the switch.
    std::fflush(stdout);
    std::fflush(stderr);
    // The streams are redirected at descriptor level, so output counts whichever way it is
    // written; the duplicates are the way back.
    const int savedErr = ::dup(2), savedOut = ::dup(1);
    ::dup2(::fileno(errFile), 2);
    ::dup2(::fileno(outFile), 1);
    const bool wasVerbose = engine::log::verbose();
    auto previous = engine::log::setSink(nullptr);
    engine::log::setConsoleEnabled(true);
    engine::log::setVerbose(true);
    engine::log::info("Store: restore \x1b[31m");
    engine::log::warning("WARNING : QVStyle : newText - no font");
    // Read back before anything is flushed: an unbuffered line is already in the file.
    auto contents = [](FILE* file) {
        std::string text;
        char buffer[256];
        ssize_t n = 0;
        // The descriptor shares its file position with the redirected stream. pread takes its own
        // offset, the number of bytes read so far, and leaves that position alone, so reading
        // cannot shift where the next line is written.
        while ((n = ::pread(::fileno(file), buffer, sizeof buffer, static_cast<off_t>(text.size()))) > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        return text;
    };
    const std::string err = contents(errFile);
    // Standard output may be buffered: without this flush a line wrongly sent there would go
    // unnoticed.
    std::fflush(stdout);
    const std::string out = contents(outFile);
    // Everything is put back before the comparisons, so that a failure message reaches the real
    // output and not a temporary file.
    engine::log::setVerbose(wasVerbose);
    engine::log::setSink(previous);
    ::dup2(savedErr, 2);
    ::dup2(savedOut, 1);
    ::close(savedErr);
    ::close(savedOut);
    std::fclose(errFile);
    std::fclose(outFile);
    EXPECT_EQ(err, "Store: restore \\x1b[31m\nQVStyle: newText - no font\n");
    EXPECT_EQ(out, "");
}

TEST(LogConsoleTest, TheEnvironmentAsksForAVerboseConsoleWithAnythingButZero) {
    const char* saved = std::getenv(engine::log::kVerboseVariable);
    // Copied because the text getenv points to may change once the variable is set again.
    const std::string keep = saved ? saved : "";
    const std::pair<const char*, bool> cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}};
    for (const auto& [value, verbose] : cases) {
        if (value)
            ::setenv(engine::log::kVerboseVariable, value, 1);
        else
            ::unsetenv(engine::log::kVerboseVariable);
        EXPECT_EQ(engine::log::verboseRequestedByEnvironment(), verbose) << (value ? value : "(unset)");
    }
    // Decided by the pointer and not by the copy, so a variable that was set but empty is restored
    // as empty instead of being removed.
    if (saved)
        ::setenv(engine::log::kVerboseVariable, keep.c_str(), 1);
    else
        ::unsetenv(engine::log::kVerboseVariable);
}

} // namespace
