/*
 * Checks the geometry of display objects: how position, anchor, scale and rotation combine through
 * nested groups into content bounds, and how points convert between local and content units. Most
 * expected boxes are worked out by hand and compared with a small tolerance. Further tests cover
 * fields reached by name, what setting a size means for different types, and a mask that limits
 * hits. Sizes such as width are in the object's own units, while contentWidth and contentBounds
 * include the transforms of the object and its parents.
 */
#include "engine/display/Group.hpp"
#include "engine/display/Shapes.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

using namespace engine;

namespace {

// The tolerance absorbs rounding from rotations and from chains of several transforms.
void expectBounds(const Bounds& b, double xMin, double yMin, double xMax, double yMax) {
    EXPECT_NEAR(b.xMin, xMin, 1e-9);
    EXPECT_NEAR(b.yMin, yMin, 1e-9);
    EXPECT_NEAR(b.xMax, xMax, 1e-9);
    EXPECT_NEAR(b.yMax, yMax, 1e-9);
}

void expectPoint(Point p, double x, double y) {
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
}

} // namespace

TEST(DisplayObjectTest, AnchorsPlaceTheGeometryBoxAroundThePosition) {
    struct Case {
        double ax, ay, xMin, yMin, xMax, yMax;
    };
    // The box starts at the position minus anchor times size. For 0.5, 0.5 that is 10 - 50 = -40
    // and 20 - 25 = -5; for 1, 1 it is 10 - 100 = -90 and 20 - 50 = -30.
    const Case cases[] = {{0.5, 0.5, -40, -5, 60, 45},
                          {0, 0, 10, 20, 110, 70},
                          {1, 1, -90, -30, 10, 20},
                          {0, 1, 10, -30, 110, 20}};
    for (const Case& c : cases) {
        Rect r(100, 50);
        r.setPosition(10, 20);
        r.setAnchor(c.ax, c.ay);
        // Names the row in a failure message, since the assertions sit in a shared helper.
        SCOPED_TRACE(testing::Message() << "anchor " << c.ax << "," << c.ay);
        expectBounds(r.contentBounds(), c.xMin, c.yMin, c.xMax, c.yMax);
        // The local frame's origin is the anchor point, whatever the anchor.
        expectPoint(r.localToContent(0, 0), 10, 20);
        EXPECT_DOUBLE_EQ(r.width(), 100);
        EXPECT_DOUBLE_EQ(r.contentWidth(), 100);
    }
}

TEST(DisplayObjectTest, NestedGroupsWithScaleRotationAndAnchorsConvertBothWays) {
    auto outer = std::make_shared<Group>();
    outer->setPosition(100, 100);
    outer->setRotation(90);
    outer->setXScale(2);
    auto inner = std::make_shared<Group>();
    inner->setPosition(10, 0);
    inner->setXScale(0.5);
    inner->setYScale(0.5);
    auto rect = std::make_shared<Rect>(20, 10);
    rect->setPosition(4, 2);
    rect->setAnchor(0, 0);
    outer->insert(inner);
    inner->insert(rect);

    // rect (0,0) -> inner (4,2) -> outer (12,1) -> scaled (24,1) -> turned (-1,24) -> (99,124)
    expectPoint(rect->localToContent(0, 0), 99, 124);
    // The opposite corner (20, 10) goes to (24, 12) in inner, (22, 6) in outer, (44, 6) scaled,
    // (-6, 44) turned and (94, 144) on screen.
    expectBounds(rect->contentBounds(), 94, 124, 99, 144);
    // The quarter turn swaps the sides: the rect's height 10 * 0.5 becomes the content width 5,
    // and its width 20 * 0.5 * 2 becomes the content height 20.
    EXPECT_NEAR(rect->contentWidth(), 5, 1e-9);
    EXPECT_NEAR(rect->contentHeight(), 20, 1e-9);
    // The rect is the sole thing with a size below outer, so both have the same bounds.
    expectBounds(outer->contentBounds(), 94, 124, 99, 144);

    // The points lie in and far outside the objects, as conversions must not depend on the
    // geometry box.
    const Point samples[] = {{0, 0}, {3.5, -7}, {-120, 44}, {1e3, 1e-3}};
    for (const DisplayObject* o :
         {static_cast<DisplayObject*>(rect.get()), static_cast<DisplayObject*>(inner.get()),
          static_cast<DisplayObject*>(outer.get())}) {
        for (Point p : samples) {
            Point c = o->localToContent(p.x, p.y);
            expectPoint(o->contentToLocal(c.x, c.y), p.x, p.y);
        }
    }
    // A point given in content units lands in the inner group's frame where a child would sit.
    Point local = inner->contentToLocal(99, 124);
    expectPoint(local, 4, 2);
}

TEST(DisplayObjectTest, RotationByQuarterTurnsIsExactAndOtherAnglesTurnClockwise) {
    Rect r(40, 20);
    r.setRotation(90);
    // A quarter turn swaps the half sizes 20 and 10. Turning by -270 must end in the same place.
    expectBounds(r.contentBounds(), -10, -20, 10, 20);
    r.setRotation(-270);
    expectBounds(r.contentBounds(), -10, -20, 10, 20);
    r.setRotation(45);
    // At 45 degrees each half extent is (20 + 10) / sqrt(2), about 21.2, the same in x and y.
    double half = (40 + 20) / 2 / std::sqrt(2.0);
    expectBounds(r.contentBounds(), -half, -half, half, half);
    // Clockwise on screen: the local x axis turns towards +y.
    Group g;
    // With y pointing down, 30 degrees clockwise moves (10, 0) to about (8.66, 5).
    g.setRotation(30);
    Point p = g.localToContent(10, 0);
    EXPECT_NEAR(p.x, 10 * std::cos(M_PI / 6), 1e-9);
    EXPECT_NEAR(p.y, 10 * std::sin(M_PI / 6), 1e-9);
}

TEST(DisplayObjectTest, WholeTurnsMoreOrLessGiveTheSameRotation) {
    struct Case {
        double degrees, same;
    };
    // Quarter turns stay exact past a whole turn, either way round; other angles match the turn
    // they are whole turns away from.
    const Case cases[] = {{450, 90},   {630, 270}, {720, 0},      {-360, 0},      {-90, 270},  {-450, 270},
                          {405, 45},   {-315, 45}, {719.5, 359.5}, {1e6, 1e6 - 2777 * 360}, {360, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        const Affine a = Affine::rotationDegrees(c.degrees), b = Affine::rotationDegrees(c.same);
        // Compared exactly, without a tolerance, so the angle has to be brought within one turn
        // before any sine or cosine is taken. The row with 1e6 stands for 280 degrees, since 2777
        // * 360 is 999720.
        EXPECT_EQ(a.a, b.a);
        EXPECT_EQ(a.b, b.b);
        EXPECT_EQ(a.c, b.c);
        EXPECT_EQ(a.d, b.d);
    }
}

TEST(DisplayObjectTest, AnchorChildrenAnchorsTheChildrenAsOneBlock) {
    struct Case {
        bool anchorChildren;
        double ax, ay, xMin, yMin, xMax, yMax;
    };
    // The two squares together span -10..50 by -10..10, a block of 60 x 20. Without anchorChildren
    // the anchor is ignored and the group's origin sits at (100, 100). With it the block is
    // shifted: centred it starts at 100 - 30 = 70, and with anchor 1, 1 it ends at 100.
    const Case cases[] = {{false, 0.5, 0.5, 90, 90, 150, 110},
                          {true, 0.5, 0.5, 70, 90, 130, 110},
                          {true, 0, 0, 100, 100, 160, 120},
                          {true, 1, 1, 40, 80, 100, 100}};
    for (const Case& c : cases) {
        auto g = std::make_shared<Group>();
        auto a = std::make_shared<Rect>(20, 20);
        auto b = std::make_shared<Rect>(20, 20);
        b->setX(40);
        g->insert(a);
        g->insert(b);
        g->setPosition(100, 100);
        g->setAnchorChildren(c.anchorChildren);
        g->setAnchor(c.ax, c.ay);
        SCOPED_TRACE(testing::Message() << c.anchorChildren << " " << c.ax << "," << c.ay);
        expectBounds(g->contentBounds(), c.xMin, c.yMin, c.xMax, c.yMax);
        // The size is that of the block, whatever the anchor and the flag.
        EXPECT_DOUBLE_EQ(g->width(), 60);
        EXPECT_DOUBLE_EQ(g->height(), 20);
        // Children keep their own coordinates; conversions of the group follow the block.
        Point aCentre = a->localToContent(0, 0);
        // The first square sits at the group's own (0, 0), so both conversions must give the same
        // point. They would differ if the block's shift were applied to the children but not to
        // the group, or the other way round.
        Point viaGroup = g->localToContent(0, 0);
        expectPoint(aCentre, viaGroup.x, viaGroup.y);
    }
}

TEST(DisplayObjectTest, BoundsOfNestedAnchoredGroupsFollowEveryChange) {
    // outer (anchored at its top-left, at 200, 200) holds inner (anchored at its centre) with two
    // 20 x 20 squares at x 0 and 40, and a 10 x 10 square at x 100.
    auto outer = std::make_shared<Group>();
    auto inner = std::make_shared<Group>();
    auto a = std::make_shared<Rect>(20, 20);
    auto b = std::make_shared<Rect>(20, 20);
    auto c = std::make_shared<Rect>(10, 10);
    b->setX(40);
    c->setX(100);
    inner->insert(a);
    inner->insert(b);
    inner->setAnchorChildren(true);
    outer->insert(inner);
    outer->insert(c);
    outer->setAnchorChildren(true);
    outer->setAnchor(0, 0);
    outer->setPosition(200, 200);
    // Inner is 60 wide and centred, so it spans -30..30 in outer, and c spans 95..105. Together
    // that is -30..105, or 135 wide, placed with its top-left at 200.
    expectBounds(outer->contentBounds(), 200, 200, 335, 220);
    expectBounds(inner->contentBounds(), 200, 200, 260, 220);
    // In inner's block b starts 40 from the left edge, hence 240.
    expectBounds(b->contentBounds(), 240, 200, 260, 220);
    // Measured again after a change, nothing of the earlier measurement is left.
    b->setX(60);
    expectBounds(outer->contentBounds(), 200, 200, 345, 220);
    expectBounds(inner->contentBounds(), 200, 200, 280, 220);
}

TEST(DisplayObjectTest, ContainerClipsBoundsAndAnchorsItsBox) {
    auto box = std::make_shared<ClipGroup>(100, 50);
    box->setPosition(50, 50);
    auto big = std::make_shared<Rect>(200, 200);
    box->insert(big);
    // The 200 x 200 child does not widen the bounds; they stay those of the 100 x 50 box.
    expectBounds(box->contentBounds(), 0, 25, 100, 75);
    expectPoint(big->localToContent(0, 0), 50, 50);
    box->setAnchor(0, 0);
    expectBounds(box->contentBounds(), 50, 50, 150, 100);
    // The children's origin is the centre of the box, not the anchor point. With the top-left at
    // (50, 50) that centre is (100, 75), so the child moves when the anchor changes.
    expectPoint(big->localToContent(0, 0), 100, 75);
    // Setting the width resizes the clip box and leaves its height alone.
    box->setWidth(20);
    EXPECT_DOUBLE_EQ(box->width(), 20);
    EXPECT_DOUBLE_EQ(box->height(), 50);
}

TEST(DisplayObjectTest, FieldsCanBeReadAndWrittenByName) {
    Rect r(10, 10);
    struct Case {
        const char* key;
        Value value;
    };
    const Case cases[] = {{"x", 12.5},          {"y", -3},
                          {"xScale", 2},        {"yScale", 0.5},
                          {"rotation", 33},     {"alpha", 0.25},
                          {"anchorX", 0},       {"anchorY", 1},
                          {"width", 44},        {"height", 7},
                          {"isVisible", false}, {"touchableWhileHidden", true},
                          {"name", "pan"},      {"blendMode", "add"},
                          {"strokeWidth", 3}};
    // All rows write to the same rect, so a field that disturbed another could show up in the
    // checks after the loop, which rely on values set here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(r.set(c.key, c.value));
        EXPECT_EQ(r.get(c.key), c.value);
    }
    EXPECT_DOUBLE_EQ(r.xScale(), 2);
    EXPECT_DOUBLE_EQ(r.width(), 44); // width resizes, it does not scale
    EXPECT_EQ(r.blendMode(), BlendMode::Add);

    // Alpha is kept in 0..1; wrong types are refused and change nothing.
    EXPECT_TRUE(r.set("alpha", 3));
    EXPECT_EQ(r.get("alpha"), Value(1));
    EXPECT_FALSE(r.set("x", "left"));
    EXPECT_EQ(r.get("x"), Value(12.5));
    EXPECT_FALSE(r.set("noSuchField", 1));
    EXPECT_TRUE(r.get("noSuchField").isNil());
    // The content size is derived from the geometry and the transforms, so it can be read but not
    // written.
    EXPECT_FALSE(r.set("contentWidth", 5));

    Rect plain(10, 20);
    plain.setPosition(5, 5);
    TablePtr b = plain.get("contentBounds").asTable();
    // A 10 x 20 rect centred at (5, 5) spans 0..10 by -5..15.
    EXPECT_EQ(b->get("xMin"), Value(0));
    EXPECT_EQ(b->get("yMin"), Value(-5));
    EXPECT_EQ(b->get("xMax"), Value(10));
    EXPECT_EQ(b->get("yMax"), Value(15));
    EXPECT_EQ(plain.get("contentHeight"), Value(20));
    EXPECT_EQ(plain.get("type"), Value("rect"));
}

TEST(DisplayObjectTest, SettingTheSizeResizesShapesAndScalesGroups) {
    Circle c(10);
    // A circle has one radius, so a new width changes the height with it.
    c.setWidth(50);
    EXPECT_DOUBLE_EQ(c.radius(), 25);
    EXPECT_DOUBLE_EQ(c.contentHeight(), 50);

    Polygon p({0, 0, 100, 0, 100, 50});
    // A polygon is stretched in x alone: its width goes from 100 to 50 and its height stays 50.
    p.setWidth(50);
    EXPECT_DOUBLE_EQ(p.width(), 50);
    EXPECT_DOUBLE_EQ(p.height(), 50);

    auto g = std::make_shared<Group>();
    g->insert(std::make_shared<Rect>(40, 10));
    g->setWidth(80);
    // A group has no size of its own to change, so the request turns into a scale: 80 / 40 = 2.
    // Its own width still reads 40 afterwards.
    EXPECT_DOUBLE_EQ(g->xScale(), 2);
    EXPECT_DOUBLE_EQ(g->contentWidth(), 80);
    EXPECT_DOUBLE_EQ(g->width(), 40);
}

TEST(DisplayObjectTest, PolygonsAreCentredOnTheirBoxAndLinesIgnoreAnchors) {
    Polygon p({0, 0, 100, 0, 100, 50});
    p.setPosition(10, 10);
    // The points are shifted so that the centre of their box, (50, 25), becomes the origin. The
    // corner (0, 0) thus ends at (-50, -25).
    expectBounds(p.localBounds(), -50, -25, 50, 25);
    expectBounds(p.contentBounds(), -40, -15, 60, 35);
    // In the original points this is (90, 35), above the slanted edge, which is at y 45 there. The
    // next one is (10, 45), far below that edge at y 5.
    EXPECT_TRUE(p.hitTestLocal({40, 10}));   // inside the triangle
    EXPECT_FALSE(p.hitTestLocal({-40, 20})); // inside the box, outside the triangle

    // Four numbers make just two points, which enclose no area, so the bounds are empty.
    Polygon tooFew({1, 2, 3, 4});
    EXPECT_TRUE(tooFew.localBounds().empty());

    Line l({{10, 10}, {50, 30}});
    // A line takes its first point as its position.
    EXPECT_DOUBLE_EQ(l.x(), 10);
    EXPECT_DOUBLE_EQ(l.y(), 10);
    expectBounds(l.contentBounds(), 10, 10, 50, 30);
    // Appended points are given in the same coordinates as the first ones, not relative to the
    // line's position.
    l.append({{60, 0}});
    expectBounds(l.contentBounds(), 10, 0, 60, 30);
    EXPECT_EQ(l.points().size(), 3u);
    EXPECT_DOUBLE_EQ(l.width(), 1); // a line's width is its thickness
    EXPECT_TRUE(l.set("width", 4));
    EXPECT_DOUBLE_EQ(l.strokeWidth(), 4);
    // The content width is the extent of the points, 60 - 10, and does not grow with the thickness
    // of 4.
    EXPECT_DOUBLE_EQ(l.contentWidth(), 50);
}

TEST(DisplayObjectTest, TranslateRotateAndScaleAreRelative) {
    Rect r(10, 10);
    r.setPosition(1, 2);
    r.translate(3, -4);
    r.rotate(10);
    r.rotate(20);
    r.scale(2, 3);
    r.scale(0.5, 2);
    // Translations and rotations add up (1 + 3, 2 - 4, 10 + 20), while scales multiply: 2 * 0.5 =
    // 1 and 3 * 2 = 6.
    EXPECT_DOUBLE_EQ(r.x(), 4);
    EXPECT_DOUBLE_EQ(r.y(), -2);
    EXPECT_DOUBLE_EQ(r.rotation(), 30);
    EXPECT_DOUBLE_EQ(r.xScale(), 1);
    EXPECT_DOUBLE_EQ(r.yScale(), 6);
}

TEST(DisplayObjectTest, ZeroScaleCollapsesWithoutBreakingConversions) {
    auto g = std::make_shared<Group>();
    // A scale of 0 has no inverse. The conversion may give an arbitrary point, but it must not
    // divide by zero and return infinity or NaN.
    g->setXScale(0);
    Point p = g->contentToLocal(10, 10);
    EXPECT_TRUE(std::isfinite(p.x));
    EXPECT_TRUE(std::isfinite(p.y));
}

namespace {

// A mask that lets through only the left half of the masked object's geometry.
class LeftHalfMask : public DisplayMask {
public:
    // Not owned. It must point to a living vector before push or pop is called, as both write to
    // it without a check.
    mutable std::vector<std::string>* log = nullptr;
    double maskX = 0;
    void push(Canvas&, const DrawState&) const override { log->push_back("push"); }
    void pop(Canvas&) const override { log->push_back("pop"); }
    bool hits(Point p) const override { return p.x < 0; }
    Value get(std::string_view key) const override { return key == "maskX" ? Value(maskX) : Value(); }
    // False tells the caller that the key is not one of the mask's or that the value is no number;
    // maskX then keeps its value.
    bool set(std::string_view key, const Value& v) override {
        if (key != "maskX" || !v.isNumber()) return false;
        maskX = v.asNumber();
        return true;
    }
};

} // namespace

TEST(DisplayObjectTest, AMaskLimitsHitsAndItsFieldsAreReachedByName) {
    std::vector<std::string> log;
    auto mask = std::make_shared<LeftHalfMask>();
    mask->log = &log;
    auto g = std::make_shared<Group>();
    auto r = std::make_shared<Rect>(20, 20);
    r->setPosition(100, 100);
    g->insert(r);
    r->setMask(mask);

    std::vector<DisplayObjectPtr> hits;
    // The mask gets the point in the rect's local frame. Both samples lie within the rect's
    // 90..110, but 95 becomes -5 and passes, while 105 becomes 5 and is refused.
    EXPECT_TRUE(g->collectHits({95, 100}, Affine::identity(), hits));
    hits.clear();
    EXPECT_FALSE(g->collectHits({105, 100}, Affine::identity(), hits));
    EXPECT_TRUE(hits.empty());

    // The rect is asked for a field that belongs to its mask and passes the request on, as the
    // mask's own member shows below.
    EXPECT_TRUE(r->set("maskX", 12));
    EXPECT_EQ(r->get("maskX"), Value(12));
    EXPECT_DOUBLE_EQ(mask->maskX, 12);
}
