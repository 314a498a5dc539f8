/*
 * Builds texts, images, tiled surfaces, gradients, borders and boxes from parameter tables. A
 * styled builder fills in missing fields, finds a category with getStyleSheet and a style record
 * with getStyle, then hands plain values to the engine or to QVText. Bigger objects reuse smaller
 * ones: newBox calls newBackground and newBorder, and these get their pictures from newImage and
 * the tiled builders. The default sheet, the loaded screen metrics and the active dialect are
 * shared by the whole program, so they have to be set before the builders that read them run.
 */
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVStyleDialect.hpp"

#include "engine/display/Image.hpp"
#include "engine/display/ImageFill.hpp"
#include "engine/display/Sprite.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVI18n.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVTable.hpp"
#include "qvlibrary/QVUtil.hpp"
#include "qvlibrary/QVUtilDisplay.hpp"

#include <cmath>
#include <exception>
#include <tuple>

namespace qv {

using engine::Args;
using engine::DisplayObjectPtr;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kUnit = "QVStyle";

// Both fields start empty. An empty sheet is filled in by defaultStyleSheet(), and empty metrics
// make metrics() ask for the current screen dimensions instead.
struct StyleState {
    TablePtr defaultStyleSheet;
    std::optional<ScreenDimensions> metrics;
};

StyleState& state() {
    static StyleState s;
    return s;
}

// Holds the address of a dialect owned elsewhere, or null for the plain one. It is returned by
// reference so that ScopedStyleDialect can swap it and put it back.
const StyleDialect*& activeDialect() {
    static const StyleDialect* dialect = nullptr;
    return dialect;
}

// Gives newImage a dialect to read without a null check. getStyleSheet looks at activeDialect()
// itself, since it must know whether one was set.
const StyleDialect& dialect() {
    static const StyleDialect plain;
    const StyleDialect* active = activeDialect();
    return active ? *active : plain;
}

// After load() has run, its stored copy is used, so a later change of the screen reaches the
// defaults when load() runs again.
const ScreenDimensions& metrics() {
    auto& s = state();
    return s.metrics ? *s.metrics : screenDimensions();
}

std::string shown(const Value& v) {
    return injectiveToString(v);
}

// Being noreturn, it lets callers use a checked value right after the check with no extra return.
[[noreturn]] void fail(const std::string& operation, const std::string& what) {
    raiseError(kUnit, operation, what);
}

/// "%s" placeholders of a message filled in order.
std::string fill(std::string text, const std::vector<std::string>& values) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A "%s" left over when the values have run out is copied as it stands. Inserted values
        // are not scanned, so a "%s" inside one of them is not filled.
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's' && next < values.size()) {
            out += values[next++];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Writes the missing keys into the caller's own table when there is one, so a table used for
// several calls keeps the defaults of the first. A null table is replaced by a new one.
TablePtr defaults(TablePtr params, TablePtr defaultRecord) {
    if (!params) params = Table::make();
    QVTable::insertDefaultKeys(params, defaultRecord);
    return params;
}

// A null table gives the fallback too, which newBox relies on when its style has an inset that is
// not a table.
double num(const TablePtr& t, const char* key, double fallback = 0) {
    return t ? t->get(key).numberOr(fallback) : fallback;
}

// A color that colorFromList cannot read leaves the object as it was made.
void applyColor(const DisplayObjectPtr& object, const Value& color) {
    if (!object) return;
    if (auto c = colorFromList(color)) setFillColorOf(*object, *c);
}

/// referencePoint wins; otherwise anchorX / anchorY (0.5 each when missing).
void applyAnchor(engine::DisplayObject& object, const TablePtr& params) {
    double ax = params->get("anchorX").numberOr(0.5), ay = params->get("anchorY").numberOr(0.5);
    Value rp = params->get("referencePoint");
    if (!rp.isNil()) std::tie(ax, ay) = convertReferencePointConstantsToAnchor(rp);
    object.setAnchor(ax, ay);
}

void place(engine::DisplayObject& object, const TablePtr& params) {
    object.setPosition(params->get("x").numberOr(0), params->get("y").numberOr(0));
}

DisplayObjectPtr objectOf(const Value& v) {
    return v.asObjectOf<engine::DisplayObject>();
}

/// The screen-metric defaults of a framed group (border, box).
TablePtr frameDefaults() {
    // Without geometry from the caller, a border or box covers the whole screen around its center.
    const auto& m = metrics();
    return Table::of({{"style", 1},
                      {"x", m.centerX},
                      {"y", m.centerY},
                      {"width", m.screenWidth},
                      {"height", m.screenHeight}});
}

// ---- text helpers ----------------------------------------------------------------------------

struct TextStyles {
    TablePtr category;
    TablePtr style;
    // Null when the text has no shadow; the text builders choose between the shadow and the plain
    // form by this field.
    TablePtr shadowStyle;
    Value shadowOffset;
};

// For the shadow's style and its offset, a field in params wins over the same field in the text's
// style. Both styles are looked up in one category, so a shadow ID names an entry beside the text
// styles.
TextStyles resolveTextStyles(const TablePtr& params, const std::string& operation, bool withShadow) {
    TextStyles s;
    s.category = QVStyle::getStyleSheet(params->get("styleSheet"), "text");
    s.style = QVStyle::getStyle(params->get("style"), s.category, operation);
    if (withShadow) {
        Value shadow = params->has("shadowStyle") ? params->get("shadowStyle") : s.style->get("shadowStyle");
        // The last argument allows a missing shadow: nil gives no shadow silently, and an unknown
        // ID gives none with a warning.
        s.shadowStyle = QVStyle::getStyle(shadow, s.category, operation + " (shadow)", true);
        s.shadowOffset =
            params->has("shadowOffset") ? params->get("shadowOffset") : s.style->get("shadowOffset");
    }
    return s;
}

// Several callers put no x or y into the record they give to QVText, so their texts get their
// place here. The anchor comes from params as well, while the color comes from the style.
void finishText(const DisplayObjectPtr& text, const TextStyles& s, const TablePtr& params) {
    if (!text) return;
    applyColor(text, s.style->get("color"));
    applyAnchor(*text, params);
    place(*text, params);
}

/// The text record of a plain or shadow text of a style.
TablePtr textParams(const TablePtr& params, const TextStyles& s, bool boxDefaults) {
    TablePtr r = Table::of({{"label", params->get("label")},
                            {"font", s.style->get("font")},
                            {"size", s.style->get("size")},
                            {"align", params->get("align")}});
    Value w = params->get("width"), h = params->get("height");
    // For a shadow text made through makeStyledText, a missing width or height becomes 0. In the
    // other cases the value is passed on as it is, nil included.
    if (boxDefaults && s.shadowStyle) {
        r->set("width", w.isNil() ? Value(0) : w);
        r->set("height", h.isNil() ? Value(0) : h);
    } else {
        r->set("width", w);
        r->set("height", h);
    }
    if (s.shadowStyle) {
        r->set("shadowFont", s.shadowStyle->get("font"));
        r->set("shadowSize", s.shadowStyle->get("size"));
        r->set("shadowOffset", s.shadowOffset);
    }
    return r;
}

// Serves newText, and newMultilineText when there is a shadow. The caller says whether
// colorForCharacter is passed on; newMultilineText leaves it out.
DisplayObjectPtr makeStyledText(const TablePtr& params, const TextStyles& s, bool withCharacterColors) {
    TablePtr r = textParams(params, s, true);
    if (withCharacterColors && params->has("colorForCharacter"))
        r->set("colorForCharacter", params->get("colorForCharacter"));
    DisplayObjectPtr text;
    if (s.shadowStyle) {
        ShadowTextPtr shadowText = QVText::newShadowText(r);
        // The shadow takes its color from its own style here; the text's color follows in
        // finishText.
        if (auto c = colorFromList(s.shadowStyle->get("color"))) shadowText->setShadowTextColor(*c);
        text = shadowText;
    } else {
        r->set("x", params->get("x"));
        r->set("y", params->get("y"));
        text = QVText::newText(r);
    }
    finishText(text, s, params);
    return text;
}

// ---- tiles -----------------------------------------------------------------------------------

struct TileBuilder {
    // Given to newImage once per tile. When it is a function, it is called again for each tile and
    // has to return a new object each time, because a line inserts and positions every result.
    Value image;
    // Borrowed from the TiledImage being built. makeLine adds the tiles in the order they are
    // made, so color and sprite calls can reach them without walking the nested groups.
    std::vector<DisplayObjectPtr>* collected;

    // Reports a failed tile under the name of the line operation that needed it. newImage can fail
    // by throwing or by returning null, so both are turned into the same kind of error, and the
    // caller gets a tile that is not null.
    DisplayObjectPtr make(const char* operation) const {
        DisplayObjectPtr tile;
        try {
            tile = QVStyle::newImage(image);
        } catch (const std::exception& e) {
            raiseAssertion(std::string("ERROR : Style : ") + operation + " - invalid tile image\n" +
                           e.what());
        }
        if (!tile)
            raiseAssertion(std::string("ERROR : Style : ") + operation +
                           " - invalid tile image\nthe image description gave no display object");
        return tile;
    }
};

// The span covered so far on one axis. The flag tells the first interval from later ones; without
// it the starting zeros would count as covered. Including -5 to 5 and then 5 to 15 gives a size of
// 20.
struct Extent {
    double min = 0, max = 0;
    bool any = false;
    void include(double lo, double hi) {
        if (!any) {
            min = lo;
            max = hi;
            any = true;
        } else {
            min = std::min(min, lo);
            max = std::max(max, hi);
        }
    }
    double size() const { return any ? max - min : 0; }
};

/// Sets the engine's default texture wrap modes to the named ones while it lives (a direction
/// whose value names no mode keeps the current one) and restores those it found.
class TextureWrapDefault {
public:
    // The modes found are saved before they are changed, and the new set starts as a copy of them,
    // which is how an unknown name keeps the current mode.
    TextureWrapDefault(const Value& xMode, const Value& yMode) : saved_(engine::defaultTextureWrap()) {
        engine::TextureWrapModes modes = saved_;
        if (auto x = engine::textureWrapNamed(xMode.stringOr(""))) modes.x = *x;
        if (auto y = engine::textureWrapNamed(yMode.stringOr(""))) modes.y = *y;
        engine::setDefaultTextureWrap(modes);
    }
    ~TextureWrapDefault() { engine::setDefaultTextureWrap(saved_); }
    // A copy would restore the saved modes a second time, at a moment when other modes may be in
    // force.
    TextureWrapDefault(const TextureWrapDefault&) = delete;
    TextureWrapDefault& operator=(const TextureWrapDefault&) = delete;

private:
    engine::TextureWrapModes saved_;
};

/// A row (horizontal) or a column of tiles, with its size along and across its direction.
struct Line {
    engine::GroupPtr group;
    // The length runs along the line and includes its final scale; the thickness is the largest
    // tile size across it, which makeBlock uses as the row's height.
    double length = 0, thickness = 0;
};

// One routine for both directions: the flag picks the field names, the measured side of a tile and
// the axis that is moved, flipped and scaled. Finished tiles go into the line's group and into the
// builder's list.
Line makeLine(const TablePtr& p, const TileBuilder& builder, bool horizontal) {
    const char* operation = horizontal ? "addNewHorizontalLine" : "addNewVerticalLine";
    const double goal = num(p, horizontal ? "width" : "height");
    const double count = num(p, horizontal ? "horizontalTiles" : "verticalTiles");
    const double offset = num(p, horizontal ? "tileOffsetX" : "tileOffsetY");
    const bool mirror = p->get(horizontal ? "mirrorHorizontally" : "mirrorVertically").truthy();

    Line line;
    line.group = std::make_shared<engine::Group>();
    Extent along;
    double cursor = 0;
    int made = 0;
    // Runs until the line is at least goal long and has at least count tiles. With a goal of 100
    // and tiles of 30, three tiles cover 90, so a fourth is added and the line covers 120.
    while (along.size() < goal || made < count) {
        DisplayObjectPtr tile = builder.make(operation);
        const double size = horizontal ? tile->contentWidth() : tile->contentHeight();
        const double across = horizontal ? tile->contentHeight() : tile->contentWidth();
        // A step of zero would pile the tiles on one spot, possibly without end, and a negative
        // one would run the line backwards. The refused tile is not in the group yet, so it is
        // removed by hand before the error is raised.
        if (size + offset <= 0) {
            tile->removeSelf();
            raiseAssertion(horizontal
                               ? "ERROR: Style : addNewHorizontalLine - tileOffsetX + tile width is negative"
                               : "ERROR: Style : addNewVerticalLine - tileOffsetY + tile height is negative");
        }
        // Flips the second, fourth and further even tiles, so neighbors meet with the same edge of
        // the picture. Negating the present scale keeps the tile's size.
        if (mirror && made % 2 == 1) {
            if (horizontal)
                tile->setXScale(-tile->xScale());
            else
                tile->setYScale(-tile->yScale());
        }
        if (horizontal)
            tile->setPosition(cursor, 0);
        else
            tile->setPosition(0, cursor);
        line.group->insert(tile);
        builder.collected->push_back(tile);
        // The cursor is taken as the tile's center, so half the size lies on each side. Tiles of
        // 30 with an offset of -10 cover -15 to 15 and then 5 to 35, together 50 and not 60.
        along.include(cursor - size / 2, cursor + size / 2);
        line.thickness = std::max(line.thickness, across);
        cursor += size + offset;
        ++made;
    }
    line.length = along.size();
    // Fits the line to its goal by shrinking or stretching: a length of 120 for a goal of 100
    // gives a scale of about 0.83. With constrainScale set, or without a goal, the line keeps the
    // length its tiles gave it.
    if (!p->get("constrainScale").truthy() && goal > 0 && line.length > 0) {
        if (horizontal)
            line.group->setXScale(goal / line.length);
        else
            line.group->setYScale(goal / line.length);
        line.length = goal;
    }
    return line;
}

// Stacks rows from makeLine in the way makeLine lines up tiles, with a row's thickness in place of
// the tile size. The rows have already dealt with the width, so the height alone is fitted here.
engine::GroupPtr makeBlock(const TablePtr& p, const TileBuilder& builder) {
    const double goal = num(p, "height");
    const double count = num(p, "verticalTiles");
    const double offset = num(p, "tileOffsetY");
    const bool mirror = p->get("mirrorVertically").truthy();
    auto block = std::make_shared<engine::Group>();
    Extent along;
    double cursor = 0;
    int made = 0;
    while (along.size() < goal || made < count) {
        Line row = makeLine(p, builder, true);
        const double size = row.thickness;
        // As with tiles, the step has to be above zero for the rows to move down and the loop to
        // reach its goal.
        if (size + offset <= 0)
            raiseAssertion("ERROR: Style : addNewBlock - tileOffsetY + line height is negative");
        // makeLine scales a horizontal row on X, so flipping Y does not disturb its fitted width.
        if (mirror && made % 2 == 1) row.group->setYScale(-row.group->yScale());
        row.group->setPosition(0, cursor);
        block->insert(row.group);
        along.include(cursor - size / 2, cursor + size / 2);
        cursor += size + offset;
        ++made;
    }
    // Scales the finished stack as a whole, gaps between the rows included. Three rows of 40 for a
    // height of 100 cover 120 and get a Y scale of about 0.83.
    if (!p->get("constrainScale").truthy() && goal > 0 && along.size() > 0)
        block->setYScale(goal / along.size());
    return block;
}

TablePtr tiledDefaults() {
    // An empty image table makes newImage return null, so a call without an image raises an error
    // as soon as a tile is needed. With sizes and counts at 0, no tile is needed.
    return Table::of({{"image", Value(Table::make())},
                      {"width", 0},
                      {"height", 0},
                      {"horizontalTiles", 0},
                      {"verticalTiles", 0},
                      {"tileOffsetX", 0},
                      {"tileOffsetY", 0},
                      {"constrainScale", false}});
}

// A direction is wanted when it has a size or a tile count. Width 100 with neither a height nor
// verticalTiles gives a single row; with both directions wanted, the result is a block; with none,
// an empty group is inserted.
void buildTiles(TiledImage& tiled, const TablePtr& p) {
    TileBuilder builder{p->get("image"), &tiled.images};
    const bool horizontal = num(p, "width") > 0 || num(p, "horizontalTiles") > 0;
    const bool vertical = num(p, "height") > 0 || num(p, "verticalTiles") > 0;
    engine::GroupPtr content;
    if (horizontal && vertical)
        content = makeBlock(p, builder);
    else if (horizontal)
        content = makeLine(p, builder, true).group;
    else if (vertical)
        content = makeLine(p, builder, false).group;
    else
        content = std::make_shared<engine::Group>();
    tiled.insert(content);
}

// ---- border parts ----------------------------------------------------------------------------

DisplayObjectPtr buildPart(const TablePtr& record) {
    // The first flag that is set decides: tiled, then scaled, then textured. Without a flag the
    // image keeps its own size, and a width or height in the record is not used.
    DisplayObjectPtr part;
    try {
        if (record->get("tiled").truthy()) {
            part = QVStyle::newTiledImage(record);
        } else if (record->get("scaled").truthy()) {
            part = QVStyle::newImage(record->get("image"));
            if (part) {
                const double cw = part->contentWidth(), ch = part->contentHeight();
                // Counts quarter turns: a rotation of 90 gives 1 and -90 gives -1, both turned,
                // while 180 gives 2 and a remainder of 0. Lying on its side, a part has its own
                // axes swapped against the screen's.
                const long q = std::lround(part->rotation() / 90.0) % 2;
                const bool turned = q != 0;
                // The wanted width is meant as seen on screen, so for a turned part it is reached
                // through the Y scale. A content width of 20 and a wanted width of 100 give a
                // scale of 5. A content width of 0 is skipped, as it would divide by zero.
                if (auto w = engine::numberField(record, "width"); w && cw > 0) {
                    if (!turned)
                        part->setXScale(*w / cw);
                    else
                        part->setYScale(*w / cw);
                }
                if (auto h = engine::numberField(record, "height"); h && ch > 0) {
                    if (!turned)
                        part->setYScale(*h / ch);
                    else
                        part->setXScale(*h / ch);
                }
            }
        } else if (record->get("textured").truthy()) {
            part = QVStyle::newTiledTexturedImage(record);
        } else {
            part = QVStyle::newImage(record->get("image"));
        }
    } catch (const std::exception& e) {
        raiseAssertion(std::string("ERROR : QVStyle : newBorder - cant find border image\n") + e.what());
    }
    if (!part)
        raiseAssertion(
            "ERROR : QVStyle : newBorder - cant find border image\nthe part's image gave no display object");
    // Multiplied onto the scale set so far, so an xScale of -1 mirrors a part and keeps its fitted
    // size.
    part->setXScale(part->xScale() * num(record, "xScale", 1));
    part->setYScale(part->yScale() * num(record, "yScale", 1));
    return part;
}

// Returns a copy because newBorder writes the computed width or height into the record, and the
// style it comes from is shared by later borders. Null means that the style has no table under
// this name and the part is left out.
TablePtr partRecord(const TablePtr& style, const char* name) {
    TablePtr source = style->get(name).tableOr();
    if (!source) return nullptr;
    TablePtr copy = source->shallowCopy();
    QVTable::insertDefaultKeys(
        copy, Table::of({{"insetLeft", 0}, {"insetRight", 0}, {"insetTop", 0}, {"insetBottom", 0}}));
    return copy;
}

} // namespace

// ---- objects ---------------------------------------------------------------------------------

TablePtr& configQVStyle() {
    // Stays null until a sheet is assigned through the returned reference. defaultStyleSheet()
    // then adopts that sheet when it has none of its own.
    static TablePtr sheet;
    return sheet;
}

// Lines start at 0 and grow to one side. With anchored children and an anchor of 0.5, the object's
// position refers to the middle of its content instead of the first tile.
TiledImage::TiledImage() {
    setAnchorChildren(true);
    setAnchor(0.5, 0.5);
}

// Goes through the flat tile list, because the tiles themselves sit one or two groups deeper.
void TiledImage::setFillColor(engine::Color color) {
    for (const auto& tile : images)
        setFillColorOf(*tile, color);
}

// The list holds general display objects, so tiles that are not sprites are passed over. The same
// goes for pause and setSequence.
void TiledSprite::play() {
    for (const auto& tile : images)
        if (auto sprite = std::dynamic_pointer_cast<engine::Sprite>(tile)) sprite->play();
}

void TiledSprite::pause() {
    for (const auto& tile : images)
        if (auto sprite = std::dynamic_pointer_cast<engine::Sprite>(tile)) sprite->pause();
}

void TiledSprite::setSequence(const std::string& name) {
    for (const auto& tile : images)
        if (auto sprite = std::dynamic_pointer_cast<engine::Sprite>(tile)) sprite->setSequence(name);
}

// The two names are answered here even while their members are null, so a group field with the
// same name cannot be reached through this call.
Value Box::get(std::string_view key) const {
    if (key == "background") return Value(background);
    if (key == "border") return Value(border);
    return engine::Group::get(key);
}

// Keeps the table as the pattern for lines made later, sharing it with the caller. A change to it
// after construction shows in lines added from then on.
LineSpacedText::LineSpacedText(TablePtr params, double lineSpacing)
    : params_(std::move(params)), lineSpacing_(lineSpacing) {
    setAnchorChildren(true);
}

DisplayObjectPtr LineSpacedText::addLine() {
    // newMultilineText writes defaults into the table it gets, and the label and y differ from
    // line to line, so each line works on a copy and the pattern stays as it was.
    TablePtr record = params_->shallowCopy();
    record->set("label", "");
    // Lines are placed by how many exist already: with a spacing of 20 the first is at 0 and the
    // third at 40. This works because lines are hidden but not taken out of the list.
    record->set("y", lineSpacing_ * double(lines_.size()));
    DisplayObjectPtr line = QVStyle::newMultilineText(record);
    if (!line) return nullptr;
    // A color set before this line existed was remembered for it, so late lines match the others.
    if (color_) setFillColorOf(*line, *color_);
    insert(line);
    lines_.push_back(line);
    return line;
}

// The index counts from 1. An index outside the list adds one line at the end, whatever its
// number, so a caller must not skip ahead; setText counts up by one and meets this condition.
void LineSpacedText::setLineText(int index, const std::string& text) {
    DisplayObjectPtr line;
    if (index >= 1 && index <= int(lines_.size()))
        line = lines_[std::size_t(index - 1)];
    else
        line = addLine();
    if (!line) return;
    line->set("text", Value(text));
    // The line may have been hidden by an earlier clearLine and is being used again.
    line->setVisible(true);
}

// Hides the line instead of removing it, so its place and its object can be reused by a later
// text. An index outside the list is ignored.
void LineSpacedText::clearLine(int index) {
    if (index < 1 || index > int(lines_.size())) return;
    const auto& line = lines_[std::size_t(index - 1)];
    line->set("text", "");
    line->setVisible(false);
}

void LineSpacedText::setText(const std::optional<std::string>& text) {
    // No text means no change, while an empty text gives no parts and clears the lines that exist.
    if (!text) return;
    std::vector<std::string> parts;
    std::string current;
    for (char c : *text) {
        if (c == '\r' || c == '\n') {
            // Empty pieces are dropped, so "\r\n" counts as one break and blank lines vanish:
            // "a\r\n\nb" gives "a" and "b". The clear() that follows puts the moved-from string
            // back into a known state.
            if (!current.empty()) parts.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) parts.push_back(std::move(current));
    for (std::size_t i = 0; i < parts.size(); ++i)
        setLineText(int(i + 1), parts[i]);
    // Lines left from a longer text are cleared. Going from three lines to one hides the second
    // and third.
    for (std::size_t i = parts.size(); i < lines_.size(); ++i)
        clearLine(int(i + 1));
}

void LineSpacedText::setFillColor(engine::Color color) {
    // Remembered as well as applied, because addLine needs it for lines that do not exist yet.
    color_ = color;
    for (const auto& line : lines_)
        setFillColorOf(*line, color);
}

// ---- stylesheets -----------------------------------------------------------------------------

ScopedStyleDialect::ScopedStyleDialect(const StyleDialect& dialect) : previous_(activeDialect()) {
    // The address is stored and not a copy, so the dialect has to live at least as long as this
    // scope object.
    activeDialect() = &dialect;
}

// Puts back whatever was active before, null included. Nested scopes have to end in reverse order,
// or an older dialect would be replaced too early.
ScopedStyleDialect::~ScopedStyleDialect() {
    activeDialect() = previous_;
}

void QVStyle::load() {
    state().metrics = screenDimensions();
}

const ScreenDimensions& QVStyle::loadedMetrics() {
    return metrics();
}

// Accepts a sheet as a table or as a module path that loads one. The shared sheet is replaced
// after the checks have passed, so a call that fails leaves the earlier sheet in place.
void QVStyle::configureDefaultStyleSheet(const Value& styleSheet) {
    const std::string operation = "configureDefaultStyleSheet";
    if (styleSheet.isString()) {
        Value loaded = require(styleSheet.asString());
        if (!loaded.isTable())
            fail(operation,
                 fill("module path %s returned %s instead of a table", {shown(styleSheet), shown(loaded)}));
        state().defaultStyleSheet = loaded.asTable();
    } else if (styleSheet.isTable()) {
        state().defaultStyleSheet = styleSheet.asTable();
    } else {
        fail(operation, fill("expected a table or a path, got %s instead", {shown(styleSheet)}));
    }
}

TablePtr QVStyle::defaultStyleSheet() {
    auto& s = state();
    // Adopts configQVStyle() once and then holds on to it; a sheet assigned there later is seen
    // after resetDefaultStyleSheet(). While that sheet is still null, the question is asked again
    // on the next call.
    if (!s.defaultStyleSheet) s.defaultStyleSheet = configQVStyle();
    return s.defaultStyleSheet;
}

void QVStyle::resetDefaultStyleSheet() {
    state().defaultStyleSheet = nullptr;
}

// A sheet passed by the caller, as a path or a table, must have the category, or an error is
// raised. This happens before getStyle runs, so it applies even when the style itself is given as
// a table.
TablePtr QVStyle::getStyleSheet(const Value& styleSheet, const std::string& category) {
    const std::string operation = "getStyleSheet";
    if (styleSheet.isString()) {
        Value loaded = require(styleSheet.asString());
        if (!loaded.isTable())
            fail(operation,
                 fill("module path %s returned %s instead of a table", {shown(styleSheet), shown(loaded)}));
        TablePtr found = loaded.asTable()->get(category).tableOr();
        if (!found)
            fail(operation, fill("style sheet loaded from module %s has no field %s",
                                 {shown(styleSheet), shown(category)}));
        return found;
    }
    if (styleSheet.isTable()) {
        TablePtr found = styleSheet.asTable()->get(category).tableOr();
        if (!found)
            fail(operation, fill("style sheet %s has no field %s", {shown(styleSheet), shown(category)}));
        return found;
    }
    // Reached when the caller gave neither a path nor a table. An active dialect with its own
    // lookup then decides alone, and the default sheet is not consulted.
    if (const StyleDialect* active = activeDialect(); active && active->defaultCategory)
        return active->defaultCategory(category);
    TablePtr sheet = defaultStyleSheet();
    // Unlike a sheet passed in, the default one may lack the category. The null goes to getStyle,
    // which treats it as a category without entries.
    return sheet ? sheet->get(category).tableOr() : nullptr;
}

// Accepts a finished record, a function that builds one, or an ID to look up in the category. With
// allowAbsent, a nil style or an unknown ID gives null; an ID whose entry exists but is not a
// table still raises an error.
TablePtr QVStyle::getStyle(const Value& style, const TablePtr& category, const std::string& operation,
                           bool allowAbsent) {
    if (style.isNil()) {
        if (allowAbsent) return nullptr;
        fail(operation, "Trying to apply a style with ID nil");
    }
    // The table itself is returned and not a copy, as is an entry found by ID below. Whatever a
    // builder writes into it stays there, which is why newBackground copies it before adding
    // sizes.
    if (style.isTable()) return style.asTable();
    if (style.isFunction()) {
        Value built = style.call1();
        if (!built.isTable())
            fail(operation,
                 fill("Style builder %s returned %s instead of a table!", {shown(style), shown(built)}));
        return built.asTable();
    }
    // A null category finds nothing, so the ID is reported in the same way as an unknown one.
    Value found = category ? category->get(style) : Value();
    if (found.isNil() && allowAbsent) {
        printWarning(kUnit, operation, fill("Style Id %s gave rise to non-table style nil", {shown(style)}));
        return nullptr;
    }
    if (!found.isTable())
        fail(operation, fill("Style ID %s gave rise to non-table style %s", {shown(style), shown(found)}));
    return found.asTable();
}

// ---- texts -----------------------------------------------------------------------------------

DisplayObjectPtr QVStyle::newText(TablePtr params) {
    params = defaults(params, Table::of({{"style", 1},
                                         {"label", ""},
                                         {"x", 0},
                                         {"y", 0},
                                         {"align", "left"},
                                         {"anchorX", 0.5},
                                         {"anchorY", 0.5}}));
    TablePtr record = params;
    Value label = params->get("label");
    // An empty label has nothing to translate, so it skips the lookup even when localize is set.
    if (params->get("localize").truthy() && !(label.isString() && label.asString().empty())) {
        record = QVI18n::shared().lt("Text", params);
        record->remove("labelOptions");
    }
    // Style, font and place are read from record, so after localizing they come from the table
    // that lt returned and not from params.
    TextStyles s = resolveTextStyles(record, "newText", true);
    return makeStyledText(record, s, true);
}

DisplayObjectPtr QVStyle::newMultilineText(TablePtr params) {
    params = defaults(
        params,
        Table::of({{"style", 1}, {"label", ""}, {"x", 0}, {"y", 0}, {"anchorX", 0.5}, {"anchorY", 0.5}}));
    TextStyles s = resolveTextStyles(params, "newMultilineText", true);
    // A text with a shadow takes the same path as newText and is made as a shadow text; the
    // auto-aligned form below is for texts without one.
    if (s.shadowStyle) return makeStyledText(params, s, false);
    TablePtr r = textParams(params, s, false);
    r->set("x", params->get("x"));
    r->set("y", params->get("y"));
    DisplayObjectPtr text = QVText::newAutoAlignText(r);
    finishText(text, s, params);
    return text;
}

DisplayObjectPtr QVStyle::newAlignedText(TablePtr params) {
    params = defaults(
        params,
        Table::of({{"style", 1}, {"label", ""}, {"x", 0}, {"y", 0}, {"anchorX", 0.5}, {"anchorY", 0.5}}));
    // The false leaves the shadow unresolved, so a shadowStyle in the style or in params has no
    // effect on this kind of text.
    TextStyles s = resolveTextStyles(params, "newAlignedText", false);
    TablePtr r = Table::of(
        {{"label", params->get("label")}, {"font", s.style->get("font")}, {"size", s.style->get("size")}});
    // One given dimension is enough to pass both, the other as 0. With neither, the record has no
    // size fields at all.
    if (params->has("width") || params->has("height")) {
        r->set("width", params->get("width").numberOr(0));
        r->set("height", params->get("height").numberOr(0));
    }
    DisplayObjectPtr text = QVText::newAutoAlignText(r);
    finishText(text, s, params);
    return text;
}

UpdatableTextPtr QVStyle::newUpdatableText(TablePtr params) {
    params = defaults(params, Table::of({{"style", 1},
                                         {"value", 0},
                                         {"stringFormat", "%d"},
                                         {"x", 0},
                                         {"y", 0},
                                         {"anchorX", 0.5},
                                         {"anchorY", 0.5}}));
    TextStyles s = resolveTextStyles(params, "newUpdatableText", true);
    TablePtr r = textParams(params, s, false);
    // The displayed text comes from value and stringFormat, so the label field that textParams
    // added is taken out.
    r->remove("label");
    r->set("value", params->get("value"));
    r->set("stringFormat", params->get("stringFormat"));
    UpdatableTextPtr text;
    if (s.shadowStyle) {
        text = QVText::newUpdatableShadowText(r);
        if (auto c = colorFromList(s.shadowStyle->get("color")))
            if (auto shadowText = text->shadowText()) shadowText->setShadowTextColor(*c);
    } else {
        text = QVText::newUpdatableText(r);
    }
    // Color, anchor and position belong to the display object inside, while the caller gets the
    // updatable wrapper around it.
    finishText(text->display(), s, params);
    return text;
}

std::shared_ptr<LineSpacedText> QVStyle::newLineSpacedText(TablePtr params) {
    params = defaults(params, Table::of({{"lineSpacing", 20}, {"label", ""}}));
    auto group = std::make_shared<LineSpacedText>(params, params->get("lineSpacing").numberOr(20));
    engine::insertIntoParentOrStage(nullptr, group);
    Value label = params->get("label");
    // A label that is not a text becomes nullopt, and the group starts without lines, as it does
    // for the default empty label. The first lines are made inside setText.
    group->setText(label.isString() ? std::optional<std::string>(label.asString()) : std::nullopt);
    return group;
}

// ---- images ----------------------------------------------------------------------------------

std::optional<std::pair<double, double>> QVStyle::getImageSize(const TablePtr& record) {
    // A width and height in the record win over the sheet's data. One of them alone is not enough,
    // and the lookup by name is tried instead.
    if (!record) return std::nullopt;
    auto w = engine::numberField(record, "width"), h = engine::numberField(record, "height");
    if (w && h) return std::make_pair(*w, *h);
    if (record->has("sheetInfo") && record->has("name"))
        return imageFromImageSheetSize(record->get("sheetInfo"), record->get("name"));
    return std::nullopt;
}

DisplayObjectPtr QVStyle::newImage(const Value& description) {
    // The function's result is returned as it is: the color, rotation and sheet handling below
    // apply to tables.
    if (description.isFunction()) return objectOf(description.call1());
    if (!description.isTable()) return nullptr;
    TablePtr record = description.asTable();
    if (record->get("localize").truthy()) record = QVI18n::shared().lt("Image", record);

    const Value name = record->get("name");
    DisplayObjectPtr image;
    // A sheet wins over a width and height given beside it. In both forms a picture that cannot be
    // made raises an error, while a description with no usable source gives null, so callers have
    // to handle both outcomes.
    if (record->has("imageSheet") && record->has("sheetInfo")) {
        ImageSheetAndInfo sheet = newImageSheet(record->get("imageSheet"), record->get("sheetInfo"));
        image = imageFromImageSheet(Value(sheet.sheet), Value(sheet.sheetInfo), name,
                                    record->get(dialect().trimmedSizeKey).truthy());
        if (!image) raiseAssertion("ERROR : QVStyle : newImage - cant find image " + name.toString());
    } else if (auto w = engine::numberField(record, "width"), h = engine::numberField(record, "height");
               w && h) {
        if (name.isString()) image = engine::newSizedImage(nullptr, name.asString(), *w, *h);
        if (!image) raiseAssertion("ERROR : QVStyle : newImage - cant find image " + name.toString());
    } else {
        // The dialect decides about the warning alone; null is returned either way.
        if (dialect().warnImageWithoutSource)
            printWarning("WARNING : QVStyle : newImage - could not create image " + shown(name));
        return nullptr;
    }
    applyColor(image, record->get("color"));
    image->setRotation(record->get("rotation").numberOr(0));
    return image;
}

// Unlike newImage, a named picture needs no width or height here, and the fields localize, color
// and rotation are not read.
DisplayObjectPtr QVStyle::newBackgroundImage(const Value& description) {
    if (description.isFunction()) return objectOf(description.call1());
    TablePtr record = description.tableOr();
    if (!record) return nullptr;
    if (record->has("imageSheet") && record->has("sheetInfo")) {
        ImageSheetAndInfo sheet = newImageSheet(record->get("imageSheet"), record->get("sheetInfo"));
        return bgImageFromImageSheet(Value(sheet.sheet), Value(sheet.sheetInfo), record->get("name"));
    }
    Value name = record->get("name");
    if (!name.isString()) return nullptr;
    return bgImageFromImageName(name.asString());
}

// ---- surfaces --------------------------------------------------------------------------------

std::shared_ptr<TiledImage> QVStyle::newTiledImage(TablePtr params) {
    // The tiles are built before the group joins the stage, so an error in a tile leaves no
    // half-built group there.
    params = defaults(params, tiledDefaults());
    auto tiled = std::make_shared<TiledImage>();
    buildTiles(*tiled, params);
    engine::insertIntoParentOrStage(nullptr, tiled);
    return tiled;
}

std::shared_ptr<TiledSprite> QVStyle::newTiledSprite(TablePtr params) {
    params =
        defaults(params, Table::of({{"tileOffsetX", 0}, {"tileOffsetY", 0}, {"width", 0}, {"height", 0}}));
    auto sheet = params->get("imageSheet").asObjectOf<engine::ImageSheet>();
    Value sequenceData = params->get("sequenceData");
    Value sequenceName = params->get("sequenceName");
    // newImage calls this once per tile, so each tile is a separate sprite with its own playback,
    // while the sheet and sequence data are shared. The captured copies keep them alive during the
    // build.
    Value builder([sheet, sequenceData, sequenceName](const Args&) -> Args {
        engine::SpritePtr sprite = engine::newSprite(nullptr, sheet, sequenceData);
        if (sprite && sequenceName.isString()) sprite->setSequence(sequenceName.asString());
        return {Value(sprite)};
    });
    // A new record with just these fields: tile counts, mirroring and constrainScale from params
    // are not carried over. The sprites fill the width and height and are then scaled to fit.
    TablePtr record = Table::of({{"image", builder},
                                 {"tileOffsetX", params->get("tileOffsetX")},
                                 {"tileOffsetY", params->get("tileOffsetY")},
                                 {"width", params->get("width")},
                                 {"height", params->get("height")}});
    QVTable::insertDefaultKeys(record, tiledDefaults());
    auto tiled = std::make_shared<TiledSprite>();
    buildTiles(*tiled, record);
    engine::insertIntoParentOrStage(nullptr, tiled);
    return tiled;
}

engine::RectPtr QVStyle::newTiledTexturedImage(TablePtr params) {
    const std::string operation = "newTiledTexturedImage";
    params = defaults(params, Table::of({{"xTextureWrapMode", "repeat"}, {"yTextureWrapMode", "repeat"}}));
    TablePtr image = params->get("image").tableOr();
    if (!image) image = Table::make();
    // The fill takes the engine's default wrap modes when it is made: set this call's modes for
    // that time and give the program its own back however the call ends.
    const TextureWrapDefault wrapDuringCall(params->get("xTextureWrapMode"), params->get("yTextureWrapMode"));
    std::optional<std::pair<double, double>> tileSize;
    engine::ImageFillPtr fillPaint;
    if (image->has("imageSheet") && image->has("sheetInfo")) {
        ImageSheetAndInfo sheet = newImageSheet(image->get("imageSheet"), image->get("sheetInfo"));
        tileSize = imageFromImageSheetSize(Value(sheet.sheetInfo), image->get("name"));
        fillPaint = engine::newImageFill(sheet.sheet, 1);
    } else if (image->get("name").isString()) {
        fillPaint = engine::newImageFill(image->get("name").asString());
    }
    // For a sheet picture, a missing width or height of the rectangle becomes the picture's own
    // size. A picture given by name has no known size here, so the caller must supply both.
    if (tileSize)
        QVTable::insertDefaultKeys(params,
                                   Table::of({{"width", tileSize->first}, {"height", tileSize->second}}));
    auto w = engine::numberField(params, "width"), h = engine::numberField(params, "height");
    if (!w || !h) fail(operation, "missing width or height fields");
    auto rect = engine::newRect(nullptr, 0, 0, *w, *h);
    if (fillPaint) {
        fillPaint->rotation = image->get("rotation").numberOr(0);
        rect->setFillPaint(fillPaint);
    }
    if (tileSize)
        QVTable::insertDefaultKeys(
            params, Table::of({{"tileWidth", tileSize->first}, {"tileHeight", tileSize->second}}));
    auto tw = engine::numberField(params, "tileWidth"), th = engine::numberField(params, "tileHeight");
    // The rectangle exists by now, so it is removed before the error is raised; the size check
    // above comes before it is made and has nothing to undo.
    if (!tw || !th) {
        rect->removeSelf();
        fail(operation, "missing tileWidth or tileHeight fields");
    }
    if (fillPaint) {
        // The paint's scale is the tile's share of the rectangle: a tile 50 wide on a rectangle
        // 200 wide gives 0.25, so four fit side by side. A side of 0 takes 1 to avoid dividing by
        // zero.
        fillPaint->scaleX = *w > 0 ? *tw / *w : 1;
        fillPaint->scaleY = *h > 0 ? *th / *h : 1;
    }
    return rect;
}

engine::RectPtr QVStyle::newGradient(TablePtr params) {
    // A function and not one shared table, so the record used as the default style is new for each
    // call and writes into it do not reach later gradients.
    auto defaultStyle = [] {
        return Table::of({{"initialColor", Value(Table::list({1, 1, 1, 1}))},
                          {"finalColor", Value(Table::list({0, 0, 0, 0}))},
                          {"orientation", "up"}});
    };
    const auto& m = metrics();
    params = defaults(
        params,
        Table::of({{"style", Value(defaultStyle())}, {"width", m.screenWidth}, {"height", m.screenHeight}}));
    Value styleValue = params->get("style");
    TablePtr style =
        getStyle(styleValue, getStyleSheet(params->get("styleSheet"), "gradient"), "newGradient");
    // Fills gaps in a style given directly as a table. A style found by ID is left untouched in
    // its sheet, and the fallbacks below supply the same values for its missing fields.
    if (styleValue.isTable()) QVTable::insertDefaultKeys(style, defaultStyle());
    engine::Gradient gradient;
    gradient.initialColor = colorFromList(style->get("initialColor")).value_or(engine::Color{1, 1, 1, 1});
    gradient.finalColor = colorFromList(style->get("finalColor")).value_or(engine::Color{0, 0, 0, 0});
    gradient.orientation = style->get("orientation").stringOr("up");
    auto rect = engine::newRect(nullptr, 0, 0, num(params, "width"), num(params, "height"));
    rect->setFillGradient(gradient);
    return rect;
}

DisplayObjectPtr QVStyle::newBackground(TablePtr params) {
    params = defaults(params, Table::of({{"style", 1}}));
    TablePtr style = getStyle(params->get("style"), getStyleSheet(params->get("styleSheet"), "background"),
                              "newBackground");
    // A size in params wins over the style's own, separately for width and height.
    auto size = [&](const char* key) -> std::optional<double> {
        if (auto v = engine::numberField(params, key)) return v;
        return engine::numberField(style, key);
    };
    if (style->get("tiled").truthy()) {
        // The sizes go into a copy, because the style record may belong to a sheet and be used
        // again with other sizes.
        TablePtr record = style->shallowCopy();
        if (auto w = size("width")) record->set("width", *w);
        if (auto h = size("height")) record->set("height", *h);
        return newTiledImage(record);
    }
    if (style->has("image")) {
        // Chooses between newImage, which needs a sheet or an explicit size in the description,
        // and the background form.
        if (style->get("constrainScale").truthy()) return newImage(style->get("image"));
        return newBackgroundImage(style->get("image"));
    }
    auto w = size("width"), h = size("height");
    auto color = colorFromList(style->get("color"));
    // A plain colored background needs a readable color and both sizes; without them the result is
    // null, which newBox accepts as having no background.
    if (color && w && h) {
        auto rect = engine::newRect(nullptr, 0, 0, *w, *h);
        rect->setFillColor(*color);
        return rect;
    }
    return nullptr;
}

ParallaxGroupPtr QVStyle::newParallax(TablePtr params) {
    params = defaults(params, Table::of({{"style", 1}}));
    // The style is resolved here, so QVParallax receives a finished record and needs no knowledge
    // of sheets or IDs.
    TablePtr style =
        getStyle(params->get("style"), getStyleSheet(params->get("styleSheet"), "parallax"), "newParallax");
    return QVParallax::create(style);
}

engine::GroupPtr QVStyle::newBorder(TablePtr params) {
    params = defaults(params, frameDefaults());
    TablePtr style =
        getStyle(params->get("style"), getStyleSheet(params->get("styleSheet"), "border"), "newBorder");
    const double width = num(params, "width"), height = num(params, "height");
    auto group = std::make_shared<engine::Group>();
    engine::insertIntoParentOrStage(nullptr, group);
    // An invisible rectangle of the full frame size. The parts are placed around the same center,
    // with the left edge at -width / 2 and the top edge at -height / 2.
    auto frame = std::make_shared<engine::Rect>(width, height);
    frame->setVisible(false);
    group->insert(frame);

    auto nonZero = [](const TablePtr& r, const char* key) { return num(r, key) != 0; };

    for (const char* name : {"topBorder", "bottomBorder"}) {
        TablePtr r = partRecord(style, name);
        if (!r) continue;
        // Without its own width a part fills what the insets leave: a frame of 400 with insets of
        // 20 and 30 gives 350.
        const double length =
            engine::numberField(r, "width").value_or(width - num(r, "insetLeft") - num(r, "insetRight"));
        // Insets wider than the frame leave no room, and the part is skipped without an error.
        if (length <= 0) continue;
        r->set("width", length);
        DisplayObjectPtr part = buildPart(r);
        const double ch = part->contentHeight();
        double x = 0;
        // In the example above x is -200 + 175 + 20 = -5, so the part runs from -180 to 170 and
        // keeps both gaps. The left inset decides when both are set; with neither, the part is
        // centered.
        if (nonZero(r, "insetLeft"))
            x = -width / 2 + length / 2 + num(r, "insetLeft");
        else if (nonZero(r, "insetRight"))
            x = width / 2 - length / 2 - num(r, "insetRight");
        // Half the part's own height keeps it inside the frame: at a height of 200, a top part 10
        // high is centered at -95 and a bottom one at 95.
        const double y = std::string(name) == "topBorder" ? -height / 2 + ch / 2 : height / 2 - ch / 2;
        part->setPosition(x, y);
        group->insert(part);
    }
    for (const char* name : {"leftBorder", "rightBorder"}) {
        TablePtr r = partRecord(style, name);
        if (!r) continue;
        // The same rule turned to the vertical: a height of 200 with an insetTop of 40 leaves 160,
        // and y becomes -100 + 80 + 40 = 20, so the part ends exactly at the bottom edge.
        const double length =
            engine::numberField(r, "height").value_or(height - num(r, "insetTop") - num(r, "insetBottom"));
        if (length <= 0) continue;
        r->set("height", length);
        DisplayObjectPtr part = buildPart(r);
        const double cw = part->contentWidth();
        double y = 0;
        if (nonZero(r, "insetTop"))
            y = -height / 2 + length / 2 + num(r, "insetTop");
        else if (nonZero(r, "insetBottom"))
            y = height / 2 - length / 2 - num(r, "insetBottom");
        // The width is measured after buildPart, so the part's scale already counts when its outer
        // edge is set against the frame.
        const double x = std::string(name) == "leftBorder" ? -width / 2 + cw / 2 : width / 2 - cw / 2;
        part->setPosition(x, y);
        group->insert(part);
    }
    struct Corner {
        const char* name;
        double sx, sy; // -1: left / top, +1: right / bottom
    };
    for (const Corner& c : {Corner{"topLeftCorner", -1, -1}, Corner{"topRightCorner", 1, -1},
                            Corner{"bottomRightCorner", 1, 1}, Corner{"bottomLeftCorner", -1, 1}}) {
        TablePtr r = partRecord(style, c.name);
        if (!r) continue;
        // Corners get no computed length; they keep the size from their record or image, and their
        // insets push them inward from the two edges they touch.
        DisplayObjectPtr part = buildPart(r);
        const double cw = part->contentWidth(), ch = part->contentHeight();
        // A corner 16 wide in a frame of 400 is centered at -192 on the left or 192 on the right;
        // an inset of 5 moves these to -187 and 187.
        const double x =
            c.sx < 0 ? -width / 2 + cw / 2 + num(r, "insetLeft") : width / 2 - cw / 2 - num(r, "insetRight");
        const double y = c.sy < 0 ? -height / 2 + ch / 2 + num(r, "insetTop")
                                  : height / 2 - ch / 2 - num(r, "insetBottom");
        part->setPosition(x, y);
        group->insert(part);
    }
    place(*group, params);
    return group;
}

std::shared_ptr<Box> QVStyle::newBox(TablePtr params) {
    params = defaults(params, frameDefaults());
    auto box = std::make_shared<Box>();
    engine::insertIntoParentOrStage(nullptr, box);
    TablePtr style =
        getStyle(params->get("style"), getStyleSheet(params->get("styleSheet"), "box"), "newBox");
    // Writes into the style record that getStyle returned, so a style from a sheet keeps the added
    // inset for later boxes.
    QVTable::insertDefaultKeys(
        style,
        Table::of({{"inset", Value(Table::of({{"left", 0}, {"top", 0}, {"right", 0}, {"bottom", 0}}))}}));
    // An inset that is not a table becomes null, and the four sides are then read as 0. A table
    // that names some of the sides is completed with zeros.
    TablePtr inset = style->get("inset").tableOr();
    if (inset)
        QVTable::insertDefaultKeys(inset, Table::of({{"left", 0}, {"top", 0}, {"right", 0}, {"bottom", 0}}));
    const double left = num(inset, "left"), top = num(inset, "top"), right = num(inset, "right"),
                 bottom = num(inset, "bottom");
    const double width = num(params, "width"), height = num(params, "height");
    // The insets shrink the background alone. A width of 100 with 10 on the left and 30 on the
    // right leaves 60.
    const double bw = width - left - right, bh = height - top - bottom;

    DisplayObjectPtr background;
    if (style->has("background")) {
        // The reduced size goes in as params, so it wins over a size in the background's style. No
        // styleSheet is passed on, so a style given as an ID is looked up without the sheet this
        // box was given; the border below works the same way.
        background =
            newBackground(Table::of({{"style", style->get("background")}, {"width", bw}, {"height", bh}}));
    } else if (auto color = colorFromList(style->get("color"))) {
        auto rect = engine::newRect(nullptr, 0, 0, bw, bh);
        rect->setFillColor(*color);
        background = rect;
    }
    if (background) {
        box->insert(background);
        // Unequal insets move the center: with 10 and 30, x is -10, so a background 60 wide runs
        // from -40 to 20 and leaves exactly those gaps in a box of 100.
        background->setPosition((left - right) / 2, (top - bottom) / 2);
        box->background = background;
    }
    if (style->has("border")) {
        // The border takes the full size of the box and sits at its center, whatever the insets
        // are.
        engine::GroupPtr border = newBorder(Table::of(
            {{"style", style->get("border")}, {"x", 0}, {"y", 0}, {"width", width}, {"height", height}}));
        box->insert(border);
        box->border = border;
    }
    // Moves the finished box as a whole; the background and border keep their places relative to
    // its center.
    place(*box, params);
    return box;
}

} // namespace qv
