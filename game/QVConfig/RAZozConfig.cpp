#include "game/QVConfig/RAZozConfig.hpp"

#include "game/BuildSettings.hpp"
#include "game/DataModules.hpp"

namespace game {

engine::TablePtr makeRAZozConfig() {
    const std::string& server = buildSettings().adsServer;
    return engine::Table::of({
        {"urliOS", server + "/ads/pottlebrook-ads-ios.json"},
        {"urlAndroid", server + "/ads/pottlebrook-ads-and.json"},
        {"urlAmazon", server + "/ads/pottlebrook-ads-amz.json"},
        {"urlMicrosoft", server + "/ads/pottlebrook-ads-wp.json"},
        {"noAdsCredit", "kCreditNoAds"},
        {"removeAdsProductName", "kProductRemoveAds"},
    });
}

void registerRAZozConfigModule(qv::ModuleRegistry& registry) {
    registerDataModule(registry, kRAZozConfigModule, makeRAZozConfig);
}

} // namespace game
