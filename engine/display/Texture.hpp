#pragma once
// A loaded image: its pixels kept as an SDL_Surface (RGBA, straight alpha) and, lazily, one
// SDL_Texture per renderer that draws it. Images from files are loaded once per path and cached.

#include "engine/core/BackgroundJob.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

/// A rectangle in texture pixels (source of a draw).
struct TextureRegion {
    double x = 0, y = 0, width = 0, height = 0;
};

class Texture {
public:
    /// Wraps a surface, taking ownership of it; the surface is converted to RGBA32 when it is in
    /// another format. Null when the surface is null.
    static std::shared_ptr<Texture> fromSurface(SDL_Surface* surface, std::string name = {});
    /// A transparent image of the given size.
    static std::shared_ptr<Texture> blank(int width, int height, std::string name = {});

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    /// The whole image as a source region.
    TextureRegion region() const { return {0, 0, double(width_), double(height_)}; }
    /// The file it came from, or a name given to a generated image.
    const std::string& name() const { return name_; }
    /// The pixels (RGBA32, straight alpha). For a picture still being decoded in the background,
    /// waits for it (or decodes it here when no worker has begun).
    SDL_Surface* surface() const {
        if (decoding_) settle();
        return surface_;
    }
    /// False while the pixels are still being decoded in the background (the size is known).
    bool isDecoded() const;
    /// Bytes of pixel memory the image holds.
    std::size_t byteSize() const;

    /// The SDL texture of this image for a renderer, made on first use (null when SDL refuses).
    /// It draws in SDL's blend mode until the form below asks for another; a caller that changes
    /// the mode itself leaves the record below wrong, so drawing code uses that form.
    SDL_Texture* textureFor(SDL_Renderer* renderer) const;
    /// The same, drawing in an SDL blend mode (an SDL_BlendMode value): the mode is handed to SDL
    /// only when it differs from the one the texture last drew in, since most draws repeat it.
    SDL_Texture* textureFor(SDL_Renderer* renderer, int sdlBlendMode) const {
        // The first renderer's texture in the mode it last drew in: what nearly every draw asks.
        if (!perRenderer_.empty() && perRenderer_.front().renderer == renderer &&
            perRenderer_.front().blendMode == sdlBlendMode)
            return perRenderer_.front().texture;
        return textureInMode(renderer, sdlBlendMode);
    }
    /// The SDL texture of one region of this image (whole pixels) for a renderer, in an SDL blend
    /// mode, made on first use (null when SDL refuses or the region lies outside). A renderer on
    /// the graphics card smooths a scaled picture with the texels around each one; drawn from
    /// their own textures, the frames of a sheet smooth with their own edge texels, as the
    /// software renderer does, and never with the frame or the clear gap beside them.
    SDL_Texture* regionTextureFor(SDL_Renderer* renderer, int x, int y, int width, int height,
                                  int sdlBlendMode) const;
    /// Call after changing the surface's pixels: renderer textures are remade on next use.
    void pixelsChanged();
    /// The image's shape in white: the same alpha, every colour 255 (made on first use). Drawn
    /// additively with a grey tint it brightens the image where it is opaque.
    std::shared_ptr<Texture> silhouette() const;

    /// Destroys every texture made for a renderer; call before destroying that renderer.
    static void releaseRenderer(SDL_Renderer* renderer);

private:
    friend class TextureCache;
    Texture(SDL_Surface* surface, std::string name);
    /// A picture of a known size whose pixels a background decoding delivers.
    Texture(int width, int height, std::string name);
    void settle() const;

    // Written by the decoding (on a worker or here) and read only once it has settled.
    mutable SDL_Surface* surface_ = nullptr;
    mutable std::shared_ptr<BackgroundJob> decoding_;
    int width_ = 0;
    int height_ = 0;
    std::string name_;
    struct PerRenderer {
        SDL_Renderer* renderer;
        SDL_Texture* texture;
        int blendMode; // the SDL blend mode last set on the texture
    };
    SDL_Texture* textureInMode(SDL_Renderer* renderer, int sdlBlendMode) const;
    /// The entry of a renderer, made on first use (null when SDL refuses).
    PerRenderer* entryFor(SDL_Renderer* renderer) const;

    mutable std::vector<PerRenderer> perRenderer_;
    struct PerRegion {
        PerRenderer texture;
        int x, y, width, height;
    };
    mutable std::vector<PerRegion> perRegion_;
    /// Destroys the textures made for a renderer (every renderer's when null).
    void releaseTextures(SDL_Renderer* renderer) const;
    mutable std::shared_ptr<Texture> silhouette_;
};

using TexturePtr = std::shared_ptr<Texture>;

/// The image cache: one load per path for the life of the program (or until clear()).
class TextureCache {
public:
    static TextureCache& instance();

    /// The image of a full path, loaded on first request. A file that cannot be loaded gives null
    /// and a warning naming the file (asked again, it is tried again). A PNG file is read only as
    /// far as its size here: its pixels are decoded on a worker thread, and whatever needs them
    /// first (drawing, a pixel read) waits for them; one whose pixels turn out unreadable is
    /// reported then and shows transparent.
    TexturePtr load(const std::string& path);
    /// The artwork variant for a pixel scale: "name-ipadhd.png" when the scale is at least 4,
    /// "name-ipad.png" when at least 1.5, each only when that file exists; the plain path
    /// otherwise. `chosenScale` (optional) gets 4, 1.5 or 1.
    static std::string variantFor(const std::string& path, double pixelScale, double* chosenScale = nullptr);

    /// How many files were read from disk since start (or the last clear()).
    std::size_t loadCount() const { return loads_; }
    /// The cached image of a path, without loading.
    TexturePtr find(const std::string& path) const;
    /// Bytes held by cached images.
    std::size_t byteSize() const;
    /// Drops the cached image of a path (a file written anew is read again on the next load).
    void forget(const std::string& path);
    void clear();

private:
    std::vector<std::pair<std::string, TexturePtr>> entries_;
    std::size_t loads_ = 0;
};

/// The pixel scale the "-ipad"/"-ipadhd" artwork choice reads (device pixels per content unit):
/// the current runtime's letterbox factor (1 without a runtime), unless set here (0 clears).
double artworkPixelScale();
void setArtworkPixelScale(double scale);

} // namespace engine
