#pragma once
// A headless landscape runtime (the visible area 480 by 320) over the generated resource folder,
// with the screen metrics and the style factory loaded and the asset catalogue, the palette and
// the general stylesheet registered by module name.

#include "engine/core/Json.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/display/Texture.hpp"
#include "engine/files/Files.hpp"
#include "game/Colors.hpp"
#include "game/GeneralStylesheet.hpp"
#include "game/assets/AssetCatalogue.hpp"
#include "game/assets/General/GameShapes.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVI18n.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVUnrequire.hpp"
#include "tests/support/TempDir.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace gametest {

inline engine::RuntimeOptions landscape() {
    engine::RuntimeOptions o;
    o.contentWidth = 480;
    o.contentHeight = 320;
    o.pixelWidth = 480;
    o.pixelHeight = 320;
    return o;
}

/// The landscape content in a window `width` pixels wide and 320 high: at 512 the 16:10 window
/// shows 16 units more on either side of the 480 x 320 content.
inline engine::RuntimeOptions landscapeWindow(int width) {
    engine::RuntimeOptions o = landscape();
    o.pixelWidth = width;
    return o;
}

/// The manifest the generator made the assets from.
inline engine::TablePtr assetManifest() {
    std::ifstream in(POTTLEBROOK_ASSET_MANIFEST);
    std::stringstream text;
    text << in.rdbuf();
    return engine::json::decode(text.str()).value.tableOr();
}

/// A skeleton configuration with one animation state holding the animations.
inline engine::TablePtr withAnimations(engine::TablePtr config, const std::vector<std::string>& animations) {
    engine::TablePtr names = engine::Table::make();
    for (const std::string& a : animations) names->push(engine::Value(a));
    config->set("animationStates",
                engine::Value(engine::Table::of({{"main", engine::Value(engine::Table::of({{"animations", engine::Value(names)}}))}})));
    return config;
}

/// The generated resources under the runtime: the localiser's texts read from them, the screen
/// metrics and the style factory loaded, the asset catalogue, the palette and the general stylesheet registered by module name, and
/// data kept in `dataDir`. `tearDown` forgets what `setUp` registered, so a later test's own
/// stand-ins of these modules are loaded instead of the cached catalogue.
class GeneratedAssets {
public:
    void setUp(engine::Runtime& runtime, const std::string& dataDir) {
        engine::files::configure({POTTLEBROOK_RESOURCE_DIR, dataDir});
        engine::TextureCache::instance().clear();
        // The localiser reads its texts once, from the resources of the test that first uses it;
        // it reads them again from these (an earlier test may have had none).
        qv::QVI18n::shared().setup();
        qv::QVScreenDimensions::load(runtime);
        qv::QVStyle::load();
        auto& registry = qv::ModuleRegistry::shared();
        modules = game::AssetCatalogue::registerModules(registry);
        game::Colors::registerModule(registry);
        game::GeneralStylesheet::reset();
        game::GeneralStylesheet::registerModule(registry);
    }
    void tearDown() {
        auto& registry = qv::ModuleRegistry::shared();
        std::vector<std::string> names = modules;
        names.insert(names.end(),
                     {game::Colors::kModule, game::GeneralStylesheet::kModule, game::GameShapes::kModule});
        for (const std::string& name : names) {
            qv::unrequire(name);
            registry.unregisterModule(name);
        }
        // The stylesheet's record goes too: while it lives, `require` gives it back to a later
        // test that registers a stand-in of its own.
        game::GeneralStylesheet::reset();
        engine::TextureCache::instance().clear();
        qv::QVScreenDimensions::unload();
    }
    std::vector<std::string> modules;
};

class AssetFixture : public ::testing::Test {
protected:
    AssetFixture() : runtime(landscape()) {}

    void SetUp() override {
        assets.setUp(runtime, (dir.path() / "data").string());
        modules = assets.modules;
    }
    void TearDown() override { assets.tearDown(); }

    testsupport::TempDir dir;
    engine::Runtime runtime;
    GeneratedAssets assets;
    std::vector<std::string> modules;
};

} // namespace gametest
