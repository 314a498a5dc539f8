#pragma once
// The one levels manager over the four recipe books (published as `PacksManager`): the player's
// total of stars over every book and whether some recipe of an open book can be cooked now
// (its appliance owned and its ingredients in stock). Both live in memory only: counted when
// the module loads and at `init`, the total recounted on every star award, the flag rescanned on
// every claimed delivery ("kBoxClaimed").

#include "engine/core/Value.hpp"
#include "game/Managers/RecipeBookManager.hpp"
#include "qvlibrary/QVGameLevelsManager.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {

inline constexpr const char* kUpdateTotalStars = "kUpdateTotalStars";
inline constexpr const char* kBoxClaimed = "kBoxClaimed";

class PacksManagerModule {
public:
    /// Builds the books' levels manager and scans once whether a recipe can be cooked.
    PacksManagerModule();

    /// The program's module, made on first use.
    static PacksManagerModule& shared();
    /// Drops the program's module (a restart in tests).
    static void resetShared();

    // ---- the levels manager's own ----
    engine::TablePtr getLevel() { return levels_->getLevel(); }
    engine::TablePtr getLevelForIndex(int index) { return levels_->getLevelForIndex(index); }
    bool setLevel(const engine::Value& index) { return levels_->setLevel(index); }
    void setLevelLockedByIndex(int index, bool locked) { levels_->setLevelLockedByIndex(index, locked); }
    const engine::TablePtr& levels() const { return levels_->levels(); }
    qv::QVGameLevelsManager& levelsManager() { return *levels_; }

    /// Counts every book's stars (each book's total is stored on it) and gives the sum.
    double updateTotalStars();
    /// The saved rank of book `index` ("D" when it has none saved); nothing without an index or
    /// for an unknown book.
    std::optional<std::string> getRecipeBookRank(std::optional<int> index = std::nullopt);
    /// The starred recipes of books 1 to 4, in order.
    std::vector<LevelPassed> getAllLevelPassed();
    /// Whether some recipe of an open book has its appliance and its ingredients; kept in
    /// canDoUnlockedRecipe.
    bool updateIfCanDoAnyUnlockedRecipe();
    /// Registers "kUpdateTotalStars" and "kBoxClaimed" for good, then counts and scans.
    void init();

    std::optional<double> totalStars;
    bool canDoUnlockedRecipe = false;

private:
    /// Each book in order, decorated.
    std::vector<engine::TablePtr> books();

    std::shared_ptr<qv::QVGameLevelsManager> levels_;
};

/// The global `PacksManager`.
inline PacksManagerModule& PacksManager() {
    return PacksManagerModule::shared();
}

} // namespace game
