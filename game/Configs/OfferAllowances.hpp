#pragma once
// The two offer allowances (the data modules "Configs.FacebookOfferManagerConfig" for the share
// offer and "Configs.VideoOfferManagerConfig" for the video offer): parameter records of the
// library's trials manager. The allowance is the balance of `trialsCredit`; every `updateTime`
// seconds it grows by `trialsForUpdate`, up to `maxTrials`; the last refill time is kept in the
// settings file under `key`.

#include "engine/core/Value.hpp"

namespace qv {
class ModuleRegistry;
}

namespace game {

inline constexpr const char* kFacebookOfferManagerConfigModule = "Configs.FacebookOfferManagerConfig";
inline constexpr const char* kVideoOfferManagerConfigModule = "Configs.VideoOfferManagerConfig";

/// {key "kFacebookShareManagerTrials", trialsCredit "kFacebookShareManagerCredit", 1 every
/// 604800 s, at most 1}, a new record.
engine::TablePtr makeFacebookOfferManagerConfig();
/// {key "kVideoOfferManagerTrials", trialsCredit "kVideoOfferManagerCredit", 3 every 86400 s,
/// at most 3}, a new record.
engine::TablePtr makeVideoOfferManagerConfig();
void registerOfferAllowanceModules(qv::ModuleRegistry& registry);

} // namespace game
