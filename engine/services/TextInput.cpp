/*
 * Implements text inputs drawn with ordinary display objects, and the single focus that decides
 * which of them gets the typed text and keys. Key and text events enter through TextInputFocus,
 * which calls the editing methods of the focused input; these change the text and the caret,
 * redraw, and then send a "userInput" event. The caret is stored as a byte offset into the UTF-8
 * text but reported and set in characters, so edits step from boundary to boundary. Each change of
 * state rebuilds the view's children from the fields, so the fields, not the display objects, hold
 * the truth.
 */
#include "engine/services/TextInput.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// UTF-8 continuation bytes have the form 10xxxxxx, so the top two bits decide.
bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

/// The character boundaries of a UTF-8 text are its start, its end and every byte that is no
/// continuation byte; a stray continuation byte at the start counts with the first character.
std::size_t nextBoundary(const std::string& s, std::size_t i) {
    if (i >= s.size()) return s.size();
    ++i;
    while (i < s.size() && isContinuation(static_cast<unsigned char>(s[i])))
        ++i;
    return i;
}

// Steps back one byte, then over continuation bytes to the lead byte: in "aé" (3 bytes) offset 3
// goes to 2, a continuation byte, and on to 1. Offsets past the end are first brought back to it.
std::size_t previousBoundary(const std::string& s, std::size_t i) {
    if (i == 0) return 0;
    i = std::min(i, s.size()) - 1;
    while (i > 0 && isContinuation(static_cast<unsigned char>(s[i])))
        --i;
    return i;
}

/// The characters before byte offset `end`.
std::size_t charactersBefore(const std::string& s, std::size_t end) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size() && i < end; i = nextBoundary(s, i))
        ++n;
    return n;
}

std::size_t characterCount(const std::string& s) {
    return charactersBefore(s, s.size());
}

/// The byte offset after `characters` characters (the end when the text is shorter).
std::size_t offsetOfCharacter(const std::string& s, std::size_t characters) {
    std::size_t i = 0;
    for (; characters > 0 && i < s.size(); --characters)
        i = nextBoundary(s, i);
    return i;
}

/// Where each laid-out line begins in the text: the layout drops the line feed (with a carriage
/// return before it) or the one space where it breaks a line, and nothing inside a broken word.
std::vector<std::size_t> lineStarts(const std::string& text, const std::vector<std::string>& lines) {
    std::vector<std::size_t> starts;
    std::size_t p = 0;
    for (const std::string& line : lines) {
        // Usually the line sits right at p. If the layout dropped more than expected, the line is
        // searched for further on, and the walk ends when it is not found, so there can be fewer
        // starts than lines.
        if (text.compare(p, line.size(), line) != 0) {
            std::size_t found = text.find(line, p);
            if (found == std::string::npos) break;
            p = found;
        }
        starts.push_back(p);
        p += line.size();
        // Skips what the break swallowed, at most one line end or one space. "ab cd" broken at the
        // space gives the starts 0 and 3; "ab\r\ncd" gives 0 and 4.
        if (p < text.size() && text[p] == '\r' && (p + 1 == text.size() || text[p + 1] == '\n')) ++p;
        if (p < text.size() && (text[p] == '\n' || text[p] == ' ')) ++p;
    }
    // Callers index the first entry without a check, so the list must not be empty.
    if (starts.empty()) starts.push_back(0);
    return starts;
}

// Guards the SDL text input calls, so that focus also works in a run without video or a window.
bool windowExists() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    return SDL_GetKeyboardFocus() != nullptr || SDL_GetWindowFromID(1) != nullptr;
}

} // namespace

// The text's lines as the view draws them, for placing the caret: where each begins in the caret
// text, its left edge and its top in content units.
struct TextInput::CaretLayout {
    std::string text;
    // lines, starts and lefts run in parallel: entry i of each describes the same drawn line.
    std::vector<std::string> lines;
    std::vector<std::size_t> starts;
    std::vector<double> lefts;
    double top = 0;
    double lineHeight = 0;
    std::string font;
    double fontSize = 0;
};

TextInput::TextInput(Kind kind, double x, double y, double width, double height)
    : kind_(kind), x_(x), y_(y), width_(width), height_(height) {}

// The view is made here and not in the constructor, because refreshView needs weak_from_this,
// which works only once a shared_ptr owns the object. The focus object keeps just a weak
// reference, so being listed does not keep an input alive; expired entries are swept out on each
// call.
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

// Throws away the view's children and builds them anew from the fields, keeping the group itself.
// Without a current runtime, or after removal, it takes the view down instead, so it can be called
// in any state. Child pointers held from before the call, such as the caret's, no longer belong to
// the view.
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
    // The touch listener holds the input weakly. A strong reference would close a ring from input
    // to view to area to listener and back, and the input would never be freed.
    std::weak_ptr<TextInput> weak = std::static_pointer_cast<TextInput>(shared_from_this());
    auto area = newRect(view_.get(), x_, y_, width_, height_);
    if (hasBackground_) {
        area->setFillColor(Color{1, 1, 1, 1});
        area->setStrokeColor(Color{0.6f, 0.6f, 0.6f, 1});
        area->setStrokeWidth(1);
    } else {
        // Without a background the area is not drawn but must still take touches, or the input
        // could not be focused by touching it.
        area->setVisible(false);
        area->setTouchableWhileHidden(true);
    }
    // A touch on the input gives it the keyboard focus, as a native field does.
    area->addEventListener("touch", Value([weak](const Args& args) -> Args {
                               TablePtr event = args.empty() ? nullptr : args[0].tableOr();
                               auto input = weak.lock();
                               if (!input || !event) return {};
                               if (event->get("phase") == Value("began")) {
                                   // Focus comes first because gaining it puts the caret at the
                                   // end; the touched place then replaces that.
                                   TextInputFocus::shared().moveTo(input);
                                   input->placeCaretAt(event->get("x").numberOr(0),
                                                       event->get("y").numberOr(0));
                               }
                               return {Value(true)};
                           }));
    // The placeholder stands in only while the text is empty, and is never masked, even for a
    // secure input.
    std::string shown = text_.empty() ? placeholder_ : displayText();
    if (shown.empty()) {
        drawCaret();
        return;
    }
    TextOptions options;
    options.text = shown;
    // Without a size of its own the text takes half the input's height, but at least 8: a height
    // of 30 gives 15, a height of 12 gives 8. caretLayout repeats this rule and the wrap width
    // below, and the two must stay equal or the caret drifts from the text.
    options.fontSize = size_ > 0 ? size_ : std::max(8.0, height_ * 0.5);
    options.font = font_.isString() ? font_.asString() : std::string();
    options.align = textAlignFromName(align_);
    options.width = kind_ == Kind::Box ? std::max(1.0, width_ - 8) : 0;
    auto text = newText(view_.get(), options);
    // Leaves 4 units free at either side. Positions are centres: with x_ 100, width_ 80 and a
    // left-aligned text 20 wide, the centre is 100 - 36 + 10 = 74, so the text begins at 64, 4
    // units inside the edge at 60.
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
    text->setTouchableWhileHidden(false);
    drawCaret();
}

// Unknown keys give nil. "caretPosition" is in characters, and "text" is the real text even when
// the input is secure; "displayText" is the masked one.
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
    if (key == "caretPosition") return static_cast<double>(caretPosition());
    if (key == "textColor") return Table::list({color_[0], color_[1], color_[2], color_[3]});
    return {};
}

// Returns false for a key it does not know, and changes nothing then. Numeric properties keep
// their old value when given something that is no number.
bool TextInput::set(std::string_view key, const Value& value) {
    // The text and the caret position return early because their setters already redraw.
    if (key == "text") {
        setText(value.isNil() ? std::string() : value.toString());
        return true;
    }
    if (key == "caretPosition") {
        // A value that is no count of characters leaves the caret where it is.
        const double characters = value.numberOr(-1);
        if (characters >= 0)
            setCaretPosition(characters >= double(text_.size()) ? text_.size() : std::size_t(characters));
        return true;
    }
    if (key == "placeholder")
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

// One star per character and not per byte, so "é", two bytes long, shows a single star.
std::string TextInput::displayText() const {
    if (!isSecure_) return text_;
    return std::string(characterCount(text_), '*');
}

// removed_ is set before the focus is dropped, because dropping it redraws: with the flag set,
// that redraw takes the view down and does not rebuild it. A second call does nothing.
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

// Keeps the caret after the same number of characters, not bytes. With the caret after "hé" (byte
// 3, character 2), a new text "abcd" puts it at byte 2; a shorter text puts it at the end. No
// "userInput" event is sent, so listeners hear only of edits made through the editing methods.
void TextInput::setText(std::string text) {
    const std::size_t characters = charactersBefore(text_, caret_);
    text_ = std::move(text);
    caret_ = offsetOfCharacter(text_, characters);
    refreshView();
}

std::size_t TextInput::caretPosition() const {
    return charactersBefore(text_, caret_);
}

void TextInput::setCaretPosition(std::size_t characters) {
    caret_ = offsetOfCharacter(text_, characters);
    caretMoved();
}

// Returns the text as drawn, with the caret's byte offset in it. In the masked text each character
// is one byte, so there the character count serves as the offset.
std::string TextInput::caretText(std::size_t* offset) const {
    if (!isSecure_) {
        *offset = caret_;
        return text_;
    }
    *offset = charactersBefore(text_, caret_);
    return displayText();
}

// Measures the text again with the same font, size, wrap width and margins as refreshView, and
// works out each line's left edge. It measures the input's own text and never the placeholder, so
// an empty input gets the caret where typing would begin.
TextInput::CaretLayout TextInput::caretLayout() const {
    CaretLayout out;
    std::size_t offset = 0;
    out.text = caretText(&offset);
    out.fontSize = size_ > 0 ? size_ : std::max(8.0, height_ * 0.5);
    out.font = font_.isString() ? font_.asString() : std::string();
    const double wrap = kind_ == Kind::Box ? std::max(1.0, width_ - 8) : 0;
    TextLayout layout = measureText(out.text, out.font, out.fontSize, wrap);
    out.lines = layout.lines;
    // An empty text may lay out to no lines; one empty line gives the caret a place to stand.
    if (out.lines.empty()) {
        out.lines.push_back(out.text);
        layout.lineWidths.assign(1, 0);
    }
    out.lineHeight = layout.lineHeight > 0 ? layout.lineHeight : out.fontSize;
    const TextAlign align = textAlignFromName(align_);
    // The box the lines are aligned in, as the view places the text.
    double boxLeft = 0, boxWidth = 0;
    if (kind_ == Kind::Field) {
        const double inner = width_ / 2 - 4;
        boxWidth = layout.width;
        const double centre = align == TextAlign::Left    ? x_ - inner + boxWidth / 2
                              : align == TextAlign::Right ? x_ + inner - boxWidth / 2
                                                          : x_;
        boxLeft = centre - boxWidth / 2;
        // A field centres its lines on y_, while a box starts them 4 units below its top edge.
        out.top = y_ - out.lineHeight * double(out.lines.size()) / 2;
    } else {
        boxWidth = wrap;
        boxLeft = x_ - boxWidth / 2;
        out.top = y_ - height_ / 2 + 4;
    }
    out.starts = lineStarts(out.text, out.lines);
    // Drops lines whose start was not found, so that every index into lines is valid for starts
    // and lefts too.
    out.lines.resize(out.starts.size());
    for (std::size_t i = 0; i < out.lines.size(); ++i) {
        const double w = i < layout.lineWidths.size() ? layout.lineWidths[i] : 0;
        out.lefts.push_back(align == TextAlign::Center  ? boxLeft + (boxWidth - w) / 2
                            : align == TextAlign::Right ? boxLeft + boxWidth - w
                                                        : boxLeft);
    }
    return out;
}

TextInput::CaretPlace TextInput::caretPlace() const {
    const CaretLayout layout = caretLayout();
    std::size_t offset = 0;
    caretText(&offset);
    std::size_t line = 0;
    // Finds the last line that starts at or before the caret. In "ab cd" broken after "ab", offset
    // 2 stays at the end of the first line and offset 3 opens the second.
    while (line + 1 < layout.starts.size() && layout.starts[line + 1] <= offset)
        ++line;
    const std::string& text = layout.lines[line];
    // The inner min keeps the unsigned subtraction from wrapping when the caret lies before the
    // first line's start. The outer one holds the caret at the line's end when it stands within a
    // dropped line break.
    const std::size_t inLine = std::min(offset - std::min(offset, layout.starts[line]), text.size());
    const double before = measureText(text.substr(0, inLine), layout.font, layout.fontSize).width;
    return {layout.lefts[line] + before, layout.top + (double(line) + 0.5) * layout.lineHeight,
            layout.lineHeight};
}

// Picks the line under the point, then the character boundary in it whose x is nearest. Points
// above the text use the first line and points below it the last.
void TextInput::placeCaretAt(double x, double y) {
    const CaretLayout layout = caretLayout();
    // The row is tested for being finite and positive before the cast to an unsigned type, which
    // cannot take negative or infinite values.
    const double row = std::floor((y - layout.top) / layout.lineHeight);
    const std::size_t line =
        std::isfinite(row) && row > 0 ? std::min(std::size_t(row), layout.lines.size() - 1) : 0;
    const std::string& text = layout.lines[line];
    std::size_t best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    // The end of the line is a candidate too, so the loop stops only after measuring it. On a tie
    // the earlier boundary wins, since the comparison is strict.
    for (std::size_t b = 0;; b = nextBoundary(text, b)) {
        const double at =
            layout.lefts[line] + measureText(text.substr(0, b), layout.font, layout.fontSize).width;
        if (std::abs(at - x) < bestDistance) {
            bestDistance = std::abs(at - x);
            best = b;
        }
        if (b >= text.size()) break;
    }
    const std::size_t offset = layout.starts[line] + best;
    // In masked text the offset counts stars, that is characters, and has to be turned back into
    // bytes of the real text.
    caret_ = isSecure_ ? offsetOfCharacter(text_, offset) : std::min(offset, text_.size());
    caretMoved();
}

// Called as the last step of refreshView, so that the caret lies over the text. The old caret was
// removed with the other children, and the pointer is dropped first so that update does not touch
// it when no new one is drawn.
void TextInput::drawCaret() {
    caretView_.reset();
    if (!hasFocus_ || !isEditable_ || !view_) return;
    const CaretPlace place = caretPlace();
    caretView_ = newRect(view_.get(), place.x, place.y, 2, place.height);
    caretView_->setName("caret");
    caretView_->setFillColor(Color{static_cast<float>(color_[0]), static_cast<float>(color_[1]),
                                   static_cast<float>(color_[2]), static_cast<float>(color_[3])});
    caretView_->setTouchableWhileHidden(false);
    // Sets the blink state at once; otherwise a redraw during the dark half would flash the caret.
    if (Runtime* runtime = Runtime::currentOrNull()) update(runtime->clock().now());
}

void TextInput::update(double nowMs) {
    if (!caretView_) return;
    const double since = std::max(0.0, nowMs - caretSince_);
    // One cycle lasts twice kCaretBlinkMs, visible in the first half and hidden in the second,
    // counted from the last caret move.
    caretView_->setVisible(std::fmod(since, 2 * kCaretBlinkMs) < kCaretBlinkMs);
}

// Restarts the blink before redrawing, because drawCaret reads caretSince_. The caret is therefore
// visible right after each move and does not vanish while someone types.
void TextInput::caretMoved() {
    if (Runtime* runtime = Runtime::currentOrNull()) caretSince_ = runtime->clock().now();
    refreshView();
}

// Gaining focus puts the caret at the end of the text and starts the blink. The final redraw adds
// the caret or leaves it out according to hasFocus_, which must be set by then.
void TextInput::focusChanged(bool focused) {
    hasFocus_ = focused;
    if (focused) {
        caret_ = text_.size();
        blink_.start(std::static_pointer_cast<TextInput>(shared_from_this()));
    } else {
        blink_.stop();
    }
    caretMoved();
}

// Redraws first, so listeners find the view and the caret already up to date. "startPosition"
// counts from 1 and "caretPosition" counts the characters before the caret: typing "x" after the
// "a" of "ab" reports 2 for both.
void TextInput::dispatchEditing(const std::string& newCharacters, const std::string& oldText,
                                std::size_t startCharacter) {
    caretMoved();
    dispatch(makeEvent("userInput", {{"phase", "editing"},
                                     {"newCharacters", newCharacters},
                                     {"oldText", oldText},
                                     {"startPosition", static_cast<double>(startCharacter + 1)},
                                     {"text", text_},
                                     {"caretPosition", static_cast<double>(caretPosition())}}));
}

// Inserts at the caret and moves it past the new bytes. The start is counted before the insertion,
// while caret_ still marks the old place.
void TextInput::typeText(const std::string& utf8) {
    if (removed_ || !isEditable_ || utf8.empty()) return;
    std::string old = text_;
    const std::size_t start = charactersBefore(text_, caret_);
    text_.insert(caret_, utf8);
    caret_ += utf8.size();
    dispatchEditing(utf8, old, start);
}

// Removes one whole character, however many bytes it has: in "aé" with the caret at byte 3, from
// is 1 and two bytes go. At the start of the text nothing happens and no event is sent.
void TextInput::deleteBack() {
    if (removed_ || !isEditable_ || caret_ == 0) return;
    std::string old = text_;
    const std::size_t from = previousBoundary(text_, caret_);
    text_.erase(from, caret_ - from);
    caret_ = from;
    dispatchEditing("", old, charactersBefore(text_, from));
}

// The caret keeps its offset, as the text behind it moves up; at the end of the text this does
// nothing.
void TextInput::deleteForward() {
    if (removed_ || !isEditable_ || caret_ >= text_.size()) return;
    std::string old = text_;
    text_.erase(caret_, nextBoundary(text_, caret_) - caret_);
    dispatchEditing("", old, charactersBefore(text_, caret_));
}

// The four caret moves send no event, and at either end of the text the caret stays put.
void TextInput::moveCaretLeft() {
    caret_ = previousBoundary(text_, caret_);
    caretMoved();
}

void TextInput::moveCaretRight() {
    caret_ = nextBoundary(text_, caret_);
    caretMoved();
}

void TextInput::moveCaretHome() {
    caret_ = 0;
    caretMoved();
}

void TextInput::moveCaretEnd() {
    caret_ = text_.size();
    caretMoved();
}

// Enter in a box is a line feed typed like other text, so it reports "editing". In a field it
// reports "submitted", leaving the text and the focus as they are.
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

// Sweeps out freed inputs, then brings each remaining view to the front in order of creation, so
// where two overlap the one made later ends on top. ServicesBinding calls it every frame, which
// keeps the inputs above objects added to the stage since.
void TextInputFocus::raiseViews() {
    live_.erase(std::remove_if(live_.begin(), live_.end(), [](const auto& w) { return w.expired(); }),
                live_.end());
    for (const auto& weak : live_) {
        if (auto input = weak.lock(); input && input->view_ && input->view_->parent())
            input->view_->toFront();
    }
}

// A hook that is set replaces the matching SDL call; an empty function brings the SDL call back.
void TextInputFocus::setKeyboardHooks(std::function<void()> start, std::function<void()> stop) {
    start_ = std::move(start);
    stop_ = std::move(stop);
}

// Moves the focus in a fixed order: the old input loses its caret and reports "ended", then the
// new one gets its caret and reports "began". Null, or an input already removed, just clears the
// focus. Moving to the input that has it already does nothing and sends no events.
void TextInputFocus::moveTo(const TextInputPtr& input) {
    TextInputPtr old = focused_.lock();
    if (old == input) return;
    focused_.reset();
    if (old) old->focusChanged(false);
    if (old && !old->removed_)
        old->dispatch(makeEvent("userInput", {{"phase", "ended"}, {"text", old->text_}}));
    if (input && !input->removed_) {
        focused_ = input;
        input->focusChanged(true);
        if (start_)
            start_();
        else if (windowExists())
            SDL_StartTextInput();
        // Sent after the keyboard has been started, with the input already focused.
        input->dispatch(makeEvent("userInput", {{"phase", "began"}}));
    } else if (old) {
        // The keyboard is stopped only when nothing takes over the focus; going from one input to
        // another leaves it running.
        if (stop_)
            stop_();
        else if (windowExists())
            SDL_StopTextInput();
    }
}

// Used on removal. Unlike moveTo it sends no "ended" event, and it leaves the focus alone when
// another input holds it.
void TextInputFocus::dropIfFocused(const TextInput* input) {
    TextInputPtr focused = focused_.lock();
    if (focused.get() != input) return;
    focused_.reset();
    focused->focusChanged(false);
    if (stop_)
        stop_();
    else if (windowExists())
        SDL_StopTextInput();
}

// True means that a focused input took the text, even if it is not editable and so ignored it.
bool TextInputFocus::handleText(const std::string& utf8) {
    TextInputPtr input = focused_.lock();
    if (!input) return false;
    input->typeText(utf8);
    return true;
}

// Acts on "down" only, but claims the "up" of the same key as well, so that other code does not
// see half a key press. Keys not handled here, and all keys while nothing is focused, return
// false.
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
    using Edit = void (TextInput::*)();
    static const std::pair<const char*, Edit> kCaretKeys[] = {
        {"deleteForward", &TextInput::deleteForward},
        {"left", &TextInput::moveCaretLeft},
        {"right", &TextInput::moveCaretRight},
        {"home", &TextInput::moveCaretHome},
        {"end", &TextInput::moveCaretEnd},
    };
    for (const auto& caretKey : kCaretKeys) {
        if (keyName != caretKey.first) continue;
        if (down) (input.get()->*caretKey.second)();
        return true;
    }
    return false;
}

// Types a text as a user would, turning each line feed into a press of enter. "ab\ncd" types "ab",
// submits a field or breaks the line in a box, then types "cd".
bool TextInputFocus::type(const std::string& text) {
    if (!focused_.lock()) return false;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t nl = text.find('\n', start);
        std::string part = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        // The focus is looked up afresh for each part, so if a listener drops it on enter, the
        // remaining text goes nowhere.
        if (!part.empty()) handleText(part);
        if (nl == std::string::npos) break;
        handleKey("enter", "down");
        handleKey("enter", "up");
        start = nl + 1;
    }
    return true;
}

// Created once and then returned unchanged, because the same value is needed to remove the
// listener later.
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
               // Returns nil and not false for a key that was not used, whereas the text listener
               // returns a plain true or false.
               return {used ? Value(true) : Value()};
           });
}

} // namespace engine
