#include "game/QVConfig/QVAnalyticsConfig.hpp"

#include "game/BuildSettings.hpp"
#include "game/DataModules.hpp"

namespace game {

engine::TablePtr makeAnalyticsConfig() {
    using engine::Table;
    using engine::Value;
    const BuildSettings& s = buildSettings();
    return Table::of({
        {"flurry", Value(Table::of({{"android", s.analyticsKeyAndroid},
                                    {"iOS", s.analyticsKeyIOS},
                                    {"amazon", s.analyticsKeyAmazon}}))},
        {"propertyId", Value(Table::of({{"iOS", s.propertyIdIOS},
                                        {"android", s.propertyIdAndroid},
                                        {"amazon", s.propertyIdAmazon},
                                        {"microsoft", s.propertyIdMicrosoft}}))},
        {"url", s.analyticsServer + kAnalyticsDocumentPath},
    });
}

void registerQVAnalyticsConfigModule(qv::ModuleRegistry& registry) {
    registerDataModule(registry, kQVAnalyticsConfigModule, makeAnalyticsConfig);
}

} // namespace game
