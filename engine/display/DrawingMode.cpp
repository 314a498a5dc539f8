/*
 * Holds the program-wide drawing mode and the list of hybrid overlays, and implements a canvas
 * that reduces drawing to thin outlines. WireframeCanvas takes the usual draw calls, drops fills,
 * textures and blend modes, and forwards line loops in its own colour to the target canvas.
 * Overlays are callbacks registered under an id and run in the order they were added.
 */
#include "engine/display/DrawingMode.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace engine {

namespace {
DrawingMode gMode = DrawingMode::Default;

struct Overlays {
    int nextId = 1;
    std::vector<std::pair<int, HybridOverlay>> list;
};
// Never destroyed: a program-wide physics world ends at exit, after function-local statics of
// this file may have gone, and removes its overlay then.
Overlays& overlays() {
    static Overlays* o = new Overlays;
    return *o;
}
} // namespace

DrawingMode drawingMode() {
    return gMode;
}
void setDrawingMode(DrawingMode mode) {
    gMode = mode;
}

// Matches the exact lower-case names that drawingModeName() returns; other text gives no value,
// leaving the choice to the caller.
std::optional<DrawingMode> drawingModeFromName(std::string_view name) {
    if (name == "default") return DrawingMode::Default;
    if (name == "wireframe") return DrawingMode::Wireframe;
    if (name == "hybrid") return DrawingMode::Hybrid;
    return std::nullopt;
}

const char* drawingModeName(DrawingMode mode) {
    switch (mode) {
    case DrawingMode::Default:
        return "default";
    case DrawingMode::Wireframe:
        return "wireframe";
    case DrawingMode::Hybrid:
        return "hybrid";
    }
    return "default";
}

int addHybridOverlay(HybridOverlay overlay) {
    auto& o = overlays();
    // The entry takes the current id before the counter moves on: the first overlay gets 1 and the
    // next gets 2, and removal doesn't free an id for reuse.
    o.list.emplace_back(o.nextId, std::move(overlay));
    return o.nextId++;
}

void removeHybridOverlay(int id) {
    auto& list = overlays().list;
    // The remaining overlays keep their drawing order, and an unknown id removes nothing.
    list.erase(std::remove_if(list.begin(), list.end(), [id](const auto& e) { return e.first == id; }),
               list.end());
}

void drawHybridOverlays(Canvas& canvas) {
    // Changes made during the pass count from the next one: an overlay removed meanwhile is still
    // called, and one added waits.
    auto snapshot = overlays().list; // an overlay may remove itself while drawing
    for (const auto& [id, overlay] : snapshot)
        overlay(canvas);
}

WireframeCanvas::WireframeCanvas(Canvas& target, Color lineColor) : target_(target), lineColor_(lineColor) {}

// One device pixel in content units: 0.5 at 2 pixels per unit. A density of zero or less falls
// back to 1 unit.
double WireframeCanvas::lineWidth() const {
    double ppu = target_.pixelsPerUnit();
    return ppu > 0 ? 1.0 / ppu : 1.0;
}

void WireframeCanvas::outline(const std::vector<Point>& points, double alpha) {
    if (points.size() < 2) return;
    Color c = lineColor_;
    // Fades the line with the shape it stands for: line alpha 0.8 and fill alpha 0.5 give 0.4.
    c.a = static_cast<float>(c.a * alpha);
    target_.strokePolyline(points, true, lineWidth(), c, BlendMode::Normal);
}

void WireframeCanvas::fillPolygon(const std::vector<Point>& points, Color color, BlendMode) {
    outline(points, color.a);
}

void WireframeCanvas::fillTriangles(const std::vector<Point>& points, const std::vector<Color>& colors,
                                    BlendMode) {
    // Each three points form a triangle and leftovers are ignored, so 7 points give 2. Writing the
    // test as i + 2 avoids the unsigned wrap that size() - 2 would have on an empty list.
    for (std::size_t i = 0; i + 2 < points.size(); i += 3) {
        // The first corner's alpha stands for the whole triangle; missing colours count as opaque.
        double alpha = i < colors.size() ? colors[i].a : 1.0;
        outline({points[i], points[i + 1], points[i + 2]}, alpha);
    }
}

// Keeps the path open or closed as asked but ignores the requested width, so a thick line also
// becomes one pixel wide.
void WireframeCanvas::strokePolyline(const std::vector<Point>& points, bool closed, double, Color color,
                                     BlendMode) {
    Color c = lineColor_;
    c.a = static_cast<float>(c.a * color.a);
    target_.strokePolyline(points, closed, lineWidth(), c, BlendMode::Normal);
}

void WireframeCanvas::drawTexture(const Texture&, const TextureRegion&, const Quad& corners, Color tint,
                                  BlendMode) {
    outline({corners[0], corners[1], corners[2], corners[3]}, tint.a);
}

void WireframeCanvas::drawTexturedTriangles(const Texture&, const std::vector<Point>& points,
                                            const std::vector<Point>&, Color tint, BlendMode) {
    for (std::size_t i = 0; i + 2 < points.size(); i += 3)
        outline({points[i], points[i + 1], points[i + 2]}, tint.a);
}

} // namespace engine
