/*
 * Supplies what boxed content screens share: module names and registration, the common stylesheet
 * entries, and the drawing of box, icon and title. registerScreen publishes a screen's stylesheet
 * as a module, and stylesheetOf fetches it when the caller passes none. The drawing functions take
 * their pictures, colours and places from that table. drawBox must run before drawTitle, because
 * it returns the icon that the title has to keep clear of. Positions are measured from the box
 * centre, with y growing downwards.
 */
#include "qvlibrary/QVContents/QVContentBoxParts.hpp"

#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVBitmapText.hpp"
#include "qvlibrary/QVContents/QVContentFrame.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVI18n.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVText.hpp"

#include <algorithm>

namespace qv {

using engine::DisplayObjectPtr;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// The box colour is written in 0 to 255 channels while the fill takes fractions: 140 becomes 140 /
// 255, about 0.55.
constexpr double kChannel = 255;

// Passes the channels on unscaled, unlike the box colour's list, which drawBox divides by
// kChannel.
Value colorList(engine::Color c) {
    return Value(Table::list({c.r, c.g, c.b}));
}

} // namespace

// Frames keep the order they are given in. Their x and y are measured within a sheet of the given
// width and height, so all of these must change together when the picture is rearranged.
TablePtr QVContentBoxParts::sheetInfo(std::initializer_list<Frame> frames, double width, double height) {
    auto list = Table::make();
    for (const Frame& f : frames)
        list->push(Value(Table::of(
            {{"name", f.name}, {"x", f.x}, {"y", f.y}, {"width", f.width}, {"height", f.height}})));
    return Table::of({{"frames", Value(list)}, {"sheetContentWidth", width}, {"sheetContentHeight", height}});
}

// Only the left, top and top-left pieces exist, because drawBox mirrors them for the other sides.
// Neighbouring frames are 6 apart and 4 from the sheet's edge: the rightmost ends at 154 + 32 =
// 186 of 190, the header pieces at 4 + 56 = 60 of 64.
TablePtr QVContentBoxParts::tilesSheetInfo() {
    return sheetInfo({{"box_quivane_left", 154, 4, 32, 30},
                      {"box_quivane_top", 118, 4, 30, 32},
                      {"box_quivane_topleft", 80, 4, 32, 32},
                      {"boxheaderbig_center", 4, 4, 32, 56},
                      {"boxheaderbig_left", 42, 4, 32, 56}},
                     190, 64);
}

// A loader already registered at the path is kept, so repeated calls are harmless and a module
// registered earlier wins. The table is built when the module is loaded, not here.
void QVContentBoxParts::registerDataModule(const std::string& path, TablePtr (*build)()) {
    ModuleRegistry& registry = ModuleRegistry::shared();
    if (!registry.hasLoader(path)) registry.registerModule(path, [build](const std::string&) { return Value(build()); });
}

// No separator is added after libPath, so it has to end in a dot: with "lib." and the name "Foo",
// the leaf "Bar" gives "lib.QVContents.Foo.Bar".
std::string QVContentBoxParts::ScreenPaths::module(const std::string& leaf) const {
    return configQV().libPath + "QVContents." + name + "." + leaf;
}
std::string QVContentBoxParts::ScreenPaths::sheetModule() const {
    return configQV().libPath + "QVAssets." + name + "." + name + "-sheet";
}
std::string QVContentBoxParts::ScreenPaths::tilesModule() const {
    return configQV().libPath + "QVAssets." + name + "." + name + "Tiles-sheet";
}
// A file path, unlike the dotted module names above: the same "lib." and "Foo" give
// "lib/QVAssets/Foo/".
std::string QVContentBoxParts::ScreenPaths::imageFolder() const {
    return libraryFolder() + "QVAssets/" + name + "/";
}
std::string QVContentBoxParts::ScreenPaths::sheetImage() const {
    return imageFolder() + name + "-sheet.png";
}
std::string QVContentBoxParts::ScreenPaths::tilesImage() const {
    return imageFolder() + name + "Tiles-sheet.png";
}

// Each module is guarded on its own, so a screen whose stylesheet was registered beforehand still
// gets its other modules from here.
void QVContentBoxParts::registerScreen(const ScreenPaths& paths, Value contentModule, TablePtr (*stylesheet)(),
                                       TablePtr (*sheetInfo)()) {
    ModuleRegistry& registry = ModuleRegistry::shared();
    if (!registry.hasLoader(paths.module(paths.name)))
        registry.registerModule(paths.module(paths.name), [contentModule](const std::string&) { return contentModule; });
    registerDataModule(paths.module(paths.name + "Stylesheet"), stylesheet);
    // The loader below runs later, so it captures this string by value and not the paths
    // reference, which may be gone by then.
    const std::string stylesheetPath = paths.module(paths.name + "Stylesheet");
    if (!registry.hasLoader(paths.module(paths.name + "DefaultData")))
        registry.registerModule(paths.module(paths.name + "DefaultData"), [stylesheetPath](const std::string&) {
            // Going through require, not through the stylesheet function, means that a stylesheet
            // module registered earlier is also the one found in the default data.
            return Value(Table::of({{"stylesheet", require(stylesheetPath)}}));
        });
    registerDataModule(paths.sheetModule(), sheetInfo);
    // Every screen shares this tile layout, but each registers it under its own path, beside its
    // own tiles picture.
    registerDataModule(paths.tilesModule(), &tilesSheetInfo);
}

// Needs a non-null params and writes the default into it, so later reads of the same params find
// the same stylesheet. The default replaces only an absent entry; a value that is not a table
// yields an empty one.
TablePtr QVContentBoxParts::stylesheetOf(const TablePtr& params, const ScreenPaths& paths) {
    if (params->get("stylesheet").isNil())
        params->set("stylesheet", require(paths.module(paths.name + "DefaultData"))["stylesheet"]);
    return params->get("stylesheet").tableOr(Table::make());
}

// Leaves out images, text and positions, which drawBox and drawTitle also read, so a screen adds
// its own to the returned table. The font is registered first because text and button styles refer
// to it by name.
TablePtr QVContentBoxParts::baseStylesheet(const ScreenPaths& paths, double boxWidth, double boxHeight) {
    registerFont();
    TablePtr stylesheet = Table::of({
        {"imageSheet", paths.sheetImage()},
        {"sheetInfo", paths.sheetModule()},
        {"tilesImageSheet", paths.tilesImage()},
        {"tilesSheetInfo", paths.tilesModule()},
        {"background", Value(Table::of({{"Default", Value(QVFramedContent::defaultBackground())}}))},
        {"boxDimensions", Value(Table::of({{"width", boxWidth}, {"height", boxHeight}}))},
        {"sound", Value(QVFramedContent::defaultSound())},
    });
    addBoxStyles(stylesheet);
    return stylesheet;
}

// Turns the dotted prefix into a folder: "lib.qv." becomes "lib/qv/". The final dot supplies the
// closing slash that callers rely on when they append names.
std::string QVContentBoxParts::libraryFolder() {
    std::string folder = configQV().libPath;
    for (char& c : folder)
        if (c == '.') c = '/';
    return folder;
}

// A configured assets folder takes the place of the library's own. It must end in a separator,
// since "Fonts/" is appended directly.
void QVContentBoxParts::registerFont() {
    QVBitmapText::loadFont(kFontName, configQV().libAssetsFolder.value_or(libraryFolder() + "QVAssets/") + "Fonts/");
}

TablePtr QVContentBoxParts::textStyle(double size, engine::Color color) {
    return Table::of({{"font", kFontName}, {"size", size}, {"color", colorList(color)}});
}

TablePtr QVContentBoxParts::buttonStyle(const std::string& imageSheet, const std::string& sheetInfoPath,
                                        const char* released, const char* pressed, double width, double height,
                                        double labelSize) {
    TablePtr style = Table::of({{"defaultImage", released},
                                {"overImage", pressed},
                                {"imageSheet", imageSheet},
                                {"sheetInfo", sheetInfoPath},
                                {"width", width},
                                {"height", height}});
    // A label size of 0 or less gives a style for a picture button, with no label entries at all.
    // The offset of -3 lifts the label.
    if (labelSize > 0) {
        style->set("font", kFontName);
        style->set("fontSize", labelSize);
        style->set("labelColor", Value(Table::of({{"default", Value(Table::list({0, 0, 0, 1}))}})));
        style->set("labelYOffset", -3);
    }
    return style;
}

// The box names its border by key: "Box" here must match an entry in the border table, where
// drawBox looks it up. "Header" is looked up by that fixed name whatever the box says.
void QVContentBoxParts::addBoxStyles(const TablePtr& stylesheet) {
    stylesheet->set("box", Value(Table::of({{"Default", Value(Table::of({{"color", Value(Table::list({10, 140, 220}))},
                                                                        {"inset", kTileSize},
                                                                        {"border", "Box"}}))}})));
    stylesheet->set("border", Value(Table::of({{"Box", Value(Table::of({{"corner", "box_quivane_topleft"},
                                                                        {"top", "box_quivane_top"},
                                                                        {"left", "box_quivane_left"}}))},
                                               {"Header", Value(Table::of({{"left", "boxheaderbig_left"},
                                                                           {"center", "boxheaderbig_center"},
                                                                           {"inset", kTileSize}}))}})));
}

// A name that is not a string gives null, so callers can pass an optional stylesheet entry without
// testing it. The picture is not yet in the caller's group; the caller inserts or removes it.
DisplayObjectPtr QVContentBoxParts::sheetImage(const TablePtr& stylesheet, const Value& name, bool tiles) {
    if (!name.isString()) return nullptr;
    return QVStyle::newImage(Value(Table::of({{"name", name},
                                              {"imageSheet", stylesheet->get(tiles ? "tilesImageSheet" : "imageSheet")},
                                              {"sheetInfo", stylesheet->get(tiles ? "tilesSheetInfo" : "sheetInfo")}})));
}

// Returns false and moves nothing when the object or its entry is missing. drawTitle uses the
// result to decide whether to apply its own x.
bool QVContentBoxParts::place(const DisplayObjectPtr& object, const TablePtr& stylesheet, const char* key) {
    const TablePtr at = stylesheet->get("positions")[key].tableOr();
    if (!object || !at) return false;
    object->setPosition(at->get(1).numberOr(0), at->get(2).numberOr(0));
    return true;
}

// Draws from back to front: fill, border, header band, icon. Returns the icon for drawTitle, or
// null when the stylesheet names none. Width and height are those of the whole box, border
// included.
DisplayObjectPtr QVContentBoxParts::drawBox(engine::Group& boxGroup, const TablePtr& stylesheet, double width, double height) {
    const TablePtr box = stylesheet->get("box")["Default"].tableOr(Table::make());
    const double inset = box->get("inset").numberOr(0);
    const TablePtr color = box->get("color").tableOr();
    // The box and the header band are each one picture of several pieces.
    auto face = std::make_shared<engine::Group>();
    boxGroup.insert(face);
    if (color) {
        // The fill stops one inset short of each edge, leaving the rim to the border tiles. A 300
        // x 200 box with an inset of 32 gets a 236 x 136 fill.
        auto fill = engine::newRect(face.get(), 0, 0, width - 2 * inset, height - 2 * inset);
        fill->setFillColor({float(color->get(1).numberOr(0) / kChannel), float(color->get(2).numberOr(0) / kChannel),
                            float(color->get(3).numberOr(0) / kChannel)});
    }
    // A tile at (x, y), stretched to w x h, mirrored by the signs of sx and sy.
    auto tile = [&](engine::Group& into, const Value& name, double x, double y, double w, double h, double sx,
                    double sy) {
        DisplayObjectPtr part = sheetImage(stylesheet, name, true);
        // A missing picture or an empty span is skipped, so a box no wider than two tiles loses
        // its top and bottom edges but keeps its corners.
        if (!part || w <= 0 || h <= 0) return;
        // The natural size is read before scaling. A piece 30 wide stretched to 236 gets a scale
        // of about 7.87, and a zero size falls back to 1 to avoid dividing by zero.
        const double cw = part->width(), ch = part->height();
        part->setXScale(sx * (cw > 0 ? w / cw : 1));
        part->setYScale(sy * (ch > 0 ? h / ch : 1));
        part->setPosition(x, y);
        into.insert(part);
    };
    // Centres of the border tiles, half a tile in from each edge. For a 300 x 200 box and a tile
    // size of 32, left and right are -134 and 134, top and bottom -84 and 84.
    const double t = kTileSize, left = -width / 2 + t / 2, right = width / 2 - t / 2;
    const double top = -height / 2 + t / 2, bottom = height / 2 - t / 2;
    if (const TablePtr border = stylesheet->get("border")[box->get("border")].tableOr()) {
        tile(*face, border->get("top"), 0, top, width - 2 * t, t, 1, 1);
        tile(*face, border->get("top"), 0, bottom, width - 2 * t, t, 1, -1);
        tile(*face, border->get("left"), left, 0, t, height - 2 * t, 1, 1);
        tile(*face, border->get("left"), right, 0, t, height - 2 * t, -1, 1);
        tile(*face, border->get("corner"), left, top, t, t, 1, 1);
        tile(*face, border->get("corner"), right, top, t, t, -1, 1);
        tile(*face, border->get("corner"), left, bottom, t, t, 1, -1);
        tile(*face, border->get("corner"), right, bottom, t, t, -1, -1);
    }
    // Laid over the top of the border, in a group of its own. It depends only on the Header entry,
    // so it can appear on a box that has no border.
    if (const TablePtr header = stylesheet->get("border")["Header"].tableOr()) {
        auto band = std::make_shared<engine::Group>();
        boxGroup.insert(band);
        const double in = header->get("inset").numberOr(t);
        // Loaded only to learn the band's natural height, then removed. Without the picture the
        // height is 0 and tile skips every piece. With a height of 56 in a 200 high box, y is -100
        // + 28 = -72, flush with the top edge.
        DisplayObjectPtr probe = sheetImage(stylesheet, header->get("center"), true);
        const double h = probe ? probe->height() : 0;
        const double y = -height / 2 + h / 2;
        tile(*band, header->get("center"), 0, y, width - 2 * in, h, 1, 1);
        tile(*band, header->get("left"), -width / 2 + in / 2, y, in, h, 1, 1);
        tile(*band, header->get("left"), width / 2 - in / 2, y, in, h, -1, 1);
        if (probe) probe->removeSelf();
    }
    // An icon with no "Icon" position is still inserted and returned.
    if (DisplayObjectPtr icon = sheetImage(stylesheet, stylesheet->get("images")["icon"])) {
        boxGroup.insert(icon);
        place(icon, stylesheet, "Icon");
        return icon;
    }
    return nullptr;
}

// Gives the width that text centred on x may take without touching the icon. The nearer side sets
// the limit for both halves: an icon at -100, 60 wide, ends at -70, so with x = 0 and a margin of
// 10 each half gets 60 and the result is 120. An icon that straddles x sets no limit, and the
// result is never negative.
double QVContentBoxParts::widthBeside(const engine::DisplayObjectPtr& icon, double x, double width) {
    if (!icon) return width;
    const double left = icon->x() - icon->width() / 2, right = icon->x() + icon->width() / 2;
    double half = width / 2;
    if (right <= x) half = std::min(half, x - right - kTextMargin);
    else if (left >= x) half = std::min(half, left - x - kTextMargin);
    return std::max(0.0, 2 * half);
}

// Tries the title centred on its stylesheet place first, and moves it off that centre only when
// this avoids shrinking or lessens it. The icon may be null, which leaves the full title width.
DisplayObjectPtr QVContentBoxParts::drawTitle(engine::Group& boxGroup, const TablePtr& stylesheet, const std::string& key,
                                              const engine::DisplayObjectPtr& icon, double height, double farInset) {
    // Inserted before the title so that the text lies over it.
    if (DisplayObjectPtr holder = sheetImage(stylesheet, stylesheet->get("images")["titleHolder"])) {
        boxGroup.insert(holder);
        place(holder, stylesheet, "TitleHolder");
    }
    const TablePtr at = stylesheet->get("positions")["Title"].tableOr();
    const std::string label = QVI18n::shared().text(key);
    const Value style = stylesheet->get("text")["Title"];
    double x = at ? at->get(1).numberOr(0) : 0;
    double width = widthBeside(icon, x, kTitleWidth);
    // A title that would have to shrink in the room centred on its place takes the whole room
    // between the icon and the box's far side, `farInset` clear of its edge, instead.
    const double boxWidth = stylesheet->get("boxDimensions")["width"].numberOr(0);
    const std::string font = style["font"].stringOr(engine::kSystemFont);
    const double size = style["size"].numberOr(0);
    // The text is measured before it is created, because both its width and its x depend on the
    // answer. A stylesheet with no box width or no font size keeps the centred place.
    if (icon && boxWidth > 0 && size > 0 && QVText::fittingFontSize(label, font, size, width, height, width) < size) {
        const double left = icon->x() - icon->width() / 2, right = icon->x() + icon->width() / 2;
        const double inner = boxWidth / 2 - farInset;
        // The room runs from the icon's inner side to the far edge less farInset. With the icon
        // ending at -70, a margin of 10, a 400 wide box and a farInset of 20, it runs from -60 to
        // 180: 240 wide, centred on x = 60, where the centred place allowed 120.
        const double from = right <= x ? right + kTextMargin : -inner;
        const double to = right <= x ? inner : left - kTextMargin;
        // The shift is made only if it gains width; otherwise the title keeps its place and
        // shrinks there. The new width is still capped at kTitleWidth.
        if (to - from > width) {
            width = std::min(to - from, kTitleWidth);
            x = (from + to) / 2;
        }
    }
    DisplayObjectPtr title = QVStyle::newText(Table::of({{"label", label},
                                                         {"style", style},
                                                         {"width", width},
                                                         {"align", "center"}}));
    boxGroup.insert(title);
    // place sets both coordinates from the stylesheet, so the worked-out x has to be applied after
    // it. Without a Title position neither is set.
    if (place(title, stylesheet, "Title")) title->setX(x);
    // A long title (a translation) wraps, and shrinks until its lines fit their room.
    if (title) QVText::shrinkToFit(*title, width, height);
    return title;
}

} // namespace qv
