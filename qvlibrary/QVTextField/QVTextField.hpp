#pragma once
// An editable line of text drawn in the game's own font, colours and layout, while the typing
// happens in the engine's native text field.
//
// The field group (a display group with game-object features) holds the optional background
// image and the text group (clipped by an optional mask), which holds the touch area and the text
// area. A touch on the field opens a native single-line field over it and takes the stage's touch
// focus, so the next touch anywhere on the screen ends the input; every edit is copied back into
// the shown text. The input also ends on Return, on a pasted line feed, on the back key and when
// the native field loses the keyboard focus; each ending calls onSubmitCallback once.
//
// `maxLength` counts bytes: a longer text is cut to its longest prefix of whole UTF-8 characters
// within the limit, so a character is never split.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/services/TextInput.hpp"
#include "qvlibrary/QVGameObject.hpp"

#include <memory>
#include <optional>
#include <string>

namespace qv {

class QVTextField : public engine::Group, public GameObject {
public:
    std::string_view typeName() const override { return "QVTextField"; }

    /// A new field (not started). The caller's record gains the defaults (see the .cpp).
    static std::shared_ptr<QVTextField> new_(engine::TablePtr params);

    /// Stores the text and rebuilds the text area.
    void setText(const std::string& text);
    /// Rebuilds the text area from the stored text.
    void updateText();
    /// Opens the native field over the field, with the keyboard focus.
    void addEditableTextField();
    /// Removes the native field, shows the text area and clears the keyboard focus (no submit,
    /// the editing state stays).
    void removeEditableTextField();
    /// Ends the input (what the back key, a touch while editing and a submit do).
    void cancelInputText();
    void cancelInputTextClosure() { cancelInputText(); }
    /// Handles the native field's "userInput" events.
    void handlerFunction(const engine::TablePtr& event);
    /// What stopping does, without stopping the game object.
    void remove();

    /// The text as shown for a password: one "*" per UTF-8 character.
    static std::string maskedText(const std::string& text);
    /// The longest prefix of whole UTF-8 characters of at most maxBytes bytes.
    static std::string cutToWholeCharacters(const std::string& text, std::size_t maxBytes);
    /// Runs of whitespace become one space and leading whitespace goes (as typed).
    static std::string collapseWhitespace(const std::string& text);
    /// collapseWhitespace, then trailing whitespace goes too.
    static std::string trimWhitespace(const std::string& text);

    /// The field record: the parameters with their defaults, `text` the current text.
    engine::TablePtr textField;
    const std::string& text() const { return text_; }
    bool isEditing() const { return isEditing_; }
    const engine::RectPtr& touchArea() const { return touchArea_; }
    const engine::GroupPtr& textArea() const { return textArea_; }
    const engine::GroupPtr& textGroup() const { return textGroup_; }
    const engine::TextInputPtr& nativeTextField() const { return nativeTextField_; }
    /// The touch listener of the touch area and the back-key listener of an open field.
    const engine::Value& touchListener() const { return touchListener_; }
    const engine::Value& backKeyListener() const { return backKeyListener_; }

    engine::Value get(std::string_view key) const override;

private:
    void onStart();
    void onStop();
    bool handleTouch(const engine::TablePtr& event);
    void releaseFocus();
    void callCallback(const char* name, engine::Args args);

    std::string text_;
    bool isEditing_ = false;
    bool isPassword_ = false;
    bool trim_ = false;
    std::optional<std::size_t> maxLength_;
    engine::DisplayObjectPtr background_;
    engine::GroupPtr textGroup_;
    engine::RectPtr touchArea_;
    engine::GroupPtr textArea_;
    engine::TextInputPtr nativeTextField_;
    engine::Value touchListener_, backKeyListener_, inputListener_;
};

using QVTextFieldPtr = std::shared_ptr<QVTextField>;

} // namespace qv
