/*
 * Builds and inverts affine matrices, maps boxes through them and converts blend modes to and from
 * names.
 */
#include "engine/display/Geometry.hpp"

#include <cmath>
#include <numbers>

namespace engine {

Affine Affine::rotationDegrees(double degrees) {
    // The same as fmod(degrees, 360), without its call for the turns objects mostly have.
    double turned = degrees;
    // 765 goes through fmod to 45; -90 skips both branches and becomes 270 below.
    if (turned >= 720.0 || turned <= -360.0)
        turned = std::fmod(turned, 360.0);
    else if (turned >= 360.0)
        turned -= 360.0; // exact
    if (turned < 0) turned += 360.0;
    double c = 0, s = 0;
    // Quarter turns exactly, so a rotated box keeps whole-unit bounds.
    if (turned == 0)
        c = 1;
    else if (turned == 90)
        s = 1;
    else if (turned == 180)
        c = -1;
    else if (turned == 270)
        s = -1;
    else {
        double r = turned * std::numbers::pi / 180.0;
        c = std::cos(r);
        s = std::sin(r);
    }
    return {c, s, -s, c, 0, 0};
}

Affine Affine::inverted() const {
    double det = determinant();
    // Same threshold as invertible(): a scale of 1e-7 on both axes gives 1e-14, which counts as
    // singular.
    if (std::abs(det) <= 1e-12) return {0, 0, 0, 0, 0, 0};
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The translation is undone through the inverted linear part: scale 2 with tx 10 gives scale
    // 0.5 with tx -5.
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Bounds Affine::apply(const Bounds& box) const {
    Bounds out;
    // An empty box has infinite corners, and infinity times a zero coefficient would give NaN.
    if (box.empty()) return out;
    // All four corners are needed, since under rotation any of them can become an extreme.
    out.include(apply(Point{box.xMin, box.yMin}));
    out.include(apply(Point{box.xMax, box.yMin}));
    out.include(apply(Point{box.xMax, box.yMax}));
    out.include(apply(Point{box.xMin, box.yMax}));
    return out;
}

BlendMode blendModeFromName(std::string_view name) {
    if (name == "add") return BlendMode::Add;
    if (name == "multiply") return BlendMode::Multiply;
    if (name == "screen") return BlendMode::Screen;
    return BlendMode::Normal;
}

const char* blendModeName(BlendMode mode) {
    switch (mode) {
    case BlendMode::Add:
        return "add";
    case BlendMode::Multiply:
        return "multiply";
    case BlendMode::Screen:
        return "screen";
    case BlendMode::Normal:
        break;
    }
    return "normal";
}

} // namespace engine
