#pragma once
// A headless runtime for the timer, transition, tween, game-object and chronometer suites: 10 ms
// frames (100 per second), the library's timer layer installed, program-wide events dispatched on
// the runtime, what the library prints collected instead of shown, and the player's taps and back
// key injected.

#include "engine/core/Log.hpp"
#include "engine/display/Runtime.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVPausableTimer.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "qvlibrary/QVTransitionImproved.hpp"
#include "tests/support/RuntimeDriving.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace qvtimetest {

class HeadlessTime : public ::testing::Test {
protected:
    void SetUp() override {
        previousSink_ = engine::log::setSink(
            [this](engine::log::Level, std::string_view line) { printed.emplace_back(line); });
        engine::log::setConsoleEnabled(false);
        runtime = std::make_unique<engine::Runtime>(runtimeOptions);
        qv::QVTimer::installTimerFunctions();
        qv::QVPausableTimer::speed() = qv::QVPausableTimer::NORMAL;
        engine::Runtime* rt = runtime.get();
        previousDispatch_ =
            qv::setRuntimeEventDispatch([rt](const engine::TablePtr& e) { rt->dispatchEvent(e); });
    }

    void TearDown() override {
        // Drop what a test left running without calling back into it.
        for (auto& tween : qv::QVTransitionImproved::transitionStack()) {
            tween->setOnStop({});
            tween->setOnCancel({});
            tween->setOnComplete({});
            qv::QVTransitionImproved::cancel(tween);
        }
        qv::QVTimer::cancelAll();
        qv::QVPausableTimer::cancelAllTimers();
        qv::QVPausableTimer::speed() = qv::QVPausableTimer::NORMAL;
        qv::setRuntimeEventDispatch(previousDispatch_);
        runtime.reset();
        engine::log::setSink(previousSink_);
        engine::log::setConsoleEnabled(true);
    }

    /// Steps frames until the clock reads `ms`.
    void advanceTo(double ms) { testsupport::stepUntil(*runtime, ms); }
    /// Steps frames for `ms` more.
    void advance(double ms) { advanceTo(now() + ms); }
    double now() const { return runtime->clock().now(); }

    /// A tap at the centre of a button.
    void tap(const engine::DisplayObjectPtr& button) { testsupport::tapCentre(*runtime, *button); }
    /// A tap at a content point.
    void touch(double x, double y) { testsupport::touchAt(*runtime, x, y); }
    void backKey() { testsupport::pressBackKey(*runtime); }

    bool printedLine(const std::string& line) const {
        for (const auto& l : printed)
            if (l == line) return true;
        return false;
    }

    /// What SetUp makes the runtime with (320 x 480 at 100 frames a second); a fixture may change
    /// it in its constructor.
    engine::RuntimeOptions runtimeOptions = [] {
        engine::RuntimeOptions o;
        o.fps = 100;
        return o;
    }();
    std::unique_ptr<engine::Runtime> runtime;
    std::vector<std::string> printed;

private:
    engine::log::Sink previousSink_;
    qv::RuntimeEventDispatch previousDispatch_;
};

/// A function value that counts its calls and notes the engine time of each.
struct CallLog {
    std::vector<double> times;
    engine::Value function(engine::Runtime& runtime) {
        engine::Runtime* rt = &runtime;
        return engine::Value([this, rt](const engine::Args&) -> engine::Args {
            times.push_back(rt->clock().now());
            return {};
        });
    }
    std::size_t count() const { return times.size(); }
};

} // namespace qvtimetest
