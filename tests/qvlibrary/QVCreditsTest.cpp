/*
 * Tests the credit balances: loading them from the stored document and the configuration, changing
 * them, announcing the change, saving it and logging it. Every QVCredits() call works on the same
 * shared balances, so a change made through one is seen by the next, until restart() makes the
 * module load again. The configuration and the stored document therefore have to be in place
 * before the first QVCredits() of a test. Results are checked in memory through getCredits() and
 * on disk through storedBalance().
 */
#include "qvlibrary/QVCredits.hpp"

#include "engine/core/Json.hpp"
#include "engine/display/Runtime.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "tests/qvlibrary/EconomyFixture.hpp"

#include <deque>
#include <filesystem>
#include <gtest/gtest.h>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVCredits;

namespace {

// The configuration most tests start from: 100 coins, 3 diamonds and 0 for kCreditNoAds. The
// expected numbers below are counted from these.
TablePtr startingBalances() {
    return Table::of({{"kCreditCoins", 100}, {"kCreditDiamonds", 3}, {"kCreditNoAds", 0}});
}

/// The listener definition that hangs `listener` on the node of `path` (a string is one crumb).
Value onPath(const Value& path, const Value& listener) {
    if (!path.isTable()) return Value(Table::of({{path, listener}}));
    Value definition = listener;
    // Wraps from the last crumb outwards, so the first crumb ends up as the outermost key: the
    // path a, b, c gives {a: {b: {c: listener}}}.
    const auto crumbs = path.asTable()->listValues();
    for (auto it = crumbs.rbegin(); it != crumbs.rend(); ++it)
        definition = Value(Table::of({{*it, definition}}));
    return definition;
}

class QVCreditsTest : public qvtest::EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        // Set before a test body runs, since the first QVCredits() reads it. A test that needs
        // another configuration replaces or removes it before that first use.
        setConfig("QVCreditsConfig", startingBalances);
    }
    // The listeners write into members of this fixture, while the notification centre is shared
    // and outlives it; they have to leave it before the fixture goes. The definition is built
    // again from the same path and listener that were registered.
    void TearDown() override {
        for (const auto& [signal, listener] : listeners_)
            qv::QVNotification::shared().deregister(onPath(signal, listener));
        EconomyFixture::TearDown();
    }

    /// Collects the records of the change signals heard on `signal`.
    std::vector<TablePtr>& listen(const Value& signal) {
        // The reference stays valid while more listeners are added, because appending to a deque
        // does not move its elements. With a vector, a second listen() could leave the first
        // listener and its caller with a dangling reference.
        auto& heard = heard_.emplace_back();
        Value listener([&heard](const Args& args) {
            // The change record is the second argument; a signal that comes without one is still
            // counted, as a null entry.
            heard.push_back(args.size() > 1 ? args[1].tableOr() : nullptr);
            return Args{};
        });
        qv::QVNotification::shared().register_(onPath(signal, listener));
        listeners_.emplace_back(signal, listener);
        return heard;
    }

    // Reads the saved document and not the balances in memory, so it shows what a new start would
    // find. Nil when there is no document or it has no such entry.
    Value storedBalance(const std::string& name) {
        const TablePtr doc = storedDocument(qv::kQVCreditsFileName).tableOr();
        return doc ? doc->get(Value(name)) : Value();
    }

    // Path and listener of each registration, kept so that TearDown can undo it.
    std::vector<std::pair<Value, Value>> listeners_;
    std::deque<std::vector<TablePtr>> heard_;
};

TEST_F(QVCreditsTest, AFreshInstallStartsFromTheConfigurationAndSavesIt) {
    EXPECT_EQ(QVCredits().getCredits("kCreditCoins"), Value(100));
    EXPECT_EQ(QVCredits().getCredits("kCreditDiamonds"), Value(3));
    // Nothing was changed here: reading the balances for the first time is enough to write the
    // starting values to disk.
    EXPECT_EQ(storedBalance("kCreditCoins"), Value(100));
    EXPECT_EQ(storedBalance("kCreditDiamonds"), Value(3));
}

TEST_F(QVCreditsTest, StoredBalancesWinAndNewCreditsOfTheConfigurationAreAdded) {
    for (bool simulator : {false, true}) {
        SCOPED_TRACE(simulator ? "simulator" : "device");
        // The mode is set before the document is written, so writing and loading happen under the
        // same one.
        setSimulator(simulator);
        writeDocument(qv::kQVCreditsFileName, Table::of({{"kCreditCoins", 250}}));
        setConfig("QVCreditsConfig", [] {
            return Table::of({{"kCreditCoins", 100}, {"kCreditNewThing", 3}});
        });
        EXPECT_EQ(QVCredits().getCredits("kCreditCoins"), Value(250));
        EXPECT_EQ(QVCredits().getCredits("kCreditNewThing"), Value(3));
        // The document is rewritten with the new credit.
        EXPECT_EQ(storedBalance("kCreditCoins"), Value(250));
        EXPECT_EQ(storedBalance("kCreditNewThing"), Value(3));
        // Drops the loaded balances, so the second round loads its own document instead of going
        // on with those of the first.
        restart();
    }
}

TEST_F(QVCreditsTest, WithoutAConfigurationTheStoredTableStaysAndAWarningIsPrinted) {
    writeDocument(qv::kQVCreditsFileName, Table::of({{"kCreditCoins", 7}}));
    removeConfig("QVCreditsConfig");
    EXPECT_EQ(QVCredits().getCredits("kCreditCoins"), Value(7));
    // The starting 3 diamonds come from the configuration alone, so without it the name is unknown
    // and reads as 0.
    EXPECT_EQ(QVCredits().getCredits("kCreditDiamonds"), Value(0));
    EXPECT_TRUE(log.contains("WARNING : QVCredits : init - QVCreditsConfig not found!"));
}

TEST_F(QVCreditsTest, AnUnknownNameReadsAsZeroWithoutAnEntry) {
    EXPECT_EQ(QVCredits().getCredits("kCreditNever"), Value(0));
    // Saved on purpose between reading and checking: had the read created an entry, it would now
    // be in the document too.
    QVCredits().saveCredits();
    EXPECT_FALSE(QVCredits().balances()->has("kCreditNever"));
    EXPECT_TRUE(storedBalance("kCreditNever").isNil());
}

TEST_F(QVCreditsTest, AddAndRemoveCountOneByDefaultAndHaveNoFloor) {
    struct Case {
        const char* what;
        std::function<double()> change;
        double expected;
    };
    // The cases run in this order on the same balances: coins go 100, 101, 100, 100, diamonds 3 -
    // 5 = -2, and kCreditNoAds 0 + 0.5. Adding 0 shows that an explicit 0 is not taken for a
    // missing quantity, which would count as 1.
    const std::vector<Case> cases = {
        {"add without quantity", [] { return QVCredits().addCredits("kCreditCoins"); }, 101},
        {"remove without quantity", [] { return QVCredits().removeCredits("kCreditCoins"); }, 100},
        {"add 0", [] { return QVCredits().addCredits("kCreditCoins", 0); }, 100},
        {"remove more than held", [] { return QVCredits().removeCredits("kCreditDiamonds", 5); }, -2},
        {"fractional", [] { return QVCredits().addCredits("kCreditNoAds", 0.5); }, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const double result = c.change();
        EXPECT_EQ(result, c.expected);
    }
    EXPECT_EQ(QVCredits().getCredits("kCreditDiamonds"), Value(-2));
    // Loads the balances from disk again: a negative and a fractional balance come back unchanged.
    restart();
    EXPECT_EQ(QVCredits().getCredits("kCreditDiamonds"), Value(-2));
    EXPECT_EQ(QVCredits().getCredits("kCreditNoAds"), Value(0.5));
}

TEST_F(QVCreditsTest, EveryChangeIsAnnouncedOnItsPathAfterItIsSaved) {
    // Loads the balances before anyone listens, so the counts below belong to the three changes
    // alone.
    QVCredits();
    auto& all = listen(Value("QVCredits"));
    auto& coins = listen(Value(Table::list({"QVCredits", "creditsChanged", "kCreditCoins"})));
    Value onDisk;
    // Runs inside the announcement and looks at the document at that moment.
    Value checker([&](const Args&) {
        onDisk = storedBalance("kCreditCoins");
        return Args{};
    });
    qv::QVNotification::shared().register_(
        onPath(Value(Table::list({"QVCredits", "creditsChanged", "kCreditCoins"})), checker));
    // Registered without listen(), so it is entered here by hand for TearDown to remove.
    listeners_.emplace_back(Value(Table::list({"QVCredits", "creditsChanged", "kCreditCoins"})), checker);

    // Coins go from 100 to 120, diamonds stay at 3, and coins are set to the 120 they already
    // have. A listener on the first crumb hears all three, the one on the full coin path hears
    // two.
    QVCredits().addCredits("kCreditCoins", 20);
    QVCredits().addCredits("kCreditDiamonds", 0);
    QVCredits().setCredits("kCreditCoins", 120);

    ASSERT_EQ(all.size(), 3u);
    ASSERT_EQ(coins.size(), 2u);
    EXPECT_EQ(onDisk, Value(120));
    const TablePtr first = coins[0];
    EXPECT_EQ(first->get("name"), Value("kCreditCoins"));
    EXPECT_EQ(first->get("previousValue"), Value(100));
    EXPECT_EQ(first->get("newValue"), Value(120));
    EXPECT_EQ(first->get("saved"), Value(true));
    // Unchanged values are announced too.
    EXPECT_EQ(all[1]->get("previousValue"), Value(3));
    EXPECT_EQ(all[1]->get("newValue"), Value(3));
    EXPECT_EQ(coins[1]->get("previousValue"), Value(120));
}

TEST_F(QVCreditsTest, NotSaveLeavesTheDocumentUntilSuspend) {
    engine::Runtime runtime;
    // Makes the module load again now that the runtime exists, so that it starts with this runtime
    // present.
    qv::QVCreditsModule::resetShared();
    auto& coins = listen(Value(Table::list({"QVCredits", "creditsChanged", "kCreditCoins"})));
    // The third argument puts off the write: memory has 105 while the document keeps the 100 saved
    // at load, and the record says so with saved = false.
    EXPECT_EQ(QVCredits().addCredits("kCreditCoins", 5, true), 105);
    ASSERT_EQ(coins.size(), 1u);
    EXPECT_EQ(coins[0]->get("saved"), Value(false));
    EXPECT_EQ(storedBalance("kCreditCoins"), Value(100));
    runtime.injectSystem("applicationSuspend");
    EXPECT_EQ(storedBalance("kCreditCoins"), Value(105));

    QVCredits().addCredits("kCreditCoins", 1, true);
    runtime.injectSystem("applicationExit");
    EXPECT_EQ(storedBalance("kCreditCoins"), Value(106));

    QVCredits().addCredits("kCreditCoins", 1, true);
    // Besides suspend and exit, this signal also writes balances that are still waiting: 100, 105,
    // 106 and now 107 on disk.
    qv::QVNotification::shared().notify(Value(qv::kQVCommitDataToDisk));
    EXPECT_EQ(storedBalance("kCreditCoins"), Value(107));
    qv::QVCreditsModule::resetShared(); // before the runtime goes
}

TEST_F(QVCreditsTest, ARuntimeMadeAfterTheModuleLoadedIsHeard) {
    // Loaded while this test has no runtime yet; the module must still hear the one created below.
    QVCredits();
    {
        engine::Runtime runtime;
        QVCredits().addCredits("kCreditCoins", 5, true);
        runtime.injectSystem("applicationSuspend");
        EXPECT_EQ(storedBalance("kCreditCoins"), Value(105));
    }
    // The module goes on after that runtime ended.
    EXPECT_EQ(QVCredits().addCredits("kCreditCoins", 1), 106);
}

TEST_F(QVCreditsTest, AChangeWhoseWriteFailedIsAnnouncedAsNotSaved) {
    QVCredits();
    auto& coins = listen(Value(Table::list({"QVCredits", "creditsChanged", "kCreditCoins"})));
    qv::QVTableToDisk::shared().setIgnoringWrites(true);
    QVCredits().addCredits("kCreditCoins", 5);
    // Switched back before the checks: the store is shared, and a failing ASSERT would leave the
    // test with writes still ignored.
    qv::QVTableToDisk::shared().setIgnoringWrites(false);
    ASSERT_EQ(coins.size(), 1u);
    // The flag follows the result of the write, not the request: saving was asked for here, yet
    // the document still holds the 100 from loading.
    EXPECT_EQ(coins[0]->get("saved"), Value(false));
    EXPECT_EQ(storedBalance("kCreditCoins"), Value(100));
}

TEST_F(QVCreditsTest, DeleteIsSilentAndReadsAsZero) {
    QVCredits();
    auto& all = listen(Value("QVCredits"));
    QVCredits().deleteCredits("kCreditDiamonds");
    EXPECT_TRUE(all.empty());
    EXPECT_EQ(QVCredits().getCredits("kCreditDiamonds"), Value(0));
    // The entry is gone from the document without a separate save.
    EXPECT_TRUE(storedBalance("kCreditDiamonds").isNil());
}

TEST_F(QVCreditsTest, ANonNumericBalanceStopsAddAndRemove) {
    // setCredits takes a value of any kind; the check for a number comes with the arithmetic.
    QVCredits().setCredits("kCreditCoins", "lots");
    EXPECT_EQ(QVCredits().getCredits("kCreditCoins"), Value("lots"));
    for (int sign : {1, -1}) {
        try {
            if (sign > 0)
                QVCredits().addCredits("kCreditCoins", 1);
            else
                QVCredits().removeCredits("kCreditCoins", 1);
            ADD_FAILURE() << "no assertion";
        } catch (const qv::AssertionError& e) {
            // Both directions fail with the same text, so a failed removal also names addCredits.
            EXPECT_STREQ(e.what(), "ERROR : QVCredits : addCredits - credits currentValue not found");
        }
    }
}

TEST_F(QVCreditsTest, AnUndecodableDocumentIsKeptAsideAndTheDefaultsApply) {
    setSimulator(true);
    // JSON that breaks off before its closing brace. The 25 in it is not recovered; the coins go
    // back to the configured 100.
    testsupport::writeFile(engine::files::pathFor(qv::kQVCreditsFileName, engine::files::Folder::Documents),
                           "{\"kCreditCoins\": 25");
    restart();
    // The balances start from the configuration; the damaged text was kept aside by the store.
    EXPECT_EQ(QVCredits().getCredits("kCreditCoins"), Value(100));
    bool keptAside = false;
    for (const auto& entry :
         std::filesystem::directory_iterator(engine::files::folderPath(engine::files::Folder::Documents)))
        keptAside =
            keptAside || entry.path().filename().string().rfind("QVCreditsFile.json-corrupt-", 0) == 0;
    EXPECT_TRUE(keptAside);
}

// A stored balance is a number of at most 2^53 either way (negative and fractional ones are
// kept). Anything else read from the document is repaired once, with a warning, and the
// document as it was is kept aside.
TEST_F(QVCreditsTest, DamagedBalancesAreRepairedOnLoadAndTheDocumentIsKeptAside) {
    struct Case {
        const char* what;
        Value stored;
        Value loaded; // kCreditCoins starts at 100
        bool repaired;
    };
    // Three outcomes: a value that is no number falls back to the starting 100, a text that is a
    // number as a whole is converted, spaces around it included, and a number too large either way
    // is cut to 2^53, beyond which a double no longer holds every whole number.
    const Case cases[] = {
        {"a word", Value("abc"), Value(100), true},
        {"a record", Value(Table::make()), Value(100), true},
        {"a truth value", Value(true), Value(100), true},
        {"a text with a number and more", Value("12abc"), Value(100), true},
        {"a text number", Value("250"), Value(250), true},
        {"a spaced text number", Value(" 1e3 "), Value(1000), true},
        {"a text fraction", Value("2.5"), Value(2.5), true},
        {"a fraction", Value(2.5), Value(2.5), false},
        {"a huge number", Value(1e308), Value(9007199254740992.0), true},
        {"a huge negative number", Value(-1e308), Value(-9007199254740992.0), true},
        {"a whole number", Value(7), Value(7), false},
        {"a negative number", Value(-5), Value(-5), false},
    };
    setSimulator(true);
    auto keptAside = [this] { return keptAsideFiles(qv::kQVCreditsFileName); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the copies of the previous case, so the count below belongs to this case alone.
        for (const auto& path : keptAside()) std::filesystem::remove(path);
        const TablePtr stored = Table::of({{"kCreditCoins", c.stored}, {"kCreditDiamonds", 9}, {"kCreditOld", "x"}});
        // The text "x" needs a repair by itself, so it is taken out where the case expects none.
        if (!c.repaired) stored->remove("kCreditOld");
        writeDocument(qv::kQVCreditsFileName, stored);
        log.lines.clear();
        // The document has to be written and the log emptied before this, since the next
        // QVCredits() loads, repairs and warns.
        restart();
        EXPECT_EQ(QVCredits().getCredits("kCreditCoins"), c.loaded);
        EXPECT_EQ(QVCredits().getCredits("kCreditDiamonds"), Value(9));
        EXPECT_EQ(QVCredits().getCredits("kCreditOld"), Value(0)); // no starting balance: reads as 0
        EXPECT_EQ(storedBalance("kCreditCoins"), c.loaded) << "the repaired table is saved";
        const auto aside = keptAside();
        ASSERT_EQ(aside.size(), c.repaired ? 1u : 0u);
        bool warned = false;
        for (const auto& line : log.lines) warned = warned || line.rfind("WARNING : QVCredits : load - ", 0) == 0;
        EXPECT_EQ(warned, c.repaired);
        if (c.repaired) {
            const auto copy = engine::json::decode(testsupport::readFile(aside[0]));
            ASSERT_TRUE(copy.ok() && copy.value.isTable());
            const Value coins = copy.value.asTable()->get("kCreditCoins");
            // A decoded record is a different table from the stored one, so only its kind is
            // compared.
            if (c.stored.isTable())
                EXPECT_TRUE(coins.isTable());
            else
                EXPECT_EQ(coins, c.stored) << "the copy holds the document as it was";
        }
        // The balance counts again, and the next start finds nothing to repair.
        EXPECT_EQ(QVCredits().addCredits("kCreditCoins", 1), c.loaded.asNumber() + 1);
        restart();
        // At the upper limit the sum stays where it is: 2^53 + 1 has no double of its own and
        // rounds to 2^53, which is still in range and needs no repair at the next start.
        EXPECT_EQ(QVCredits().getCredits("kCreditCoins"), Value(c.loaded.asNumber() + 1));
        EXPECT_EQ(keptAside().size(), c.repaired ? 1u : 0u);
    }
}

TEST_F(QVCreditsTest, AddAndRemoveLogTheChangeWhileTheSwitchIsOn) {
    std::vector<std::pair<std::string, TablePtr>> events;
    // The replaced function is kept, because the new one writes into a local list and must not
    // stay installed after the test.
    auto previous = qv::setLogEventFunction(
        [&](const std::string& name, const TablePtr& parameters) { events.emplace_back(name, parameters); });
    QVCredits().addCredits("kCreditCoins", 30);
    QVCredits().removeCredits("kCreditDiamonds");
    QVCredits().setCredits("kCreditCoins", 1); // no event
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].first, "qv_credits_changed");
    EXPECT_EQ(events[0].second->get("credit_name"), Value("kCreditCoins"));
    // The current value is the balance before the change, and the delta carries the sign: 100 and
    // 30 for the coins, 3 and -1 for the diamonds. The credit's name is part of both keys.
    EXPECT_EQ(events[0].second->get("current_kCreditCoins"), Value(100));
    EXPECT_EQ(events[0].second->get("delta_kCreditCoins"), Value(30));
    EXPECT_EQ(events[1].second->get("current_kCreditDiamonds"), Value(3));
    EXPECT_EQ(events[1].second->get("delta_kCreditDiamonds"), Value(-1));

    QVCredits().disableLogCreditsChanged();
    auto& all = listen(Value("QVCredits"));
    QVCredits().addCredits("kCreditCoins", 1);
    EXPECT_EQ(events.size(), 2u);
    // The switch silences the log event alone; listeners are still told of the change.
    EXPECT_EQ(all.size(), 1u);
    QVCredits().enableLogCreditsChanged();
    QVCredits().addCredits("kCreditCoins", 1);
    EXPECT_EQ(events.size(), 3u);
    qv::setLogEventFunction(previous);
}

} // namespace
