#include "engine/display/Renderer.hpp"

#include "engine/display/DrawMode.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Runtime.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <cstring>

namespace engine {

Affine contentToPixels(const Runtime& runtime) {
    return runtime.metrics().contentToPixelTransform();
}

bool savePngOpaque(SDL_Surface* surface, const std::string& path) {
    if (!surface) return false;
    SDL_Surface* copy = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!copy) {
        log::warning("WARNING: could not save \"" + path + "\": " + SDL_GetError());
        return false;
    }
    SDL_LockSurface(copy);
    for (int y = 0; y < copy->h; ++y) {
        auto* row = static_cast<Uint8*>(copy->pixels) + std::size_t(y) * copy->pitch;
        for (int x = 0; x < copy->w; ++x)
            row[x * 4 + 3] = 255;
    }
    SDL_UnlockSurface(copy);
    const bool ok = IMG_SavePNG(copy, path.c_str()) == 0;
    if (!ok) log::warning("WARNING: could not save \"" + path + "\": " + IMG_GetError());
    SDL_FreeSurface(copy);
    return ok;
}

Renderer::Renderer(SDL_Renderer* windowRenderer) : renderer_(windowRenderer) {
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &width_, &height_);
}

std::unique_ptr<Renderer> Renderer::headless(int pixelWidth, int pixelHeight) {
    std::unique_ptr<Renderer> r(new Renderer());
    r->makeHeadless(pixelWidth, pixelHeight);
    if (!r->renderer_) return nullptr;
    return r;
}

void Renderer::makeHeadless(int pixelWidth, int pixelHeight) {
    releaseHeadless();
    width_ = std::max(pixelWidth, 1);
    height_ = std::max(pixelHeight, 1);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) {
        log::error(std::string("Renderer: no offscreen surface: ") + SDL_GetError());
        return;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        log::error(std::string("Renderer: no software renderer: ") + SDL_GetError());
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
        return;
    }
    ownsRenderer_ = true;
}

void Renderer::releaseHeadless() {
    if (renderer_) Texture::releaseRenderer(renderer_);
    if (ownsRenderer_ && renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    renderer_ = nullptr;
    surface_ = nullptr;
    ownsRenderer_ = false;
}

Renderer::~Renderer() {
    if (ownsRenderer_)
        releaseHeadless();
    else if (renderer_)
        Texture::releaseRenderer(renderer_);
}

void Renderer::renderObject(const DisplayObject& object, const Affine& contentToPixels) {
    if (!renderer_) return;
    if (!ownsRenderer_) SDL_GetRendererOutputSize(renderer_, &width_, &height_);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SdlCanvas canvas(renderer_, width_, height_, contentToPixels);
    // A window's frame goes on without the pictures still decoding; a headless picture is saved
    // and read back, so it waits for them.
    canvas.setSkipsUndecodedPictures(surface_ == nullptr && !waitsForPictures_);
    switch (drawMode()) {
    case DrawMode::Default: object.render(canvas, DrawState{}); break;
    case DrawMode::Wireframe: {
        WireframeCanvas wireframe(canvas);
        object.render(wireframe, DrawState{});
        break;
    }
    case DrawMode::Hybrid:
        object.render(canvas, DrawState{});
        drawHybridOverlays(canvas);
        break;
    }
}

void Renderer::render(Runtime& runtime) {
    const ScreenMetrics& m = runtime.metrics();
    if (ownsRenderer_ && (m.pixelWidth() != width_ || m.pixelHeight() != height_))
        makeHeadless(m.pixelWidth(), m.pixelHeight());
    renderObject(runtime.stage(), contentToPixels(runtime));
}

SDL_Surface* Renderer::snapshotSurface() {
    if (!renderer_) return nullptr;
    if (surface_) return SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_SetRenderTarget(renderer_, nullptr);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

bool Renderer::savePng(const std::string& path) {
    SDL_Surface* s = snapshotSurface();
    if (!s) {
        log::warning("WARNING: nothing to save in \"" + path + "\"");
        return false;
    }
    bool ok = savePngOpaque(s, path);
    SDL_FreeSurface(s);
    return ok;
}

std::array<std::uint8_t, 4> Renderer::pixel(int x, int y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || !renderer_) return {0, 0, 0, 0};
    Uint8 rgba[4] = {0, 0, 0, 0};
    if (surface_) {
        Uint32 value = 0;
        std::memcpy(&value, static_cast<Uint8*>(surface_->pixels) + std::size_t(y) * surface_->pitch + x * 4,
                    4);
        SDL_GetRGBA(value, surface_->format, &rgba[0], &rgba[1], &rgba[2], &rgba[3]);
    } else {
        SDL_Rect r{x, y, 1, 1};
        SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA32, rgba, 4);
    }
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

} // namespace engine
