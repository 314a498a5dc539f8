/*
 * Turns the ad server of the build settings into the data table the ad mediation reads, and
 * registers the zero-argument builder as the module's source.
 */
#include "game/QVConfig/RAZozConfig.hpp"

#include "game/BuildSettings.hpp"
#include "game/DataModules.hpp"

namespace game {

engine::TablePtr makeRAZozConfigFor(const BuildSettings& settings) {
    auto config = engine::Table::of({
        {"noAdsCredit", "kCreditNoAds"},
        {"removeAdsProductName", "kProductRemoveAds"},
    });
    const std::string& server = settings.adsServer;
    // The four url keys are then absent, not empty strings; the credit and product names stay.
    if (server.empty()) return config; // no ad server: the mediation asks for nothing
    // The paths start with a slash, so the server value must not end in one.
    config->set("urliOS", server + "/ads/pottlebrook-ads-ios.json");
    config->set("urlAndroid", server + "/ads/pottlebrook-ads-and.json");
    config->set("urlAmazon", server + "/ads/pottlebrook-ads-amz.json");
    config->set("urlMicrosoft", server + "/ads/pottlebrook-ads-wp.json");
    return config;
}

engine::TablePtr makeRAZozConfig() {
    return makeRAZozConfigFor(buildSettings());
}

void registerRAZozConfigModule(qv::ModuleRegistry& registry) {
    registerDataModule(registry, kRAZozConfigModule, makeRAZozConfig);
}

} // namespace game
