#pragma once
// Transforming and measuring physics bodies given as lists of body elements: the fixture records
// of the physics-shape data. An element has either `shape` (a flat list x1, y1, x2, y2 ... of a
// convex polygon) or `radius` (a circle), and `density`; every other field (friction, bounce,
// filter, sensor flag) is carried along unchanged.
//
// The operations on a shape or an element change it in place; those on a body work on deep
// copies of its elements and leave the given ones unchanged. An element without `density` counts
// as density 1, the physics world's default.

#include "engine/core/Value.hpp"

#include <vector>

namespace qv {

/// A body: its element records, in order.
using Body = std::vector<engine::TablePtr>;

struct QVGeometryAndPhysics {
    /// Moves every vertex by (dx, dy), in place.
    static void translateShape(const engine::TablePtr& shape, double dx, double dy);
    /// Translates the element's shape in place; a circle element is left unchanged.
    static void translatePart(const engine::TablePtr& element, double dx, double dy);
    static Body translateBody(double dx, double dy, const Body& elements);

    /// Multiplies every x by sx and every y by sy, in place; a mirror image (sx * sy < 0) also
    /// reverses the vertex order, so the polygon keeps its winding.
    static void scaleShapeDimensions(const engine::TablePtr& shape, double sx, double sy);
    /// Scales the shape by sx and sy, or a circle's radius by |sr|, in place.
    static void scalePartDimensions(const engine::TablePtr& element, double sx, double sy, double sr);
    static Body scaleBodyDimensions(double sx, double sy, double sr, const Body& elements);

    /// Half the absolute value of the sum of (x_j + x_i) * (y_j - y_i) over the vertices i and
    /// the vertex j before each (the last one before the first).
    static double getShapeArea(const engine::TablePtr& shape);
    /// The shape's area, or pi * radius^2 for a circle.
    static double getPartArea(const engine::TablePtr& element);
    static double getBodyArea(const Body& elements);

    /// Multiplies the element's density by the factor, in place.
    static void scalePartDensity(const engine::TablePtr& element, double factor);
    static Body scaleBodyDensity(double factor, const Body& elements);
    /// Area times density.
    static double getPartMass(const engine::TablePtr& element);
    static double getBodyMass(const Body& elements);
    /// Copies whose densities are scaled so that the body's total mass is `mass` (the body's mass
    /// must not be 0).
    static Body setBodyMass(double mass, const Body& elements);
};

} // namespace qv
