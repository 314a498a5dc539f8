/*
 * Holds the utensil records and serves them as a list, by id and as a table map. The lookup and
 * the map both read the one static list, so an entry added there reaches both.
 */
#include "game/Configs/UtensilsData.hpp"

#include "game/DataModules.hpp"

namespace game {

const std::vector<UtensilRecord>& utensilsData() {
    // The first five fields are all text, so a swapped pair would compile unnoticed: id, icon,
    // name, credit, message, then price and delivery time. The recipe books refer to utensils by
    // these ids, so renaming one means changing their rows as well.
    static const std::vector<UtensilRecord> records{
        {"kUtensilOven", "icon_oven", "oven", "kCreditUtensilOven", "You will need a stove for this recipe",
         200, 3600000},
        {"kUtensilMixer", "icon_mixer", "mixer", "kCreditUtensilMixer",
         "You will need a mixer for this recipe", 1000, 7200000},
        {"kUtensilFryer", "icon_fryer", "fryer", "kCreditUtensilFryer",
         "You will need a fryer for this recipe", 3000, 10800000},
        {"kUtensilBlender", "icon_blender", "blender", "kCreditUtensilBlender",
         "You will need a blender for this recipe", 3000, 10800000},
    };
    return records;
}

// Gives null for an unknown id, including the empty one of a recipe without a utensil.
const UtensilRecord* findUtensil(const std::string& id) {
    for (const UtensilRecord& r : utensilsData())
        if (r.id == id) return &r;
    return nullptr;
}

// Builds new tables on each call, keyed by id, so callers do not share changes.
engine::TablePtr makeUtensilsData() {
    engine::TablePtr map = engine::Table::make();
    for (const UtensilRecord& r : utensilsData())
        map->set(r.id, engine::Value(engine::Table::of({{"iconName", r.iconName},
                                                        {"name", r.name},
                                                        {"utensilCredit", r.utensilCredit},
                                                        {"message", r.message},
                                                        {"unlockPrice", r.unlockPrice},
                                                        {"deliveryTime", r.deliveryTime}})));
    return map;
}

void registerUtensilsDataModule(qv::ModuleRegistry& registry) {
    registerDataModule(registry, kUtensilsDataModule, makeUtensilsData);
}

} // namespace game
