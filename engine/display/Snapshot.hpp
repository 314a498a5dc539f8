#pragma once
// Snapshots: a group drawn once into a picture, which is then shown like an image. The group's
// origin is the snapshot's centre. The picture is drawn again on the next frame drawn after
// invalidate(), so changes to the group show only then.

#include "engine/display/DisplayObject.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Texture.hpp"

#include <memory>

namespace engine {

class Snapshot : public DisplayObject {
public:
    Snapshot(double width, double height);

    std::string_view typeName() const override { return "snapshot"; }

    /// The group drawn into the picture (not on the display itself).
    const GroupPtr& group() const { return group_; }
    /// Asks for the picture to be drawn again from the group on the next frame.
    void invalidate() { dirty_ = true; }
    /// The picture (null until the snapshot was first drawn).
    const TexturePtr& texture() const { return texture_; }

    double width() const override { return w_; }
    double height() const override { return h_; }
    void setWidth(double w) override;
    void setHeight(double h) override;
    Bounds localBounds() const override { return {-w_ / 2, -h_ / 2, w_ / 2, h_ / 2}; }
    void draw(Canvas& canvas, const DrawState& state) const override;

protected:
    void finalizeTree() override;

private:
    double w_, h_;
    GroupPtr group_;
    mutable TexturePtr texture_;
    mutable bool dirty_ = true;
};

using SnapshotPtr = std::shared_ptr<Snapshot>;

/// A new snapshot of width x height, inserted into `parent` (nullptr: the current stage).
SnapshotPtr newGroupSnapshot(Group* parent, double width, double height);

} // namespace engine
