/*
 * Drives a cooldown button through a simulated clock and checks its state, its look and the
 * position of its fill. `make` builds the button from `params` and stores it in `timed`, which the
 * `enabled`, `disabled` and `tap` helpers then read. Tests start a cooldown with `delay`, move
 * time on with `advance`, and look just before and just after the moment it should end. Release
 * handlers append their label to `calls`, which shows which look took a tap.
 */
#include "qvlibrary/QVTimedButton.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVTransitionImproved.hpp"
#include "tests/qvlibrary/DisplayFixture.hpp"
#include "tests/support/RuntimeDriving.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVTimedButton;
using qv::TimedButtonPtr;

constexpr double kX = 160, kY = 240;

class QVTimedButtonTest : public qvdisplaytest::DisplayFixture {
protected:
    void TearDown() override {
        // Running sweeps are listed through the class, not through this fixture, so they are
        // cancelled here while the button and runtime they work on still exist.
        qv::QVTransitionImproved::cancelAll();
        // `timed` is null after tests that never call `make` or that clear it themselves.
        if (timed) timed->removeSelf();
        DisplayFixture::TearDown();
    }

    /// One look: a text-only button with a label and a release handler that records its name.
    TablePtr look(const std::string& label) {
        return Table::of(
            {{"style", Value(Table::of({{"textOnly", true}, {"font", "DejaVuSans"}, {"fontSize", 12}}))},
             {"label", label},
             {"onRelease", Value([this, label](const Args&) -> Args {
                  // The label is captured by value because the handler runs long after `look` has
                  // returned and its argument is gone.
                  calls.push_back(label);
                  return {};
              })}});
    }

    /// The parameters of a timed button with a 30 x 30 fill, completed by `extra`.
    TablePtr params(const TablePtr& extra = nullptr) {
        // A new table for each call, so a test may change or remove entries without touching
        // another case.
        TablePtr p = Table::of(
            {{"enabledButtonParams", Value(look("enabled"))},
             {"disabledButtonParams", Value(look("disabled"))},
             {"fillImage", Value(Table::of({{"name", "tile30.png"}, {"width", 30}, {"height", 30}}))},
             {"fillMask", "edge.png"}});
        // Entries of `extra` are set last, so one with the same key replaces the default above.
        if (extra)
            for (const auto& [k, v] : *extra)
                p->set(k, v);
        return p;
    }

    // Overwrites `timed` without removing the button it held. A test that calls this repeatedly
    // must remove each button first.
    TimedButtonPtr make(const TablePtr& extra = nullptr) {
        timed = QVTimedButton::new_(params(extra));
        timed->setPosition(kX, kY);
        return timed;
    }

    void advance(double ms) { runtime.advance(ms); }

    // State, look index and fill visibility must all agree. A button caught halfway between the
    // two states fails both this check and `disabled`, so neither is simply the negation of the
    // other.
    bool enabled() const {
        return timed->state() == Value(qv::kTimedButtonEnabled) && timed->button->currentStateIndex() == 1 &&
               !timed->fillGroup->isVisible();
    }
    bool disabled() const {
        return timed->state() == Value(qv::kTimedButtonDisabled) && timed->button->currentStateIndex() == 2 &&
               timed->fillGroup->isVisible();
    }

    // Touches the point where `make` places the button, so it works only on a button still at that
    // position.
    void tap() { testsupport::touchAt(runtime, kX, kY); }

    TimedButtonPtr timed;
    std::vector<std::string> calls;
};

TEST_F(QVTimedButtonTest, DelayShowsTheDisabledLookWhileTheFillRisesForASecond) {
    make();
    EXPECT_TRUE(enabled());
    EXPECT_DOUBLE_EQ(timed->delayTime, 1000);
    timed->delay();
    EXPECT_TRUE(disabled());
    EXPECT_DOUBLE_EQ(timed->image->x(), 0);
    EXPECT_DOUBLE_EQ(timed->image->y(), -20); // one fill height below -50
    // Half of the 1000 ms covers half of the 30 pixel rise: -20 - 15 = -35. The tolerance of 0.6
    // equals 20 ms of movement at 0.03 pixels per ms.
    advance(500);
    EXPECT_TRUE(disabled());
    EXPECT_NEAR(timed->image->y(), -35, 0.6);
    // The end is bracketed: 980 ms is still cooling down, and 1020 ms is past the end.
    advance(480);
    EXPECT_TRUE(disabled());
    advance(40);
    EXPECT_TRUE(enabled());
    EXPECT_DOUBLE_EQ(timed->image->y(), -50);
}

TEST_F(QVTimedButtonTest, OrientationSetsWhereTheSweepStarts) {
    struct Case {
        const char* name;
        TablePtr orientation;
        double initialX, initialY;
        // Null where the case does not check the orientation table after construction.
        TablePtr completed;
    };
    const std::vector<Case> cases = {
        {"defaults: from below", nullptr, 0, -20, Table::of({{"x", 0}, {"y", -1}})},
        {"to the right: from one width to the left", Table::of({{"x", 1}, {"y", 0}}), -30, -50, nullptr},
        {"only x given: y keeps its default", Table::of({{"x", 1}}), -30, -20,
         Table::of({{"x", 1}, {"y", -1}})},
        {"signs count, not sizes", Table::of({{"x", -5}, {"y", 0.1}}), 30, -80, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TablePtr extra = Table::make();
        extra->set("orientation", c.orientation ? Value(c.orientation) : Value());
        make(extra);
        EXPECT_DOUBLE_EQ(timed->initialX, c.initialX);
        EXPECT_DOUBLE_EQ(timed->initialY, c.initialY);
        EXPECT_DOUBLE_EQ(timed->finalX, 0);
        EXPECT_DOUBLE_EQ(timed->finalY, -50);
        if (c.completed) {
            // Missing directions are filled in within the button's own parameters, so the
            // completed table can be read back from there.
            TablePtr o = timed->params->get("orientation").asTable();
            EXPECT_EQ(o->get("x"), c.completed->get("x"));
            EXPECT_EQ(o->get("y"), c.completed->get("y"));
        }
        // `make` in the next round replaces the pointer, so this button has to leave the stage
        // now. Clearing `timed` keeps `TearDown` from removing it again.
        timed->removeSelf();
        timed = nullptr;
    }
}

TEST_F(QVTimedButtonTest, PausedHalfWayItEndsHalfADelayAfterTheResume) {
    make(Table::of({{"fillOffsetX", 4}, {"fillOffsetY", 6}}));
    EXPECT_DOUBLE_EQ(timed->fillGroup->x(), 4);
    EXPECT_DOUBLE_EQ(timed->fillGroup->y(), 6);
    timed->delay();
    advance(500);
    timed->pause();
    const double frozen = timed->image->y();
    // Longer than the whole delay, so a cooldown that kept counting during the pause would have
    // ended here.
    advance(3000);
    EXPECT_TRUE(disabled());
    EXPECT_DOUBLE_EQ(timed->image->y(), frozen);
    timed->resume();
    // 500 ms before the pause plus 480 ms makes 980 ms of running time. The next step reaches 1020
    // ms.
    advance(480);
    EXPECT_TRUE(disabled());
    advance(40);
    EXPECT_TRUE(enabled());
}

TEST_F(QVTimedButtonTest, StopLeavesItDisabledUntilRestore) {
    make();
    timed->delay();
    advance(300);
    timed->stop();
    const double stoppedAt = timed->image->y();
    // Far beyond the 700 ms that were left, so neither the fill nor the state moves on by itself
    // after `stop`.
    advance(2000);
    EXPECT_TRUE(disabled());
    EXPECT_DOUBLE_EQ(timed->image->y(), stoppedAt);
    timed->restore();
    EXPECT_TRUE(enabled());
    timed->restore(); // while enabled: nothing
    EXPECT_TRUE(enabled());
}

TEST_F(QVTimedButtonTest, DelayDuringTheCooldownStartsNoSecondSweep) {
    make();
    timed->delay();
    advance(400);
    timed->delay();
    EXPECT_EQ(qv::QVTransitionImproved::transitionStack().size(), 1u);
    // 400 + 620 = 1020 ms after the first call. Had the second call restarted the cooldown, it
    // would last until 1400 ms.
    advance(620);
    EXPECT_TRUE(enabled());
}

TEST_F(QVTimedButtonTest, AnEarlyRestoreEndsItsSweepSoTheNextCooldownRunsInFull) {
    make();
    timed->delay();
    advance(600);
    // The handle is taken before `restore`, so the old sweep can still be examined once the button
    // has let it end.
    qv::TransitionHandlePtr first = timed->sweep();
    timed->restore();
    EXPECT_TRUE(enabled());
    EXPECT_TRUE(first->canceled());
    EXPECT_TRUE(qv::QVTransitionImproved::transitionStack().empty());
    timed->delay();
    // The clock stands at 1100 ms, while the first sweep was due at 1000 ms. Left running, it
    // would have enabled the button in the middle of the second cooldown.
    advance(500); // past where the first sweep would have ended
    EXPECT_TRUE(disabled());
    advance(480);
    EXPECT_TRUE(disabled());
    advance(40);
    EXPECT_TRUE(enabled());
}

TEST_F(QVTimedButtonTest, EachLookRunsOnlyItsOwnHandlers) {
    make();
    tap();
    timed->delay();
    tap();
    advance(1100);
    tap();
    EXPECT_EQ(calls, (std::vector<std::string>{"enabled", "disabled", "enabled"}));
}

TEST_F(QVTimedButtonTest, FillImageAndMaskAreRequired) {
    struct Case {
        const char* name;
        std::function<void(TablePtr&)> change;
    };
    const std::vector<Case> cases = {
        {"no fill image", [](TablePtr& p) { p->remove("fillImage"); }},
        {"no mask", [](TablePtr& p) { p->remove("fillMask"); }},
        {"a mask that does not load", [](TablePtr& p) { p->set("fillMask", "missing.png"); }},
        {"a fill image that cannot be made",
         [](TablePtr& p) {
             p->set("fillImage", Table::of({{"name", "missing.png"}}));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TablePtr p = params();
        c.change(p);
        // Counted before construction, so the check after the failure shows that no half-built
        // button stays on the stage.
        const int onStage = runtime.stage().numChildren();
        try {
            QVTimedButton::new_(p);
            ADD_FAILURE() << "no error";
        } catch (const qv::AssertionError& e) {
            // `rfind` with position 0 tests for a prefix, which leaves the rest of the message
            // free to differ between cases.
            EXPECT_EQ(std::string(e.what()).rfind("ERROR : QVTimedButton : new - ", 0), 0u) << e.what();
        }
        EXPECT_EQ(runtime.stage().numChildren(), onStage);
    }
}

} // namespace
