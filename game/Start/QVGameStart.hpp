#pragma once
// The game-side library start, the module "QV": loading it publishes the analytics facade
// (`QVAnalytics`), the game network (`QVGameNetwork`, loaded: the declared achievements are merged
// into the settings), the allowance counters (`QVTrialsManager`) and `fbService`, the social data
// service made with its default configuration and started (its cached data restored).

#include "qvlibrary/ModuleRegistry.hpp"

#include <memory>

namespace qv {
class QVFBService;
}

namespace game {

inline constexpr const char* kQVGameStartModule = "QV";

struct QVGameStart {
    static void registerModule(qv::ModuleRegistry& registry);
    /// The service published as `fbService` by the last load of "QV" (none before it).
    static std::shared_ptr<qv::QVFBService> fbService();
};

} // namespace game
