#pragma once
// The rating prompt's texts and the rating scheduler's play-count milestones (the data module
// "QVConfig.QVRatingConfig"). The texts are localisation keys, shown as they are without a
// translation. No day or use rule is set.

#include "engine/core/Value.hpp"

namespace qv {
class ModuleRegistry;
}

namespace game {

inline constexpr const char* kQVRatingConfigModule = "QVConfig.QVRatingConfig";

/// {title, message, rateButton, rateLaterButton, rateCancelButton, customEvents = {playCount =
/// {3, 6, 10, 20, 40, ..., 160}}}, a new record.
engine::TablePtr makeRatingConfig();
void registerQVRatingConfigModule(qv::ModuleRegistry& registry);

} // namespace game
