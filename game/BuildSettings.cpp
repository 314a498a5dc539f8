/*
 * Gathers the values of this build into one constant record. Each field is filled from a
 * POTTLEBROOK_SETTING_ name, and buildSettings() hands out the same record to every caller, so the
 * rest of the game reads the struct and not those names.
 */
#include "game/BuildSettings.hpp"

#include "GameBuildSettings.inc"

namespace game {

const BuildSettings& buildSettings() {
    // Built on the first call, once even when threads race for it. The initializers must follow
    // the order in which the struct declares its fields. A std::string field left out here would
    // still compile and stay empty.
    static const BuildSettings settings{
        .bundleId = POTTLEBROOK_SETTING_BUNDLE_ID,
        .appstoreId = POTTLEBROOK_SETTING_APPSTORE_ID,
        .fileServer = POTTLEBROOK_SETTING_FILE_SERVER,
        .adsServer = POTTLEBROOK_SETTING_ADS_SERVER,
        .analyticsServer = POTTLEBROOK_SETTING_ANALYTICS_SERVER,
        .downloadUrl = POTTLEBROOK_SETTING_DOWNLOAD_URL,
        .analyticsKeyAndroid = POTTLEBROOK_SETTING_ANALYTICS_KEY_ANDROID,
        .analyticsKeyIOS = POTTLEBROOK_SETTING_ANALYTICS_KEY_IOS,
        .analyticsKeyAmazon = POTTLEBROOK_SETTING_ANALYTICS_KEY_AMAZON,
        .propertyIdIOS = POTTLEBROOK_SETTING_PROPERTY_ID_IOS,
        .propertyIdAndroid = POTTLEBROOK_SETTING_PROPERTY_ID_ANDROID,
        .propertyIdAmazon = POTTLEBROOK_SETTING_PROPERTY_ID_AMAZON,
        .propertyIdMicrosoft = POTTLEBROOK_SETTING_PROPERTY_ID_MICROSOFT,
        .socialAppId = POTTLEBROOK_SETTING_SOCIAL_APP_ID,
        .webHost = POTTLEBROOK_SETTING_WEB_HOST,
        .socialGraphUrl = POTTLEBROOK_SETTING_SOCIAL_GRAPH_URL,
        .socialPageId = POTTLEBROOK_SETTING_SOCIAL_PAGE_ID,
        .socialPageUrl = POTTLEBROOK_SETTING_SOCIAL_PAGE_URL,
        .moreGamesUrl = POTTLEBROOK_SETTING_MORE_GAMES_URL,
        .feedbackAddress = POTTLEBROOK_SETTING_FEEDBACK_ADDRESS,
        .termsOfServiceUrl = POTTLEBROOK_SETTING_TERMS_OF_SERVICE_URL,
        .privacyPolicyUrl = POTTLEBROOK_SETTING_PRIVACY_POLICY_URL,
        .appStoreWebHost = POTTLEBROOK_SETTING_APP_STORE_WEB_HOST,
        .playStoreWebHost = POTTLEBROOK_SETTING_PLAY_STORE_WEB_HOST,
        .interAppAuthority = POTTLEBROOK_SETTING_INTER_APP_AUTHORITY,
        .urlScheme = POTTLEBROOK_SETTING_URL_SCHEME,
    };
    // The reference stays valid between calls, and callers can't change the record through it.
    return settings;
}

} // namespace game
