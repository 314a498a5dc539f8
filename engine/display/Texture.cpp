#include "engine/display/Texture.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/files/Files.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <unordered_set>

namespace engine {

namespace {

// Every live texture, so that a renderer about to be destroyed can take its textures back.
std::unordered_set<Texture*>& liveTextures() {
    static std::unordered_set<Texture*> set;
    return set;
}

double gArtworkPixelScale = 0; // 0: follow the current runtime

} // namespace

double artworkPixelScale() {
    if (gArtworkPixelScale > 0) return gArtworkPixelScale;
    if (Runtime* runtime = Runtime::currentOrNull()) return runtime->metrics().pixelsPerUnit();
    return 1;
}
void setArtworkPixelScale(double scale) {
    gArtworkPixelScale = scale > 0 ? scale : 0;
}

Texture::Texture(SDL_Surface* surface, std::string name)
    : surface_(surface), width_(surface->w), height_(surface->h), name_(std::move(name)) {
    liveTextures().insert(this);
}

Texture::~Texture() {
    liveTextures().erase(this);
    for (PerRenderer& e : perRenderer_)
        SDL_DestroyTexture(e.texture);
    SDL_FreeSurface(surface_);
}

std::shared_ptr<Texture> Texture::fromSurface(SDL_Surface* surface, std::string name) {
    if (!surface) return nullptr;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (!converted) {
            log::warning("Texture: could not convert the pixels of \"" + name + "\": " + SDL_GetError());
            return nullptr;
        }
        surface = converted;
    }
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
    return std::shared_ptr<Texture>(new Texture(surface, std::move(name)));
}

std::shared_ptr<Texture> Texture::blank(int width, int height, std::string name) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32,
                                                    SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_FillRect(s, nullptr, 0);
    return fromSurface(s, std::move(name));
}

std::shared_ptr<Texture> Texture::silhouette() const {
    if (silhouette_) return silhouette_;
    SDL_Surface* copy = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_RGBA32, 0);
    if (!copy) return nullptr;
    if (SDL_LockSurface(copy) == 0) {
        for (int y = 0; y < copy->h; ++y) {
            auto* row = static_cast<Uint8*>(copy->pixels) + std::size_t(y) * copy->pitch;
            for (int x = 0; x < copy->w; ++x) {
                Uint8* p = row + x * 4; // RGBA32 is R, G, B, A in memory order
                p[0] = p[1] = p[2] = 255;
            }
        }
        SDL_UnlockSurface(copy);
    }
    silhouette_ = fromSurface(copy, name_ + " (silhouette)");
    return silhouette_;
}

std::size_t Texture::byteSize() const {
    return std::size_t(width_) * std::size_t(height_) * 4;
}

Texture::PerRenderer* Texture::entryFor(SDL_Renderer* renderer) const {
    for (PerRenderer& e : perRenderer_)
        if (e.renderer == renderer) return &e;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface_);
    if (!texture) {
        log::warning("Texture: could not make a texture of \"" + name_ + "\": " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return &perRenderer_.emplace_back(PerRenderer{renderer, texture, int(SDL_BLENDMODE_BLEND)});
}

SDL_Texture* Texture::textureFor(SDL_Renderer* renderer) const {
    PerRenderer* e = entryFor(renderer);
    return e ? e->texture : nullptr;
}

SDL_Texture* Texture::textureInMode(SDL_Renderer* renderer, int sdlBlendMode) const {
    PerRenderer* e = entryFor(renderer);
    if (!e) return nullptr;
    if (e->blendMode != sdlBlendMode && SDL_SetTextureBlendMode(e->texture, SDL_BlendMode(sdlBlendMode)) == 0)
        e->blendMode = sdlBlendMode;
    return e->texture;
}

void Texture::pixelsChanged() {
    for (PerRenderer& e : perRenderer_)
        SDL_DestroyTexture(e.texture);
    perRenderer_.clear();
}

void Texture::releaseRenderer(SDL_Renderer* renderer) {
    for (Texture* t : liveTextures()) {
        auto& list = t->perRenderer_;
        for (auto it = list.begin(); it != list.end();) {
            if (it->renderer == renderer) {
                SDL_DestroyTexture(it->texture);
                it = list.erase(it);
            } else {
                ++it;
            }
        }
    }
}

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

TexturePtr TextureCache::find(const std::string& path) const {
    for (auto& [p, t] : entries_)
        if (p == path) return t;
    return nullptr;
}

TexturePtr TextureCache::load(const std::string& path) {
    if (auto found = find(path)) return found;
    SDL_Surface* surface = path.empty() ? nullptr : IMG_Load(path.c_str());
    if (!surface) {
        log::warning("WARNING: could not load image \"" + path + "\"" +
                     (path.empty() ? std::string() : std::string(": ") + IMG_GetError()));
        return nullptr;
    }
    ++loads_;
    auto texture = Texture::fromSurface(surface, path);
    if (texture) entries_.emplace_back(path, texture);
    return texture;
}

std::string TextureCache::variantFor(const std::string& path, double pixelScale, double* chosenScale) {
    if (chosenScale) *chosenScale = 1;
    std::size_t slash = path.find_last_of('/');
    std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = path.size();
    const std::string stem = path.substr(0, dot);
    const std::string ext = path.substr(dot);
    struct Suffix {
        const char* text;
        double scale;
    };
    static const Suffix suffixes[] = {{"-ipadhd", 4.0}, {"-ipad", 1.5}};
    for (const Suffix& s : suffixes) {
        if (pixelScale + 1e-9 < s.scale) continue;
        std::string candidate = stem + s.text + ext;
        if (files::exists(candidate)) {
            if (chosenScale) *chosenScale = s.scale;
            return candidate;
        }
    }
    return path;
}

std::size_t TextureCache::byteSize() const {
    std::size_t total = 0;
    for (auto& [p, t] : entries_)
        total += t->byteSize();
    return total;
}

void TextureCache::forget(const std::string& path) {
    std::erase_if(entries_, [&](const auto& entry) { return entry.first == path; });
}

void TextureCache::clear() {
    entries_.clear();
    loads_ = 0;
}

} // namespace engine
