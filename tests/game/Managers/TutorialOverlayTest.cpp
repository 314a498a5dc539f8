#include "game/Managers/TutorialManager.hpp"

#include "engine/display/ImageFill.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/display/Stage.hpp"
#include "engine/display/Texture.hpp"
#include "engine/files/Files.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVUnrequire.hpp"
#include "tests/qvlibrary/DisplayFixture.hpp"

#include <gtest/gtest.h>

using engine::Args;
using engine::Table;
using engine::Value;
using game::TutorialManager;

namespace {

class TutorialOverlayTest : public ::testing::Test {
protected:
    static engine::RuntimeOptions landscape() {
        engine::RuntimeOptions o;
        o.contentWidth = 480;
        o.contentHeight = 320;
        o.pixelWidth = 480;
        o.pixelHeight = 320;
        return o;
    }
    void SetUp() override {
        engine::files::configure({dir.path().string(), (dir.path() / "data").string()});
        engine::TextureCache::instance().clear();
        qv::QVScreenDimensions::load(runtime);
        qvdisplaytest::writePng(dir.file("mask.png"), 64, 64, [](int, int) -> Uint32 { return 0x000000C0; });
        auto frames = Table::list({Value(Table::of({{"name", "mask"}, {"x", 0}, {"y", 0}, {"width", 64}, {"height", 64}}))});
        auto descriptor = qvdisplaytest::makeDescriptor(frames, 64, 64);
        qv::ModuleRegistry::shared().registerModule("test.maskSheet",
                                                    [descriptor](const std::string&) { return Value(descriptor); });
    }
    void TearDown() override {
        qv::unrequire("test.maskSheet");
        qv::ModuleRegistry::shared().unregisterModule("test.maskSheet");
        qv::QVScreenDimensions::unload();
        engine::TextureCache::instance().clear();
    }
    testsupport::TempDir dir;
    qvtest::LogCapture log;
    engine::Runtime runtime{landscape()};
};

TEST_F(TutorialOverlayTest, TheOverlayCoversTheScreenWithTheWindowOverTheTarget) {
    auto rect = TutorialManager::newTouchSwallowerOverlay(qv::centerX() + 100, qv::centerY(), 204, 46,
                                                          Value("mask.png"), Value("test.maskSheet"));
    EXPECT_DOUBLE_EQ(rect->width(), 480);
    EXPECT_DOUBLE_EQ(rect->height(), 320);
    EXPECT_DOUBLE_EQ(rect->x(), 240);
    EXPECT_DOUBLE_EQ(rect->y(), 160);
    auto fill = std::dynamic_pointer_cast<engine::ImageFill>(rect->fill().custom);
    ASSERT_TRUE(fill);
    EXPECT_DOUBLE_EQ(fill->scaleX, -204.0 / 480);
    EXPECT_DOUBLE_EQ(fill->scaleY, -46.0 / 320);
    EXPECT_DOUBLE_EQ(fill->x, 100.0 / 204);
    EXPECT_DOUBLE_EQ(fill->y, 0);
}

TEST_F(TutorialOverlayTest, TheSwallowerPassesOnlyTouchesThatBeginInItsArea) {
    auto below = engine::newRect(&runtime.stage(), 240, 160, 480, 320);
    int reached = 0;
    below->addEventListener("touch", Value([&](const Args&) {
                                ++reached;
                                return Args{Value(true)};
                            }));
    auto swallower = TutorialManager::newTouchSwallower({100, 100, 40, 40, Value()});
    runtime.stage().insert(swallower);

    runtime.injectTouch("began", 300, 200, 1); // outside the area
    runtime.injectTouch("ended", 300, 200, 1);
    EXPECT_EQ(reached, 0);
    runtime.injectTouch("began", 105, 95, 2); // inside: this touch goes through, wherever it moves
    runtime.injectTouch("moved", 300, 200, 2);
    runtime.injectTouch("ended", 300, 200, 2);
    EXPECT_EQ(reached, 3);
}

} // namespace
