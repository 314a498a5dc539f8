/*
 * Moves, scales and weighs physics bodies held as lists of element records. The body-level
 * transforms share one helper that deep-copies the elements and passes each copy to the matching
 * in-place part function, which works on the vertex list or the radius. Areas feed masses, and the
 * mass gives the density factor that brings a body to a wanted mass.
 */
#include "qvlibrary/QVGeometryAndPhysics.hpp"

#include "qvlibrary/QVMath.hpp"
#include "qvlibrary/QVTable.hpp"

#include <cmath>
#include <functional>

namespace qv {

namespace {

// Null means no element or no shape table; scaling and area then fall back to the radius.
engine::TablePtr shapeOf(const engine::TablePtr& element) {
    return element ? element->get("shape").tableOr() : nullptr;
}

double densityOf(const engine::TablePtr& element) {
    return element->get("density").numberOr(1);
}

// A null element stays a null entry, so the result keeps the length and order of the input and
// change never receives null.
Body copied(const Body& elements, const std::function<void(const engine::TablePtr&)>& change) {
    Body copies;
    copies.reserve(elements.size());
    for (const auto& element : elements) {
        auto copy = element ? QVTable::copy(element) : nullptr;
        if (copy) change(copy);
        copies.push_back(copy);
    }
    return copies;
}

} // namespace

void QVGeometryAndPhysics::translateShape(const engine::TablePtr& shape, double dx, double dy) {
    if (!shape) return;
    const std::size_t n = shape->length();
    // Lists count from 1, so x sits at odd positions and y at even ones. An unpaired last value is
    // left alone: of five values only four move.
    for (std::size_t i = 1; i + 1 <= n; i += 2) {
        shape->set(static_cast<double>(i), shape->get(static_cast<double>(i)).numberOr(0) + dx);
        shape->set(static_cast<double>(i + 1), shape->get(static_cast<double>(i + 1)).numberOr(0) + dy);
    }
}

void QVGeometryAndPhysics::translatePart(const engine::TablePtr& element, double dx, double dy) {
    if (auto shape = shapeOf(element)) translateShape(shape, dx, dy);
}

Body QVGeometryAndPhysics::translateBody(double dx, double dy, const Body& elements) {
    return copied(elements, [&](const engine::TablePtr& e) { translatePart(e, dx, dy); });
}

void QVGeometryAndPhysics::scaleShapeDimensions(const engine::TablePtr& shape, double sx, double sy) {
    if (!shape) return;
    auto values = shape->listValues();
    const std::size_t vertices = values.size() / 2;
    for (std::size_t v = 0; v < vertices; ++v) {
        values[2 * v] = values[2 * v].numberOr(0) * sx;
        values[2 * v + 1] = values[2 * v + 1].numberOr(0) * sy;
    }
    // One negative factor mirrors the polygon, so whole vertices are swapped end for end. With sx
    // = -1 and sy = 1, (0,0) (4,0) (0,3) becomes (0,3) (-4,0) (0,0). Two negative factors amount
    // to a half turn, which keeps the winding.
    if (sx * sy < 0) {
        // The test for zero vertices keeps the unsigned subtraction from wrapping round.
        for (std::size_t a = 0, b = vertices == 0 ? 0 : vertices - 1; a < b; ++a, --b) {
            std::swap(values[2 * a], values[2 * b]);
            std::swap(values[2 * a + 1], values[2 * b + 1]);
        }
    }
    for (std::size_t i = 0; i < 2 * vertices; ++i)
        shape->set(static_cast<double>(i + 1), values[i]);
}

void QVGeometryAndPhysics::scalePartDimensions(const engine::TablePtr& element, double sx, double sy,
                                               double sr) {
    if (!element) return;
    if (auto shape = shapeOf(element))
        scaleShapeDimensions(shape, sx, sy);
    else if (element->get("radius").isNumber())
        element->set("radius", element->get("radius").asNumber() * std::fabs(sr));
}

Body QVGeometryAndPhysics::scaleBodyDimensions(double sx, double sy, double sr, const Body& elements) {
    return copied(elements, [&](const engine::TablePtr& e) { scalePartDimensions(e, sx, sy, sr); });
}

double QVGeometryAndPhysics::getShapeArea(const engine::TablePtr& shape) {
    if (!shape) return 0;
    const auto values = shape->listValues();
    const std::size_t vertices = values.size() / 2;
    if (vertices < 3) return 0;
    double sum = 0;
    // The square (0,0) (2,0) (2,2) (0,2) gives the terms 0, 0, -8 and 0, hence the area 4; the
    // winding decides the sign of the sum.
    for (std::size_t i = 0; i < vertices; ++i) {
        const std::size_t j = i == 0 ? vertices - 1 : i - 1;
        const double xi = values[2 * i].numberOr(0), yi = values[2 * i + 1].numberOr(0);
        const double xj = values[2 * j].numberOr(0), yj = values[2 * j + 1].numberOr(0);
        sum += (xj + xi) * (yj - yi);
    }
    return std::fabs(sum) / 2;
}

double QVGeometryAndPhysics::getPartArea(const engine::TablePtr& element) {
    if (!element) return 0;
    if (auto shape = shapeOf(element)) return getShapeArea(shape);
    const double r = element->get("radius").numberOr(0);
    return kPi * r * r;
}

double QVGeometryAndPhysics::getBodyArea(const Body& elements) {
    double area = 0;
    for (const auto& e : elements)
        area += getPartArea(e);
    return area;
}

void QVGeometryAndPhysics::scalePartDensity(const engine::TablePtr& element, double factor) {
    // An element without a density gets the factor itself written as its density.
    if (element) element->set("density", densityOf(element) * factor);
}

Body QVGeometryAndPhysics::scaleBodyDensity(double factor, const Body& elements) {
    return copied(elements, [&](const engine::TablePtr& e) { scalePartDensity(e, factor); });
}

double QVGeometryAndPhysics::getPartMass(const engine::TablePtr& element) {
    return element ? getPartArea(element) * densityOf(element) : 0;
}

double QVGeometryAndPhysics::getBodyMass(const Body& elements) {
    double mass = 0;
    for (const auto& e : elements)
        mass += getPartMass(e);
    return mass;
}

Body QVGeometryAndPhysics::setBodyMass(double mass, const Body& elements) {
    // A body of mass 8 set to mass 2 gets the factor 0.25 on every density, so its parts keep
    // their relative masses.
    return scaleBodyDensity(mass / getBodyMass(elements), elements);
}

} // namespace qv
