#pragma once
// The shared stylesheet of the game's screens (module "GeneralStylesheet"): text, button, frame
// and box styles, the dark overlay background, three image records and the image path and
// descriptor module path of each shared sprite sheet. Built once, when first asked for; the
// overlay takes the visible screen size of that moment, so the screen metrics must be loaded by
// then. Callers hand its records to the style factory by reference.

#include "engine/core/Value.hpp"
#include "qvlibrary/ModuleRegistry.hpp"

namespace game::GeneralStylesheet {

inline constexpr const char* kModule = "GeneralStylesheet";
/// The two fonts of the game (font files in the resource folder).
inline constexpr const char* kRegularFont = "eurof35";
inline constexpr const char* kBoldFont = "eurof75";

const engine::TablePtr& get();
/// Builds the stylesheet anew on the next get() (tests that change the screen size).
void reset();

void registerModule(qv::ModuleRegistry& registry);

} // namespace game::GeneralStylesheet
