/*
 * Assembles the options screen's style table from two sources: entries built here on the screen's
 * own image sheet, and entries taken over from the general stylesheet. make() does the assembling,
 * registerModule() offers it as the module's loader, and get() is how widgets such as the social
 * connector read it.
 */
#include "game/Screens/ContentSettings/ContentSettingsStylesheet.hpp"

#include "game/Colors.hpp"
#include "game/Constants.hpp"
#include "game/GeneralStylesheet.hpp"
#include "qvlibrary/QVRequire.hpp"

namespace game::ContentSettingsStylesheet {

using engine::Table;
using engine::TablePtr;
using engine::Value;

std::string modulePath() {
    return paths().settingsContentPath + "ContentSettingsStylesheet";
}

TablePtr make() {
    const PathGlobals& p = paths();
    // The general stylesheet is read while this table is being built, so it has to be obtainable
    // by then.
    const TablePtr& general = GeneralStylesheet::get();
    // The image is named by the resources folder with its extension, the sheet info by the
    // resources path without one; both have to describe the same sheet.
    const std::string sheet = p.settingsContentResourcesFolder + "ContentSettings-sheet.png";
    const std::string info = p.settingsContentResourcesPath + "ContentSettings-sheet";
    auto text = [](double size) {
        return Value(Table::of(
            {{"font", GeneralStylesheet::kRegularFont}, {"size", size}, {"color", Value(Colors::color("DarkBrown"))}}));
    };
    // The pressed and the resting image are the same frame, so a checkbox changes its look only
    // when its state changes, not while it is held down.
    auto checkbox = [&](const char* frame) {
        return Value(
            Table::of({{"defaultImage", frame}, {"overImage", frame}, {"imageSheet", sheet}, {"sheetInfo", info}}));
    };
    // Each call builds a separate table, so the GreenLongButton and Facebook entries look alike
    // but can be altered independently.
    auto longButton = [&] {
        return Value(Table::of({{"defaultImage", "bt_long_notpressed"},
                                {"overImage", "bt_long_pressed"},
                                {"imageSheet", sheet},
                                {"sheetInfo", info},
                                {"font", GeneralStylesheet::kRegularFont},
                                {"fontSize", 15},
                                {"labelColor", Value(Table::of({{"default", Value(Colors::color("DarkBrown"))},
                                                                {"over", Value(Colors::color("Black"))}}))}}));
    };
    // May be null when the general stylesheet has no button table; Close is then an empty value
    // instead of a null dereference.
    TablePtr generalButtons = general->get("button").tableOr();
    return Table::of({
        {"imageSheet", sheet},
        {"sheetInfo", info},
        {"generalImageSheet", general->get("imageSheet")},
        {"generalSheetInfo", general->get("sheetInfo")},
        {"background", Value(Table::of({{"DarkOverlay", general->get("background")["DarkOverlay"]}}))},
        {"box", Value(Table::of({{"Default", general->get("box")["Default"]}}))},
        {"text", Value(Table::of({{"ToggleTitle", text(15)}, {"ScreenTitle", text(18)}, {"Facebook", text(15)}}))},
        {"button", Value(Table::of({
                       {"Close", generalButtons ? generalButtons->get("PopupCloseButton") : Value()},
                       {"CheckboxOn", checkbox("bt_checked")},
                       {"CheckboxOff", checkbox("bt_notchecked")},
                       {"GreenLongButton", longButton()},
                       {"Facebook", longButton()},
                   }))},
    });
}

// Prefers the loaded module and builds a fresh table only when loading gives no table, so the
// result is never null.
TablePtr get() {
    TablePtr styles = qv::require(modulePath()).tableOr();
    return styles ? styles : make();
}

void registerModule(qv::ModuleRegistry& registry) {
    registry.registerModule(modulePath(), [](const std::string&) { return Value(make()); });
}

} // namespace game::ContentSettingsStylesheet
