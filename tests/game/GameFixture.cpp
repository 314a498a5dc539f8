#include "tests/game/GameFixture.hpp"

#include "game/Configs/RecipeBooks.hpp"
#include "game/QVConfig/QVAudioConfig.hpp"
#include "game/QVConfig/QVSettingsConfig.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVGlobals.hpp"

#include <algorithm>
#include <cctype>

namespace gametest {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

struct IngredientRow {
    const char* id;
    const char* name;
    int packAmount;
    int unitCoinPrice;
    int deliveryTime;
};

// clang-format off
const IngredientRow kIngredients[] = {
        {"Apple", "Apple", 8, 14, 8100000},
        {"BakingPowder", "Baking Powder", 3, 34, 4050000},
        {"Beans", "Beans", 3, 29, 1620000},
        {"Beef", "Beef", 3, 34, 1350000},
        {"Bellpepper", "Bellpepper", 3, 24, 1080000},
        {"Bread", "Bread", 3, 12, 90000},
        {"BreadCrumbs", "BreadCrumbs", 3, 14, 720000},
        {"Butter", "Butter", 3, 12, 270000},
        {"Carrot", "Carrot", 8, 12, 270000},
        {"Celery", "Celery", 3, 29, 5400000},
        {"Cheese", "Cheese", 3, 12, 270000},
        {"Chicken", "Chicken", 3, 39, 7200000},
        {"ChiliPowder", "ChiliPowder", 3, 29, 1620000},
        {"Chocolate", "Chocolate", 3, 29, 5400000},
        {"Cinnamon", "Cinnamon", 3, 34, 5400000},
        {"Cream", "Cream", 3, 13, 180000},
        {"Egg", "Egg", 6, 9, 63000},
        {"Flour", "Flour", 3, 29, 2700000},
        {"Garlic", "Garlic", 3, 10, 180000},
        {"Lettuce", "Lettuce", 6, 10, 90000},
        {"Macaroni", "Macaroni", 3, 16, 720000},
        {"Mayonnaise", "Mayonnaise", 3, 44, 8100000},
        {"Milk", "Milk", 3, 12, 270000},
        {"MincedMeat", "MincedMeat", 3, 29, 1080000},
        {"Mushroom", "Mushroom", 8, 11, 360000},
        {"Mustard", "Mustard", 3, 12, 270000},
        {"Noodles", "Noodles", 3, 14, 90000},
        {"Nutmeg", "Nutmeg", 3, 44, 2700000},
        {"Onion", "Onion", 5, 10, 90000},
        {"Paprika", "Paprika", 3, 44, 10800000},
        {"Parmesan", "Parmesan", 3, 12, 90000},
        {"Parsley", "Parsley", 3, 16, 360000},
        {"Potato", "Potato", 8, 10, 180000},
        {"Rosemary", "Rosemary", 3, 44, 10800000},
        {"Sausage", "Sausage", 8, 8, 180000},
        {"Sugar", "Sugar", 3, 12, 540000},
        {"Tomato", "Tomato", 3, 10, 90000},
        {"TomatoSauce", "TomatoSauce", 3, 12, 90000},
        {"VanillaExtract", "VanillaExtract", 3, 39, 5400000},
        {"WorcesterSauce", "WorcesterSauce", 3, 24, 1350000},
        {"SpecialGift", "Grandma's Gift", 100, 1, 300000},
        {"Blueberry", "Blueberry", 8, 16, 1200000},
        {"BarbecueSauce", "Barbecue Sauce", 3, 44, 13500000},
        {"PeanutButter", "Peanut Butter", 3, 49, 1500000},
        {"GingerRoot", "Ginger Root", 3, 19, 1500000},
};

const std::pair<const char*, int> kIngredientStock[] = {
        {"kCreditIngredientApple", 0},
        {"kCreditIngredientBakingPowder", 0},
        {"kCreditIngredientBeans", 0},
        {"kCreditIngredientBeef", 0},
        {"kCreditIngredientBellpepper", 0},
        {"kCreditIngredientBread", 3},
        {"kCreditIngredientBreadCrumbs", 1},
        {"kCreditIngredientButter", 1},
        {"kCreditIngredientCarrot", 4},
        {"kCreditIngredientCelery", 0},
        {"kCreditIngredientCheese", 2},
        {"kCreditIngredientChicken", 0},
        {"kCreditIngredientChiliPowder", 0},
        {"kCreditIngredientChocolate", 0},
        {"kCreditIngredientCinnamon", 0},
        {"kCreditIngredientCream", 1},
        {"kCreditIngredientEgg", 10},
        {"kCreditIngredientFlour", 0},
        {"kCreditIngredientGarlic", 1},
        {"kCreditIngredientLettuce", 3},
        {"kCreditIngredientMacaroni", 0},
        {"kCreditIngredientMayonnaise", 0},
        {"kCreditIngredientMilk", 1},
        {"kCreditIngredientMincedMeat", 0},
        {"kCreditIngredientMushroom", 0},
        {"kCreditIngredientMustard", 1},
        {"kCreditIngredientNoodles", 0},
        {"kCreditIngredientNutmeg", 0},
        {"kCreditIngredientOnion", 1},
        {"kCreditIngredientPaprika", 0},
        {"kCreditIngredientParmesan", 3},
        {"kCreditIngredientParsley", 0},
        {"kCreditIngredientPotato", 8},
        {"kCreditIngredientRosemary", 0},
        {"kCreditIngredientSausage", 3},
        {"kCreditIngredientSugar", 0},
        {"kCreditIngredientTomato", 2},
        {"kCreditIngredientTomatoSauce", 3},
        {"kCreditIngredientVanillaExtract", 0},
        {"kCreditIngredientWorcesterSauce", 1},
        {"kCreditIngredientBlueberry", 0},
        {"kCreditIngredientBarbecueSauce", 0},
        {"kCreditIngredientPeanutButter", 0},
        {"kCreditIngredientGingerRoot", 0},
};
// clang-format on

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

TablePtr ingredientsData() {
    auto table = Table::make();
    for (const auto& row : kIngredients) {
        const std::string id = std::string("kIngredient") + row.id;
        const bool gift = std::string(row.id) == "SpecialGift";
        table->set(id, Value(Table::of({
                           {"name", row.name},
                           {"iconName", gift ? std::string("icon_coinpack_1") : "icon_" + lower(row.id)},
                           {"ingredientCredit", gift ? std::string("kCreditCoins") : "kCredit" + id.substr(1)},
                           {"packAmount", row.packAmount},
                           {"unitCoinPrice", row.unitCoinPrice},
                           {"deliveryTime", row.deliveryTime},
                       })));
    }
    return table;
}

TablePtr utensilsData() {
    struct Row {
        const char* id;
        const char* name;
        const char* message;
        int price;
        int time;
    };
    const Row rows[] = {
        {"Oven", "oven", "You will need a stove for this recipe", 200, 3600000},
        {"Mixer", "mixer", "You will need a mixer for this recipe", 1000, 7200000},
        {"Fryer", "fryer", "You will need a fryer for this recipe", 3000, 10800000},
        {"Blender", "blender", "You will need a blender for this recipe", 3000, 10800000},
    };
    auto table = Table::make();
    for (const auto& row : rows)
        table->set(std::string("kUtensil") + row.id,
                   Value(Table::of({{"name", row.name},
                                    {"iconName", "icon_" + lower(row.id)},
                                    {"utensilCredit", std::string("kCreditUtensil") + row.id},
                                    {"message", row.message},
                                    {"unlockPrice", row.price},
                                    {"deliveryTime", row.time}})));
    return table;
}

TablePtr salePacksData() {
    auto table = Table::make();
    const int prices[] = {18, 42, 60};
    for (int book = 1; book <= 3; ++book) {
        const std::string n = std::to_string(book);
        table->set("kIngredientSalePack" + n,
                   Value(Table::of({{"name", "Book " + n + " Pack"},
                                    {"iconName", "icon_packbook" + n},
                                    {"descriptionBG", "colorbox_item" + n},
                                    {"description", "Get ingredients to make 3 times all recipes in Book " + n},
                                    {"packAmount", 3},
                                    {"deliveryTime", 60000},
                                    {"bookPackIndex", book},
                                    {"packPrice", prices[book - 1]},
                                    {"packChargeCredit", "kCreditDiamonds"}})));
    }
    table->set("kIngredientSalePackAll",
               Value(Table::of({{"name", "Master Pack"},
                                {"iconName", "icon_packall"},
                                {"descriptionBG", "colorbox_item4"},
                                {"description", "Get 40 units of EVERY ingredient for the best price!"},
                                {"packAmount", 40},
                                {"deliveryTime", 10000},
                                {"packPrice", 380},
                                {"packChargeCredit", "kCreditDiamonds"}})));
    return table;
}

TablePtr creditsConfig() {
    auto table = Table::of({{"kCreditCoins", 100},
                            {"kCreditDiamonds", 3},
                            {"kCreditUtensilOven", 0},
                            {"kCreditUtensilMixer", 0},
                            {"kCreditUtensilFryer", 0},
                            {"kCreditUtensilBlender", 0}});
    for (const auto& [name, stock] : kIngredientStock)
        table->set(name, stock);
    return table;
}

TablePtr constants() {
    auto result = [](double maxPoint, const char* word) {
        return Value(Table::of({{"maxPoint", maxPoint}, {"result", word}}));
    };
    auto grades = Table::make();
    const std::pair<int, const char*> titles[] = {
        {0, "Beginner"},        {5, "Novice Cook"},    {10, "Chef in Training"}, {20, "Kitchen Prodigy"},
        {30, "Skilled Chef"},   {40, "Culinary Genius"}, {50, "Expert Chef"},    {75, "Cookbook Guru"},
        {100, "Professional Chef"}, {140, "Master Chef"}};
    for (const auto& [stars, rank] : titles)
        grades->push(Value(Table::of({{"stars", stars}, {"rank", rank}})));
    return Table::of({{"kMaxBoxLineSize", 7},
                      {"kRankForStarTier", Value(Table::list({"C", "B", "A", "AA", "S"}))},
                      {"ktimeForHurryDiamondPrice", 180000},
                      {"kResultforPoints", Value(Table::list({result(0.2, "Bad"), result(0.6, "Ok"), result(1, "Great")}))},
                      {"kGoalPercentforStar", Value(Table::list({50, 70, 82, 95, 98}))},
                      {"kGradeForStars", Value(grades)},
                      {"kDiamondChallengeReward", 3},
                      {"kDiamondChallengeChance", 0.05},
                      {"kDiamondChallengeGoals", Value(Table::list({0.86}))}});
}

} // namespace

void GameFixture::SetUp() {
    EconomyFixture::SetUp();
    auto& registry = qv::ModuleRegistry::shared();
    game::registerRecipeBookModules(registry);
    game::registerAudioConfigModule(registry);
    game::registerSettingsConfigModules(registry);
    // The shared data the managers decorate, until the game's own modules are registered.
    standIn("Configs.IngredientsData", ingredientsData);
    standIn("Configs.UtensilsData", utensilsData);
    standIn("Configs.IngredientPackSaleData", salePacksData);
    standIn("Constants", constants);
    if (!registry.hasLoader(qv::configQV().libConfigPath + "QVCreditsConfig")) setConfig("QVCreditsConfig", creditsConfig);
    restart();
}

void GameFixture::standIn(const std::string& name, engine::TablePtr (*make)()) {
    auto& registry = qv::ModuleRegistry::shared();
    if (registry.hasLoader(name)) return;
    registry.registerModule(name, [make](const std::string&) { return Value(make()); });
    standIns_.push_back(name);
}

void GameFixture::TearDown() {
    game::PacksManagerModule::resetShared();
    game::RealWorldClocksManager::shared().reset();
    for (const auto& name : forgetOnTearDown())
        qv::unrequire(name);
    for (const auto& name : standIns_) {
        qv::unrequire(name);
        qv::ModuleRegistry::shared().unregisterModule(name);
    }
    EconomyFixture::TearDown();
}

std::vector<std::string> GameFixture::forgetOnTearDown() {
    std::vector<std::string> names{game::packsManagerConfigPath(), "Configs.IngredientsData",
                                   "Configs.UtensilsData", "Configs.IngredientPackSaleData", "Constants"};
    for (const char* config : {"QVSettingsConfig", "QVVersionConfig", "QVCreditsConfig"})
        names.push_back(qv::configQV().libConfigPath + config);
    for (int book = 1; book <= 4; ++book)
        names.push_back(game::packLevelsManagerConfigPath(book));
    return names;
}

double GameFixture::balance(const std::string& credit) {
    return qv::QVCredits().getCredits(credit).numberOr(0);
}

void GameFixture::restart() {
    game::PacksManagerModule::resetShared();
    for (const auto& name : forgetOnTearDown())
        qv::unrequire(name);
    EconomyFixture::restart();
}

} // namespace gametest
