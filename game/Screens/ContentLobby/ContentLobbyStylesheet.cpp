/*
 * Builds one table of image, button and text descriptions and hands out copies of its entries.
 * make() assembles it from the path globals, the screen size and the general stylesheet;
 * registerModule() puts it behind the module path, and get() reaches it there through qv::require.
 * button() and textStyle() look a name up in that table and copy what they find, so a caller can
 * add keys of its own without altering the shared entry.
 */
#include "game/Screens/ContentLobby/ContentLobbyStylesheet.hpp"

#include "game/Constants.hpp"
#include "game/GeneralStylesheet.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"

namespace game::LobbyStylesheet {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// The settings sit one level down, under `style`: white(14) gives {style: {font, size 14, color}}.
// Because of this nesting textStyle() copies deeply.
Value white(double size) {
    return Value(Table::of({{"style", Value(Table::of({{"font", GeneralStylesheet::kBoldFont},
                                                       {"size", size},
                                                       {"color", Value(Table::list({1, 1, 1, 1}))}}))}}));
}

} // namespace

std::string modulePath() {
    return paths().lobbyContentPath + "ContentLobbyStylesheet";
}

TablePtr make() {
    const PathGlobals& p = paths();
    const TablePtr general = GeneralStylesheet::get();
    const std::string lobbySheet = p.lobbyContentResourcesFolder + "ContentLobby-sheet.png";
    const std::string lobbyInfo = p.lobbyContentResourcesPath + "ContentLobby-sheet";
    auto generalFrame = [&](const char* name) {
        return Value(Table::of({{"name", name},
                                {"imageSheet", general->get("imageSheet")},
                                {"sheetInfo", general->get("sheetInfo")}}));
    };
    auto lobbyButton = [&](const char* normal, const char* over) {
        return Value(Table::of({{"defaultImage", normal},
                                {"overImage", over},
                                {"imageSheet", lobbySheet},
                                {"sheetInfo", lobbyInfo}}));
    };
    auto backdrop = [&](const char* file) {
        return Value(Table::of({{"name", p.lobbyContentResourcesFolder + file},
                                {"width", qv::screenWidth()},
                                {"height", qv::screenHeight()}}));
    };
    // If the general stylesheet has no `button` table, `BackButton` becomes an empty Value and the
    // rest of the sheet is still built.
    TablePtr generalButtons = general->get("button").tableOr();
    return Table::of({
        {"background", Value(Table::of({{"Lobby", backdrop("background01.png")},
                                        {"Front", backdrop("background02.png")}}))},
        {"button",
         Value(Table::of({
             {"RecipeBook", generalFrame("btn_blue_medium")},
             {"Refrigerator", generalFrame("btn_blue_medium")},
             {"FreeButton", generalFrame("btn_green")},
             {"HelpButton", generalFrame("btn_help")},
             {"BackButton", generalButtons ? generalButtons->get("BackButton") : Value()},
             {"TutorialButton", lobbyButton("bt_tutorial2_notpressed", "bt_tutorial2_pressed")},
             {"RemoveAds", lobbyButton("bt_removeadslobby_notpressed", "bt_removeadslobby_pressed")},
         }))},
        {"textStyle", Value(Table::of({{"Buttons", white(14)}, {"SmallButtons", white(11)}}))},
        {"imageSheet", lobbySheet},
        {"sheetInfo", lobbyInfo},
    });
}

// When the module gives no table, a new one is built on that call, so callers need no null check.
TablePtr get() {
    TablePtr sheet = qv::require(modulePath()).tableOr();
    return sheet ? sheet : make();
}

// An unknown name gives an empty table, not null. The copy is shallow: top-level keys may be
// changed freely, but a nested table would still be shared with the stylesheet.
TablePtr button(const std::string& name) {
    TablePtr buttons = get()->get("button").tableOr();
    TablePtr style = buttons ? buttons->get(name).tableOr() : nullptr;
    return style ? style->shallowCopy() : Table::make();
}

TablePtr textStyle(const std::string& name) {
    TablePtr styles = get()->get("textStyle").tableOr();
    TablePtr style = styles ? styles->get(name).tableOr() : nullptr;
    return style ? style->deepCopy() : Table::make();
}

// Registers a builder instead of a finished table, so make() reads the screen size and the general
// stylesheet when the registry runs it.
void registerModule(qv::ModuleRegistry& registry) {
    registry.registerModule(modulePath(), [](const std::string&) { return Value(make()); });
}

} // namespace game::LobbyStylesheet
