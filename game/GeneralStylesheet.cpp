/*
 * Builds the shared stylesheet as one nested record of text styles, buttons, frame borders, boxes,
 * single images and sprite sheet locations. Small makers each return one piece, and build joins
 * them, with the borders made first because the boxes look their frames up there. The result is
 * built on the first request and kept until a reset, after which the next request builds a new
 * one. Screen size and colours are read while building, so a kept sheet holds the values of that
 * moment. Users reach it by direct call or by loading the module.
 */
#include "game/GeneralStylesheet.hpp"

#include "game/Colors.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"

#include <string>

namespace game::GeneralStylesheet {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// The folders of the shared sheets (module-path prefix and image folder).
constexpr const char* kGeneralPath = "assets.General.";
// The same text as generalResourcesFolder in paths(), but written out here, so renaming the folder
// means changing both places. It must also name the same directory as kGeneralPath, since
// general() joins one sheet name to both.
constexpr const char* kGeneralFolder = "assets/General/";
constexpr const char* kTutorialPath = "assets.ContentTutorial.";
constexpr const char* kTutorialFolder = "assets/ContentTutorial/";

// The two strings that locate one sprite sheet: image is the path of the picture file, and info is
// the dotted module name of its description.
struct SheetPair {
    std::string image, info;
};

// The name includes the "-sheet" ending, which is not added here. "Tiles-sheet" gives
// "assets/General/Tiles-sheet.png" and "assets.General.Tiles-sheet".
SheetPair general(const std::string& name) {
    return {kGeneralFolder + name + ".png", kGeneralPath + name};
}

// Looks the colour up during the call, so the finished sheet holds the colour itself and not its
// name.
Value colour(const char* name) {
    return Value(Colors::color(name));
}
// For colours given by number, with components counted in bytes as in 212, 20, 90. The text styles
// Buttons and RewardDays instead spell theirs as four numbers of 0 or 1.
Value bytes(int r, int g, int b) {
    return Value(Colors::fromBytes(r, g, b));
}

// The style keys lie at the top level of this record. Taking the colour by value lets it be moved
// in.
Value textStyle(const char* font, double size, Value color) {
    return Value(Table::of({{"font", font}, {"size", size}, {"color", std::move(color)}}));
}
/// A text parameter record: the text maker's parameters, holding the style.
Value textParams(const char* font, double size, Value color) {
    return Value(Table::of({{"style", textStyle(font, size, std::move(color))}}));
}

// Two shapes are mixed here, and a reader has to know which one an entry has. PopupTitle comes
// from textStyle and has its size directly, while RewardPrice comes from textParams and has it one
// level down, under "style". Switching an entry from one maker to the other breaks the code that
// reads it.
TablePtr texts() {
    const char* regular = kRegularFont;
    const char* bold = kBoldFont;
    return Table::of({
        {"OpeningMinigameFeedBackText", textStyle(regular, 22, colour("Black"))},
        {"MinigameFeedBackText", textStyle(bold, 28, colour("Black"))},
        {"RewardPrice", textParams(bold, 12, colour("White"))},
        {"RewardTittle", textParams(bold, 22, colour("White"))},
        {"ButtonText", textParams(bold, 16, colour("White"))},
        {"RewardText", textParams(regular, 18, colour("Black"))},
        {"UnknownRecipe", textStyle(bold, 28, colour("White"))},
        {"CurrencyHolderLabel", textStyle(bold, 20, colour("White"))},
        {"LevelRankHolderStars", textStyle(bold, 18, bytes(212, 20, 90))},
        {"LevelRankHolderTitle", textStyle(bold, 22, bytes(212, 20, 90))},
        {"BalloonHurryAmount", textStyle(regular, 18, colour("DarkBrown"))},
        {"BalloonClockTimer", textStyle(regular, 18, colour("DarkBrown"))},
        {"BalloonHurryText", textStyle(regular, 12, colour("DarkBrown"))},
        {"PopupTitle", textStyle(regular, 18, colour("DarkBrown"))},
        {"PopupDescription", textStyle(regular, 14, bytes(121, 57, 5))},
        {"PopupDescription2", textStyle(regular, 12, bytes(121, 57, 5))},
        {"PopupPriceText", textStyle(regular, 14, colour("Brown"))},
        {"PopupRealPriceText", textStyle(bold, 14, colour("White"))},
        {"PopupBuyText", textStyle(regular, 14, bytes(16, 53, 0))},
        {"OfferText", textStyle(regular, 12, bytes(5, 56, 0))},
        {"TutorialText", textStyle(regular, 14, colour("Black"))},
        {"Buttons", textParams(bold, 14, Value(Table::list({1, 1, 1, 1})))},
        {"RewardDays", textParams(bold, 14, Value(Table::list({0, 0, 0, 1})))},
    });
}

// The name picks a frame inside the sheet, so it is only meaningful together with the pair passed
// beside it.
Value image(const std::string& name, const SheetPair& sheet) {
    return Value(Table::of({{"name", name}, {"imageSheet", sheet.image}, {"sheetInfo", sheet.info}}));
}

// Both states are frames of the same sheet, because the record has room for one sheet pair only.
Value twoState(const char* normal, const char* over, const SheetPair& sheet) {
    return Value(Table::of(
        {{"defaultImage", normal}, {"overImage", over}, {"imageSheet", sheet.image}, {"sheetInfo", sheet.info}}));
}

// A twoState record with label settings added. The label font is fixed to the regular one; size,
// the two colours and the offsets vary by button. NextButton, for instance, passes 18 with offsets
// -1 and 0, and HurryButton passes 14 with offsets 8 and 1.
Value labelled(const char* normal, const char* over, const SheetPair& sheet, double fontSize, Value color,
               Value overColor, double xOffset, double yOffset) {
    // asTable gives the table held by the new Value, so the calls below extend that record.
    // twoState makes a fresh one each time, so no other button is affected.
    TablePtr style = twoState(normal, over, sheet).asTable();
    style->set("font", kRegularFont);
    style->set("fontSize", fontSize);
    style->set("labelColor", Value(Table::of({{"default", std::move(color)}, {"over", std::move(overColor)}})));
    style->set("labelXOffset", xOffset);
    style->set("labelYOffset", yOffset);
    return Value(style);
}

// Each frame name has to belong to the sheet named beside it: the pause button is in the minigame
// sheet, the coin and diamond holders in the screen sheet. GrayButton has the same frame and label
// colour in both states, so it looks the same when pressed. DiamondChallengeButton and
// LetterButton share their normal frame and differ only in the pressed one.
TablePtr buttons() {
    const SheetPair generalSheet = general("General-sheet");
    const SheetPair hud = general("ScreenHud-sheet");
    const SheetPair minigameHud = general("MinigameHud-sheet");
    return Table::of({
        {"NavigateLeft", image("arrow_left", generalSheet)},
        {"MediumGreenButton", image("btn_green", generalSheet)},
        {"NavigateRight", image("arrow_right", generalSheet)},
        {"PauseButton", image("bt_pause", minigameHud)},
        {"BackButton", image("btn_back", generalSheet)},
        {"NextButton", labelled("bt_make_notpressed", "bt_make_pressed", generalSheet, 18, colour("Black"),
                                colour("DarkGrey"), -1, 0)},
        {"CoinsHolder", twoState("bt_getcoins_notpressed", "bt_getcoins_pressed", hud)},
        {"DiamondHolder", twoState("bt_getgems_notpressed", "bt_getgems_pressed", hud)},
        {"HurryButton", labelled("bt_buywgems_notpressed", "bt_buywgems_pressed", generalSheet, 14,
                                 colour("Black"), colour("DarkGrey"), 8, 1)},
        {"PopupCloseButton", twoState("bt_close_notpressed", "bt_close_pressed", generalSheet)},
        {"GreenButton", labelled("bt_green_notpressed", "bt_green_pressed", generalSheet, 14, bytes(16, 53, 0),
                                 bytes(142, 254, 69), 0, 0)},
        {"RedButton", labelled("bt_red_notpressed", "bt_red_pressed", generalSheet, 14, bytes(21, 0, 0),
                               bytes(255, 120, 120), 0, 0)},
        {"BlueButton", labelled("bt_blue_notpressed", "bt_blue_pressed", generalSheet, 14, bytes(0, 9, 51),
                                bytes(109, 215, 255), 0, 0)},
        {"GrayButton", labelled("bt_gray_notpressed", "bt_gray_notpressed", generalSheet, 14, bytes(49, 49, 49),
                                bytes(49, 49, 49), 0, 0)},
        {"DiamondChallengeButton", twoState("bt_alert_bg", "bt_diamondalert_pressed", hud)},
        {"LetterButton", twoState("bt_alert_bg", "bt_letteralert_pressed", hud)},
    });
}

/// One piece of a frame style, from the Tiles sheet.
Value piece(const char* name, std::initializer_list<std::pair<Value, Value>> settings = {}) {
    // All frame pieces come from this one sheet, so callers pass only the frame name.
    const SheetPair tiles = general("Tiles-sheet");
    // The settings become a new table, to which the image is then added. A piece without settings,
    // such as a plain corner, holds the image alone.
    TablePtr record = Table::of(settings);
    record->set("image", image(name, tiles));
    return Value(record);
}

/// A frame of four scaled edges (the bottom and right mirrored from the top and left) and four
/// corners mirrored from the top-left one, every edge inset by `inset` at both ends.
Value mirroredFrame(const char* top, const char* left, const char* corner, double inset) {
    // Three images make eight pieces. A scale of -1 flips a piece: yScale turns the top edge into
    // the bottom one, xScale turns the left edge into the right one, and the bottom right corner
    // needs both. The inset leaves room for the corners, so with 50 the top edge starts 50 units
    // from the left and ends 50 before the right.
    return Value(Table::of({
        {"topBorder", piece(top, {{"scaled", true}, {"insetLeft", inset}, {"insetRight", inset}})},
        {"bottomBorder",
         piece(top, {{"scaled", true}, {"insetLeft", inset}, {"insetRight", inset}, {"yScale", -1}})},
        {"leftBorder", piece(left, {{"scaled", true}, {"insetTop", inset}, {"insetBottom", inset}})},
        {"rightBorder",
         piece(left, {{"scaled", true}, {"insetTop", inset}, {"insetBottom", inset}, {"xScale", -1}})},
        {"topLeftCorner", piece(corner)},
        {"topRightCorner", piece(corner, {{"xScale", -1}})},
        {"bottomLeftCorner", piece(corner, {{"yScale", -1}})},
        {"bottomRightCorner", piece(corner, {{"xScale", -1}, {"yScale", -1}})},
    }));
}

// PageLeft and PageRight mirror each other: the insets 8 and 39 change sides, and the corner
// images change places and are flipped with xScale -1. Those two and LevelCell have only a top
// edge and two corners. InventoryBG is written out in full because each of its sides and corners
// has its own image, which mirroredFrame cannot express.
TablePtr borders() {
    // Used at both ends of all four InventoryBG edges. The InventoryCell box in build has the same
    // 68 written out by hand, so a change here has to be repeated there.
    const double inventoryInset = 68;
    return Table::of({
        {"Border", mirroredFrame("popup_box_top", "popup_box_left", "popup_box_topleft", 50)},
        {"BorderRoundCorners", mirroredFrame("recipepage_bg_top", "recipepage_bg_left", "recipepage_bg_topleft", 68)},
        {"PageLeft", Value(Table::of({
                         {"topBorder", piece("recipebook_bg_mid", {{"scaled", true}, {"insetLeft", 8}, {"insetRight", 39}})},
                         {"topLeftCorner", piece("recipebook_bg_left")},
                         {"topRightCorner", piece("recipebook_bg_right")},
                     }))},
        {"PageRight", Value(Table::of({
                          {"topBorder", piece("recipebook_bg_mid", {{"scaled", true}, {"insetLeft", 39}, {"insetRight", 8}})},
                          {"topRightCorner", piece("recipebook_bg_left", {{"xScale", -1}})},
                          {"topLeftCorner", piece("recipebook_bg_right", {{"xScale", -1}})},
                      }))},
        {"LevelCell", Value(Table::of({
                          {"topBorder", piece("recipebook_frame_mid", {{"scaled", true}, {"insetLeft", 8}, {"insetRight", 8}})},
                          {"topLeftCorner", piece("recipebook_frame_left")},
                          {"topRightCorner", piece("recipebook_frame_left", {{"xScale", -1}})},
                      }))},
        {"BorderRecipePageFrame",
         mirroredFrame("recipepage_frame_top", "recipepage_frame_left", "recipepage_frame_topleft", 68)},
        {"InventoryBG",
         Value(Table::of({
             {"topBorder", piece("box_top", {{"scaled", true}, {"insetLeft", inventoryInset}, {"insetRight", inventoryInset}})},
             {"bottomBorder", piece("box_bottom", {{"scaled", true}, {"insetLeft", inventoryInset}, {"insetRight", inventoryInset}})},
             {"leftBorder", piece("box_left", {{"scaled", true}, {"insetTop", inventoryInset}, {"insetBottom", inventoryInset}})},
             {"rightBorder", piece("box_right", {{"scaled", true}, {"insetTop", inventoryInset}, {"insetBottom", inventoryInset}})},
             {"topLeftCorner", piece("box_topleft")},
             {"topRightCorner", piece("box_topright")},
             {"bottomLeftCorner", piece("box_botleft")},
             {"bottomRightCorner", piece("box_botright")},
         }))},
    });
}

// Joins a fill colour, a frame and one inset used for all four sides. The frame is found by its
// key in borderStyles, so the text must match a key made in borders(); the compiler does not check
// it.
Value box(Value color, const TablePtr& borderStyles, const char* border, double inset) {
    return Value(Table::of({{"color", std::move(color)},
                            {"border", borderStyles->get(border)},
                            {"inset", Value(Table::of({{"left", inset}, {"top", inset}, {"right", inset}, {"bottom", inset}}))}}));
}

TablePtr build() {
    const SheetPair generalSheet = general("General-sheet");
    // Put together by hand because general() only knows the General folder and this sheet lies in
    // the tutorial one.
    const SheetPair tutorial{std::string(kTutorialFolder) + "ContentTutorial-sheet.png",
                             std::string(kTutorialPath) + "ContentTutorial-sheet"};
    // Made before the sheet because it is used twice: as the "border" section, and by the boxes,
    // which take their frames from it.
    TablePtr border = borders();
    // DarkOverlay copies the screen width and height as they are now. If the screen size changes,
    // the overlay keeps the old numbers until reset() is called and the sheet is built again.
    TablePtr sheet = Table::of({
        {"background", Value(Table::of({{"DarkOverlay", Value(Table::of({{"width", qv::screenWidth()},
                                                                           {"height", qv::screenHeight()},
                                                                           {"color", colour("BlackTransparent")}}))}}))},
        {"text", Value(texts())},
        {"button", Value(buttons())},
        {"border", Value(border)},
        {"box", Value(Table::of({
                    {"Default", box(bytes(255, 250, 248), border, "Border", 50)},
                    {"RoundCorners", box(colour("Beige"), border, "BorderRoundCorners", 68)},
                    {"RecipePageFrame", box(colour("BeigeLight"), border, "BorderRecipePageFrame", 68)},
                    {"InventoryCell", box(colour("Beige"), border, "InventoryBG", 68)},
                }))},
        {"images", Value(Table::of({{"coin", image("coin_01", generalSheet)},
                                    {"iconCoin", image("icon_coin", generalSheet)},
                                    {"iconDiamond", image("icon_diamond", generalSheet)}}))},
        {"imageSheet", generalSheet.image},
        {"sheetInfo", generalSheet.info},
        {"tutorialImageSheet", tutorial.image},
        {"tutorialSheetInfo", tutorial.info},
    });
    // The pairs of the other shared sheets, all in the General folder.
    const std::pair<const char*, const char*> pairs[] = {
        {"tiles", "Tiles-sheet"},
        {"minigameBackground", "MinigameBackground-sheet"},
        {"minigameHud", "MinigameHud-sheet"},
        {"screenHud", "ScreenHud-sheet"},
        {"boxesHud", "BoxesHud-sheet"},
        {"recipesIcons", "RecipesIcons-sheet"},
        {"ingredientsIcons", "IngredientsIcons-sheet"},
        {"utensilIcons", "UtensilIcons-sheet"},
    };
    // Each row adds two top-level keys: "tiles" gives tilesImageSheet and tilesSheetInfo. The
    // first column is therefore part of the names readers use, and renaming it breaks them. The
    // main sheet has its keys without a prefix and is set above.
    for (const auto& [field, name] : pairs) {
        const SheetPair p = general(name);
        sheet->set(std::string(field) + "ImageSheet", p.image);
        sheet->set(std::string(field) + "SheetInfo", p.info);
    }
    return sheet;
}

// Holds the one shared pointer, empty at first. It is returned by non-const reference because
// get() fills it and reset() empties it through the same function.
TablePtr& instance() {
    static TablePtr sheet;
    return sheet;
}

} // namespace

// Returns a reference to the holder, not a copy of the pointer. After reset() that same reference
// reads as empty until the next get(), so code that keeps the sheet for longer copies the
// TablePtr.
const TablePtr& get() {
    TablePtr& sheet = instance();
    if (!sheet) sheet = build();
    return sheet;
}

// Only drops the sheet; the rebuild waits for the next get(). Calling it twice, or before any
// sheet exists, changes nothing.
void reset() {
    instance().reset();
}

// Registering builds nothing, as get() runs only when the module is loaded. The registry keeps the
// record of a load, so after reset() users by name still receive the old sheet until the module is
// also forgotten and loaded again.
void registerModule(qv::ModuleRegistry& registry) {
    registry.registerModule(kModule, [](const std::string&) { return Value(get()); });
}

} // namespace game::GeneralStylesheet
