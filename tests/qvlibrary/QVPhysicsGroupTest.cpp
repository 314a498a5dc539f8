/*
 * Checks that assigning a coordinate to a physics group shifts its children while the group itself
 * stays where it is. The fixture puts two rectangles in a group, at (5, 7) and (-3, 2), and the
 * tests assign through set or through assignX and assignY, then read the children's positions.
 * Each assignment applies only its difference from the previously assigned value, counted from 0
 * at first.
 */
#include "qvlibrary/QVPhysicsGroup.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/display/Shapes.hpp"

#include <gtest/gtest.h>

using engine::Value;
using qv::QVPhysicsGroup;

namespace {

class QVPhysicsGroupTest : public ::testing::Test {
protected:
    // Declared before the group, since members are built in order and the group's parent is this
    // runtime's stage.
    engine::Runtime runtime;
    qv::PhysicsGroupPtr group = QVPhysicsGroup::newGroup();
    engine::RectPtr a = engine::newRect(group.get(), 5, 7, 10, 10);
    engine::RectPtr b = engine::newRect(group.get(), -3, 2, 4, 4);
};

TEST_F(QVPhysicsGroupTest, AssigningXMovesEveryChildByTheDifferenceAndTheGroupStaysAtItsOrigin) {
    EXPECT_EQ(group->parent().get(), &runtime.stage());
    EXPECT_TRUE(group->get("x").isNil());
    ASSERT_TRUE(group->set("x", 10));
    EXPECT_EQ(a->x(), 15);
    EXPECT_EQ(b->x(), 7);
    EXPECT_EQ(group->get("x"), Value(10));
    // The shift is 25 - 10 = 15, so the children go from 15 to 30 and from 7 to 22.
    ASSERT_TRUE(group->set("x", 25));
    EXPECT_EQ(a->x(), 30);
    EXPECT_EQ(b->x(), 22);
    EXPECT_EQ(group->get("__qvphysicsgroup_x"), Value(25));
    // The real position never moves, so content positions change by exactly the difference.
    EXPECT_EQ(group->DisplayObject::x(), 0);
    EXPECT_EQ(a->contentBounds().center().x, 30);
    EXPECT_EQ(a->y(), 7);
}

TEST_F(QVPhysicsGroupTest, TheSameValueTwiceMovesNothingTheSecondTime) {
    group->assignY(4);
    group->assignY(4);
    EXPECT_EQ(a->y(), 11);
    EXPECT_EQ(b->y(), 6);
    EXPECT_EQ(group->assignedY(), 4);
    EXPECT_FALSE(group->assignedX().has_value());
}

TEST_F(QVPhysicsGroupTest, AChildAddedAfterAMoveMovesOnlyByTheNextDifference) {
    group->assignX(10);
    auto late = engine::newRect(group.get(), 100, 0, 2, 2);
    EXPECT_EQ(late->x(), 100);
    group->assignX(12);
    EXPECT_EQ(late->x(), 102);
    EXPECT_EQ(a->x(), 17);
}

TEST_F(QVPhysicsGroupTest, ValuesThatAreNoNumbersAreRefusedAndOtherFieldsAreTheGroupsOwn) {
    EXPECT_FALSE(group->set("x", "ten"));
    EXPECT_EQ(a->x(), 5);
    EXPECT_TRUE(group->get("x").isNil());
    EXPECT_TRUE(group->set("alpha", 0.5));
    EXPECT_EQ(group->alpha(), 0.5);
    EXPECT_EQ(group->get("numChildren"), Value(2));
}

} // namespace
