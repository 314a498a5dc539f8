/*
 * Checks how QVGameLevelsManager merges a level configuration with saved state, moves between
 * levels and stores the outcome. A test builds a configuration, constructs a manager over it, acts
 * on it, and then reads the stored document to see what was really saved. State lives in the
 * shared settings under the configuration's key, or in a file of its own when saveFilename is set,
 * and the two differ in when changes reach the disk. Constructing a second manager over the same
 * key or file takes up the saved state, and restart() checks that this also works from the disk
 * alone. Level indices start at 1.
 */
#include "qvlibrary/QVGameLevelsManager.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "tests/qvlibrary/EconomyFixture.hpp"

#include <gtest/gtest.h>

using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVGameLevelsManager;

namespace {

/// Ten recipes, each with its own saved record; with `lockedFrom`, levels from there on start locked.
TablePtr recipes(int lockedFrom = 0) {
    // Each call builds new tables, so two managers made from two calls share nothing through their
    // configuration; whatever they do share comes from the saved state.
    auto levels = Table::make();
    for (int i = 1; i <= 10; ++i) {
        auto level = Table::of({{"name", "recipe" + std::to_string(i)},
                                {"savedInfos", Value(Table::of({{"stars", 0}, {"maxStars", 1}}))}});
        // Levels before lockedFrom get no lock entry at all, not a false one, which leaves the
        // manager to fill in the default. With lockedFrom 3, levels 3 to 10 are locked; with 0,
        // none are.
        if (lockedFrom > 0 && i >= lockedFrom) level->set("locked", true);
        levels->push(Value(level));
    }
    return Table::of({{"key", "Pack1LevelsManagerSaveKey"}, {"levels", Value(levels)}});
}

/// Four books, books 2 to 4 locked by the configuration.
TablePtr books() {
    // Unlike the recipes, the books have no savedInfos of their own, and each one states its lock,
    // book1 with false.
    auto levels = Table::make();
    for (int i = 1; i <= 4; ++i)
        levels->push(Value(Table::of({{"name", "book" + std::to_string(i)}, {"locked", i > 1}})));
    return Table::of({{"key", "PacksManagerSaveKey"}, {"levels", Value(levels)}});
}

class QVGameLevelsManagerTest : public qvtest::EconomyFixture {
protected:
    // Reads the stored document instead of the settings in memory, so a change that was made but
    // not saved does not show. The result is null when the document is no table or has no table
    // under the key.
    TablePtr storedState(const char* key) {
        const TablePtr settings = storedDocument(qv::QVSettingsFile::fileName()).tableOr();
        return settings ? settings->get(key).tableOr() : nullptr;
    }
};

TEST_F(QVGameLevelsManagerTest, AFirstRunSeedsTheStateFromTheConfigurationAndSavesIt) {
    const TablePtr config = recipes();
    // Taken before the manager is built, so that the later comparison can show the manager uses
    // this very table and not a copy with equal contents.
    const TablePtr firstSaved = config->get("levels")[1]["savedInfos"].asTable();
    auto manager = QVGameLevelsManager::new_(config);
    EXPECT_EQ(config->get("initialLevel"), Value(1)); // the caller's record gains the defaults
    EXPECT_EQ(manager->currentLevel(), Value(1));
    EXPECT_EQ(manager->savedInfos()->get("levels")[1].asTable(), firstSaved); // the level's own record
    // The configuration gave this level no lock, so the false comes from the manager, which writes
    // it into the saved record.
    EXPECT_EQ(firstSaved->get("locked"), Value(false));

    const TablePtr stored = storedState("Pack1LevelsManagerSaveKey");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->get("currentLevel"), Value(1));
    // Stops the test unless all ten entries were stored, since the lines below index into the
    // list.
    ASSERT_EQ(stored->get("levels").asTable()->length(), 10u);
    EXPECT_EQ(stored->get("levels")[3]["maxStars"], Value(1));
    EXPECT_EQ(stored->get("levels")[3]["locked"], Value(false));
}

TEST_F(QVGameLevelsManagerTest, AnUnlockSurvivesARebuildAndARestart) {
    // The first pass leaves book2 unlocked in the settings under the same key. The second pass
    // still finds it locked at the start, which shows that state kept in a file ignores the
    // settings record.
    for (const bool withFile : {false, true}) {
        SCOPED_TRACE(withFile ? "saveFilename" : "settings key");
        auto configure = [withFile] {
            TablePtr c = books();
            if (withFile) c->set("saveFilename", "booksState.json");
            return c;
        };
        auto manager = QVGameLevelsManager::new_(configure());
        EXPECT_EQ(manager->getLevelForIndex(2)->get("locked"), Value(true));
        manager->setLevelLockedByIndex(2, false);
        // Built while the first manager still exists and without a commit, so the unlock must have
        // been saved by the setter itself.
        EXPECT_EQ(QVGameLevelsManager::new_(configure())->getLevelForIndex(2)->get("locked"), Value(false));
        restart();
        auto rebuilt = QVGameLevelsManager::new_(configure());
        EXPECT_EQ(rebuilt->getLevelForIndex(2)->get("locked"), Value(false));
        // Unlocking book2 must not touch its neighbour, which keeps the lock from the
        // configuration.
        EXPECT_EQ(rebuilt->getLevelForIndex(3)->get("locked"), Value(true));
    }
}

TEST_F(QVGameLevelsManagerTest, GoingOnIntoALockedLevelNeedsTheUnlockFlag) {
    // Levels 2 to 10 are locked. Without the flag the move is refused and the current level stays
    // 1; with it, level 2 is unlocked and entered, while level 3 stays locked.
    auto manager = QVGameLevelsManager::new_(recipes(2));
    EXPECT_FALSE(manager->goToNextLevel(false));
    EXPECT_EQ(manager->currentLevel(), Value(1));
    EXPECT_TRUE(manager->goToNextLevel(true));
    EXPECT_EQ(manager->currentLevel(), Value(2));
    EXPECT_EQ(manager->getLevel()->get("locked"), Value(false));
    EXPECT_EQ(manager->getLevel()->get("name"), Value("recipe2"));
    // Both the move and the unlock are saved.
    const TablePtr stored = storedState("Pack1LevelsManagerSaveKey");
    EXPECT_EQ(stored->get("currentLevel"), Value(2));
    EXPECT_EQ(stored->get("levels")[2]["locked"], Value(false));
    EXPECT_EQ(stored->get("levels")[3]["locked"], Value(true));
}

TEST_F(QVGameLevelsManagerTest, TheEndsOfTheListStopTheMoves) {
    auto manager = QVGameLevelsManager::new_(recipes());
    EXPECT_FALSE(manager->goToPreviousLevel(true));
    EXPECT_EQ(manager->currentLevel(), Value(1));
    // A name is accepted in place of a number and resolved to its index, here 10, the last level.
    manager->setLevel(Value("recipe10"));
    EXPECT_EQ(manager->currentLevel(), Value(10));
    // The unlock flag does not help at either end: the move returns false and the current level
    // stays where it was.
    EXPECT_FALSE(manager->goToNextLevel(true));
    EXPECT_EQ(manager->currentLevel(), Value(10));
    EXPECT_TRUE(manager->goToPreviousLevel(false));
    EXPECT_EQ(manager->currentLevel(), Value(9));

    const TablePtr first = manager->getLevelForIndex(1);
    // A missing neighbour is nil rather than 0 or 11, so callers can test for the ends of the list
    // without knowing its length.
    EXPECT_TRUE(first->get("previousIndex").isNil());
    EXPECT_EQ(first->get("nextIndex"), Value(2));
    const TablePtr last = manager->getLevelForIndex(10);
    EXPECT_TRUE(last->get("nextIndex").isNil());
    EXPECT_EQ(last->get("previousIndex"), Value(9));
    EXPECT_EQ(last->get("index"), Value(10));
}

// setLevel does not check the range: 99 is stored as it is and the call returns true. Code that
// calls getLevel must therefore be ready for null.
TEST_F(QVGameLevelsManagerTest, AnOutOfRangeLevelIsSavedAndGivesNoLevel) {
    auto manager = QVGameLevelsManager::new_(recipes());
    EXPECT_TRUE(manager->setLevel(Value(99)));
    EXPECT_EQ(storedState("Pack1LevelsManagerSaveKey")->get("currentLevel"), Value(99));
    EXPECT_FALSE(manager->getLevel());
    // From 99 neither direction finds a level, and the manager does not fall back to the nearest
    // valid index, 10.
    EXPECT_FALSE(manager->goToNextLevel(true));
    EXPECT_FALSE(manager->goToPreviousLevel(true));
    EXPECT_FALSE(manager->getLevelForIndex(0));
    // A fractional index matches no level; it is not rounded to 2 or 3.
    EXPECT_FALSE(manager->getLevelForIndex(2.5));
    EXPECT_FALSE(manager->getLevelForName("recipe99"));
    // Rebuilt over the same key, the manager keeps it and still gives no level.
    EXPECT_FALSE(QVGameLevelsManager::new_(recipes())->getLevel());
}

TEST_F(QVGameLevelsManagerTest, SetLevelWithoutANumberIsAProgrammingError) {
    auto manager = QVGameLevelsManager::new_(recipes());
    struct Case {
        Value argument;
        const char* message;
    };
    // The unknown name and the nil argument give the same message, because a name is looked up
    // first and the failed lookup leaves nil. Other types are reported as they were passed.
    const std::vector<Case> cases = {
        {Value("nobody"), "ERROR : QVGameLevelsManager : setLevel - number expected got nil instead."},
        {Value(), "ERROR : QVGameLevelsManager : setLevel - number expected got nil instead."},
        {Value(true), "ERROR : QVGameLevelsManager : setLevel - number expected got boolean instead."},
        {Value(Table::make()), "ERROR : QVGameLevelsManager : setLevel - number expected got table instead."},
    };
    for (const auto& c : cases) {
        try {
            manager->setLevel(c.argument);
            // Reached only when setLevel did not throw. It records the failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "no assertion for " << c.message;
        } catch (const qv::AssertionError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // None of the rejected calls may have moved the manager from its starting level.
    EXPECT_EQ(manager->currentLevel(), Value(1));
}

TEST_F(QVGameLevelsManagerTest, SavedDataWinsOverTheConfiguration) {
    // This short-lived manager creates the saved state that the rest of the test edits, with book2
    // unlocked against the configuration.
    QVGameLevelsManager::new_(books())->setLevelLockedByName("book2", false);
    // A saved entry without a lock takes the configuration's lock; one with a lock keeps it.
    qv::QVSettings().get()->get("PacksManagerSaveKey")["levels"][3].asTable()->remove("locked");
    // The rank marks the entry as real saved data. After the rebuild book3 must have both the lock
    // from the configuration and rank 2, so the two are merged entry by entry and neither replaces
    // the other.
    qv::QVSettings().get()->get("PacksManagerSaveKey")["levels"][3].asTable()->set("rank", 2);
    auto manager = QVGameLevelsManager::new_(books());
    EXPECT_EQ(manager->getLevelForName("book2")->get("locked"), Value(false));
    EXPECT_EQ(manager->getLevelForName("book3")->get("locked"), Value(true));
    EXPECT_EQ(manager->getLevelForName("book3")->get("savedInfos")["rank"], Value(2));
    manager->setLevelLockedByName("nobody", false); // changes nothing
    EXPECT_EQ(manager->levelIndexByName("book4"), std::optional<int>(4));
    EXPECT_FALSE(manager->levelIndexByName("nobody"));
}

// Both managers and the settings hold one and the same table, so a change through one is seen by
// the others at once.
TEST_F(QVGameLevelsManagerTest, UnderAKeyManagersShareTheSettingsRecord) {
    auto a = QVGameLevelsManager::new_(recipes());
    auto b = QVGameLevelsManager::new_(recipes());
    EXPECT_EQ(a->savedInfos(), b->savedInfos());
    EXPECT_EQ(a->savedInfos(), qv::QVSettings().read("Pack1LevelsManagerSaveKey").tableOr());
    // A change without commit reaches the disk with the next settings save.
    a->getLevelForIndex(1)->get("savedInfos").asTable()->set("stars", 3);
    // Writing any key saves the whole settings document, so the stars changed above go to the disk
    // along with it.
    qv::QVSettings().write("someOtherKey", Value(1));
    EXPECT_EQ(storedState("Pack1LevelsManagerSaveKey")->get("levels")[1]["stars"], Value(3));
}

// The settings write that was enough under a key has no effect on a separate file: it still holds
// the 0 stars saved at construction until commit writes the 3.
TEST_F(QVGameLevelsManagerTest, UnderAFileOnlyCommitSaves) {
    auto config = [] {
        TablePtr c = recipes();
        c->set("saveFilename", "recipesState.json");
        return c;
    };
    auto manager = QVGameLevelsManager::new_(config());
    manager->getLevelForIndex(1)->get("savedInfos").asTable()->set("stars", 3);
    qv::QVSettings().write("someOtherKey", Value(1));
    EXPECT_EQ(storedDocument("recipesState.json")["levels"][1]["stars"], Value(0));
    manager->commit();
    EXPECT_EQ(storedDocument("recipesState.json")["levels"][1]["stars"], Value(3));
    // With a file in use, nothing is left under the key in the stored settings.
    EXPECT_FALSE(storedState("Pack1LevelsManagerSaveKey"));
}

TEST_F(QVGameLevelsManagerTest, ADamagedStateStartsAfreshFromTheConfiguration) {
    // Both fields have the wrong type, a text for the level number and a number for the list. The
    // manager has to discard them and start at level 1 with the locks of the configuration.
    qv::QVSettings().write("Pack1LevelsManagerSaveKey",
                           Value(Table::of({{"currentLevel", "three"}, {"levels", 5}})));
    auto manager = QVGameLevelsManager::new_(recipes(3));
    EXPECT_EQ(manager->currentLevel(), Value(1));
    EXPECT_EQ(manager->getLevelForIndex(3)->get("locked"), Value(true));
    EXPECT_EQ(manager->getLevel()->get("name"), Value("recipe1"));
}

TEST_F(QVGameLevelsManagerTest, ASavedListWithAGapKeepsItsProgressAcrossRestarts) {
    // An entry past the last level leaves a gap, so the list is stored as a record whose keys are
    // texts ("1" .. "10", "12"); read back, those are the levels' entries still.
    auto manager = QVGameLevelsManager::new_(recipes());
    manager->getLevelForIndex(2)->get("savedInfos").asTable()->set("stars", 3);
    // Index 12 skips 11, which makes the gap; it also lies past the ten configured levels, so the
    // manager has to keep an entry it has no level for.
    manager->savedInfos()->get("levels").asTable()->set(12, Value(Table::of({{"stars", 1}})));
    manager->commit();
    // Two rounds are needed: the first restart reads what was saved from the original list, the
    // second reads what the manager wrote after loading the text keys.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "first restart" : "second restart");
        restart();
        manager = QVGameLevelsManager::new_(recipes());
        EXPECT_EQ(manager->getLevelForIndex(2)->get("savedInfos")["stars"], Value(3));
        EXPECT_EQ(manager->savedInfos()->get("levels")[12]["stars"], Value(1)) << "the entry past the end is kept";
        manager->commit();
    }
}

// The defaults are written into the caller's table, and the state is saved even though there are
// no levels to keep progress for.
TEST_F(QVGameLevelsManagerTest, DefaultsOfAnEmptyConfiguration) {
    auto config = Table::make();
    auto manager = QVGameLevelsManager::new_(config);
    EXPECT_EQ(config->get("key"), Value("QVGameLevelsManager"));
    EXPECT_EQ(manager->levelCount(), 0);
    EXPECT_FALSE(manager->getLevel());
    EXPECT_FALSE(manager->goToNextLevel(true));
    EXPECT_TRUE(storedState("QVGameLevelsManager"));
}

} // namespace
