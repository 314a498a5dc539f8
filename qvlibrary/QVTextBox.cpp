/*
 * Shows wrapped text lines over a backdrop and swaps them for a native text input while the user
 * edits. A touch on the hidden touch area or on the lines reaches handleTouch, which opens the
 * input or, if one is open, closes it. Input events then go to handlerFunction, which copies the
 * typed text into text_ and rebuilds the lines with updateText. Submitting, or typing a line feed,
 * leads through endInput to the submit callback and shows the lines again. Listeners hold the box
 * weakly, so it must be owned by a shared_ptr before updateText runs.
 */
#include "qvlibrary/QVTextBox.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/display/Text.hpp"
#include "qvlibrary/ExternalLibraries/tessfont.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVTable.hpp"
#include "qvlibrary/QVText.hpp"
#include "qvlibrary/QVTextField/QVTextField.hpp"

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// Builds new tables on each call, so boxes never share a colour list through their defaults.
TablePtr defaults() {
    return Table::of({{"x", 0},
                      {"y", 0},
                      {"font", engine::kSystemFont},
                      {"size", 12},
                      {"width", 100},
                      {"align", "center"},
                      {"color", Table::list({1, 1, 1})},
                      {"backgroundColor", Table::list({0, 0, 0, 0})},
                      {"text", ""},
                      {"isPasswordField", false}});
}

// Compares single bytes with ASCII characters, so the bytes of a multi-byte UTF-8 character never
// count as space.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Forces alpha to 1: {1, 0, 0, 0.5} gives opaque red. A value that is no colour gives white.
engine::Color rgbOf(const Value& v) {
    auto c = colorFromList(v).value_or(engine::Color{1, 1, 1, 1});
    c.a = 1;
    return c;
}

// The bitmap branch passes no alpha; nothing is lost, as updateText takes its colour from rgbOf.
void tint(engine::DisplayObject& object, engine::Color color) {
    if (auto* bitmap = dynamic_cast<BitmapString*>(&object)) {
        bitmap->setFillColor({color.r, color.g, color.b});
        return;
    }
    setFillColorOf(object, color);
}

// Unwrapped texts have no width field and serve to measure a candidate's natural width. Wrapped
// ones carry the box width, which align needs to have an effect. The result has no parent and may
// be null.
engine::DisplayObjectPtr makeLineText(const std::string& line, const TablePtr& p, bool wrapped) {
    auto params = Table::of({{"text", line}, {"font", p->get("font")}, {"fontSize", p->get("size")}});
    if (wrapped) {
        params->set("width", p->get("width"));
        params->set("align", p->get("align"));
    }
    auto text = engine::makeText(params);
    if (text) text->removeSelf(); // the constructor may have put it on the stage
    return text;
}

} // namespace

// Breaks text greedily. Whitespace after a word stays with it and counts in the measure, as do
// hyphens that follow the whitespace; a hyphen inside a word does not split it. If 7 characters
// fit, "one - two" has the words "one - " and "two" and gives two lines, since all 9 characters
// are too wide.
std::vector<std::string> QVTextBox::wrapLines(const std::string& text, double width,
                                              const std::function<double(const std::string&)>& measure) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    // The bound includes text.size() so that a final line feed is followed by one empty line,
    // which is dropped; pos then passes the end and the loop stops.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.empty()) continue; // empty lines between line feeds are dropped
        std::string current;
        std::size_t i = 0;
        while (i < line.size() && isSpace(line[i]))
            ++i;
        while (i < line.size()) {
            std::size_t w = i;
            while (i < line.size() && !isSpace(line[i]))
                ++i;
            while (i < line.size() && (isSpace(line[i]) || line[i] == '-'))
                ++i;
            std::string word = line.substr(w, i - w);
            std::string candidate = current + word;
            // The first word is taken unmeasured, so a word wider than the box gets a line of its
            // own.
            if (current.empty() || measure(candidate) <= width) {
                current = candidate;
            } else {
                out.push_back(current);
                current = word;
            }
        }
        out.push_back(current); // emitted even when it is only whitespace
    }
    return out;
}

std::shared_ptr<QVTextBox> QVTextBox::new_(TablePtr p) {
    p = QVTable::insertDefaultKeys(p, defaults());
    auto box = std::make_shared<QVTextBox>();
    box->params = p;
    box->text_ = p->get("text").isNil() ? std::string() : p->get("text").toString();
    box->isPassword_ = p->get("isPasswordField").truthy();
    // A negative or non-numeric limit is ignored; a fraction is truncated, so 5.9 limits to 5.
    if (p->get("maxLength").isNumber() && p->get("maxLength").asNumber() >= 0)
        box->maxLength_ = static_cast<std::size_t>(p->get("maxLength").asNumber());

    const double x = p->get("x").numberOr(0), y = p->get("y").numberOr(0);
    // Sized here only, whereas updateText reads width and size from params again on every rebuild.
    box->touchArea_ =
        std::make_shared<engine::Rect>(p->get("width").numberOr(100), p->get("size").numberOr(12));
    box->touchArea_->setPosition(x, y);
    box->touchArea_->setVisible(false);
    box->touchArea_->setTouchableWhileHidden(true);
    if (auto* g = box->group()) g->insert(box->touchArea_);

    // The box holds both listeners and the touch area, so a strong capture would be a cycle that
    // keeps it alive.
    std::weak_ptr<QVTextBox> weak = box;
    box->touchListener_ = Value([weak](const Args& a) -> Args {
        auto self = weak.lock();
        if (!self || a.empty()) return {true};
        return {self->handleTouch(a[0].tableOr())};
    });
    box->inputListener_ = Value([weak](const Args& a) -> Args {
        if (auto self = weak.lock(); self && !a.empty()) self->handlerFunction(a[0].tableOr());
        return {};
    });
    if (!platform().winphone) box->touchArea_->addEventListener("touch", box->touchListener_);
    box->updateText();
    return box;
}

engine::Group* QVTextBox::group() const {
    return params->get("group").asObjectOf<engine::Group>().get();
}

// text_ is the live text; the "text" field in params keeps the starting value.
Value QVTextBox::get(std::string_view key) const {
    if (key == "text") return text_;
    if (key == "isEditing") return isEditing_;
    if (key == "touchArea") return Value(touchArea_);
    if (key == "textArea") return Value(textArea_);
    if (key == "nativeTextField") return nativeTextField_ ? Value(nativeTextField_) : Value();
    return params->get(std::string(key));
}

std::vector<engine::DisplayObjectPtr> QVTextBox::lineObjects() const {
    std::vector<engine::DisplayObjectPtr> out;
    if (!textArea_) return out;
    // Child 1 is the backdrop that updateText inserts at the bottom, so the lines start at 2.
    for (int i = 2; i <= textArea_->numChildren(); ++i)
        out.push_back(textArea_->child(i));
    return out;
}

// Replaces the whole text area, so pointers from lineObjects or textArea refer to the old one
// afterwards. The old visibility is carried over, which keeps the lines hidden during editing.
void QVTextBox::updateText() {
    bool wasVisible = textArea_ ? textArea_->isVisible() : true;
    if (textArea_) textArea_->removeSelf();
    const TablePtr& p = params;
    const double width = p->get("width").numberOr(100), size = p->get("size").numberOr(12);
    const engine::Color color = rgbOf(p->get("color"));
    auto area = std::make_shared<engine::Group>();
    // Wrapping works on the masked text, so password lines break by the width of what is shown.
    const std::string shown = isPassword_ ? QVTextField::maskedText(text_) : text_;
    auto measure = [&](const std::string& candidate) {
        auto probe = makeLineText(candidate, p, false);
        return probe ? probe->width() : 0.0;
    };
    double runningY = -0.7 * size;
    for (const auto& line : wrapLines(shown, width, measure)) {
        auto text = makeLineText(line, p, true);
        if (!text) continue;
        tint(*text, color);
        // The anchor is at the top centre, so runningY is each line's top. With size 20 the first
        // line starts at -14; if it is 24 high, the next starts at 10.
        text->setAnchor(0.5, 0);
        text->setPosition(0, runningY);
        runningY += text->height();
        area->insert(text);
    }
    auto back = std::make_shared<engine::Rect>(width, 2 * size);
    back->setFillColor(colorFromList(p->get("backgroundColor")).value_or(engine::Color{0, 0, 0, 0}));
    area->insert(1, back);
    area->setPosition(p->get("x").numberOr(0), p->get("y").numberOr(0));
    area->setVisible(wasVisible);
    std::weak_ptr<QVTextBox> weak = std::static_pointer_cast<QVTextBox>(shared_from_this());
    area->addEventListener("touch", Value([weak](const Args& a) -> Args {
                               auto self = weak.lock();
                               // Returns true even when nothing is forwarded, so the touch counts
                               // as handled.
                               if (self && !platform().winphone) self->touchListener_.call(a);
                               return {true};
                           }));
    textArea_ = area;
    if (auto* g = group()) g->insert(textArea_);
}

bool QVTextBox::handleTouch(const TablePtr& event) {
    if (!event || event->get("phase") != Value("began")) return true;
    if (isEditing_) {
        endInput();
        return true;
    }
    // Runs before the input is made, so changes it makes to params, such as the font, apply to
    // this edit.
    Value onStart = params->get("onStartEditing");
    if (onStart.isFunction()) onStart.call();
    if (auto* rt = engine::Runtime::currentOrNull()) rt->setFocus(touchArea_);
    addEditableTextField();
    isEditing_ = true;
    return true;
}

void QVTextBox::addEditableTextField() {
    if (nativeTextField_) return;
    const TablePtr& p = params;
    const double width = p->get("width").numberOr(100), size = p->get("size").numberOr(12);
    // The input is placed in content coordinates, so the text area's position within its groups
    // must be converted first.
    engine::Point origin = textArea_->localToContent(0, 0);
    engine::TextInputPtr input = isPassword_
                                     ? engine::TextInput::newTextField(origin.x, origin.y, width, 2 * size)
                                     : engine::TextInput::newTextBox(origin.x, origin.y, width, 2 * size);
    if (isPassword_) input->set("isSecure", true);
    input->setText(text_);
    input->set("hasBackground", false);
    input->set("isEditable", true);
    input->set("font", p->get("font"));
    input->set("size", size);
    input->set("align", p->get("align"));
    engine::Color c = rgbOf(p->get("color"));
    input->setTextColor(c.r, c.g, c.b);
    // Added after the initial setText, so filling the field cannot reach handlerFunction.
    input->addEventListener("userInput", inputListener_);
    nativeTextField_ = input;
    isEditing_ = true;
    engine::TextInputFocus::shared().moveTo(input);
    textArea_->setVisible(false);
}

// Clears the focus only if the touch area holds it, leaving another object's focus alone.
void QVTextBox::releaseFocus() {
    if (auto* rt = engine::Runtime::currentOrNull())
        if (rt->focusOf(0) == touchArea_ || rt->focusOf(engine::kAllTouches) == touchArea_)
            rt->setFocus(nullptr);
}

void QVTextBox::endInput() {
    releaseFocus();
    removeEditableTextField();
    // Cleared after the submit callback has run, so the callback still reads isEditing as true.
    isEditing_ = false;
}

void QVTextBox::removeEditableTextField() {
    // Emptying the member first means a nested call, for instance from the callback, finds no
    // input and cannot submit twice.
    if (auto input = std::move(nativeTextField_)) {
        nativeTextField_.reset();
        input->removeEventListener("userInput", inputListener_);
        input->removeSelf();
        Value onSubmit = params->get("onSubmitCallback");
        if (onSubmit.isFunction())
            onSubmit.call({Value(std::static_pointer_cast<engine::Object>(shared_from_this())), text_});
    }
    textArea_->setVisible(true);
    engine::TextInputFocus::shared().moveTo(nullptr);
}

void QVTextBox::handlerFunction(const TablePtr& event) {
    if (!event || !nativeTextField_) return;
    const Value phase = event->get("phase");
    if (phase == Value("editing")) {
        std::string native = nativeTextField_->text();
        // Returns before text_ is assigned, so the text from the previous edit is what gets
        // submitted, without the line feed.
        if (native.find('\n') != std::string::npos) {
            engine::TextInputFocus::shared().moveTo(nullptr);
            endInput();
            return;
        }
        if (maxLength_) {
            // The cut text is written back to the input only when it differs, so input and text_
            // stay equal.
            std::string cut = QVTextField::cutToWholeCharacters(native, *maxLength_);
            if (cut != native) nativeTextField_->setText(cut);
            native = cut;
        }
        text_ = native;
        updateText();
        textArea_->setVisible(false);
        Value cb = params->get("callback");
        if (cb.isFunction()) cb.call({text_});
    } else if (phase == Value("submitted")) {
        engine::TextInputFocus::shared().moveTo(nullptr);
        endInput();
    }
}

// Takes the box off the display without calling onSubmitCallback, unlike endInput. Input focus is
// dropped only if this box's input has it.
void QVTextBox::remove() {
    if (textArea_) textArea_->removeSelf();
    if (touchArea_) touchArea_->removeSelf();
    releaseFocus();
    if (auto input = std::move(nativeTextField_)) {
        nativeTextField_.reset();
        input->removeEventListener("userInput", inputListener_);
        if (engine::TextInputFocus::shared().focused() == input)
            engine::TextInputFocus::shared().moveTo(nullptr);
        input->removeSelf();
    }
    isEditing_ = false;
}

} // namespace qv
