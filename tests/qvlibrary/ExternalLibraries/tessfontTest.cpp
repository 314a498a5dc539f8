/*
 * Checks the bitmap font loader and the text layout built on it against hand-computed positions,
 * using a small font that the fixture writes to disk before each test. Most tests build a string
 * through make(), which loads the font and creates the text at scale 1, so expected distances are
 * plain sums of advances and kerning. The static helper glyphs() then flattens the resulting tree
 * of lines, words and glyphs into boxes that share one coordinate system. Other tests read the
 * loaded font directly, or set properties on a finished string and look at its lines and backing
 * rectangle again.
 */
#include "qvlibrary/ExternalLibraries/tessfont.hpp"

#include "engine/display/Shapes.hpp"
#include "tests/qvlibrary/ExternalLibraries/tessfontFixture.hpp"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using engine::Table;
using engine::Value;
using qv::BitmapGlyph;
using qv::BitmapString;
using qv::tessfont;

class tessfontTest : public qvtest::BitmapFontFixture {
protected:
    // Loads the description afresh on each call. The check is an EXPECT because gtest's ASSERT
    // macros return void and cannot be used in a function that returns a value, so a failed load
    // still hands null to the caller.
    qv::BitmapFontPtr font() {
        auto f = tessfont::load("testfont.fnt");
        EXPECT_TRUE(f);
        return f;
    }

    // Entries of extra are set last, so they override the defaults under the same key. Size 11 is
    // chosen because the scale is (size - 1) / base, here (11 - 1) / 10 = 1.
    qv::BitmapStringPtr make(const std::string& text, engine::TablePtr extra = nullptr) {
        auto params = Table::of({{"font", Value(font())}, {"text", text}, {"fontSize", 11}});
        if (extra)
            for (const auto& [k, v] : *extra)
                params->set(k, v);
        return tessfont::newString(params);
    }

    // The box is computed while the text still exists and the glyph is held by shared pointer, so
    // the result stays usable after a temporary string is gone, as in glyphs(*make("AB")).
    struct Placed {
        std::shared_ptr<BitmapGlyph> glyph;
        engine::Bounds box; // in the text object's geometry coordinates
        // Counted from 1, in the order lines() returns them.
        int line;
    };
    // Every glyph of the text, line by line, word by word.
    static std::vector<Placed> glyphs(const BitmapString& s) {
        std::vector<Placed> out;
        int n = 0;
        for (const auto& line : s.lines()) {
            ++n;
            for (const auto& w : line->children()) {
                // A line also holds a filler rectangle beside its words; the cast yields null for
                // it and it is passed over.
                auto word = std::dynamic_pointer_cast<engine::Group>(w);
                if (!word) continue;
                for (const auto& g : word->children()) {
                    auto glyph = std::dynamic_pointer_cast<BitmapGlyph>(g);
                    if (!glyph) continue;
                    // The transforms apply from right to left: glyph into word, word into line,
                    // line into text object. Another order would make boxes from different words
                    // or lines incomparable.
                    auto t = line->localTransform() * word->localTransform() * glyph->localTransform();
                    out.push_back({glyph, t.apply(glyph->localBounds()), n});
                }
            }
        }
        return out;
    }
};

TEST_F(tessfontTest, LoadReadsEveryRecordOfTheDescription) {
    auto f = font();
    ASSERT_TRUE(f);
    // info and common merged, values as read; quoted values keep their blanks.
    EXPECT_EQ(f->info->get("face"), Value("Test Font"));
    EXPECT_EQ(f->info->get("padding"), Value("0,0,0,0"));
    EXPECT_DOUBLE_EQ(f->number("base"), 10);
    EXPECT_DOUBLE_EQ(f->number("lineHeight"), 12);
    EXPECT_DOUBLE_EQ(f->number("lineFillerY"), 0); // absent counts as 0
    ASSERT_EQ(f->spritesheets.size(), 1u);
    const auto& page = f->spritesheets[0];
    EXPECT_EQ(page.file, "testfont_0.png");
    EXPECT_DOUBLE_EQ(page.sheetContentWidth, 64);
    EXPECT_DOUBLE_EQ(page.sheetContentHeight, 32);
    ASSERT_TRUE(page.sheet);
    // Only drawable characters get a frame, in file order.
    ASSERT_EQ(page.frames.size(), 5u);
    EXPECT_DOUBLE_EQ(page.frames[4].x, 40);
    EXPECT_DOUBLE_EQ(page.frames[4].width, 15);
    EXPECT_EQ(f->chars.size(), 7u);
    // The space has a character record, which supplies its advance, but no sprite because its
    // picture is 0 x 0.
    EXPECT_TRUE(f->character(32));
    EXPECT_FALSE(f->sprite(32));
    ASSERT_TRUE(f->sprite(233));
    // Sheet and frame numbers in a sprite start at 1, unlike the vectors indexed above: "é" is the
    // fourth drawable record, hence frame 4, while frames[4] is the fifth, W.
    EXPECT_EQ(f->sprite(233)->spritesheet, 1);
    EXPECT_EQ(f->sprite(233)->frame, 4);
    // The character id is stored as a number under "letter", whereas other values such as "chnl"
    // stay text.
    EXPECT_EQ(f->character(65)->pairs->get("letter"), Value(65));
    EXPECT_EQ(f->character(65)->pairs->get("chnl"), Value("15"));
    // Kerning is looked up by ordered pair, so the reversed pair gives an empty optional rather
    // than 0.
    EXPECT_EQ(f->kerning(65, 66), std::optional<double>(-2));
    EXPECT_FALSE(f->kerning(66, 65));
}

TEST_F(tessfontTest, LoadFailures) {
    // No char line: the "false" result.
    testsupport::writeFile(resources / "nochars.fnt", "info size=10\ncommon base=10 lineHeight=12\n");
    EXPECT_EQ(tessfont::load("nochars.fnt"), nullptr);
    // A description that cannot be read raises.
    EXPECT_THROW(tessfont::load("missing.fnt"), std::runtime_error);
    // A page image that is missing raises too (glyphs could not be drawn).
    std::string noPage = qvtest::kTestFontDescription;
    // 14 is the length of "testfont_0.png"; the count must match the name searched for, or the
    // closing quote would be damaged.
    noPage.replace(noPage.find("testfont_0.png"), 14, "nothere_0.png");
    testsupport::writeFile(resources / "nopage.fnt", noPage);
    EXPECT_THROW(tessfont::load("nopage.fnt"), std::runtime_error);
    // The path prefix applies to the description and its pages.
    writeFont("fonts/", "inner");
    EXPECT_TRUE(tessfont::load("inner.fnt", "fonts/"));
}

TEST_F(tessfontTest, FontSizeEqualToBaseScalesByBaseMinusOneOverBase) {
    auto s = tessfont::newString(Table::of({{"font", Value(font())}, {"text", "A"}}));
    EXPECT_EQ(s->get("size"), Value(10)); // the font's base
    EXPECT_DOUBLE_EQ(s->glyphScale(), 0.9);
    auto g = glyphs(*s);
    ASSERT_EQ(g.size(), 1u);
    EXPECT_DOUBLE_EQ(g[0].glyph->xScale(), 0.9);
    EXPECT_DOUBLE_EQ(g[0].glyph->yScale(), 0.9);
    EXPECT_NEAR(g[0].box.width(), 8 * 0.9, 1e-9);
    EXPECT_NEAR(g[0].box.height(), 10 * 0.9, 1e-9);
}

TEST_F(tessfontTest, PerCharacterColoursSurviveSetFillColor) {
    // A colour list without a fourth entry gets alpha 1; the blue one carries its own alpha of
    // 0.5.
    auto green = Table::list({0, 1, 0});
    auto blue = Table::list({0, 0, 1, 0.5});
    struct Case {
        std::string text;
        double secondKey;
    };
    // A three-letter ASCII text keeps colours under 1 and 3; with a two-byte second character
    // the third character is under 4.
    for (const Case& c : {Case{"ABC", 3}, Case{"A\xC3\xA9"
                                               "C",
                                               4}}) {
        SCOPED_TRACE(c.text);
        auto colors = Table::make();
        colors->set(1, green);
        colors->set(c.secondKey, blue);
        auto s = make(c.text, Table::of({{"colorForCharacter", colors}}));
        // Recolours the whole text after creation. Only the middle glyph, which has no entry in
        // the table, may turn red.
        s->setFillColor({1, 0, 0});
        auto g = glyphs(*s);
        ASSERT_EQ(g.size(), 3u);
        EXPECT_TRUE(g[0].glyph->unchangeableColor);
        EXPECT_FALSE(g[1].glyph->unchangeableColor);
        EXPECT_TRUE(g[2].glyph->unchangeableColor);
        EXPECT_EQ(g[0].glyph->fillColor(), (engine::Color{0, 1, 0, 1}));
        EXPECT_EQ(g[1].glyph->fillColor(), (engine::Color{1, 0, 0, 1}));
        EXPECT_EQ(g[2].glyph->fillColor(), (engine::Color{0, 0, 1, 0.5f}));
        EXPECT_EQ(g[2].glyph->get("unchangeableColor"), Value(true));
    }
}

TEST_F(tessfontTest, KerningAppliesAcrossEmptyGlyphsButNotAcrossSpaces) {
    struct Case {
        const char* text;
        double bLeft;
    };
    // With A advancing 9: "AB" gives 9 - 2 = 7; "~" adds 0 and leaves the pair intact, so again 7;
    // a space adds 5 and breaks the pair, 9 + 5 = 14; A and C have no pair, so 9.
    for (const Case& c : {Case{"AB", 7}, Case{"A~B", 7}, Case{"A B", 14}, Case{"AC", 9}}) {
        SCOPED_TRACE(c.text);
        auto g = glyphs(*make(c.text));
        ASSERT_EQ(g.size(), 2u);
        EXPECT_NEAR(g[1].box.xMin - g[0].box.xMin, c.bLeft, 1e-9);
    }
}

TEST_F(tessfontTest, TwoSpacesCloseAnEmptyWordAndBothAdvancesCount) {
    auto g = glyphs(*make("A  B"));
    ASSERT_EQ(g.size(), 2u);
    EXPECT_NEAR(g[1].box.xMin - g[0].box.xMin, 9 + 5 + 5, 1e-9);
    // Words: "A", the empty one, "B".
    auto line = make("A  B")->lines().at(0);
    // One filler plus three words.
    EXPECT_EQ(line->numChildren(), 1 + 3);
}

TEST_F(tessfontTest, WrappingAtTheMaximumWidth) {
    // Width 0 is no maximum: lines break only at line feeds.
    EXPECT_EQ(make("AB AB AB AB", Table::of({{"width", 0}}))->lines().size(), 1u);
    EXPECT_EQ(make("AB\nAB", Table::of({{"width", 0}}))->lines().size(), 2u);

    // A word that does not fit moves to a new line whole.
    auto s = make("AB AB", Table::of({{"width", 20}}));
    // "AB" takes 7 + 8 = 15 units and fits in 20, but a space and a second "AB" do not.
    auto g = glyphs(*s);
    ASSERT_EQ(g.size(), 4u);
    EXPECT_EQ(g[1].line, 1);
    EXPECT_EQ(g[2].line, 2);
    EXPECT_EQ(g[3].line, 2);
    EXPECT_NEAR(g[2].box.xMin, g[0].box.xMin, 1e-9);
    EXPECT_NEAR(g[2].box.yMin - g[0].box.yMin, 12, 1e-9); // lineHeight x scale

    // A word wider than the maximum on an empty line is split before the glyph that overflows.
    auto w = glyphs(*make("WWW", Table::of({{"width", 20}})));
    // Each W is 15 wide and advances 16, so a second one would end at 31, past 20, and every glyph
    // gets its own line.
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[0].line, 1);
    EXPECT_EQ(w[1].line, 2);
    EXPECT_EQ(w[2].line, 3);
}

TEST_F(tessfontTest, ATrailingLineFeedLeavesAnEmptyLineHeldByItsFiller) {
    auto s = make("A\n");
    auto lines = s->lines();
    ASSERT_EQ(lines.size(), 2u);
    auto filler = std::dynamic_pointer_cast<engine::Rect>(lines[1]->child(1));
    ASSERT_TRUE(filler);
    EXPECT_FALSE(filler->isVisible());
    EXPECT_DOUBLE_EQ(filler->height(), 10); // size x scale
    auto box = lines[1]->localTransform().apply(lines[1]->localBounds());
    EXPECT_NEAR(box.yMin, 12, 1e-9);
    // The backing rectangle covers the lines exactly and is last.
    auto backing = s->backing();
    ASSERT_TRUE(std::dynamic_pointer_cast<engine::Rect>(backing));
    EXPECT_FALSE(backing->isVisible());
    EXPECT_DOUBLE_EQ(backing->alpha(), 0);
    // The second line starts at 12 and its filler is 10 high, so 12 + 10 = 22.
    EXPECT_NEAR(backing->height(), 22, 1e-9);
    // The width is that of A's picture, 8, not its advance of 9.
    EXPECT_NEAR(backing->width(), 8, 1e-9);
}

TEST_F(tessfontTest, AlignmentLinesUpTheLinesWithTheBackingBox) {
    // The longer line is only 15 wide, so a maximum of 40 leaves room in which the three
    // alignments differ.
    auto s = make("AB\nA", Table::of({{"width", 40}}));
    for (const char* align : {"left", "center", "right", "other"}) {
        SCOPED_TRACE(align);
        s->set("align", Value(align));
        EXPECT_EQ(s->get("align"), Value(align));
        // Fetched again after each change of alignment, since setting a property can replace the
        // line objects.
        auto lines = s->lines();
        ASSERT_EQ(lines.size(), 2u);
        auto b1 = lines[0]->localTransform().apply(lines[0]->localBounds());
        auto b2 = lines[1]->localTransform().apply(lines[1]->localBounds());
        auto back = s->backing()->localTransform().apply(s->backing()->localBounds());
        EXPECT_NEAR(back.width(), 40, 1e-9);
        std::string a = align;
        if (a == "center") {
            EXPECT_NEAR(b1.center().x, b2.center().x, 1e-9);
            EXPECT_NEAR(b1.center().x, back.center().x, 1e-9);
        } else if (a == "right") {
            EXPECT_NEAR(b1.xMax, b2.xMax, 1e-9);
            EXPECT_NEAR(b1.xMax, back.xMax, 1e-9);
        } else {
            // Reached for "left" and for the unknown value "other", which is stored as given but
            // laid out like left.
            EXPECT_NEAR(b1.xMin, b2.xMin, 1e-9);
            EXPECT_NEAR(b1.xMin, back.xMin, 1e-9);
        }
    }
}

TEST_F(tessfontTest, SameTextIsLaidOutOnceButSameSizeAgain) {
    auto s = make("AB");
    auto firstLine = s->lines().at(0);
    s->set("text", Value("AB"));
    EXPECT_EQ(s->lines().at(0), firstLine);
    // The size is already 11 from make(); setting it again still builds new lines, unlike setting
    // an equal text.
    s->set("size", Value(11));
    EXPECT_NE(s->lines().at(0), firstLine);
    auto secondLine = s->lines().at(0);
    s->set("text", Value(12)); // values are turned into text
    EXPECT_EQ(s->get("text"), Value("12"));
    EXPECT_NE(s->lines().at(0), secondLine);
    // Other properties go to the group itself; a maximum that is absent is the group's too.
    s->set("x", Value(30));
    EXPECT_DOUBLE_EQ(s->x(), 30);
    EXPECT_EQ(s->get("maxWidth"), Value());
    EXPECT_EQ(make("AB", Table::of({{"width", 40}}))->get("maxWidth"), Value(40));
}

TEST_F(tessfontTest, CharactersTheFontLacksAndMalformedBytesAreSkipped) {
    // The literal is split before B because B is a hex digit and would otherwise be read as part
    // of the \xC3 escape. That byte starts a two-byte UTF-8 sequence, yet the B after it must
    // survive as a letter of its own.
    auto g = glyphs(*make("A?\xFF\xC3"
                          "B"));
    ASSERT_EQ(g.size(), 2u);
    EXPECT_NEAR(g[1].box.xMin - g[0].box.xMin, 7, 1e-9); // the pair A B still kerns
}

TEST_F(tessfontTest, WithoutAFontOnlyTheBackingRectangleIsMade) {
    auto s = tessfont::newString(Table::of({{"text", "AB"}, {"x", 5}}));
    // The backing rectangle is the sole child, with zero size, while text and position are still
    // kept.
    EXPECT_EQ(s->numChildren(), 1);
    EXPECT_DOUBLE_EQ(s->backing()->width(), 0);
    EXPECT_DOUBLE_EQ(s->backing()->height(), 0);
    EXPECT_EQ(s->get("text"), Value("AB"));
    EXPECT_DOUBLE_EQ(s->x(), 5);
}

TEST_F(tessfontTest, NewStringPlacesItsCentreAndJoinsTheParent) {
    auto parent = std::make_shared<engine::Group>();
    auto s = make("AB", Table::of({{"parent", Value(parent)}, {"x", 100}, {"y", 50}}));
    EXPECT_EQ(s->parent(), parent);
    // x and y name the centre, not a corner: "AB" is 15 wide, so at x = 100 it spans 92.5 to
    // 107.5.
    auto c = s->contentBounds().center();
    EXPECT_NEAR(c.x, 100, 1e-9);
    EXPECT_NEAR(c.y, 50, 1e-9);
}

} // namespace
