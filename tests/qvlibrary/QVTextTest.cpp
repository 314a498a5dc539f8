/*
 * Checks plain, counting and shadowed texts, and the search for a font size that fits a given
 * room. Counting texts are advanced by a runtime clock that moves one millisecond per frame, so a
 * test can look at the text just before and just after a step is due. A shadowed text is a group
 * whose shadows lie below the main text and follow its wording and its fitted size. The fitting
 * tests compare the library's result with a slow reference search written here from the same rule.
 */
#include "qvlibrary/QVText.hpp"

#include "engine/display/Text.hpp"
#include "tests/qvlibrary/DisplayFixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

/// Frames of 1 ms, so every timer fires exactly when it is due.
class QVTextTest : public qvdisplaytest::DisplayFixture {
protected:
    QVTextTest() : DisplayFixture(1000) {}

    // The default "%d" shows whole numbers; tests that depend on fractions pass their own format.
    qv::UpdatableTextPtr counter(double value = 0, const char* format = "%d") {
        return qv::QVText::newUpdatableText(Table::of({{"value", value}, {"stringFormat", format}}));
    }
};

TEST_F(QVTextTest, PlainTextCompletesTheCallersRecord) {
    // The factory writes the engine's names, text and fontSize, into the caller's own table next
    // to label and size. A null table still gives a text object.
    TablePtr params = Table::of({{"label", "Hello"}, {"size", 20}, {"x", 30}});
    auto text = std::dynamic_pointer_cast<engine::Text>(qv::QVText::newText(params));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Hello");
    EXPECT_DOUBLE_EQ(text->fontSize(), 20);
    EXPECT_DOUBLE_EQ(text->x(), 30);
    EXPECT_EQ(params->get("text"), Value("Hello"));
    EXPECT_EQ(params->get("fontSize"), Value(20));
    EXPECT_NE(qv::QVText::newText(nullptr), nullptr);
}

// 1000 ms in ticks of 20 ms make 50 steps of 2. The first step shows during the call itself, so
// the 50th comes 49 ticks later, at 980 ms and not at 1000.
TEST_F(QVTextTest, CountFromZeroToHundredShowsTwoAtOnceAndHundredAfter980Ms) {
    auto text = counter();
    EXPECT_EQ(text->text(), "0");
    int completed = 0;
    text->setValue(100, 1000, 20, [&] { ++completed; });
    EXPECT_EQ(text->text(), "2");
    EXPECT_DOUBLE_EQ(text->value, 2);
    runtime.advance(20);
    EXPECT_EQ(text->text(), "4");
    // The 49th step fell at 960 ms and shows 98; one more millisecond brings the last step and the
    // completion callback.
    runtime.advance(959); // 979 ms after the call
    EXPECT_EQ(text->text(), "98");
    EXPECT_EQ(completed, 0);
    runtime.advance(1);
    EXPECT_EQ(text->text(), "100");
    EXPECT_DOUBLE_EQ(text->value, 100);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(text->isCounting());
    runtime.advance(100);
    EXPECT_EQ(completed, 1);
}

TEST_F(QVTextTest, ImmediateTargets) {
    struct Case {
        double time, tick;
    };
    // No duration, a tick below one millisecond and a negative duration each skip the counting:
    // the target shows and the completion runs before setValue returns.
    for (const Case& c : {Case{0, 20}, Case{500, 0.5}, Case{-10, 20}}) {
        auto text = counter(5);
        bool done = false;
        text->setValue(42, c.time, c.tick, [&] { done = true; });
        EXPECT_EQ(text->text(), "42") << c.time << " " << c.tick;
        EXPECT_TRUE(done);
        EXPECT_FALSE(text->isCounting());
    }
}

TEST_F(QVTextTest, TheSameValueStopsARunningCountWithoutCompleting) {
    auto text = counter();
    int completed = 0;
    text->setValue(100, 1000, 20, [&] { ++completed; });
    runtime.advance(40); // 6 shows
    EXPECT_EQ(text->text(), "6");
    // The value asked for is the one already shown, so the running count ends there. Neither its
    // own completion nor the one passed here is called.
    text->setValue(6, 1000, 20, [&] { ++completed; });
    runtime.advance(2000);
    EXPECT_EQ(text->text(), "6");
    EXPECT_EQ(completed, 0);
}

TEST_F(QVTextTest, AFractionalStepCountEndsOnTheNextWholeStep) {
    auto text = counter();
    // Each step is 100 / 33.3 = 3, so the 34th would reach 102; it shows the target itself
    // instead.
    text->setValue(100, 1000, 30); // 33.3 steps: the 34th, 990 ms later, shows the target
    runtime.advance(989);
    EXPECT_EQ(text->text(), "99"); // 33 steps of 3.0 = 99
    runtime.advance(1);
    EXPECT_EQ(text->text(), "100");
}

TEST_F(QVTextTest, ASecondCountStartsFromTheFractionalValueShown) {
    auto text = counter(0, "%.2f");
    text->setValue(10, 30, 20); // 1.5 steps of 6.67: 6.67 at once, 10 at 20 ms
    EXPECT_EQ(text->text(), "6.67");
    // The new call takes over from the count still running, which would have shown 10 at 20 ms.
    // The five steps fall at 0, 20, 40, 60 and 80 ms, so the advance of 80 lands on the target.
    text->setValue(7.67, 100, 20); // from 6.666..: 5 steps of 0.2
    EXPECT_EQ(text->text(), "6.87");
    runtime.advance(80);
    EXPECT_EQ(text->text(), "7.67");
    EXPECT_DOUBLE_EQ(text->value, 7.67);
}

TEST_F(QVTextTest, CountingDownAndFormatsReadAtEveryStep) {
    auto text = counter(10);
    // Five steps of -2: 8 at once, then 6, 4, 2 and 0, the last one 80 ms after the call.
    text->setValue(0, 100, 20);
    EXPECT_EQ(text->text(), "8");
    text->stringFormat = "%d left";
    runtime.advance(20);
    EXPECT_EQ(text->text(), "6 left");
    // The label function takes precedence over stringFormat, which still holds "%d left" here, and
    // it too can be installed in the middle of a count.
    text->labelFunction = [](const qv::UpdatableText&, double v) {
        return "[" + std::to_string(int(v)) + "]";
    };
    runtime.advance(60);
    EXPECT_EQ(text->text(), "[0]");
}

TEST_F(QVTextTest, PauseResumeAndStop) {
    auto text = counter();
    text->setValue(100, 1000, 20);
    // The count is paused right after its first step, with a full tick still to wait. The 500 ms
    // spent paused do not use up that tick, so 4 appears 20 ms after resume.
    text->pause();
    runtime.advance(500);
    EXPECT_EQ(text->text(), "2");
    text->resume();
    runtime.advance(20);
    EXPECT_EQ(text->text(), "4");
    // Stopping keeps the number last shown; it neither jumps to the target nor goes back to the
    // start.
    text->stop();
    runtime.advance(500);
    EXPECT_EQ(text->text(), "4");
    EXPECT_FALSE(text->isCounting());
}

// The display object owns the counting text, so callers may drop their own pointer while the count
// goes on. Removing the display object releases the counter and ends its count, even though the
// test still holds the display object.
TEST_F(QVTextTest, TheTextLivesAndCountsAsLongAsItsDisplayObject) {
    auto text = counter();
    // A weak pointer watches the lifetime without extending it; a second shared pointer would keep
    // the counter alive and defeat the last checks.
    std::weak_ptr<qv::UpdatableText> weak = text;
    auto display = text->display();
    text->setValue(100, 1000, 20);
    text.reset();
    runtime.advance(20);
    EXPECT_EQ(display->get("text"), Value("4"));
    ASSERT_FALSE(weak.expired());
    display->removeSelf();
    EXPECT_TRUE(weak.expired());
    runtime.advance(100);
    EXPECT_EQ(display->get("text"), Value("4"));
}

TEST_F(QVTextTest, OneShadowOffsetWithOnlyX) {
    // A table with a plain x is read as one offset and not as a list, and its absent y counts as
    // 0.
    auto shadowText = qv::QVText::newShadowText(
        Table::of({{"label", "Hi"}, {"x", 10}, {"y", 5}, {"shadowOffset", Value(Table::of({{"x", 2}}))}}));
    ASSERT_EQ(shadowText->textShadows().size(), 1u);
    auto main = shadowText->main();
    auto shadow = shadowText->shadow();
    EXPECT_DOUBLE_EQ(shadow->x(), main->x() + 2);
    EXPECT_DOUBLE_EQ(shadow->y(), main->y());
    EXPECT_EQ(shadowText->numChildren(), 2);
    // Children count from 1 and later ones draw on top, so the main text must be the last child to
    // cover its shadow.
    EXPECT_EQ(shadowText->child(2), main);
    EXPECT_TRUE(shadowText->anchorChildren());
}

TEST_F(QVTextTest, AListOfOffsetsStacksTheShadowsUnderTheMainText) {
    TablePtr offsets =
        Table::list({Value(Table::of({{"x", 1}, {"y", 1}})), Value(Table::of({{"x", 2}, {"y", 2}})),
                     Value(Table::of({{"x", 3}, {"y", 3}}))});
    auto shadowText = qv::QVText::newShadowText(
        Table::of({{"label", "Hi"}, {"shadowOffset", Value(offsets)}, {"shadowSize", 30}}));
    const auto& shadows = shadowText->textShadows();
    ASSERT_EQ(shadows.size(), 3u);
    // Four children for three shadows: the main text is on top, the first offset lies right below
    // it and the last offset at the bottom. shadow() answers the last one, not the first.
    EXPECT_EQ(shadowText->child(4), shadowText->main());
    EXPECT_EQ(shadowText->child(3), shadows[0]);
    EXPECT_EQ(shadowText->child(1), shadows[2]);
    EXPECT_EQ(shadowText->shadow(), shadows[2]);
    EXPECT_DOUBLE_EQ(shadows[2]->x(), 3);
    EXPECT_EQ(shadows[0]->get("fontSize"), Value(30));

    // Setting the text on the group reaches the main text and each shadow, so they cannot show
    // different words.
    shadowText->set("text", Value("Bye"));
    EXPECT_EQ(shadowText->get("text"), Value("Bye"));
    for (const auto& s : shadows)
        EXPECT_EQ(s->get("text"), Value("Bye"));

    // The two colour setters are independent: the shadows stay blue after the main text turns red.
    shadowText->setShadowTextColor({0, 0, 1, 1});
    shadowText->setFillColor({1, 0, 0, 1});
    auto mainText = std::dynamic_pointer_cast<engine::Text>(shadowText->main());
    auto firstShadow = std::dynamic_pointer_cast<engine::Text>(shadows[0]);
    EXPECT_FLOAT_EQ(mainText->fillColor().r, 1);
    EXPECT_FLOAT_EQ(firstShadow->fillColor().r, 0);
    EXPECT_FLOAT_EQ(firstShadow->fillColor().b, 1);
}

// With no shadowOffset given there is still one shadow, placed exactly at the main text's
// position.
TEST_F(QVTextTest, UpdatableShadowTextDefaultsToOneShadowUnderTheMainText) {
    auto text = qv::QVText::newUpdatableShadowText(Table::of({{"value", 7}, {"x", 4}}));
    auto shadowText = text->shadowText();
    ASSERT_NE(shadowText, nullptr);
    ASSERT_EQ(shadowText->textShadows().size(), 1u);
    EXPECT_DOUBLE_EQ(shadowText->shadow()->x(), shadowText->main()->x());
    EXPECT_DOUBLE_EQ(shadowText->shadow()->y(), shadowText->main()->y());
    EXPECT_EQ(text->text(), "7");
    // With no duration the new value shows at once, and the shadow must change along with the main
    // text.
    text->setValue(9);
    EXPECT_EQ(shadowText->shadow()->get("text"), Value("9"));
}

// ---- fitting a text into its place ---------------------------------------------------------

engine::TextPtr textOf(const std::string& label, double size, double boxWidth = 0) {
    engine::TextOptions options;
    options.text = label;
    options.fontSize = size;
    options.width = boxWidth;
    return engine::newText(nullptr, options);
}

// Measures without a wrap width, so the result is the full width of the label when it is not
// wrapped.
double widthOf(const std::string& label, double size) {
    return engine::measureText(label, engine::kSystemFont, size).width;
}

TEST_F(QVTextTest, ShrinkToFitTakesTheLargestSizeThatFitsAndNeverGrows) {
    struct Case {
        const char* label;
        double size, width;
    };
    for (const Case& c : {Case{"Alerts/Notifications:", 15, 120}, Case{"Chef in Training", 22, 60},
                          Case{"Collect your Daily Reward and improve your cooking skills !", 18, 384}}) {
        SCOPED_TRACE(c.label);
        auto text = textOf(c.label, c.size);
        ASSERT_GT(text->width(), c.width) << "the case must start too wide";
        const double size = qv::QVText::shrinkToFit(*text, c.width);
        EXPECT_DOUBLE_EQ(text->fontSize(), size);
        EXPECT_LT(size, c.size);
        EXPECT_LE(text->width(), c.width);
        // Sizes are tried in half units, so failing at the next half unit up proves that the
        // answer is the largest one that fits.
        EXPECT_GT(widthOf(c.label, size + 0.5), c.width) << "half a unit more would not fit";
        EXPECT_DOUBLE_EQ(text->xScale(), 1) << "the size shrinks, not the scale";
    }
    auto small = textOf("Ok", 14);
    EXPECT_DOUBLE_EQ(qv::QVText::shrinkToFit(*small, 200), 14) << "a text that fits keeps its size";
    EXPECT_DOUBLE_EQ(small->fontSize(), 14);
    auto tiny = textOf("A very long line of words", 14);
    EXPECT_DOUBLE_EQ(qv::QVText::shrinkToFit(*tiny, 1), qv::QVText::kSmallestFontSize)
        << "no room at all: the smallest size, not zero";
    // An object that has no text to resize gives 0, which differs from the smallest size given to
    // a text with no room.
    engine::Group notAText;
    EXPECT_DOUBLE_EQ(qv::QVText::shrinkToFit(notAText, 10), 0);
}

TEST_F(QVTextTest, ABoxedTextShrinksUntilItsLinesFitWithNoWordBroken) {
    // "Professional" alone is wider than the box at 22: wrapping would break it between letters.
    auto text = textOf("Professional Chef", 22, 80);
    ASSERT_GT(widthOf("Professional", 22), 80);
    // Width and height both bind here: the longer word must fit in 80, and the two lines together
    // in 34.
    const double size = qv::QVText::shrinkToFit(*text, 80, 34);
    EXPECT_LE(widthOf("Professional", size), 80);
    EXPECT_EQ(text->layout().lines, (std::vector<std::string>{"Professional", "Chef"}))
        << "two whole words on two lines";
    EXPECT_LE(text->height(), 34);
    EXPECT_DOUBLE_EQ(text->boxWidth(), 80) << "the box stays";
    // Two lines are taller than one: a box one line high takes the one-line size.
    auto oneLine = textOf("Professional Chef", 22, 80);
    // The height of 1.3 times the fitted size has no room for two lines of that size, so the whole
    // label must shrink until it fits on a single line within 80.
    const double flat = qv::QVText::shrinkToFit(*oneLine, 80, 1.3 * size);
    EXPECT_LT(flat, size);
    EXPECT_EQ(oneLine->layout().lines.size(), 1u);
}

/// Whether a label fits a room at one size, by the rule fitting keeps: unboxed, its box within
/// the width (and the height); boxed, no word wider than the box, every line within the width and
/// the lines within the height.
bool fitsAt(const std::string& label, const std::string& font, double size, double width, double height,
            double wrapWidth) {
    // A wrapWidth of 0 measures without wrapping; the branches below then apply the rule for the
    // boxed or the unboxed case.
    const engine::TextLayout layout = engine::measureText(label, font, size, wrapWidth);
    if (wrapWidth > 0) {
        // Each word is measured alone because a word too wide for the box would be broken between
        // letters, and the resulting lines could then all pass the width check. Extraction splits
        // at spaces and line feeds alike.
        std::istringstream words(label);
        for (std::string word; words >> word;)
            if (engine::measureText(word, font, size).width > std::min(width, wrapWidth)) return false;
        for (double line : layout.lineWidths)
            if (line > width) return false;
    } else if (layout.width > width) {
        return false;
    }
    // A height of 0 or less means that the height is not limited.
    return height <= 0 || layout.height <= height;
}

/// Every size from `size` down, half a unit at a time, until one fits.
double steppingDown(const std::string& label, const std::string& font, double size, double width, double height,
                    double wrapWidth) {
    // A text already at or below the smallest size is returned as it is and not raised to it.
    if (!(size > qv::QVText::kSmallestFontSize)) return size;
    double candidate = size;
    while (candidate > qv::QVText::kSmallestFontSize && !fitsAt(label, font, candidate, width, height, wrapWidth))
        candidate -= 0.5;
    // The steps start from the given size, for example 13.3, 12.8, 12.3, so the last one can pass
    // below the smallest size without landing on it; the result is then lifted back to that size.
    return std::max(candidate, qv::QVText::kSmallestFontSize);
}

// Runs the library's search and the reference search over every combination of label, room, size,
// font and pixel scale. A change to the fitting must keep both the rule in fitsAt and the
// half-unit steps counted down from the starting size.
TEST_F(QVTextTest, FittingFindsTheSizeSteppingDownWouldFind) {
    struct Room {
        double width, height, wrapWidth;
    };
    // Each room is width, height and wrap width. {60, 40, 90} wraps at 90 but allows lines of just
    // 60, so the width limit and the wrap width have to be checked separately.
    const Room rooms[] = {
        {84, 0, 0},    {30, 0, 0},    {84, 18, 0},  {4, 0, 0},   // one line
        {84, 38, 84},  {84, 0, 84},   {60, 40, 90}, {120, 20, 120}, {26, 60, 26}, // boxed
    };
    const char* const labels[] = {"Beginner", "Ingredients", "000", "Chef in Training",
                                  "Collect your Daily Reward and improve your cooking skills !",
                                  "Mac n' Cheese\nSausage Bake"};
    const char* const fonts[] = {engine::kSystemFont, engine::kSystemFontBold};
    int shrunk = 0, smallest = 0;
    for (double scale : {1.0, 2.0}) {
        // The text is fitted at both pixel scales because the expected size is worked out again
        // for each. The scale is an engine-wide setting, so it is set to 0 after the loops.
        engine::setArtworkPixelScale(scale);
        for (const char* label : labels)
            for (const Room& room : rooms)
                for (double size : {22.0, 17.5, 13.3})
                    for (const char* font : fonts) {
                        SCOPED_TRACE(testing::Message() << '"' << label << "\" " << font << " at " << size << ", scale "
                                                        << scale << ", room " << room.width << " x " << room.height
                                                        << " boxed " << room.wrapWidth);
                        const double expected =
                            steppingDown(label, font, size, room.width, room.height, room.wrapWidth);
                        // The comparison is exact, with no tolerance: a size even slightly off the
                        // half-unit steps fails.
                        EXPECT_EQ(qv::QVText::fittingFontSize(label, font, size, room.width, room.height,
                                                              room.wrapWidth),
                                  expected);
                        shrunk += expected < size;
                        smallest += expected == qv::QVText::kSmallestFontSize;
                    }
    }
    engine::setArtworkPixelScale(0);
    // The table holds texts that keep their size, texts that shrink and texts with no room at all.
    EXPECT_GT(shrunk, 100);
    EXPECT_GT(smallest, 10);
    // 2 scales, 6 labels, 9 rooms, 3 sizes and 2 fonts make 648 combinations; staying below that
    // proves that some texts kept their size, so the table also covers the case without shrinking.
    EXPECT_LT(shrunk, 2 * 6 * 9 * 3 * 2);
}

TEST_F(QVTextTest, AShadowTextShrinksWithItsShadows) {
    auto shadow = qv::QVText::newShadowText(Table::of({{"label", "Get diamonds?"},
                                                         {"size", 20},
                                                         {"shadowSize", 20},
                                                         {"shadowOffset", Value(Table::of({{"x", 1}, {"y", 1}}))}}));
    ASSERT_EQ(shadow->textShadows().size(), 1u);
    // Main text and shadow both start at 20 and must end at one common size; if the main text
    // alone shrank, the shadow would stick out from under it.
    const double size = qv::QVText::shrinkToFit(*shadow, 60);
    EXPECT_LT(size, 20);
    auto main = std::dynamic_pointer_cast<engine::Text>(shadow->main());
    auto copy = std::dynamic_pointer_cast<engine::Text>(shadow->textShadows().front());
    EXPECT_DOUBLE_EQ(main->fontSize(), size);
    EXPECT_DOUBLE_EQ(copy->fontSize(), size);
    EXPECT_LE(main->width(), 60);
}

} // namespace

