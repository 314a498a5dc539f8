/*
 * Checks area, mass, scaling and moving of collision shapes held as tables, from single shapes
 * through parts to whole bodies. A shape is a flat x, y list, and a part carries either such a
 * shape or a radius. Shape and part calls change the table they are given, while body calls return
 * new parts and leave their input as it was. Two small builders supply a polygon part and a circle
 * part whose sizes are easy to work out by hand.
 */
#include "qvlibrary/QVGeometryAndPhysics.hpp"

#include "qvlibrary/QVMath.hpp"

#include <gtest/gtest.h>

using engine::Table;
using engine::TablePtr;
using engine::Value;
using G = qv::QVGeometryAndPhysics;

namespace {

TablePtr triangle() {
    return Table::list({0, 0, 4, 0, 0, 3});
}

TablePtr polygonElement(TablePtr shape, double density) {
    return Table::of({{"shape", shape},
                      {"density", density},
                      {"friction", 0.3},
                      {"filter", Table::of({{"categoryBits", 2}, {"maskBits", 5}, {"groupIndex", -1}})}});
}

TablePtr circleElement(double radius, double density) {
    return Table::of({{"radius", radius}, {"density", density}, {"bounce", 0.5}});
}

std::vector<Value> values(const TablePtr& t) {
    return t->listValues();
}

TEST(QVGeometryAndPhysicsTest, ShapeAreaAndMirroring) {
    EXPECT_DOUBLE_EQ(G::getShapeArea(triangle()), 6);
    EXPECT_DOUBLE_EQ(G::getShapeArea(Table::list({0, 0, 2, 0, 2, 2, 0, 2})), 4);

    auto mirrored = triangle();
    // Negating x alone would turn the winding round: (0,0) (4,0) (0,3) becomes (0,0) (-4,0) (0,3),
    // and reading those points backwards restores the direction.
    G::scaleShapeDimensions(mirrored, -1, 1);
    // x negated, then the vertices in reverse order.
    EXPECT_EQ(values(mirrored), (std::vector<Value>{0, 3, -4, 0, 0, 0}));
    EXPECT_DOUBLE_EQ(G::getShapeArea(mirrored), 6);

    auto doubled = triangle();
    G::scaleShapeDimensions(doubled, 2, 2);
    EXPECT_EQ(values(doubled), (std::vector<Value>{0, 0, 8, 0, 0, 6}));

    auto moved = triangle();
    G::translateShape(moved, 1, -1);
    EXPECT_EQ(values(moved), (std::vector<Value>{1, -1, 5, -1, 1, 2}));
}

TEST(QVGeometryAndPhysicsTest, CirclesScaleByTheRadiusFactorOnly) {
    auto circle = circleElement(3, 1);
    // The last factor alone resizes a circle, and its sign is dropped: radius 3 with -2 gives 6,
    // while 5 and -7 have no effect.
    G::scalePartDimensions(circle, 5, -7, -2);
    EXPECT_EQ(circle->get("radius"), Value(6));
    G::translatePart(circle, 10, 10);
    EXPECT_EQ(circle->get("radius"), Value(6));
    EXPECT_FALSE(circle->has("shape"));
    EXPECT_DOUBLE_EQ(G::getPartArea(circle), qv::kPi * 36);
}

TEST(QVGeometryAndPhysicsTest, BodyOperationsWorkOnCopies) {
    const auto a = polygonElement(triangle(), 1.0 / 6); // mass 1
    const auto b = circleElement(1, 4 / qv::kPi);       // mass 4
    const qv::Body body{a, b};
    EXPECT_DOUBLE_EQ(G::getBodyMass(body), 5);
    EXPECT_DOUBLE_EQ(G::getBodyArea(body), 6 + qv::kPi);

    // The total goes from 5 to 10, so each part's mass doubles and the 1 to 4 split is kept as 2
    // to 8.
    const auto heavier = G::setBodyMass(10, body);
    ASSERT_EQ(heavier.size(), 2u);
    EXPECT_DOUBLE_EQ(G::getPartMass(heavier[0]), 2);
    EXPECT_DOUBLE_EQ(G::getPartMass(heavier[1]), 8);
    EXPECT_DOUBLE_EQ(G::getPartMass(a), 1); // the given elements are unchanged
    EXPECT_DOUBLE_EQ(G::getPartMass(b), 4);
    // Other fields come along, as copies.
    EXPECT_EQ(heavier[0]->get("friction"), Value(0.3));
    EXPECT_EQ(heavier[0]->get("filter")["maskBits"], Value(5));
    EXPECT_NE(heavier[0]->get("filter"), a->get("filter"));

    const auto moved = G::translateBody(1, 2, body);
    EXPECT_EQ(values(moved[0]->get("shape").asTable()), (std::vector<Value>{1, 2, 5, 2, 1, 5}));
    EXPECT_EQ(values(a->get("shape").asTable()), values(triangle()));

    // The polygon takes the first two factors, 6 * 2 * 2 = 24, and the circle the third, 1 * 3.
    const auto scaled = G::scaleBodyDimensions(2, 2, 3, body);
    EXPECT_DOUBLE_EQ(G::getPartArea(scaled[0]), 24);
    EXPECT_EQ(scaled[1]->get("radius"), Value(3));

    const auto denser = G::scaleBodyDensity(3, body);
    EXPECT_DOUBLE_EQ(G::getBodyMass(denser), 15);
    // The part call works in place, so it comes last: from here on a has mass 2.
    G::scalePartDensity(a, 2);
    EXPECT_DOUBLE_EQ(G::getPartMass(a), 2);
}

} // namespace
