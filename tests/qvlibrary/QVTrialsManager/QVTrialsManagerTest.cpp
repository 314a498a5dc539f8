/*
 * Exercises an allowance that refills with time: a manager turns the whole periods since a stored
 * instant into credits and keeps the balance between a minimum and a maximum. A typical test
 * stores an instant or a balance, builds the manager with new_, moves the overridden wall clock
 * and calls check, then reads back the balance and the instant. Both live outside the manager, the
 * balance in the credits and the instant in a persistence model, so a manager built again over the
 * same key goes on from them. The last two tests look up one record class by name, so their order
 * counts.
 */
#include "qvlibrary/QVTrialsManager/QVTrialsManager.hpp"

#include "engine/time/WallClock.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVTrialsManager/QVTrialsManagerDBPersistenceFactory.hpp"
#include "qvlibrary/QVTrialsManager/QVTrialsManagerDBPersistenceModel.hpp"
#include "qvlibrary/QVTrialsManager/QVTrialsManagerFilePersistenceModel.hpp"
#include "tests/qvlibrary/EconomyFixture.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVCredits;
using qv::QVTrialsManager;

namespace {

// What the time queries answer for a balance that the current step can never reach.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// No test here sleeps: time is the wall clock's override, so a day passes in one call and the
// expected instants are exact.
class QVTrialsManagerTest : public qvtest::EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        // Starts this credit at 3, which is also maxTrials in videoOffer(), so a manager of that
        // offer is full from its first check. kCreditTrial has no entry here and starts at 0.
        setConfig("QVCreditsConfig", [] { return Table::of({{"kVideoOfferManagerCredit", 3}}); });
    }

    // Whole seconds, the unit of the stored instants and of updateTime.
    long long now() const { return engine::wallclock::osTime(); }
    void advance(double seconds) { engine::wallclock::advanceOverride(seconds); }

    /// Stores a last update instant under the key, as a previous run would have.
    void storeLastUpdate(const char* key, long long instant) {
        // The entry has the same shape as the one check leaves behind, a table with
        // lastUpdateTime. Callers write it before they build the manager, so the manager finds it
        // as existing state.
        qv::QVSettings().write(key, Value(Table::of({{"lastUpdateTime", instant}})));
    }

    // Makes a new table on each call. That matters because new_ fills defaults into the table it
    // is given and the setters write there too, so managers that shared one table would share
    // their settings.
    static TablePtr videoOffer() {
        return Table::of({{"key", "kVideoOfferManagerTrials"},
                          {"trialsCredit", "kVideoOfferManagerCredit"},
                          {"trialsForUpdate", 3},
                          {"updateTime", 86400},
                          {"maxTrials", 3}});
    }
};

TEST_F(QVTrialsManagerTest, WholePeriodsRefillAndTheRestIsDropped) {
    // 35 s at the default period of 10 s are three whole periods and 5 s left over. The balance
    // goes from 0 to 3, and the left over 5 s are lost because the instant moves to now, not to
    // the end of the third period.
    storeLastUpdate("kTrialsManagerDefaultKey", now() - 35);
    auto params = Table::make();
    auto trials = QVTrialsManager::new_(params);
    // The defaults are written into the caller's own table, not into a copy.
    EXPECT_EQ(params->get("trialsCredit"), Value("kCreditTrial"));
    EXPECT_EQ(params->get("updateTime"), Value(10));
    trials->init(); // the stored instant stays
    EXPECT_EQ(trials->getLastUpdateTime(), Value(now() - 35));

    trials->check();
    EXPECT_EQ(trials->getCurrentTrials(), 3);
    EXPECT_EQ(trials->getLastUpdateTime(), Value(now()));
    // A full period again; had the 5 s been kept, this would be 5.
    EXPECT_EQ(trials->timeToUpdate(), 10);
    // The instant is in the settings file.
    const TablePtr settings = storedDocument(qv::QVSettingsFile::fileName()).tableOr();
    EXPECT_EQ(settings->get("kTrialsManagerDefaultKey")["lastUpdateTime"], Value(now()));
    EXPECT_EQ(storedDocument(qv::kQVCreditsFileName)["kCreditTrial"], Value(3));
}

TEST_F(QVTrialsManagerTest, AFreshKeyStartsItsPeriodNowAndIsSavedByItsFirstSave) {
    auto trials = QVTrialsManager::new_();
    EXPECT_EQ(trials->getLastUpdateTime(), Value(now()));
    // Building a manager over an unknown key gives it an instant in memory but writes nothing to
    // the settings.
    EXPECT_TRUE(qv::QVSettings().read("kTrialsManagerDefaultKey").isNil());
    // 9 of 10 s: no period is complete, so check must leave the instant alone. If it moved the
    // instant here, the next second would not complete the period.
    advance(9);
    trials->check();
    EXPECT_EQ(trials->getCurrentTrials(), 0);
    EXPECT_EQ(trials->timeToUpdate(), 1);
    advance(1);
    trials->check();
    EXPECT_EQ(trials->getCurrentTrials(), 1);
    EXPECT_EQ(qv::QVSettings().read("kTrialsManagerDefaultKey")["lastUpdateTime"], Value(now()));
    // A manager built again over the key goes on from the stored instant.
    restart();
    // 25 s after the stored instant give two more periods, so the single credit saved before the
    // restart becomes 3.
    advance(25);
    auto again = QVTrialsManager::new_();
    again->check();
    EXPECT_EQ(again->getCurrentTrials(), 3);
}

// The step is multiplied by the number of whole periods and the sum is then cut to the bounds, by
// default 0 and 50. For example, 49 + 10 * 1 = 59 becomes 50, and 2 + 10 * -1 = -8 becomes 0.
TEST_F(QVTrialsManagerTest, RefillsAreCutAtTheBounds) {
    struct Case {
        const char* what;
        double balance, elapsed, step, expected;
    };
    const std::vector<Case> cases = {
        {"49 of 50 after 100 s", 49, 100, 1, 50},
        {"0 after 35 s", 0, 35, 1, 3},
        {"a negative step stops at the minimum", 2, 100, -1, 0},
        {"less than a period", 5, 9, 1, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QVCredits().setCredits("kCreditTrial", c.balance);
        // Written anew for each case, because the check of the case before has moved the stored
        // instant to now.
        storeLastUpdate("kTrialsManagerDefaultKey", now() - static_cast<long long>(c.elapsed));
        auto trials = QVTrialsManager::new_(Table::of({{"trialsForUpdate", c.step}}));
        trials->check();
        EXPECT_EQ(trials->getCurrentTrials(), c.expected);
    }
}

TEST_F(QVTrialsManagerTest, UpdatePullsABalanceIntoItsBounds) {
    // 60 lies above the default maximum of 50. Credits can be set without the manager, so the
    // bounds hold only once update has run.
    QVCredits().setCredits("kCreditTrial", 60);
    auto trials = QVTrialsManager::new_();
    trials->update();
    EXPECT_EQ(trials->getCurrentTrials(), 50);
    EXPECT_EQ(trials->addCurrentTrials(100), 150); // unbounded until the next update
    trials->update(1, true);
    EXPECT_EQ(trials->getCurrentTrials(), 50);
    // The file still has the 150 that addCurrentTrials saved, while the balance in memory is
    // already 50. The second argument of update holds back the write, not the cut.
    EXPECT_EQ(storedDocument(qv::kQVCreditsFileName)["kCreditTrial"], Value(150)); // dontSave
}

TEST_F(QVTrialsManagerTest, AFullAllowanceCountsItsPeriodFromTheLastCheckThatFoundItFull) {
    auto trials = QVTrialsManager::new_(videoOffer());
    trials->init();
    trials->check();
    EXPECT_TRUE(trials->isMaxed());
    const long long firstCheck = now();
    // An hour later the balance is still 3 of 3. The check grants nothing but moves the instant,
    // so that time spent full cannot be saved up and paid out once a credit is used.
    advance(3600);
    trials->check(); // still full: the period starts again
    EXPECT_EQ(trials->getLastUpdateTime(), Value(firstCheck + 3600));
    QVCredits().removeCredits("kVideoOfferManagerCredit");
    // 82800 s have passed since the instant moved, 3600 short of the period of 86400.
    advance(86400 - 3600);
    trials->check(); // a day after the first check, but not after the last full one
    EXPECT_EQ(trials->getCurrentTrials(), 2);
    advance(3600);
    trials->check();
    // 2 + 3 = 5, cut to 3.
    EXPECT_EQ(trials->getCurrentTrials(), 3); // the step of 3 is cut at the maximum
}

TEST_F(QVTrialsManagerTest, AWallClockSetBackRefillsNothing) {
    // An instant 500 s in the future is what remains when the clock is set back after a save.
    storeLastUpdate("kTrialsManagerDefaultKey", now() + 500);
    auto trials = QVTrialsManager::new_();
    trials->check();
    EXPECT_EQ(trials->getCurrentTrials(), 0);
    // The check before this neither refilled nor moved the instant, since the whole gap of 500 is
    // still there. With false the call just reports; diff is now minus the stored instant, and gap
    // is its size without the sign.
    auto seen = trials->checkForNegativeTime(false);
    EXPECT_TRUE(seen.negative);
    EXPECT_EQ(seen.gap, 500);
    EXPECT_EQ(seen.diff, -500);
    EXPECT_EQ(trials->getLastUpdateTime(), Value(now() + 500));
    // With true the call also pulls the instant back to now, so that periods can complete again
    // without waiting for the clock to catch up. The call after it finds nothing negative.
    seen = trials->checkForNegativeTime(true);
    EXPECT_TRUE(seen.negative);
    EXPECT_EQ(trials->getLastUpdateTime(), Value(now()));
    EXPECT_FALSE(trials->checkForNegativeTime(true).negative);
}

// The time is the distance to the target divided by the step, times the period. It is not rounded
// up to whole periods: from 5 to 7 at 3 per 10 s gives 2 / 3 * 10, about 6.67 s, although check
// would grant the trials at 10 s.
TEST_F(QVTrialsManagerTest, TimeToTrials) {
    QVCredits().setCredits("kCreditTrial", 5);
    auto trials = QVTrialsManager::new_(Table::of({{"trialsForUpdate", 3}, {"maxTrials", 7}}));
    // A target below the balance cannot be reached with a positive step, while a target equal to
    // the balance takes no time at all.
    EXPECT_EQ(trials->timeToTrials(4), kInfinity);
    EXPECT_EQ(trials->timeToTrials(5), 0);
    EXPECT_DOUBLE_EQ(trials->timeToTrials(7), 20.0 / 3.0);
    EXPECT_DOUBLE_EQ(trials->timeToFullTrials(), 20.0 / 3.0);
    EXPECT_EQ(trials->timeToMinTrials(), kInfinity);
    QVCredits().setCredits("kCreditTrial", 7);
    EXPECT_EQ(trials->timeToMaxTrials(), 0);
    // With a negative step the directions swap: 7 down to the minimum of 0 takes 7 periods of 10
    // s, and 8 is out of reach.
    trials->setTrialsForUpdate(Value(-1));
    EXPECT_EQ(trials->timeToMinTrials(), 70);
    EXPECT_EQ(trials->timeToTrials(8), kInfinity);
    // A step of 0 goes nowhere, so the answer has to be infinity and not the result of a division
    // by zero.
    trials->setTrialsForUpdate(Value(0));
    EXPECT_EQ(trials->timeToTrials(8), kInfinity);
}

TEST_F(QVTrialsManagerTest, SettersTakeNumbersAndChangeTheParams) {
    auto params = Table::make();
    auto trials = QVTrialsManager::new_(params);
    trials->setMaxTrials(Value(5));
    trials->setMinTrials(Value(1));
    trials->setUpdateTime(Value(60));
    trials->setTrialsForUpdate(Value(2));
    EXPECT_EQ(params->get("maxTrials"), Value(5));
    EXPECT_EQ(params->get("minTrials"), Value(1));
    EXPECT_EQ(trials->getUpdateTime(), 60);
    EXPECT_EQ(trials->getTrialsForUpdate(), 2);

    // The texts are compared whole because they differ between setters: those of the bounds add
    // the value they were given, the other two stop after the type.
    struct Case {
        std::function<void()> call;
        const char* message;
    };
    const std::vector<Case> cases = {
        {[&] { trials->setUpdateTime(Value("soon")); },
         "ERROR : QVTrialsManager : setUpdateTime - expected type number on argument #2 got string instead"},
        {[&] { trials->setTrialsForUpdate(Value()); }, "ERROR : QVTrialsManager : setTrialsForUpdate - "
                                                       "expected type number on argument #2 got nil instead"},
        {[&] { trials->setMaxTrials(Value("ten")); }, "ERROR : QVTrialsManager : setMaxTrials - expected "
                                                      "type number on argument #2 got string instead, with "
                                                      "value ten"},
        {[&] { trials->setMinTrials(Value(true)); }, "ERROR : QVTrialsManager : setMinTrials - expected type "
                                                     "number on argument #2 got boolean instead, with "
                                                     "value true"},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            // Reached when the setter accepted the value; a throw skips to the catch below.
            ADD_FAILURE() << "no assertion: " << c.message;
        } catch (const qv::AssertionError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

// The period is a divisor in every calculation of periods, so it has to stay above 0. It is tested
// at each way in: construction, the setter, and the params table that callers can change directly.
TEST_F(QVTrialsManagerTest, APeriodOfZeroOrLessIsAProgrammingError) {
    for (double period : {0.0, -10.0}) {
        SCOPED_TRACE(period);
        EXPECT_THROW(QVTrialsManager::new_(Table::of({{"updateTime", period}})), qv::AssertionError);
        auto trials = QVTrialsManager::new_();
        EXPECT_THROW(trials->setUpdateTime(Value(period)), qv::AssertionError);
        // The refused value has not replaced the default of 10.
        EXPECT_EQ(trials->getUpdateTime(), 10);
        // A period changed in the shared params behind the manager's back is caught where it is used.
        trials->params()->set("updateTime", period);
        EXPECT_THROW(trials->check(), qv::AssertionError);
        EXPECT_THROW(trials->timeToUpdate(), qv::AssertionError);
        EXPECT_THROW(trials->timeToTrials(5), qv::AssertionError);
    }
    try {
        QVTrialsManager::new_(Table::of({{"updateTime", 0}}));
    } catch (const qv::AssertionError& e) {
        EXPECT_STREQ(e.what(), "ERROR : QVTrialsManager : new - updateTime must be a number above 0, got 0");
    }
}

TEST_F(QVTrialsManagerTest, AnotherPersistenceModelCanBePluggedIn) {
    // Keeps the instant in memory and counts the saves, which shows when the manager writes.
    struct MemoryModel : qv::TrialsPersistenceModel {
        std::optional<long long> instant;
        int saves = 0;
        std::optional<long long> getLastUpdateTime() override { return instant; }
        void setLastUpdateTime(long long t) override { instant = t; }
        void save() override { ++saves; }
    };
    struct Factory : qv::TrialsPersistenceModelFactory {
        std::shared_ptr<MemoryModel> model = std::make_shared<MemoryModel>();
        // Ignores the params and hands out the same model each time, so the test can look into the
        // very object the manager uses.
        std::shared_ptr<qv::TrialsPersistenceModel> new_(const TablePtr&) override { return model; }
    };
    auto factory = std::make_shared<Factory>();
    auto trials = QVTrialsManager::new_(Table::of({{"persistenceModel", Value(factory)}}));
    // Construction does not fill in an empty model. init does that, and it saves once; an instant
    // already present makes init do nothing.
    EXPECT_TRUE(trials->getLastUpdateTime().isNil());
    trials->init();
    EXPECT_EQ(factory->model->instant, std::optional<long long>(now()));
    EXPECT_EQ(factory->model->saves, 1);
    trials->init(); // has one now
    EXPECT_EQ(factory->model->saves, 1);
}

} // namespace

namespace {

// Runs before the test that declares the class (no other suite declares it).
TEST_F(QVTrialsManagerTest, TheDatabaseModelNeedsTheApplicationsDeclaration) {
    // The lookup is by name, so a class declared earlier would let load succeed. The assert ends
    // the test at once in that case, before the misleading failure.
    ASSERT_FALSE(qv::recordstore::PersistentClass::byName("QVTrialsManagerPersistence"));
    try {
        qv::QVTrialsManagerDBPersistenceModel::load();
        ADD_FAILURE() << "no assertion";
    } catch (const qv::AssertionError& e) {
        EXPECT_STREQ(e.what(),
                     "ERROR :: QVTrialsManagerDBPersistenceModel :: QVTrialsManager :: Missing "
                     "QVTrialsManagerPersistence database declaration in ModelDeclarations. Check usage "
                     "details in QVTrialsManager header");
    }
}

TEST_F(QVTrialsManagerTest, TheDatabaseModelKeepsOneRecordPerKey) {
    qv::recordstore::ClassOptions options;
    // The manager's key, a text, is the primary key of the record, so the id column of the table
    // below is TEXT.
    options.primary_key_type = qv::recordstore::KeyType::String;
    auto declared = qv::recordstore::persistent("QVTrialsManagerPersistence", options);
    declared->establish_connection("sqlite3", temp.file("trials.db"));
    declared->execute(
        "CREATE TABLE IF NOT EXISTS qvtrialsmanagerpersistence (id TEXT PRIMARY KEY, lastUpdateTime REAL)");
    auto model = qv::QVTrialsManagerDBPersistenceFactory::createDBPersistence(
        qv::QVTrialsManagerDBPersistenceModel::load());
    // Two managers get separate params but the same model, so what the second one knows of the
    // first comes through the database.
    auto params = [&] {
        TablePtr p = videoOffer();
        p->set("persistenceModel", Value(model));
        return p;
    };
    const long long created = now();
    auto trials = QVTrialsManager::new_(params());
    EXPECT_EQ(trials->getLastUpdateTime(), Value(created));
    // Here the row exists as soon as the manager is built, whereas the settings file gets its
    // entry at the first save.
    EXPECT_EQ(declared->getNumberOfRow(), 1);
    // The configured balance of 3 is already the maximum. Starting from 0 lets the refill show:
    // two whole days give 2 * 3 = 6, cut to 3.
    QVCredits().setCredits("kVideoOfferManagerCredit", 0);
    advance(2 * 86400 + 5);
    trials->check();
    EXPECT_EQ(trials->getCurrentTrials(), 3);
    // A manager made again reads the instant the check saved.
    auto again = QVTrialsManager::new_(params());
    EXPECT_EQ(again->getLastUpdateTime(), Value(now()));
    EXPECT_EQ(declared->find(Value("kVideoOfferManagerTrials")).front()->get("lastUpdateTime"), Value(now()));
    // Both the check and the second manager found the row by its key; neither added one.
    EXPECT_EQ(declared->getNumberOfRow(), 1);
    declared->close_connection();
}

} // namespace
