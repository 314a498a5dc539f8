#pragma once
// A headless runtime with the screen metrics loaded (a visible area of 0..320 x 0..480), for the
// suites of the stage, the grid controller, the parallax, the moving background and the latchable
// drag object. What the library prints is collected instead of shown.

#include "LogCapture.hpp"
#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"

#include <gtest/gtest.h>
#include <memory>

namespace qvmotiontest {

class HeadlessScreen : public ::testing::Test {
public:
    /// A function value giving a width x height rectangle.
    static engine::Value rectBuilder(double width, double height) {
        return engine::Value([width, height](const engine::Args&) -> engine::Args {
            return {engine::Value(std::make_shared<engine::Rect>(width, height))};
        });
    }

protected:
    void SetUp() override {
        log = std::make_unique<qvtest::LogCapture>();
        runtime = std::make_unique<engine::Runtime>();
        qv::QVScreenDimensions::load(*runtime);
    }
    void TearDown() override {
        qv::QVScreenDimensions::unload();
        runtime.reset();
        log.reset();
    }

    std::unique_ptr<qvtest::LogCapture> log;
    std::unique_ptr<engine::Runtime> runtime;
};

} // namespace qvmotiontest
