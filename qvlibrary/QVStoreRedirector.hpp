#pragma once
// Sends the player to an app's page in the store this build was made for: through the engine's
// native app-store popup where the store has one ("apple", "google", "amazon"), offering only
// the current store; when no popup was shown and the store has a web page ("amazon"), opens
// "http://<storeWebPageHost>/gp/mas/dl/android?p=<package name, percent-encoded>" with the
// system's URL handler. Other stores, or none: nothing happens. Nothing is reported back.

#include <optional>
#include <string>

namespace qv {

struct StoreRedirectParams {
    std::optional<std::string> appleID;    // App Store identifier
    std::optional<std::string> nookAppEAN; // Nook product number
    std::optional<std::string> bundleID;   // Android package name
};

struct QVStoreRedirector {
    static void redirect(const StoreRedirectParams& params);
    /// The web page address for a package on `store`; none when the store has no web page or
    /// no host is configured.
    static std::optional<std::string> webPageFor(const std::string& store, const std::string& bundleID);
};

} // namespace qv
