#pragma once
// A bitmap font written at test time: a description in the AngelCode text format and a PNG page,
// in a temporary resource folder.
//
// Metrics: base 10, lineHeight 12, size 10, outline 0. Glyphs A, B, C and "é" (U+00E9) are 8 x 10
// with xadvance 9; W is 15 x 10 with xadvance 16; space and "~" have no picture (xadvance 5 and 0).
// Kerning A then B: -2. With fontSize 11 the scale is exactly 1.

#include "engine/files/Files.hpp"
#include "tests/support/TempDir.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace qvtest {

inline const char* kTestFontDescription =
    "info face=\"Test Font\" size=10 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
    "padding=0,0,0,0 spacing=1,1 outline=0\n"
    "common lineHeight=12 base=10 scaleW=64 scaleH=32 pages=1 packed=0\n"
    "page id=0 file=\"testfont_0.png\"\n"
    "chars count=8\n"
    "char id=65   x=0  y=0 width=8  height=10 xoffset=0 yoffset=0 xadvance=9  page=0 chnl=15\n"
    "char id=66   x=10 y=0 width=8  height=10 xoffset=0 yoffset=0 xadvance=9  page=0 chnl=15\n"
    "char id=67   x=20 y=0 width=8  height=10 xoffset=0 yoffset=0 xadvance=9  page=0 chnl=15\n"
    "char id=233  x=30 y=0 width=8  height=10 xoffset=0 yoffset=0 xadvance=9  page=0 chnl=15\n"
    "char id=87   x=40 y=0 width=15 height=10 xoffset=0 yoffset=0 xadvance=16 page=0 chnl=15\n"
    "char id=32   x=0  y=0 width=0  height=0  xoffset=0 yoffset=0 xadvance=5  page=0 chnl=15\n"
    "char id=126  x=0  y=0 width=0  height=0  xoffset=0 yoffset=0 xadvance=0  page=0 chnl=15\n"
    "kernings count=1\n"
    "kerning first=65 second=66 amount=-2\n";

/// Writes a white RGBA page of the given size as PNG.
inline bool writeTestPage(const std::string& path, int width = 64, int height = 32) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

class BitmapFontFixture : public ::testing::Test {
protected:
    void SetUp() override {
        resources = temp.path() / "res";
        std::filesystem::create_directories(resources / "fonts");
        engine::files::configure({resources.string(), (temp.path() / "data").string()});
        writeFont("", "testfont");
    }

    /// Writes NAME.fnt and its page into the folder `folder` ("" or "fonts/") of the resources.
    void writeFont(const std::string& folder, const std::string& name) {
        testsupport::writeFile(resources / (folder + name + ".fnt"), kTestFontDescription);
        ASSERT_TRUE(writeTestPage((resources / (folder + "testfont_0.png")).string()));
    }

    testsupport::TempDir temp;
    std::filesystem::path resources;
};

} // namespace qvtest
