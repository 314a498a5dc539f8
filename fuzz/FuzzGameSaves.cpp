// A saved game of any content, loaded into the game's managers that read it. The first byte of
// the input picks the store's mode (bit 7: the simulator's files, else the device's database)
// and, from the rest of its bits, where the remaining text goes: the whole settings document, the
// credits document, the delivery clocks document, or (decoded as JSON; a text that does not
// decode is stored as that string) one save key of the settings: the diamond challenge, the
// tutorial's steps, the daily reward's days, the books' or one book's saved levels.
//
// Then every manager is made over it and asked what the game asks: the balances, the clocks
// running and due, the order line, the stars, ranks and passed recipes of every book, the days
// since the last reward, the diamond challenge and the tutorial's step. None may crash, hang or
// throw. What the managers promise of a damaged save is checked: every balance loaded is a
// finite number of at most 2^53 either way, every clock counted is a real one, the order line
// never grows past its limit, a recipe counts and pays at most the five stars it can hold, and a
// stored text that does not decode is kept aside before it is replaced. Last, a change made after
// the load survives a restart: a damaged save never stops the game from saving.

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
#include "game/Managers/TutorialManager.hpp"
#include "game/QVConfig/QVCreditsConfig.hpp"
#include "game/QVConfig/QVSettingsConfig.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVProducts.hpp"
#include "qvlibrary/QVUnrequire.hpp"

#include <cmath>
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

/// The game's loaded data modules forgotten: the next use builds them (and their levels managers'
/// saved state) afresh, as a new start of the program would.
void forgetLoadedData() {
    game::PacksManagerModule::resetShared();
    qv::unrequire(game::packsManagerConfigPath());
    for (int book = 1; book <= 4; ++book)
        qv::unrequire(game::packLevelsManagerConfigPath(book));
    for (const char* name :
         {"Configs.IngredientsData", "Configs.UtensilsData", "Configs.IngredientPackSaleData", "Constants"})
        qv::unrequire(name);
    for (const char* config : {"QVSettingsConfig", "QVVersionConfig", "QVCreditsConfig"})
        qv::unrequire(qv::configQV().libConfigPath + config);
    game::DiamondChallengeManager::clearTempDiamondChallengeData();
}

/// A new start of the program over what is stored.
void restart() {
    forgetLoadedData();
    qv::QVProductsModule::resetShared();
    qv::QVCreditsModule::resetShared();
    fuzzsupport::restartStores();
}

void registerData(const std::string& name, TablePtr (*make)()) {
    qv::ModuleRegistry::shared().registerModule(name, [make](const std::string&) { return Value(make()); });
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
    // Before the clocks load and after: only real clocks count.
    for (int pass = 0; pass < 2; ++pass) {
        const TablePtr active = deliveries->getActiveClocks();
        for (const auto& [id, clock] : *active)
            if (!deliveries->clocks().problemOf(id, clock).empty())
                fuzzsupport::fail("an active clock is no real clock");
        for (const game::IncompletedCraft& craft : deliveries->getIncompletedCraftsNames())
            if (!(craft.timeToEnd > 0) || !std::isfinite(craft.timeToEnd))
                fuzzsupport::fail("an order on its way has no time to its end");
        deliveries->haveCompletedCrafts();
        deliveries->clocks().getClock("kIngredientEgg"); // the first use loads and repairs
    }
    // The order line: an order is taken only while the line has room.
    game::OrderCycle cycle(*deliveries);
    const std::size_t before = deliveries->getActiveClocks()->size();
    const game::OrderResult ordered = cycle.order("kIngredientMilk", true);
    if (ordered.ok() && before >= limit) fuzzsupport::fail("an order was taken past the order line's limit");
    if (ordered.ok() && deliveries->getActiveClocks()->size() > limit)
        fuzzsupport::fail("the order line grew past its limit");
    cycle.claim("kIngredientEgg");
}

void checkBooks() {
    game::PacksManagerModule& packs = game::PacksManager();
    packs.init(); // counts the stars and scans whether a recipe can be cooked
    packs.getAllLevelPassed();
    packs.getRecipeBookRank();
    for (int book = 0; book <= 5; ++book)
        packs.getRecipeBookRank(book);
    packs.getLevel();
    double recipes = 0;
    for (int i = 1; i <= packs.levelsManager().levelCount(); ++i) {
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
    // The total counts at most five stars a recipe.
    const double total = packs.updateTotalStars();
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
    fuzzsupport::startStoringRun();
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

    fuzzsupport::actAs(simulator);
    qv::seedSharedRandom(1);
    restart();
    fuzzsupport::clearDocuments();
    std::string document; // the name of the document stored as the text, for the raw texts
    switch (destination.where) {
    case Where::SettingsFile:
        document = qv::QVSettingsFile::fileName();
        break;
    case Where::Credits:
        document = qv::kQVCreditsFileName;
        break;
    case Where::Clocks:
        document = game::kDeliveryClocksFileName;
        break;
    case Where::SettingsKey: {
        const engine::json::DecodeResult decoded = engine::json::decode(text);
        const Value value = decoded.ok() ? decoded.value : Value(std::string(text));
        if (!qv::QVTableToDisk::shared().write(Value(Table::of({{destination.key, value}})),
                                               qv::QVSettingsFile::fileName(),
                                               engine::files::Folder::Documents))
            fuzzsupport::fail("the settings could not be stored");
        break;
    }
    }
    if (!document.empty()) fuzzsupport::storeText(simulator, document, text);
    restart();

    checkBalances();
    checkClocks();
    {
        // Every levels manager the books' walks build saves the whole settings document; held,
        // they are saved once, when the readers are done (the reads see the map in memory).
        qv::QVSettingsFile::HeldSaves held;
        checkBooks();
        checkSettingsReaders();
    }

    // A damaged document read is kept aside before anything replaces it.
    fuzzsupport::restartStores();
    if (!document.empty() && fuzzsupport::undecodable(text) &&
        !fuzzsupport::keptAside(simulator, document, text))
        fuzzsupport::fail("a damaged document was replaced without a copy kept aside");

    // A change after the load is saved over whatever was stored.
    qv::QVCredits().setCredits("kCreditFuzz", 7);
    qv::QVSettingsFile::shared().write("fuzzKey", "after");
    restart();
    if (qv::QVCredits().getCredits("kCreditFuzz") != Value(7))
        fuzzsupport::fail("a balance set after the load was lost");
    if (qv::QVSettingsFile::shared().read("fuzzKey") != Value("after"))
        fuzzsupport::fail("a setting written after the load was lost");
    restart();
    return 0;
}
