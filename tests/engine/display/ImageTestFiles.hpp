#pragma once
// Test helpers of the image, text and rendering suites: PNG files made at run time in a
// temporary resource folder, a log catcher, and a headless picture of a runtime's stage.

#include "engine/core/Log.hpp"
#include "engine/display/Texture.hpp"
#include "engine/files/Files.hpp"
#include "tests/support/TempDir.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace graphicstest {

/// Writes a w x h PNG whose pixel (x, y) is colour(x, y) as 0xRRGGBBAA.
inline void writePng(const std::string& path, int w, int h, const std::function<Uint32(int, int)>& colour) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<Uint8*>(s->pixels) + std::size_t(y) * s->pitch;
        for (int x = 0; x < w; ++x) {
            Uint32 c = colour(x, y);
            row[x * 4 + 0] = Uint8(c >> 24);
            row[x * 4 + 1] = Uint8(c >> 16);
            row[x * 4 + 2] = Uint8(c >> 8);
            row[x * 4 + 3] = Uint8(c);
        }
    }
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

inline void writeSolidPng(const std::string& path, int w, int h, Uint32 rgba) {
    writePng(path, w, h, [rgba](int, int) { return rgba; });
}

/// The bytes of a file ("" when unreadable).
inline std::string readBinary(const std::string& path) {
    return testsupport::readFile(path);
}

/// A fixture with a fresh resource folder (the temporary folder) and data folder, an empty image
/// cache, and the warnings logged during the test.
class GraphicsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::files::configure({dir.path().string(), (dir.path() / "data").string()});
        engine::TextureCache::instance().clear();
        engine::setArtworkPixelScale(0);
        engine::log::setConsoleEnabled(false);
        previousSink = engine::log::setSink([this](engine::log::Level level, std::string_view line) {
            if (level >= engine::log::Level::Warning) warnings.emplace_back(line);
        });
    }
    void TearDown() override {
        engine::log::setSink(previousSink);
        engine::log::setConsoleEnabled(true);
        engine::TextureCache::instance().clear();
        engine::setArtworkPixelScale(0);
    }
    std::string resource(const std::string& name) const { return dir.file(name); }
    bool warned(const std::string& part) const {
        for (const auto& w : warnings)
            if (w.find(part) != std::string::npos) return true;
        return false;
    }

    testsupport::TempDir dir;
    std::vector<std::string> warnings;
    engine::log::Sink previousSink;
};

} // namespace graphicstest
