/*
 * Holds the shared groundwork for widgets: reading and checking their option tables, creating and
 * placing controls, hit tests and the replaceable button constructor. controlOptions turns a table
 * into the options a Control keeps, and placement works out a position from the control's bounds
 * and the same kind of table. checkOptions throws on wrongly typed values, whereas controlOptions
 * quietly falls back to defaults, so errors surface only if the check is called. newButton passes
 * its options and the button theme to whichever constructor is installed.
 */
#include "engine/widget/Control.hpp"

#include "engine/widget/Theme.hpp"

#include <array>
#include <stdexcept>
#include <utility>

namespace engine::widget {

namespace {

// Names must match exactly, including case. An unknown name or a non-string gives the fallback.
files::Folder folderFromName(const Value& name, files::Folder fallback) {
    if (!name.isString()) return fallback;
    const std::string& s = name.asString();
    if (s == "Resource") return files::Folder::Resource;
    if (s == "Documents") return files::Folder::Documents;
    if (s == "Temporary") return files::Folder::Temporary;
    if (s == "Caches") return files::Folder::Caches;
    return fallback;
}

// A null record or an absent key passes, because these values are optional; only a present value
// of another type throws.
void expectNumber(const TablePtr& record, std::string_view key, std::string_view constructorName) {
    if (!record) return;
    Value v = record->get(Value(key));
    if (v.isNil() || v.isNumber()) return;
    throw std::invalid_argument("ERROR: " + std::string(constructorName) + ": " + std::string(key) +
                                " expected number, got " + std::string(v.typeName()));
}

// Stands in until a real constructor is assigned, so that making a button fails with a clear
// message.
ButtonConstructor engineButtonConstructor() {
    return [](const TablePtr&, const TablePtr&) -> DisplayObjectPtr {
        throw std::logic_error(std::string("ERROR: ") + kButtonConstructorName +
                               ": no button constructor is installed");
    };
}

} // namespace

ControlOptions controlOptions(const TablePtr& options, std::string kind) {
    ControlOptions out;
    out.kind = std::move(kind);
    if (!options) return out;
    Value id = options->get("id");
    // A numeric id is stored as text. An id of another type is ignored and the default stays.
    if (id.isString() || id.isNumber()) out.id = id.toString();
    out.baseDir = folderFromName(options->get("baseDir"), out.baseDir);
    out.left = options->get("left").numberOr(0);
    out.top = options->get("top").numberOr(0);
    return out;
}

Control::Control(ControlOptions options) : options_(std::move(options)) {
    setAnchorChildren(true);
}

Value Control::get(std::string_view key) const {
    if (key == "id") return options_.id;
    if (key == "kind") return options_.kind;
    return Group::get(key);
}

// _finalize follows the group's own finalizing, and the guard keeps a repeated call from running
// it again.
void Control::finalizeTree() {
    if (isFinalized()) return;
    Group::finalizeTree();
    _finalize();
}

ControlPtr newControl(Group* parent, ControlOptions options) {
    auto control = std::make_shared<Control>(std::move(options));
    insertIntoParentOrStage(parent, control);
    return control;
}

// Works out each axis by itself: a numeric x or y is used as it stands, otherwise left or top is
// shifted by the anchor offset. With left 10, anchorX 0.5, width 100 and scale 1, x becomes 60.
// The bounds are read here, so the control needs its final size and scale before the call.
Point placement(const DisplayObject& control, const TablePtr& options) {
    Value x = options ? options->get("x") : Value();
    Value y = options ? options->get("y") : Value();
    double left = options ? options->get("left").numberOr(0) : 0;
    double top = options ? options->get("top").numberOr(0) : 0;
    // The anchor offset the control applies, in its parent's units: the edge stands that far
    // before (left of, above) its position.
    double ax = 0, ay = 0;
    // Without an anchor the offsets stay 0, and left and top are the position itself.
    if (control.usesAnchor()) {
        Bounds box = control.localBounds();
        ax = control.anchorX() * box.width() * control.xScale();
        ay = control.anchorY() * box.height() * control.yScale();
    }
    return {x.isNumber() ? x.asNumber() : left + ax, y.isNumber() ? y.asNumber() : top + ay};
}

bool withinBounds(const DisplayObject& object, double x, double y) {
    Bounds box = object.contentBounds();
    // An empty box contains no point, whatever its coordinates.
    return !box.empty() && box.contains(Point{x, y});
}

bool withinBounds(const DisplayObject& object, const TablePtr& event) {
    if (!event) return false;
    Value x = event->get("x"), y = event->get("y");
    // An event lacking either coordinate counts as outside.
    if (!x.isNumber() || !y.isNumber()) return false;
    return withinBounds(object, x.asNumber(), y.asNumber());
}

// Stops at the first wrong value, going through the option numbers, then the theme numbers, then
// the id. Either table may be null.
void checkOptions(const TablePtr& options, const TablePtr& theme, std::string_view constructorName) {
    static constexpr std::array<std::string_view, 7> optionNumbers{"left",  "top",    "x",       "y",
                                                                   "width", "height", "fontSize"};
    static constexpr std::array<std::string_view, 3> themeNumbers{"width", "height", "fontSize"};
    for (auto key : optionNumbers)
        expectNumber(options, key, constructorName);
    for (auto key : themeNumbers)
        expectNumber(theme, key, constructorName);
    if (options) {
        Value id = options->get("id");
        if (!id.isNil() && !id.isString() && !id.isNumber())
            throw std::invalid_argument("ERROR: " + std::string(constructorName) +
                                        ": id expected string, got " + std::string(id.typeName()));
    }
}

// Returned by reference so that a replacement can be assigned; the static keeps it for later
// newButton calls.
ButtonConstructor& buttonConstructor() {
    static ButtonConstructor constructor = engineButtonConstructor();
    return constructor;
}

void resetButtonConstructor() {
    buttonConstructor() = engineButtonConstructor();
}

DisplayObjectPtr newButton(const TablePtr& options) {
    const ButtonConstructor& make = buttonConstructor();
    // An empty std::function may have been assigned. Falling back to the default gives its
    // descriptive logic_error instead of std::bad_function_call.
    if (!make) return engineButtonConstructor()(options, nullptr);
    // Null options become a fresh table, so the constructor can read options without a null check.
    return make(options ? options : Table::make(), themeRecord("button"));
}

} // namespace engine::widget
