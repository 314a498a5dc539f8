/*
 * Fills the library's global settings from the build settings and fixed paths, chooses the store
 * flags from the launch settings and sets the module redirect table. Registering only stores a
 * loader; the globals change when that loader runs.
 */
#include "game/QVConfig.hpp"

#include "engine/platform/CommandLine.hpp"
#include "game/BuildSettings.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVMain.hpp"

namespace game {

// The comparison is exact and case-sensitive: "google" sets one flag, "Google" sets none.
qv::StoreFlags storeFlagsFor(const std::string& store) {
    qv::StoreFlags flags;
    flags.google = store == "google";
    flags.apple = store == "apple";
    flags.amazon = store == "amazon";
    flags.microsoft = store == "microsoft";
    return flags;
}

void loadQVConfig() {
    qv::ConfigQV& c = qv::configQV();
    c.debug = false;
    c.appstoreID = buildSettings().appstoreId;
    c.androidBundle = buildSettings().bundleId;
    c.termsOfServiceUrl = buildSettings().termsOfServiceUrl;
    c.privacyPolicyUrl = buildSettings().privacyPolicyUrl;
    c.appStoreWebHost = buildSettings().appStoreWebHost;
    c.playStoreWebHost = buildSettings().playStoreWebHost;
    c.interAppAuthority = buildSettings().interAppAuthority;
    c.libPath = "qvlibrary.";
    // The trailing dot matters because names are appended directly: "QVConfig." and
    // "QVAudioConfig" give "QVConfig.QVAudioConfig".
    c.libConfigPath = "QVConfig.";
    c.libAssetsFolder = "qvlibrary/QVAssets/";
    c.libAssetsPath = "qvlibrary.QVAssets.";

    // Replaces the whole flag set, so no flag from an earlier load stays on.
    qv::QVStore() = storeFlagsFor(engine::platform::launchSettings().store);
    qv::setRequireConfigTable(engine::Table::of({{"widget", kWidgetLibraryModule}}));
}

void registerQVConfigModule(qv::ModuleRegistry& registry) {
    registry.registerModule(kQVConfigModule, [](const std::string& name) {
        // The useful result is the changed globals; the returned module object is given only the
        // name.
        loadQVConfig();
        return engine::Value(std::make_shared<qv::LibraryModule>(name));
    });
}

} // namespace game
