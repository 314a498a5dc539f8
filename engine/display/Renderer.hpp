#pragma once
// Drawing the display tree with SDL's renderer.
//
// SdlCanvas implements Canvas over an SDL_Renderer: shapes and images are SDL_RenderGeometry
// triangles (so rotation and alpha cost the same as plain quads), except where the software
// renderer has a faster call giving the same pixels: upright rectangles and the flat middles of
// upright rounded rectangles are rectangle fills, upright images over whole source pixels are
// texture copies. A window's renderer on the graphics card draws triangles only, and each frame of
// a sheet from its own texture, so that it draws the pictures the software renderer draws without
// seams between pieces or the neighbouring frames smoothed into their edges.
// Containers clip with the renderer's clip rectangle, masks and snapshots draw into offscreen
// target textures.
//
// Renderer draws a runtime's stage into a window's renderer, or, headless, into an offscreen
// software surface of the runtime's pixel size that can be saved as PNG. The software renderer
// gives the same pixels for the same inputs on every run.
//
// A frame starts at the topmost shape that paints the whole picture opaquely (the black cover of
// a fade, say; looked for among the topmost objects of the drawing order): what lies under it would not show, so it is not drawn, and its pictures become
// textures and its texts are rasterised on the first frame it shows instead (a screen built
// under a fade's cover spreads that work over the next frames). The pixels are the same.

#include "engine/display/Canvas.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Runtime;
class DisplayObject;

class SdlCanvas : public Canvas {
public:
    /// Draws into `renderer`'s current target of pixelWidth x pixelHeight; `contentToPixels`
    /// maps content units to the target's pixels (the letterbox mapping).
    SdlCanvas(SDL_Renderer* renderer, int pixelWidth, int pixelHeight, const Affine& contentToPixels);
    ~SdlCanvas() override;

    void fillPolygon(const std::vector<Point>& points, Color color, BlendMode mode) override;
    void fillTriangles(const std::vector<Point>& points, const std::vector<Color>& colors,
                       BlendMode mode) override;
    void strokePolyline(const std::vector<Point>& points, bool closed, double width, Color color,
                        BlendMode mode) override;
    void drawTexture(const Texture& texture, const TextureRegion& source, const Quad& corners, Color tint,
                     BlendMode mode) override;
    void drawTexturedTriangles(const Texture& texture, const std::vector<Point>& points,
                               const std::vector<Point>& texCoords, Color tint, BlendMode mode) override;
    void pushClip(const Bounds& contentRect) override;
    void popClip() override;
    void pushMask(const Texture& mask, const Quad& corners) override;
    void popMask() override;
    std::shared_ptr<Texture> renderOffscreen(int pixelWidth, int pixelHeight, const Affine& contentToImage,
                                             const std::function<void(Canvas&)>& body) override;
    double pixelsPerUnit() const override;

    SDL_Renderer* sdlRenderer() const { return renderer_; }
    /// Whether fillPolygon with these arguments would now set every pixel of the target to one
    /// opaque colour, so that nothing drawn before it shows: an upright rectangle over the whole
    /// target, opaque in normal blending, with no clip, mask or offscreen pass open.
    bool fillsWholeTarget(const std::vector<Point>& points, Color color, BlendMode mode) const;
    /// A window's frames leave out pictures still being decoded in the background (they show a
    /// frame or two later, while a screen fades in) instead of waiting for them. Headless
    /// pictures, which scripts and tests save and read back, wait for every picture.
    void setSkipsUndecodedPictures(bool skips) { skipsUndecoded_ = skips; }

private:
    /// Whether a picture is left out of this frame (see setSkipsUndecodedPictures).
    bool leftOut(const Texture& texture) const { return skipsUndecoded_ && !texture.isDecoded(); }
    struct ClipRect {
        int x, y, w, h;
    };
    struct Target {
        SDL_Texture* texture = nullptr; // null: the renderer's own target
        Affine contentToPixels;
        int width = 0, height = 0;
        std::vector<ClipRect> clips;
        // mask layers only
        bool isMask = false;
        bool discard = false; // the mask covers nothing visible: drawing is skipped
        const Texture* mask = nullptr;
        std::array<Point, 4> maskPixels{}; // mask corners in the layer's pixels
        int originX = 0, originY = 0;      // the layer's place in the target below
    };

    Target& top() { return targets_.back(); }
    const Target& top() const { return targets_.back(); }
    bool skipping() const;
    void applyClip();
    void bindTarget(const Target& t);
    void setDrawBlend(BlendMode mode);
    /// Fills a rectangle of pixels in normal blending, covering the pixels triangles along the
    /// same edges would.
    void fillPixelRect(const Bounds& box, Color color);
    /// Untextured triangles (indices, or every three points when none) in a blend mode.
    void solid(const std::vector<Point>& pixels, const std::vector<Color>& colors,
               const std::vector<int>& indices, BlendMode mode);
    int blendFor(BlendMode mode);
    void geometry(SDL_Texture* texture, const std::vector<Point>& pixels, const std::vector<Color>& colors,
                  const std::vector<Point>* uv, const std::vector<int>& indices);
    std::vector<std::uint8_t> readPixels(int width, int height);

    SDL_Renderer* renderer_;
    std::vector<Target> targets_;
    int screenBlend_ = -1; // SDL blend mode for Screen once known to be supported, else 0
    // Whether the renderer is one on the graphics card, which covers a triangle's pixels by their
    // centres (with a rule for a centre on an edge of its own) and smooths scaled pictures: there
    // every shape and picture is drawn as triangles, so pieces that meet leave no seam, and a
    // frame of a sheet is drawn from a texture of its own.
    bool coversByCentres_ = false;
    bool skipsUndecoded_ = false;
};

class Renderer {
public:
    /// Draws into a window's renderer (not owned).
    explicit Renderer(SDL_Renderer* windowRenderer);
    /// Headless: a software renderer on an RGBA surface of pixelWidth x pixelHeight.
    static std::unique_ptr<Renderer> headless(int pixelWidth, int pixelHeight);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Clears to black and draws the runtime's stage over the whole target (a headless surface of
    /// another size than the runtime's pixel size is remade first). The window backend presents.
    void render(Runtime& runtime);
    /// Clears to black and draws one object tree with a given content-to-pixel mapping, in the
    /// program's drawing mode (engine/display/DrawingMode.hpp).
    void renderObject(const DisplayObject& object, const Affine& contentToPixels);

    /// Saves what was drawn as a PNG file with alpha forced to 255; false (and a warning) on failure.
    bool savePng(const std::string& path);
    /// The colour of one pixel of the last picture (r, g, b, a 0..255); zeros outside.
    std::array<std::uint8_t, 4> pixel(int x, int y);

    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    SDL_Renderer* sdlRenderer() const { return renderer_; }
    /// The headless surface (null for a window renderer).
    SDL_Surface* surface() const { return surface_; }
    /// A window's frames leave out pictures still decoding; one that waits for them instead draws
    /// each frame as a headless picture does (a counted run whose frames scripts compare).
    void setWaitsForPictures(bool waits) { waitsForPictures_ = waits; }

private:
    Renderer() = default;
    void makeHeadless(int pixelWidth, int pixelHeight);
    void releaseHeadless();
    /// The last picture as an RGBA32 surface (caller frees it).
    SDL_Surface* snapshotSurface();

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    bool ownsRenderer_ = false;
    bool waitsForPictures_ = false;
    int width_ = 0;
    int height_ = 0;
};

/// The content-to-pixel mapping of a runtime's letterbox metrics.
Affine contentToPixels(const Runtime& runtime);

/// Saves an RGBA surface as PNG with every pixel's alpha forced to 255 (the surface is left as is).
bool savePngOpaque(SDL_Surface* surface, const std::string& path);

} // namespace engine
