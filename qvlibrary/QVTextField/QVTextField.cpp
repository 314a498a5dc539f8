/*
 * Keeps one string, text_, in step with the field record in textField, the drawn text area and,
 * during input, the engine's native field. new_ builds the display tree and the listeners but
 * leaves the field hidden and untouchable until the game object starts. A touch then leads through
 * handleTouch to addEditableTextField, and native "userInput" events go to handlerFunction, which
 * cleans the edit and rebuilds the hidden text area. Input that is submitted ends in
 * cancelInputText, while stopping goes through remove. The listeners hold the field weakly because
 * the field itself stores them.
 */
#include "qvlibrary/QVTextField/QVTextField.hpp"

#include "engine/display/Mask.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/display/Text.hpp"
#include "qvlibrary/ExternalLibraries/tessfont.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVTable.hpp"
#include "qvlibrary/QVText.hpp"

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// Builds a fresh table on each call, so fields that fall back to the default colour lists do not
// share them.
TablePtr defaults() {
    return Table::of({{"x", 0},
                      {"y", 0},
                      {"width", 100},
                      {"size", 12},
                      {"font", engine::kSystemFont},
                      {"align", "center"},
                      {"xOffset", 0},
                      {"yOffset", 0},
                      {"color", Table::list({1, 1, 1, 1})},
                      {"backgroundColor", Table::list({1, 1, 1, 0})},
                      {"text", ""},
                      {"inputType", "default"},
                      {"isPasswordField", false},
                      {"trimWhitespace", false}});
}

// Matches ASCII whitespace only. Bytes from 0x80 up never match, so multi-byte UTF-8 characters
// pass through whole, whatever the locale.
bool isSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

engine::Color colorOr(const Value& v, engine::Color fallback) {
    if (auto c = colorFromList(v)) return *c;
    return fallback;
}

// A BitmapString takes its colour through its own setFillColor, so that kind is tested for before
// the general route.
void tint(engine::DisplayObject& object, engine::Color color) {
    if (auto* bitmap = dynamic_cast<BitmapString*>(&object)) {
        bitmap->setFillColor({color.r, color.g, color.b, color.a});
        return;
    }
    setFillColorOf(object, color);
}

} // namespace

// A piece whose first byte announces no character length adds no star. "aé", three bytes long,
// gives "**".
std::string QVTextField::maskedText(const std::string& text) {
    std::string out;
    for (const auto& ch : utf8Characters(text))
        if (utf8AnnouncedLength(static_cast<unsigned char>(ch.bytes[0])) > 0) out += '*';
    return out;
}

// Remembers the end of the last character that fits. With "aéb" (1 + 2 + 1 bytes) and maxBytes 2,
// "a" ends at 1 and "é" would end at 3, so the result is "a".
std::string QVTextField::cutToWholeCharacters(const std::string& text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    std::size_t end = 0;
    for (const auto& ch : utf8Characters(text)) {
        // The character's bytes are a view into text, so the pointer difference is its offset;
        // adding its size gives the offset just past it.
        std::size_t next = static_cast<std::size_t>(ch.bytes.data() - text.data()) + ch.bytes.size();
        if (next > maxBytes) break;
        end = next;
    }
    return text.substr(0, end);
}

// Whitespace is only noted in inRun and written as one space when another character follows or the
// text ends. A run at the start is dropped because out is still empty: "  a  b " becomes "a b ".
std::string QVTextField::collapseWhitespace(const std::string& text) {
    std::string out;
    bool inRun = false;
    for (unsigned char c : text) {
        if (isSpace(c)) {
            inRun = true;
            continue;
        }
        if (inRun && !out.empty()) out += ' ';
        inRun = false;
        out += static_cast<char>(c);
    }
    // handlerFunction writes this result back into the native field during typing, so dropping the
    // last space here would make it impossible to type a space between two words.
    if (inRun && !out.empty()) out += ' ';
    return out;
}

std::string QVTextField::trimWhitespace(const std::string& text) {
    std::string out = collapseWhitespace(text);
    while (!out.empty() && isSpace(static_cast<unsigned char>(out.back())))
        out.pop_back();
    return out;
}

std::shared_ptr<QVTextField> QVTextField::new_(TablePtr params) {
    params = QVTable::insertDefaultKeys(params, defaults());
    // The native field uses textFieldFont, which follows the font of the drawn text unless the
    // caller gives one.
    if (!params->has("textFieldFont")) params->set("textFieldFont", params->get("font"));

    auto field = std::make_shared<QVTextField>();
    field->setPosition(params->get("x").numberOr(0), params->get("y").numberOr(0));
    if (auto parent = params->get("group").asObjectOf<engine::Group>()) parent->insert(field);

    // The field record: positions relative to the text group, which is its group.
    field->textField = params->shallowCopy();
    // The copy is shallow: keys set on the record from here on do not reach the caller's params,
    // but nested tables such as the colour lists stay shared.
    TablePtr f = field->textField;
    f->set("x", 0);
    f->set("y", 0);
    field->text_ = params->get("text").isNil() ? std::string() : params->get("text").toString();
    field->isPassword_ = params->get("isPasswordField").truthy();
    field->trim_ = params->get("trimWhitespace").truthy();
    // A missing, non-numeric or negative maxLength means no limit, while 0 is a real limit that
    // empties every edit. Fractions are cut off: 7.9 becomes 7.
    if (params->get("maxLength").isNumber() && params->get("maxLength").asNumber() >= 0)
        field->maxLength_ = static_cast<std::size_t>(params->get("maxLength").asNumber());

    // The background goes in before the text group, so it lies beneath the text, and outside that
    // group, so the mask does not clip it.
    if (auto bg = params->get("backgroundImageParams"); bg.truthy()) {
        field->background_ = QVStyle::newImage(bg);
        if (field->background_) field->insert(field->background_);
    }
    field->textGroup_ = std::make_shared<engine::Group>();
    field->insert(field->textGroup_);
    f->set("group", Value(field->textGroup_));
    if (auto mask = params->get("maskParams").tableOr()) {
        if (auto m = engine::newMask(mask->get("path").stringOr(""))) {
            m->maskScaleX = mask->get("maskScaleX").numberOr(1);
            m->maskScaleY = mask->get("maskScaleY").numberOr(1);
            m->maskX = mask->get("maskX").numberOr(0);
            m->maskY = mask->get("maskY").numberOr(0);
            field->textGroup_->setMask(m);
        }
    }

    const double width = f->get("width").numberOr(100), size = f->get("size").numberOr(12);
    field->touchArea_ = std::make_shared<engine::Rect>(width, size);
    // The rectangle serves only to catch touches and is not drawn; onStart makes it touchable
    // while hidden.
    field->touchArea_->setVisible(false);
    field->touchArea_->setTouchableWhileHidden(false);
    field->textGroup_->insert(field->touchArea_);
    f->set("touchArea", Value(field->touchArea_));

    std::weak_ptr<QVTextField> weak = field;
    field->touchListener_ = Value([weak](const Args& a) -> Args {
        auto self = weak.lock();
        if (!self || a.empty()) return {true};
        return {self->handleTouch(a[0].tableOr())};
    });
    field->backKeyListener_ = Value([weak](const Args&) -> Args {
        if (auto self = weak.lock()) self->cancelInputTextClosure();
        return {true};
    });
    field->inputListener_ = Value([weak](const Args& a) -> Args {
        if (auto self = weak.lock(); self && !a.empty()) self->handlerFunction(a[0].tableOr());
        return {};
    });
    if (!platform().winphone) field->touchArea_->addEventListener("touch", field->touchListener_);

    // Needs textField and textGroup_ in place. The first build makes a visible area, so the next
    // two lines hide it until onStart.
    field->updateText();
    field->textArea_->setVisible(false);
    field->textArea_->setTouchableWhileHidden(false);

    GameObjectCallbacks callbacks;
    callbacks.onStart = Value([weak](const Args&) {
        if (auto self = weak.lock()) self->onStart();
        return Args{};
    });
    callbacks.onStop = Value([weak](const Args&) {
        if (auto self = weak.lock()) self->onStop();
        return Args{};
    });
    QVGameObject::addFeaturesTo(*field, callbacks);
    return field;
}

Value QVTextField::get(std::string_view key) const {
    if (key == "textField") return textField;
    if (key == "touchArea") return Value(touchArea_);
    if (key == "text") return text_;
    if (key == "isEditing") return isEditing_;
    return Group::get(key);
}

// The callback is looked up in the record at each call, so one replaced there later takes effect.
// A value that is not a function is skipped.
void QVTextField::callCallback(const char* name, Args args) {
    Value cb = textField->get(name);
    if (cb.isFunction()) cb.call(args);
}

// Leaves an open native field as it is and applies neither trimming nor maxLength, which belong to
// the edits in handlerFunction.
void QVTextField::setText(const std::string& text) {
    text_ = text;
    textField->set("text", text_);
    updateText();
}

// Replaces the whole text area and carries over the visibility and touch flags of the old one, so
// a rebuild during input stays hidden.
void QVTextField::updateText() {
    const bool wasVisible = textArea_ ? textArea_->isVisible() : true;
    const bool wasTouchableWhileHidden = textArea_ ? textArea_->touchableWhileHidden() : false;
    if (textArea_) textArea_->removeSelf();
    const TablePtr& f = textField;
    const double size = f->get("size").numberOr(12);
    auto area = std::make_shared<engine::Group>();
    area->setAnchorChildren(true);
    area->setAnchor(0.5, 0);
    auto text = engine::makeText(Table::of({{"text", isPassword_ ? maskedText(text_) : text_},
                                            {"width", f->get("width")},
                                            {"font", f->get("font")},
                                            {"fontSize", size},
                                            {"align", f->get("align")}}));
    // Without a text object the area stays empty but is still installed, because the other methods
    // use textArea_ without a null check.
    if (text) {
        text->removeSelf(); // the constructor may have put it on the stage
        text->setPosition(0, 0);
        tint(*text, colorOr(f->get("color"), {1, 1, 1, 1}));
        auto back = std::make_shared<engine::Rect>(text->width(), text->height());
        back->setFillColor(colorOr(f->get("backgroundColor"), {1, 1, 1, 0}));
        area->insert(back);
        area->insert(text);
    }
    // The anchor makes this the top centre of the area. With size 12 and no offsets, y is -6 - 3 =
    // -9.
    area->setPosition(f->get("xOffset").numberOr(0), -size * 0.5 - 3 + f->get("yOffset").numberOr(0));
    area->setVisible(wasVisible);
    area->setTouchableWhileHidden(wasTouchableWhileHidden);
    std::weak_ptr<QVTextField> weak = std::static_pointer_cast<QVTextField>(self());
    // The drawn text can reach beyond touchArea_, so touches on it go to the same listener. Each
    // rebuilt area needs this link again.
    area->addEventListener("touch", Value([weak](const Args& a) -> Args {
                               auto self = weak.lock();
                               if (self && self->touchListener_.isFunction() && !platform().winphone)
                                   self->touchListener_.call(a);
                               return {true};
                           }));
    textArea_ = area;
    textField->set("textArea", Value(textArea_));
    textGroup_->insert(textArea_);
}

bool QVTextField::handleTouch(const TablePtr& event) {
    if (!event || event->get("phase") != Value("began")) return true;
    if (isEditing_) {
        cancelInputText();
        return true;
    }
    Value onStart = textField->get("onStartCallback");
    // A truthy result means the callback takes over opening the native field, as
    // QVTextFieldHighlighted does for its lift. isEditing_ becomes true either way.
    bool keepClosed = onStart.isFunction() && onStart.call1({Value(self())}).truthy();
    if (!keepClosed) addEditableTextField();
    // With the focus on touchArea_, the next touch comes back here wherever it lands and ends the
    // input.
    if (auto* rt = engine::Runtime::currentOrNull()) rt->setFocus(touchArea_);
    isEditing_ = true;
    return true;
}

void QVTextField::addEditableTextField() {
    QVBackKeyListeners::insertBackKeyListener(backKeyListener_, 1);
    const TablePtr& f = textField;
    const double size = f->get("size").numberOr(12);
    // The native field is placed in content coordinates, so the origin is converted. This happens
    // once: moving the field afterwards does not move the native one.
    engine::Point origin = localToContent(0, 0);
    auto input = engine::TextInput::newTextField(origin.x, origin.y, f->get("width").numberOr(100), 2 * size);
    input->set("isSecure", isPassword_);
    input->setText(text_);
    input->set("hasBackground", false);
    input->set("isEditable", true);
    input->set("inputType", f->get("inputType"));
    input->set("font", f->get("textFieldFont"));
    input->set("size", size);
    input->set("align", f->get("align"));
    engine::Color c = colorOr(f->get("color"), {1, 1, 1, 1});
    input->setTextColor(c.r, c.g, c.b);
    input->addEventListener("userInput", inputListener_);
    nativeTextField_ = input;
    textField->set("nativeTextField", Value(input));
    engine::TextInputFocus::shared().moveTo(input);
    // The native field has no background, so the drawn text would show through beneath the typed
    // text.
    textArea_->setVisible(false);
}

void QVTextField::removeEditableTextField() {
    // The member is emptied before the native field is removed, so an event raised meanwhile stops
    // at the null checks in handlerFunction and cancelInputText.
    if (auto input = std::move(nativeTextField_)) {
        nativeTextField_.reset();
        textField->remove("nativeTextField");
        input->removeEventListener("userInput", inputListener_);
        input->removeSelf();
    }
    textArea_->setVisible(true);
    engine::TextInputFocus::shared().moveTo(nullptr);
}

// Clears the touch focus only when touchArea_ holds it, so a focus taken by another object
// survives.
void QVTextField::releaseFocus() {
    if (auto* rt = engine::Runtime::currentOrNull())
        if (rt->focusOf(0) == touchArea_ || rt->focusOf(engine::kAllTouches) == touchArea_)
            rt->setFocus(nullptr);
}

void QVTextField::cancelInputText() {
    QVBackKeyListeners::removeBackKeyListener(backKeyListener_);
    // Makes a second ending harmless: when "ended" follows "submitted", no native field is left
    // and onSubmitCallback does not run again.
    if (!nativeTextField_) return;
    releaseFocus();
    removeEditableTextField();
    callCallback("onSubmitCallback", {Value(self()), text_});
    isEditing_ = false;
    if (trim_) {
        text_ = trimWhitespace(text_);
        textField->set("text", text_);
    }
}

void QVTextField::handlerFunction(const TablePtr& event) {
    if (!event || !nativeTextField_) return;
    const Value phase = event->get("phase");
    if (phase == Value("editing")) {
        std::string native = nativeTextField_->text();
        if (native.find('\n') != std::string::npos) {
            // A pasted or typed line feed ends the input; the field keeps the previous edit.
            nativeTextField_->setText(text_);
            engine::TextInputFocus::shared().moveTo(nullptr);
            cancelInputText();
            return;
        }
        // Whitespace goes first so that dropped spaces do not use up the limit. With trimming on
        // and maxLength 4, "  ab  cd" becomes "ab cd", then "ab c".
        std::string edited = trim_ ? collapseWhitespace(native) : native;
        if (maxLength_) edited = cutToWholeCharacters(edited, *maxLength_);
        if (edited != native) nativeTextField_->setText(edited);
        text_ = edited;
        textField->set("text", text_);
        updateText();
        textArea_->setVisible(false);
        callCallback("callback", {text_});
    } else if (phase == Value("submitted") || phase == Value("ended")) {
        engine::TextInputFocus::shared().moveTo(nullptr);
        cancelInputText();
    }
}

// Both areas must take touches while hidden: touchArea_ is not drawn, and textArea_ is hidden
// during input.
void QVTextField::onStart() {
    textArea_->setVisible(true);
    textArea_->setTouchableWhileHidden(true);
    touchArea_->setTouchableWhileHidden(true);
}

void QVTextField::onStop() {
    remove();
}

// Closes an open input without onSubmitCallback. The display objects stay in the group, so a later
// onStart can show the field again.
void QVTextField::remove() {
    textArea_->setVisible(false);
    textArea_->setTouchableWhileHidden(false);
    touchArea_->setTouchableWhileHidden(false);
    releaseFocus();
    if (nativeTextField_) {
        auto input = std::move(nativeTextField_);
        nativeTextField_.reset();
        textField->remove("nativeTextField");
        input->removeEventListener("userInput", inputListener_);
        // Another input may hold the keyboard focus by now, so it is cleared only if it is still
        // on this one.
        if (engine::TextInputFocus::shared().focused() == input)
            engine::TextInputFocus::shared().moveTo(nullptr);
        input->removeSelf();
    }
    QVBackKeyListeners::removeBackKeyListener(backKeyListener_);
    isEditing_ = false;
}

} // namespace qv
