/*
 * Checks what display objects ask a canvas to draw, without a real renderer. RecordingCanvas takes
 * the place of the Canvas and appends fills, triangle lists, strokes and clip changes to one list,
 * so a test can compare both the arguments and the order of the calls. The drawing tests build a
 * small tree, render it with a default DrawState and read that list. The others skip the canvas
 * and question shapes directly about colours, outlines and hit areas.
 */
#include "engine/display/Canvas.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Shapes.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

// A canvas that records what it is asked to draw.
class RecordingCanvas : public Canvas {
public:
    // One record serves all kinds of call. Members that a kind has no use for hold empty or zero
    // values, so check kind before reading the rest.
    struct Call {
        std::string kind;
        std::vector<Point> points;
        std::vector<Color> colors;
        double width = 0;
        BlendMode mode = BlendMode::Normal;
        Bounds clip;
    };
    std::vector<Call> calls;

    void fillPolygon(const std::vector<Point>& points, Color color, BlendMode mode) override {
        calls.push_back({"fill", points, {color}, 0, mode, {}});
    }
    void fillTriangles(const std::vector<Point>& points, const std::vector<Color>& colors,
                       BlendMode mode) override {
        calls.push_back({"triangles", points, colors, 0, mode, {}});
    }
    void strokePolyline(const std::vector<Point>& points, bool, double width, Color color,
                        BlendMode mode) override {
        calls.push_back({"stroke", points, {color}, width, mode, {}});
    }
    // Textured drawing leaves no record, so a test that counts calls would not notice it.
    void drawTexture(const Texture&, const TextureRegion&, const Quad&, Color, BlendMode) override {}
    void drawTexturedTriangles(const Texture&, const std::vector<Point>&, const std::vector<Point>&, Color,
                               BlendMode) override {}
    void pushClip(const Bounds& rect) override { calls.push_back({"pushClip", {}, {}, 0, {}, rect}); }
    void popClip() override { calls.push_back({"popClip", {}, {}, 0, {}, {}}); }
    void pushMask(const Texture&, const Quad&) override {}
    void popMask() override {}
    // The callback is never run, so whatever it would draw is missing from calls, and the caller
    // gets a null texture.
    std::shared_ptr<Texture> renderOffscreen(int, int, const Affine&,
                                             const std::function<void(Canvas&)>&) override {
        return nullptr;
    }
    double pixelsPerUnit() const override { return 1; }
};

} // namespace

TEST(ShapesTest, SetFillColorTakesOneToFourComponents) {
    struct Case {
        std::vector<double> numbers;
        Color expected;
    };
    // One number is a grey, two are a grey and its alpha, three are red, green and blue, four add
    // alpha. Without an alpha the colour is opaque.
    const Case cases[] = {{{0.5}, {0.5f, 0.5f, 0.5f, 1}},
                          {{0.2, 0.4}, {0.2f, 0.2f, 0.2f, 0.4f}},
                          {{1, 0, 0.5}, {1, 0, 0.5f, 1}},
                          {{0, 1, 0, 0.25}, {0, 1, 0, 0.25f}},
                          {{2, -1, 0.5}, {1, 0, 0.5f, 1}}}; // clamped to 0..1
    for (const Case& c : cases) {
        Rect r(1, 1);
        ASSERT_TRUE(r.setFillColor(c.numbers));
        EXPECT_EQ(r.fill().kind, Paint::Kind::Solid);
        EXPECT_EQ(r.fill().color, c.expected);
    }
    Rect r(1, 1);
    r.setFillColor(Color{0.1f, 0.2f, 0.3f, 1});
    // A list with no numbers or with five is refused, and the colour set just before must survive
    // both attempts.
    EXPECT_FALSE(r.setFillColor({}));
    EXPECT_FALSE(r.setFillColor({1, 1, 1, 1, 1}));
    EXPECT_EQ(r.fill().color, (Color{0.1f, 0.2f, 0.3f, 1}));
    // A table names its components, and a missing alpha counts as 1.
    EXPECT_EQ(colorFromValues({Value(Table::of({{"r", 1}, {"g", 0}, {"b", 0}}))}), (Color{1, 0, 0, 1}));
    EXPECT_FALSE(colorFromValues({Value("red")}).has_value());
}

TEST(ShapesTest, DrawingMapsGeometryToContentWithAccumulatedAlpha) {
    auto g = std::make_shared<Group>();
    g->setPosition(100, 50);
    g->setAlpha(0.5);
    g->setXScale(2);
    auto r = std::make_shared<Rect>(10, 20);
    r->setAlpha(0.5);
    r->setFillColor({1, 0, 0, 0.8});
    r->setStrokeColor({0, 0, 1});
    r->setStrokeWidth(2);
    r->setBlendMode(BlendMode::Add);
    g->insert(r);
    auto hidden = std::make_shared<Rect>(5, 5);
    // An invisible object and one with alpha 0 must both produce no calls at all, which the count
    // of two below relies on.
    hidden->setVisible(false);
    g->insert(hidden);
    auto clear = std::make_shared<Rect>(5, 5);
    clear->setAlpha(0);
    g->insert(clear);

    RecordingCanvas canvas;
    g->render(canvas, DrawState{});
    ASSERT_EQ(canvas.calls.size(), 2u); // the fill and the stroke of the visible rect only
    const auto& fill = canvas.calls[0];
    EXPECT_EQ(fill.kind, "fill");
    ASSERT_EQ(fill.points.size(), 4u);
    // The 10 x 20 rect is centred on its origin, so x runs from -5 to 5 and y from -10 to 10. The
    // group doubles x and adds (100, 50), giving 90..110 and 40..60. Points 0 and 2 are opposite
    // corners.
    EXPECT_EQ(fill.points[0], (Point{90, 40}));
    EXPECT_EQ(fill.points[2], (Point{110, 60}));
    // The colour's own alpha is multiplied by that of the group and of the rect: 0.8 * 0.5 * 0.5 =
    // 0.2.
    EXPECT_FLOAT_EQ(fill.colors[0].a, 0.8f * 0.25f);
    EXPECT_EQ(fill.mode, BlendMode::Add);
    const auto& stroke = canvas.calls[1];
    EXPECT_EQ(stroke.kind, "stroke");
    // The scale is 2 in x and 1 in y, and the mean is the geometric one, sqrt(2 * 1), so a width
    // of 2 becomes about 2.83.
    EXPECT_NEAR(stroke.width, 2 * std::sqrt(2.0), 1e-9); // scaled by the mean scale factor
    EXPECT_FLOAT_EQ(stroke.colors[0].a, 0.25f);
}

TEST(ShapesTest, GradientFillRunsFromInitialToFinalColour) {
    struct Case {
        const char* orientation;
        Point at;          // a corner of the rect in content units
        float expectedRed; // red of the vertex at that corner
    };
    const Case cases[] = {{"down", {0, 0}, 1}, {"down", {0, 10}, 0}, {"up", {0, 0}, 0},
                          {"up", {0, 10}, 1},  {"right", {0, 0}, 1}, {"left", {0, 0}, 0}};
    for (const Case& c : cases) {
        Rect r(20, 10);
        // With the anchor at the top-left the corners lie at (0, 0) and (20, 10), which lets the
        // table name them directly.
        r.setAnchor(0, 0);
        r.setFillGradient({Color{1, 0, 0, 1}, Color{0, 0, 1, 1}, c.orientation});
        RecordingCanvas canvas;
        r.render(canvas, DrawState{});
        ASSERT_EQ(canvas.calls.size(), 1u);
        const auto& call = canvas.calls[0];
        EXPECT_EQ(call.kind, "triangles");
        ASSERT_EQ(call.points.size(), 6u); // two triangles
        bool found = false;
        // Six vertices cover four corners, so a corner may occur twice. Each occurrence is
        // checked, since both triangles must agree on its colour.
        for (std::size_t i = 0; i < call.points.size(); ++i) {
            if (call.points[i] == c.at) {
                found = true;
                EXPECT_FLOAT_EQ(call.colors[i].r, c.expectedRed) << c.orientation;
            }
        }
        // Without this a corner missing from the list would pass unnoticed, because the loop would
        // have compared nothing.
        EXPECT_TRUE(found) << c.orientation;
    }
}

TEST(ShapesTest, ContainersClipTheirChildrenToTheirBox) {
    auto box = std::make_shared<ClipGroup>(40, 20);
    box->setPosition(100, 100);
    box->insert(std::make_shared<Rect>(100, 100));
    RecordingCanvas canvas;
    box->render(canvas, DrawState{});
    ASSERT_EQ(canvas.calls.size(), 3u);
    EXPECT_EQ(canvas.calls[0].kind, "pushClip");
    // A 40 x 20 box centred at (100, 100) spans 80..120 by 90..110. The child is larger than that,
    // so the clip has to come before its fill and be popped after it.
    EXPECT_EQ(canvas.calls[0].clip, (Bounds{80, 90, 120, 110}));
    EXPECT_EQ(canvas.calls[1].kind, "fill");
    EXPECT_EQ(canvas.calls[2].kind, "popClip");
}

TEST(ShapesTest, OutlinesOfRoundShapesStayInsideTheirBoxes) {
    RoundedRect rr(40, 20, 6);
    Circle c(10);
    Line line({{0, 0}, {10, 0}});
    for (const Shape* s : {static_cast<const Shape*>(&rr), static_cast<const Shape*>(&c)}) {
        Bounds box = s->localBounds();
        auto pts = s->outline();
        ASSERT_GE(pts.size(), 8u);
        for (Point p : pts) {
            EXPECT_GE(p.x, box.xMin - 1e-9);
            EXPECT_LE(p.x, box.xMax + 1e-9);
            EXPECT_GE(p.y, box.yMin - 1e-9);
            EXPECT_LE(p.y, box.yMax + 1e-9);
        }
    }
    // The corner's arc has its centre at (14, 4) and radius 6. This point is about 7.8 away from
    // it, so it misses although it lies inside the 40 x 20 box.
    EXPECT_FALSE(rr.hitTestLocal({19.5, 9.5})); // the cut corner
    EXPECT_TRUE(rr.hitTestLocal({19.5, 0}));
    // (7, 7) is about 9.9 from the centre, just within the radius of 10, while (8, 8) is about
    // 11.3 away.
    EXPECT_TRUE(c.hitTestLocal({7, 7}));
    EXPECT_FALSE(c.hitTestLocal({8, 8}));
    EXPECT_TRUE(line.hitTestLocal({5, 0.5}));
    EXPECT_FALSE(line.hitTestLocal({5, 3}));
    EXPECT_EQ(rr.get("cornerRadius"), Value(6));
}
