/*
 * Renders parts of the display tree off screen and hands back the pixels as PNG files, an image
 * object or a texture. The window captures draw the whole stage with a headless renderer of the
 * window's pixel size; the area captures then cut a rectangle out of that picture and force it
 * opaque. The object captures skip the stage and draw one object through an offscreen canvas,
 * keeping its transparency.
 */
#include "engine/display/Capture.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Image.hpp"
#include "engine/display/Renderer.hpp"
#include "engine/display/Runtime.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cmath>

namespace engine {

bool captureStage(Runtime& runtime, const std::string& path) {
    auto renderer = Renderer::headless(runtime.metrics().pixelWidth(), runtime.metrics().pixelHeight());
    if (!renderer) return false;
    renderer->render(runtime);
    return renderer->savePng(path);
}

namespace {

// The window pixels over a content rectangle (clipped to the window), drawn as the next frame
// would show them, with every pixel made opaque; `covered` gets the content rectangle of what
// was cut. Null, with a warning naming `what`, when nothing of the rectangle is on the window.
SDL_Surface* cutScreenBounds(Runtime& runtime, const Bounds& bounds, Bounds* covered, const std::string& what) {
    const ScreenMetrics& metrics = runtime.metrics();
    const double ppu = metrics.pixelsPerUnit();
    // The rectangle in window pixels, clipped to the window.
    const int x0 = std::max(0, int(std::floor((bounds.xMin - metrics.screenLeft()) * ppu + 1e-6)));
    const int y0 = std::max(0, int(std::floor((bounds.yMin - metrics.screenTop()) * ppu + 1e-6)));
    const int x1 = std::min(metrics.pixelWidth(), int(std::ceil((bounds.xMax - metrics.screenLeft()) * ppu - 1e-6)));
    const int y1 = std::min(metrics.pixelHeight(), int(std::ceil((bounds.yMax - metrics.screenTop()) * ppu - 1e-6)));
    // A rectangle beyond the window fails here after clipping: in a window 100 pixels wide, x0 =
    // 120 meets x1 = 100.
    if (bounds.empty() || x1 <= x0 || y1 <= y0) {
        log::warning("WARNING: nothing to capture into " + what);
        return nullptr;
    }
    auto renderer = Renderer::headless(metrics.pixelWidth(), metrics.pixelHeight());
    if (!renderer) return nullptr;
    renderer->render(runtime);
    SDL_Surface* whole = renderer->surface(); // the headless renderer draws into it
    if (!whole) return nullptr;
    // The cut is a surface of its own, since `whole` belongs to the renderer, which ends with this
    // function. The caller must free it.
    SDL_Surface* part = SDL_CreateRGBSurfaceWithFormat(0, x1 - x0, y1 - y0, 32, SDL_PIXELFORMAT_RGBA32);
    if (!part) return nullptr;
    // Copies colours unchanged. With blending, a translucent pixel would darken against the empty
    // target: red 200 at alpha 128 would arrive as about 100.
    SDL_SetSurfaceBlendMode(whole, SDL_BLENDMODE_NONE);
    SDL_Rect from{x0, y0, x1 - x0, y1 - y0};
    if (SDL_BlitSurface(whole, &from, part, nullptr) != 0) {
        SDL_FreeSurface(part);
        return nullptr;
    }
    SDL_LockSurface(part);
    for (int y = 0; y < part->h; ++y) {
        // Rows are stepped by pitch because they may be padded. RGBA32 stores bytes in the order
        // R, G, B, A, so byte 3 of a pixel is its alpha.
        auto* row = static_cast<Uint8*>(part->pixels) + std::size_t(y) * part->pitch;
        for (int x = 0; x < part->w; ++x)
            row[x * 4 + 3] = 255;
    }
    SDL_UnlockSurface(part);
    if (covered)
        *covered = {x0 / ppu + metrics.screenLeft(), y0 / ppu + metrics.screenTop(),
                    x1 / ppu + metrics.screenLeft(), y1 / ppu + metrics.screenTop()};
    return part;
}

} // namespace

bool captureStageArea(Runtime& runtime, const Bounds& bounds, const std::string& path) {
    SDL_Surface* part = cutScreenBounds(runtime, bounds, nullptr, "\"" + path + "\"");
    if (!part) return false;
    const bool ok = savePngOpaque(part, path);
    SDL_FreeSurface(part);
    return ok;
}

ImagePtr captureBoundsImage(Runtime& runtime, const Bounds& bounds, Group* parent) {
    Bounds covered;
    TexturePtr picture = Texture::fromSurface(cutScreenBounds(runtime, bounds, &covered, "an image"), "capture");
    if (!picture) return nullptr;
    // Sized by `covered`, not `bounds`: the 11 pixels cut for 0.25..5.25 at 2 pixels per unit span
    // 5.5 units, so the picture isn't squeezed.
    auto image = std::make_shared<Image>(picture, covered.width(), covered.height());
    image->setAnchor(0, 0);
    image->setPosition(covered.xMin, covered.yMin);
    insertIntoParentOrStage(parent, image);
    return image;
}

TexturePtr captureObjectTexture(const DisplayObject& object, double pixelsPerUnit) {
    const Bounds box = object.contentBounds();
    // An object without geometry has only a point as its base contentBounds(), so its zero width
    // ends here.
    if (box.empty() || box.width() <= 0 || box.height() <= 0 || pixelsPerUnit <= 0) return nullptr;
    // Rounds up so the far edge isn't cut off: 10.2 units at 2 pixels per unit take 21 pixels.
    const int w = std::max(1, int(std::ceil(box.width() * pixelsPerUnit - 1e-6)));
    const int h = std::max(1, int(std::ceil(box.height() * pixelsPerUnit - 1e-6)));
    // Only supplies the SDL renderer for the canvas; the picture's size comes from w and h below.
    auto renderer = Renderer::headless(1, 1);
    if (!renderer) return nullptr;
    SdlCanvas canvas(renderer->sdlRenderer(), 1, 1, Affine::identity());
    // The translation applies first: with xMin 30 and 2 pixels per unit, content x 35 lands on
    // pixel 10.
    const Affine toImage =
        Affine::scaling(pixelsPerUnit, pixelsPerUnit) * Affine::translation(-box.xMin, -box.yMin);
    GroupPtr parent = object.parent();
    // render() adds the object's own transform and alpha, so only the ancestors' transform is
    // passed in, with alpha 1. An object that is itself hidden leaves the picture blank.
    const DrawState parentState{parent ? parent->contentTransform() : Affine::identity(), 1.0};
    return canvas.renderOffscreen(w, h, toImage, [&](Canvas& c) { object.render(c, parentState); });
}

bool captureObject(const DisplayObject& object, const std::string& path, double scale) {
    Runtime* runtime = Runtime::currentOrNull();
    // A density of 2 with scale 1.5 gives 3 pixels per unit. A scale of zero or less yields no
    // texture and ends in the warning below.
    const double ppu = (runtime ? runtime->metrics().pixelsPerUnit() : 1.0) * scale;
    TexturePtr picture = captureObjectTexture(object, ppu);
    if (!picture) {
        log::warning("WARNING: nothing to capture into \"" + path + "\"");
        return false;
    }
    if (IMG_SavePNG(picture->surface(), path.c_str()) != 0) {
        log::warning("WARNING: could not save \"" + path + "\": " + IMG_GetError());
        return false;
    }
    return true;
}

} // namespace engine
