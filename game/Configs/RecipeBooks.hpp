#pragma once
// The four recipe books and their forty recipes as level lists of the levels manager: the data
// modules "Configs.PacksManagerConfig" and "Configs.Pack1LevelsManagerConfig" to
// "Configs.Pack4LevelsManagerConfig". Each builder makes new records on every call, so a module
// loaded again after it was forgotten hands out fresh records over the same saved tables. A book's
// recipes are worked out from their rows once; each call copies them (the list, every recipe and
// its saved table), sharing only the recipes' ingredient lists, which nothing changes.

#include "engine/core/Value.hpp"

#include <string>
#include <utility>
#include <vector>

namespace qv {
class ModuleRegistry;
}

namespace game {

inline constexpr const char* kPacksManagerSaveKey = "PacksManagerSaveKey";

/// The books: {key = "PacksManagerSaveKey", levels = the four book records in order}.
engine::TablePtr makePacksManagerConfig();
engine::TablePtr makePack1LevelsManagerConfig();
engine::TablePtr makePack2LevelsManagerConfig();
engine::TablePtr makePack3LevelsManagerConfig();
engine::TablePtr makePack4LevelsManagerConfig();

/// Module name of book n's recipe list ("Configs.Pack<n>LevelsManagerConfig").
std::string packLevelsManagerConfigPath(int book);
/// Module name of the books' list ("Configs.PacksManagerConfig").
std::string packsManagerConfigPath();

/// Registers the five modules under their names.
void registerRecipeBookModules(qv::ModuleRegistry& registry);

namespace recipebooks {

/// One recipe's fields as its book lists them; `utensil` empty for none.
struct RecipeRow {
    const char* recipeName;
    const char* script;
    const char* icon;
    bool hot;
    int baseValue;
    std::vector<std::pair<const char*, int>> ingredients;
    const char* utensil = "";
};

/// A book's recipe list {key, levels} built from its rows.
engine::TablePtr makeRecipeList(const std::string& key, const std::vector<RecipeRow>& rows);
/// A list of fresh records over the recipes of `built` (a list makeRecipeList made): the list,
/// each recipe and its saved table are new; the ingredient lists are `built`'s own.
engine::TablePtr freshRecipeList(const engine::TablePtr& built);

} // namespace recipebooks
} // namespace game
