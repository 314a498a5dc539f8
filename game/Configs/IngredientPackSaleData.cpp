/*
 * Holds the ingredient packs on sale as typed records, for C++ to search by id, and turns them
 * into a table keyed by id for the registered module.
 */
#include "game/Configs/IngredientPackSaleData.hpp"

#include "game/DataModules.hpp"

namespace game {

namespace {
// The book number forms the id, name, icon, background and description: bookPack(2, 42) gives
// "kIngredientSalePack2" with "icon_packbook2" at price 42. The 3 in the description is plain
// text, so it must change together with the amount below it.
IngredientSalePackRecord bookPack(int book, int price) {
    const std::string n = std::to_string(book);
    return {"kIngredientSalePack" + n,
            "Book " + n + " Pack",
            "icon_packbook" + n,
            "colorbox_item" + n,
            "Get ingredients to make 3 times all recipes in Book " + n,
            3,
            60000,
            book,
            price,
            "kCreditDiamonds"};
}
} // namespace

// The master pack belongs to no single book, hence its empty book index.
const std::vector<IngredientSalePackRecord>& ingredientPackSaleData() {
    static const std::vector<IngredientSalePackRecord> records{
        bookPack(1, 18),
        bookPack(2, 42),
        bookPack(3, 60),
        {"kIngredientSalePackAll", "Master Pack", "icon_packall", "colorbox_item4",
         "Get 40 units of EVERY ingredient for the best price!", 40, 10000, std::nullopt, 380,
         "kCreditDiamonds"},
    };
    return records;
}

// The pointer leads into the static list, so it stays valid and must not be freed. An unknown id
// gives null.
const IngredientSalePackRecord* findIngredientSalePack(const std::string& id) {
    for (const IngredientSalePackRecord& r : ingredientPackSaleData())
        if (r.id == id) return &r;
    return nullptr;
}

// Makes a new table on each call, leaving the records untouched. The id serves only as the key and
// isn't repeated inside the entry.
engine::TablePtr makeIngredientPackSaleData() {
    engine::TablePtr map = engine::Table::make();
    for (const IngredientSalePackRecord& r : ingredientPackSaleData()) {
        engine::TablePtr record = engine::Table::of({{"name", r.name},
                                                     {"iconName", r.iconName},
                                                     {"descriptionBG", r.descriptionBG},
                                                     {"description", r.description},
                                                     {"packAmount", r.packAmount},
                                                     {"deliveryTime", r.deliveryTime}});
        // Without a book the key is left out altogether, as for "kIngredientSalePackAll".
        if (r.bookPackIndex) record->set("bookPackIndex", *r.bookPackIndex);
        record->set("packPrice", r.packPrice);
        record->set("packChargeCredit", r.packChargeCredit);
        map->set(r.id, engine::Value(record));
    }
    return map;
}

void registerIngredientPackSaleDataModule(qv::ModuleRegistry& registry) {
    registerDataModule(registry, kIngredientPackSaleDataModule, makeIngredientPackSaleData);
}

} // namespace game
