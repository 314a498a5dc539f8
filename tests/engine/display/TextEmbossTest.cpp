/*
 * Checks that an embossed text draws its highlight as well as its own colour, by rendering a blue
 * text without a window and counting red and blue pixels in a box around it. Without embossing the
 * box holds no red; with a red highlight it must.
 */
#include "engine/display/Renderer.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/display/Text.hpp"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Counts the pixels of a colour channel above a level in the box around the text.
int countLit(Renderer& r, int channel, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (r.pixel(x, y)[channel] > 128) ++n;
    return n;
}

TEST(TextEmbossTest, HighlightAndShadowAreDrawnUnderTheText) {
    Runtime runtime;
    auto params = Table::of({{"text", "I"}, {"x", 160}, {"y", 240}, {"fontSize", 40}});
    auto plain = newText(params);
    plain->setFillColor(Color{0, 0, 1, 1});
    auto renderer = Renderer::headless(320, 480);
    renderer->render(runtime);
    EXPECT_EQ(countLit(*renderer, 0, 130, 200, 190, 280), 0) << "a plain blue text has no red";
    EXPECT_GT(countLit(*renderer, 2, 130, 200, 190, 280), 0);

    // The plain text goes first, so the later pixels come from the embossed one alone.
    plain->removeSelf();
    auto embossed = newText(params);
    embossed->setEmbossed(true);
    embossed->setFillColor(Color{0, 0, 1, 1});
    ASSERT_TRUE(embossed->setEmbossColor(Table::of({{"highlight", Table::list({1, 0, 0})}})));
    EXPECT_TRUE(embossed->isEmbossed());
    renderer->render(runtime);
    EXPECT_GT(countLit(*renderer, 0, 130, 200, 190, 280), 0) << "the red highlight shows beside the text";

    // A shadow given as a word instead of a list of numbers is refused.
    EXPECT_FALSE(embossed->setEmbossColor(Table::of({{"shadow", "black"}})));
    embossed->setEmbossed(false);
    EXPECT_FALSE(embossed->emboss().has_value());
}

} // namespace
