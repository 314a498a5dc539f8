#pragma once
// The stock controls' common parts: the base control group every control is made of, the
// placement of a control from its left/top or x/y options, the test whether a touch point lies
// within an object's on-screen bounds, the check of a control's options, and the published button
// constructor (which the library replaces with its own button).
//
// A base control is a group that starts at its parent's origin and anchors its content as one
// block: its anchorX/anchorY (0.5, 0.5 at first) pick the point of the box around its children
// that stands at its position, so a control anchored at 0, 0.5 has its left edge at x and its
// vertical middle at y. It carries an id, the control kind ("button", ...) and the folder its
// files are read from, and runs `_finalize()` once when it leaves the display for good (after its
// children and its own "finalize" listeners).

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "engine/files/Files.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine::widget {

/// The name the button constructor is published under; the button's error messages carry it.
inline constexpr const char* kButtonConstructorName = "widget.newButton";
/// The id of a control made without one.
inline constexpr const char* kDefaultControlId = "widget";

struct ControlOptions {
    std::string id = kDefaultControlId;
    std::string kind;
    files::Folder baseDir = files::Folder::Resource;
    double left = 0, top = 0;
};

/// The control options of an options record: `id` (a text or a number; the default id otherwise),
/// `baseDir` ("Resource", "Documents", "Temporary" or "Caches"; the resource folder otherwise),
/// `left` and `top` (numbers; 0 otherwise), with the given kind.
ControlOptions controlOptions(const TablePtr& options, std::string kind);

class Control : public Group {
public:
    explicit Control(ControlOptions options);

    std::string_view typeName() const override { return "control"; }

    const std::string& id() const { return options_.id; }
    const std::string& kind() const { return options_.kind; }
    files::Folder baseDir() const { return options_.baseDir; }
    /// The left and top the control was made with (its position comes from placement()).
    double left() const { return options_.left; }
    double top() const { return options_.top; }

    /// Runs once when the control is removed from the display (removeSelf, or its group's
    /// removal). Controls override it to let go of what they hold; the base does nothing.
    virtual void _finalize() {}

    /// Adds "id" and "kind".
    Value get(std::string_view key) const override;

protected:
    void finalizeTree() override;

private:
    ControlOptions options_;
};

using ControlPtr = std::shared_ptr<Control>;

/// A new base control, inserted into `parent` (null: the current runtime's stage, when there is one).
ControlPtr newControl(Group* parent, ControlOptions options);

/// The position a control takes from its options: on each axis, `x` (or `y`) when it is a
/// number; otherwise the position that puts the control's left (or top) edge at `left` (or `top`,
/// 0 when absent), given the control's current size, scale and anchor.
Point placement(const DisplayObject& control, const TablePtr& options);

/// Whether a point in content units lies within the object's on-screen bounds (its content
/// bounds, edges included).
bool withinBounds(const DisplayObject& object, double x, double y);
/// The same for the point `x`, `y` of a touch event (false when the event has no point).
bool withinBounds(const DisplayObject& object, const TablePtr& event);

/// Checks a control's options against its theme record: the members that are sizes or
/// positions (`left`, `top`, `x`, `y`, `width`, `height`, `fontSize`, in the options, and `width`,
/// `height`, `fontSize` in the theme) must be numbers when present, and `id` a text or a number.
/// Throws std::invalid_argument "ERROR: <constructorName>: <member> expected number, got <type>"
/// (for `id`: "expected string, got <type>"). Null records count as empty.
void checkOptions(const TablePtr& options, const TablePtr& theme,
                  std::string_view constructorName = kButtonConstructorName);

/// Builds a button from the caller's options and the active theme's button record.
using ButtonConstructor = std::function<DisplayObjectPtr(const TablePtr& options, const TablePtr& theme)>;
/// The button constructor in use; the library assigns its own. The engine's own throws
/// std::logic_error: the engine draws no buttons by itself.
ButtonConstructor& buttonConstructor();
void resetButtonConstructor();
/// The published button constructor: hands the options (an empty record when null) and the
/// active theme's "button" record (null when there is none) to buttonConstructor().
DisplayObjectPtr newButton(const TablePtr& options);

} // namespace engine::widget
