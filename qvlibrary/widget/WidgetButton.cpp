/*
 * Builds and runs a touch button whose look is a nine-slice frame, a two-frame sprite, a pair of
 * image files, a vector shape or a bare label. create completes the options and inserts an empty
 * control; build then chooses the kind, makes the look, label and extra content, and adds the
 * touch listener. From there touch switches between the "default" and "over" states through
 * setState and fadeLabel, takes and returns the touch focus and calls the handlers. kind_ tells
 * which of view_, over_, slices_ and sheet_ are filled, so methods branch on it before using them.
 */
#include "qvlibrary/widget/WidgetButton.hpp"

#include "engine/core/Events.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/display/Text.hpp"
#include "engine/widget/Theme.hpp"
#include "qvlibrary/ExternalLibraries/tessfont.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVFiberUnwind.hpp"
#include "qvlibrary/QVText.hpp"

#include <algorithm>
#include <cctype>
#include <utility>

namespace qv {

using engine::Args;
using engine::Color;
using engine::DisplayObject;
using engine::DisplayObjectPtr;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kFlatFont = "HelveticaNeue-Light";
constexpr double kLabelFadeMs = 50;
constexpr double kFadedLabelAlpha = 0.5;

// The eighteen nine-slice frame keys, default then over frame per slice, in Slice order.
constexpr std::array<std::pair<const char*, const char*>, 9> kSliceKeys{{
    {"topLeftFrame", "topLeftOverFrame"},
    {"topMiddleFrame", "topMiddleOverFrame"},
    {"topRightFrame", "topRightOverFrame"},
    {"middleLeftFrame", "middleLeftOverFrame"},
    {"middleFrame", "middleOverFrame"},
    {"middleRightFrame", "middleRightOverFrame"},
    {"bottomLeftFrame", "bottomLeftOverFrame"},
    {"bottomMiddleFrame", "bottomMiddleOverFrame"},
    {"bottomRightFrame", "bottomRightOverFrame"},
}};

// Being [[noreturn]], it lets functions such as colourOf end in a failure without returning a
// value. Most endings bring their own ": " separator.
[[noreturn]] void fail(const std::string& ending) {
    raiseAssertion(std::string("ERROR: ") + engine::widget::kButtonConstructorName + ending);
}

std::string lower(std::string s) {
    // The lambda takes an unsigned char because std::tolower is undefined for the negative values
    // a plain char can have.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// A frame index of the options, else the theme's frame of the same key.
std::optional<int> frameOf(const TablePtr& options, const TablePtr& theme, const char* key) {
    // Only nil falls back to the theme. A value of the wrong type stops construction instead of
    // being replaced quietly.
    Value v = options->get(key);
    if (v.isNumber()) {
        auto n = v.asInteger();
        if (!n) fail(std::string(": ") + key + " expected a whole number, got " + v.toString());
        return int(*n);
    }
    if (!v.isNil()) fail(std::string(": ") + key + " expected number, got " + std::string(v.typeName()));
    return engine::widget::themeFrame(theme, key);
}

// A colour given as a list of 1 to 4 numbers.
Color colourOf(const Value& value, const std::string& what) {
    TablePtr list = value.tableOr();
    if (list) {
        std::vector<double> components;
        for (const Value& c : list->listValues()) {
            if (!c.isNumber()) break;
            components.push_back(c.asNumber());
        }
        // The loop stops at the first entry that is not a number, so a mixed list comes out short:
        // {1, 0, "x"} gives 2 components against a length of 3 and is refused.
        if (components.size() == list->length()) {
            if (auto colour = engine::colorFromComponents(components)) return *colour;
        }
    }
    fail(": " + what + " expected a colour of 1 to 4 numbers, got " + std::string(value.typeName()));
}

// Completes a per-state record in place: `over` defaults to `default`, which must be present.
TablePtr perStateRecord(const Value& value, const std::string& what) {
    TablePtr record = value.tableOr();
    if (!record) fail(": " + what + " expected table, got " + std::string(value.typeName()));
    if (record->get("default").isNil()) fail(": " + what + ".default expected, got nil");
    // Writes into the record it was given. create copies the options shallowly, so a filled-in
    // `over` appears in the caller's nested table too.
    if (record->get("over").isNil()) record->set("over", record->get("default"));
    return record;
}

void scaleOf(const Value& value, const std::string& what, double& xScale, double& yScale) {
    TablePtr record = value.tableOr();
    auto xs = engine::numberField(record, "xScale");
    auto ys = engine::numberField(record, "yScale");
    // Both scales are required; one alone is refused rather than used for both axes.
    if (!xs || !ys) fail(": " + what + " expected xScale and yScale, got nil");
    xScale = *xs;
    yScale = *ys;
}

bool colour(DisplayObject& object, Color c) {
    // A BitmapString has a fill setter of its own, so it is tried before the general one. The
    // result tells whether the object took the colour.
    if (auto* bitmap = dynamic_cast<BitmapString*>(&object)) {
        bitmap->setFillColor({c.r, c.g, c.b, c.a});
        return true;
    }
    return setFillColorOf(object, c);
}

double drawnWidth(const DisplayObject& o) {
    // width() leaves the scale out, and a mirrored object has a negative one: 100 wide at xScale
    // -0.5 is drawn 50 wide.
    return o.width() * std::abs(o.xScale());
}

// An image of a file in a folder: width x height when both are given, else its own size.
engine::ImagePtr fileImage(engine::Group* parent, const std::string& file, std::optional<double> width,
                           std::optional<double> height, engine::files::Folder folder) {
    engine::ImagePtr image = width && height ? engine::newSizedImage(parent, file, *width, *height, folder)
                                             : engine::newImage(parent, file, folder);
    if (!image) fail(": image file \"" + file + "\" cannot be loaded");
    return image;
}

engine::SpritePtr sliceSprite(const engine::ImageSheetPtr& sheet, int defaultFrame, int overFrame) {
    // Frames count from 1, so a sheet of 4 accepts 1 to 4. Both are checked before the sprite is
    // made.
    for (int frame : {defaultFrame, overFrame}) {
        if (frame < 1 || frame > sheet->frameCount())
            fail(": frame " + std::to_string(frame) + " is not in the sheet");
    }
    std::vector<engine::SpriteSequence> sequences(2);
    // The sequences carry the names of the button's states, which lets setState pass the state
    // straight to setSequence.
    sequences[0].name = "default";
    sequences[0].frames = {defaultFrame};
    sequences[1].name = "over";
    sequences[1].frames = {overFrame};
    auto sprite = std::make_shared<engine::Sprite>(sheet, std::move(sequences));
    sprite->setSequence("default");
    return sprite;
}

engine::ImageSheetPtr sheetOption(const TablePtr& options) {
    Value v = options->get("sheet");
    // Nil is returned as null, so that the caller can try the theme's sheet or fail with its own
    // text; a value of another type fails here.
    if (v.isNil()) return nullptr;
    auto sheet = v.asObjectOf<engine::ImageSheet>();
    if (!sheet) fail(": sheet definition expected, got " + std::string(v.typeName()));
    return sheet;
}

} // namespace

WidgetButton::WidgetButton(engine::widget::ControlOptions options) : Control(std::move(options)) {}

WidgetButton::~WidgetButton() = default;

void WidgetButton::install() {
    // Replaces the widget library's constructor hook, so buttons made through that hook are
    // WidgetButtons.
    engine::widget::buttonConstructor() = [](const TablePtr& options,
                                             const TablePtr& theme) -> DisplayObjectPtr {
        return create(options, theme);
    };
}

std::shared_ptr<WidgetButton> WidgetButton::create(const TablePtr& givenOptions, const TablePtr& givenTheme) {
    TablePtr options = givenOptions ? givenOptions : Table::make();
    TablePtr theme = givenTheme ? givenTheme : Table::make();
    engine::widget::checkOptions(options, theme);

    // The completed options: a copy, so that only labelColor and labelScale change the caller's.
    TablePtr o = options->shallowCopy();
    // With both x and y given, a left or top from the caller is overwritten with 0 on the copy and
    // no longer counts.
    if (o->has("x") && o->has("y")) {
        o->set("left", 0);
        o->set("top", 0);
    }
    bool hasFile = o->has("defaultFile") || o->has("overFile");
    // The theme's size is not taken over for image files: with both width and height set,
    // fileImage would draw the picture at that size instead of its own.
    if (!hasFile) {
        if (!o->has("width")) o->set("width", theme->get("width"));
        if (!o->has("height")) o->set("height", theme->get("height"));
    }

    // build cannot be part of the constructor: it calls self(), which needs a button already owned
    // by a shared_ptr.
    auto button = std::make_shared<WidgetButton>(engine::widget::controlOptions(o, "button"));
    engine::insertIntoParentOrStage(nullptr, button);
    try {
        button->build(o, theme);
    } catch (...) {
        rethrowFiberUnwind();
        // Takes the half-built button off the display before the error goes on to the caller.
        button->removeSelf();
        throw;
    }
    // Placed after build, when the children that give the group its size exist.
    engine::Point at = engine::widget::placement(*button, o);
    button->setPosition(at.x, at.y);
    return button;
}

void WidgetButton::build(const TablePtr& o, const TablePtr& theme) {
    // Frames: the options', else the theme's of the same key.
    auto defaultFrame = frameOf(o, theme, "defaultFrame");
    auto overFrame = frameOf(o, theme, "overFrame");
    std::array<std::optional<int>, 9> sliceDefault{}, sliceOver{};
    bool allSlices = true;
    // Reads all eighteen keys even if another kind is chosen later, so a slice key of the wrong
    // type stops construction in every case. allSlices stays true only when each slice has both of
    // its frames, from the options or the theme.
    for (std::size_t i = 0; i < kSliceKeys.size(); ++i) {
        sliceDefault[i] = frameOf(o, theme, kSliceKeys[i].first);
        sliceOver[i] = frameOf(o, theme, kSliceKeys[i].second);
        allSlices = allSlices && sliceDefault[i] && sliceOver[i];
    }
    bool textOnly = o->get("textOnly").truthy();
    bool hasShape = o->has("shape");
    Value defaultFile = o->get("defaultFile"), overFile = o->get("overFile");
    auto width = engine::numberField(o, "width"), height = engine::numberField(o, "height");

    // The choice of the kind, in its order; the first rule that fails stops construction.
    bool nine =
        !defaultFrame && !overFrame && defaultFile.isNil() && overFile.isNil() && !textOnly && allSlices;
    bool sheetKind = false;
    // Nine-slice comes first, but a single frame, a file or textOnly rules it out. A theme that
    // defines all the slice frames thus makes it the look of a button without such options.
    if (nine) {
        if (!width) fail(": width expected, got nil");
        if (!height) fail(": height expected, got nil");
        sheet_ = sheetOption(o);
        // The options' sheet goes before the theme's; for a single-frame button the options must
        // bring the sheet themselves.
        if (!sheet_) sheet_ = engine::widget::themeSheet(theme);
        if (!sheet_) fail(": 9 piece frame or default/over frame definition expected, got nil");
        kind_ = Kind::NineSlice;
    } else {
        sheetKind = defaultFrame && !hasShape && !textOnly;
        if (sheetKind) {
            sheet_ = sheetOption(o);
            if (!sheet_) fail(": sheet definition expected, got nil");
            // Frames win over files: the file options are dropped, so the rules for files further
            // down do not apply.
            defaultFile = Value();
            overFile = Value();
        }
        if (overFrame && !defaultFrame) fail(": defaultFrame definition expected, got nil");
        // One frame serves both states: defaultFrame 3 alone gives frame 3 for "default" and
        // "over".
        if (defaultFrame && !overFrame) overFrame = defaultFrame;
        if (!sheetKind) {
            // The same rule for files: defaultFile alone serves both states, while overFile alone
            // is refused. It holds for shapes and text-only buttons as well.
            if (!defaultFile.isNil() && overFile.isNil()) overFile = defaultFile;
            if (!overFile.isNil() && defaultFile.isNil()) fail(": defaultFile definition expected, got nil");
        }
        if (sheetKind)
            kind_ = Kind::ImageSheet;
        else if (hasShape && !textOnly)
            kind_ = Kind::Shape;
        else if (!defaultFile.isNil() && !overFile.isNil() && !textOnly)
            kind_ = Kind::ImageFiles;
        else if (textOnly)
            kind_ = Kind::TextOnly;
        else
            return; // no look: an empty group without a touch listener
    }

    // An absent isEnabled means enabled; it takes an explicit false to start disabled.
    enabled_ = o->get("isEnabled").isNil() || o->get("isEnabled").truthy();
    labelAlign_ = o->get("labelAlign").stringOr("center");
    labelXOffset_ = o->get("labelXOffset").numberOr(0);
    labelYOffset_ = o->get("labelYOffset").numberOr(0);
    alphaFade_ = theme->get("alphaFade").booleanOr(false);
    onPress_ = o->get("onPress");
    onRelease_ = o->get("onRelease");
    onDrag_ = o->get("onDrag");
    onEvent_ = o->get("onEvent");
    engine::files::Folder folder = baseDir();

    switch (kind_) {
    case Kind::TextOnly:
        makeLabel(o, theme);
        // The label itself is the look, so view_ and label_ are one object and moving either moves
        // both.
        view_ = label_;
        view_->setPosition(view_->width() / 2, view_->height() / 2);
        break;
    case Kind::ImageFiles: {
        auto image = fileImage(this, defaultFile.toString(), width, height, folder);
        image->setPosition(image->width() / 2, image->height() / 2);
        view_ = image;
        // Children are drawn in insertion order: the hidden over image goes in after the default
        // one, and the label after both, so it stays on top in either state.
        over_ = fileImage(this, overFile.toString(), width, height, folder);
        over_->setPosition(image->x(), image->y());
        over_->setVisible(false);
        makeLabel(o, theme);
        placeLabelByView();
        break;
    }
    case Kind::ImageSheet: {
        // Both frames are set here: this kind requires defaultFrame, and overFrame was filled from
        // it when missing.
        auto sprite = sliceSprite(sheet_, *defaultFrame, *overFrame);
        insert(sprite);
        // Positions refer to an object's centre, so half the size puts the top left corner at the
        // button's origin.
        sprite->setPosition(sprite->width() / 2, sprite->height() / 2);
        view_ = sprite;
        makeLabel(o, theme);
        placeLabelByView();
        break;
    }
    case Kind::Shape: {
        // Names match in any case, so "RoundedRect" and "roundedrect" give the same shape.
        std::string name = lower(o->get("shape").toString());
        double w = width.value_or(150), h = height.value_or(50);
        engine::ShapePtr shape;
        if (name == "rect" || name == "rectangle") {
            shape = std::make_shared<engine::Rect>(w, h);
        } else if (name == "roundedrect" || name == "roundedrectangle") {
            shape = std::make_shared<engine::RoundedRect>(w, h, o->get("cornerRadius").numberOr(4));
        } else if (name == "circle") {
            shape = std::make_shared<engine::Circle>(o->get("radius").numberOr(50));
        } else if (name == "polygon") {
            // Without vertices the polygon is a triangle pointing right, with corners (-20, -25),
            // (20, 0) and (-20, 25). Given vertices are x and y in turn, and an entry that is not
            // a number counts as 0.
            std::vector<double> vertices{-20, -25, 20, 0, -20, 25};
            if (TablePtr given = o->get("vertices").tableOr(); given && given->length() > 0) {
                vertices.clear();
                for (const Value& v : given->listValues())
                    vertices.push_back(v.numberOr(0));
            }
            shape = std::make_shared<engine::Polygon>(vertices);
        } else {
            shape = std::make_shared<engine::Rect>(150, 50);
        }
        insert(shape);
        shape->setPosition(shape->width() / 2, shape->height() / 2);
        // fillDefault_ and fillOver_ are set together or not at all. Without a fillColor option
        // both stay empty and setState leaves the shape's fill alone.
        if (Value fill = o->get("fillColor"); !fill.isNil()) {
            TablePtr record = perStateRecord(fill, "fillColor");
            fillDefault_ = colourOf(record->get("default"), "fillColor.default");
            fillOver_ = colourOf(record->get("over"), "fillColor.over");
            shape->setFillColor(*fillDefault_);
        }
        Value stroke = o->get("strokeColor");
        auto strokeWidth = engine::numberField(o, "strokeWidth");
        // A stroke needs both a colour and a width above 0. hasStroke_ records that both stroke
        // colours are set, which setState relies on before reading them.
        if (!stroke.isNil() && strokeWidth && *strokeWidth > 0) {
            TablePtr record = perStateRecord(stroke, "strokeColor");
            strokeDefault_ = colourOf(record->get("default"), "strokeColor.default");
            strokeOver_ = colourOf(record->get("over"), "strokeColor.over");
            shape->setStrokeColor(*strokeDefault_);
            shape->setStrokeWidth(*strokeWidth);
            hasStroke_ = true;
        }
        view_ = shape;
        // A shape can show an image while pressed. As overFile defaults to defaultFile, giving
        // just defaultFile is enough for that.
        if (!overFile.isNil()) {
            over_ = fileImage(this, overFile.toString(), engine::numberField(o, "width"),
                              engine::numberField(o, "height"), folder);
            over_->setPosition(shape->x(), shape->y());
            over_->setVisible(false);
        }
        makeLabel(o, theme);
        placeLabelByView();
        break;
    }
    case Kind::NineSlice: {
        // Kept for placeLabelNineSlice, which centres the label on the requested width.
        nineWidth_ = *width;
        // Children bottom-most first: the left column, the right column, then the middle one.
        static constexpr std::array<Slice, 9> kOrder{TopLeft,   MiddleLeft,  BottomLeft,
                                                     TopRight,  MiddleRight, BottomRight,
                                                     TopMiddle, Middle,      BottomMiddle};
        for (Slice s : kOrder) {
            slices_[s] = sliceSprite(sheet_, *sliceDefault[s], *sliceOver[s]);
            insert(slices_[s]);
        }
        layoutNineSlice(*width, *height);
        makeLabel(o, theme);
        placeLabelNineSlice(true);
        // The label's height is set once, here; placeLabelNineSlice deals with x alone. Heights
        // below 30 count as 30, so a button 20 high puts the label at 15 plus the offset.
        label_->setY(std::max(*height, 30.0) / 2 + labelYOffset_);
        break;
    }
    case Kind::Empty:
        break;
    }

    if (Value extra = o->get("extraContent"); !extra.isNil()) {
        engine::Point at{0, 0};
        // Extra content sits on the centre of the look. Nine slices have no single view, so there
        // it starts from the button's own origin.
        if (kind_ != Kind::NineSlice && view_) at = {view_->x(), view_->y()};
        addExtraContent(extra.tableOr(), at);
    }

    // The listener belongs to the button, so a strong pointer in it would be a cycle that keeps
    // the button alive for good.
    std::weak_ptr<WidgetButton> weak = std::static_pointer_cast<WidgetButton>(self());
    addEventListener("touch", Value([weak](const Args& args) -> Args {
                         auto button = weak.lock();
                         if (!button) return {Value(false)};
                         TablePtr event = args.empty() ? nullptr : args[0].tableOr();
                         return {Value(button->touch(event))};
                     }));
}

void WidgetButton::makeLabel(const TablePtr& o, const TablePtr& theme) {
    bool flat = engine::widget::isFlatTheme();
    // Font and size are each looked up in the options, then the theme, then a fixed default that
    // depends on whether the theme is flat.
    Value font = o->get("font");
    if (font.isNil()) font = theme->get("font");
    if (font.isNil()) font = flat ? kFlatFont : engine::kSystemFont;
    Value fontSize = o->get("fontSize");
    if (fontSize.isNil()) fontSize = theme->get("fontSize");
    if (fontSize.isNil()) fontSize = flat ? 17 : 14;
    Value text = o->get("label");

    // A label that is neither text nor a number becomes empty text, so the label object exists and
    // setLabel can fill it later.
    TablePtr params = Table::of({{"text", text.isString() || text.isNumber() ? text.toString() : ""},
                                 {"font", font},
                                 {"fontSize", fontSize},
                                 {"align", labelAlign_},
                                 {"parent", Value(std::static_pointer_cast<engine::Group>(self()))}});
    if (auto w = engine::numberField(o, "labelWidth")) params->set("width", *w);
    if (auto h = engine::numberField(o, "labelHeight")) params->set("height", *h);
    // Embossing needs the engine's own text object. The other branch may yield a different kind of
    // label, which is why setLabel and getLabel test the type.
    if (o->get("emboss").truthy()) {
        auto embossed = engine::newText(params);
        embossed->setEmbossed(true);
        label_ = embossed;
    } else {
        label_ = engine::makeText(params);
    }
    if (!label_) fail(": the label cannot be made");
    insert(label_);

    Value colours = o->get("labelColor");
    // The theme's label colour is used under a flat theme only; otherwise a missing option means
    // black, and white while pressed.
    if (colours.isNil() && flat) colours = theme->get("labelColor");
    if (colours.isNil()) {
        labelDefault_.color = Color{0, 0, 0, 1};
        labelOver_.color = Color{1, 1, 1, 1};
    } else {
        TablePtr record = perStateRecord(colours, "labelColor");
        labelDefault_.color = colourOf(record->get("default"), "labelColor.default");
        labelOver_.color = colourOf(record->get("over"), "labelColor.over");
    }
    if (Value scales = o->get("labelScale"); !scales.isNil()) {
        TablePtr record = perStateRecord(scales, "labelScale");
        scaleOf(record->get("default"), "labelScale.default", labelDefault_.xScale, labelDefault_.yScale);
        scaleOf(record->get("over"), "labelScale.over", labelOver_.xScale, labelOver_.yScale);
    }
    // Applied before the callers place the label, because the placement measures the label at its
    // scale.
    applyLabelLook("default");
}

void WidgetButton::addExtraContent(const TablePtr& extra, engine::Point at) {
    if (!extra) fail(": extraContent expected table, got " + std::string("non-table"));
    // Checks one state's record and moves its group by the offsets, which are relative to extra_,
    // the group that carries both states.
    auto layer = [](const Value& record, const std::string& what) -> DisplayObjectPtr {
        TablePtr r = record.tableOr();
        if (!r) fail(": " + what + " expected table, got " + std::string(record.typeName()));
        auto group = r->get("group").asObjectOf<DisplayObject>();
        if (!group) fail(": " + what + ".group expected a display group, got nil");
        group->setPosition(r->get("xOffset").numberOr(0), r->get("yOffset").numberOr(0));
        return group;
    };
    if (extra->get("default").isNil()) fail(": extraContent.default expected, got nil");
    extraDefault_ = layer(extra->get("default"), "extraContent.default");
    if (!extra->get("over").isNil()) extraOver_ = layer(extra->get("over"), "extraContent.over");

    extra_ = std::make_shared<engine::Group>();
    extra_->setPosition(at.x, at.y);
    // Without an `over` group the default one stays visible in both states, since setState swaps
    // them only when extraOver_ exists.
    if (extraOver_) {
        extraOver_->setVisible(false);
        extra_->insert(extraOver_);
    }
    extra_->insert(extraDefault_);
    // zIndex is the position among the button's children, so a low one puts the content behind the
    // look. Without it the content goes on top, above the label.
    if (auto z = extra->get("zIndex").asInteger())
        insert(int(*z), extra_);
    else
        insert(extra_);
}

// Places the slices outward from the top left corner, each from the drawn size of its neighbours.
// For 200 x 60 with slices 20 x 20, the middle column becomes 160 wide and the middle row 20 high;
// the columns are centred at x 10, 100 and 190, the rows at y 10, 30 and 50. The right edge is
// then 200 and the bottom edge 60.
void WidgetButton::layoutNineSlice(double W, double H) {
    auto& s = slices_;
    auto w = [&](Slice i) { return drawnWidth(*s[i]); };
    auto h = [&](Slice i) { return s[i]->height() * std::abs(s[i]->yScale()); };
    // Reads back the size the sprite took and keeps it, so setState can apply it again after a
    // change of frame. Slices not stretched in a direction keep an empty entry for it.
    auto stretchWidth = [&](Slice i, double v) {
        s[i]->setWidth(v);
        stretchedWidth_[i] = s[i]->width();
    };
    auto stretchHeight = [&](Slice i, double v) {
        s[i]->setHeight(v);
        stretchedHeight_[i] = s[i]->height();
    };
    s[TopLeft]->setPosition(w(TopLeft) / 2, h(TopLeft) / 2);
    stretchWidth(TopMiddle, W - (w(TopLeft) + w(TopRight)));
    s[TopMiddle]->setPosition(s[TopLeft]->x() + w(TopLeft) / 2 + w(TopMiddle) / 2, s[TopLeft]->y());
    s[TopRight]->setPosition(s[TopMiddle]->x() + w(TopMiddle) / 2 + w(TopRight) / 2, s[TopLeft]->y());
    // Measured from the two top corners, so the rows add up to H when the bottom corners are as
    // high as the top ones.
    double middleHeight = H - (h(TopLeft) + h(TopRight));
    stretchHeight(MiddleLeft, middleHeight);
    s[MiddleLeft]->setPosition(s[TopLeft]->x(), s[TopLeft]->y() + h(MiddleLeft) / 2 + h(BottomLeft) / 2);
    stretchWidth(Middle, w(TopMiddle));
    stretchHeight(Middle, middleHeight);
    s[Middle]->setPosition(s[TopMiddle]->x(), s[TopMiddle]->y() + h(TopMiddle) / 2 + h(Middle) / 2);
    stretchHeight(MiddleRight, middleHeight);
    s[MiddleRight]->setPosition(s[TopRight]->x(), s[TopRight]->y() + h(MiddleRight) / 2 + h(BottomRight) / 2);
    double belowMiddle = s[Middle]->y() + h(Middle) / 2;
    s[BottomLeft]->setPosition(s[TopLeft]->x(), belowMiddle + h(BottomLeft) / 2);
    stretchWidth(BottomMiddle, w(TopMiddle));
    s[BottomMiddle]->setPosition(s[TopMiddle]->x(), belowMiddle + h(BottomMiddle) / 2);
    s[BottomRight]->setPosition(s[TopRight]->x(), belowMiddle + h(BottomRight) / 2);

    bool narrow = W <= w(TopLeft) + w(TopRight);
    bool low = H <= h(TopLeft) + h(TopRight);
    double rightOfLeft = s[TopLeft]->x() + w(TopLeft) / 2;
    double belowTop = s[TopLeft]->y() + h(TopLeft) / 2;
    // The corners alone fill the width, and the middle column would be 0 or less wide. It is
    // hidden and the right column moves against the left one: for a width of 30 with corners of
    // 20, the right column is centred at 20 + 10 = 30 and the button is drawn 40 wide.
    if (narrow) {
        for (Slice i : {TopMiddle, Middle, BottomMiddle})
            s[i]->setVisible(false);
        for (Slice i : {TopRight, MiddleRight, BottomRight})
            s[i]->setX(rightOfLeft + w(BottomRight) / 2);
    }
    // The same for the height: the middle row is hidden and the bottom row moves up directly under
    // the top one.
    if (low) {
        for (Slice i : {MiddleLeft, Middle, MiddleRight})
            s[i]->setVisible(false);
        if (narrow) {
            s[TopRight]->setX(rightOfLeft + w(TopRight) / 2);
            s[BottomRight]->setX(rightOfLeft + w(TopRight) / 2);
            s[BottomLeft]->setY(belowTop + h(BottomLeft) / 2);
        } else {
            s[BottomLeft]->setY(belowTop + h(BottomLeft) / 2);
            s[BottomMiddle]->setY(belowTop + h(BottomLeft) / 2);
        }
        s[BottomRight]->setY(belowTop + h(BottomRight) / 2);
    }
}

void WidgetButton::placeLabelByView() {
    if (!label_ || !view_) return;
    const DisplayObject& v = *view_;
    // Left and right keep 10 units from the edge. For a look 150 wide centred at 75 and a label 40
    // wide, left gives 75 - 75 + 20 + 10 = 30 and right gives 75 + 75 - 20 - 10 = 120. An unknown
    // alignment leaves x at 0.
    double L = drawnWidth(*label_);
    double x = 0;
    if (labelAlign_ == "center")
        x = v.x() + labelXOffset_;
    else if (labelAlign_ == "left")
        x = v.x() - drawnWidth(v) / 2 + L / 2 + 10 + labelXOffset_;
    else if (labelAlign_ == "right")
        x = v.x() + drawnWidth(v) / 2 - L / 2 - 10 + labelXOffset_;
    label_->setX(x);
    // Vertically the label stands on the look's centre, moved by its offset.
    label_->setY(v.y() + labelYOffset_);
}

void WidgetButton::placeLabelNineSlice(bool centreToo) {
    if (!label_) return;
    double L = drawnWidth(*label_);
    if (labelAlign_ == "center") {
        // setLabel passes false: a centred label is positioned by its middle, so new text needs no
        // move. Left and right depend on the label's width and are worked out again each time.
        if (centreToo) label_->setX(nineWidth_ / 2 + labelXOffset_);
    } else if (labelAlign_ == "left") {
        // The text starts at the centre of the left corner slice: with that at x 10 and a label 40
        // wide, the label is centred at 30.
        label_->setX(slices_[TopLeft]->x() + L / 2 + labelXOffset_);
    } else if (labelAlign_ == "right") {
        label_->setX(slices_[TopRight]->x() - L / 2 + labelXOffset_);
    } else if (centreToo) {
        label_->setX(0);
    }
}

void WidgetButton::applyLabelLook(const std::string& state) {
    if (!label_) return;
    // Any state other than "over" gets the default look.
    const LabelLook& look = state == "over" ? labelOver_ : labelDefault_;
    colour(*label_, look.color);
    label_->setXScale(look.xScale);
    label_->setYScale(look.yScale);
}

void WidgetButton::setState(const std::string& state) {
    bool over = state == "over";
    // An unknown state name changes neither the look nor pressedState_; just the view's position
    // is set again below.
    if (over || state == "default") {
        switch (kind_) {
        case Kind::Shape: {
            auto shape = std::static_pointer_cast<engine::Shape>(view_);
            // A shape without an over image stays visible and shows the press by its colours
            // alone.
            if (over_) {
                shape->setVisible(!over);
                over_->setVisible(over);
            }
            if (fillDefault_) shape->setFillColor(over ? *fillOver_ : *fillDefault_);
            if (hasStroke_) shape->setStrokeColor(over ? *strokeOver_ : *strokeDefault_);
            break;
        }
        case Kind::ImageFiles:
            view_->setVisible(!over);
            over_->setVisible(over);
            break;
        case Kind::ImageSheet:
            std::static_pointer_cast<engine::Sprite>(view_)->setSequence(state);
            break;
        case Kind::NineSlice:
            for (std::size_t i = 0; i < slices_.size(); ++i) {
                // The kept sizes are applied again after the change of sequence, so the new frame
                // fills the same stretched area.
                slices_[i]->setSequence(state);
                if (stretchedWidth_[i]) slices_[i]->setWidth(*stretchedWidth_[i]);
                if (stretchedHeight_[i]) slices_[i]->setHeight(*stretchedHeight_[i]);
            }
            break;
        case Kind::TextOnly:
        case Kind::Empty:
            break;
        }
        applyLabelLook(state);
        if (extraOver_) {
            extraOver_->setVisible(over);
            extraDefault_->setVisible(!over);
        }
        pressedState_ = state;
    }
    // The new frame may have another size: going from 100 to 110 wide moves the centre from 50 to
    // 55 and so keeps the left edge at 0.
    if (kind_ != Kind::NineSlice && view_) view_->setPosition(view_->width() / 2, view_->height() / 2);
}

void WidgetButton::fadeLabel(double alpha) {
    // Under other themes the press shows through the look and the label colours, and alpha is left
    // alone.
    if (!label_ || !engine::widget::isFlatTheme()) return;
    engine::Runtime* runtime = engine::Runtime::currentOrNull();
    // Without a runtime there are no transitions, so the final alpha is set at once.
    if (!runtime) {
        label_->setAlpha(alpha);
        return;
    }
    // On a quick press and release the first fade may still be running; without the cancel two
    // transitions would pull alpha in opposite directions.
    if (labelFade_) runtime->transitions().cancel(labelFade_);
    labelFade_ =
        runtime->transitions().to(Value(label_), Table::of({{"alpha", alpha}, {"time", kLabelFadeMs}}));
}

bool WidgetButton::inside(const TablePtr& event) const {
    // For a shape just the view counts, so a label or extra content reaching beyond it does not
    // widen the area. The other kinds use the whole button.
    if (kind_ == Kind::Shape) return engine::widget::withinBounds(*view_, event);
    return engine::widget::withinBounds(*this, event);
}

bool WidgetButton::touch(const TablePtr& event) {
    if (!event) return true;
    // Held for the whole touch: a callback may remove the button.
    auto keep = std::static_pointer_cast<WidgetButton>(self());
    event->set("target", Value(keep));
    if (kind_ != Kind::Shape) event->set("button", Value(keep));
    // A disabled button still reports the touch as handled, but changes no state and calls no
    // handler.
    if (!enabled_) return true;

    const std::string phase = event->get("phase").stringOr("");
    // onEvent takes the place of the single callbacks: once it is set, useSingle is false. It is
    // itself called only when neither onPress nor onRelease is given.
    bool useSingle = onEvent_.isNil();
    bool eventOnly = !onEvent_.isNil() && onPress_.isNil() && onRelease_.isNil();

    if (phase == "began") {
        // The pressed look comes before the callback, so a handler finds the button already in the
        // "over" state.
        setState("over");
        fadeLabel(kFadedLabelAlpha);
        if (useSingle && !onPress_.isNil()) onPress_.call({Value(event)});
        if (!enabled_) {
            // Disabled by its own press callback: the press ends here.
            setState("default");
            fadeLabel(1);
        } else if (parent()) {
            // A press callback that removed the button leaves it without a parent, and then no
            // focus is taken. The touch id is kept so that the same touch's focus can be given
            // back later; a missing id counts as 0.
            isFocus_ = true;
            focusTouch_ = int(event->get("id").asInteger().value_or(0));
            setFocus(focusTouch_);
        }
    } else if (phase == "moved" && isFocus_) {
        // Sliding off the button ends the pressed look but not the focus, so sliding back presses
        // it again. The check of pressedState_ on the way back in keeps each further move from
        // starting a new fade.
        bool in = inside(event);
        if (!in) {
            setState("default");
            fadeLabel(1);
        } else if (pressedState_ != "over") {
            setState("over");
            fadeLabel(kFadedLabelAlpha);
        }
        if (useSingle && !onDrag_.isNil()) {
            // onDrag runs for moves inside and outside alike; withinBounds tells the handler which
            // it was.
            event->set("withinBounds", in);
            onDrag_.call({Value(event)});
        }
    } else if ((phase == "ended" || phase == "cancelled") && isFocus_) {
        // A cancelled touch was taken over by someone else (a scroll list): never a release.
        if (phase == "ended" && useSingle && !onRelease_.isNil() && inside(event))
            onRelease_.call({Value(event)});
        setState("default");
        fadeLabel(1);
        isFocus_ = false;
        if (engine::Runtime* runtime = engine::Runtime::currentOrNull()) {
            // A release callback may have passed the focus to another object, so it is cleared
            // only while it is still this button's.
            if (runtime->focusOf(focusTouch_) == keep) runtime->setFocus(nullptr, focusTouch_);
        }
    }

    if (eventOnly) {
        // Lifting outside the button is reported to onEvent as "cancelled". The rewrite comes
        // after the press logic above, which works from the phase read at the start.
        if (phase == "ended" && !inside(event)) event->set("phase", "cancelled");
        onEvent_.call({Value(event)});
    }
    return true;
}

// Ends a press from outside touch without calling a handler, so it does not count as a release.
void WidgetButton::loseFocus() {
    if (kind_ == Kind::Empty) return;
    setState("default");
    if (kind_ != Kind::Shape || alphaFade_) fadeLabel(1);
    // Remembered before the flag is cleared: the runtime's focus needs handing back only if this
    // button had taken it, and only while it still holds it.
    bool hadFocus = isFocus_;
    isFocus_ = false;
    if (!hadFocus) return;
    if (engine::Runtime* runtime = engine::Runtime::currentOrNull()) {
        if (runtime->focusOf(focusTouch_).get() == this) runtime->setFocus(nullptr, focusTouch_);
    }
}

void WidgetButton::clearHandlers() {
    // With all four nil the button still shows its pressed state, but a touch calls nothing.
    onPress_ = onRelease_ = onDrag_ = onEvent_ = Value();
}

void WidgetButton::setEnabled(bool enabled) {
    enabled_ = enabled;
    // A disabled button ignores the rest of the touch, so it must not keep the press or its focus.
    if (!enabled && isFocus_) loseFocus();
}

void WidgetButton::setLabel(const std::string& text) {
    if (!label_) return;
    if (auto* t = dynamic_cast<engine::Text*>(label_.get()))
        t->setText(text);
    else if (auto* b = dynamic_cast<BitmapString*>(label_.get()))
        b->setText(text);
    else
        label_->set("text", Value(text));
    // New text changes the label's width, so a label aligned left or right has to be placed again
    // to keep its edge.
    switch (kind_) {
    case Kind::ImageFiles:
    case Kind::ImageSheet:
    case Kind::Shape:
        placeLabelByView();
        break;
    case Kind::NineSlice:
        placeLabelNineSlice(false);
        break;
    case Kind::TextOnly:
    case Kind::Empty:
        break;
    }
}

std::string WidgetButton::getLabel() const {
    if (!label_) return {};
    if (auto* t = dynamic_cast<const engine::Text*>(label_.get())) return t->text();
    if (auto* b = dynamic_cast<const BitmapString*>(label_.get())) return b->text();
    // A label of neither known type is asked for its "text" property, the one setLabel writes for
    // it.
    Value v = label_->get("text");
    return v.isNil() ? std::string() : v.toString();
}

bool WidgetButton::setFillColor(const std::vector<double>& components) {
    // Returns false when the components do not make a colour, and then nothing has been painted.
    // The per-state colours from build are not changed, so a shape made with fillColor shows those
    // again at the next setState.
    auto c = engine::colorFromComponents(components);
    if (!c) return false;
    switch (kind_) {
    case Kind::TextOnly:
        colour(*label_, *c);
        break;
    case Kind::Shape:
    case Kind::ImageFiles:
        colour(*view_, *c);
        if (over_) over_->setFillColor(*c);
        break;
    case Kind::ImageSheet:
        colour(*view_, *c);
        break;
    case Kind::NineSlice:
        for (auto& s : slices_)
            s->setFillColor(*c);
        break;
    case Kind::Empty:
        break;
    }
    return true;
}

bool WidgetButton::setStrokeColor(const std::vector<double>& components) {
    // Other kinds have no stroke. The cast holds because build fills view_ with a shape for this
    // kind.
    if (kind_ != Kind::Shape) return false;
    return std::static_pointer_cast<engine::Shape>(view_)->setStrokeColor(components);
}

void WidgetButton::_finalize() {
    // Later move and end events then find no press to continue.
    isFocus_ = false;
    if (kind_ == Kind::ImageSheet || kind_ == Kind::NineSlice) sheet_.reset();
}

DisplayObjectPtr WidgetButton::view() const {
    // Nine slices have no single look object, so the button stands for its own view. A button
    // without a look returns null.
    if (kind_ == Kind::NineSlice)
        return std::const_pointer_cast<WidgetButton>(std::static_pointer_cast<const WidgetButton>(self()));
    return view_;
}

Value WidgetButton::get(std::string_view key) const {
    // Makes the internal press state readable by name; other keys go to the base control.
    if (key == "_pressedState") return pressedState_;
    if (key == "_isEnabled") return enabled_;
    if (key == "_isFocus") return isFocus_;
    return Control::get(key);
}

} // namespace qv
