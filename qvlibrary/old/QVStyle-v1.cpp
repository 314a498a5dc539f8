/*
 * Keeps the older style factories working on top of the current QVStyle, widget and scroll-list
 * code. Most factories first complete the caller's record in place with module defaults; some then
 * resolve the style against this module's stylesheet and hand on a copy or converted options, and
 * others call QVStyle inside a dialect that makes it read this module's default stylesheet. The
 * stylesheet and the defaults form one shared state: load refreshes the defaults,
 * configureDefaultStyleSheet replaces the sheet, and reset drops both. The default sheet and the
 * defaults are made on demand if nothing has set them.
 */
#include "qvlibrary/old/QVStyle-v1.hpp"

#include "engine/widget/Theme.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVString.hpp"
#include "qvlibrary/QVStyleDialect.hpp"
#include "qvlibrary/QVTable.hpp"
#include "qvlibrary/QVUtilDisplay.hpp"

#include <tuple>

namespace qv {

using engine::DisplayObjectPtr;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// The unit name that the error messages of this module carry.
constexpr const char* kUnit = "QVStyle";

/// The defaults of every factory, made when the module loads: their screen metrics are those
/// of that moment, and their nested records are shared by every record they complete.
struct Defaults {
    TablePtr text, updatableText, gradient, styleOnly, frame, header, holder, button, stateButton,
        scrollView, tableView, levelBar, pageMarker;
};

// Positions and sizes are copied out of the metrics as plain numbers, so the records do not follow
// a later change of the screen.
Defaults makeDefaults(const ScreenDimensions& m) {
    Defaults d;
    d.text = Table::of({{"style", 1},
                        {"label", ""},
                        {"x", 0},
                        {"y", 0},
                        {"align", "left"},
                        {"referencePoint", kCenterReferencePoint}});
    d.updatableText = Table::of({{"style", 1},
                                 {"value", 0},
                                 {"stringFormat", "%d"},
                                 {"x", 0},
                                 {"y", 0},
                                 {"referencePoint", kCenterReferencePoint}});
    d.gradient = Table::of({{"style", 1}, {"width", m.screenWidth}, {"height", m.screenHeight}});
    d.styleOnly = Table::of({{"style", 1}});
    d.frame = Table::of(
        {{"style", 1}, {"x", m.centerX}, {"y", m.centerY}, {"width", m.screenWidth}, {"height", m.screenHeight}});
    // The header's default style is a record of two offsets, not the index 1 used by most others.
    // Since nested records are completed too, a style table given by the caller gains whichever of
    // the two offsets it lacks.
    d.header = Table::of({{"style", Value(Table::of({{"xOffset", 0}, {"yOffset", 0}}))},
                          {"label", ""},
                          {"x", m.centerX},
                          {"y", m.screenTop}});
    d.holder = Table::of({{"style", 1}, {"label", ""}, {"x", m.screenRight}, {"y", m.screenTop}});
    d.button = Table::of({{"id", "bt"}, {"style", 1}, {"label", ""}, {"x", m.centerX}, {"y", m.centerY}});
    // This empty states table is shared by each state button made without states, so it must not
    // be filled; newStateButton puts a new table into the params instead of adding to this one.
    d.stateButton = Table::of({{"states", Value(Table::make())}, {"initialState", 1}, {"x", 0}, {"y", 0}});
    // Unlike its neighbours, this one is placed by its top left corner, not by its centre.
    d.scrollView = Table::of({{"style", 1},
                              {"top", m.screenTop},
                              {"left", m.screenLeft},
                              {"width", m.screenWidth},
                              {"height", m.screenHeight}});
    d.tableView = Table::of({{"style", 1},
                             {"numItems", 0},
                             {"initialFocus", 1},
                             {"disableFocus", false},
                             {"x", m.centerX},
                             {"y", m.centerY}});
    // The format pads the level to two digits: level 3 reads "LEVEL 03" and level 12 reads "LEVEL
    // 12".
    d.levelBar = Table::of({{"style", 1},
                            {"levelStringFormat", "LEVEL %02d"},
                            {"initialLevel", 1},
                            {"initialPercent", 0},
                            {"x", m.centerX},
                            {"y", m.centerY},
                            {"xOffset", 5},
                            {"yOffset", -3},
                            {"minX", 0},
                            {"maxX", 0}});
    d.pageMarker = Table::of({{"style", 1},
                              {"pageNumber", 0},
                              {"x", m.centerX},
                              {"y", m.screenBottom},
                              {"xOffset", 10},
                              {"yOffset", 0}});
    return d;
}

struct ModuleState {
    TablePtr defaultStyleSheet;
    std::optional<Defaults> defaults;
};

ModuleState& state() {
    static ModuleState s;
    return s;
}

// Usually load has filled these already. After reset, or without a load, they are made at the
// first factory call from the metrics of that moment.
const Defaults& defaults() {
    auto& s = state();
    if (!s.defaults) s.defaults = makeDefaults(screenDimensions());
    return *s.defaults;
}

/// The caller's record completed in place: a missing key takes the default's value itself (a
/// nested default record is shared, not copied), nested records are completed key by key.
TablePtr complete(TablePtr params, const TablePtr& moduleDefaults) {
    return QVTable::insertDefaultKeys(std::move(params), moduleDefaults);
}

/// The current factories read the default stylesheet of this module and its image flag.
const StyleDialect& dialect() {
    // Built once and kept for the whole program, even across reset. That works because
    // defaultCategory holds no sheet: it asks getStyleSheet each time and so sees the sheet
    // configured at that moment.
    static const StyleDialect d = [] {
        StyleDialect made;
        made.defaultCategory = [](const std::string& category) {
            return QVStylev1::getStyleSheet(Value(), category);
        };
        made.trimmedSizeKey = "useEngineMetatable";
        made.warnImageWithoutSource = false;
        return made;
    }();
    return d;
}

// The dialect holds while build runs. The result is constructed before the scope object is
// destroyed, and the scope also ends when build throws.
template <class Build>
auto inDialect(Build&& build) {
    ScopedStyleDialect scope(dialect());
    return build();
}

TablePtr styleIn(const TablePtr& params, const char* category, const char* functionName) {
    return QVStylev1::getStyle(params->get("style"), QVStylev1::getStyleSheet(params->get("styleSheet"), category),
                               functionName);
}

/// A copy of the caller's completed text params for the current text factory, carrying the
/// styles resolved here (each looked up once, with this module's names in its messages): the
/// style without its shadow id, and the shadow style when one applies, else none. A shadowed or
/// multi-line text gets no alignment.
TablePtr textCopy(const TablePtr& params, const std::string& functionName, bool withShadow, bool keepAlign) {
    TablePtr category = QVStylev1::getStyleSheet(params->get("styleSheet"), "text");
    TablePtr style = QVStylev1::getStyle(params->get("style"), category, functionName);
    TablePtr shadow;
    if (withShadow) {
        // A shadowStyle in the params wins over the one in the style. The last argument allows a
        // nil style, so a text with neither simply gets no shadow.
        Value shadowParam = params->has("shadowStyle") ? params->get("shadowStyle") : style->get("shadowStyle");
        shadow = QVStylev1::getStyle(shadowParam, category, functionName + " (shadow)", true);
    }
    // The copies matter: the style found is the stylesheet's own record, and removing shadowStyle
    // from it would take the shadow away from each later text of that style. The caller's params
    // likewise keep their style id and can be used again.
    TablePtr copy = params->shallowCopy();
    TablePtr styleCopy = style->shallowCopy();
    styleCopy->remove("shadowStyle");
    copy->set("style", Value(styleCopy));
    // The style is now a resolved record, so the sheet it came from is no longer needed.
    copy->remove("styleSheet");
    copy->remove("shadowStyle");
    if (shadow) copy->set("shadowStyle", Value(shadow));
    if (shadow || !keepAlign) copy->remove("align");
    return copy;
}

/// The frame position of a frame name (a number is a position already).
std::optional<int> frameOf(const TablePtr& descriptor, const Value& name) {
    // Names are looked up in the sheet's descriptor, while numbers count from 1: 3 gives frame 3,
    // and 0 or a negative number gives none.
    if (name.isString()) return frameIndexOf(descriptor, name.asString());
    if (auto n = name.asInteger(); n && *n >= 1) return int(*n);
    return std::nullopt;
}

// For use where a frame must exist: a name or number that frameOf cannot resolve ends in an error
// naming the image.
int requireFrame(const TablePtr& descriptor, const Value& name) {
    if (auto index = frameOf(descriptor, name)) return *index;
    raiseError(kUnit, "getButtonParamsForStyle", "cant find image " + injectiveToString(name));
}

/// The widget button options of stock-button params: the sheet frames, else a rounded rectangle
/// in the style's colours; the label's font, size, colours, offset and emboss; the given
/// handlers.
TablePtr stockButtonOptions(const TablePtr& p) {
    TablePtr o = Table::make();
    // Only keys that are present are copied, so the widget's theme can still supply the others.
    for (const char* key : {"id", "label", "labelWidth", "labelHeight", "onPress", "onRelease", "onReleaseOutside",
                            "onDrag", "onEvent", "font", "fontSize", "labelColor", "emboss", "width", "height"})
        if (p->has(key)) o->set(key, p->get(key));
    // A numeric defaultIndex marks a button with sheet frames; getButtonParamsForStyle sets it
    // only when the style has both an image sheet and its info. Otherwise the button is drawn as a
    // shape, and the colours below apply only there.
    if (p->get("defaultIndex").isNumber()) {
        o->set("sheet", p->get("sheet"));
        o->set("defaultFrame", p->get("defaultIndex"));
        o->set("overFrame", p->get("overIndex"));
    } else {
        o->set("shape", "roundedRect");
        if (p->has("defaultColor")) {
            // Without an over colour the button looks the same pressed and released, and the
            // stroke below uses one colour for both states.
            Value over = p->has("overColor") ? p->get("overColor") : p->get("defaultColor");
            o->set("fillColor", Value(Table::of({{"default", p->get("defaultColor")}, {"over", over}})));
        }
        if (p->has("strokeColor")) {
            o->set("strokeColor",
                   Value(Table::of({{"default", p->get("strokeColor")}, {"over", p->get("strokeColor")}})));
            o->set("strokeWidth", 1);
        }
    }
    // The widget knows the label offsets under other names, so these two are renamed instead of
    // being copied in the loop above.
    if (p->has("xOffset")) o->set("labelXOffset", p->get("xOffset"));
    if (p->has("yOffset")) o->set("labelYOffset", p->get("yOffset"));
    return o;
}

/// The stock-button params of one button's record (its style and stylesheet) with its own keys.
TablePtr buttonParams(const TablePtr& button, std::initializer_list<const char*> keys) {
    // Appearance comes from the style alone: the callers' key lists hold ids, labels, handlers and
    // the state, so a font or colour written on the button's own record is not carried over.
    TablePtr p = QVStylev1::getButtonParamsForStyle(button->get("style"), button->get("styleSheet"));
    for (const char* key : keys)
        p->set(key, button->get(key));
    return p;
}

} // namespace

// ---- module ------------------------------------------------------------------------------------

void QVStylev1::registerModule(ModuleRegistry& registry) {
    registry.registerModule(kQVStylev1ModuleName, [](const std::string& name) {
        // The stock widgets it builds on are in place for the whole program from now on.
        WidgetButton::install();
        // Taking the metrics here fixes the default positions at load time instead of at the first
        // factory call.
        load();
        return Value(std::make_shared<LibraryModule>(name));
    });
}

void QVStylev1::load() {
    // Replaces the whole set, so records completed earlier keep the old nested defaults and new
    // ones get these.
    state().defaults = makeDefaults(screenDimensions());
}

void QVStylev1::reset() {
    // Forgets the configured sheet as well; the next use falls back to configQVStyle().
    state() = ModuleState{};
}

// ---- stylesheets -------------------------------------------------------------------------------

void QVStylev1::configureDefaultStyleSheet(const Value& pathOrTable) {
    const char* functionName = "configureDefaultStyleSheet";
    if (pathOrTable.isString()) {
        // The module is checked before the assignment, so a path that fails to load or returns
        // something other than a table leaves the previous default sheet in place.
        Value loaded = require(pathOrTable.asString());
        if (!loaded.isTable())
            raiseError(kUnit, functionName,
                       "module path " + injectiveToString(pathOrTable) + " returned " + injectiveToString(loaded) +
                           " instead of a table");
        state().defaultStyleSheet = loaded.asTable();
    } else if (pathOrTable.isTable()) {
        // The table itself is kept, not a copy, so the module may write into it: newHolder adds
        // missing keys to its style record.
        state().defaultStyleSheet = pathOrTable.asTable();
    } else {
        raiseError(kUnit, functionName,
                   "expected a table or a path, got " + injectiveToString(pathOrTable) + " instead");
    }
}

TablePtr QVStylev1::defaultStyleSheet() {
    auto& s = state();
    // The general configuration is consulted only while no sheet is set. Once found it is kept, so
    // a later configuration has to come through configureDefaultStyleSheet.
    if (!s.defaultStyleSheet) s.defaultStyleSheet = configQVStyle();
    return s.defaultStyleSheet;
}

TablePtr QVStylev1::getStyleSheet(const Value& styleSheet, const std::string& category) {
    // A path or a table chooses that sheet through QVStyle. Anything else, including nil, means
    // the default sheet, which must have a table under the category or an error is raised.
    if (styleSheet.isString() || styleSheet.isTable()) return QVStyle::getStyleSheet(styleSheet, category);
    TablePtr sheet = defaultStyleSheet();
    Value found = sheet ? sheet->get(category) : Value();
    if (!found.isTable())
        raiseError(kUnit, "getStyleSheet",
                   "default style sheet " + injectiveToString(Value(sheet)) + " has the value " +
                       injectiveToString(found) + " in the field " + injectiveToString(Value(category)) +
                       ", expected a table instead");
    return found.asTable();
}

TablePtr QVStylev1::getStyle(const Value& style, const TablePtr& category, const std::string& functionName,
                             bool allowNilStyle) {
    return QVStyle::getStyle(style, category, functionName, allowNilStyle);
}

TablePtr QVStylev1::getCellStyle(const Value& styleOrIndex, const Value& styleSheet) {
    // Cells are looked up in the "cell" category, by style record or by index.
    return getStyle(styleOrIndex, getStyleSheet(styleSheet, "cell"), "getCellStyle");
}

// ---- texts -------------------------------------------------------------------------------------

DisplayObjectPtr QVStylev1::newText(TablePtr params) {
    params = complete(params, defaults().text);
    // The two flags ask for the shadow lookup and for keeping the alignment, though the alignment
    // is still dropped if a shadow is found.
    TablePtr copy = textCopy(params, "newText", true, true);
    return inDialect([&] { return QVStyle::newText(copy); });
}

DisplayObjectPtr QVStylev1::newMultilineText(TablePtr params) {
    params = complete(params, defaults().text);
    // The shadow is looked up as for a plain text, but the alignment is dropped in either case.
    TablePtr copy = textCopy(params, "newMultilineText", true, false);
    return inDialect([&] { return QVStyle::newMultilineText(copy); });
}

DisplayObjectPtr QVStylev1::newAlignedText(TablePtr params) {
    params = complete(params, defaults().text);
    // No shadow is looked up here, and textCopy removes a shadowStyle found in the params or in
    // the style.
    TablePtr copy = textCopy(params, "newAlignedText", false, false);
    return inDialect([&] { return QVStyle::newAlignedText(copy); });
}

UpdatableTextPtr QVStylev1::newUpdatableText(TablePtr params) {
    params = complete(params, defaults().updatableText);
    // The function name passed along appears in style errors, so a missing style is reported
    // against this factory and not against the shared helper.
    TablePtr copy = textCopy(params, "newUpdatableText", true, false);
    return inDialect([&] { return QVStyle::newUpdatableText(copy); });
}

// ---- images, tiles, gradients, backgrounds -----------------------------------------------------

std::optional<std::pair<double, double>> QVStylev1::getImageSize(const TablePtr& params) {
    return QVStyle::getImageSize(params);
}

DisplayObjectPtr QVStylev1::newImage(const Value& params) {
    // No defaults are completed for images. What the dialect changes is the key read for the
    // trimmed size and the warning about an image without a source, which is turned off.
    return inDialect([&] { return QVStyle::newImage(params); });
}

DisplayObjectPtr QVStylev1::newBackgroundImage(const Value& params) {
    return inDialect([&] { return QVStyle::newBackgroundImage(params); });
}

std::shared_ptr<TiledImage> QVStylev1::newTiledImage(TablePtr params) {
    return inDialect([&] { return QVStyle::newTiledImage(params); });
}

std::shared_ptr<TiledSprite> QVStylev1::newTiledSprite(TablePtr params) {
    return inDialect([&] { return QVStyle::newTiledSprite(params); });
}

engine::RectPtr QVStylev1::newGradient(TablePtr params) {
    params = complete(params, defaults().gradient);
    // The style is resolved here against this module's sheet, so the QVStyle call below receives a
    // finished record and runs outside the dialect.
    TablePtr style = styleIn(params, "gradient", "newGradient");
    TablePtr copy = params->shallowCopy();
    copy->set("style", Value(style->shallowCopy())); // used as found: the caller's style gains nothing
    return QVStyle::newGradient(copy);
}

DisplayObjectPtr QVStylev1::newBackground(TablePtr params) {
    // Only the style gets a default, the first of its category; size and position are left as the
    // caller gave them.
    params = complete(params, defaults().styleOnly);
    return inDialect([&] { return QVStyle::newBackground(params); });
}

ParallaxGroupPtr QVStylev1::newParallax(TablePtr params) {
    params = complete(params, defaults().styleOnly);
    return inDialect([&] { return QVStyle::newParallax(params); });
}

// ---- frames ------------------------------------------------------------------------------------

engine::GroupPtr QVStylev1::newBorder(TablePtr params) {
    // Without a position or size the border is centred on the screen and covers it, with the
    // metrics taken when the defaults were made.
    params = complete(params, defaults().frame);
    return inDialect([&] { return QVStyle::newBorder(params); });
}

std::shared_ptr<Box> QVStylev1::newBox(TablePtr params) {
    params = complete(params, defaults().frame);
    return inDialect([&] { return QVStyle::newBox(params); });
}

std::shared_ptr<StyledHeader> QVStylev1::newHeader(TablePtr params) {
    // Without a position the header sits at the middle of the top edge.
    params = complete(params, defaults().header);
    return inDialect([&] { return QVStyle::newHeader(params); });
}

std::shared_ptr<StyledHolder> QVStylev1::newHolder(TablePtr params) {
    params = complete(params, defaults().holder);
    // Resolved outside the dialect because the record itself is needed: the defaults below are
    // written into it, and the copy handed on is taken only afterwards so that it carries them.
    TablePtr style = styleIn(params, "holder", "newHolder");
    // The stylesheet's record gains these keys on its first use.
    QVTable::insertDefaultKeys(style,
                               Table::of({{"referencePoint", kCenterReferencePoint}, {"xOffset", 0}, {"yOffset", 0}}));
    TablePtr copy = params->shallowCopy();
    copy->set("style", Value(style->shallowCopy()));
    return inDialect([&] { return QVStyle::newHolder(copy); });
}

// ---- buttons and scrolling ---------------------------------------------------------------------

TablePtr QVStylev1::getButtonParamsForStyle(const Value& styleOrIndex, const Value& styleSheet) {
    TablePtr style = getStyle(styleOrIndex, getStyleSheet(styleSheet, "buttons"), "getButtonParamsForStyle");
    TablePtr p = Table::make();
    Value imageSheet = style->get("imageSheet"), sheetInfo = style->get("sheetInfo");
    // Both the sheet and its info are needed to find frames by name. With only one of them the
    // style's own width and height are used and no frame index is set, which makes
    // stockButtonOptions draw a rounded rectangle.
    if (!imageSheet.isNil() && !sheetInfo.isNil()) {
        ImageSheetAndInfo loaded = newImageSheet(imageSheet, sheetInfo);
        p->set("sheet", Value(loaded.sheet));
        p->set("defaultIndex", requireFrame(loaded.sheetInfo, style->get("defaultImage")));
        p->set("overIndex", requireFrame(loaded.sheetInfo, style->get("overImage")));
        // The button takes the size of its default image; the over image is required to exist, but
        // its size is not read.
        auto [width, height] = imageFromImageSheetSize(Value(loaded.sheetInfo), style->get("defaultImage"));
        p->set("width", width);
        p->set("height", height);
    } else {
        p->set("sheet", imageSheet);
        p->set("width", style->get("width"));
        p->set("height", style->get("height"));
    }
    // These are copied whether or not frames were found; a key the style lacks stays absent from
    // the result.
    for (const char* key : {"defaultColor", "overColor", "strokeColor", "fontSize", "font", "labelColor",
                            "labelReferencePoint", "xOffset", "yOffset", "emboss"})
        p->set(key, style->get(key));
    return p;
}

TablePtr QVStylev1::newButtonParams(TablePtr params) {
    params = complete(params, defaults().button);
    return buttonParams(params, {"id", "label", "labelWidth", "labelHeight", "onPress", "onRelease",
                                 "onReleaseOutside", "onDrag", "onEvent"});
}

WidgetButtonPtr QVStylev1::newButton(TablePtr params) {
    // Completed here because x and y are read from the params below. The second completion, inside
    // newButtonParams, then finds nothing missing.
    params = complete(params, defaults().button);
    TablePtr p = newButtonParams(params);
    WidgetButtonPtr button = WidgetButton::create(stockButtonOptions(p), engine::widget::themeRecord("button"));
    // The widget options carry no position, so it is set on the finished button.
    button->setPosition(params->get("x").numberOr(0), params->get("y").numberOr(0));
    if (Value rp = p->get("labelReferencePoint"); !rp.isNil())
        if (const DisplayObjectPtr& label = button->label()) {
            // The position is saved and set again around the anchor change, so the new reference
            // point lies where the old one was. A label at x 0 given a left-hand reference point
            // then begins at 0 and runs to the right.
            const double x = label->x(), y = label->y();
            auto [ax, ay] = convertReferencePointConstantsToAnchor(rp);
            label->setAnchor(ax, ay);
            label->setPosition(x, y);
        }
    return button;
}

StateButtonPtr QVStylev1::newStateButton(TablePtr params) {
    params = complete(params, defaults().stateButton);
    TablePtr resolved = Table::make();
    if (TablePtr entries = params->get("states").tableOr()) {
        // Each state becomes one set of widget options, in list order. An element that is not a
        // table stops the whole call with an error.
        for (const Value& value : entries->listValues()) {
            TablePtr entry = value.tableOr();
            if (!entry)
                raiseError(kUnit, "newStateButton", "every state expects a table, got " + injectiveToString(value));
            // The caller's state records are completed in place too. They gain a default x and y,
            // but buttonParams does not take these: the position comes from the outer params.
            entry = complete(entry, defaults().button);
            // The buttons of a state button take no release outside them.
            TablePtr p = buttonParams(entry, {"id", "label", "labelWidth", "labelHeight", "onPress", "onRelease",
                                              "onDrag", "onEvent", "state"});
            TablePtr options = stockButtonOptions(p);
            // The state is not among the keys stockButtonOptions copies, so it has to be carried
            // over by hand.
            options->set("state", p->get("state"));
            resolved->push(Value(options));
        }
    }
    // From here on the caller's params hold the converted options instead of the state records it
    // passed in.
    params->set("states", Value(resolved));
    StateButtonPtr button = QVStateButton::newButton(params);
    button->setPosition(params->get("x").numberOr(0), params->get("y").numberOr(0));
    return button;
}

engine::widget::ScrollViewPtr QVStylev1::newScrollView(TablePtr params) {
    params = complete(params, defaults().scrollView);
    TablePtr style = styleIn(params, "scrollView", "newScrollView");
    // The style decides these three: a value the caller put under one of them is overwritten, or
    // removed when the style has none.
    for (const char* key : {"hideBackground", "maskFile", "bgColor"})
        params->set(key, style->get(key)); // a key the style lacks leaves the params
    return engine::widget::newScrollView(params);
}

ScrollListPtr QVStylev1::newTableView(TablePtr params) {
    params = complete(params, defaults().tableView);
    TablePtr style = styleIn(params, "tableView", "newTableView");
    // The list reads its mask under another name than the style uses. As with the borders and
    // offsets below, the style's value replaces one given by the caller.
    params->set("scrollMaskFile", style->get("mask"));
    for (const char* key : {"xOffset", "yOffset", "rightBorder", "leftBorder", "topBorder", "bottomBorder"})
        params->set(key, style->get(key));
    // The list is placed by its centre, so the x and y of the params are passed on under those
    // names as well.
    params->set("centerX", params->get("x"));
    params->set("centerY", params->get("y"));
    // The style must say "horizontal" or "vertical". With any other value, or none, no list is
    // made and the caller gets null.
    const std::string orientation = style->get("orientation").stringOr("");
    ScrollListPtr list;
    if (orientation == "horizontal")
        list = QVScrollList::newHorizontalScrollList(params);
    else if (orientation == "vertical")
        list = QVScrollList::newVerticalScrollList(params);
    else
        return nullptr;
    // Set after creation and only when numeric, so a style without them leaves the list's own mask
    // position alone.
    for (const char* key : {"maskX", "maskY"})
        if (style->get(key).isNumber()) list->set(key, style->get(key));
    return list;
}

// ---- indicators --------------------------------------------------------------------------------

std::shared_ptr<LevelBar> QVStylev1::newLevelBar(TablePtr params) {
    params = complete(params, defaults().levelBar);
    std::shared_ptr<LevelBar> bar = inDialect([&] { return QVStyle::newLevelBar(params); });
    // The first movement (of no length) runs like any other: the bar is busy until it ends at
    // the next frame, so requests made at once follow it.
    bar->setPercentComplete(Value(params->get("initialPercent").numberOr(0)));
    return bar;
}

std::shared_ptr<PageMarker> QVStylev1::newPageMarker(TablePtr params) {
    // By default the marker is centred at the bottom edge with a page number of 0 and a horizontal
    // offset of 10.
    params = complete(params, defaults().pageMarker);
    return inDialect([&] { return QVStyle::newPageMarker(params); });
}

StateImagePtr QVStylev1::newStateImage(TablePtr params) {
    // Passed straight on: no defaults of this module are added and its dialect is not set, so a
    // style looked up there follows whatever QVStyle currently uses.
    return QVStyle::newStateImage(std::move(params));
}

} // namespace qv
