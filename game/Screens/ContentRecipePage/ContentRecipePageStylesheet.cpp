/*
 * Builds the style table of the recipe page and turns its entries into display objects through
 * QVStyle. Text and box creation look the stylesheet up afresh on every call, while an image needs
 * only its frame name and the fixed sheet. The lookup goes through the module registry, so the
 * loaders registered at the end have to be in place for the registered table to be used; otherwise
 * a new table is built on the spot.
 */
#include "game/Screens/ContentRecipePage/ContentRecipePageStylesheet.hpp"

#include "game/Colors.hpp"
#include "game/Constants.hpp"
#include "game/GeneralStylesheet.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVStyle.hpp"

namespace game::RecipePageStylesheet {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// The colour name is resolved here, so a style record carries the colour itself and its users need
// no lookup.
Value style(const char* font, double size, const char* colour) {
    return Value(Table::of({{"font", font}, {"size", size}, {"color", Value(Colors::color(colour))}}));
}

TablePtr sheetFrame(const char* frame) {
    const PathGlobals& p = paths();
    return Table::of({{"name", frame},
                      {"imageSheet", p.recipeContentResourcesFolder + "ContentRecipe-sheet.png"},
                      {"sheetInfo", p.recipeContentResourcesPath + "ContentRecipe-sheet"}});
}

} // namespace

std::string modulePath() {
    return paths().recipePageContentPath + "ContentRecipePageStylesheet";
}

std::string constantsModulePath() {
    return paths().recipePageContentPath + "ContentRecipeConstants";
}

TablePtr make() {
    const char* regular = GeneralStylesheet::kRegularFont;
    const char* bold = GeneralStylesheet::kBoldFont;
    const TablePtr general = GeneralStylesheet::get();
    // Without a "box" table in the general stylesheet this is null; the two box entries below then
    // become empty values and the rest of the sheet is still built.
    const TablePtr boxes = general->get("box").tableOr();
    const PathGlobals& p = paths();
    return Table::of({
        {"text", Value(Table::of({
                     {"RecipeTitle", style(regular, 14, "DarkBrown")},
                     {"InfoTitle", style(regular, 11, "DarkRed")},
                     {"RecipeValueInfo", style(regular, 12, "DarkRed")},
                     {"GoalBoxInfo", style(regular, 12, "White")},
                     {"RecipeAmount", style(regular, 17, "DarkBrown")},
                     {"StockText", style(regular, 11.2, "DarkRed")},
                     {"ClockTimer", style(regular, 14, "Black")},
                     {"UtensilText", style(bold, 11, "Black")},
                     {"ButtonLabel", style(bold, 14, "White")},
                     {"SmallButtonLabel", style(bold, 11, "White")},
                 }))},
        {"button", Value(Table::of({{"BuyButton", Value(sheetFrame("bt_buy2_notpressed"))},
                                    {"HurryButton", Value(sheetFrame("bt_hurryup2_notpressed"))}}))},
        {"box", Value(Table::of({{"RoundCorners", boxes ? boxes->get("RoundCorners") : Value()},
                                 {"RecipePageFrame", boxes ? boxes->get("RecipePageFrame") : Value()}}))},
        {"imageSheet", p.recipeContentResourcesFolder + "ContentRecipe-sheet.png"},
        {"sheetInfo", p.recipeContentResourcesPath + "ContentRecipe-sheet"},
    });
}

// In the fallback each call returns a separate table, so a change made to one result does not show
// in the next.
TablePtr get() {
    TablePtr sheet = qv::require(modulePath()).tableOr();
    return sheet ? sheet : make();
}

Value textStyle(const std::string& name) {
    TablePtr texts = get()->get("text").tableOr();
    return texts ? texts->get(name) : Value();
}

std::shared_ptr<engine::Text> text(const std::string& styleName, const std::string& label, double x, double y,
                                   const char* align, double width) {
    const std::string alignment = align;
    // The anchor decides which part of the text lies at x: with x = 100, "left" starts the text at
    // 100, "right" ends it there, and any other word centres it there.
    const double anchorX = alignment == "left" ? 0 : alignment == "right" ? 1 : 0.5;
    TablePtr params = Table::of({{"style", textStyle(styleName)},
                                 {"label", label},
                                 {"x", x},
                                 {"y", y},
                                 {"align", align},
                                 {"anchorX", anchorX},
                                 {"anchorY", 0.5}});
    // The default width of 0 leaves the key out, so the text is not given a wrapping width.
    if (width > 0) params->set("width", width);
    auto made = qv::QVStyle::newText(params);
    // The result is null if what QVStyle made is not an engine::Text.
    return std::dynamic_pointer_cast<engine::Text>(made);
}

engine::DisplayObjectPtr image(const std::string& frame) {
    return qv::QVStyle::newImage(Value(sheetFrame(frame.c_str())));
}

// The style goes in by name together with the sheet to find it in, unlike text(), which passes the
// record already looked up.
engine::GroupPtr box(const std::string& styleName, double width, double height, double x, double y) {
    return qv::QVStyle::newBox(Table::of({{"style", styleName},
                                          {"styleSheet", Value(get())},
                                          {"width", width},
                                          {"height", height},
                                          {"x", x},
                                          {"y", y}}));
}

void registerModules(qv::ModuleRegistry& registry) {
    registry.registerModule(modulePath(), [](const std::string&) { return Value(make()); });
    registry.registerModule(constantsModulePath(), [](const std::string&) {
        // The game's constants are read when this loader runs, not at registration, so their
        // module may be registered later than this one. If it yields no table, the notifications
        // are empty and the line size is 7; a table that merely lacks a key does not bring in the
        // 7.
        const TablePtr all = qv::require(kConstantsModule).tableOr();
        return Value(Table::of({{"kGameObjectNotifications", all ? all->get("kGameObjectNotifications") : Value()},
                                {"kMaxBoxLineSize", all ? all->get("kMaxBoxLineSize") : Value(7)}}));
    });
}

} // namespace game::RecipePageStylesheet
