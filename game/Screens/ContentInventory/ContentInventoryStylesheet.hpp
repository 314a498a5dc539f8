#pragma once
// The refrigerator's stylesheet (module "Screens.ContentInventory.ContentInventoryStylesheet"),
// shared with the cells that order deliveries (the refrigerator's item cell, the recipe page's
// cells, the order boxes) and the sale-pack records: the refrigerator sheet and the General
// sheet, the order and claim button backs (`button.BuyButton`, `button.ClaimButton`), the ten tab
// styles (a tab's not-selected style shows its "notpressed" frame and "pressed" while pressed,
// its selected style "pressed" in both), the text styles of the cells and the vertical list style
// of a tab.

#include "engine/core/Value.hpp"
#include "engine/display/DisplayObject.hpp"
#include "qvlibrary/ModuleRegistry.hpp"

#include <string>

namespace game::InventoryStylesheet {

std::string modulePath();
engine::TablePtr make();
/// The loaded stylesheet.
engine::TablePtr get();
/// A copy of text style `name` (`text.<name>`: font, size, colour).
engine::TablePtr textStyle(const std::string& name);
/// A text in style `name` showing `label`, anchored at its centre.
engine::DisplayObjectPtr text(const std::string& name, const std::string& label);
/// The image record of a frame of the refrigerator sheet.
engine::TablePtr frame(const std::string& name);
void registerModule(qv::ModuleRegistry& registry);

} // namespace game::InventoryStylesheet
