#pragma once
// The program-wide drawing mode of the debug tools: "default" draws the display as it is,
// "wireframe" draws every shape, picture and text as its outline only, and "hybrid" draws the
// display and then the registered overlays over it (the physics world registers one that outlines
// its bodies).

#include "engine/display/Canvas.hpp"

#include <functional>
#include <optional>
#include <string_view>

namespace engine {

enum class DrawingMode { Default, Wireframe, Hybrid };

DrawingMode drawingMode();
void setDrawingMode(DrawingMode mode);
/// "default", "wireframe" or "hybrid"; nullopt for other names.
std::optional<DrawingMode> drawingModeFromName(std::string_view name);
const char* drawingModeName(DrawingMode mode);

/// Something drawn over the display in hybrid mode, in content units.
using HybridOverlay = std::function<void(Canvas&)>;
/// Registers an overlay; gives the id that removes it.
int addHybridOverlay(HybridOverlay overlay);
void removeHybridOverlay(int id);
/// Draws every registered overlay, in registration order.
void drawHybridOverlays(Canvas& canvas);

/// A canvas that outlines what it is asked to fill or paint, on another canvas: filled polygons,
/// triangles and textured quads become one-pixel lines in the colour given (alpha kept from the tint).
class WireframeCanvas : public Canvas {
public:
    explicit WireframeCanvas(Canvas& target, Color lineColor = {1, 1, 1, 1});

    void fillPolygon(const std::vector<Point>& points, Color color, BlendMode mode) override;
    void fillTriangles(const std::vector<Point>& points, const std::vector<Color>& colors,
                       BlendMode mode) override;
    void strokePolyline(const std::vector<Point>& points, bool closed, double width, Color color,
                        BlendMode mode) override;
    void drawTexture(const Texture& texture, const TextureRegion& source, const Quad& corners, Color tint,
                     BlendMode mode) override;
    void drawTexturedTriangles(const Texture& texture, const std::vector<Point>& points,
                               const std::vector<Point>& texCoords, Color tint, BlendMode mode) override;
    void pushClip(const Bounds& contentRect) override { target_.pushClip(contentRect); }
    void popClip() override { target_.popClip(); }
    // Masks would hide the outlines they cut through; the wireframe shows them all.
    void pushMask(const Texture&, const Quad&) override {}
    void popMask() override {}
    std::shared_ptr<Texture> renderOffscreen(int pixelWidth, int pixelHeight, const Affine& contentToImage,
                                             const std::function<void(Canvas&)>& body) override {
        return target_.renderOffscreen(pixelWidth, pixelHeight, contentToImage, body);
    }
    double pixelsPerUnit() const override { return target_.pixelsPerUnit(); }

private:
    void outline(const std::vector<Point>& points, double alpha);
    double lineWidth() const;

    Canvas& target_;
    Color lineColor_;
};

} // namespace engine
