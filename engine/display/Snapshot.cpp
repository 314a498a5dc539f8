/*
 * Renders a private group into an offscreen texture when the picture is stale, and otherwise only
 * draws that texture as one quad. The setters and the header's invalidate() just raise dirty_, and
 * the next draw() with a non-empty size does the rendering. As draw() is const, the texture and
 * the flag it updates are mutable.
 */
#include "engine/display/Snapshot.hpp"

#include "engine/display/Canvas.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

Snapshot::Snapshot(double width, double height)
    : w_(std::max(width, 0.0)), h_(std::max(height, 0.0)), group_(std::make_shared<Group>()) {}

void Snapshot::setWidth(double w) {
    w_ = std::max(w, 0.0);
    dirty_ = true;
}

void Snapshot::setHeight(double h) {
    h_ = std::max(h, 0.0);
    dirty_ = true;
}

void Snapshot::draw(Canvas& canvas, const DrawState& state) const {
    if (w_ <= 0 || h_ <= 0) return;
    if (dirty_ || !texture_) {
        const double ppu = canvas.pixelsPerUnit();
        const int pw = std::max(1, int(std::ceil(w_ * ppu))), ph = std::max(1, int(std::ceil(h_ * ppu)));
        // Moves the group's corner (-w/2, -h/2) to (0, 0), then scales by the rounded-up pixel
        // size, so the content fills the image exactly.
        const Affine toImage = Affine::scaling(pw / w_, ph / h_) * Affine::translation(w_ / 2, h_ / 2);
        texture_ =
            canvas.renderOffscreen(pw, ph, toImage, [this](Canvas& c) { group_->render(c, DrawState{}); });
        dirty_ = false;
    }
    // After a failed render texture_ is still null, so the next draw tries again although dirty_
    // is cleared.
    if (!texture_) return;
    const Affine& m = state.transform;
    const double x0 = -w_ / 2, y0 = -h_ / 2, x1 = w_ / 2, y1 = h_ / 2;
    canvas.drawTexture(
        *texture_, texture_->region(),
        Quad{m.apply(Point{x0, y0}), m.apply(Point{x1, y0}), m.apply(Point{x1, y1}), m.apply(Point{x0, y1})},
        Color{1, 1, 1, float(state.alpha)}, blendMode());
}

void Snapshot::finalizeTree() {
    group_->removeSelf();
    DisplayObject::finalizeTree();
}

SnapshotPtr newGroupSnapshot(Group* parent, double width, double height) {
    auto s = std::make_shared<Snapshot>(width, height);
    insertIntoParentOrStage(parent, s);
    return s;
}

} // namespace engine
