#pragma once
// Registers the modules at the top of the game's module tree that the start-up loads by name
// first: "Constants", "config", "QVConfig" and "QVStyleConfig".

namespace qv {
class ModuleRegistry;
}

namespace game {

void registerFoundationModules(qv::ModuleRegistry& registry);

} // namespace game
