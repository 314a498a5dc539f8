#pragma once
// A block of text wrapped word by word into lines of a given width, edited with a tap: the tap
// opens the engine's native multi-line text box (a secure single-line field for passwords) over
// the shown text, every edit is copied back and wrapped again, and the native input closes on the
// next tap, on Return (a line feed) or on a submit. The text box is a plain record, not a game
// object; its owner calls remove() when the screen goes.
//
// `maxLength` counts bytes: a longer text is cut to its longest prefix of whole UTF-8 characters
// within the limit.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/services/TextInput.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class QVTextBox : public engine::Object {
public:
    std::string_view typeName() const override { return "QVTextBox"; }

    /// A new text box with its text area built. The caller's record gains the defaults.
    static std::shared_ptr<QVTextBox> new_(engine::TablePtr params);

    /// Rebuilds the text area from the text.
    void updateText();
    /// Opens the native input over the text.
    void addEditableTextField();
    /// Ends the input: an open native input is removed and onSubmitCallback runs; the text area
    /// is shown and the keyboard focus cleared.
    void removeEditableTextField();
    void handlerFunction(const engine::TablePtr& event);
    /// Removes the text area and the touch area, releases the focuses and removes an open
    /// native input without onSubmitCallback.
    void remove();

    /// The lines the text wraps into (what the text area shows), by the measuring function.
    static std::vector<std::string> wrapLines(const std::string& text, double width,
                                              const std::function<double(const std::string&)>& measure);

    /// The parameters with their defaults.
    engine::TablePtr params;
    const std::string& text() const { return text_; }
    bool isEditing() const { return isEditing_; }
    const engine::RectPtr& touchArea() const { return touchArea_; }
    const engine::GroupPtr& textArea() const { return textArea_; }
    const engine::TextInputPtr& nativeTextField() const { return nativeTextField_; }
    /// The shown lines, top to bottom.
    std::vector<engine::DisplayObjectPtr> lineObjects() const;

    /// "text", "isEditing", "touchArea", "textArea", "nativeTextField" and the parameters.
    engine::Value get(std::string_view key) const override;

private:
    bool handleTouch(const engine::TablePtr& event);
    void endInput();
    void releaseFocus();
    engine::Group* group() const;

    std::string text_;
    bool isEditing_ = false;
    bool isPassword_ = false;
    std::optional<std::size_t> maxLength_;
    engine::RectPtr touchArea_;
    engine::GroupPtr textArea_;
    engine::TextInputPtr nativeTextField_;
    engine::Value touchListener_, inputListener_;
};

using QVTextBoxPtr = std::shared_ptr<QVTextBox>;

} // namespace qv
