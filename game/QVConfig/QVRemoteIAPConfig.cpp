/*
 * Gives the address of the remote product document, taking the file server from the running
 * build's settings or from those passed in.
 */
#include "game/QVConfig/QVRemoteIAPConfig.hpp"

#include "game/BuildSettings.hpp"
#include "game/DataModules.hpp"

namespace game {

engine::TablePtr makeRemoteIAPConfig() {
    return makeRemoteIAPConfigFor(buildSettings());
}

engine::TablePtr makeRemoteIAPConfigFor(const BuildSettings& settings) {
    const std::string& server = settings.fileServer;
    if (server.empty()) return engine::Table::make(); // no file server: no remote document
    // The document path starts with a slash, so the server setting must not end with one.
    return engine::Table::of({{"url", server + kRemoteIAPDocumentPath}});
}

void registerQVRemoteIAPConfigModule(qv::ModuleRegistry& registry) {
    registerDataModule(registry, kQVRemoteIAPConfigModule, makeRemoteIAPConfig);
}

} // namespace game
