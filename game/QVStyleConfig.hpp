#pragma once
// The library's default stylesheet for this game (the module "QVStyleConfig", `configQVStyle`):
// its style groups, all empty. A factory call that names a style by identifier without a
// stylesheet therefore finds nothing; the game's screens hand the factory their own style
// records or stylesheets. The style factory reads it on first use, so the start-up sets it
// before the first screen is built.

#include "engine/core/Value.hpp"

#include <string>
#include <vector>

namespace qv {
class ModuleRegistry;
}

namespace game {

inline constexpr const char* kQVStyleConfigModule = "QVStyleConfig";

/// The names of the style groups, in order.
const std::vector<std::string>& styleGroupNames();
/// A new stylesheet of the empty groups.
engine::TablePtr makeDefaultStyleSheet();
/// Sets configQVStyle to a new default stylesheet.
void loadQVStyleConfig();
/// Registers the module "QVStyleConfig": loading it runs loadQVStyleConfig.
void registerQVStyleConfigModule(qv::ModuleRegistry& registry);

} // namespace game
