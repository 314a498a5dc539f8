/*
 * Checks text measuring, wrapping, font lookup and the text objects built on them, using DejaVu
 * fonts installed on the machine. The measuring tests compare layouts with one another instead of
 * with fixed pixel sizes, so they do not depend on exact glyph widths. Open fonts, recent measures
 * and the text constructor are shared beyond one test, so tests that need a fresh state call
 * closeCachedFonts() or resetTextConstructor() themselves.
 */
#include "engine/display/Text.hpp"

#include "engine/display/Runtime.hpp"
#include "tests/engine/display/ImageTestFiles.hpp"

#include <algorithm>
#include <gtest/gtest.h>

using namespace engine;

namespace {

class TextTest : public graphicstest::GraphicsFixture {
protected:
    Runtime runtime;
};

TEST_F(TextTest, MeasurementGrowsWithTheTextAndTheSize) {
    TextLayout a = measureText("Hi", kSystemFont, 20);
    TextLayout b = measureText("Hi there, cook", kSystemFont, 20);
    TextLayout c = measureText("Hi there, cook", kSystemFont, 40);
    EXPECT_GT(a.width, 0);
    EXPECT_GT(b.width, a.width);
    // The tolerance is a tenth of b's width, since widths rounded to pixels need not double
    // exactly: with b at 100, c may be 190 to 210.
    EXPECT_NEAR(c.width, 2 * b.width, 0.1 * b.width);
    EXPECT_GT(c.height, b.height);
    EXPECT_EQ(a.lines.size(), 1u);
    EXPECT_DOUBLE_EQ(a.height, a.lineHeight);
    // Bold is wider than regular.
    EXPECT_GT(measureText("Hi there, cook", kSystemFontBold, 20).width, b.width);
}

TEST_F(TextTest, WrapsAtTheWidthAndBreaksAtNewlines) {
    const std::string sentence = "the quick brown fox jumps over the lazy dog again and again";
    TextLayout one = measureText(sentence, kSystemFont, 16);
    TextLayout wrapped = measureText(sentence, kSystemFont, 16, 100);
    ASSERT_GT(wrapped.lines.size(), 2u);
    for (double w : wrapped.lineWidths)
        EXPECT_LE(w, 100);
    // Height is the line height times the number of lines, so five lines of 19 would give 95.
    EXPECT_DOUBLE_EQ(wrapped.height, wrapped.lineHeight * double(wrapped.lines.size()));
    EXPECT_LT(wrapped.width, one.width);
    // Words stay whole and in order.
    std::string joined;
    // Lines are joined with one space, so the comparison also fails if wrapping leaves the space
    // of a break on either line.
    for (const auto& l : wrapped.lines)
        joined += (joined.empty() ? "" : " ") + l;
    EXPECT_EQ(joined, sentence);

    // Two newlines in a row keep an empty entry between them; dropping it would pull the last line
    // up.
    TextLayout lines = measureText("one\ntwo\n\nfour", kSystemFont, 16);
    EXPECT_EQ(lines.lines, (std::vector<std::string>{"one", "two", "", "four"}));

    // A word wider than the box is broken between characters.
    TextLayout longWord = measureText("abcdefghijklmnopqrstuvwxyz", kSystemFont, 16, 40);
    EXPECT_GT(longWord.lines.size(), 2u);
    for (double w : longWord.lineWidths)
        EXPECT_LE(w, 40);
}

TEST_F(TextTest, TextObjectBoxAndSettableText) {
    TextOptions o;
    o.text = "Soup";
    o.x = 100;
    o.y = 50;
    o.fontSize = 18;
    auto text = newText(nullptr, o);
    // With no parent given, the text lands on the stage of the current runtime, which therefore
    // has to exist first.
    EXPECT_EQ(text->parent().get(), &runtime.stage());
    EXPECT_DOUBLE_EQ(text->x(), 100);
    const double narrow = text->width();
    EXPECT_GT(narrow, 0);
    EXPECT_TRUE(text->set("text", "Soup of the day"));
    EXPECT_EQ(text->get("text"), Value("Soup of the day"));
    EXPECT_GT(text->width(), narrow);
    EXPECT_TRUE(text->set("text", 42));
    EXPECT_EQ(text->text(), "42");

    o.width = 200;
    o.height = 60;
    o.align = TextAlign::Right;
    auto boxed = newText(nullptr, o);
    // A given width and height replace the measured ones. The box is centred on x, so 100 with a
    // width of 200 spans 0 to 200.
    EXPECT_DOUBLE_EQ(boxed->width(), 200);
    EXPECT_DOUBLE_EQ(boxed->height(), 60);
    EXPECT_EQ(boxed->get("align"), Value("right"));
    Bounds b = boxed->contentBounds();
    EXPECT_DOUBLE_EQ(b.xMin, 0);
    EXPECT_DOUBLE_EQ(b.xMax, 200);
}

TEST_F(TextTest, FromAParameterRecord) {
    auto group = std::make_shared<Group>();
    auto text = newText(Table::of({{"text", "Menu"},
                                   {"x", 10},
                                   {"y", 20},
                                   {"font", kSystemFontBold},
                                   {"fontSize", 24},
                                   {"align", "center"},
                                   {"parent", Value(group)}}));
    EXPECT_EQ(text->parent(), group);
    EXPECT_EQ(text->align(), TextAlign::Center);
    EXPECT_DOUBLE_EQ(text->fontSize(), 24);
    EXPECT_DOUBLE_EQ(text->y(), 20);
    EXPECT_EQ(text->get("font"), Value(kSystemFontBold));
}

TEST_F(TextTest, FontFilesAndFallback) {
    EXPECT_EQ(fontFileFor(""), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    EXPECT_EQ(fontFileFor(kSystemFontBold), "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    const std::string mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    EXPECT_EQ(fontFileFor(mono), mono);
    // A name in the resource folder, found with its extension added.
    testsupport::writeFile(resource("eurof35.ttf"), graphicstest::readBinary(mono));
    EXPECT_EQ(fontFileFor("eurof35"), resource("eurof35.ttf"));
    // Three narrow letters come out wider in a fixed-width face, which shows that the copied file
    // is used and not the fallback.
    EXPECT_GT(measureText("iii", "eurof35", 20).width, measureText("iii", kSystemFont, 20).width);

    // A missing font is named once in the log, so each run of the test asks for a name of its own.
    static int run = 0;
    const std::string missing = "nosuchfont" + std::to_string(++run);
    EXPECT_EQ(fontFileFor(missing), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    // Asked twice on purpose: both calls fall back, but the count below must stay at one warning.
    EXPECT_EQ(fontFileFor(missing), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                            [&](const std::string& w) { return w.find(missing) != std::string::npos; }),
              1);
}

TEST_F(TextTest, AFontReadAheadMeasuresAsOneReadOnFirstUse) {
    // The file read by a worker gives the same faces as the file read when first measured, also
    // when the fonts are closed while the worker may still be reading it.
    const std::string mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    testsupport::writeFile(resource("eurof35.ttf"), graphicstest::readBinary(mono));
    closeCachedFonts();
    // The reference is measured right after closing the fonts and without a prefetch, so the file
    // is read for this call.
    const TextLayout direct = measureText("Stir the soup gently", "eurof35", 20, 60);
    for (bool closeWhileReading : {false, true}) {
        SCOPED_TRACE(closeWhileReading);
        closeCachedFonts();
        prefetchFont("eurof35");
        prefetchFont("eurof35"); // once is enough
        if (closeWhileReading) closeCachedFonts();
        const TextLayout ahead = measureText("Stir the soup gently", "eurof35", 20, 60);
        EXPECT_EQ(ahead.lines, direct.lines);
        EXPECT_EQ(ahead.lineWidths, direct.lineWidths);
        EXPECT_DOUBLE_EQ(ahead.height, direct.height);
    }
    // Guards the comparison itself: at a width of 60 the text has to wrap, or the line breaks
    // would go untested.
    EXPECT_GT(direct.lines.size(), 1u);
}

TEST_F(TextTest, RepeatedMeasuresAgreeWithFirstOnesAndKeepTheirFontSizeAndWidthApart) {
    // The same text measured again (from the recent measures) matches its first measure, and a
    // measure never answers for another font, size or wrap width; after the fonts are closed the
    // measures are made afresh and agree again.
    struct Case {
        const char* font;
        double size;
        double wrap;
    };
    // Several cases share all but one value, so a remembered measure looked up too coarsely is
    // caught: 20 and 20.5 would clash if sizes were cut to whole numbers. A wrap of 0 means no
    // wrapping.
    const Case cases[] = {{kSystemFont, 20, 0},  {kSystemFont, 20, 60}, {kSystemFont, 20.5, 0},
                          {kSystemFont, 24, 0},  {kSystemFontBold, 20, 0}, {kSystemFontBold, 20, 60}};
    const std::string label = "Stir the soup gently";
    std::vector<TextLayout> first;
    for (const Case& c : cases) first.push_back(measureText(label, c.font, c.size, c.wrap));
    for (int round = 0; round < 2; ++round) {
        // Closing the fonts just before the second round makes the first round compare remembered
        // measures and the second one fresh ones.
        if (round == 1) closeCachedFonts();
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(std::to_string(round) + " " + cases[i].font + " " + std::to_string(cases[i].size) + " " +
                         std::to_string(cases[i].wrap));
            const TextLayout again = measureText(label, cases[i].font, cases[i].size, cases[i].wrap);
            EXPECT_EQ(again.lines, first[i].lines);
            EXPECT_EQ(again.lineWidths, first[i].lineWidths);
            EXPECT_DOUBLE_EQ(again.height, first[i].height);
        }
    }
    EXPECT_EQ(first[0].lines.size(), 1u);
    EXPECT_GT(first[1].lines.size(), 1u);
    EXPECT_LT(first[0].width, first[3].width);
    EXPECT_LT(first[0].width, first[4].width);
    EXPECT_GT(first[5].lines.size(), 1u);
}

TEST_F(TextTest, TextConstructorIsReplaceable) {
    int calls = 0;
    // The replacement is global and holds a reference to the local calls, so it has to be reset
    // before the test ends; otherwise later texts would call into a dead variable.
    textConstructor() = [&calls](const TablePtr& params) -> DisplayObjectPtr {
        ++calls;
        auto g = std::make_shared<Group>();
        g->setName(params->get("text").asString());
        return g;
    };
    auto made = makeText(Table::of({{"text", "bitmap"}}));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(made->name(), "bitmap");
    resetTextConstructor();
    // The cast tells a real Text from the Group that the replacement made.
    EXPECT_NE(std::dynamic_pointer_cast<Text>(makeText(Table::of({{"text", "plain"}}))), nullptr);
}

} // namespace
