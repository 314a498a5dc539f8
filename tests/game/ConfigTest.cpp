// The game's engine settings and library wiring: the landscape screen, configQV, the store
// flags and their selector, the module redirect and the empty default stylesheet.

#include "game/config.hpp"

#include "engine/platform/HeadlessDriver.hpp"
#include "game/BuildSettings.hpp"
#include "game/QVConfig.hpp"
#include "game/QVStyleConfig.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVMain.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "tests/engine/display/ImageTestFiles.hpp"
#include "tests/game/GameConfigFixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Table;
using engine::Value;

// Checks what loading the game's start-up modules leaves in shared state: screen geometry, default
// window sizes, library settings, store flags and the default stylesheet. Most tests call
// loadConfiguration() first and only then build a HeadlessDriver, which is given pixel sizes at
// most and relies on the loaded settings for the rest. The screen metrics are shared too and are
// loaded from a driver that lives inside one test, so tear-down unloads them before the base
// fixture puts the saved settings back.
class ConfigTest : public gametest::GameConfigFixture {
protected:
    void TearDown() override {
        qv::QVScreenDimensions::unload();
        GameConfigFixture::TearDown();
    }
};

TEST_F(ConfigTest, TheLandscapeScreenIsFourHundredEightyUnitsAcross) {
    loadConfiguration();
    // The content size and the frame rate are not passed here; they are expected from the settings
    // loaded one step earlier.
    engine::platform::HeadlessDriver driver({.pixelWidth = 480, .pixelHeight = 320});
    qv::QVScreenDimensions::load(driver.runtime());
    EXPECT_DOUBLE_EQ(qv::screenWidth(), 480);
    EXPECT_DOUBLE_EQ(qv::screenHeight(), 320);
    EXPECT_DOUBLE_EQ(qv::centerX(), 240);
    EXPECT_DOUBLE_EQ(qv::centerY(), 160);
    EXPECT_EQ(driver.runtime().fps(), 60);
}

TEST_F(ConfigTest, AWiderScreenShowsMoreAndABackgroundByFileNameCoversIt) {
    // The 16 x 12 picture has the 4:3 shape of the 512 x 384 background, and its tiny size shows
    // that the result does not depend on the pixels of the file.
    graphicstest::writePng(engine::files::folderPath(engine::files::Folder::Resource) + "/bg.png", 16, 12,
                           [](int, int) -> Uint32 { return 0x336699FF; });
    loadConfiguration();
    engine::platform::HeadlessDriver driver({.pixelWidth = 568, .pixelHeight = 320});
    qv::QVScreenDimensions::load(driver.runtime());
    EXPECT_DOUBLE_EQ(qv::screenWidth(), 568);
    EXPECT_DOUBLE_EQ(qv::screenHeight(), 320);
    // The height fits at scale 1, so the spare width is split evenly: (568 - 480) / 2 = 44 units
    // lie left of the content's zero.
    EXPECT_DOUBLE_EQ(qv::screenLeft(), -44);

    auto bg = qv::bgImageFromImageName("bg.png");
    ASSERT_NE(bg, nullptr);
    // 512 x 384 times the larger of 568 / 512 and 320 / 384.
    EXPECT_DOUBLE_EQ(bg->width(), 568);
    // 568 / 512 = 1.109375 beats 320 / 384 = 0.833, and 384 * 1.109375 = 426, so 53 units overhang
    // above and below.
    EXPECT_NEAR(bg->height(), 426, 1e-9);
    EXPECT_DOUBLE_EQ(bg->x(), 240);
    EXPECT_DOUBLE_EQ(bg->y(), 160);
}

TEST_F(ConfigTest, DefaultWindowAndPictureSizesAreLandscape) {
    loadConfiguration();
    EXPECT_EQ(engine::platform::defaultWindowWidth(), 720);
    EXPECT_EQ(engine::platform::defaultWindowHeight(), 480);
    EXPECT_EQ(engine::platform::defaultPictureWidth(), 480);
    EXPECT_EQ(engine::platform::defaultPictureHeight(), 320);
    // Without options the driver takes the default picture size, not the larger window size.
    engine::platform::HeadlessDriver driver;
    EXPECT_EQ(driver.runtime().metrics().pixelWidth(), 480);
    EXPECT_EQ(driver.runtime().metrics().pixelHeight(), 320);
    EXPECT_DOUBLE_EQ(driver.runtime().metrics().contentWidth(), 480);
}

TEST_F(ConfigTest, TheLibraryConfigurationOfThisBuild) {
    loadConfiguration();
    const qv::ConfigQV& c = qv::configQV();
    EXPECT_FALSE(c.debug);
    EXPECT_FALSE(c.debugTools);
    EXPECT_EQ(c.libPath, "qvlibrary.");
    EXPECT_EQ(c.libConfigPath, "QVConfig.");
    EXPECT_EQ(c.libAssetsFolder, "qvlibrary/QVAssets/");
    EXPECT_EQ(c.libAssetsPath, "qvlibrary.QVAssets.");
    // The ids are compared with the build settings, not with literals, so the test holds for a
    // build with other ids.
    EXPECT_EQ(c.appstoreID, game::buildSettings().appstoreId);
    EXPECT_EQ(c.androidBundle, game::buildSettings().bundleId);
    // These two are optional and must stay unset, which is not the same as being set to false or
    // to an empty text.
    EXPECT_FALSE(c.forceImmersive.has_value());
    EXPECT_FALSE(c.libFolder.has_value());

    const qv::StoreFlags& s = qv::QVStore();
    EXPECT_TRUE(s.google);
    EXPECT_FALSE(s.apple);
    EXPECT_FALSE(s.amazon);
    EXPECT_FALSE(s.microsoft);
    EXPECT_FALSE(s.dummystore);
    EXPECT_FALSE(s.bypassOnlineProducts);
    EXPECT_EQ(qv::QVConfigSelectorByStore::shared().getCurrentStore(), "google");
    EXPECT_FALSE(qv::QVConfigSelectorByStore::shared().getMultipleStoresDetected());
}

TEST_F(ConfigTest, AStoreGivenOnTheCommandLineIsTheOnlyFlag) {
    for (const char* store : {"apple", "amazon", "microsoft", "google"}) {
        actAsStore(store);
        game::loadQVConfig();
        // The selector keeps its earlier choice until it is reloaded, so this must follow the new
        // flags.
        qv::QVConfigSelectorByStore::reload();
        EXPECT_EQ(qv::QVConfigSelectorByStore::shared().getCurrentStore(), store);
        EXPECT_FALSE(qv::QVConfigSelectorByStore::shared().getMultipleStoresDetected()) << store;
        const qv::StoreFlags& s = qv::QVStore();
        // A flag left over from the previous pass would make this sum 2.
        EXPECT_EQ(int(s.apple) + int(s.google) + int(s.amazon) + int(s.microsoft), 1) << store;
    }
}

TEST_F(ConfigTest, TheModuleWidgetIsTheLibrarysCopy) {
    // The library's modules must be registered before the short name "widget" can be redirected to
    // one of them.
    qv::QVMain::registerModules();
    loadConfiguration();
    Value widget = qv::require("widget");
    auto module = widget.asObjectOf<qv::LibraryModule>();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->moduleName(), "widgetLibrary.widget");
    EXPECT_EQ(qv::require(game::kWidgetLibraryModule), widget);
}

TEST_F(ConfigTest, AStyleByIdentifierWithoutASheetIsNotFound) {
    loadConfiguration();
    engine::TablePtr sheet = qv::configQVStyle();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->size(), 18u);
    for (const std::string& group : game::styleGroupNames()) {
        engine::TablePtr category = sheet->get(group).tableOr();
        ASSERT_NE(category, nullptr) << group;
        EXPECT_TRUE(category->empty()) << group;
    }
    engine::TablePtr buttons = qv::QVStyle::getStyleSheet(Value(), "buttons");
    ASSERT_NE(buttons, nullptr);
    // The last argument turns a missing style into null; without it the same lookup throws.
    EXPECT_EQ(qv::QVStyle::getStyle(Value("play"), buttons, "newButton", true), nullptr);
    EXPECT_THROW(qv::QVStyle::getStyle(Value("play"), buttons, "newButton"), qv::AssertionError);
}

} // namespace
