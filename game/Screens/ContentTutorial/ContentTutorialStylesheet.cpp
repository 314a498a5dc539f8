/*
 * Builds the slideshow's style record from the screen size, the colour table, the general
 * stylesheet and the resource paths, and registers that builder as a module. The sources are read
 * when the module's loader runs, not at registration, so they must be ready by the first load.
 */
#include "game/Screens/ContentTutorial/ContentTutorialStylesheet.hpp"

#include "game/Colors.hpp"
#include "game/Constants.hpp"
#include "game/GeneralStylesheet.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"

namespace game::ContentTutorialStylesheet {

using engine::Table;
using engine::TablePtr;
using engine::Value;

std::string modulePath() {
    return paths().tutorialContentPath + "ContentTutorialStylesheet";
}

TablePtr make() {
    const PathGlobals& p = paths();
    const TablePtr& general = GeneralStylesheet::get();
    // A general stylesheet without a `box` table gives null here, and `box.Default` below then
    // becomes nil instead of the lookup failing.
    TablePtr boxes = general->get("box").tableOr();
    return Table::of({
        {"background", Value(Table::of({{"Default", Value(Table::of({{"width", qv::screenWidth()},
                                                                     {"height", qv::screenHeight()},
                                                                     {"color", Value(Colors::color("BlackTransparent"))}}))}}))},
        {"text", Value(Table::of({{"Description", Value(Table::of({{"font", GeneralStylesheet::kRegularFont},
                                                                  {"size", 12},
                                                                  {"color", Value(Colors::color("DarkRed"))}}))}}))},
        {"box", Value(Table::of({{"Default", boxes ? boxes->get("Default") : Value()}}))},
        {"imageSheet", p.tutorialContentResourcesFolder + "ContentTutorial-sheet.png"},
        {"sheetInfo", p.tutorialContentResourcesPath + "ContentTutorial-sheet"},
    });
}

// Goes through the module loader first. When the loaded value is not a table, a fresh sheet from
// make() is returned, so callers get a table either way.
TablePtr get() {
    TablePtr sheet = qv::require(modulePath()).tableOr();
    return sheet ? sheet : make();
}

void registerModule(qv::ModuleRegistry& registry) {
    registry.registerModule(modulePath(), [](const std::string&) { return Value(make()); });
}

} // namespace game::ContentTutorialStylesheet
