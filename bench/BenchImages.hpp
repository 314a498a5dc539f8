#pragma once
// Pictures the benchmarks write for themselves: a PNG of one solid colour.

#include <SDL.h>
#include <SDL_image.h>
#include <cstddef>
#include <string>

namespace benchsupport {

/// Writes a w x h PNG of the colour rgba (0xRRGGBBAA) to path.
inline void writeSolidPng(const std::string& path, int w, int h, Uint32 rgba) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<Uint8*>(s->pixels) + std::size_t(y) * s->pitch;
        for (int x = 0; x < w; ++x) {
            row[x * 4 + 0] = Uint8(rgba >> 24);
            row[x * 4 + 1] = Uint8(rgba >> 16);
            row[x * 4 + 2] = Uint8(rgba >> 8);
            row[x * 4 + 3] = Uint8(rgba);
        }
    }
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

} // namespace benchsupport
