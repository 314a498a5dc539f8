/*
 * Builds the title screen's style table and serves it as a module. make() assembles the table from
 * the path globals, the General stylesheet and the present screen size; registerModule() installs
 * make() as the loader under modulePath(), and get() requires that same path.
 */
#include "game/Screens/ContentHome/ScreenHomeStylesheet.hpp"

#include "game/Constants.hpp"
#include "game/GeneralStylesheet.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"

namespace game::ScreenHomeStylesheet {

using engine::Table;
using engine::TablePtr;
using engine::Value;

// Joined on each call, and used both to register and to require, so the two agree as long as the
// path globals don't change in between.
std::string modulePath() {
    return paths().homeContentPath + "ScreenHomeStylesheet";
}

TablePtr make() {
    const PathGlobals& p = paths();
    const TablePtr& general = GeneralStylesheet::get();
    const std::string sheet = p.homeContentResourcesFolder + "ContentHome-sheet.png";
    const std::string info = p.homeContentResourcesPath + "ContentHome-sheet";
    // Repeats the sheet pair in each record, so that a record can be used apart from the rest of
    // the table.
    auto frame = [&](const char* name) {
        return Value(Table::of({{"name", name}, {"imageSheet", sheet}, {"sheetInfo", info}}));
    };
    auto twoFrames = [&](const char* normal, const char* over) {
        return Value(
            Table::of({{"defaultImage", normal}, {"overImage", over}, {"imageSheet", sheet}, {"sheetInfo", info}}));
    };
    // The wall is a picture file of its own with both sizes set; the two tables below it are sheet
    // frames given a width only.
    return Table::of({
        {"background",
         Value(Table::of({
             {"Wall", Value(Table::of({{"name", p.homeContentResourcesFolder + "bgstart.png"},
                                       {"width", qv::screenWidth()},
                                       {"height", qv::screenHeight()}}))},
             {"Table", Value(Table::of({{"name", "backgrounds_hometable"},
                                        {"imageSheet", general->get("tilesImageSheet")},
                                        {"sheetInfo", general->get("tilesSheetInfo")},
                                        {"width", qv::screenWidth()}}))},
             {"CookTop", Value(Table::of({{"name", "backgrounds_cooktop"},
                                          {"imageSheet", sheet},
                                          {"sheetInfo", info},
                                          {"width", qv::screenWidth()}}))},
         }))},
        {"button", Value(Table::of({
                       {"Settings", frame("btn_settings")},
                       {"MoreGames", frame("start_moregames")},
                       {"Play", twoFrames("bt_play_notpressed", "bt_play_pressed")},
                       {"Facebook", twoFrames("bt_like_notpressed", "bt_like_pressed")},
                   }))},
        {"generalImageSheet", general->get("imageSheet")},
        {"generalSheetInfo", general->get("sheetInfo")},
        {"imageSheet", sheet},
        {"sheetInfo", info},
    });
}

// When the module yields no table, each call builds a new one, so a change made to it isn't seen
// by the next caller.
TablePtr get() {
    TablePtr styles = qv::require(modulePath()).tableOr();
    return styles ? styles : make();
}

// The General stylesheet and screen size are read when the loader runs, not at registration.
void registerModule(qv::ModuleRegistry& registry) {
    registry.registerModule(modulePath(), [](const std::string&) { return Value(make()); });
}

} // namespace game::ScreenHomeStylesheet
