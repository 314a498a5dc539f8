#include "game/QVConfig/QVRemoteIAPConfig.hpp"

#include "game/BuildSettings.hpp"
#include "game/DataModules.hpp"

namespace game {

engine::TablePtr makeRemoteIAPConfig() {
    return engine::Table::of({{"url", buildSettings().fileServer + kRemoteIAPDocumentPath}});
}

void registerQVRemoteIAPConfigModule(qv::ModuleRegistry& registry) {
    registerDataModule(registry, kQVRemoteIAPConfigModule, makeRemoteIAPConfig);
}

} // namespace game
