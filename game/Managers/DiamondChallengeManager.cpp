/*
 * Keeps one diamond challenge in the settings and, once it has been taken out, a copy in memory. A
 * draw writes the settings only; clearDiamondChallengeData moves the record to memory and
 * clearTempDiamondChallengeData drops that copy. Reading looks at both places, the settings first.
 */
#include "game/Managers/DiamondChallengeManager.hpp"

#include "game/Managers/ItemRecords.hpp"
#include "game/Managers/PacksManager.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVSettingsFile.hpp"

#include <random>

namespace game {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

TablePtr savedChallenge() {
    return qv::QVSettingsFile::shared().read(kDiamondChallengeData).tableOr();
}

// Decides key by key, so one answer can mix both records: a saved pack without a numeric level is
// completed by the level in memory.
std::optional<double> field(const TablePtr& saved, const TablePtr& current, const char* key) {
    for (const TablePtr& record : {saved, current})
        if (record && record->get(key).isNumber()) return record->get(key).asNumber();
    return std::nullopt;
}

} // namespace

TablePtr& DiamondChallengeManager::currentDiamondChallenge() {
    static TablePtr current;
    return current;
}

DiamondChallenge DiamondChallengeManager::getDiamondChallengePackAndLevel() {
    const TablePtr saved = savedChallenge();
    const TablePtr& current = currentDiamondChallenge();
    return {field(saved, current, "pack"), field(saved, current, "level"), field(saved, current, "diamondGoal")};
}

bool DiamondChallengeManager::drawNewDiamondChallenge() {
    const TablePtr saved = savedChallenge();
    // An empty saved table counts as no challenge. The copy in memory is not consulted, so it does
    // not block a draw.
    if (saved && !saved->empty()) return false;
    const TablePtr constants = items::constants();
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    // At the fallback chance of 0.05 about one call in twenty gets past this line.
    if (uniform(qv::sharedRandom()) > items::number(constants, "kDiamondChallengeChance", 0.05)) return false;
    const auto passed = PacksManager().getAllLevelPassed();
    if (passed.empty()) return false;
    const TablePtr goals = constants->get("kDiamondChallengeGoals").tableOr();
    if (!goals || goals->length() == 0) return false;
    // The vector counts from 0 and the goals table from 1: four recipes and three goals give the
    // bounds 0 to 3 and 1 to 3. The empty checks above keep both ranges valid.
    const auto& pick = passed[static_cast<std::size_t>(qv::randomInteger(0, static_cast<long long>(passed.size()) - 1))];
    const Value goal = goals->get(static_cast<double>(qv::randomInteger(1, static_cast<long long>(goals->length()))));
    qv::QVSettingsFile::shared().write(
        kDiamondChallengeData, Value(Table::of({{"pack", pick.pack}, {"level", pick.level}, {"diamondGoal", goal}})));
    return true;
}

void DiamondChallengeManager::clearDiamondChallengeData() {
    const TablePtr saved = savedChallenge();
    // The copy has to be made before the settings entry is removed. A second call in a row finds
    // nothing saved and replaces the copy with an empty record, losing the challenge.
    currentDiamondChallenge() = saved ? saved->shallowCopy() : Table::make();
    qv::QVSettingsFile::shared().write(kDiamondChallengeData, Value());
}

void DiamondChallengeManager::clearTempDiamondChallengeData() {
    currentDiamondChallenge() = nullptr;
}

void DiamondChallengeManager::clearAllDiamondChallengeData() {
    // This step fills the memory copy, so the other must follow it; in reverse order the challenge
    // would stay in memory.
    clearDiamondChallengeData();
    clearTempDiamondChallengeData();
}

double DiamondChallengeManager::getDiamondReward() {
    return items::number(items::constants(), "kDiamondChallengeReward", 3);
}

} // namespace game
