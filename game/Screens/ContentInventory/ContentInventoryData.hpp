#pragma once
// The refrigerator's tabs (module "Screens.ContentInventory.ContentInventoryData"): `tabsData`,
// five entries in display order (Vegetables, Meat, Dairy, Misc, Sales), each with a `button`
// record (`defaultStyle`, `selectedStyle`, `sound`: the tab sound kSFXButtonTabFreezer) and a
// `data` record (`itemsPerLine` 4, `items`: the item ids of the tab in display order), and
// `tabButtons`, the five button records in the same order. The four food tabs hold every
// ingredient but the special gift; the last holds the four sale packs.

#include "engine/core/Value.hpp"
#include "qvlibrary/ModuleRegistry.hpp"

#include <string>
#include <vector>

namespace game::InventoryData {

std::string modulePath();
/// A fresh record {tabsData, tabButtons}.
engine::TablePtr make();
/// The loaded record's `tabsData` and `tabButtons`.
engine::TablePtr tabsData();
engine::TablePtr tabButtons();
/// The tabs' names ("Vegetables", "Meat", "Dairy", "Misc", "Sales"), in tab order.
const std::vector<std::string>& tabNames();
/// The item ids of every tab, in tab order (the table the record is built from).
const std::vector<std::vector<std::string>>& tabItems();
void registerModule(qv::ModuleRegistry& registry);

} // namespace game::InventoryData
