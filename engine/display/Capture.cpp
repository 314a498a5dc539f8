#include "engine/display/Capture.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Renderer.hpp"
#include "engine/display/Runtime.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <cmath>

namespace engine {

bool captureScreen(Runtime& runtime, const std::string& path) {
    auto renderer = Renderer::headless(runtime.metrics().pixelWidth(), runtime.metrics().pixelHeight());
    if (!renderer) return false;
    renderer->render(runtime);
    return renderer->savePng(path);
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
