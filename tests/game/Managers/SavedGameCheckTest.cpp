/*
 * Stores valid and damaged saves and checks how the game start treats them: a value the game could
 * not have written is corrected or removed, a warning is logged, and the document as it was is
 * kept as a separate copy. Credits, settings and delivery clocks start from one valid save, in
 * which a test changes a value by its path. A restart comes before the repair, so that it works
 * from storage, and another before reading back, so that the result is known to have been stored.
 * The last test reaches damaged clocks through the deliveries manager instead, without calling the
 * repair itself.
 */
#include "game/Managers/SavedGameCheck.hpp"

#include "engine/core/Json.hpp"
#include "game/Configs/RecipeBooks.hpp"
#include "game/Constants.hpp"
#include "game/Managers/DailyRewardManager.hpp"
#include "game/Managers/DiamondChallengeManager.hpp"
#include "game/Managers/OrderCycle.hpp"
#include "game/Managers/RealWorldClocksManager.hpp"
#include "game/Managers/TutorialManager.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVTableToDisk.hpp"
#include "tests/game/GameFixture.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using engine::Table;
using engine::TablePtr;
using engine::Value;
using game::SavedGameCheck;

namespace {

constexpr const char* kCredits = qv::kQVCreditsFileName;
constexpr const char* kClocks = game::kDeliveryClocksFileName;
const std::string kSettings = qv::QVSettingsFile::fileName();

// A parse error marks the test as failed but does not stop it. The texts are literals of this
// test, so an error means a mistake in one of them.
Value json(const std::string& text) {
    const engine::json::DecodeResult decoded = engine::json::decode(text);
    EXPECT_TRUE(decoded.ok()) << text;
    return decoded.value;
}

// Sorted keys make the text independent of the order in which keys were set, so whole documents
// can be compared as strings. A value that cannot be encoded gives "?".
std::string sortedJson(const Value& value) {
    engine::json::EncodeOptions sorted;
    sorted.sortKeys = true;
    return engine::json::encode(value, sorted).value_or("?");
}

// Takes a book number from 1 to 4, with no range check. It calls the config's builder directly
// rather than through the module registry, so the count comes from the book's own list and not
// from saved progress.
double recipesOfBook(int book) {
    TablePtr (*const lists[])() = {game::makePack1LevelsManagerConfig, game::makePack2LevelsManagerConfig,
                                   game::makePack3LevelsManagerConfig, game::makePack4LevelsManagerConfig};
    return static_cast<double>(lists[book - 1]()->get("levels").asTable()->length());
}

/// A path into a document: text keys, and numbers for the positions of a list.
using Path = std::vector<Value>;

// Gives nil when a key is missing or the path runs through something that is not a table, which
// lets a removed value be compared with an expected nil. An empty path gives the document itself.
Value at(const TablePtr& document, const Path& path) {
    Value here(document);
    for (const Value& key : path) {
        if (!here.isTable()) return Value();
        here = here.asTable()->get(key);
    }
    return here;
}

// Needs at least one key, and every table above the last key must exist already; only the last key
// may be new. For {"PacksManagerSaveKey", "levels", 2, "locked"} it walks three keys down and sets
// the fourth.
void setAt(const TablePtr& document, const Path& path, const Value& value) {
    TablePtr here = document;
    for (std::size_t i = 0; i + 1 < path.size(); ++i)
        here = here->get(path[i]).asTable();
    here->set(path.back(), value);
}

// The builders of valid documents return new tables at each call, so a test can damage one copy
// and turn another into the expected result without either touching the other. Times are set
// relative to kNow or to today's midnight, which keeps them in range.
class SavedGameCheckTest : public gametest::GameFixture {
protected:
    double todayMidnight() const { return game::DailyRewardManager::todayMidnight(); }

    /// A save with progress the game could have written: coins and diamonds earned, a book's
    /// recipes starred, the second tutorial step pending, a streak of daily rewards, one order
    /// on its way.
    TablePtr validCredits() const {
        // The unlock credits of books 2 to 4 are 0, in step with the locks in the settings. An
        // open book with a credit of 0 counts as damage, so the two documents must be changed
        // together.
        return json(R"({"kCreditCoins": 111, "kCreditDiamonds": 4, "kCreditIngredientEgg": 10,
                        "kCreditPack2Unlock": 0, "kCreditPack3Unlock": 0, "kCreditPack4Unlock": 0})")
            .asTable();
    }
    TablePtr validSettings() const {
        // The stars of the two recipes, 1 and 1, add up to the book's totalStars of 2. The list is
        // shorter than the book and is still valid: a save need not name every recipe.
        TablePtr settings = json(R"({
            "PacksManagerSaveKey": {"currentLevel": 1, "levels": [
                {"locked": false, "rank": "C", "totalStars": 2}, {"locked": true}, {"locked": true}, {"locked": true}]},
            "Pack1LevelsManagerSaveKey": {"currentLevel": 2, "levels": [
                {"locked": false, "stars": 1, "maxStars": 2}, {"locked": false, "stars": 1, "maxStars": 1}]},
            "tutorialSteps": [],
            "kConsecutiveDays": 2,
            "kIngredientSpecialGift": false,
            "firstPlay": false})")
                                  .asTable();
        // The times depend on the clock, so they are set here and not in the text: one reward a
        // day (86400 seconds) before today's midnight, the other at that midnight.
        settings->set(game::kLastDailyRewardInSeconds, todayMidnight() - 86400);
        settings->set(game::kLastTimeReward, todayMidnight());
        settings->set(game::kDiamondChallengeData, Table::of({{"pack", 1}, {"level", 2}, {"diamondGoal", 0.86}}));
        return settings;
    }
    TablePtr validClocks() const {
        // A delivery of 60 seconds that began 10 seconds ago and has 50 left, so it is running and
        // within range.
        return Table::of({{"kIngredientMilk", Table::of({{"startTime", kNow - 10}, {"endTime", kNow + 50}})}});
    }

    void storeValidSave() {
        writeDocument(kCredits, validCredits());
        writeDocument(kSettings, validSettings());
        writeDocument(kClocks, validClocks());
    }

    bool warned() const {
        for (const auto& line : log.lines)
            if (line.rfind("WARNING : SavedGameCheck : load - ", 0) == 0) return true;
        // Only a line that begins with the expected prefix counts; the same words further along a
        // line do not.
        return false;
    }
    std::string printed() const {
        std::string all;
        for (const auto& line : log.lines)
            all += line + "\n";
        return all;
    }

    /// The documents kept aside as damaged copies of `name`.
    std::vector<Value> keptAside(const std::string& name) {
        std::vector<Value> copies;
        qv::QVTableToDisk store;
        const TablePtr rows = store.getAllMetadata().tableOr();
        // Rows count from 1. With no metadata `rows` is null, the loop does not run and the result
        // is empty.
        for (std::size_t i = 1; rows && i <= rows->length(); ++i) {
            const std::string file = rows->get(static_cast<double>(i))["filename"].stringOr("");
            if (file.rfind(name + "-corrupt-", 0) == 0) copies.push_back(store.read(file));
        }
        // Closes the connections before returning, so that none opened for this lookup is still
        // held when the caller restarts or wipes the documents.
        qv::recordstore::closeAllConnections();
        return copies;
    }
};

// Every damaged value of the table is repaired (to its default, that is removed, or to the
// nearest value the game could have written), the document as it was is kept aside, and the
// repaired one is what the next start reads; in both storage modes.
TEST_F(SavedGameCheckTest, AValueTheGameCouldNeverHaveWrittenIsRepairedAndTheDocumentKeptAside) {
    const double book1 = recipesOfBook(1);
    std::string thousandLevels = "[";
    for (int i = 1; i <= 1000; ++i)
        thousandLevels += std::string(i > 1 ? "," : "") + R"({"locked": false, "stars": 1, "maxStars": 1})";
    thousandLevels += "]";
    // Stands for a key that is gone from the repaired document, leaving the game to its default.
    const Value absent;
    // `document` is a std::string, so comparing it with the file name constants compares text and
    // not pointers.
    struct Case {
        std::string document;
        Path path;
        Value stored;
        Value repaired;
    };
    // Numbers with a clear limit move to it: 64.5 coins become 64, 1e308 stars become that
    // recipe's maxStars of 2, and currentLevel 99 becomes the number of recipes in the book.
    // Values with no such neighbour, such as a streak of -7 days or a text in place of a time, are
    // removed.
    const std::vector<Case> cases = {
        // The delivery clocks: longer than any delivery, or starting far in the future.
        {kClocks, {"kIngredientMilk"}, json(R"({"startTime": 0, "endTime": 1e308})"), absent},
        {kClocks, {"kIngredientMilk"}, Value(Table::of({{"startTime", kNow + 1e9}, {"endTime", kNow + 1e9 + 60}})),
         absent},
        // The daily reward.
        {kSettings, {game::kLastDailyRewardInSeconds}, Value(1e308), Value(todayMidnight())},
        {kSettings, {game::kConsecutiveDays}, Value(-7), absent},
        {kSettings, {game::kConsecutiveDays}, Value(1e308), absent},
        {kSettings, {game::kLastTimeReward}, Value(-1e308), absent},
        {kSettings, {game::kLastTimeReward}, Value("y"), absent},
        // The balances and stocks.
        {kCredits, {"kCreditCoins"}, Value(-1000), Value(0)},
        {kCredits, {"kCreditCoins"}, Value(64.5), Value(64)},
        {kCredits, {"kCreditCoins"}, Value(1e308), Value(SavedGameCheck::kLargestBalance)},
        {kCredits, {"kCreditDiamonds"}, Value(-5), Value(0)},
        {kCredits, {"kCreditIngredientEgg"}, Value(-3), Value(0)},
        // The books and their recipes.
        {kSettings, {"Pack1LevelsManagerSaveKey", "levels"}, json(thousandLevels), absent}, // checked below
        {kSettings, {"Pack1LevelsManagerSaveKey", "levels", 1, "stars"}, Value(1e308), Value(2)},
        {kSettings, {"Pack1LevelsManagerSaveKey", "levels", 1, "stars"}, Value(-5), Value(0)},
        {kSettings, {"Pack1LevelsManagerSaveKey", "currentLevel"}, Value(99), Value(book1)},
        {kSettings, {"PacksManagerSaveKey", "levels", 1, "rank"}, Value("ZZZ"), Value("D")},
        {kSettings, {"PacksManagerSaveKey", "levels", 2, "locked"}, Value(false), Value(true)},
        {kSettings, {"PacksManagerSaveKey", "levels", 3, "locked"}, Value(false), Value(true)},
        {kSettings, {"PacksManagerSaveKey", "levels", 4, "locked"}, Value(false), Value(true)},
        // The diamond challenge, the tutorial, the gift.
        {kSettings, {game::kDiamondChallengeData}, json(R"({"pack": 99, "level": -1, "diamondGoal": 1e308})"), absent},
        {kSettings, {game::kTutorialStepsKey}, Value("x"), absent},
        {kSettings, {"kIngredientSpecialGift"}, Value("yes"), absent},
    };
    for (bool simulator : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(simulator ? "simulator: " : "device: ") + c.document + " " +
                         sortedJson(Value(Table::list(std::vector<Value>(c.path.begin(), c.path.end())))) + " = " +
                         sortedJson(c.stored));
            setSimulator(simulator);
            // Each case needs empty storage: a copy kept aside by the case before would break the
            // count of exactly one below.
            wipeDocuments();
            storeValidSave();
            TablePtr damaged = c.document == kCredits   ? validCredits()
                               : c.document == kClocks ? validClocks()
                                                       : validSettings();
            // One value of one document is changed; the other two documents stay valid, so a
            // repair can only be due to this value.
            setAt(damaged, c.path, c.stored);
            writeDocument(c.document, damaged);
            restart();

            // Drops what was logged while the save was being prepared, so a warning found below
            // comes from the repair.
            log.lines.clear();
            EXPECT_TRUE(SavedGameCheck::repairSaves());
            EXPECT_TRUE(warned()) << printed();
            restart();

            // What the next start reads is the repaired value, and nothing else changed.
            const TablePtr now = storedDocument(c.document).tableOr();
            ASSERT_TRUE(now);
            // The thousand-recipe list has no single repaired value to compare with, so only its
            // length is checked: it must be cut to the number of recipes in the book.
            if (c.path.back() == Value("levels")) {
                EXPECT_EQ(at(now, c.path).asTable()->size(), static_cast<std::size_t>(book1));
            } else {
                EXPECT_EQ(sortedJson(at(now, c.path)), sortedJson(c.repaired));
            }
            // Built from a fresh valid document with nothing but the expected repair applied.
            // Comparing whole documents then shows that the neighbours of the damaged value were
            // left as they were.
            TablePtr expected = c.document == kCredits   ? validCredits()
                                : c.document == kClocks ? validClocks()
                                                        : validSettings();
            if (c.path.back() != Value("levels")) {
                if (c.repaired.isNil()) {
                    // The key is removed from the table that holds it: the document itself for a
                    // path of one key, otherwise the table one step above the end of the path.
                    TablePtr parent = c.path.size() == 1 ? expected : at(expected, Path(c.path.begin(), c.path.end() - 1)).asTable();
                    parent->remove(c.path.back());
                } else {
                    setAt(expected, c.path, c.repaired);
                }
                EXPECT_EQ(sortedJson(Value(now)), sortedJson(Value(expected)));
            }
            // The document as it was stored is kept aside.
            const std::vector<Value> copies = keptAside(c.document);
            ASSERT_EQ(copies.size(), 1u);
            // The copy holds the damaged value too, not the repaired one.
            EXPECT_EQ(sortedJson(copies[0]), sortedJson(Value(damaged)));
            // A second start finds nothing to repair.
            EXPECT_FALSE(SavedGameCheck::repairSaves());
            restart();
        }
    }
}

// The progress the game writes is left as it is: nothing repaired, nothing kept aside.
TEST_F(SavedGameCheckTest, AValidSaveIsLeftAlone) {
    for (bool simulator : {false, true}) {
        SCOPED_TRACE(simulator ? "simulator" : "device");
        setSimulator(simulator);
        wipeDocuments();
        storeValidSave();
        restart();
        log.lines.clear();
        EXPECT_FALSE(SavedGameCheck::repairSaves()) << printed();
        // Makes the comparisons below read the stored documents, not what the check left in
        // memory.
        restart();
        EXPECT_EQ(sortedJson(storedDocument(kSettings)), sortedJson(Value(validSettings())));
        EXPECT_EQ(sortedJson(storedDocument(kCredits)), sortedJson(Value(validCredits())));
        EXPECT_EQ(sortedJson(storedDocument(kClocks)), sortedJson(Value(validClocks())));
        for (const std::string& name : {kSettings, std::string(kCredits), std::string(kClocks)})
            EXPECT_TRUE(keptAside(name).empty()) << name;
        // A bought book stays open.
        TablePtr credits = validCredits();
        // The credit of 100 is what makes the open book valid. The same open lock with a credit of
        // 0 is closed again in the table of damaged values.
        credits->set("kCreditPack2Unlock", 100);
        TablePtr settings = validSettings();
        setAt(settings, {"PacksManagerSaveKey", "levels", 2, "locked"}, Value(false));
        writeDocument(kCredits, credits);
        writeDocument(kSettings, settings);
        restart();
        EXPECT_FALSE(SavedGameCheck::repairSaves()) << printed();
    }
}

// A clock the game could not have set counts for nothing before it is dropped: it is not an
// order on its way, never ready to claim, and takes no place in the order line.
TEST_F(SavedGameCheckTest, AClockOutOfRangeIsNeverDeliveredNorCountedAgainstTheOrderLine) {
    const TablePtr clocks = Table::make();
    const int limit = game::constants().kMaxBoxLineSize;
    const char* ids[] = {"kIngredientMilk", "kIngredientEgg", "kIngredientBread", "kIngredientButter",
                         "kIngredientCarrot", "kIngredientCheese", "kIngredientCream", "kIngredientGarlic"};
    // Fills the order line up to its limit, or with all eight ids if the limit is higher; the
    // second bound keeps the index inside the array. Even places get a clock from 0 to 1e308, odd
    // ones a 60-second clock that starts 1e9 seconds ahead, so both kinds of bad range are
    // present.
    for (int i = 0; i < limit && i < static_cast<int>(std::size(ids)); ++i)
        clocks->set(ids[i], i % 2 ? Table::of({{"startTime", kNow + 1e9}, {"endTime", kNow + 1e9 + 60}})
                                  : Table::of({{"startTime", 0}, {"endTime", 1e308}}));
    writeDocument(kClocks, clocks);
    restart();
    auto deliveries = game::RealWorldClocksManager::new_(kClocks, game::kDeliveryClocksPrefix);
    // The active clocks are counted before any order is made, so zero here means that none of the
    // stored ones was accepted.
    EXPECT_EQ(deliveries->getActiveClocks()->size(), 0u);
    EXPECT_TRUE(deliveries->getIncompletedCraftsNames().empty());
    EXPECT_FALSE(deliveries->haveCompletedCrafts());
    game::OrderCycle cycle(*deliveries);
    // The onion is not among the stored ids, so this is a new order. It would find no free place
    // if the bad clocks still counted and filled the line.
    EXPECT_TRUE(cycle.order("kIngredientOnion", true).ok());
    EXPECT_EQ(deliveries->getActiveClocks()->size(), 1u);
    // The load drops them from the document, kept aside as stored.
    EXPECT_EQ(storedDocument(kClocks).asTable()->size(), 1u);
    // One copy holds the whole document, however many clocks were dropped from it.
    EXPECT_EQ(keptAside(kClocks).size(), 1u);
}

} // namespace
