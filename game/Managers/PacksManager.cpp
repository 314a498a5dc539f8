#include "game/Managers/PacksManager.hpp"

#include "game/Configs/RecipeBooks.hpp"
#include "game/Managers/ItemRecords.hpp"
#include "game/Managers/RecipeManager.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVUnrequire.hpp"

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

std::unique_ptr<PacksManagerModule>& slot() {
    static std::unique_ptr<PacksManagerModule> module;
    return module;
}

} // namespace

PacksManagerModule::PacksManagerModule() {
    TablePtr config = qv::require(packsManagerConfigPath()).tableOr();
    levels_ = qv::QVGameLevelsManager::new_(config ? config : Table::make());
}

PacksManagerModule& PacksManagerModule::shared() {
    if (!slot()) {
        slot() = std::make_unique<PacksManagerModule>();
        slot()->updateIfCanDoAnyUnlockedRecipe();
    }
    return *slot();
}

void PacksManagerModule::resetShared() {
    slot().reset();
}

std::vector<TablePtr> PacksManagerModule::books() {
    std::vector<TablePtr> list;
    for (int i = 1; i <= levels_->levelCount(); ++i)
        if (TablePtr book = levels_->getLevelForIndex(i)) list.push_back(RecipeBookManager::new_(book));
    return list;
}

double PacksManagerModule::updateTotalStars() {
    double total = 0;
    for (const TablePtr& book : books())
        total += RecipeBookManager::updateTotalStars(book);
    totalStars = total;
    return total;
}

std::optional<std::string> PacksManagerModule::getRecipeBookRank(std::optional<int> index) {
    if (!index) return std::nullopt;
    TablePtr book = levels_->getLevelForIndex(*index);
    if (!book) return std::nullopt;
    // A book saved without a rank has not reached one: it counts as the starting rank "D" (never
    // as the highest, which would let the next book be bought on coins alone).
    const Value rank = book->get("savedInfos")["rank"];
    if (!rank.isString()) return std::string("D");
    return rank.asString();
}

std::vector<LevelPassed> PacksManagerModule::getAllLevelPassed() {
    std::vector<LevelPassed> all;
    for (const TablePtr& book : books()) {
        auto passed = RecipeBookManager::getAllLevelsPassed(book);
        all.insert(all.end(), passed.begin(), passed.end());
    }
    return all;
}

bool PacksManagerModule::updateIfCanDoAnyUnlockedRecipe() {
    for (int i = 1; i <= levels_->levelCount(); ++i) {
        TablePtr book = levels_->getLevelForIndex(i);
        if (!book || book->get("locked").truthy()) continue;
        const std::string path = items::text(book, "levelsManagerConfig");
        // A recipe list the scan loads is forgotten at once: the scan keeps no book's records
        // loaded. One loaded before (the books' walks) stays, records and all, for its holders.
        const bool loadedBefore = qv::ModuleRegistry::shared().isLoaded(path);
        TablePtr config = qv::require(path).tableOr();
        if (!loadedBefore) qv::unrequire(path);
        if (!config) continue;
        auto recipes = qv::QVGameLevelsManager::new_(config);
        for (int r = 1; r <= recipes->levelCount(); ++r) {
            TablePtr recipe = RecipeManager::new_(recipes->getLevelForIndex(r));
            if (recipe && RecipeManager::hasUtensil(recipe) && RecipeManager::hasRecipeIngredients(recipe)) {
                canDoUnlockedRecipe = true;
                return true;
            }
        }
    }
    canDoUnlockedRecipe = false;
    return false;
}

void PacksManagerModule::init() {
    // The listeners stay for the program's life and reach whichever module is current.
    static bool registered = false;
    if (!registered) {
        registered = true;
        auto& centre = qv::QVNotification::shared();
        centre.register_(kUpdateTotalStars, Value([](const Args&) {
                             PacksManager().updateTotalStars();
                             return Args{};
                         }));
        centre.register_(kBoxClaimed, Value([](const Args&) {
                             PacksManager().updateIfCanDoAnyUnlockedRecipe();
                             return Args{};
                         }));
    }
    updateTotalStars();
    updateIfCanDoAnyUnlockedRecipe();
}

} // namespace game
