#pragma once
// The settings of this build (cmake/GameBuildSettings.cmake): store, analytics and social-network
// identifiers, the hosts of the remote documents and the maker's pages, the feedback address. The analytics keys and property ids are handed to the
// analytics services only; nothing logs or shows them.

#include <string>

namespace game {

struct BuildSettings {
    /// Bundle identifier: the Android package name and the prefix of every store product id.
    std::string bundleId;
    /// The game's identifier on the Apple store.
    std::string appstoreId;
    /// Scheme and host of the file server of the remote product document.
    std::string fileServer;
    /// Scheme and host of the server of the ad configuration documents.
    std::string adsServer;
    /// Scheme and host of the server of the analytics sampling document.
    std::string analyticsServer;
    /// The game's download address, linked from the dish-photo mail.
    std::string downloadUrl;
    /// Analytics application keys by store.
    std::string analyticsKeyAndroid, analyticsKeyIOS, analyticsKeyAmazon;
    /// Web-analytics property ids by store.
    std::string propertyIdIOS, propertyIdAndroid, propertyIdAmazon, propertyIdMicrosoft;
    /// The game's application id on the social network.
    std::string socialAppId;
    /// Host of the maker's web pages and documents.
    std::string webHost;
    /// The social network's Graph base address (https).
    std::string socialGraphUrl;
    /// The maker's page on the social network: its identifier for the app links, its web address.
    std::string socialPageId, socialPageUrl;
    std::string moreGamesUrl;
    std::string feedbackAddress;
    /// Base addresses of the maker's terms-of-service and privacy-policy pages.
    std::string termsOfServiceUrl, privacyPolicyUrl;
    /// Hosts of the App Store's and the Play store's public web pages.
    std::string appStoreWebHost, playStoreWebHost;
    /// Authority word of the launch URLs between the maker's apps.
    std::string interAppAuthority;
    /// The URL scheme that opens the game.
    std::string urlScheme;
};

const BuildSettings& buildSettings();

} // namespace game
