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

void print(Level level, std::string_view message) {
    if (consoleEnabled()) {
        if (level >= Level::Warning) {
            const std::string line = consoleForm(message) + "\n";
            std::fwrite(line.data(), 1, line.size(), stderr);
        } else if (verboseConsole()) {
            std::fwrite(message.data(), 1, message.size(), stdout);
            std::fputc('\n', stdout);
        }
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
