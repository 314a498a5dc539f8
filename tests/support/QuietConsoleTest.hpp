#pragma once
// Test bases for units that print on the console: the console is off while a test runs (what
// would be printed is checked through the log sink where it matters).

#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace testsupport {

class QuietConsoleTest : public ::testing::Test {
protected:
    void SetUp() override { engine::log::setConsoleEnabled(false); }
    void TearDown() override { engine::log::setConsoleEnabled(true); }
};

/// A quiet test that collects the record every call of its recorder receives.
class RecordingQuietTest : public QuietConsoleTest {
protected:
    engine::Value recorder() {
        return engine::Value([this](const engine::Args& args) -> engine::Args {
            answers.push_back(args.at(0).asTable());
            return {};
        });
    }
    std::vector<engine::TablePtr> answers;
};

} // namespace testsupport
