#pragma once
// The game's wiring of the library (the module "QVConfig"): `configQV`, the store flags
// `QVStore` and the module redirect table "QVRequireConfig". The library's modules read them
// while they load, so the start-up loads this module before it starts the library.
//
// configQV: debug off; appstoreID and androidBundle from the build settings; libPath
// "qvlibrary."; libConfigPath "QVConfig." (the per-feature configurations, game/QVConfig/);
// libAssetsFolder "qvlibrary/QVAssets/" and libAssetsPath "qvlibrary.QVAssets.". debugTools,
// forceImmersive and libFolder stay unset.
//
// QVStore: this build's one store is Google's, so only `google` is set. A run given another
// store on the command line (--store, for tests) sets that store's flag instead.
//
// QVRequireConfig: the module "widget" is the library's copy, "qvlibrary.widgetLibrary.widget".

#include "qvlibrary/QVConfigSelectorByStore.hpp"

#include <string>

namespace qv {
class ModuleRegistry;
}

namespace game {

inline constexpr const char* kQVConfigModule = "QVConfig";
inline constexpr const char* kWidgetLibraryModule = "qvlibrary.widgetLibrary.widget";

/// The store flags of a store name ("google", "apple", "amazon", "microsoft"): that store's flag
/// alone; none for another name.
qv::StoreFlags storeFlagsFor(const std::string& store);

/// Sets configQV, QVStore (from the store the program acts as) and QVRequireConfig.
void loadQVConfig();
/// Registers the module "QVConfig": loading it runs loadQVConfig.
void registerQVConfigModule(qv::ModuleRegistry& registry);

} // namespace game
