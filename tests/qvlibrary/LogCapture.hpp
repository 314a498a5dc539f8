#pragma once
// Collects what the library prints while a test runs, keeping it off the console.

#include "engine/core/Log.hpp"

#include <string>
#include <vector>

namespace qvtest {

class LogCapture {
public:
    LogCapture() {
        previous_ = engine::log::setSink(
            [this](engine::log::Level, std::string_view line) { lines.emplace_back(line); });
        engine::log::setConsoleEnabled(false);
    }
    ~LogCapture() {
        engine::log::setSink(previous_);
        engine::log::setConsoleEnabled(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool contains(const std::string& line) const {
        for (const auto& l : lines)
            if (l == line) return true;
        return false;
    }

    std::vector<std::string> lines;

private:
    engine::log::Sink previous_;
};

} // namespace qvtest
