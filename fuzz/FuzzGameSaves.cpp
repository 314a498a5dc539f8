// A saved game of any content, checked at start and loaded into the game's managers that read
// it. The first byte of the input picks the store's mode (bit 7: the simulator's files, else the
// device's database) and, from the rest of its bits, where the remaining text goes: the whole
// settings document, the credits document, the delivery clocks document, or (decoded as JSON; a
// text that does not decode is stored as that string) one save key of the settings: the diamond
// challenge, the tutorial's steps, the daily reward's days, the books' or one book's saved levels.
// The other documents hold a valid save with progress.
//
// Each mode has one prepared data folder whose documents are replaced in place (one statement or
// one file each), and only the managers and the settings are made again between inputs, not the
// game's data tables nor the store of either mode and its open database connections (a change of
// mode exchanges the two stores), so an input costs a few milliseconds.
//
// The start's check repairs the save; then what is stored must keep the game's rules: every
// balance of the game a whole number from 0 to the largest the game gives, every delivery clock
// one the game could have set, the settings' flags booleans, the daily reward's times no later
// than now and its streak whole, the tutorial's steps the game's own, the diamond challenge one
// of a real recipe and goal, the saved levels no more than the books have with their stars
// within what a recipe holds, and a bought book open only when its unlock is owned. A second
// check finds nothing to repair. Then every manager is made over the save and asked what the
// game asks: the balances, the clocks running and due, the order line, the stars, ranks and
// passed recipes of every book, the days since the last reward, the diamond challenge and the
// tutorial's step. None may crash, hang or throw; the order line never grows past its limit; a
// recipe counts and pays at most the five stars it can hold; a stored text that does not decode is
// kept aside before it is replaced. Last, a change made after the load survives a restart: a
// damaged save never stops the game from saving.

#include "engine/core/Json.hpp"
#include "engine/time/WallClock.hpp"
#include "fuzz/FuzzStores.hpp"
#include "game/Configs/IngredientPackSaleData.hpp"
#include "game/Configs/IngredientsData.hpp"
#include "game/Configs/RecipeBooks.hpp"
#include "game/Configs/UtensilsData.hpp"
#include "game/Constants.hpp"
#include "game/Managers/DailyRewardManager.hpp"
#include "game/Managers/DiamondChallengeManager.hpp"
#include "game/Managers/OrderCycle.hpp"
#include "game/Managers/PacksManager.hpp"
#include "game/Managers/RealWorldClocksManager.hpp"
#include "game/Managers/RecipeBookManager.hpp"
#include "game/Managers/RecipeManager.hpp"
#include "game/Managers/SavedGameCheck.hpp"
#include "game/Managers/TutorialManager.hpp"
#include "game/QVConfig/QVCreditsConfig.hpp"
#include "game/QVConfig/QVProductsConfig.hpp"
#include "game/QVConfig/QVSettingsConfig.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVProducts.hpp"
#include "qvlibrary/QVUnrequire.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

/// A fixed instant of the wall clock (2026-12-27 around noon UTC), as the game's tests use.
constexpr double kNow = 1798372800.0;
/// The largest balance the credits keep (beyond it adding 1 changes nothing).
constexpr double kLargestBalance = 9007199254740992.0;

/// Where an input's document goes.
enum class Where { SettingsFile, Credits, Clocks, SettingsKey };

struct Destination {
    Where where;
    const char* key; // the settings key, for Where::SettingsKey
};

const std::vector<Destination>& destinations() {
    static const std::vector<Destination> all = {
        {Where::SettingsFile, nullptr},
        {Where::Credits, nullptr},
        {Where::Clocks, nullptr},
        {Where::SettingsKey, game::kDiamondChallengeData},
        {Where::SettingsKey, game::kTutorialStepsKey},
        {Where::SettingsKey, game::kLastDailyRewardInSeconds},
        {Where::SettingsKey, game::kPacksManagerSaveKey},
        {Where::SettingsKey, "Pack1LevelsManagerSaveKey"},
        {Where::SettingsKey, "Pack2LevelsManagerSaveKey"},
        {Where::SettingsKey, "Pack3LevelsManagerSaveKey"},
        {Where::SettingsKey, "Pack4LevelsManagerSaveKey"},
        {Where::SettingsKey, game::kConsecutiveDays},
        {Where::SettingsKey, game::kLastTimeReward},
    };
    return all;
}

/// A new start of the managers over what is stored: the settings, the credits and products, the
/// books (whose loaded recipe lists the levels managers mark with the saved state, so they are
/// forgotten) and the settings' defaults (the tutorial's list, which a cleaned step edits in
/// place). The game's other data tables are read only, and stay loaded; so does the store, which
/// holds no document between reads.
void restart() {
    static const std::vector<std::string> forgotten = [] {
        std::vector<std::string> modules{game::packsManagerConfigPath(), qv::configQV().libConfigPath + "QVSettingsConfig"};
        for (int book = 1; book <= 4; ++book)
            modules.push_back(game::packLevelsManagerConfigPath(book));
        return modules;
    }();
    game::PacksManagerModule::resetShared();
    // Only what is loaded needs forgetting (three restarts an input, most of them over nothing).
    for (const std::string& module : forgotten)
        if (qv::ModuleRegistry::shared().isLoaded(module)) qv::unrequire(module);
    game::DiamondChallengeManager::clearTempDiamondChallengeData();
    qv::QVProductsModule::resetShared();
    qv::QVCreditsModule::resetShared();
    fuzzsupport::reloadStores();
}

/// The valid save the documents an input does not replace hold: coins and diamonds earned, a
/// book's recipes starred, a streak of daily rewards, one order on its way.
std::string validCredits() {
    return R"({"kCreditCoins": 111, "kCreditDiamonds": 4, "kCreditIngredientEgg": 10, "kCreditPack2Unlock": 100})";
}
std::string validClocks() {
    return R"({"kIngredientMilk": {"startTime": 1798372790, "endTime": 1798372850}})";
}
TablePtr validSettings() {
    return engine::json::decode(R"({
        "PacksManagerSaveKey": {"currentLevel": 1, "levels": [
            {"locked": false, "rank": "C", "totalStars": 2}, {"locked": false}, {"locked": true}, {"locked": true}]},
        "Pack1LevelsManagerSaveKey": {"currentLevel": 2, "levels": [
            {"locked": false, "stars": 1, "maxStars": 2}, {"locked": false, "stars": 1, "maxStars": 1}]},
        "tutorialSteps": [], "kConsecutiveDays": 2, "kLastDailyRewardInSeconds": 1798243200,
        "kDiamondChallengeData": {"pack": 1, "level": 2, "diamondGoal": 0.86}})")
        .value.asTable();
}

std::string& dataRoot() {
    static std::string root;
    return root;
}

/// Each mode has a data folder of its own: the store's metadata names the backend that last
/// wrote a document, so a folder shared by the two modes would read one mode's documents in the
/// other. Each mode has its own store too, its primary backend the mode's: the other mode's store
/// is kept aside, with its open databases, while this one is in use (it is made at the first
/// use in its mode, after the device acts as that mode).
void useFolderOf(bool simulator) {
    static std::optional<bool> current;
    static auto* otherStore = new std::unique_ptr<qv::QVTableToDisk>();
    if (current == simulator) return;
    if (current) qv::QVTableToDisk::swapShared(*otherStore);
    current = simulator;
    const std::string data = dataRoot() + (simulator ? "/simulator" : "/device");
    engine::files::configure({dataRoot() + "/resources", data});
    engine::files::makeDirectories(engine::files::folderPath(engine::files::Folder::Documents));
}

void registerData(const std::string& name, TablePtr (*make)()) {
    qv::ModuleRegistry::shared().registerModule(name, [make](const std::string&) { return Value(make()); });
}

std::string encodedOrText(const Value& value) {
    return engine::json::encode(value).value_or("?");
}

bool whole(const Value& v, double low, double high) {
    return v.isNumber() && v.asNumber() >= low && v.asNumber() <= high && std::floor(v.asNumber()) == v.asNumber();
}

double recipesOf(int book) {
    TablePtr (*const lists[])() = {game::makePack1LevelsManagerConfig, game::makePack2LevelsManagerConfig,
                                   game::makePack3LevelsManagerConfig, game::makePack4LevelsManagerConfig};
    static std::vector<double> counts;
    if (counts.empty())
        for (auto make : lists)
            counts.push_back(static_cast<double>(make()->get("levels").asTable()->length()));
    return counts[static_cast<std::size_t>(book) - 1];
}

/// The saved levels of `key` are at most `count`, each a record at a position the manager has.
void checkLevels(const TablePtr& settings, const std::string& key, double count,
                 const std::function<void(const TablePtr&, int)>& entry) {
    const Value stored = settings->get(key);
    if (stored.isNil()) return;
    const TablePtr state = stored.tableOr();
    if (!state) fuzzsupport::fail("a saved levels state is no record: " + key);
    if (!state->get("currentLevel").isNil() && !whole(state->get("currentLevel"), 1, std::max(count, 1.0)))
        fuzzsupport::fail("a current level the game has not: " + key);
    if (state->get("levels").isNil()) return;
    const TablePtr levels = state->get("levels").tableOr();
    if (!levels) fuzzsupport::fail("saved levels that are no list: " + key);
    for (const auto& [position, record] : *levels) {
        const Value at = position.isString() ? engine::json::decode(position.asString()).value : position;
        if (!whole(at, 1, count) || !record.isTable())
            fuzzsupport::fail("a saved level the game has not: " + key + " " + encodedOrText(position));
        const TablePtr saved = record.asTable();
        if (!saved->get("locked").isNil() && !saved->get("locked").isBoolean())
            fuzzsupport::fail("a saved lock is no boolean: " + key);
        entry(saved, static_cast<int>(at.asNumber()));
    }
}

/// What the start's check leaves stored holds to what the game could have written; answers the
/// books whose recipes have a saved state.
std::set<int> checkRepairedSave() {
    std::set<int> booksSaved;
    qv::QVTableToDisk& store = qv::QVTableToDisk::shared();
    const TablePtr credits = store.read(qv::kQVCreditsFileName, engine::files::Folder::Documents).tableOr();
    if (credits)
        for (const auto& [name, start] : game::creditTable())
            if (!credits->get(name).isNil() && !whole(credits->get(name), 0, game::SavedGameCheck::kLargestBalance))
                fuzzsupport::fail("a balance the game could not have given: " + name);
    if (const TablePtr clocks = store.read(game::kDeliveryClocksFileName, engine::files::Folder::Documents).tableOr())
        for (const auto& [id, clock] : *clocks)
            if (!game::SavedGameCheck::clockProblem(id, clock, kNow).empty())
                fuzzsupport::fail("a clock the game could not have set: " + encodedOrText(id));
    const TablePtr settings = store.read(qv::QVSettingsFile::fileName(), engine::files::Folder::Documents).tableOr();
    if (!settings) return booksSaved;
    for (const char* flag : {"kIngredientSpecialGift", "firstPlay", "firstTimeInInventory"})
        if (!settings->get(flag).isNil() && !settings->get(flag).isBoolean())
            fuzzsupport::fail(std::string("a flag that is no boolean: ") + flag);
    for (const char* time : {game::kLastDailyRewardInSeconds, game::kLastTimeReward})
        if (!settings->get(time).isNil() && !(settings->get(time).numberOr(-1) >= 0 && settings->get(time).numberOr(-1) <= kNow))
            fuzzsupport::fail(std::string("a reward time that is not in the past: ") + time);
    if (!settings->get(game::kConsecutiveDays).isNil() && !whole(settings->get(game::kConsecutiveDays), 1, kNow / 86400 + 1))
        fuzzsupport::fail("a streak of days the game could not have counted");
    if (const Value steps = settings->get(game::kTutorialStepsKey); !steps.isNil()) {
        if (!steps.isTable()) fuzzsupport::fail("tutorial steps that are no list");
        for (const auto& [position, step] : *steps.asTable()) {
            const std::string name = step["step"].stringOr("");
            if (name != "tutorialStep1" && name != "tutorialStep2") fuzzsupport::fail("a tutorial step of no name the game has");
        }
    }
    if (const Value challenge = settings->get(game::kDiamondChallengeData); !challenge.isNil()) {
        const double pack = challenge["pack"].numberOr(0);
        if (!whole(challenge["pack"], 1, 4) || !whole(challenge["level"], 1, recipesOf(static_cast<int>(pack))))
            fuzzsupport::fail("a diamond challenge of no recipe the game has");
        const auto& goals = game::constants().kDiamondChallengeGoals;
        if (std::find(goals.begin(), goals.end(), challenge["diamondGoal"].numberOr(-1)) == goals.end())
            fuzzsupport::fail("a diamond challenge of no goal the game sets");
    }
    std::set<std::string> ranks{"D"};
    for (const std::string& rank : game::constants().ranksForStarTiers())
        ranks.insert(rank);
    checkLevels(settings, game::kPacksManagerSaveKey, 4, [&](const TablePtr& book, int index) {
        if (!book->get("rank").isNil() && !ranks.count(book->get("rank").stringOr("")))
            fuzzsupport::fail("a book's rank the game has not");
        const std::string unlock = "kCreditPack" + std::to_string(index) + "Unlock";
        if (index > 1 && book->get("locked") == Value(false) && credits && !(credits->get(unlock).numberOr(0) > 0))
            fuzzsupport::fail("a book open that was never bought");
    });
    for (int book = 1; book <= 4; ++book) {
        if (!settings->get("Pack" + std::to_string(book) + "LevelsManagerSaveKey").isNil()) booksSaved.insert(book);
        checkLevels(settings, "Pack" + std::to_string(book) + "LevelsManagerSaveKey", recipesOf(book),
                    [](const TablePtr& recipe, int) {
            const Value most = recipe->get("maxStars");
            if (!most.isNil() && !whole(most, 1, game::RecipeManager::kMostStars))
                fuzzsupport::fail("a recipe holding more stars than any");
            if (!recipe->get("stars").isNil() && !whole(recipe->get("stars"), 0, most.numberOr(1)))
                fuzzsupport::fail("a recipe with more stars than it holds");
        });
    }
    return booksSaved;
}

void checkBalances() {
    for (const auto& [name, balance] : *qv::QVCredits().balances()) {
        if (!balance.isNumber()) fuzzsupport::fail("a loaded balance is no number: " + name.toString());
        const double n = balance.asNumber();
        if (!std::isfinite(n) || std::fabs(n) > kLargestBalance)
            fuzzsupport::fail("a loaded balance is out of range: " + name.toString());
    }
    qv::QVCredits().getCredits("kCreditCoins");
    qv::QVCredits().getCredits("kCreditDiamonds");
}

void checkClocks() {
    auto deliveries =
        game::RealWorldClocksManager::new_(game::kDeliveryClocksFileName, game::kDeliveryClocksPrefix);
    const auto limit = static_cast<std::size_t>(game::constants().kMaxBoxLineSize);
    // Only real clocks count.
    const TablePtr active = deliveries->getActiveClocks();
    for (const auto& [id, clock] : *active)
        if (!deliveries->clocks().problemOf(id, clock).empty())
            fuzzsupport::fail("an active clock is no real clock");
    for (const game::IncompletedCraft& craft : deliveries->getIncompletedCraftsNames())
        if (!(craft.timeToEnd > 0) || !std::isfinite(craft.timeToEnd))
            fuzzsupport::fail("an order on its way has no time to its end");
    deliveries->clocks().getClock("kIngredientEgg"); // the first use loads
    // The order line: an order is taken only while the line has room.
    game::OrderCycle cycle(*deliveries);
    const std::size_t before = active->size();
    const game::OrderResult ordered = cycle.order("kIngredientMilk", true);
    if (ordered.ok() && before >= limit) fuzzsupport::fail("an order was taken past the order line's limit");
    if (ordered.ok() && deliveries->getActiveClocks()->size() > limit)
        fuzzsupport::fail("the order line grew past its limit");
    cycle.claim("kIngredientEgg");
}

/// `saved`: the books whose recipes have a saved state (the others hold only their defaults, so
/// their recipes are not walked again here).
void checkBooks(const std::set<int>& saved) {
    game::PacksManagerModule& packs = game::PacksManager();
    packs.init(); // counts the stars and scans whether a recipe can be cooked
    packs.getRecipeBookRank();
    for (int book = 0; book <= 5; ++book)
        packs.getRecipeBookRank(book);
    packs.getLevel();
    double recipes = 0;
    for (int i = 1; i <= packs.levelsManager().levelCount(); ++i) {
        if (!saved.count(i)) continue;
        const TablePtr book = game::RecipeBookManager::new_(packs.getLevelForIndex(i));
        if (!book) continue;
        game::RecipeBookManager::updateRank(book);
        game::RecipeBookManager::forEachRecipe(book, [&recipes](const TablePtr& recipe) {
            ++recipes;
            // What a cooked recipe pays: at most what five stars pay (the most a recipe can
            // hold), however many the save claims.
            const double base = recipe->get("baseValue").numberOr(0);
            const double value = game::RecipeManager::getRecipeValue(recipe);
            const double bonus = game::RecipeManager::getStarCoinBonus(recipe);
            if (!(value >= 0 && value <= std::ceil(1.5 * base)))
                fuzzsupport::fail("a recipe pays more than five stars do");
            if (!(bonus >= 0 && bonus <= std::ceil(base / 2)))
                fuzzsupport::fail("a recipe's star bonus is more than five stars give");
            game::RecipeManager::hasRecipeIngredients(recipe);
            game::RecipeManager::hasUtensil(recipe);
        });
    }
    // The total counts at most five stars a recipe (counted by the start's walk over the books).
    for (int i = 1; i <= 4; ++i)
        if (!saved.count(i)) recipes += recipesOf(i);
    const double total = packs.totalStars.value_or(0);
    if (!(total >= 0 && total <= 5 * recipes))
        fuzzsupport::fail("the stars' total is more than the recipes can hold");
}

void checkSettingsReaders() {
    game::DailyRewardManager::checkDaysDiff();
    game::DiamondChallengeManager::getDiamondChallengePackAndLevel();
    game::DiamondChallengeManager::drawNewDiamondChallenge();
    game::DiamondChallengeManager::getDiamondChallengePackAndLevel();
    game::DiamondChallengeManager::clearAllDiamondChallengeData();
    game::TutorialManager::isTutorialActive();
    game::TutorialManager::cleanStep("tutorialStep1");
    game::TutorialManager::isTutorialActive();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    dataRoot() = fuzzsupport::startStoringRun();
    engine::wallclock::setOverride(kNow);
    auto& registry = qv::ModuleRegistry::shared();
    game::registerRecipeBookModules(registry);
    game::registerSettingsConfigModules(registry);
    registerData(game::kIngredientsDataModule, game::makeIngredientsData);
    registerData("Configs.UtensilsData", game::makeUtensilsData);
    registerData("Configs.IngredientPackSaleData", game::makeIngredientPackSaleData);
    registerData(game::kConstantsModule, game::constantsRecord);
    registerData(qv::configQV().libConfigPath + qv::kQVCreditsConfigName, game::makeCreditsConfig);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool simulator = data[0] & 0x80;
    const Destination& destination = destinations()[(data[0] & 0x7f) % destinations().size()];
    const std::string_view text = fuzzsupport::text(data + 1, size - 1);

    restart();
    useFolderOf(simulator);
    fuzzsupport::actAs(simulator);
    qv::seedSharedRandom(1);
    // The prepared folder of the mode: every document is the valid save, but the one the input
    // replaces.
    static const std::string validSettingsText = engine::json::encode(Value(validSettings())).value_or("{}");
    std::string settings = validSettingsText;
    std::string credits = validCredits();
    std::string clocks = validClocks();
    std::string document; // the name of the document stored as the raw text, for the raw texts
    switch (destination.where) {
    case Where::SettingsFile:
        document = qv::QVSettingsFile::fileName();
        settings = std::string(text);
        break;
    case Where::Credits:
        document = qv::kQVCreditsFileName;
        credits = std::string(text);
        break;
    case Where::Clocks:
        document = game::kDeliveryClocksFileName;
        clocks = std::string(text);
        break;
    case Where::SettingsKey: {
        const engine::json::DecodeResult decoded = engine::json::decode(text);
        const TablePtr edited = validSettings();
        edited->set(destination.key, decoded.ok() ? decoded.value : Value(std::string(text)));
        const auto encoded = engine::json::encode(Value(edited));
        if (!encoded) return 0; // a value JSON cannot hold
        settings = *encoded;
        break;
    }
    }
    fuzzsupport::replaceText(simulator, qv::QVSettingsFile::fileName(), settings);
    fuzzsupport::replaceText(simulator, qv::kQVCreditsFileName, credits);
    fuzzsupport::replaceText(simulator, game::kDeliveryClocksFileName, clocks);
    restart();

    // The start: the save is checked and repaired before anything reads it, and a second check
    // finds nothing left to repair.
    game::SavedGameCheck::repairSaves();
    const std::set<int> booksSaved = checkRepairedSave();
    if (game::SavedGameCheck::repairSaves()) fuzzsupport::fail("a repaired save was repaired again");

    checkBalances();
    checkClocks();
    {
        // Every levels manager the books' walks build saves the whole settings document; held,
        // they are saved once, when the readers are done (the reads see the map in memory).
        qv::QVSettingsFile::HeldSaves held;
        checkBooks(booksSaved);
        checkSettingsReaders();
    }

    // A damaged document read is kept aside before anything replaces it.
    fuzzsupport::reloadStores();
    if (!document.empty() && fuzzsupport::undecodable(text) &&
        !fuzzsupport::keptAside(simulator, document, text))
        fuzzsupport::fail("a damaged document was replaced without a copy kept aside");

    // A change after the load is saved over whatever was stored: the next start reads it.
    qv::QVCredits().setCredits("kCreditFuzz", 7);
    qv::QVSettingsFile::shared().write("fuzzKey", "after");
    restart();
    qv::QVTableToDisk& store = qv::QVTableToDisk::shared();
    if (store.read(qv::kQVCreditsFileName, engine::files::Folder::Documents)["kCreditFuzz"] != Value(7))
        fuzzsupport::fail("a balance set after the load was lost");
    if (store.read(qv::QVSettingsFile::fileName(), engine::files::Folder::Documents)["fuzzKey"] != Value("after"))
        fuzzsupport::fail("a setting written after the load was lost");
    return 0;
}
