#include "engine/services/TextInput.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"

#include <SDL.h>
#include <algorithm>

namespace engine {

namespace {

/// Byte offsets of the characters of a UTF-8 text (a lead byte and its continuation bytes).
std::size_t characterCount(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) {
        if ((c & 0xC0) != 0x80) ++n;
    }
    return n;
}

std::size_t lastCharacterStart(const std::string& s) {
    if (s.empty()) return 0;
    std::size_t i = s.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        --i;
    return i;
}

bool windowExists() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    return SDL_GetKeyboardFocus() != nullptr || SDL_GetWindowFromID(1) != nullptr;
}

} // namespace

TextInput::TextInput(Kind kind, double x, double y, double width, double height)
    : kind_(kind), x_(x), y_(y), width_(width), height_(height) {}

std::shared_ptr<TextInput> TextInput::make(Kind kind, double x, double y, double width, double height) {
    auto input = std::make_shared<TextInput>(kind, x, y, width, height);
    auto& live = TextInputFocus::shared().live_;
    live.erase(std::remove_if(live.begin(), live.end(), [](const auto& w) { return w.expired(); }),
               live.end());
    live.push_back(input);
    input->refreshView();
    return input;
}

std::shared_ptr<TextInput> TextInput::newTextField(double x, double y, double width, double height) {
    return make(Kind::Field, x, y, width, height);
}

std::shared_ptr<TextInput> TextInput::newTextBox(double x, double y, double width, double height) {
    return make(Kind::Box, x, y, width, height);
}

void TextInput::refreshView() {
    Runtime* runtime = Runtime::currentOrNull();
    if (removed_ || !runtime || weak_from_this().expired()) {
        if (view_ && view_->parent()) view_->removeSelf();
        view_.reset();
        return;
    }
    if (!view_) {
        view_ = newGroup(&runtime->stage());
        view_->setName(kind_ == Kind::Field ? "nativeTextField" : "nativeTextBox");
    }
    while (view_->numChildren() > 0)
        view_->remove(view_->numChildren());
    view_->setVisible(isVisible_);
    std::weak_ptr<TextInput> weak = std::static_pointer_cast<TextInput>(shared_from_this());
    auto area = newRect(view_.get(), x_, y_, width_, height_);
    if (hasBackground_) {
        area->setFillColor(Color{1, 1, 1, 1});
        area->setStrokeColor(Color{0.6f, 0.6f, 0.6f, 1});
        area->setStrokeWidth(1);
    } else {
        area->setVisible(false);
        area->setHitTestable(true);
    }
    // A touch on the input gives it the keyboard focus, as a native field does.
    area->addEventListener("touch", Value([weak](const Args& args) -> Args {
                               TablePtr event = args.empty() ? nullptr : args[0].tableOr();
                               auto input = weak.lock();
                               if (!input || !event) return {};
                               if (event->get("phase") == Value("began"))
                                   TextInputFocus::shared().setKeyboardFocus(input);
                               return {Value(true)};
                           }));
    std::string shown = text_.empty() ? placeholder_ : displayText();
    if (shown.empty()) return;
    TextOptions options;
    options.text = shown;
    options.fontSize = size_ > 0 ? size_ : std::max(8.0, height_ * 0.5);
    options.font = font_.isString() ? font_.asString() : std::string();
    options.align = textAlignFromName(align_);
    options.width = kind_ == Kind::Box ? std::max(1.0, width_ - 8) : 0;
    auto text = newText(view_.get(), options);
    const double inner = width_ / 2 - 4;
    if (kind_ == Kind::Field) {
        // One line, placed by its alignment inside the field.
        double w = text->width();
        double x = options.align == TextAlign::Left    ? x_ - inner + w / 2
                   : options.align == TextAlign::Right ? x_ + inner - w / 2
                                                       : x_;
        text->setPosition(x, y_);
    } else {
        text->setPosition(x_, y_ - height_ / 2 + 4 + text->height() / 2);
    }
    text->setFillColor(text_.empty() ? Color{0.6f, 0.6f, 0.6f, 1}
                                     : Color{static_cast<float>(color_[0]), static_cast<float>(color_[1]),
                                             static_cast<float>(color_[2]), static_cast<float>(color_[3])});
    text->setHitTestable(false);
}

Value TextInput::get(std::string_view key) const {
    if (key == "text") return text_;
    if (key == "displayText") return displayText();
    if (key == "placeholder") return placeholder_;
    if (key == "isSecure") return isSecure_;
    if (key == "inputType") return inputType_;
    if (key == "font") return font_;
    if (key == "size") return size_;
    if (key == "align") return align_;
    if (key == "hasBackground") return hasBackground_;
    if (key == "isEditable") return isEditable_;
    if (key == "isVisible") return isVisible_;
    if (key == "x") return x_;
    if (key == "y") return y_;
    if (key == "width") return width_;
    if (key == "height") return height_;
    if (key == "textColor") return Table::list({color_[0], color_[1], color_[2], color_[3]});
    return {};
}

bool TextInput::set(std::string_view key, const Value& value) {
    if (key == "text")
        text_ = value.isNil() ? std::string() : value.toString();
    else if (key == "placeholder")
        placeholder_ = value.isNil() ? std::string() : value.toString();
    else if (key == "isSecure")
        isSecure_ = value.truthy();
    else if (key == "inputType")
        inputType_ = value.stringOr("default");
    else if (key == "font")
        font_ = value;
    else if (key == "size")
        size_ = value.numberOr(size_);
    else if (key == "align")
        align_ = value.stringOr(align_);
    else if (key == "hasBackground")
        hasBackground_ = value.truthy();
    else if (key == "isEditable")
        isEditable_ = value.truthy();
    else if (key == "isVisible")
        isVisible_ = value.truthy();
    else if (key == "x")
        x_ = value.numberOr(x_);
    else if (key == "y")
        y_ = value.numberOr(y_);
    else if (key == "width")
        width_ = value.numberOr(width_);
    else if (key == "height")
        height_ = value.numberOr(height_);
    else
        return false;
    refreshView();
    return true;
}

void TextInput::setTextColor(double r, double g, double b, double a) {
    color_[0] = r;
    color_[1] = g;
    color_[2] = b;
    color_[3] = a;
    refreshView();
}

std::string TextInput::displayText() const {
    if (!isSecure_) return text_;
    return std::string(characterCount(text_), '*');
}

void TextInput::removeSelf() {
    if (removed_) return;
    removed_ = true;
    TextInputFocus::shared().dropIfFocused(this);
    refreshView();
}

void TextInput::dispatch(TablePtr event) {
    event->set("target", Value(std::static_pointer_cast<TextInput>(shared_from_this())));
    events_.dispatchEvent(event);
}

void TextInput::typeText(const std::string& utf8) {
    if (removed_ || !isEditable_ || utf8.empty()) return;
    std::string old = text_;
    text_ += utf8;
    refreshView();
    dispatch(makeEvent("userInput", {{"phase", "editing"},
                                     {"newCharacters", utf8},
                                     {"oldText", old},
                                     {"startPosition", static_cast<double>(characterCount(old) + 1)},
                                     {"text", text_}}));
}

void TextInput::deleteBack() {
    if (removed_ || !isEditable_ || text_.empty()) return;
    std::string old = text_;
    text_.erase(lastCharacterStart(text_));
    refreshView();
    dispatch(makeEvent("userInput", {{"phase", "editing"},
                                     {"newCharacters", ""},
                                     {"oldText", old},
                                     {"startPosition", static_cast<double>(characterCount(text_) + 1)},
                                     {"text", text_}}));
}

void TextInput::submit() {
    if (removed_) return;
    if (kind_ == Kind::Box) {
        typeText("\n");
        return;
    }
    dispatch(makeEvent("userInput", {{"phase", "submitted"}, {"text", text_}}));
}

TextInputFocus& TextInputFocus::shared() {
    static TextInputFocus focus;
    return focus;
}

void TextInputFocus::raiseViews() {
    live_.erase(std::remove_if(live_.begin(), live_.end(), [](const auto& w) { return w.expired(); }),
                live_.end());
    for (const auto& weak : live_) {
        if (auto input = weak.lock(); input && input->view_ && input->view_->parent())
            input->view_->toFront();
    }
}

void TextInputFocus::setKeyboardHooks(std::function<void()> start, std::function<void()> stop) {
    start_ = std::move(start);
    stop_ = std::move(stop);
}

void TextInputFocus::setKeyboardFocus(const TextInputPtr& input) {
    TextInputPtr old = focused_.lock();
    if (old == input) return;
    focused_.reset();
    if (old && !old->removed_)
        old->dispatch(makeEvent("userInput", {{"phase", "ended"}, {"text", old->text_}}));
    if (input && !input->removed_) {
        focused_ = input;
        if (start_)
            start_();
        else if (windowExists())
            SDL_StartTextInput();
        input->dispatch(makeEvent("userInput", {{"phase", "began"}}));
    } else if (old) {
        if (stop_)
            stop_();
        else if (windowExists())
            SDL_StopTextInput();
    }
}

void TextInputFocus::dropIfFocused(const TextInput* input) {
    if (focused_.lock().get() != input) return;
    focused_.reset();
    if (stop_)
        stop_();
    else if (windowExists())
        SDL_StopTextInput();
}

bool TextInputFocus::handleText(const std::string& utf8) {
    TextInputPtr input = focused_.lock();
    if (!input) return false;
    input->typeText(utf8);
    return true;
}

bool TextInputFocus::handleKey(const std::string& keyName, const std::string& phase) {
    TextInputPtr input = focused_.lock();
    if (!input) return false;
    const bool down = phase == "down";
    if (keyName == "deleteBack") {
        if (down) input->deleteBack();
        return true;
    }
    if (keyName == "enter") {
        if (down) input->submit();
        return true;
    }
    return false;
}

bool TextInputFocus::type(const std::string& text) {
    if (!focused_.lock()) return false;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t nl = text.find('\n', start);
        std::string part = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!part.empty()) handleText(part);
        if (nl == std::string::npos) break;
        handleKey("enter", "down");
        handleKey("enter", "up");
        start = nl + 1;
    }
    return true;
}

Value TextInputFocus::textInputListener() {
    if (!textListener_.isNil()) return textListener_;
    return textListener_ = Value([this](const Args& args) -> Args {
               TablePtr event = args.empty() ? nullptr : args[0].tableOr();
               if (!event) return {};
               return {Value(handleText(event->get("text").stringOr("")))};
           });
}

Value TextInputFocus::keyListener() {
    if (!keyListener_.isNil()) return keyListener_;
    return keyListener_ = Value([this](const Args& args) -> Args {
               TablePtr event = args.empty() ? nullptr : args[0].tableOr();
               if (!event) return {};
               bool used = handleKey(event->get("keyName").stringOr(""), event->get("phase").stringOr(""));
               return {used ? Value(true) : Value()};
           });
}

} // namespace engine
