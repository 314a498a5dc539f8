/*
 * Turns build settings into the analytics configuration table. The settings are a parameter of the
 * builder, so a table can be made for settings other than the running build's, while the
 * registered module uses buildSettings().
 */
#include "game/QVConfig/QVAnalyticsConfig.hpp"

#include "game/BuildSettings.hpp"
#include "game/DataModules.hpp"

namespace game {

engine::TablePtr makeAnalyticsConfigFor(const BuildSettings& s) {
    using engine::Table;
    using engine::Value;
    // Keys and ids are copied as they stand, empty ones included; only `url` depends on a check.
    // Its path begins with a slash, so the server setting should not end in one.
    auto config = Table::of({
        {"flurry", Value(Table::of({{"android", s.analyticsKeyAndroid},
                                    {"iOS", s.analyticsKeyIOS},
                                    {"amazon", s.analyticsKeyAmazon}}))},
        {"propertyId", Value(Table::of({{"iOS", s.propertyIdIOS},
                                        {"android", s.propertyIdAndroid},
                                        {"amazon", s.propertyIdAmazon},
                                        {"microsoft", s.propertyIdMicrosoft}}))},
    });
    // Without an analytics server there is no sampling document to ask for.
    if (!s.analyticsServer.empty()) config->set("url", s.analyticsServer + kAnalyticsDocumentPath);
    return config;
}

engine::TablePtr makeAnalyticsConfig() {
    return makeAnalyticsConfigFor(buildSettings());
}

void registerQVAnalyticsConfigModule(qv::ModuleRegistry& registry) {
    registerDataModule(registry, kQVAnalyticsConfigModule, makeAnalyticsConfig);
}

} // namespace game
