/*
 * Matches ad type names against the fixed list and registers a loader that publishes four signal
 * names as globals each time it runs.
 */
#include "qvlibrary/RAZoz/AdConstants.hpp"

#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVGlobals.hpp"

#include <memory>

namespace qv {

bool AdConstants::isNetworkType(std::string_view type) {
    // Compares characters, case included: "native" matches, while "Native" or an empty name gives
    // false.
    for (const char* name : kNetworkTypeNames)
        if (type == name) return true;
    return false;
}

void AdConstants::publishGlobals() {
    for (const char* name : {kRAZozWillStartVideo, kRAZozDidStopVideo, kRAZozIncentivizedInterstitialLoaded,
                             kRAZozIncentivizedInterstitialUnavailable})
        setGlobal(name, engine::Value(name));
}

void AdConstants::registerModule(ModuleRegistry& registry) {
    registry.registerModule(configQV().libPath + "RAZoz.AdConstants", [](const std::string&) {
        publishGlobals();
        return engine::Value(std::make_shared<LibraryModule>("RAZoz.AdConstants"));
    });
}

} // namespace qv
