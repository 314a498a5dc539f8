// Compares the picture read back from the game's window with the headless screenshot of the same
// moment, and checks that the window's picture is not blank. Where the window's shape differs from
// the content area's, the content is letterboxed (scaled uniformly and centred) in both pictures,
// so the whole-picture comparison also checks where the content went.
//
//   pottlebrook_compare_pictures WINDOW.png HEADLESS.png CONTENT_WIDTH CONTENT_HEIGHT
//
// Prints the figures and exits 0 when every check passes, 1 otherwise (2 on bad arguments).
// The two pictures come from different rasterisers (the window's renderer and the headless
// software one), so they are compared within a tolerance: the mean difference over all channels,
// and the share of pixels far apart (edges and smoothing differ by a few pixels, a wrong or
// shifted picture differs almost everywhere).

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

constexpr double kMaxMeanDifference = 4.0; // of 255, over every channel of every pixel
constexpr double kFarApart = 64.0;         // a channel this far apart makes a pixel "far apart"
constexpr double kMaxShareFarApart = 0.02; // of the pixels
constexpr int kBandBlack = 8;              // a letterbox pixel's channels are at most this
constexpr std::size_t kMinColours = 64;    // distinct colours of a picture that is not blank

SDL_Surface* load(const char* path) {
    SDL_Surface* loaded = IMG_Load(path);
    if (!loaded) {
        std::fprintf(stderr, "compare: cannot read %s: %s\n", path, IMG_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return rgba;
}

const Uint8* at(const SDL_Surface* s, int x, int y) {
    return static_cast<const Uint8*>(s->pixels) + std::size_t(y) * s->pitch + std::size_t(x) * 4;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s WINDOW.png HEADLESS.png CONTENT_WIDTH CONTENT_HEIGHT\n", argv[0]);
        return 2;
    }
    const double contentWidth = std::atof(argv[3]), contentHeight = std::atof(argv[4]);
    if (!(contentWidth > 0) || !(contentHeight > 0)) {
        std::fprintf(stderr, "compare: bad content size %s x %s\n", argv[3], argv[4]);
        return 2;
    }
    SDL_Surface* window = load(argv[1]);
    SDL_Surface* headless = load(argv[2]);
    if (!window || !headless) return 1;
    const int w = window->w, h = window->h;
    bool ok = true;
    if (headless->w != w || headless->h != h) {
        std::printf("compare: the window's picture is %dx%d, the headless one %dx%d\n", w, h, headless->w,
                    headless->h);
        return 1;
    }

    // The content area scaled uniformly to fit the window, centred: the rest is letterbox.
    const double scale = std::min(w / contentWidth, h / contentHeight);
    const int left = int(std::lround((w - contentWidth * scale) / 2));
    const int top = int(std::lround((h - contentHeight * scale) / 2));
    const int right = w - left, bottom = h - top;
    std::printf("compare: %dx%d pixels, content at %d,%d to %d,%d\n", w, h, left, top, right, bottom);

    std::set<Uint32> colours;
    double sum = 0;
    long farApart = 0, bandPixels = 0, bandNotBlack = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Uint8* a = at(window, x, y);
            const Uint8* b = at(headless, x, y);
            int largest = 0;
            for (int c = 0; c < 3; ++c) {
                const int d = std::abs(int(a[c]) - int(b[c]));
                sum += d;
                largest = std::max(largest, d);
            }
            if (largest > kFarApart) ++farApart;
            const bool inContent = x >= left && x < right && y >= top && y < bottom;
            if (inContent) {
                if (colours.size() < kMinColours)
                    colours.insert(Uint32(a[0]) << 16 | Uint32(a[1]) << 8 | a[2]);
            } else {
                ++bandPixels;
                if (a[0] > kBandBlack || a[1] > kBandBlack || a[2] > kBandBlack) ++bandNotBlack;
            }
        }
    }
    const double mean = sum / (double(w) * h * 3);
    const double share = double(farApart) / (double(w) * h);

    if (colours.size() < kMinColours) {
        std::printf("compare: FAIL the window's picture is blank (%zu colours in the content area)\n",
                    colours.size());
        ok = false;
    }
    // The game fills the visible area beyond its content (its backgrounds reach into the bands),
    // so the bands are not black: that they hold what the headless picture holds there, at the
    // same letterbox placement, is checked with the whole picture below.
    if (bandPixels > 0)
        std::printf("compare: letterbox bands of %ld pixels, %ld of them drawn (not black)\n", bandPixels,
                    bandNotBlack);
    else
        std::printf("compare: the content fills the window (no letterbox bands)\n");
    std::printf("compare: mean difference %.2f (at most %.2f), pixels far apart %.2f%% (at most %.2f%%)\n",
                mean, kMaxMeanDifference, share * 100, kMaxShareFarApart * 100);
    if (mean > kMaxMeanDifference || share > kMaxShareFarApart) {
        std::printf("compare: FAIL the window's picture differs from the headless screenshot\n");
        ok = false;
    }
    SDL_FreeSurface(window);
    SDL_FreeSurface(headless);
    std::printf("compare: %s\n", ok ? "the window shows the same picture" : "the pictures differ");
    return ok ? 0 : 1;
}
