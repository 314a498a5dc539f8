#include "engine/display/Renderer.hpp"

#include "engine/display/DrawingMode.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/display/Shapes.hpp"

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

namespace {

/// The way from the root of a tree down to the topmost shape that paints the whole target: each
/// group on the way, the state it draws its children in and the place of the next step among them.
struct CoverPath {
    struct Step {
        const Group* group;
        DrawState state;
        std::size_t child;
    };
    std::vector<Step> steps;
    const DisplayObject* cover = nullptr;
};

/// How many objects the search looks at, from the top of the drawing order down. A cover is laid
/// over a screen, so it is among the topmost; a frame without one is not walked whole twice.
constexpr int kCoverSearchObjects = 64;

/// Looks for the cover from the top of the drawing order down, computing each draw state as
/// DisplayObject::render does and each fill as Shape::draw does. Only plain groups are entered:
/// a clipping container or a masked object draws under its own restriction.
bool findCover(const DisplayObject& object, const DrawState& parentState, const SdlCanvas& canvas,
               CoverPath& path, int& left) {
    if (--left < 0 || !object.isVisible() || object.alpha() <= 0 || object.mask()) return false;
    const auto* group = dynamic_cast<const Group*>(&object);
    const auto* shape = group ? nullptr : dynamic_cast<const Shape*>(&object);
    if (!group && !shape) return false;
    const DrawState state{parentState.transform * object.localTransform(), parentState.alpha * object.alpha()};
    if (group) {
        if (group->clips()) return false;
        const auto& children = group->children();
        for (std::size_t i = children.size(); i-- > 0;) {
            path.steps.push_back({group, state, i});
            if (findCover(*children[i], state, canvas, path, left)) return true;
            path.steps.pop_back();
            if (left < 0) return false;
        }
        return false;
    }
    if (!shape->closed() || shape->fill().kind != Paint::Kind::Solid) return false;
    std::vector<Point> points = shape->outline();
    for (Point& p : points)
        p = state.transform.apply(p);
    Color color = shape->fill().color;
    color.a = static_cast<float>(color.a * state.alpha);
    if (!canvas.fillsWholeTarget(points, color, shape->blendMode())) return false;
    path.cover = &object;
    return true;
}

/// Draws a tree as render() would, leaving out what is drawn before the cover (the root is a
/// group when there is a path: a shape root is drawn whole).
void renderFromCover(const DisplayObject& root, SdlCanvas& canvas) {
    CoverPath path;
    int left = kCoverSearchObjects;
    if (!findCover(root, DrawState{}, canvas, path, left) || path.steps.empty()) {
        root.render(canvas, DrawState{});
        return;
    }
    path.cover->render(canvas, path.steps.back().state);
    for (auto step = path.steps.rbegin(); step != path.steps.rend(); ++step) {
        const auto& children = step->group->children();
        for (std::size_t i = step->child + 1; i < children.size(); ++i)
            children[i]->render(canvas, step->state);
    }
}

} // namespace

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
    switch (drawingMode()) {
    case DrawingMode::Default: renderFromCover(object, canvas); break;
    case DrawingMode::Wireframe: {
        WireframeCanvas wireframe(canvas);
        object.render(wireframe, DrawState{});
        break;
    }
    case DrawingMode::Hybrid:
        renderFromCover(object, canvas);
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
