/*
 * Builds the record of text styles and sheet names that the end screens draw with, as plain table
 * data. The registered loader makes the record, `get` asks for it by module path, and `frame`
 * pairs a frame name with the sheet entries that `get` returns. Two private helpers make the
 * styles, one plain and one ringed.
 */
#include "game/Screens/ContentGameOverLevelWin/ContentGameOverLevelWinStylesheet.hpp"

#include "game/Colors.hpp"
#include "game/Constants.hpp"
#include "game/GeneralStylesheet.hpp"
#include "qvlibrary/QVRequire.hpp"

#include <utility>

namespace game::EndScreenStylesheet {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

Value style(const char* font, double size, const char* colour) {
    return Value(Table::of({{"font", font}, {"size", size}, {"color", Value(Colors::color(colour))}}));
}

/// A style whose words are ringed by a dark outline a unit wide: the light grade colours (the
/// green of Perfect, the orange of Ok) cannot stand out from the card's light paper that the
/// black step names need, so they bring their own dark surround.
Value outlined(const char* font, double size, const char* colour) {
    // The ring is drawn with the same font and size as the words, so the dark copies have the same
    // shape and differ only in colour and shift.
    TablePtr ringed = style(font, size, colour).asTable();
    ringed->set("shadowStyle", style(font, size, "DarkBrown"));
    // The eight neighbours of (0, 0), diagonals included so that the ring closes at the corners;
    // (0, 0) is left out because the coloured words stand there.
    TablePtr offsets = Table::make();
    for (const auto& [x, y] : {std::pair{-1, -1}, std::pair{0, -1}, std::pair{1, -1}, std::pair{-1, 0},
                               std::pair{1, 0}, std::pair{-1, 1}, std::pair{0, 1}, std::pair{1, 1}})
        offsets->push(Value(Table::of({{"x", x}, {"y", y}})));
    ringed->set("shadowOffset", Value(offsets));
    return Value(ringed);
}

} // namespace

std::string modulePath() {
    return paths().gameOverLevelWinContentPath + "ContentGameOverLevelWinStylesheet";
}

TablePtr make() {
    const char* regular = GeneralStylesheet::kRegularFont;
    const char* bold = GeneralStylesheet::kBoldFont;
    TablePtr text = Table::of({
        {"BottomText", style(regular, 25, "DarkBrown")},
        {"MinigameTitle", style(regular, 15, "Black")},
        {"Header", style(bold, 18, "White")},
        {"Credits", style(regular, 15, "Black")},
        {"Percentage", style(bold, 18, "Black")},
        {"BonusReward", outlined(bold, 14, "Perfect")},
    });
    // The grade word serves twice, as the end of the key and as the colour's name: "Bad" gives
    // "MinigameResultBad" in the colour "Bad". A new grade therefore needs a colour of the same
    // name, and belongs in just one of the two loops, as the later one overwrites.
    for (const char* grade : {"Great", "Bad", "Fail"})
        text->set(std::string("MinigameResult") + grade, style(bold, 15, grade));
    for (const char* grade : {"Perfect", "Ok"})
        text->set(std::string("MinigameResult") + grade, outlined(bold, 15, grade));

    const PathGlobals& p = paths();
    // These entries are copied while the record is made; one replaced in the general stylesheet
    // afterwards does not reach a record already built.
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

// When the module yields no table a new record is made at each call, so callers get a usable sheet
// but should not keep changes in it.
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
