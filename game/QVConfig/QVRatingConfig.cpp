/*
 * Supplies the texts of the rating prompt and the play counts that act as milestones.
 */
#include "game/QVConfig/QVRatingConfig.hpp"

#include "game/DataModules.hpp"

namespace game {

engine::TablePtr makeRatingConfig() {
    using engine::Table;
    using engine::Value;
    // makeInteractionRules passes this whole record to the rating dialogue as rateAlert, so a
    // change to a text or key here reaches that prompt too.
    return Table::of({
        {"title", "Rate Pottlebrook"},
        {"message",
         "If you enjoy playing Pottlebrook please support us by taking a minute to rate it. Thanks!"},
        {"rateButton", "Lets do it!"},
        {"rateLaterButton", "Not now."},
        {"rateCancelButton", "No, thanks."},
        {"customEvents",
         Value(
             Table::of({{"playCount", Value(Table::list({3, 6, 10, 20, 40, 60, 80, 100, 120, 140, 160}))}}))},
    });
}

void registerQVRatingConfigModule(qv::ModuleRegistry& registry) {
    registerDataModule(registry, kQVRatingConfigModule, makeRatingConfig);
}

} // namespace game
