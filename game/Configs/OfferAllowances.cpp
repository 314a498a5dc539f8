/*
 * Builds the two offer allowance records through one helper, so both have the same fields, and
 * registers their builders as data modules.
 */
#include "game/Configs/OfferAllowances.hpp"

#include "game/DataModules.hpp"

namespace game {

namespace {
// The two counts are neighbouring ints, so swapping them would still compile: the refill step
// comes first, then the cap.
engine::TablePtr allowance(const char* key, const char* credit, int forUpdate, int maxTrials,
                           double updateTime) {
    return engine::Table::of({{"key", key},
                              {"trialsCredit", credit},
                              {"trialsForUpdate", forUpdate},
                              {"maxTrials", maxTrials},
                              {"updateTime", updateTime}});
}
} // namespace

engine::TablePtr makeFacebookOfferManagerConfig() {
    // 604800 s is 7 x 86400, one week; step and cap are both 1, so unused shares do not add up.
    return allowance("kFacebookShareManagerTrials", "kFacebookShareManagerCredit", 1, 1, 604800);
}

engine::TablePtr makeVideoOfferManagerConfig() {
    // 86400 s is one day; with step and cap both 3, one refill fills an empty allowance.
    return allowance("kVideoOfferManagerTrials", "kVideoOfferManagerCredit", 3, 3, 86400);
}

void registerOfferAllowanceModules(qv::ModuleRegistry& registry) {
    registerDataModule(registry, kFacebookOfferManagerConfigModule, makeFacebookOfferManagerConfig);
    registerDataModule(registry, kVideoOfferManagerConfigModule, makeVideoOfferManagerConfig);
}

} // namespace game
