/*
 * Exercises the limits on how often an alert appears: per run, in total, by time interval and by
 * the user's wish not to see it again. A run is simulated by newRun(), which discards the alert
 * object and closes the database connections while the stored rows remain. Tests register an
 * alert, ask for its display and count the result with shown(), under a clock that moves when told
 * to.
 */
#include "qvlibrary/QVAlert.hpp"

#include "engine/services/NativeDialogs.hpp"
#include "engine/time/WallClock.hpp"
#include "qvlibrary/ExternalLibraries/RecordStore.hpp"
#include "tests/qvlibrary/PersistenceFixture.hpp"

#include <gtest/gtest.h>
#include <memory>

namespace {

using engine::NativeDialogs;
using qv::QVAlert;

class QVAlertTest : public qvtest::PersistenceFixture {
protected:
    void SetUp() override {
        PersistenceFixture::SetUp();
        engine::wallclock::setOverride(1.8e9);
        NativeDialogs::shared().reset();
        newRun();
    }
    void TearDown() override {
        alerts.reset();
        QVAlert::resetShared();
        NativeDialogs::shared().reset();
        engine::wallclock::clearOverride();
        PersistenceFixture::TearDown();
    }

    /// A new run of the app: the registry starts empty, the rows stay.
    QVAlert& newRun() {
        // The old object goes before the connections are closed, and the new one is made
        // afterwards, so what it knows of earlier runs has to come from the stored rows.
        alerts.reset();
        qv::recordstore::closeAllConnections();
        alerts = std::make_unique<QVAlert>();
        return *alerts;
    }
    /// Alerts shown (and answered) since the last call.
    int shown() {
        int n = 0;
        // Answering the front alert removes it and brings up the next, so the loop empties the
        // queue and a later call counts from zero. The title is copied first, while the alert
        // still exists.
        while (NativeDialogs::shared().frontAlert()) {
            lastTitle = NativeDialogs::shared().frontAlert()->title;
            NativeDialogs::shared().answer(1);
            ++n;
        }
        return n;
    }
    void minutesPass(double minutes) { engine::wallclock::advanceOverride(minutes * 60); }

    std::unique_ptr<QVAlert> alerts;
    std::string lastTitle;
};

TEST_F(QVAlertTest, WithTheDefaultsAnAlertShowsOncePerRun) {
    int clicks = 0;
    for (int run = 0; run < 3; ++run) {
        newRun().addAlert("Rate us", "Do you like it?", {"Yes", "No"},
                          engine::Value([&](const engine::Args& a) {
                              if (!a.empty() && a[0]["action"] == engine::Value("clicked")) ++clicks;
                              return engine::Args{};
                          }));
        alerts->displayAlert("Rate us");
        alerts->displayAlert("Rate us");
        // Two display requests give one alert in each run. The answer also reaches the listener as
        // "clicked", which makes three clicks over the three runs.
        EXPECT_EQ(shown(), 1);
    }
    EXPECT_EQ(clicks, 3);
}

TEST_F(QVAlertTest, TimesToDisplayThreeShowsInThreeRunsUntilReset) {
    auto run = [&] {
        // The final 3 limits the total over runs: runs one to three show the alert, runs four and
        // five do not, and resetAlert() starts the count afresh.
        newRun().addAlert("Tip", "Try the oven", {"OK"}, {}, 3);
        alerts->displayAlert("Tip");
        return shown();
    };
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(run(), 0);
    alerts->resetAlert("Tip");
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(run(), 0);
}

TEST_F(QVAlertTest, AnApostropheInTheTitleIsStoredAndShownUnchanged) {
    // The quote would end an SQL string literal, so the title comes back unchanged only if it is
    // handled as data and not as part of a statement.
    const std::string title = "Chef's tip'); DROP TABLE alerts; --";
    alerts->addAlert(title, "It's hot", {"OK"});
    // Registering is enough to give the alert a stored time, before it has ever been shown.
    ASSERT_TRUE(alerts->getLastTimeDisplayed(title));
    alerts->displayAlert(title);
    EXPECT_EQ(shown(), 1);
    EXPECT_EQ(lastTitle, title);
    newRun().addAlert(title, "It's hot", {"OK"}, {}, 1);
    alerts->displayAlert(title);
    EXPECT_EQ(shown(), 0); // its stored count was found under the same title
}

TEST_F(QVAlertTest, DontShowAgainHoldsUntilReset) {
    // With -1 and 0 neither the total nor the session limit applies, so a count of 0 below can
    // come only from dontShowAgain().
    alerts->addAlert("News", "m", {"OK"}, {}, -1, 0);
    alerts->dontShowAgain("News");
    alerts->displayAlert("News");
    EXPECT_EQ(shown(), 0);
    newRun().addAlert("News", "m", {"OK"}, {}, -1, 0);
    alerts->displayAlert("News");
    EXPECT_EQ(shown(), 0);
    alerts->resetAlert("News");
    alerts->displayAlert("News");
    EXPECT_EQ(shown(), 1);
}

TEST_F(QVAlertTest, TimesPerSessionZeroShowsEveryTime) {
    alerts->addAlert("Often", "m", {"OK"}, {}, -1, 0);
    for (int i = 0; i < 4; ++i)
        alerts->displayAlert("Often");
    EXPECT_EQ(shown(), 4);
}

TEST_F(QVAlertTest, TimedAlertKeepsItsIntervalAcrossRuns) {
    auto run = [&] {
        newRun().addTimeControledAlert("Bonus", "Come back", {"OK"}, {}, -1, 90);
        alerts->displayAlert("Bonus");
        alerts->displayAlert("Bonus");
        return shown();
    };
    // The 90 minutes run from the first registration. Nothing shows at 0 or 89, one alert shows at
    // 90, none at 150 because just 60 have passed since, and one at 180. The second display
    // request inside a run adds nothing.
    EXPECT_EQ(run(), 0);
    minutesPass(89);
    EXPECT_EQ(run(), 0); // registering again does not move the time limit
    minutesPass(1);
    EXPECT_EQ(run(), 1);
    minutesPass(60);
    EXPECT_EQ(run(), 0);
    minutesPass(30);
    EXPECT_EQ(run(), 1);
    // The stored time is that of the last showing, 180 minutes or 10800 seconds after the start,
    // and not that of the last registration.
    EXPECT_EQ(alerts->getLastTimeDisplayed("Bonus"), std::optional<double>(1.8e9 + 180 * 60));
}

TEST_F(QVAlertTest, UnregisteredTitlesAreIgnored) {
    alerts->displayAlert("Nobody");
    EXPECT_EQ(shown(), 0);
    EXPECT_FALSE(alerts->getLastTimeDisplayed("Nobody"));
    alerts->dontShowAgain("Nobody"); // acts on the row alone: there is none
    EXPECT_FALSE(alerts->getLastTimeDisplayed("Nobody"));
}

} // namespace
