#include "game/Screens/ContentGameOverLevelWin/ContentGameOverLevelWinStylesheet.hpp"

#include "game/Colors.hpp"
#include "game/Constants.hpp"
#include "game/GeneralStylesheet.hpp"
#include "qvlibrary/QVRequire.hpp"

namespace game::EndScreenStylesheet {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

Value style(const char* font, double size, const char* colour) {
    return Value(Table::of({{"font", font}, {"size", size}, {"color", Value(Colors::color(colour))}}));
}

} // namespace

std::string modulePath() {
    return paths().gameOverLevelWinContentPath + "ContentGameOverLevelWinStylesheet";
}

TablePtr make() {
    const char* regular = GeneralStylesheet::kRegularFont;
    const char* bold = GeneralStylesheet::kBoldFont;
    TablePtr bonus = style(bold, 14, "Perfect").asTable();
    bonus->set("shadowStyle", style(bold, 14, "Black"));
    bonus->set("shadowOffset", Value(Table::of({{"x", 1}, {"y", 1}})));
    TablePtr text = Table::of({
        {"BottomText", style(regular, 25, "DarkBrown")},
        {"MinigameTitle", style(regular, 15, "Black")},
        {"Header", style(bold, 18, "White")},
        {"Credits", style(regular, 15, "Black")},
        {"Percentage", style(bold, 18, "Black")},
        {"BonusReward", Value(bonus)},
    });
    for (const char* grade : {"Perfect", "Great", "Ok", "Bad", "Fail"})
        text->set(std::string("MinigameResult") + grade, style(bold, 15, grade));

    const PathGlobals& p = paths();
    const TablePtr general = GeneralStylesheet::get();
    return Table::of({
        {"text", Value(text)},
        {"imageSheet", p.gameOverContentResourcesFolder + "ContentGameOver-sheet.png"},
        {"sheetInfo", p.gameOverContentResourcesPath + "ContentGameOver-sheet"},
        {"generalImageSheet", general->get("imageSheet")},
        {"generalSheetInfo", general->get("sheetInfo")},
        {"tilesImageSheet", general->get("tilesImageSheet")},
        {"tilesSheetInfo", general->get("tilesSheetInfo")},
    });
}

TablePtr get() {
    TablePtr sheet = qv::require(modulePath()).tableOr();
    return sheet ? sheet : make();
}

TablePtr frame(const std::string& name) {
    const TablePtr sheet = get();
    return Table::of(
        {{"name", name}, {"imageSheet", sheet->get("imageSheet")}, {"sheetInfo", sheet->get("sheetInfo")}});
}

void registerModule(qv::ModuleRegistry& registry) {
    registry.registerModule(modulePath(), [](const std::string&) { return Value(make()); });
}

} // namespace game::EndScreenStylesheet
