#include "engine/display/Capture.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Renderer.hpp"
#include "engine/display/Runtime.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cmath>

namespace engine {

bool captureScreen(Runtime& runtime, const std::string& path) {
    auto renderer = Renderer::headless(runtime.metrics().pixelWidth(), runtime.metrics().pixelHeight());
    if (!renderer) return false;
    renderer->render(runtime);
    return renderer->savePng(path);
}

bool captureScreenBounds(Runtime& runtime, const Bounds& bounds, const std::string& path) {
    const ScreenMetrics& metrics = runtime.metrics();
    const double ppu = metrics.pixelsPerUnit();
    // The rectangle in window pixels, clipped to the window.
    const int x0 = std::max(0, int(std::floor((bounds.xMin - metrics.screenOriginX()) * ppu + 1e-6)));
    const int y0 = std::max(0, int(std::floor((bounds.yMin - metrics.screenOriginY()) * ppu + 1e-6)));
    const int x1 = std::min(metrics.pixelWidth(), int(std::ceil((bounds.xMax - metrics.screenOriginX()) * ppu - 1e-6)));
    const int y1 = std::min(metrics.pixelHeight(), int(std::ceil((bounds.yMax - metrics.screenOriginY()) * ppu - 1e-6)));
    if (bounds.empty() || x1 <= x0 || y1 <= y0) {
        log::warning("WARNING: nothing to capture into \"" + path + "\"");
        return false;
    }
    auto renderer = Renderer::headless(metrics.pixelWidth(), metrics.pixelHeight());
    if (!renderer) return false;
    renderer->render(runtime);
    SDL_Surface* whole = renderer->surface(); // the headless renderer draws into it
    if (!whole) return false;
    SDL_Surface* part = SDL_CreateRGBSurfaceWithFormat(0, x1 - x0, y1 - y0, 32, SDL_PIXELFORMAT_RGBA32);
    bool ok = false;
    if (part) {
        SDL_SetSurfaceBlendMode(whole, SDL_BLENDMODE_NONE);
        SDL_Rect from{x0, y0, x1 - x0, y1 - y0};
        ok = SDL_BlitSurface(whole, &from, part, nullptr) == 0 && savePngOpaque(part, path);
        SDL_FreeSurface(part);
    }
    return ok;
}

TexturePtr captureObjectTexture(const DisplayObject& object, double pixelsPerUnit) {
    const Bounds box = object.contentBounds();
    if (box.empty() || box.width() <= 0 || box.height() <= 0 || pixelsPerUnit <= 0) return nullptr;
    const int w = std::max(1, int(std::ceil(box.width() * pixelsPerUnit - 1e-6)));
    const int h = std::max(1, int(std::ceil(box.height() * pixelsPerUnit - 1e-6)));
    auto renderer = Renderer::headless(1, 1);
    if (!renderer) return nullptr;
    SdlCanvas canvas(renderer->sdlRenderer(), 1, 1, Affine::identity());
    const Affine toImage =
        Affine::scaling(pixelsPerUnit, pixelsPerUnit) * Affine::translation(-box.xMin, -box.yMin);
    GroupPtr parent = object.parent();
    const DrawState parentState{parent ? parent->contentTransform() : Affine::identity(), 1.0};
    return canvas.renderOffscreen(w, h, toImage, [&](Canvas& c) { object.render(c, parentState); });
}

bool captureObject(const DisplayObject& object, const std::string& path, double scale) {
    Runtime* runtime = Runtime::currentOrNull();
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
