#include "engine/core/Log.hpp"

#include <cstdio>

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
} // namespace

void print(Level level, std::string_view message) {
    if (consoleEnabled()) {
        std::FILE* out = level >= Level::Warning ? stderr : stdout;
        std::fwrite(message.data(), 1, message.size(), out);
        std::fputc('\n', out);
    }
    if (sink()) sink()(level, message);
}

Sink setSink(Sink s) {
    Sink previous = std::move(sink());
    sink() = std::move(s);
    return previous;
}

void setConsoleEnabled(bool enabled) { consoleEnabled() = enabled; }

} // namespace engine::log
