#pragma once
// The drawing interface display objects draw through. Geometry is given in content units (the
// 320 x 480 content area's coordinates); the canvas maps content units to device pixels with the
// runtime's letterbox metrics and draws over the whole window.
//
// SdlCanvas (engine/display/Renderer.hpp) draws into an SDL_Renderer; tests may implement the
// interface to record draw calls.

#include "engine/display/Geometry.hpp"
#include "engine/display/Texture.hpp"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

/// Four destination corners of a textured quad, in content units: the images of the source
/// region's top-left, top-right, bottom-right and bottom-left corners.
using Quad = std::array<Point, 4>;

/// Triangle indices (three per triangle) of a simple polygon: a fan when it is convex, ear
/// clipping when it is not. Fewer than three points give none.
std::vector<int> triangulatePolygon(const std::vector<Point>& points);

/// Splits a convex polygon with one edge along each side of its bounding box (an upright
/// rounded rectangle) into its flat middle and its corners: `rects` are the middle's three
/// rectangles (the columns of the top edge above the rows both side edges span, those rows
/// across, the columns of the bottom edge below; some may be empty), `corners` the triangles
/// (three points each) of what lies beyond them. The pieces meet along their edges only, so each
/// point of the polygon is in one of them. False, and nothing to use, for any other polygon.
bool splitFlatMiddle(const std::vector<Point>& points, std::array<Bounds, 3>& rects, std::vector<Point>& corners);

class Canvas {
public:
    virtual ~Canvas() = default;

    /// Fills a simple polygon (convex or concave, either winding).
    virtual void fillPolygon(const std::vector<Point>& points, Color color, BlendMode mode) = 0;
    /// Fills triangles (three points each) with one colour per vertex, interpolated (gradients).
    virtual void fillTriangles(const std::vector<Point>& points, const std::vector<Color>& colors,
                               BlendMode mode) = 0;
    /// Strokes a polyline of a width in content units, centred on the line.
    virtual void strokePolyline(const std::vector<Point>& points, bool closed, double width, Color color,
                                BlendMode mode) = 0;
    /// Draws a region of a texture (texture pixels) onto a quad, multiplied by a tint (alpha included).
    virtual void drawTexture(const Texture& texture, const TextureRegion& source, const Quad& corners,
                             Color tint, BlendMode mode) = 0;
    /// Draws textured triangles: points in content units, texCoords in texture pixels, one per point.
    virtual void drawTexturedTriangles(const Texture& texture, const std::vector<Point>& points,
                                       const std::vector<Point>& texCoords, Color tint, BlendMode mode) = 0;

    /// Restricts drawing to a rectangle in content units (intersected with the current clip)
    /// until the matching popClip().
    virtual void pushClip(const Bounds& contentRect) = 0;
    virtual void popClip() = 0;

    /// Draws what follows, until the matching popMask(), through a mask: the mask image's
    /// coverage (luminance times alpha; white shows, black and everything outside the image hide)
    /// multiplies what is drawn. `corners` place the mask image in content units.
    virtual void pushMask(const Texture& mask, const Quad& corners) = 0;
    virtual void popMask() = 0;

    /// Draws `body` into a new transparent image of pixelWidth x pixelHeight, where
    /// `contentToImage` maps the content units body draws in to the image's pixels. Gives the
    /// image with straight alpha (null when it cannot be made). Used by snapshots and capture.
    virtual std::shared_ptr<Texture> renderOffscreen(int pixelWidth, int pixelHeight,
                                                     const Affine& contentToImage,
                                                     const std::function<void(Canvas&)>& body) = 0;

    /// Device pixels per content unit on the current target (text is rasterised at this density).
    virtual double pixelsPerUnit() const = 0;
};

} // namespace engine
