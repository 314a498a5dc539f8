#pragma once
// Plain geometry of the display tree: points, bounding boxes, 2D affine matrices, colours, blend
// modes, and the DrawState that a display object's draw() receives (it lives here so that the
// canvas and every drawable kind can use it without the display object header).

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

namespace engine {

struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

/// An axis-aligned box. A default-constructed box is empty (xMin > xMax) and grows with include().
struct Bounds {
    double xMin = std::numeric_limits<double>::infinity();
    double yMin = std::numeric_limits<double>::infinity();
    double xMax = -std::numeric_limits<double>::infinity();
    double yMax = -std::numeric_limits<double>::infinity();

    bool empty() const { return xMin > xMax || yMin > yMax; }
    double width() const { return empty() ? 0 : xMax - xMin; }
    double height() const { return empty() ? 0 : yMax - yMin; }
    Point center() const { return {(xMin + xMax) / 2, (yMin + yMax) / 2}; }
    bool contains(Point p) const { return p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax; }
    void include(Point p) {
        xMin = std::min(xMin, p.x);
        yMin = std::min(yMin, p.y);
        xMax = std::max(xMax, p.x);
        yMax = std::max(yMax, p.y);
    }
    void include(const Bounds& b) {
        if (b.empty()) return;
        include(Point{b.xMin, b.yMin});
        include(Point{b.xMax, b.yMax});
    }
    /// The overlap of two boxes (empty when they do not overlap).
    Bounds intersected(const Bounds& b) const {
        Bounds r{std::max(xMin, b.xMin), std::max(yMin, b.yMin), std::min(xMax, b.xMax),
                 std::min(yMax, b.yMax)};
        return r;
    }
    static Bounds of(double xMin, double yMin, double xMax, double yMax) { return {xMin, yMin, xMax, yMax}; }
    friend bool operator==(const Bounds&, const Bounds&) = default;
};

/// A 2D affine matrix mapping (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine identity() { return {}; }
    static Affine translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Affine scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    /// Rotation by degrees, clockwise on screen (y grows downwards).
    static Affine rotationDegrees(double degrees);

    /// this * other: applies `other` first, then this.
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    double determinant() const { return a * d - b * c; }
    bool invertible() const { return std::abs(determinant()) > 1e-12; }
    /// The inverse; a singular matrix (zero scale) gives a matrix mapping everything to the origin.
    Affine inverted() const;
    /// The box around the four mapped corners of `box`.
    Bounds apply(const Bounds& box) const;
};

/// A colour with components 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    static Color grey(float v, float alpha = 1) { return {v, v, v, alpha}; }
    friend bool operator==(const Color&, const Color&) = default;
};

enum class BlendMode { Normal, Add, Multiply, Screen };

/// "normal", "add", "multiply", "screen"; unknown names give Normal.
BlendMode blendModeFromName(std::string_view name);
const char* blendModeName(BlendMode mode);

/// What a display object's draw() receives: the accumulated matrix from the object's own
/// geometry coordinates to content units, and the accumulated alpha (own alpha included).
struct DrawState {
    Affine transform;
    double alpha = 1;
};

} // namespace engine
