#pragma once
// The game's named palette (module "Colors"): each colour a list {red, green, blue, alpha} of
// numbers from 0 to 1. Built once, when first asked for.

#include "engine/core/Value.hpp"
#include "qvlibrary/ModuleRegistry.hpp"

#include <string>
#include <vector>

namespace game::Colors {

inline constexpr const char* kModule = "Colors";

/// The palette: colour name -> colour list.
const engine::TablePtr& get();
/// The colour of a name, or null (a grade word without a colour, for instance).
engine::TablePtr color(const std::string& name);
/// The colour of a name as the numbers a fill takes (empty for a name without a colour).
std::vector<double> components(const std::string& name);
/// A colour list of byte values divided by 255, with an alpha.
engine::TablePtr fromBytes(int red, int green, int blue, double alpha = 1);

void registerModule(qv::ModuleRegistry& registry);

} // namespace game::Colors
