/*
 * Turns a compact table of rows into the full ingredient records and serves them as a list, by id
 * and as a table map. A row holds only what cannot be worked out; recordOf derives the id, icon
 * and credit from its name part. The list is built on the first call of ingredientsData, and both
 * the lookup and the map read it, so they agree on the values.
 */
#include "game/Configs/IngredientsData.hpp"

#include "game/DataModules.hpp"

#include <cctype>

namespace game {

namespace {

struct Row {
    // Feeds the id, the icon and the credit at once, so changing it renames all three; the display
    // name beside it is free to differ.
    const char* namePart; // the id less "kIngredient"
    const char* name;
    int packAmount;
    int unitCoinPrice;
    double deliveryTime;
};

// Row order is the order of the list and of the map's insertions. An Apple order, for example,
// brings 8 units at 14 coins, so orderPrice gives 112, and takes 8100000 ms, which is 2 h 15 min.
const Row kRows[] = {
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

std::string lowerCase(std::string text) {
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which a plain char may hold.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// "Apple" gives the id "kIngredientApple", the icon "icon_apple" and the credit
// "kCreditIngredientApple".
IngredientRecord recordOf(const Row& row) {
    IngredientRecord r;
    r.id = std::string("kIngredient") + row.namePart;
    r.name = row.name;
    // The gift pays into the coins instead of a stock of its own, so neither its icon nor its
    // credit follows the name part.
    if (r.id == kIngredientSpecialGift) {
        r.iconName = "icon_coinpack_1";
        r.ingredientCredit = "kCreditCoins";
    } else {
        r.iconName = "icon_" + lowerCase(row.namePart);
        // substr(1) drops the leading "k" of the id, which would otherwise end up in the middle of
        // the credit name.
        r.ingredientCredit = "kCredit" + r.id.substr(1);
    }
    r.packAmount = row.packAmount;
    r.unitCoinPrice = row.unitCoinPrice;
    r.deliveryTime = row.deliveryTime;
    return r;
}

} // namespace

const std::vector<IngredientRecord>& ingredientsData() {
    // Filled once, on the first call, and const from then on, so references and pointers to its
    // records stay valid while the program runs.
    static const std::vector<IngredientRecord> records = [] {
        std::vector<IngredientRecord> out;
        for (const Row& row : kRows)
            out.push_back(recordOf(row));
        return out;
    }();
    return records;
}

// Compares whole ids, case included, in a linear search; the pointer refers into the shared list
// and must not be freed.
const IngredientRecord* findIngredient(const std::string& id) {
    for (const IngredientRecord& r : ingredientsData())
        if (r.id == id) return &r;
    return nullptr;
}

engine::TablePtr makeIngredientsData() {
    // Each call makes new tables, so a change to one map reaches neither the records nor another
    // map. The id is the key only and is not repeated inside the record.
    engine::TablePtr map = engine::Table::make();
    for (const IngredientRecord& r : ingredientsData())
        map->set(r.id, engine::Value(engine::Table::of({{"name", r.name},
                                                        {"iconName", r.iconName},
                                                        {"ingredientCredit", r.ingredientCredit},
                                                        {"packAmount", r.packAmount},
                                                        {"unitCoinPrice", r.unitCoinPrice},
                                                        {"deliveryTime", r.deliveryTime}})));
    return map;
}

void registerIngredientsDataModule(qv::ModuleRegistry& registry) {
    registerDataModule(registry, kIngredientsDataModule, makeIngredientsData);
}

} // namespace game
