#pragma once
// The address of the remote product document (the data module "QVConfig.QVRemoteIAPConfig"):
// {url}, the file server of the build settings followed by the document's path (an empty table when
// the build has no file server). No feature reads it yet.

#include "engine/core/Value.hpp"

#include <string>

namespace qv {
class ModuleRegistry;
}

namespace game {

inline constexpr const char* kQVRemoteIAPConfigModule = "QVConfig.QVRemoteIAPConfig";
inline constexpr const char* kRemoteIAPDocumentPath = "/remote-iaps/remote-iap-pottlebrook.json";

struct BuildSettings;

engine::TablePtr makeRemoteIAPConfig();
/// The configuration a build with these settings gives.
engine::TablePtr makeRemoteIAPConfigFor(const BuildSettings& settings);
void registerQVRemoteIAPConfigModule(qv::ModuleRegistry& registry);

} // namespace game
