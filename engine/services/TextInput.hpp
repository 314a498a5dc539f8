#pragma once
// Native text entry on a desktop: single-line text fields (secure entry for passwords) and
// multi-line text boxes, fed by the runtime's "textInput" events and "key" events while one of
// them has the keyboard focus.
//
// Listing for tests and the scenario runner (`type "TEXT"`): TextInputFocus::focused() and
// TextInputFocus::type(text) here. Alerts are in engine/services/NativeDialogs.hpp; opened URLs,
// mails and shares in engine/services/System.hpp; notifications in
// engine/services/LocalNotifications.hpp.
//
// Events (listeners added with addEventListener("userInput", ...)), each with target = the input:
//   {phase = "began"}                      the input got the keyboard focus
//   {phase = "editing", newCharacters, oldText, startPosition, text, caretPosition}
//                                          typed text or a deleted character; startPosition is
//                                          the 1-based character position where the change
//                                          begins in oldText, caretPosition the caret's after it
//   {phase = "submitted", text}            Return in a single-line field
//   {phase = "ended", text}                the input lost the keyboard focus
// The caret: text goes in at the caret, which stands between two whole characters (counted by
// caretPosition, the characters before it). Keys: "deleteBack" (Backspace) deletes the character
// before the caret, "deleteForward" (Delete) the one after it; "left" and "right" move it by one
// character, "home" and "end" to the start and the end of the text; "enter" (Return) submits a
// field and types a line feed into a box. An input that gets the focus has its caret at the end;
// new text from the program keeps the caret's position where the text is long enough.
//
// With a runtime, an input is drawn by the engine as display objects on top of the stage (its
// background when hasBackground, its text as shown, and while it has the focus and is editable, the
// caret: a thin line in the text's colour at the insertion point, named "caret"). The caret blinks
// on the engine clock (kCaretBlinkMs on, as long off) and shows steadily from each edit or move,
// so it stays on while typing. A touch on an input gives it the focus and puts the caret at the
// character boundary nearest to the touch.

#include "engine/core/Events.hpp"
#include "engine/core/Value.hpp"
#include "engine/display/FrameSubscription.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Group;
class Rect;

/// How long the caret shows, and then hides, in one blink (engine milliseconds).
inline constexpr double kCaretBlinkMs = 500;

class TextInput : public Object {
public:
    enum class Kind { Field, Box };

    TextInput(Kind kind, double x, double y, double width, double height);
    /// A single-line field / a multi-line box, centred at (x, y) in content units.
    static std::shared_ptr<TextInput> newTextField(double x, double y, double width, double height);
    static std::shared_ptr<TextInput> newTextBox(double x, double y, double width, double height);

    std::string_view typeName() const override { return kind_ == Kind::Field ? "TextField" : "TextBox"; }
    /// Fields: text, isSecure, inputType, font, size, align, hasBackground, isEditable,
    /// placeholder, isVisible, x, y, width, height, caretPosition (the characters before the
    /// caret; set, it is clamped to the text), and the read-only displayText (the text as shown:
    /// one "*" per character of a secure field) and textColor {r, g, b, a}.
    Value get(std::string_view key) const override;
    bool set(std::string_view key, const Value& value) override;

    Kind kind() const { return kind_; }
    const std::string& text() const { return text_; }
    /// Sets the text without an event (as a program does).
    void setText(std::string text);
    void setTextColor(double r, double g, double b, double a = 1);
    /// The text as shown.
    std::string displayText() const;

    void addEventListener(const std::string& name, const Value& listener) {
        events_.addEventListener(name, listener);
    }
    bool removeEventListener(const std::string& name, const Value& listener) {
        return events_.removeEventListener(name, listener);
    }
    EventDispatcher& events() { return events_; }

    /// Removes the input: it loses the keyboard focus (without an event) and takes no more text.
    void removeSelf();
    bool isRemoved() const { return removed_; }

    /// The display group that draws the input (null without a runtime).
    const std::shared_ptr<Group>& view() const { return view_; }
    /// Redraws the view from the input's state.
    void refreshView();

    /// The characters before the caret.
    std::size_t caretPosition() const;
    /// Puts the caret after `characters` characters (clamped to the text).
    void setCaretPosition(std::size_t characters);
    /// Puts the caret at the character boundary nearest to a content point (the line under it in
    /// a box).
    void placeCaretAt(double x, double y);
    /// Where the caret stands in content units: the middle of its line, and the line's height.
    struct CaretPlace {
        double x = 0, y = 0, height = 0;
    };
    CaretPlace caretPlace() const;
    /// The caret's line (null while it is not drawn).
    const std::shared_ptr<Rect>& caretView() const { return caretView_; }

    // Edits and moves as the keyboard makes them; each edit dispatches its "userInput" event.
    void typeText(const std::string& utf8);
    void deleteBack();
    void deleteForward();
    void moveCaretLeft();
    void moveCaretRight();
    void moveCaretHome();
    void moveCaretEnd();
    void submit();

    /// The blink, once a frame while the input has the focus (the runtime's frames call it).
    void update(double nowMs);

private:
    friend class TextInputFocus;
    static std::shared_ptr<TextInput> make(Kind kind, double x, double y, double width, double height);
    void dispatch(TablePtr event);
    void dispatchEditing(const std::string& newCharacters, const std::string& oldText,
                         std::size_t startCharacter);
    /// The focus came or went: the caret goes to the end and blinks, or hides.
    void focusChanged(bool focused);
    /// The caret moved or the text changed: it shows steadily from now, and is redrawn.
    void caretMoved();
    /// The text as laid out for the caret (the display text, never the placeholder) and the
    /// caret's byte offset in it.
    std::string caretText(std::size_t* offset) const;
    struct CaretLayout;
    CaretLayout caretLayout() const;
    /// Adds the caret's line to the view while the input has the focus and is editable.
    void drawCaret();

    Kind kind_;
    double x_, y_, width_, height_;
    std::string text_;
    std::size_t caret_ = 0; // byte offset into text_, on a character boundary
    bool hasFocus_ = false;
    double caretSince_ = 0; // engine time the caret last moved
    std::shared_ptr<Rect> caretView_;
    FrameSubscription blink_;
    std::string placeholder_;
    bool isSecure_ = false;
    std::string inputType_ = "default";
    Value font_;
    double size_ = 0;
    std::string align_ = "left";
    double color_[4] = {0, 0, 0, 1};
    bool hasBackground_ = true;
    bool isEditable_ = true;
    bool isVisible_ = true;
    bool removed_ = false;
    EventDispatcher events_;
    std::shared_ptr<Group> view_;
};
using TextInputPtr = std::shared_ptr<TextInput>;

/// The keyboard focus of the program: which input receives typed text.
class TextInputFocus {
public:
    static TextInputFocus& shared();

    /// Gives the focus to `input` ("ended" to the one that had it, "began" to the new one) and
    /// starts the platform's text input; null clears the focus and stops it.
    void moveTo(const TextInputPtr& input);
    TextInputPtr focused() const { return focused_.lock(); }

    /// Text from the runtime's "textInput" event; false when no input has the focus.
    bool handleText(const std::string& utf8);
    /// A key from the runtime's "key" event; true when the focused input used it.
    bool handleKey(const std::string& keyName, const std::string& phase);
    /// What the scenario runner types: text with "\n" standing for Return. False when no input
    /// has the focus.
    bool type(const std::string& text);

    /// Listener values for the runtime's "textInput" and "key" events (the same value each time,
    /// so they can be removed again).
    Value textInputListener();
    Value keyListener();

    /// The platform's start/stop of text input (defaults: SDL_StartTextInput/SDL_StopTextInput
    /// when a window exists, nothing otherwise).
    void setKeyboardHooks(std::function<void()> start, std::function<void()> stop);

    /// Brings the views of the live inputs to the top of the stage (the runtime binding does it
    /// every frame, so native inputs float above the game).
    void raiseViews();

private:
    friend class TextInput;
    void dropIfFocused(const TextInput* input);

    std::weak_ptr<TextInput> focused_;
    std::vector<std::weak_ptr<TextInput>> live_;
    std::function<void()> start_;
    std::function<void()> stop_;
    Value textListener_;
    Value keyListener_;
};

} // namespace engine
