/*
 * Implements the shared behaviour of objects in the display tree: placing, drawing, hit testing,
 * removal and access to fields by name. Drawing and hit testing receive the parent's transform and
 * chain localTransform() onto it, while contentTransform() builds the same chain by walking up
 * through the parents. Removal detaches the object first and then finalizes it, with a flag that
 * keeps "finalize" to one dispatch. Field names the object doesn't know go to its mask, if it has
 * one.
 */
#include "engine/display/DisplayObject.hpp"

#include "engine/display/Group.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/display/Stage.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Refuses NaN, which would spread through every transform built from the field. `out` stays
// untouched on failure. Infinity passes, so setWidth() and setHeight() check for it themselves.
bool numberArg(const Value& v, double& out) {
    if (!v.isNumber()) return false;
    double n = v.asNumber();
    if (std::isnan(n)) return false;
    out = n;
    return true;
}

} // namespace

TablePtr boundsTable(const Bounds& b) {
    return Table::of({{"xMin", b.xMin}, {"yMin", b.yMin}, {"xMax", b.xMax}, {"yMax", b.yMax}});
}

// Solves for the scale, replacing the previous one: a box 40 wide set to 100 gets xScale 2.5.
// Without a box of positive width there is nothing to divide by, and the call changes nothing.
void DisplayObject::setWidth(double w) {
    double own = localBounds().width();
    if (own > 0 && std::isfinite(w)) xScale_ = w / own;
}

void DisplayObject::setHeight(double h) {
    double own = localBounds().height();
    if (own > 0 && std::isfinite(h)) yScale_ = h / own;
}

Bounds DisplayObject::contentBounds() const {
    Bounds own = localBounds();
    if (own.empty()) {
        Bounds point;
        point.include(localToContent(0, 0));
        return point;
    }
    return contentTransform().apply(own);
}

// For a box spanning -20..20, anchor 0 gives +20, which brings the left edge to the origin, and
// anchor 1 gives -20. localTransformIn() repeats this formula inline, so the two must change
// together.
Point DisplayObject::anchorOffset() const {
    if (!usesAnchor()) return {};
    Bounds b = localBounds();
    if (b.empty()) return {};
    return {-(b.xMin + anchorX_ * (b.xMax - b.xMin)), -(b.yMin + anchorY_ * (b.yMax - b.yMin))};
}

Affine DisplayObject::contentTransform() const {
    Affine t = localTransform();
    // Each parent multiplies from the left because it applies after the child. For an object that
    // isn't on the stage, the result is in the coordinates of its topmost group's parent frame.
    for (GroupPtr p = parent(); p; p = p->parent())
        t = p->localTransform() * t;
    return t;
}

// Leaves out the object's own anchor offset but keeps those of its ancestors. For a 40 wide
// centred box at x = 100 with anchor 0, (0, 0) maps to 100 in the parent here, while
// localTransform() maps it to 120.
Affine DisplayObject::localFrameToContent() const {
    Affine t = frameTransform();
    if (GroupPtr p = parent()) t = p->contentTransform() * t;
    return t;
}

bool DisplayObject::hitTestLocal(Point p) const {
    Bounds b = localBounds();
    return !b.empty() && b.contains(p);
}

void DisplayObject::draw(Canvas&, const DrawState&) const {}

void DisplayObject::render(Canvas& canvas, const DrawState& parentState) const {
    // Returns before the mask is pushed, so each push below is matched by a pop.
    if (!visible_ || alpha_ <= 0) return;
    // Alpha multiplies down the tree: 0.5 inside a parent at 0.5 draws at 0.25.
    DrawState state{parentState.transform * localTransform(), parentState.alpha * alpha_};
    if (mask_) mask_->push(canvas, state);
    draw(canvas, state);
    if (mask_) mask_->pop(canvas);
}

bool DisplayObject::collectHits(Point contentPoint, const Affine& parentTransform,
                                std::vector<DisplayObjectPtr>& out) {
    if (!canBeHit()) return false;
    Affine t = parentTransform * localTransform();
    // A scale of 0 flattens the object, and its matrix has no inverse to bring the point back
    // through.
    if (!t.invertible()) return false;
    // Mask and geometry are both tested in the object's own coordinates: at x = 100 with xScale 2
    // and no anchor shift, content x 110 becomes 5.
    Point local = t.inverted().apply(contentPoint);
    if (mask_ && !mask_->hits(local)) return false;
    if (!hitTestLocal(local)) return false;
    out.push_back(self());
    return true;
}

Stage* DisplayObject::stage() const {
    const DisplayObject* top = this;
    std::shared_ptr<Group> keep; // keeps the ancestor alive while we look at it
    for (GroupPtr p = parent(); p; p = p->parent()) {
        keep = p;
        top = p.get();
    }
    // The topmost ancestor is a Stage only when the object is on the display; for a detached
    // subtree the cast gives null.
    return const_cast<Stage*>(dynamic_cast<const Stage*>(top));
}

void DisplayObject::removeSelf() {
    if (dynamic_cast<Stage*>(this)) return; // the stage stays
    auto keep = self();                     // the parent may hold the last reference
    // Detaching comes before finalizing, so "finalize" listeners run after the object has left its
    // group. An object without a parent is still finalized.
    if (GroupPtr p = parent()) p->detach(this);
    finalizeTree();
}

void DisplayObject::toFront() {
    if (GroupPtr p = parent()) p->insert(self());
}

void DisplayObject::toBack() {
    // Child positions count from 1, the bottom of the group.
    if (GroupPtr p = parent()) p->insert(1, self());
}

void DisplayObject::finalizeTree() {
    dispatchFinalize();
}

void DisplayObject::dispatchFinalize() {
    if (finalized_) return;
    // Set before the dispatch, so a listener that calls removeSelf() again can't trigger a second
    // "finalize".
    finalized_ = true;
    if (Runtime* rt = Runtime::currentOrNull()) rt->forgetFocus(this);
    if (events_.hasEventListener("finalize")) dispatchEvent(makeEvent("finalize"));
}

Value DisplayObject::dispatchEvent(const TablePtr& event) {
    if (!event) return {};
    // A target already present is kept, so an event passed on from another object still names the
    // original one.
    if (!event->has("target")) event->set("target", Value(self()));
    return events_.dispatchEvent(event);
}

void DisplayObject::setFocus(int touchId) {
    if (Runtime* rt = Runtime::currentOrNull()) rt->setFocus(self(), touchId);
}

Value DisplayObject::get(std::string_view key) const {
    if (key == "x") return x_;
    if (key == "y") return y_;
    if (key == "xScale") return xScale_;
    if (key == "yScale") return yScale_;
    if (key == "rotation") return rotation_;
    if (key == "alpha") return alpha_;
    if (key == "width") return width();
    if (key == "height") return height();
    if (key == "isVisible") return visible_;
    if (key == "touchableWhileHidden") return touchableWhileHidden_;
    if (key == "anchorX") return anchorX_;
    if (key == "anchorY") return anchorY_;
    if (key == "name") return name_.empty() ? Value() : Value(name_);
    if (key == "blendMode") return blendModeName(blendMode_);
    if (key == "contentWidth") return contentWidth();
    if (key == "contentHeight") return contentHeight();
    if (key == "contentBounds") return boundsTable(contentBounds());
    if (key == "parent") return Value(parent());
    if (key == "type") return typeName();
    // Reached only by names not matched above, so a mask can't override the object's own fields.
    if (mask_) return mask_->get(key);
    return {};
}

// False means the name is unknown or the value has the wrong type, and the object's field is then
// unchanged. Read-only names such as "contentWidth" match nothing here and are offered to the mask
// like unknown ones.
bool DisplayObject::set(std::string_view key, const Value& value) {
    double n = 0;
    if (key == "isVisible") {
        visible_ = value.truthy();
        return true;
    }
    if (key == "touchableWhileHidden") {
        touchableWhileHidden_ = value.truthy();
        return true;
    }
    if (key == "name") {
        name_ = value.isNil() ? std::string() : value.isString() ? value.asString() : value.toString();
        return true;
    }
    if (key == "blendMode") {
        if (!value.isString()) return false;
        blendMode_ = blendModeFromName(value.asString());
        return true;
    }
    if (key == "x" || key == "y" || key == "xScale" || key == "yScale" || key == "rotation" ||
        key == "alpha" || key == "width" || key == "height" || key == "anchorX" || key == "anchorY") {
        // Checked once for the whole numeric group, before a field is touched. Alpha, width and
        // height then go through their setters, which clamp or resize; the others are stored as
        // given.
        if (!numberArg(value, n)) return false;
        if (key == "x")
            x_ = n;
        else if (key == "y")
            y_ = n;
        else if (key == "xScale")
            xScale_ = n;
        else if (key == "yScale")
            yScale_ = n;
        else if (key == "rotation")
            rotation_ = n;
        else if (key == "alpha")
            setAlpha(n);
        else if (key == "width")
            setWidth(n);
        else if (key == "height")
            setHeight(n);
        else if (key == "anchorX")
            anchorX_ = n;
        else
            anchorY_ = n;
        return true;
    }
    if (mask_) return mask_->set(key, value);
    return false;
}

} // namespace engine
