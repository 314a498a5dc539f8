/*
 * Checks the brightness filter from setting it by name to the pixels a headless renderer produces.
 * One picture with an opaque and a transparent half shows both that the intensity is added and
 * that it is held back by alpha.
 */
#include "engine/display/Image.hpp"
#include "engine/display/Renderer.hpp"
#include "engine/display/Runtime.hpp"
#include "tests/engine/display/ImageTestFiles.hpp"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class ImageBrightnessTest : public graphicstest::GraphicsFixture {};

TEST_F(ImageBrightnessTest, TheBrightnessFilterAddsItsIntensityWhereThePictureIsOpaque) {
    // Left half dark grey and opaque, right half transparent.
    graphicstest::writePng(resource("button.png"), 40, 40,
                           [](int x, int) { return x < 20 ? 0x404040ffu : 0x00000000u; });
    Runtime runtime;
    auto image = newImage(nullptr, "button.png");
    ASSERT_NE(image, nullptr);
    // The 40 x 40 picture covers x 140..180, so pixel 150 samples the opaque half and 170 the
    // transparent one.
    image->setPosition(160, 240);
    auto renderer = Renderer::headless(320, 480);

    EXPECT_FALSE(image->set("fill.effect.intensity", 0.5)) << "no effect chosen yet";
    EXPECT_FALSE(image->set("fill.effect", "filter.sepia"));
    ASSERT_TRUE(image->set("fill.effect", "filter.brightness"));
    ASSERT_TRUE(image->set("fill.effect.intensity", 0));
    renderer->render(runtime);
    EXPECT_NEAR(renderer->pixel(150, 240)[0], 0x40, 2) << "intensity 0 leaves the picture as it is";

    ASSERT_TRUE(image->set("fill.effect.intensity", 0.5));
    EXPECT_EQ(image->get("fill.effect.intensity"), Value(0.5));
    renderer->render(runtime);
    // 0x40 is 64, so about 192 is expected; the tolerance covers rounding.
    EXPECT_NEAR(renderer->pixel(150, 240)[0], 0x40 + 128, 3) << "half intensity adds half of full brightness";
    EXPECT_LT(renderer->pixel(170, 240)[0], 4) << "transparent parts stay untouched";
}

} // namespace
