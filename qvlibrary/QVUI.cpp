/*
 * Builds old-style buttons, labels, paragraphs, backgrounds and bitmap-font texts from parameter
 * tables. The QVUI functions check the parameters, create the group and fill its private fields as
 * a friend; afterwards the group's own methods change its look or text. A button keeps its
 * parameter table, since each later setText reads font, size, offsets and colour from it again.
 * Touches reach LegacyButton::touch through a listener that newButton adds, and touch drives
 * setPressed and the callbacks. Colours pass through ByteColour, which holds them on the 0 to 255
 * scale until they are applied.
 */
#include "qvlibrary/QVUI.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"
#include "engine/widget/Control.hpp"
#include "qvlibrary/ExternalLibraries/tessfont.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVBitmapText.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVText.hpp"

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

constexpr const char* kUnit = "QVUI";

// A colour on the 0 to 255 scale (3 or 4 components; alpha 255 when absent).
struct ByteColour {
    double r = 255, g = 255, b = 255, a = 255;
    Color color() const { return Color{float(r / 255), float(g / 255), float(b / 255), float(a / 255)}; }
    bool bright() const { return (r + g + b) / 3 > 127; }
};

// Gives false for anything but a list of 3 or 4 numbers and leaves `out` untouched then, so a
// caller's default colour survives. The range of the numbers is not checked here.
bool byteColourOf(const Value& value, ByteColour& out) {
    TablePtr t = value.tableOr();
    if (!t || (t->length() != 3 && t->length() != 4)) return false;
    std::vector<double> c;
    for (const Value& v : t->listValues()) {
        if (!v.isNumber()) return false;
        c.push_back(v.asNumber());
    }
    out = ByteColour{c[0], c[1], c[2], c.size() == 4 ? c[3] : 255};
    return true;
}

// An absent key means the default white; a key that is present but malformed raises an error
// instead of falling back.
ByteColour textColourOf(const TablePtr& params, const char* key, const std::string& operation) {
    ByteColour c;
    Value v = params->get(key);
    if (!v.isNil() && !byteColourOf(v, c))
        raiseError(kUnit, operation, std::string(key) + " expected 3 or 4 numbers from 0 to 255");
    return c;
}

DisplayObjectPtr makeText(engine::Group* parent, const std::string& text, const std::string& font,
                          double size) {
    TablePtr params = Table::of({{"text", text}, {"font", font}, {"fontSize", size}});
    DisplayObjectPtr t = engine::makeText(params);
    if (t && parent) parent->insert(t);
    return t;
}

// The engine's text and the bitmap text are separate classes with their own setText, so each is
// tried in turn. Any other object gets the string through its generic "text" property.
void setTextOf(DisplayObject& object, const std::string& text) {
    if (auto* t = dynamic_cast<engine::Text*>(&object))
        t->setText(text);
    else if (auto* b = dynamic_cast<BitmapString*>(&object))
        b->setText(text);
    else
        object.set("text", Value(text));
}

void resetTransform(DisplayObject& o) {
    o.setPosition(0, 0);
    o.setRotation(0);
    o.setXScale(1);
    o.setYScale(1);
}

// A source image: a display object as it is, or a file drawn at width x height.
DisplayObjectPtr sourceImage(engine::Group* parent, const Value& src, const Value& width, const Value& height,
                             const char* what) {
    // A ready display object is taken over as it is: it becomes a child of the button, and width
    // and height are ignored. For a file, the size counts only when both are numbers.
    if (auto object = src.asObjectOf<DisplayObject>()) {
        parent->insert(object);
        return object;
    }
    if (!src.isString()) raiseError(kUnit, "newButton", std::string(what) + " expected");
    engine::ImagePtr image =
        width.isNumber() && height.isNumber()
            ? engine::newSizedImage(parent, src.asString(), width.asNumber(), height.asNumber())
            : engine::newImage(parent, src.asString());
    if (!image) raiseError(kUnit, "newButton", "cant load image " + src.asString());
    return image;
}

// Every dot is replaced, so `with` has to bring its own dot back: "bg.png" with "_960x540."
// becomes "bg_960x540.png". A second dot anywhere in the path would be replaced too.
std::string replaceDots(const std::string& file, const std::string& with) {
    std::string out;
    for (char c : file) {
        if (c == '.')
            out += with;
        else
            out += c;
    }
    return out;
}

} // namespace

bool QVUI::isHighResolution() {
    engine::Runtime* runtime = engine::Runtime::currentOrNull();
    // Without a running display there is no scale to read, and labels are built at normal size.
    if (!runtime) return false;
    return runtime->metrics().contentScaleX() < 1 || runtime->metrics().contentScaleY() < 1;
}

// ---- legacy button -----------------------------------------------------------------------------

LegacyButton::LegacyButton() {
    setAnchorChildren(true);
}

// The coordinates are made relative to the top left corner of the button's bounds: a touch at x =
// 130 on a button whose left edge is at 100 reports x = 30. `id` is present only when the button
// was given one.
TablePtr LegacyButton::buttonEvent(const std::string& phase, const TablePtr& touch) const {
    engine::Bounds box = contentBounds();
    TablePtr e = Table::of({{"isActive", isActive},
                            {"target", Value(std::const_pointer_cast<DisplayObject>(self()))},
                            {"phase", phase},
                            {"x", touch->get("x").numberOr(0) - box.xMin},
                            {"y", touch->get("y").numberOr(0) - box.yMin}});
    if (!id_.isNil()) e->set("id", id_);
    return e;
}

void LegacyButton::setPressed(bool pressed) {
    isPressed = pressed;
    // While the button is selected, over_ is its resting look, so pressing it hides over_ and
    // shows default_. Either image may be null and is then skipped, with the label alpha falling
    // back to 1.
    const DisplayObjectPtr& defaultLook = isSelected ? over_ : default_;
    const DisplayObjectPtr& overLook = isSelected ? default_ : over_;
    if (defaultLook) defaultLook->setVisible(!pressed);
    if (overLook) overLook->setVisible(pressed);
    double alpha = defaultLook ? defaultLook->alpha() : 1;
    for (const auto& t : {text_, shadow_, highlight_})
        if (t) t->setAlpha(alpha);
}

// Sets the resting look only. isPressed and the label alpha stay as they are until the next
// setPressed, which reads isSelected to decide which image plays which role.
void LegacyButton::setSelected(bool selected) {
    isSelected = selected;
    if (default_) default_->setVisible(!selected);
    if (over_) over_->setVisible(selected);
}

void LegacyButton::setText(const std::string& text) {
    const TablePtr& p = params_;
    double labelScale = QVUI::isHighResolution() ? 0.5 : 1;
    double offsetX = p->get("offsetX").numberOr(0), offsetY = p->get("offsetY").numberOr(0);
    std::string font = p->get("font").stringOr(engine::kSystemFontBold);

    if (p->get("isBitmapFont").truthy()) {
        if (!bitmapText_) {
            bitmapText_ =
                QVUI::createGlyphory(Table::of({{"fontName", font}, {"x", 0}, {"y", 0}, {"text", text}}));
            if (auto scale = p->get("fontScale"); scale.isNumber()) {
                bitmapText_->setXScale(scale.asNumber());
                bitmapText_->setYScale(scale.asNumber());
            }
            insert(bitmapText_);
            // Inserting comes first and the transform is reset afterwards, so the label's final
            // place depends on the offsets alone.
            resetTransform(*bitmapText_);
            bitmapText_->setPosition(offsetX, offsetY);
            // text_ and bitmapText_ are the same object from here on, which is how setPressed
            // reaches a bitmap label when it sets the alpha.
            text_ = bitmapText_;
        } else {
            setTextOf(*bitmapText_, text);
        }
        // The scale is assigned, not multiplied, so the 0.5 that createGlyphory may have set does
        // not compound with labelScale. It is applied on every call, also when only the text
        // changed.
        bitmapText_->setXScale(labelScale);
        bitmapText_->setYScale(labelScale);
        return;
    }

    // System-font texts are rebuilt on each call. The old ones must leave the group before their
    // pointers are dropped, or they would stay on display beneath the new label.
    for (DisplayObjectPtr* t : {&text_, &shadow_, &highlight_}) {
        if (*t) (*t)->removeSelf();
        t->reset();
    }
    // The factor 2 has to cancel labelScale: size 24 is made at 48 and shown at 48 * 0.5 = 24
    // content units.
    double size = p->get("size").numberOr(20) * (QVUI::isHighResolution() ? 2 : 1);
    ByteColour colour = textColourOf(p, "textColor", "newButton");
    auto place = [&](const DisplayObjectPtr& t, double x, double y) {
        resetTransform(*t);
        t->setPosition(x, y);
        t->setXScale(labelScale);
        t->setYScale(labelScale);
    };
    if (p->get("emboss").truthy()) {
        // The edge that contrasts with the label gets the stronger alpha. A bright label has a
        // faint highlight (20/255, about 0.08) and a strong shadow (128/255, about 0.5); a dark
        // one has a strong highlight (140/255, about 0.55) and a faint shadow.
        bool bright = colour.bright();
        highlight_ = makeText(this, text, font, size);
        setFillColorOf(*highlight_, Color{1, 1, 1, float(bright ? 20.0 / 255 : 140.0 / 255)});
        place(highlight_, offsetX + 1.5, offsetY + 1.5);
        shadow_ = makeText(this, text, font, size);
        setFillColorOf(*shadow_, Color{0, 0, 0, float(bright ? 128.0 / 255 : 20.0 / 255)});
        place(shadow_, offsetX - 1, offsetY - 1);
    }
    // The label is made last so that it is drawn over its highlight and shadow.
    text_ = makeText(this, text, font, size);
    setFillColorOf(*text_, colour.color());
    place(text_, offsetX, offsetY);
}

bool LegacyButton::touch(const TablePtr& event) {
    if (!event || !isActive) return false;
    // Holds the button alive through the call, since a callback may remove it and drop the last
    // other reference. It also identifies this button in the focus check below.
    auto keep = std::static_pointer_cast<LegacyButton>(self());
    const std::string phase = event->get("phase").stringOr("");
    Value answer;
    if (phase == "began") {
        setPressed(true);
        // onEvent takes precedence: when it is set, onPress and onRelease are not called. It
        // receives the button's own event with phase "press" or "release", while the other two get
        // the raw touch event.
        if (!onEvent_.isNil())
            answer = onEvent_.call1({Value(buttonEvent("press", event))});
        else if (!onPress_.isNil())
            answer = onPress_.call1({Value(event)});
        focusTouch_ = int(event->get("id").asInteger().value_or(0));
        // Focus sends the rest of this touch here even when the finger leaves the button. The
        // check follows the callback because that may have taken the button off the display.
        if (isOnDisplay()) setFocus(focusTouch_);
        isFocus = true;
    } else if (isFocus) {
        // Sliding off restores the resting look and sliding back presses again. Only an "ended"
        // inside the bounds counts as a release; a "cancelled" touch or one that ends outside
        // resets the button without a callback.
        bool inside = engine::widget::withinBounds(*this, event);
        if (phase == "moved") {
            setPressed(inside);
        } else if (phase == "ended" || phase == "cancelled") {
            setPressed(false);
            if (phase == "ended" && inside) {
                if (!onEvent_.isNil())
                    answer = onEvent_.call1({Value(buttonEvent("release", event))});
                else if (!onRelease_.isNil())
                    answer = onRelease_.call1({Value(event)});
            }
            if (engine::Runtime* runtime = engine::Runtime::currentOrNull()) {
                // The release callback may have given this touch to another object, so focus is
                // cleared only while this button still holds it.
                if (runtime->focusOf(focusTouch_) == keep) runtime->setFocus(nullptr, focusTouch_);
            }
            isFocus = false;
        }
    }
    return answer.truthy();
}

std::shared_ptr<LegacyButton> QVUI::newButton(const TablePtr& givenParams) {
    TablePtr p = givenParams ? givenParams : Table::make();
    if (p->get("defaultSrc").isNil()) raiseError(kUnit, "newButton", "defaultSrc expected");
    if (p->get("overSrc").isNil()) raiseError(kUnit, "newButton", "overSrc expected");
    auto button = std::make_shared<LegacyButton>();
    // Must be set before setText is called below, which takes all its label options from this
    // table.
    button->params_ = p;
    button->default_ =
        sourceImage(button.get(), p->get("defaultSrc"), p->get("defaultX"), p->get("defaultY"), "defaultSrc");
    button->over_ = sourceImage(button.get(), p->get("overSrc"), p->get("overX"), p->get("overY"), "overSrc");
    if (auto a = p->get("overAlpha"); a.isNumber()) button->over_->setAlpha(a.asNumber());
    if (auto s = p->get("overScale"); s.isNumber()) {
        button->over_->setXScale(s.asNumber());
        button->over_->setYScale(s.asNumber());
    }
    button->over_->setVisible(false);
    for (const char* key : {"onPress", "onRelease", "onEvent"}) {
        Value f = p->get(key);
        // A callback of another type is ignored without an error, as if it had not been given.
        if (!f.isFunction()) continue;
        if (std::string(key) == "onPress") button->onPress_ = f;
        if (std::string(key) == "onRelease") button->onRelease_ = f;
        if (std::string(key) == "onEvent") button->onEvent_ = f;
    }
    button->id_ = p->get("id");
    // Any non-nil value is accepted and converted, so a number can serve as a label.
    if (Value text = p->get("text"); !text.isNil()) button->setText(text.toString());
    if (p->get("x").isNumber()) button->setX(p->get("x").asNumber());
    if (p->get("y").isNumber()) button->setY(p->get("y").asNumber());

    // The button owns its listener, so a strong pointer captured in it would form a cycle and the
    // button would never be freed.
    std::weak_ptr<LegacyButton> weak = button;
    button->addEventListener("touch", Value([weak](const Args& args) -> Args {
                                 auto b = weak.lock();
                                 if (!b || args.empty()) return {Value(false)};
                                 return {Value(b->touch(args[0].tableOr()))};
                             }));
    engine::insertIntoParentOrStage(nullptr, button);
    return button;
}

// ---- label -------------------------------------------------------------------------------------

void LegacyLabel::place() {
    if (!label_) return;
    // Texts are positioned by their centre, so half the scaled width moves an edge onto the
    // bounds. With left 10, width 200 and a text 60 wide, "left" gives x = 40, "right" gives 180,
    // and any other value centres it at 110.
    double w = label_->width() * label_->xScale();
    double x = left_ + width_ / 2;
    if (align_ == "left")
        x = left_ + w / 2;
    else if (align_ == "right")
        x = left_ + width_ - w / 2;
    label_->setX(x);
}

void LegacyLabel::setText(const std::string& text) {
    // A label made without bounds has no text object, so there is nothing to change.
    if (!label_) return;
    setTextOf(*label_, text);
    if (shadow_) setTextOf(*shadow_, text);
    place();
}

void LegacyLabel::setFillColor(const std::vector<double>& components) {
    if (!label_) return;
    // Components that do not form a colour leave the current fill as it is.
    if (auto c = engine::colorFromComponents(components)) setFillColorOf(*label_, *c);
}

std::shared_ptr<LegacyLabel> QVUI::newLabel(const TablePtr& givenParams) {
    TablePtr p = givenParams ? givenParams : Table::make();
    auto group = std::make_shared<LegacyLabel>();
    engine::insertIntoParentOrStage(nullptr, group);
    TablePtr bounds = p->get("bounds").tableOr();
    if (!bounds) return group;
    Value text = p->get("text");
    if (text.isNil()) raiseError(kUnit, "newLabel", "text expected with bounds");
    std::string font = p->get("font").stringOr(engine::kSystemFontBold);
    double size = p->get("size").numberOr(20);
    ByteColour colour = textColourOf(p, "textColor", "newLabel");
    double top = bounds->get("top").numberOr(0);
    group->left_ = bounds->get("left").numberOr(0);
    group->width_ = bounds->get("width").numberOr(0);
    group->align_ = p->get("align").stringOr("center");
    // Texts are placed by their centre: their top edge at the bounds' top.
    if (p->get("shadow").truthy()) {
        // The shadow is created before the label so that it is drawn beneath it.
        group->shadow_ = makeText(group.get(), text.toString(), font, size);
        setFillColorOf(*group->shadow_, Color{0, 0, 0, float(colour.bright() ? 128.0 / 255 : 20.0 / 255)});
        // With top 20, a height of 24 and the default offset of 1, the shadow's centre is at 20 +
        // 1 + 12 = 33 and the label's at 32.
        group->shadow_->setY(top + p->get("shadowOffSetY").numberOr(1) + group->shadow_->height() / 2);
    }
    group->label_ = makeText(group.get(), text.toString(), font, size);
    setFillColorOf(*group->label_, colour.color());
    group->label_->setY(top + group->label_->height() / 2);
    group->place();
    // place() moves only the label, so the shadow takes its x from it afterwards. Both have the
    // same string, font and size, so equal centres line up their edges.
    if (group->shadow_) group->shadow_->setX(group->label_->x());
    return group;
}

// ---- paragraph ---------------------------------------------------------------------------------

Value Paragraph::get(std::string_view key) const {
    // Makes the joined text readable as a property; other keys go to the group.
    if (key == "text") return text;
    return Group::get(key);
}

// Greedy wrap that fills a line until the next word no longer fits. With width 10, "one two three"
// gives "one two " and "three ": after two words the line holds 8 bytes, and 8 + 5 exceeds 10.
std::vector<std::string> QVUI::wrapLines(const std::string& text, double width) {
    // Words: the runs between single spaces, a leading space dropped.
    std::vector<std::string> words;
    std::size_t start = (!text.empty() && text[0] == ' ') ? 1 : 0;
    while (true) {
        // Two spaces in a row yield an empty word between them, which adds one more space to the
        // line, so repeated spaces are kept.
        std::size_t space = text.find(' ', start);
        if (space == std::string::npos) {
            words.push_back(text.substr(start));
            break;
        }
        words.push_back(text.substr(start, space - start));
        start = space + 1;
    }
    std::vector<std::string> lines;
    std::string line;
    for (const std::string& word : words) {
        // A newline breaks the line only when it stands as a word of its own, with a space on
        // either side; inside a word it is ordinary text.
        if (word == "\n") {
            lines.push_back(line);
            line.clear();
        } else if (width < double(line.size() + word.size())) {
            // The length compared includes the spaces already in the line but not the one that
            // will follow the new word, and an exact fit stays on the line. A word longer than
            // `width` is not split.
            lines.push_back(line);
            line = word + " ";
        } else {
            line += word + " ";
        }
    }
    // Added unconditionally, so the result has at least one line even for an empty text.
    lines.push_back(line);
    return lines;
}

std::shared_ptr<Paragraph> QVUI::newParagraph(const std::string& text, double width, const Value& params) {
    TablePtr record = params.tableOr();
    double size = 0;
    if (params.isNumber())
        size = params.asNumber();
    else if (record && record->get("size").isNumber())
        size = record->get("size").asNumber();
    else
        raiseError(kUnit, "newParagraph", "font size expected");
    std::string font = record ? record->get("font").stringOr(engine::kSystemFont) : engine::kSystemFont;
    double lineHeight = record ? record->get("lineHeight").numberOr(1) : 1;
    std::string align = record ? record->get("align").stringOr("left") : "left";
    ByteColour colour{255, 255, 255, 255};
    if (record) {
        Value c = record->get("color");
        // `color` wins over `textColor`, and only when both are absent does the default white
        // apply.
        if (c.isNil()) c = record->get("textColor");
        if (c.isNil()) {
            c = Value(Table::list({255, 255, 255}));
        } else if (!byteColourOf(c, colour)) {
            raiseError(kUnit, "newParagraph", "color expected 3 or 4 numbers from 0 to 255");
        }
        // This changes the caller's own table. If the record is reused, its `color` is found first
        // and a `textColor` changed in between has no effect.
        record->set("color", c);
    }
    // Each line sits at x = 0 of the group, so the anchor decides what that point means: the left
    // edge, the middle or the right edge of the line. An unknown `align` behaves as "left".
    double anchorX = 0;
    engine::TextAlign textAlign = engine::TextAlign::Left;
    if (align == "right") {
        anchorX = 1;
        textAlign = engine::TextAlign::Right;
    } else if (align == "center" || align == "centered" || align == "middle") {
        anchorX = 0.5;
        textAlign = engine::TextAlign::Center;
    }

    auto paragraph = std::make_shared<Paragraph>();
    engine::insertIntoParentOrStage(nullptr, paragraph);
    paragraph->lines = wrapLines(text, width);
    for (std::size_t n = 1; n <= paragraph->lines.size(); ++n) {
        const std::string& line = paragraph->lines[n - 1];
        paragraph->text += line;
        DisplayObjectPtr t = makeText(paragraph.get(), line, font, size);
        if (auto* engineText = dynamic_cast<engine::Text*>(t.get())) engineText->setAlign(textAlign);
        t->setAnchorX(anchorX);
        // lineHeight is a multiple of the font size, and lines count from 1: size 20 with
        // lineHeight 1.5 puts the first line at y = 30 and the second at 60.
        t->setPosition(0, size * lineHeight * double(n));
        setFillColorOf(*t, colour.color());
    }
    return paragraph;
}

// ---- images and fonts --------------------------------------------------------------------------

engine::ImagePtr QVUI::newImageAllRect(engine::Group* group, const std::string& file, double width,
                                       double height) {
    return newImageAllRect(group, file, width, height, platform());
}

engine::ImagePtr QVUI::newImageAllRect(engine::Group* group, const std::string& file, double width,
                                       double height, const Platform& device) {
    engine::ImagePtr image;
    // The variants have fixed scales, so width and height are used only in the last branch. A
    // 960x540 image at 16/27 is about 569x320 content units, and a 1024x768 one at 0.46875 is
    // 480x360.
    if (device.android) {
        image = engine::newImage(group, replaceDots(file, "_960x540."));
        if (image) image->scale(16.0 / 27, 16.0 / 27);
    } else if (device.iPad) {
        image = engine::newImage(group, replaceDots(file, "_1024x768."));
        if (image) image->scale(0.46875, 0.46875);
    } else {
        image = engine::newSizedImage(group, file, width, height);
    }
    // An image that could not be made is returned as null, so callers have to check.
    if (image) image->setPosition(centerX(), centerY());
    return image;
}

void QVUI::registerGlobalFont(const std::string& fontName, const std::string& globalName) {
    setGlobal(globalName, Value(fontName));
}

DisplayObjectPtr QVUI::createGlyphory(const TablePtr& givenParams) {
    TablePtr p = givenParams ? givenParams : Table::make();
    std::string fontName = p->get("fontName").stringOr("");
    BitmapFontPtr font = QVBitmapText::loadFont(fontName);
    if (!font) raiseError(kUnit, "createGlyphory", "cant load bitmap font " + fontName);
    bool highResolution = false;
    // Without a current runtime the text keeps the scale it was created with.
    if (engine::Runtime* runtime = engine::Runtime::currentOrNull())
        highResolution = runtime->metrics().contentScaleX() < 1;
    BitmapStringPtr text = tessfont::newString(Table::of({{"font", Value(font)},
                                                          {"text", p->get("text").stringOr("")},
                                                          {"x", p->get("x").numberOr(0)},
                                                          {"y", p->get("y").numberOr(0)},
                                                          {"align", "center"}}));
    if (highResolution) {
        text->setXScale(0.5);
        text->setYScale(0.5);
    }
    return text;
}

} // namespace qv
