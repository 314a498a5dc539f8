#pragma once
// The base of everything in the display tree.
//
// Coordinates: every object has its own geometry coordinates (a rect of width w spans -w/2..w/2
// around its origin, a circle -r..r, a group's children sit in them). localTransform() maps them
// into the parent's coordinates: first the anchor offset (which puts the point anchorX, anchorY of
// the geometry box, 0..1, at the origin), then the scale, the rotation (degrees, clockwise on
// screen) and the position x, y. contentTransform() chains these up to the stage, whose
// coordinates are the content units of the screen.
//
// localToContent/contentToLocal work in the object's local frame: for a group, the frame its
// children are placed in; for every other kind, the frame whose origin is the anchor point (the
// object's position), so localToContent(0, 0) is where the object's anchor lies on screen.
//
// Events: each object has its own listeners ("touch", "tap", "finalize" and any name dispatched by
// code). "finalize" is dispatched once, when the object leaves the display for good (removeSelf, or
// its group's removal); children get it before their group.
//
// DrawState (the accumulated matrix and alpha a draw() receives) is in Geometry.hpp.

#include "engine/core/Events.hpp"
#include "engine/core/Value.hpp"
#include "engine/display/Geometry.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Canvas;
class Group;
class Stage;
class DisplayObject;

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;
using GroupPtr = std::shared_ptr<Group>;

/// The touch id that means "every touch" in focus calls.
inline constexpr int kAllTouches = -1;

/// Something attached to an object that restricts where it draws and where it is hit (image
/// masks are one kind). The object's render() pushes it around its draw(); its fields ("maskX",
/// "maskY", "maskScaleX", "maskScaleY", "maskRotation", ...) are read and written through the
/// object's get/set, so transitions can animate them.
class DisplayMask {
public:
    virtual ~DisplayMask() = default;
    /// Starts masking; `objectState` is the masked object's own draw state.
    virtual void push(Canvas& canvas, const DrawState& objectState) const = 0;
    virtual void pop(Canvas& canvas) const = 0;
    /// Whether a point in the masked object's geometry coordinates lies inside the mask.
    virtual bool hits(Point) const { return true; }
    virtual Value get(std::string_view) const { return {}; }
    virtual bool set(std::string_view, const Value&) { return false; }
};

class DisplayObject : public Object {
public:
    DisplayObject() = default;
    ~DisplayObject() override = default;
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    std::string_view typeName() const override { return "displayObject"; }

    // --- Properties -------------------------------------------------------------------------
    double x() const { return x_; }
    double y() const { return y_; }
    void setX(double v) { x_ = v; }
    void setY(double v) { y_ = v; }
    void setPosition(double x, double y) {
        x_ = x;
        y_ = y;
    }
    double xScale() const { return xScale_; }
    double yScale() const { return yScale_; }
    void setXScale(double v) { xScale_ = v; }
    void setYScale(double v) { yScale_ = v; }
    /// Degrees, clockwise on screen.
    double rotation() const { return rotation_; }
    void setRotation(double degrees) { rotation_ = degrees; }
    /// 0..1 (values outside are clamped).
    double alpha() const { return alpha_; }
    void setAlpha(double a) {
        if (!std::isnan(a)) alpha_ = std::clamp(a, 0.0, 1.0);
    }
    bool isVisible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    /// When true the object receives touches even while invisible.
    bool touchableWhileHidden() const { return touchableWhileHidden_; }
    void setTouchableWhileHidden(bool v) { touchableWhileHidden_ = v; }
    /// 0..1 across the geometry box; 0.5, 0.5 is the centre (the default).
    double anchorX() const { return anchorX_; }
    double anchorY() const { return anchorY_; }
    void setAnchorX(double v) { anchorX_ = v; }
    void setAnchorY(double v) { anchorY_ = v; }
    void setAnchor(double ax, double ay) {
        anchorX_ = ax;
        anchorY_ = ay;
    }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    BlendMode blendMode() const { return blendMode_; }
    void setBlendMode(BlendMode m) { blendMode_ = m; }

    /// Width and height of the geometry box, unscaled.
    virtual double width() const { return localBounds().width(); }
    virtual double height() const { return localBounds().height(); }
    /// Resizes the object. Shapes and images change their geometry; other kinds scale.
    virtual void setWidth(double w);
    virtual void setHeight(double h);

    /// The box around the object in content units (rotation and every ancestor's transform
    /// included). An object with no geometry gives the box of its position point.
    virtual Bounds contentBounds() const;
    double contentWidth() const { return contentBounds().width(); }
    double contentHeight() const { return contentBounds().height(); }

    // --- Transforms -------------------------------------------------------------------------
    /// The geometry box in the object's own coordinates (before anchoring). Empty for none.
    virtual Bounds localBounds() const { return {}; }
    /// Whether anchorX/anchorY move the geometry (groups: only with anchorChildren).
    virtual bool usesAnchor() const { return true; }
    /// The translation the anchor applies to the geometry before scale and rotation.
    Point anchorOffset() const;
    /// Own geometry coordinates -> parent coordinates.
    Affine localTransform() const { return localTransformIn(usesAnchor() ? localBounds() : Bounds{}); }
    /// Own geometry coordinates -> content units (the stage's coordinates).
    Affine contentTransform() const;
    /// Position, rotation and scale only (the local frame -> parent coordinates).
    Affine frameTransform() const {
        // translation(x, y) * rotation * scaling(xScale, yScale), multiplied out.
        const Affine r = Affine::rotationDegrees(rotation_);
        return {r.a * xScale_, r.b * xScale_, r.c * yScale_, r.d * yScale_, x_, y_};
    }
    /// The local frame -> content units (see the top of this file).
    virtual Affine localFrameToContent() const;
    Point localToContent(double x, double y) const { return localFrameToContent().apply(Point{x, y}); }
    Point contentToLocal(double x, double y) const {
        return localFrameToContent().inverted().apply(Point{x, y});
    }
    void translate(double dx, double dy) {
        x_ += dx;
        y_ += dy;
    }
    void rotate(double degrees) { rotation_ += degrees; }
    /// Multiplies the scale factors.
    void scale(double sx, double sy) {
        xScale_ *= sx;
        yScale_ *= sy;
    }

    // --- Hit testing and drawing ------------------------------------------------------------
    /// Whether a point in own geometry coordinates touches the object itself (not its children).
    virtual bool hitTestLocal(Point p) const;
    /// Draws the object; state.transform maps its geometry coordinates to content units and
    /// state.alpha is the accumulated alpha (own alpha included). The default draws nothing.
    virtual void draw(Canvas& canvas, const DrawState& state) const;
    /// Draws the object as a child of a parent drawn with `parentState`: skips it when invisible
    /// (isVisible false or alpha 0), chains the state and wraps draw() in the mask, if any.
    /// A renderer draws the whole tree with stage.render(canvas, DrawState{}).
    void render(Canvas& canvas, const DrawState& parentState) const;
    /// Collects the objects at a point in content units, topmost first, that can take a touch:
    /// visible ones (or hit-testable ones when hidden), inside every clip and mask on the way.
    /// A group is listed after its hit children. `parentTransform` is the parent's content
    /// transform. Gives whether anything was hit.
    virtual bool collectHits(Point contentPoint, const Affine& parentTransform,
                             std::vector<DisplayObjectPtr>& out);
    /// Whether the object takes part in hit testing at all (visible, or hit-testable).
    bool canBeHit() const { return touchableWhileHidden_ || (visible_ && alpha_ > 0); }

    /// The mask attached to the object (null when none).
    const std::shared_ptr<DisplayMask>& mask() const { return mask_; }
    void setMask(std::shared_ptr<DisplayMask> mask) { mask_ = std::move(mask); }

    // --- The tree ---------------------------------------------------------------------------
    /// The group holding the object (null when none).
    GroupPtr parent() const { return parent_.lock(); }
    /// The stage the object is on (through its ancestors), or null when it is not on the display.
    Stage* stage() const;
    bool isOnDisplay() const { return stage() != nullptr; }
    /// Takes the object out of its group and dispatches "finalize" to it and its descendants.
    void removeSelf();
    /// Moves the object to the top (toFront) or bottom (toBack) of its group.
    void toFront();
    void toBack();
    /// Whether "finalize" was dispatched to this object already.
    bool isFinalized() const { return finalized_; }

    // --- Events -----------------------------------------------------------------------------
    void addEventListener(const std::string& name, const Value& listener) {
        events_.addEventListener(name, listener);
    }
    bool removeEventListener(const std::string& name, const Value& listener) {
        return events_.removeEventListener(name, listener);
    }
    bool hasEventListener(const std::string& name) const { return events_.hasEventListener(name); }
    /// Dispatches to this object's listeners; event.target is set to the object when absent.
    Value dispatchEvent(const TablePtr& event);
    EventDispatcher& events() { return events_; }
    const EventDispatcher& events() const { return events_; }

    /// Routes the later phases of one touch (kAllTouches: of every touch) to this object
    /// (forwards to the current runtime's stage focus).
    void setFocus(int touchId = kAllTouches);

    // --- Fields by name ---------------------------------------------------------------------
    /// "x", "y", "xScale", "yScale", "rotation", "alpha", "width", "height", "isVisible",
    /// "touchableWhileHidden", "anchorX", "anchorY", "name", "blendMode", the mask's fields, read-only
    /// "contentWidth", "contentHeight", "contentBounds" (a table xMin, yMin, xMax, yMax), "parent", "type".
    Value get(std::string_view key) const override;
    bool set(std::string_view key, const Value& value) override;

    /// This object as a shared pointer (objects live in shared pointers).
    DisplayObjectPtr self() { return std::static_pointer_cast<DisplayObject>(shared_from_this()); }
    std::shared_ptr<const DisplayObject> self() const {
        return std::static_pointer_cast<const DisplayObject>(shared_from_this());
    }

protected:
    /// Dispatches "finalize" (children first, for groups); runs once.
    virtual void finalizeTree();
    void dispatchFinalize();

    /// localTransform() of an object whose anchor moves the geometry box `box` (an empty box:
    /// the anchor moves nothing). Inline, so that a kind knowing its box skips the virtual calls.
    Affine localTransformIn(const Bounds& box) const {
        Affine t = frameTransform();
        if (box.empty()) return t;
        const double ox = -(box.xMin + anchorX_ * (box.xMax - box.xMin));
        const double oy = -(box.yMin + anchorY_ * (box.yMax - box.yMin));
        // frameTransform() * translation(offset), multiplied out.
        if (ox != 0 || oy != 0) {
            t.tx += t.a * ox + t.c * oy;
            t.ty += t.b * ox + t.d * oy;
        }
        return t;
    }
    /// Set by images: a group draws such a child, when it has no mask, in its own loop (Group::draw).
    bool drawnByGroup_ = false;

private:
    friend class Group;
    std::weak_ptr<Group> parent_;
    double x_ = 0, y_ = 0;
    double xScale_ = 1, yScale_ = 1;
    double rotation_ = 0;
    double alpha_ = 1;
    double anchorX_ = 0.5, anchorY_ = 0.5;
    bool visible_ = true;
    bool touchableWhileHidden_ = false;
    bool finalized_ = false;
    BlendMode blendMode_ = BlendMode::Normal;
    std::string name_;
    EventDispatcher events_;
    std::shared_ptr<DisplayMask> mask_;
};

/// A Bounds as a table {xMin, yMin, xMax, yMax}.
TablePtr boundsTable(const Bounds& b);

} // namespace engine
