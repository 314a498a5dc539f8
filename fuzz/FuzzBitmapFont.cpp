// The bitmap-font loader on any description (its page "page.png" is there), and a text laid out
// with the font it reads. An unreadable description or a missing page image is a runtime_error.

#include "engine/display/Runtime.hpp"
#include "fuzz/FuzzSupport.hpp"
#include "qvlibrary/ExternalLibraries/tessfont.hpp"
#include "qvlibrary/QVAssert.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <stdexcept>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::quietConsole();
    const std::string root = fuzzsupport::useTemporaryFolders();
    SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32);
    if (!page || IMG_SavePNG(page, (root + "/resources/page.png").c_str()) != 0)
        fuzzsupport::fail("cannot write the page image");
    SDL_FreeSurface(page);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::Runtime runtime;
    engine::files::writeFile(engine::files::pathFor("fuzz.fnt"), fuzzsupport::text(data, size));
    try {
        qv::BitmapFontPtr font = qv::tessfont::load("fuzz.fnt");
        if (!font) return 0;
        font->kerning(65, 66);
        auto string = qv::tessfont::newString(engine::Table::of({{"font", engine::Value(font)},
                                                                 {"text", "AB c\nde \xC3\xA9~W"},
                                                                 {"width", 120},
                                                                 {"fontSize", 24},
                                                                 {"align", "center"}}));
        if (string) string->removeSelf();
    } catch (const std::runtime_error&) {
    } catch (const qv::AssertionError&) {
    }
    return 0;
}
