#pragma once
// A headless runtime with the screen metrics loaded, a fresh resource folder holding PNG files
// made at run time, and a small image sheet with one plain and one trimmed frame whose
// descriptor is also reachable by the module path "test.sheetInfo".

#include "engine/core/Log.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/display/Texture.hpp"
#include "engine/files/Files.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "tests/engine/display/ImageTestFiles.hpp"
#include "tests/qvlibrary/LogCapture.hpp"
#include "tests/support/RuntimeDriving.hpp"
#include "tests/support/TempDir.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace qvdisplaytest {

inline constexpr const char* kSheetInfoModule = "test.sheetInfo";

/// Writes a w x h PNG whose pixel (x, y) is colour(x, y) as 0xRRGGBBAA.
using graphicstest::writePng;

/// A descriptor record: frames under getSheet(self) and getFrameIndex(self, name).
inline engine::TablePtr makeDescriptor(engine::TablePtr frames, double contentWidth, double contentHeight) {
    using engine::Args;
    using engine::Value;
    engine::TablePtr options = engine::Table::of({{"frames", Value(frames)},
                                                  {"sheetContentWidth", contentWidth},
                                                  {"sheetContentHeight", contentHeight}});
    engine::TablePtr names = engine::Table::make();
    for (std::size_t i = 1; i <= frames->length(); ++i) {
        engine::TablePtr f = frames->get(i).asTable();
        if (f->has("name")) names->set(f->get("name"), Value(double(i)));
    }
    engine::TablePtr d = engine::Table::make();
    d->set("getSheet", Value([options](const Args&) { return Args{Value(options)}; }));
    d->set("getFrameIndex", Value([names](const Args& args) {
               return Args{args.size() > 1 ? names->get(args[1]) : Value()};
           }));
    return d;
}

class DisplayFixture : public ::testing::Test {
protected:
    explicit DisplayFixture(int fps = 60) : runtime(engineOptions(fps)) {}

    static engine::RuntimeOptions engineOptions(int fps = 60) {
        engine::RuntimeOptions o;
        o.fps = fps;
        return o;
    }

    void SetUp() override {
        engine::files::configure({dir.path().string(), (dir.path() / "data").string()});
        engine::TextureCache::instance().clear();
        qv::QVScreenDimensions::load(runtime);
        qv::QVStyle::load();
        // The sheet: a 64 x 64 red frame "plain" at (0, 0) and a 50 x 40 green frame "trimmed" at
        // (64, 0) cut from a 64 x 64 picture at offset (7, 12); a blue 30 x 30 frame "tile".
        writePng(resource("sheet.png"), 128, 64, [](int x, int y) -> Uint32 {
            if (x < 64) return 0xFF0000FF;
            if (x < 114 && y < 40) return 0x00FF00FF;
            if (x >= 64 && x < 94 && y >= 40) return 0x0000FFFF;
            return 0x00000000;
        });
        engine::TablePtr frames = engine::Table::list(
            {engine::Value(
                 engine::Table::of({{"name", "plain"}, {"x", 0}, {"y", 0}, {"width", 64}, {"height", 64}})),
             engine::Value(engine::Table::of({{"name", "trimmed"},
                                              {"x", 64},
                                              {"y", 0},
                                              {"width", 50},
                                              {"height", 40},
                                              {"sourceX", 7},
                                              {"sourceY", 12},
                                              {"sourceWidth", 64},
                                              {"sourceHeight", 64}})),
             engine::Value(engine::Table::of(
                 {{"name", "tile"}, {"x", 64}, {"y", 40}, {"width", 30}, {"height", 24}}))});
        descriptor = makeDescriptor(frames, 128, 64);
        qv::ModuleRegistry::shared().registerModule(
            kSheetInfoModule, [d = descriptor](const std::string&) { return engine::Value(d); });
        writePng(resource("tile30.png"), 30, 30, [](int, int) -> Uint32 { return 0x00FF00FF; });
        writePng(resource("edge.png"), 10, 10, [](int, int) -> Uint32 { return 0xFFFF00FF; });
    }

    void TearDown() override {
        qv::ModuleRegistry::shared().unregisterModule(kSheetInfoModule);
        qv::ModuleRegistry::shared().forget(kSheetInfoModule);
        qv::QVStyle::resetDefaultStyleSheet();
        qv::configQVStyle() = nullptr;
        qv::QVScreenDimensions::unload();
        engine::TextureCache::instance().clear();
    }

    std::string resource(const std::string& name) const { return dir.file(name); }
    /// Steps frames until the clock reads `ms`.
    void advanceTo(double ms) { testsupport::stepUntil(runtime, ms); }

    bool logged(const std::string& line) const { return log.contains(line); }

    testsupport::TempDir dir;
    qvtest::LogCapture log;
    engine::Runtime runtime;
    engine::TablePtr descriptor;
};

} // namespace qvdisplaytest
