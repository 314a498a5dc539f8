/*
 * Builds the style table for the refrigerator's buttons, tabs, texts and list, and gives out
 * pieces of it. make assembles the whole table, the registered module serves it, and get fetches
 * it through qv::require or builds a new one when no table comes back. The helpers for text
 * styles, texts and frames go through get, so they follow whatever the loaded module holds.
 */
#include "game/Screens/ContentInventory/ContentInventoryStylesheet.hpp"

#include "game/Colors.hpp"
#include "game/Constants.hpp"
#include "game/GeneralStylesheet.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVStyle.hpp"

namespace game::InventoryStylesheet {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

Value style(const char* font, double size, Value colour) {
    return Value(Table::of({{"font", font}, {"size", size}, {"color", std::move(colour)}}));
}

Value twoFrames(const std::string& normal, const std::string& over, const std::string& sheet,
                const std::string& info) {
    return Value(Table::of({{"defaultImage", normal}, {"overImage", over}, {"imageSheet", sheet}, {"sheetInfo", info}}));
}

} // namespace

std::string modulePath() {
    return paths().inventoryContentPath + "ContentInventoryStylesheet";
}

TablePtr make() {
    const PathGlobals& p = paths();
    const std::string sheet = p.inventoryContentResourcesFolder + "ContentInventory-sheet.png";
    const std::string info = p.inventoryContentResourcesPath + "ContentInventory-sheet";
    const char* regular = GeneralStylesheet::kRegularFont;
    const char* bold = GeneralStylesheet::kBoldFont;

    TablePtr buttons = Table::of({
        {"BuyButton", Value(Table::of({{"name", "btn_blue_small"}, {"imageSheet", sheet}, {"sheetInfo", info}}))},
        {"ClaimButton", Value(Table::of({{"name", "btn_green_small"}, {"imageSheet", sheet}, {"sheetInfo", info}}))},
    });
    // The tab styles, in the category the style factory reads button styles from.
    TablePtr tabs = Table::make();
    // These names must match the tab names in the inventory data, which asks for its styles by
    // name plus "TabNotPressed" or "TabPressed". A tab renamed in one place only would ask for a
    // style that is not here.
    for (const std::string tab : {"Vegetables", "Meat", "Dairy", "Misc", "Sales"}) {
        std::string lower = tab;
        // Holds only for a first letter from A to Z: 'V' - 'A' + 'a' is 'v', so "Vegetables" gives
        // the stem "tab_vegetables_" and the frame "tab_vegetables_notpressed".
        lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
        const std::string stem = "tab_" + lower + "_";
        tabs->set(tab + "TabNotPressed", twoFrames(stem + "notpressed", stem + "pressed", sheet, info));
        tabs->set(tab + "TabPressed", twoFrames(stem + "pressed", stem + "pressed", sheet, info));
    }

    TablePtr texts = Table::of({
        {"CellTitle", style(regular, 12, Value(Colors::color("Black")))},
        {"StockText", style(regular, 11, Value(Colors::color("DarkGrey2")))},
        {"PackAmountText", style(regular, 11, Value(Colors::color("Black")))},
        {"ClockTimer", style(regular, 14, Value(Colors::color("Black")))},
        {"CellDescriptionText", style(regular, 11, Value(Colors::color("DarkBrown")))},
        {"Price", style(bold, 14, Value(Colors::color("White")))},
    });

    // The general sheet's image and info are carried along under their own keys, so a user of this
    // table can draw from either sheet without loading a second stylesheet.
    const TablePtr general = GeneralStylesheet::get();
    return Table::of({
        {"imageSheet", sheet},
        {"sheetInfo", info},
        {"generalImageSheet", general->get("imageSheet")},
        {"generalSheetInfo", general->get("sheetInfo")},
        {"button", Value(buttons)},
        {"buttons", Value(tabs)},
        {"text", Value(texts)},
        {"tableView", Value(Table::of({{"Vertical", Value(Table::of({{"orientation", "vertical"},
                                                                     {"xOffset", 0},
                                                                     {"yOffset", 0},
                                                                     {"topBorder", 90},
                                                                     {"bottomBorder", 270}}))}}))},
    });
}

TablePtr get() {
    TablePtr sheet = qv::require(modulePath()).tableOr();
    return sheet ? sheet : make();
}

// The copy lets a caller change size or colour without altering the loaded sheet that other cells
// read. An unknown name gives an empty table, not null.
TablePtr textStyle(const std::string& name) {
    TablePtr record = get()->get("text")[name].tableOr();
    return record ? record->shallowCopy() : Table::make();
}

engine::DisplayObjectPtr text(const std::string& name, const std::string& label) {
    return qv::QVStyle::newText(Table::of({{"style", Value(textStyle(name))}, {"label", label}}));
}

// Only the frame's name comes from the caller. The sheet and its info are read from the loaded
// stylesheet, so a change of sheet in make reaches frames made here too.
TablePtr frame(const std::string& name) {
    const TablePtr sheet = get();
    return Table::of({{"name", name}, {"imageSheet", sheet->get("imageSheet")}, {"sheetInfo", sheet->get("sheetInfo")}});
}

void registerModule(qv::ModuleRegistry& registry) {
    registry.registerModule(modulePath(), [](const std::string&) { return Value(make()); });
}

} // namespace game::InventoryStylesheet
