/*
 * Turns image files or ready surfaces into shared textures, keeping one RGBA32 surface in memory
 * and making SDL textures from it per renderer, or per region of the image, when drawing asks for
 * them. A PNG whose header is readable gets its size at once and its pixels from a background job;
 * a call that needs the pixels settles that job first. Other files load in full through SDL_image.
 * The cache keeps what it loads by path, and a set of live textures lets a renderer's SDL textures
 * be destroyed before the renderer goes.
 */
#include "engine/display/Texture.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/files/Files.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>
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

// A scale that was set wins over the runtime's, so the runtime's factor is read afresh on each
// call only while the stored value is 0.
double artworkPixelScale() {
    if (gArtworkPixelScale > 0) return gArtworkPixelScale;
    if (Runtime* runtime = Runtime::currentOrNull()) return runtime->metrics().pixelsPerUnit();
    return 1;
}
void setArtworkPixelScale(double scale) {
    // Zero, negative and NaN values all fail the comparison and are stored as 0, which clears the
    // override.
    gArtworkPixelScale = scale > 0 ? scale : 0;
}

// Reads the size from the surface, so it must not be null; fromSurface checks that before it calls
// this.
Texture::Texture(SDL_Surface* surface, std::string name)
    : surface_(surface), width_(surface->w), height_(surface->h), name_(std::move(name)) {
    liveTextures().insert(this);
}

Texture::Texture(int width, int height, std::string name) : width_(width), height_(height), name_(std::move(name)) {
    liveTextures().insert(this);
}

void Texture::settle() const {
    if (!decoding_) return;
    // Returns once the job has finished, whether a worker ran it or it runs here; only then may
    // surface_ be read.
    decoding_->settle();
    // Dropping the job makes later surface() calls skip settling.
    decoding_.reset();
    if (!surface_) {
        // The file's body did not decode: the picture keeps its size and shows nothing.
        log::warning("WARNING: could not load image \"" + name_ + "\": its pixels do not decode");
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(width_, 1), std::max(height_, 1), 32,
                                                  SDL_PIXELFORMAT_RGBA32);
        // Zero in all four channels is transparent, so the failed picture can still be drawn and
        // sampled.
        if (surface_) SDL_FillRect(surface_, nullptr, 0);
    }
}

bool Texture::isDecoded() const {
    return !decoding_ || decoding_->done();
}

Texture::~Texture() {
    // Must come first: the job writes to surface_ through a raw pointer, so the object may not go
    // while it could still run.
    if (decoding_) decoding_->cancel();
    liveTextures().erase(this);
    releaseTextures(nullptr);
    SDL_FreeSurface(surface_);
}

std::shared_ptr<Texture> Texture::fromSurface(SDL_Surface* surface, std::string name) {
    if (!surface) return nullptr;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        // The incoming surface is owned here, so it is freed whether or not the conversion worked.
        SDL_FreeSurface(surface);
        if (!converted) {
            log::warning("Texture: could not convert the pixels of \"" + name + "\": " + SDL_GetError());
            return nullptr;
        }
        surface = converted;
    }
    // With blending off, a blit from this surface copies its alpha unchanged instead of mixing it
    // with the target.
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
    return std::shared_ptr<Texture>(new Texture(surface, std::move(name)));
}

std::shared_ptr<Texture> Texture::blank(int width, int height, std::string name) {
    // A width or height of 0 or less becomes 1, so blank(0, 5) is 1 by 5 and width() reports 1.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32,
                                                    SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_FillRect(s, nullptr, 0);
    return fromSurface(s, std::move(name));
}

std::shared_ptr<Texture> Texture::silhouette() const {
    if (silhouette_) return silhouette_;
    // Converting to the same format serves as a deep copy, so the original pixels stay untouched.
    SDL_Surface* copy = SDL_ConvertSurfaceFormat(surface(), SDL_PIXELFORMAT_RGBA32, 0);
    if (!copy) return nullptr;
    if (SDL_LockSurface(copy) == 0) {
        for (int y = 0; y < copy->h; ++y) {
            // Rows are stepped by pitch, not by width * 4, because SDL may pad the end of a row.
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
    // Worked out from the size alone, so it does not wait for a decoding: 100 by 50 gives 20000
    // bytes. Renderer textures and the silhouette are not counted.
    return std::size_t(width_) * std::size_t(height_) * 4;
}

// The pointer returned leads into perRenderer_, so it holds only until an entry is added or
// removed.
Texture::PerRenderer* Texture::entryFor(SDL_Renderer* renderer) const {
    for (PerRenderer& e : perRenderer_)
        if (e.renderer == renderer) return &e;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface());
    if (!texture) {
        log::warning("Texture: could not make a texture of \"" + name_ + "\": " + SDL_GetError());
        return nullptr;
    }
    // SDL gives a new texture its surface's blend mode, which is none here; without this line
    // transparent pixels would be drawn as opaque.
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
    // The new mode is recorded only when SDL accepts it, so a refused mode is tried again on the
    // next draw.
    if (e->blendMode != sdlBlendMode && SDL_SetTextureBlendMode(e->texture, SDL_BlendMode(sdlBlendMode)) == 0)
        e->blendMode = sdlBlendMode;
    return e->texture;
}

SDL_Texture* Texture::regionTextureFor(SDL_Renderer* renderer, int x, int y, int width, int height,
                                       int sdlBlendMode) const {
    // The region must lie wholly inside: in an image 64 wide, x 48 with width 16 ends at 64 and
    // passes, while width 17 gives null without a warning.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > width_ || y + height > height_) return nullptr;
    PerRenderer* e = nullptr;
    for (PerRegion& r : perRegion_)
        if (r.texture.renderer == renderer && r.x == x && r.y == y && r.width == width && r.height == height)
            e = &r.texture;
    if (!e) {
        SDL_Surface* whole = surface();
        if (!whole) return nullptr;
        // The region's rows in place: SDL copies them into the texture.
        SDL_Surface* part = SDL_CreateRGBSurfaceWithFormatFrom(
            static_cast<Uint8*>(whole->pixels) + std::size_t(y) * whole->pitch + std::size_t(x) * 4, width,
            height, 32, whole->pitch, whole->format->format);
        SDL_Texture* texture = part ? SDL_CreateTextureFromSurface(renderer, part) : nullptr;
        // Frees only the surface's header; the pixels belong to the whole image, and the texture
        // already has its own copy.
        if (part) SDL_FreeSurface(part);
        if (!texture) {
            log::warning("Texture: could not make a texture of a region of \"" + name_ + "\": " + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        e = &perRegion_.emplace_back(PerRegion{{renderer, texture, int(SDL_BLENDMODE_BLEND)}, x, y, width, height})
                 .texture;
    }
    if (e->blendMode != sdlBlendMode && SDL_SetTextureBlendMode(e->texture, SDL_BlendMode(sdlBlendMode)) == 0)
        e->blendMode = sdlBlendMode;
    return e->texture;
}

void Texture::releaseTextures(SDL_Renderer* renderer) const {
    auto release = [renderer](auto& list, auto rendererOf) {
        // erase returns the next position, so the iterator is advanced by hand only when an entry
        // is kept.
        for (auto it = list.begin(); it != list.end();) {
            PerRenderer& e = rendererOf(*it);
            if (!renderer || e.renderer == renderer) {
                SDL_DestroyTexture(e.texture);
                it = list.erase(it);
            } else {
                ++it;
            }
        }
    };
    release(perRenderer_, [](PerRenderer& e) -> PerRenderer& { return e; });
    release(perRegion_, [](PerRegion& r) -> PerRenderer& { return r.texture; });
}

void Texture::pixelsChanged() {
    releaseTextures(nullptr);
}

void Texture::releaseRenderer(SDL_Renderer* renderer) {
    for (Texture* t : liveTextures())
        t->releaseTextures(renderer);
}

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

TexturePtr TextureCache::find(const std::string& path) const {
    // Paths are compared as plain strings, so two spellings of the same file count as two images.
    for (auto& [p, t] : entries_)
        if (p == path) return t;
    return nullptr;
}

namespace {

/// The size a PNG file's header gives, or nothing when the bytes are no PNG.
std::optional<std::pair<int, int>> pngSize(const std::string& bytes) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const auto* header = reinterpret_cast<const unsigned char*>(bytes.data());
    // 24 bytes reach just past the height: signature at 0, chunk length at 8, "IHDR" at 12, width
    // at 16, height at 20.
    if (bytes.size() < 24 || std::memcmp(header, kSignature, 8) != 0 || std::memcmp(header + 12, "IHDR", 4) != 0)
        return std::nullopt;
    auto big = [&](int at) {
        // The header stores the high byte first, so the bytes 0, 0, 1, 0 give 256.
        return (std::uint32_t(header[at]) << 24) | (std::uint32_t(header[at + 1]) << 16) |
               (std::uint32_t(header[at + 2]) << 8) | std::uint32_t(header[at + 3]);
    };
    const std::uint32_t width = big(16), height = big(20);
    // Sizes a picture can have (and that a surface can hold).
    if (width == 0 || height == 0 || width > 16384 || height > 16384) return std::nullopt;
    return std::pair<int, int>(int(width), int(height));
}

// The read position in a PNG held in memory; at never passes the end of bytes, which keeps the
// subtraction in readPngBytes from wrapping.
struct PngReader {
    const std::string* bytes;
    std::size_t at;
};

void readPngBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    // png_error does not return: it jumps to the setjmp point in decodePng, so the copy below
    // never runs short of bytes.
    if (reader->bytes->size() - reader->at < count) png_error(png, "the file ends early");
    std::memcpy(out, reader->bytes->data() + reader->at, count);
    reader->at += count;
}

/// Decodes the bytes of a PNG file into an RGBA32 surface of the expected size, as the image
/// loader does (no gamma change), on any thread: nullptr when they do not decode.
SDL_Surface* decodePng(const std::string& bytes, int width, int height) {
    // What a fault in the file jumps back past is made before the jump point and not changed
    // after it.
    SDL_Surface* const surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    // libpng writes straight into the surface through these row pointers, so no second copy of the
    // picture is needed.
    for (int y = 0; y < height; ++y)
        rows[std::size_t(y)] = static_cast<png_bytep>(surface->pixels) + std::size_t(y) * surface->pitch;
    PngReader reader{&bytes, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        if (png) png_destroy_read_struct(&png, nullptr, nullptr);
        SDL_FreeSurface(surface);
        return nullptr;
    }
    // setjmp gives 0 on the first pass and non-zero when png_error jumps back. It has to stand
    // before the first call that reads the file.
    if (setjmp(png_jmpbuf(png))) {
        // libpng met a fault in the file: nothing of it is kept.
        png_destroy_read_struct(&png, &info, nullptr);
        SDL_FreeSurface(surface);
        return nullptr;
    }
    png_set_read_fn(png, &reader, readPngBytes);
    png_read_info(png, info);
    // The surface and row pointers were made for the size passed in; rows of another size could be
    // written past their end.
    if (int(png_get_image_width(png, info)) != width || int(png_get_image_height(png, info)) != height)
        png_error(png, "the size changed");
    // Every kind of PNG becomes 8-bit RGBA.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    // Fills in alpha 255 only for pictures without an alpha channel; existing alpha is kept.
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Applies the conversions asked for above, so it must follow them and precede the reading of
    // rows.
    png_read_update_info(png, info);
    png_read_image(png, rows.data());
    // Reads on to the end of the file, so one cut off after its pixels also counts as a fault.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
    return surface;
}

} // namespace

TexturePtr TextureCache::load(const std::string& path) {
    if (auto found = find(path)) return found;
    // The file is read here, whole (a file written anew later cannot change what is decoded),
    // and decoded on a worker.
    auto bytes = path.empty() ? std::nullopt : files::readFile(path);
    if (auto size = bytes ? pngSize(*bytes) : std::nullopt) {
        // Counted when the file is read, even if its pixels later fail to decode.
        ++loads_;
        auto texture = std::shared_ptr<Texture>(new Texture(size->first, size->second, path));
        // The decoding writes only the texture's surface; the texture cancels (or waits for) it
        // before it goes.
        Texture* target = texture.get();
        // The job holds a raw pointer, since a shared one would make texture and job keep each
        // other alive. It is stored in decoding_ before it starts, so surface() knows to wait.
        texture->decoding_ = std::make_shared<BackgroundJob>(
            [target, bytes = std::move(*bytes), w = size->first, h = size->second] {
                target->surface_ = decodePng(bytes, w, h);
            });
        BackgroundJob::start(texture->decoding_);
        entries_.emplace_back(path, texture);
        return texture;
    }
    // Reached by other image formats, by PNGs that pngSize turns down, and by files that could not
    // be read.
    SDL_Surface* surface = path.empty() ? nullptr : IMG_Load(path.c_str());
    if (!surface) {
        log::warning("WARNING: could not load image \"" + path + "\"" +
                     (path.empty() ? std::string() : std::string(": ") + IMG_GetError()));
        return nullptr;
    }
    ++loads_;
    auto texture = Texture::fromSurface(surface, path);
    // Only a success is cached, so a failed path is tried again on the next request.
    if (texture) entries_.emplace_back(path, texture);
    return texture;
}

std::string TextureCache::variantFor(const std::string& path, double pixelScale, double* chosenScale) {
    if (chosenScale) *chosenScale = 1;
    std::size_t slash = path.find_last_of('/');
    std::size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "v1.2/btn" has no extension, so the suffix
    // goes at the end.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = path.size();
    const std::string stem = path.substr(0, dot);
    const std::string ext = path.substr(dot);
    struct Suffix {
        const char* text;
        double scale;
    };
    // Largest scale first, as the first file found wins. At scale 2, "ui/btn.png" skips 4.0 and
    // tries "ui/btn-ipad.png".
    static const Suffix suffixes[] = {{"-ipadhd", 4.0}, {"-ipad", 1.5}};
    for (const Suffix& s : suffixes) {
        // The small margin lets a scale that rounding left just under the limit, such as
        // 1.4999999999, still count as 1.5.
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
    // Removes only the cache's reference; objects still holding the texture keep the old picture.
    std::erase_if(entries_, [&](const auto& entry) { return entry.first == path; });
}

void TextureCache::clear() {
    entries_.clear();
    loads_ = 0;
}

} // namespace engine
