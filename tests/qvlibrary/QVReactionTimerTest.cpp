/*
 * Checks the reaction timer through the events it reports: start, goal and stop, each carrying its
 * times in milliseconds. The fixture swaps the runtime's event dispatch for a recorder, and tests
 * move time with advance() and then compare the phases and the last report. Time moves in frames,
 * so measured reactions are compared with a tolerance of one or two frames. The last test stands
 * apart from the fixture and checks the names published as globals.
 */
#include "qvlibrary/QVReactionTimer.hpp"

#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "tests/qvlibrary/DisplayFixture.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVReactionTimer;

// One recorded event, with its values copied out so that a later start or reset of the timer
// cannot change what was heard.
struct Report {
    std::string phase;
    double startTime, stopTime, reactionTime;
};

// 10 ms frames.
class QVReactionTimerTest : public qvdisplaytest::DisplayFixture {
protected:
    QVReactionTimerTest() : DisplayFixture(100) {}
    void SetUp() override {
        DisplayFixture::SetUp();
        // Installing the recorder hands back the dispatch that was in place, and TearDown needs it
        // to restore the runtime.
        previous_ = qv::setRuntimeEventDispatch([this](const TablePtr& event) {
            if (event->get("name") != Value(qv::kReactionTimerEvent)) return;
            reports.push_back({event->get("phase").asString(), event->get("startTime").asNumber(),
                               event->get("stopTime").asNumber(), event->get("reactionTime").asNumber()});
            // Runs inside the dispatch, after the report is stored, so a listener may call the
            // timer again. Such a call can append to reports and move its elements, so the
            // listener must not read its argument afterwards.
            if (onReport) onReport(reports.back());
        });
    }
    void TearDown() override {
        // The recorder captures this and has to be gone before the fixture is destroyed.
        qv::setRuntimeEventDispatch(previous_);
        DisplayFixture::TearDown();
    }
    // Sets no timeout, so tests using this helper end a run themselves by stop() or reset().
    static qv::ReactionTimerPtr timer(double goal) { return QVReactionTimer::new_(Table::of({{"timegoal", goal}})); }
    std::vector<std::string> phases() const {
        std::vector<std::string> p;
        for (const auto& r : reports)
            p.push_back(r.phase);
        return p;
    }
    void advance(double ms) { runtime.advance(ms); }
    std::vector<Report> reports;
    std::function<void(const Report&)> onReport;

private:
    qv::RuntimeEventDispatch previous_;
};

// The reaction is the running time minus the goal time. Stopping at 1500 ms with a goal of 2000 ms
// gives -500, so a reaction ahead of the goal is negative, and the goal phase is never reported.
TEST_F(QVReactionTimerTest, TheReactionIsMeasuredFromTheGoalLessThePausedTime) {
    auto early = timer(2000);
    EXPECT_EQ(early->state(), Value(qv::kReactionTimerStateStoped));
    early->start();
    advance(1500);
    early->stop();
    EXPECT_EQ(phases(), (std::vector<std::string>{"start", "stop"}));
    EXPECT_NEAR(reports.back().reactionTime, -500, 10);

    reports.clear();
    auto paused = timer(2000);
    paused->start();
    advance(500);
    paused->pause();
    paused->stop(); // ignored while paused
    advance(1000);
    paused->resume();
    // The 1000 ms pause doesn't count: 500 + 1400 = 1900 ms have run, still short of 2000. The
    // next 110 ms bring it to 2010 and the goal is reported.
    advance(1400);
    EXPECT_EQ(phases(), (std::vector<std::string>{"start"}));
    advance(110);
    EXPECT_EQ(phases(), (std::vector<std::string>{"start", "goal"}));
    advance(200);
    paused->stop();
    // By now 2210 ms have run, about 210 past the goal and within the tolerance. Had the pause
    // been counted, the result would be near 1210.
    EXPECT_NEAR(reports.back().reactionTime, 200, 20);
    EXPECT_EQ(paused->state(), Value(qv::kReactionTimerStateStoped));
}

// The timeout runs from the goal and not from the start: the stop comes at about 100 + 300 = 400
// ms, which gives a reaction of at least 300.
TEST_F(QVReactionTimerTest, WithoutAReactionTheTimeoutStopsIt) {
    auto t = QVReactionTimer::new_(Table::of({{"timegoal", 100}, {"timeout", 300}}));
    t->start();
    advance(1000);
    EXPECT_EQ(phases(), (std::vector<std::string>{"start", "goal", "stop"}));
    EXPECT_GE(reports.back().reactionTime, 300);

    // A start without reset carries the last run's stop and reaction time.
    const Report last = reports.back();
    t->start();
    EXPECT_EQ(reports.back().phase, "start");
    EXPECT_EQ(reports.back().stopTime, last.stopTime);
    EXPECT_EQ(reports.back().reactionTime, last.reactionTime);
    // The second run is still going, so it is ended before the test finishes.
    t->reset();
}

TEST_F(QVReactionTimerTest, AnEarlyGoalAndAStopFromTheGoalListener) {
    auto t = timer(2000);
    t->start();
    advance(500);
    t->strikeGoal();
    EXPECT_EQ(phases(), (std::vector<std::string>{"start", "goal"}));
    advance(1600); // the goal timer's end is ignored
    EXPECT_EQ(phases(), (std::vector<std::string>{"start", "goal"}));
    t->stop();
    // The stop comes at 500 + 1600 = 2100 ms and the reaction is 100, so it is measured from the
    // configured 2000 ms. Measured from the early strike it would be 1600.
    EXPECT_NEAR(reports.back().reactionTime, 100, 20);

    reports.clear();
    auto quick = timer(0);
    onReport = [&quick](const Report& r) {
        // Calls back into the timer while it is still reporting the goal; the stop must follow the
        // goal in the list and not be lost.
        if (r.phase == "goal") quick->stop();
    };
    quick->start();
    EXPECT_EQ(phases(), (std::vector<std::string>{"start"})); // timegoal 0 is not reached inside start
    advance(20);
    EXPECT_EQ(phases(), (std::vector<std::string>{"start", "goal", "stop"}));
    EXPECT_NEAR(reports.back().reactionTime, 0, 20);
    // The listener refers to the local variable quick, so it is removed while quick still exists.
    onReport = nullptr;
}

TEST_F(QVReactionTimerTest, ResetWorksFromEveryStateAndReportsNothing) {
    struct Case {
        const char* name;
        // Brings a fresh timer into the state to be reset, using nothing but its own methods.
        std::function<void(qv::ReactionTimer&)> reach;
    };
    const std::vector<Case> cases = {
        {"stopped", [](qv::ReactionTimer&) {}},
        {"started", [](qv::ReactionTimer& t) { t.start(); }},
        {"goal", [](qv::ReactionTimer& t) { t.start(); t.strikeGoal(); }},
        {"started paused", [](qv::ReactionTimer& t) { t.start(); t.pause(); }},
        {"goal paused", [](qv::ReactionTimer& t) { t.start(); t.strikeGoal(); t.pause(); }},
    };
    for (const auto& c : cases) {
        auto t = timer(300);
        c.reach(*t);
        // 50 ms is well short of the 300 ms goal. The reports made on the way are then dropped, so
        // anything recorded afterwards comes from the reset or later.
        advance(50);
        reports.clear();
        t->reset();
        EXPECT_TRUE(reports.empty()) << c.name;
        EXPECT_EQ(t->state(), Value(qv::kReactionTimerStateStoped)) << c.name;
        EXPECT_EQ(t->startTime + t->stopTime + t->reactionTime + t->pausedTime, 0) << c.name;
        EXPECT_FALSE(t->pauseStartTime) << c.name;
        // Long past the 300 ms goal, so a goal timer that survived the reset would have reported
        // by now.
        advance(2000);
        EXPECT_TRUE(reports.empty()) << c.name << ": a timer outlived the reset";
    }
    // Inputs the state does not list change nothing.
    auto t = timer(300);
    t->resume();
    t->stop();
    t->pause();
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(t->state(), Value(qv::kReactionTimerStateStoped));
}

} // namespace

namespace {

// Other code may look these globals up by name, so the spelling "Stoped" is part of what is
// checked. The resume input's value differs from its name, unlike the other two examples.
TEST(QVReactionTimerNames, LoadingPublishesTheStatesAndInputsWithTheirSpelling) {
    QVReactionTimer::publishGlobals();
    EXPECT_EQ(qv::getGlobal("kReactionTimerStateStoped"), Value("kReactionTimerStateStoped"));
    EXPECT_EQ(qv::getGlobal("kReactionTimerInputResume"), Value("kReactionTimerInputResumeStart"));
    EXPECT_EQ(qv::getGlobal("kReactionTimerInputReachGoal"), Value("kReactionTimerInputReachGoal"));
    // Sets the five states and six inputs back to nil, so that the published names don't linger
    // for tests that run later in the same process.
    for (const char* name : {"kReactionTimerStateStoped", "kReactionTimerStateStarted", "kReactionTimerStateGoal",
                             "kReactionTimerStateStartedPaused", "kReactionTimerStateGoalPaused",
                             "kReactionTimerInputStart", "kReactionTimerInputReachGoal", "kReactionTimerInputPause",
                             "kReactionTimerInputResume", "kReactionTimerInputStop", "kReactionTimerInputReset"})
        qv::setGlobal(name, Value());
}

} // namespace
