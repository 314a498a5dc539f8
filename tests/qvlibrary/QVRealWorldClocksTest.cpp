/*
 * Checks named clocks that run on the wall clock, survive restarts in a stored document and are
 * announced again and again as notifications. A clock is a table with a start, an end and an
 * optional pause instant in seconds, and progress is worked out from these when asked. Wall time
 * and engine time are moved separately here: advanceWall() changes progress, while
 * runtime.advance() produces the ticks that announce clocks. Listeners count what is announced, on
 * the common prefix and on one key.
 */
#include "qvlibrary/QVRealWorldClocks.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/time/WallClock.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "tests/qvlibrary/EconomyFixture.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVRealWorldClocks;

namespace {

// Stands both for the end of a paused clock and for the progress of a zero-length clock once time
// has moved on.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr const char* kFile = "deliveryclocks.json";

struct Heard {
    std::string key;
    TablePtr clock;
};

class QVRealWorldClocksTest : public qvtest::EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        qv::QVTimer::installTimerFunctions();
        // Hears the notifications posted on the prefix: the second argument is the clock's table
        // and the third its key. Missing values are recorded as null and empty text.
        prefixListener_ = Value([this](const Args& args) {
            heard.push_back(
                {args.size() > 2 ? args[2].stringOr("") : "", args.size() > 1 ? args[1].tableOr() : nullptr});
            return Args{};
        });
        appleListener_ = Value([this](const Args&) {
            ++appleCalls;
            return Args{};
        });
        qv::QVNotification::shared().register_(Value("kDeliveryClocks"), prefixListener_);
        // Registers a second listener one level deeper, under the apple key, so an announcement of
        // that clock reaches both listeners while other keys reach the first alone.
        qv::QVNotification::shared().register_(Value(
            Table::of({{"kDeliveryClocks", Value(Table::of({{"kIngredientApple", appleListener_}}))}})));
    }
    void TearDown() override {
        // Both listeners capture this, so the prefix is deregistered before the fixture goes.
        qv::QVNotification::shared().deregisterAll(Value("kDeliveryClocks"));
        qv::QVTimer::cancelAll();
        EconomyFixture::TearDown();
    }

    static std::shared_ptr<QVRealWorldClocks> deliveries() {
        // A tick every 100 ms lets tests count announcements: runtime.advance(300) gives three.
        return QVRealWorldClocks::new_(
            Table::of({{"filename", kFile}, {"notificationsPrefix", "kDeliveryClocks"}, {"tickDelay", 100}}));
    }

    // Moves the wall clock without running a frame, so an hour can pass with no tick announced.
    void advanceWall(double seconds) { engine::wallclock::advanceOverride(seconds); }
    double now() const { return engine::wallclock::socketTime(); }

    int heardOf(const std::string& key) const {
        int n = 0;
        for (const auto& h : heard)
            n += h.key == key ? 1 : 0;
        return n;
    }

    engine::Runtime runtime;
    std::vector<Heard> heard;
    int appleCalls = 0;

private:
    Value prefixListener_, appleListener_;
};

TEST_F(QVRealWorldClocksTest, ATenSecondClockPausedForAnHourGoesOnWhereItStood) {
    auto clocks = deliveries();
    clocks->gameObject_start();
    // The length is given in milliseconds, so this clock ends at start + 10.
    clocks->setClock("kIngredientApple", 10000);
    const double start = now();
    advanceWall(4);
    auto values = QVRealWorldClocks::getValuesOf(clocks->getClock("kIngredientApple"));
    // 4 s of 10 have passed, which gives 0.4 with 6 s left.
    EXPECT_DOUBLE_EQ(values.elapsedFraction, 0.4);
    EXPECT_DOUBLE_EQ(values.remaining(), 6);
    EXPECT_DOUBLE_EQ(values.startTime, start);

    clocks->pauseClock("kIngredientApple");
    advanceWall(3600);
    values = QVRealWorldClocks::getValuesOf(clocks->getClock("kIngredientApple"));
    EXPECT_DOUBLE_EQ(values.elapsedFraction, 0.4);
    // While paused the clock has no known end, so the reported end is infinite even though the
    // progress stays at 0.4.
    EXPECT_EQ(values.endTime, kInfinity);

    clocks->resumeClock("kIngredientApple");
    const TablePtr resumed = clocks->getClock("kIngredientApple");
    // The clock paused with 4 s elapsed and resumes at start + 3604. Its start is moved to 3604 -
    // 4 = 3600 and its end to 3610, so the hour of pause drops out of the progress.
    EXPECT_DOUBLE_EQ(resumed->get("startTime").asNumber(), start + 3600);
    EXPECT_DOUBLE_EQ(resumed->get("endTime").asNumber(), start + 3610);
    EXPECT_TRUE(resumed->get("pauseTime").isNil());
    advanceWall(1);
    EXPECT_DOUBLE_EQ(QVRealWorldClocks::getValuesOf(resumed).elapsedFraction, 0.5);
    // Each change was stored as a new record and announced on the prefix and on the key.
    EXPECT_EQ(appleCalls, 3);
    EXPECT_EQ(storedDocument(kFile)["kIngredientApple"]["endTime"], Value(start + 3610));
    clocks->gameObject_stop();
}

TEST_F(QVRealWorldClocksTest, AfterARestartClocksAreAnnouncedAgainWithTheSameInstants) {
    double start = 0;
    {
        auto clocks = deliveries();
        clocks->gameObject_start();
        clocks->setClock("kIngredientApple", 10000);
        // The arguments are start, end and pause instants in seconds, so this clock is stored
        // already paused.
        clocks->setAbsoluteClock("kUtensilOven", 100, 200, 150);
        start = now();
        clocks->gameObject_stop();
    }
    restart();
    heard.clear();
    appleCalls = 0;
    advanceWall(2);
    auto clocks = deliveries();
    EXPECT_TRUE(heard.empty()); // nothing before the start
    clocks->gameObject_start();
    // Starting announces each stored clock once, before any tick. The loop below goes by key, so
    // it does not depend on the order.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(appleCalls, 1);
    for (const auto& h : heard) {
        if (h.key == "kIngredientApple") {
            EXPECT_EQ(h.clock->get("startTime"), Value(start));
            EXPECT_EQ(h.clock->get("endTime"), Value(start + 10));
        } else {
            EXPECT_EQ(h.key, "kUtensilOven");
            EXPECT_EQ(h.clock->get("pauseTime"), Value(150));
        }
    }
    // Then on every tick.
    runtime.advance(100);
    EXPECT_EQ(appleCalls, 2);
    runtime.advance(300);
    // One announcement at the start, one from the first 100 ms and three from the next 300 make
    // five.
    EXPECT_EQ(appleCalls, 5);
    EXPECT_EQ(heardOf("kUtensilOven"), 5);
    // The wall clock moved 2 s of 10 and the ticks did not move it, so progress is 0.2.
    EXPECT_DOUBLE_EQ(QVRealWorldClocks::getValuesOf(clocks->getClock("kIngredientApple")).elapsedFraction,
                     0.2);
    clocks->gameObject_stop();
}

TEST_F(QVRealWorldClocksTest, ASaveBeforeTheStartKeepsTheStoredClocks) {
    {
        auto clocks = deliveries();
        clocks->setAbsoluteClock("kIngredientApple", 10, 20);
        clocks->setAbsoluteClock("kIngredientEgg", 30, 40);
    }
    restart();
    auto clocks = deliveries();
    // Nothing has been started in this instance, so the save must keep the clocks already in the
    // document and not write an empty set over them.
    clocks->saveClock();
    EXPECT_EQ(storedDocument(kFile)["kIngredientApple"]["endTime"], Value(20));
    clocks->setAbsoluteClock("kIngredientBread", 50, 60); // also before the start
    // Clearing before the start has to reach the stored clock too, or the egg would come back at
    // gameObject_start().
    clocks->clearClock("kIngredientEgg");
    const TablePtr stored = storedDocument(kFile).tableOr();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->get("kIngredientApple")["startTime"], Value(10));
    EXPECT_EQ(stored->get("kIngredientBread")["startTime"], Value(50));
    EXPECT_TRUE(stored->get("kIngredientEgg").isNil());
    heard.clear();
    clocks->gameObject_start();
    EXPECT_EQ(heardOf("kIngredientApple"), 1);
    EXPECT_EQ(heardOf("kIngredientBread"), 1);
    EXPECT_EQ(heardOf("kIngredientEgg"), 0);
    clocks->gameObject_stop();
}

TEST_F(QVRealWorldClocksTest, AZeroLengthClockIsDoneAtOnce) {
    auto clocks = deliveries();
    clocks->setClock("kIngredientApple", 0);
    auto values = QVRealWorldClocks::getValuesOf(clocks->getClock("kIngredientApple"));
    // At the very instant it is set, elapsed time and length are both 0. The result is defined as
    // 1, finished, and not as the NaN that 0 / 0 would give.
    EXPECT_EQ(values.elapsedFraction, 1);
    advanceWall(0.5);
    values = QVRealWorldClocks::getValuesOf(clocks->getClock("kIngredientApple"));
    // Half a second later 0.5 / 0 is infinite, so callers that need a value from 0 to 1 pass it
    // through clampElapsedFraction().
    EXPECT_EQ(values.elapsedFraction, kInfinity);
    EXPECT_EQ(QVRealWorldClocks::clampElapsedFraction(values.elapsedFraction), 1);
}

TEST_F(QVRealWorldClocksTest, AWallClockSetBackGivesANegativeFraction) {
    auto clocks = deliveries();
    clocks->setClock("kIngredientApple", 10000);
    advanceWall(-5);
    const double fraction =
        QVRealWorldClocks::getValuesOf(clocks->getClock("kIngredientApple")).elapsedFraction;
    // Five seconds before the start of a 10 s clock is -5 / 10 = -0.5. The raw value is kept and
    // the clamp turns it into 0.
    EXPECT_DOUBLE_EQ(fraction, -0.5);
    EXPECT_EQ(QVRealWorldClocks::clampElapsedFraction(fraction), 0);
}

TEST_F(QVRealWorldClocksTest, PauseAndResumeChangeOnlyWhatTheyShould) {
    auto clocks = deliveries();
    clocks->setClock("kIngredientApple", 10000);
    const double first = now();
    clocks->pauseClock("kIngredientApple");
    advanceWall(2);
    clocks->pauseClock("kIngredientApple");
    // Pausing a paused clock keeps the first pause instant; moving it 2 s on would count paused
    // time as elapsed.
    EXPECT_EQ(clocks->getClock("kIngredientApple")->get("pauseTime"), Value(first));
    clocks->resumeClock("kIngredientApple", first + 1);
    const TablePtr running = clocks->getClock("kIngredientApple");
    // The pause came with nothing elapsed, so resuming at first + 1 makes that instant the new
    // start.
    EXPECT_EQ(running->get("startTime"), Value(first + 1));
    appleCalls = 0;
    clocks->resumeClock("kIngredientApple");
    // Resuming a running clock leaves the very same table in place and announces nothing.
    EXPECT_EQ(clocks->getClock("kIngredientApple"), running);
    EXPECT_EQ(appleCalls, 0);
    // A key without a clock is left alone.
    heard.clear();
    // Pausing, resuming, scaling and translating an unknown key must neither create a clock nor
    // announce one.
    for (auto change : std::vector<std::function<void()>>{
             [&] { clocks->pauseClock("kNone"); }, [&] { clocks->resumeClock("kNone"); },
             [&] { clocks->scaleClock("kNone", 2); }, [&] { clocks->translateClock("kNone", 5); }})
        change();
    EXPECT_FALSE(clocks->getClock("kNone"));
    EXPECT_TRUE(heard.empty());
}

TEST_F(QVRealWorldClocksTest, ScalingAndTranslating) {
    auto clocks = deliveries();
    clocks->setClock("kIngredientApple", 10000);
    advanceWall(4);
    clocks->scaleClock("kIngredientApple", 2);
    auto values = QVRealWorldClocks::getValuesOf(clocks->getClock("kIngredientApple"));
    // Scaling by 2 at the present instant stretches the length from 10 s to 20 s and keeps
    // progress at 0.4, so 0.6 * 20 = 12 s remain.
    EXPECT_DOUBLE_EQ(values.elapsedFraction, 0.4);
    EXPECT_DOUBLE_EQ(values.remaining(), 12);

    clocks->setAbsoluteClock("kUtensilOven", 100, 200, 150);
    clocks->scaleClockRelativeTo("kUtensilOven", 3, 0); // the pause instant is the anchor
    TablePtr oven = clocks->getClock("kUtensilOven");
    // Around the pause at 150, the start moves to 150 - 50 * 3 = 0 and the end to 150 + 50 * 3 =
    // 300. The anchor 0 passed in has no effect on a paused clock.
    EXPECT_EQ(oven->get("startTime"), Value(0));
    EXPECT_EQ(oven->get("endTime"), Value(300));
    EXPECT_EQ(oven->get("pauseTime"), Value(150));
    clocks->translateClock("kUtensilOven", 10);
    oven = clocks->getClock("kUtensilOven");
    EXPECT_EQ(oven->get("startTime"), Value(10));
    EXPECT_EQ(oven->get("endTime"), Value(310));
    // The pause instant shifts with the other two, so progress stays (160 - 10) / 300 = 0.5.
    EXPECT_EQ(oven->get("pauseTime"), Value(160));
}

TEST_F(QVRealWorldClocksTest, AClearedClockIsNoLongerAnnounced) {
    auto clocks = deliveries();
    clocks->gameObject_start();
    clocks->setClock("kIngredientApple", 10000);
    clocks->setClock("kIngredientEgg", 10000);
    // Drops the announcement made by setClock(), so what follows counts the effect of clearing
    // alone.
    appleCalls = 0;
    clocks->clearClock("kIngredientApple");
    runtime.advance(300);
    EXPECT_EQ(appleCalls, 0);
    EXPECT_GE(heardOf("kIngredientEgg"), 3);
    clocks->clearAllClocks();
    heard.clear();
    runtime.advance(300);
    EXPECT_TRUE(heard.empty());
    // Clearing all clocks leaves an empty table in the document, not a missing one.
    EXPECT_TRUE(storedDocument(kFile).tableOr()->empty());
    clocks->gameObject_stop();
}

TEST_F(QVRealWorldClocksTest, TheTickFollowsTheInstancesLifecycle) {
    auto clocks = deliveries();
    clocks->setAbsoluteClock("kIngredientApple", 10, 20, std::nullopt, true); // not saved yet
    clocks->gameObject_start();
    appleCalls = 0;
    runtime.advance(200);
    // 200 ms make two ticks. The pause then stops them for 500 ms, and after the resume one more
    // 100 ms brings the count to 3.
    EXPECT_EQ(appleCalls, 2);
    clocks->gameObject_pause();
    runtime.advance(500);
    EXPECT_EQ(appleCalls, 2);
    clocks->gameObject_resume();
    runtime.advance(100);
    EXPECT_EQ(appleCalls, 3);
    // Stopping saves, empties the memory and ends the tick.
    clocks->gameObject_stop();
    // The clock was added without saving, so its presence in the document comes from the stop.
    EXPECT_EQ(storedDocument(kFile)["kIngredientApple"]["endTime"], Value(20));
    runtime.advance(500);
    EXPECT_EQ(appleCalls, 3);
    // The update function works without the instance in hand.
    const Value update = clocks->updateFunction();
    update.call();
    // The stop ended the tick, yet calling the function by hand still announces the stored clock
    // once.
    EXPECT_EQ(appleCalls, 4);
}

TEST_F(QVRealWorldClocksTest, TheConfigurationIsTidiedOnACopy) {
    // The delay is text and the file name is a number, so both give way to defaults: 1000 ms and
    // the standard file name. No prefix is given either.
    auto given = Table::of({{"tickDelay", "fast"}, {"filename", 3}, {"shouldNotifyNils", true}});
    auto clocks = QVRealWorldClocks::new_(given);
    EXPECT_EQ(clocks->config()->get("tickDelay"), Value(1000));
    EXPECT_EQ(clocks->config()->get("filename"), Value("qvrealworldclocks.json"));
    EXPECT_EQ(clocks->config()->get("shouldNotifyNils"), Value(false));
    // The caller's table still holds its own value, so the corrections were made on a copy.
    EXPECT_EQ(given->get("tickDelay"), Value("fast"));
    clocks->setClock("kAny", 1000);
    // The default name is really used for storage, and setting a clock writes it without a start.
    EXPECT_TRUE(storedDocument("qvrealworldclocks.json")["kAny"].isTable());
}

} // namespace
