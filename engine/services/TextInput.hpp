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
//   {phase = "editing", newCharacters, oldText, startPosition, text}
//                                          typed text or a deleted character; startPosition is
//                                          the 1-based character position where the change
//                                          begins in oldText
//   {phase = "submitted", text}            Return in a single-line field
//   {phase = "ended", text}                the input lost the keyboard focus
// Keys: "deleteBack" (Backspace) deletes the last character; "enter" (Return) submits a field and
// types a line feed into a box. Text goes in at the end of the text.
//
// With a runtime, an input is drawn by the engine as display objects on top of the stage (its
// background when hasBackground, and its text as shown); a touch on it gives it the focus.

#include "engine/core/Events.hpp"
#include "engine/core/Value.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Group;

class TextInput : public Object {
public:
    enum class Kind { Field, Box };

    TextInput(Kind kind, double x, double y, double width, double height);
    /// A single-line field / a multi-line box, centred at (x, y) in content units.
    static std::shared_ptr<TextInput> newTextField(double x, double y, double width, double height);
    static std::shared_ptr<TextInput> newTextBox(double x, double y, double width, double height);

    std::string_view typeName() const override { return kind_ == Kind::Field ? "TextField" : "TextBox"; }
    /// Fields: text, isSecure, inputType, font, size, align, hasBackground, isEditable,
    /// placeholder, isVisible, x, y, width, height, and the read-only displayText (the text as
    /// shown: one "*" per character of a secure field) and textColor {r, g, b, a}.
    Value get(std::string_view key) const override;
    bool set(std::string_view key, const Value& value) override;

    Kind kind() const { return kind_; }
    const std::string& text() const { return text_; }
    /// Sets the text without an event (as a program does).
    void setText(std::string text) {
        text_ = std::move(text);
        refreshView();
    }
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

    // Edits as the keyboard makes them; each dispatches its "userInput" event.
    void typeText(const std::string& utf8);
    void deleteBack();
    void submit();

private:
    friend class TextInputFocus;
    static std::shared_ptr<TextInput> make(Kind kind, double x, double y, double width, double height);
    void dispatch(TablePtr event);

    Kind kind_;
    double x_, y_, width_, height_;
    std::string text_;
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
    void setKeyboardFocus(const TextInputPtr& input);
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
