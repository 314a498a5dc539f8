/*
 * Assembles the style record from which the book carousel, its pages and its recipe rows take
 * their texts, frames and buttons. make combines entries naming frames of the book-selection sheet
 * with entries taken from the general stylesheet, and registerModules offers the result as a
 * module. get reads that module, and frame and text build on get, so callers need not know where
 * the record comes from.
 */
#include "game/Screens/ContentPackSelection/ContentPackSelectionStylesheet.hpp"

#include "game/Colors.hpp"
#include "game/Constants.hpp"
#include "game/GeneralStylesheet.hpp"
#include "game/Screens/ContentMinigames/MinigameSignals.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVStyle.hpp"

namespace game::PackSelectionStylesheet {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

Value style(double size, const char* colour) {
    return Value(Table::of(
        {{"font", GeneralStylesheet::kRegularFont}, {"size", size}, {"color", Value(Colors::color(colour))}}));
}

} // namespace

std::string modulePath() {
    return paths().packSelectionContentPath + "ContentPackSelectionStylesheet";
}

std::string constantsModulePath() {
    return paths().packSelectionContentPath + "ContentPackSelectionConstants";
}

// Builds a complete record on each call. The general stylesheet has to be available by then, since
// borders, boxes and several buttons are read from it.
TablePtr make() {
    const PathGlobals& p = paths();
    const TablePtr general = GeneralStylesheet::get();
    const std::string sheet = p.packSelectionContentResourcesFolder + "ContentPackSelection-sheet.png";
    const std::string info = p.packSelectionContentResourcesPath + "ContentPackSelection-sheet";
    auto twoFrames = [&](const std::string& normal, const std::string& over) {
        return Table::of({{"defaultImage", normal}, {"overImage", over}, {"imageSheet", sheet}, {"sheetInfo", info}});
    };
    TablePtr buttons = Table::make();
    for (const char* rank : {"S", "A", "AA", "B", "C", "D"}) {
        // Gives names such as badge_rankAA. A badge does not react to touch, so the same frame
        // serves as its normal and its pressed picture.
        const std::string name = std::string("badge_rank") + rank;
        buttons->set(name, Value(twoFrames(name, name)));
    }
    // The unlock button carries a label, so unlike the other two-frame entries it also needs a
    // font and a size.
    TablePtr unlock = twoFrames("bt_unlockbook_notpressed", "bt_unlockbook_pressed");
    unlock->set("font", GeneralStylesheet::kRegularFont);
    unlock->set("fontSize", 18);
    buttons->set("UnlockPack", Value(unlock));
    buttons->set("NavigateRight", Value(twoFrames("bt_next_notpressed", "bt_next_pressed")));
    const Value generalButtons = general->get("button");
    // The screen itself shows the general stylesheet's arrows and Back button.
    buttons->set("DiamondChallengeButton", generalButtons["DiamondChallengeButton"]);
    buttons->set("BackButton", generalButtons["BackButton"]);

    const Value borders = general->get("border");
    return Table::of({
        {"text", Value(Table::of({{"ScreenTitle", style(12, "Black")},
                                  {"RecipeTitle", style(11, "Black")},
                                  {"RewardTitle", style(8, "DarkRed")},
                                  {"RewardAmount", style(11, "DarkRed")},
                                  {"UnlockFont", style(12, "UnlockPackRed")}}))},
        {"buttons", Value(buttons)},
        {"border", Value(Table::of({{"PageLeft", borders["PageLeft"]},
                                    {"PageRight", borders["PageRight"]},
                                    {"LevelCell", borders["LevelCell"]}}))},
        {"box", Value(Table::of({{"Default", general->get("box")["Default"]}}))},
        {"tableView", Value(Table::of({{"Horizontal", Value(Table::of({{"orientation", "horizontal"},
                                                                       {"xOffset", 50},
                                                                       {"yOffset", 0}}))}}))},
        {"generalImageSheet", general->get("imageSheet")},
        {"generalSheetInfo", general->get("sheetInfo")},
        {"imageSheet", sheet},
        {"sheetInfo", info},
    });
}

TablePtr get() {
    // If the module yields no table, a fresh record is built, so callers can use the result
    // without a null check. That fallback is not kept: the next call builds another.
    TablePtr sheet = qv::require(modulePath()).tableOr();
    return sheet ? sheet : make();
}

// Puts the name together with the book-selection sheet, not the general one. The name is not
// checked here, so a misspelt one goes through to whoever draws the image.
TablePtr frame(const std::string& name) {
    const TablePtr sheet = get();
    return Table::of({{"name", name}, {"imageSheet", sheet->get("imageSheet")}, {"sheetInfo", sheet->get("sheetInfo")}});
}

engine::DisplayObjectPtr text(const std::string& styleName, const std::string& label, double width,
                              const char* align) {
    TablePtr params = Table::of({{"style", get()->get("text")[styleName]}, {"label", label}, {"align", align}});
    // A width of 0 or less leaves the key out, so the text gets no wrapping width. LevelCell uses
    // this for the reward amount, whose natural width it then measures.
    if (width > 0) params->set("width", width);
    return qv::QVStyle::newText(params);
}

void registerModules(qv::ModuleRegistry& registry) {
    // The paths are worked out at registration, but the records are built inside the loaders, so
    // registering does not yet read the general stylesheet.
    registry.registerModule(modulePath(), [](const std::string&) { return Value(make()); });
    registry.registerModule(constantsModulePath(), [](const std::string&) {
        return Value(Table::of({{"kGameObjectNotifications", Value(Minigames::signalSetRecord())}}));
    });
}

} // namespace game::PackSelectionStylesheet
