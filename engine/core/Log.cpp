#include "engine/core/Log.hpp"
#include "engine/core/LogConsole.hpp"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace engine::log {

namespace {
Sink& sink() {
    static Sink s;
    return s;
}
bool& consoleEnabled() {
    static bool enabled = true;
    return enabled;
}
bool& verboseConsole() {
    static bool on = false;
    return on;
}

// Whether `who` reads as a name: one word of letters, digits, ".", "_", "-" or "/".
bool isName(std::string_view who) {
    if (who.empty() || who.size() > 48) return false;
    for (char c : who)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-' && c != '/') return false;
    return true;
}
} // namespace

std::string consoleForm(std::string_view message) {
    // The level is the stream's business: a leading "WARNING : " or "Error: " goes.
    for (std::string_view level : {"WARNING", "Warning", "ERROR", "Error"}) {
        if (!message.starts_with(level)) continue;
        std::string_view rest = message.substr(level.size());
        for (std::string_view separator : {" : ", ": "})
            if (rest.starts_with(separator)) {
                message = rest.substr(separator.size());
                break;
            }
    }
    // "Unit :: WARNING :: what" (older units, whose names may hold spaces).
    if (const std::size_t at = message.find(" :: "); at != std::string_view::npos && at > 0 && at <= 48) {
        std::string_view rest = message.substr(at + 4);
        for (std::string_view level : {"WARNING :: ", "Warning :: ", "ERROR :: ", "Error :: "})
            if (rest.starts_with(level)) rest.remove_prefix(level.size());
        while (rest.starts_with(' '))
            rest.remove_prefix(1);
        return std::string(message.substr(0, at)) + ": " + std::string(rest);
    }
    for (std::string_view separator : {" : ", ": "}) {
        const std::size_t at = message.find(separator);
        if (at != std::string_view::npos && isName(message.substr(0, at)))
            return std::string(message.substr(0, at)) + ": " + std::string(message.substr(at + separator.size()));
    }
    return "pottlebrook: " + std::string(message);
}

namespace {

// The length of the UTF-8 sequence that starts `text` when it is well formed and not a C1 control
// (U+0080 to U+009F, which a terminal may take as a command); 0 otherwise.
std::size_t printableSequence(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xbf; // the range of the second byte
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        if (lead == 0xc2) low = 0xa0;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0) low = 0xa0;
        if (lead == 0xed) high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xbf) return 0;
    return length;
}

} // namespace

std::string printable(std::string_view text, bool keepLines) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        if (c >= 0x80) {
            if (const std::size_t length = printableSequence(text.substr(i))) {
                out.append(text.substr(i, length));
                i += length;
                continue;
            }
        }
        if (keepLines && (c == '\n' || c == '\t')) {
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
        ++i;
    }
    return out;
}

void print(Level level, std::string_view message) {
    if (consoleEnabled() && (level >= Level::Warning || verboseConsole())) {
        // One write a line on the unbuffered standard error: each line is out as it is printed,
        // whatever the stream is connected to, and lines of other threads do not cut into it.
        const std::string line =
            printable(level >= Level::Warning ? consoleForm(message) : std::string(message), true) + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    if (sink()) sink()(level, message);
}

Sink setSink(Sink s) {
    Sink previous = std::move(sink());
    sink() = std::move(s);
    return previous;
}

void setConsoleEnabled(bool enabled) { consoleEnabled() = enabled; }

void setVerbose(bool on) { verboseConsole() = on; }

bool verbose() { return verboseConsole(); }

bool verboseRequestedByEnvironment() {
    const char* value = std::getenv(kVerboseVariable);
    return value && *value && std::string_view(value) != "0";
}

} // namespace engine::log
