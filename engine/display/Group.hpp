#pragma once
// Groups own their children and draw them bottom to top. A child has one parent; inserting it
// into another group moves it. Positions are 1-based: 1 is the bottom, numChildren() the top.
//
// anchorChildren: when set, the children's combined box is anchored by the group's anchorX and
// anchorY as one block (0.5, 0.5 centres the block on the group's position). When not set, the
// group's anchor is ignored and the children sit at their own coordinates.
//
// A ClipGroup is a group that clips its children to its width x height box and anchors its
// children as one block by that box (so by default the box is centred on its position).

#include "engine/display/DisplayObject.hpp"

#include <vector>

namespace engine {

class Group : public DisplayObject {
public:
    Group() = default;

    std::string_view typeName() const override { return "group"; }

    int numChildren() const { return static_cast<int>(children_.size()); }
    /// The child at a 1-based position (null outside 1..numChildren()).
    DisplayObjectPtr child(int index) const;
    /// The children, bottom to top.
    const std::vector<DisplayObjectPtr>& children() const { return children_; }
    /// The 1-based position of a child, 0 when it is not a child of this group.
    int indexOf(const DisplayObject* object) const;

    /// Appends on top. An object already in a group (this one included) is moved; inserting the
    /// group into itself or into one of its descendants is refused (false).
    bool insert(const DisplayObjectPtr& object);
    /// Inserts at a 1-based position (clamped to 1..numChildren()+1).
    bool insert(int index, const DisplayObjectPtr& object);
    /// Removes a child and dispatches "finalize" to it (see DisplayObject::removeSelf); gives it
    /// back (null when it was not a child).
    DisplayObjectPtr remove(const DisplayObjectPtr& object);
    DisplayObjectPtr remove(int index);

    /// Whether the group clips its children to a box (containers).
    bool clips() const { return clipBox() != nullptr; }

    bool anchorChildren() const { return anchorChildren_; }
    void setAnchorChildren(bool v) { anchorChildren_ = v; }

    /// The box around the children in the group's coordinates (empty with no children).
    Bounds localBounds() const override;
    bool usesAnchor() const override { return anchorChildren_; }
    Bounds contentBounds() const override;
    /// The children's frame.
    Affine localFrameToContent() const override { return contentTransform(); }
    /// Draws the children bottom to top (inside the clip box, when there is one). Final: the
    /// renderer relies on every group drawing just this way (Renderer.hpp, what a cover hides).
    void draw(Canvas& canvas, const DrawState& state) const final;
    bool collectHits(Point contentPoint, const Affine& parentTransform,
                     std::vector<DisplayObjectPtr>& out) override;

    /// Adds "numChildren" and "anchorChildren".
    Value get(std::string_view key) const override;
    bool set(std::string_view key, const Value& value) override;

protected:
    void finalizeTree() override;
    /// Clip box in the group's geometry coordinates, if it clips (containers).
    virtual const Bounds* clipBox() const { return nullptr; }

private:
    friend class DisplayObject;
    /// Takes the child out of the list without finalizing it.
    DisplayObjectPtr detach(const DisplayObject* object);
    std::vector<DisplayObjectPtr> children_;
    bool anchorChildren_ = false;
};

class ClipGroup : public Group {
public:
    ClipGroup(double width, double height);

    std::string_view typeName() const override { return "container"; }

    double width() const override { return box_.width(); }
    double height() const override { return box_.height(); }
    void setWidth(double w) override;
    void setHeight(double h) override;
    /// The clip box, centred on the geometry origin.
    Bounds localBounds() const override { return box_; }
    bool usesAnchor() const override { return true; }
    /// The clip box in content units (children outside it do not count).
    Bounds contentBounds() const override;

protected:
    const Bounds* clipBox() const override { return &box_; }

private:
    Bounds box_;
};

using ClipGroupPtr = std::shared_ptr<ClipGroup>;

/// A new group, inserted into `parent` (nullptr: the current runtime's stage, when there is one).
GroupPtr newGroup(Group* parent = nullptr);
/// A new container of width x height, inserted like newGroup.
ClipGroupPtr newClipGroup(Group* parent, double width, double height);

/// Inserts a new object into `parent`, or into the current runtime's stage when parent is null
/// and a runtime exists; what the new* factories do.
void insertIntoParentOrStage(Group* parent, const DisplayObjectPtr& object);

} // namespace engine
