/*
 * Checks which kind of text object a font name leads to: a bitmap string when the font's
 * description loads, an engine text otherwise. Load results, failures included, are kept by name
 * in a program-wide table, so the order of loading, writing files and making texts decides the
 * outcome. The tests write font files into the fixture's resource folder and tell the two kinds
 * apart by dynamic casts.
 */
#include "qvlibrary/QVBitmapText.hpp"

#include "engine/display/Group.hpp"
#include "engine/display/Text.hpp"
#include "tests/qvlibrary/ExternalLibraries/tessfontFixture.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using engine::Table;
using engine::Value;
using qv::QVBitmapText;

// Clears the font table on both sides of a test, since a font loaded or failed earlier would
// otherwise answer for files that have changed since.
class QVBitmapTextTest : public qvtest::BitmapFontFixture {
protected:
    void SetUp() override {
        BitmapFontFixture::SetUp();
        QVBitmapText::clearLoadedFonts();
    }
    void TearDown() override {
        QVBitmapText::clearLoadedFonts();
        // Undoes overwriteDisplayNewText, which would otherwise go on replacing the constructor
        // for later tests.
        engine::resetTextConstructor();
    }
};

TEST_F(QVBitmapTextTest, NewTextMakesBitmapTextsForLoadableFontsAndEngineTextsOtherwise) {
    auto params = Table::of({{"font", "testfont"}, {"text", "AB"}, {"fontSize", 10}});
    auto made = QVBitmapText::newText(params);
    auto bitmap = std::dynamic_pointer_cast<qv::BitmapString>(made);
    ASSERT_TRUE(bitmap);
    EXPECT_DOUBLE_EQ(bitmap->glyphScale(), 0.9);       // fontSize equal to base
    EXPECT_EQ(params->get("font"), Value("testfont")); // the caller's record is unchanged

    EXPECT_TRUE(std::dynamic_pointer_cast<engine::Text>(QVBitmapText::newText(Table::of({{"text", "x"}}))));
    auto fallback = QVBitmapText::newText(Table::of({{"text", "x"}, {"font", "nosuchfont"}}));
    auto text = std::dynamic_pointer_cast<engine::Text>(fallback);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->font(), "nosuchfont"); // the engine gets the same parameters
    // A failed load leaves an entry with a null font, which differs from having no entry: it
    // records that the name was tried.
    ASSERT_EQ(QVBitmapText::loadedFonts().count("nosuchfont"), 1u);
    EXPECT_EQ(QVBitmapText::loadedFonts().at("nosuchfont"), nullptr);
}

TEST_F(QVBitmapTextTest, AFontPreloadedWithAPathIsFoundByItsName) {
    std::filesystem::remove(resources / "testfont.fnt");
    writeFont("fonts/", "titles");
    // The font is stored under its bare name. newText is given no path and the resource root holds
    // no such file, so it can succeed only through this entry.
    ASSERT_TRUE(QVBitmapText::loadFont("titles", "fonts/"));
    EXPECT_TRUE(std::dynamic_pointer_cast<qv::BitmapString>(
        QVBitmapText::newText(Table::of({{"font", "titles"}, {"text", "A"}}))));
}

TEST_F(QVBitmapTextTest, AFailedNameIsNotRetriedByNewTextButByLoadFontAndIsStringInFont) {
    EXPECT_TRUE(std::dynamic_pointer_cast<engine::Text>(
        QVBitmapText::newText(Table::of({{"font", "late"}, {"text", "A"}}))));
    // The file now exists, but newText trusts the stored failure and still gives an engine text.
    writeFont("", "late");
    EXPECT_TRUE(std::dynamic_pointer_cast<engine::Text>(
        QVBitmapText::newText(Table::of({{"font", "late"}, {"text", "A"}}))));
    // Unlike newText, this tries the load again and replaces the stored failure, which is why the
    // same newText call then gives a bitmap string.
    EXPECT_TRUE(QVBitmapText::isStringInFont("late", "A"));
    EXPECT_TRUE(std::dynamic_pointer_cast<qv::BitmapString>(
        QVBitmapText::newText(Table::of({{"font", "late"}, {"text", "A"}}))));
}

TEST_F(QVBitmapTextTest, ABrokenDescriptionNeverRaisesToTheCaller) {
    // The description stops after its info line, so the file is found but cannot make a font; the
    // result is null and not an exception.
    testsupport::writeFile(resources / "broken.fnt", "info size=10\n");
    EXPECT_EQ(QVBitmapText::loadFont("broken"), nullptr);
    EXPECT_FALSE(QVBitmapText::isStringInFont("broken", ""));
}

TEST_F(QVBitmapTextTest, IsStringInFont) {
    struct Case {
        std::string text;
        bool expected;
    };
    // Text is judged by whole UTF-8 characters: C3 A9 is one character the font has, while a lone
    // C3 or a lone A9 is malformed and refused. A space passes, a line break does not, and "Az"
    // fails because one unknown character is enough.
    for (const Case& c :
         {Case{"", true}, Case{"ABC", true}, Case{"A\xC3\xA9", true}, Case{"A B", true}, Case{"A\nB", false},
          Case{"Az", false}, Case{"A\xC3", false}, Case{"\xA9", false}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(QVBitmapText::isStringInFont("testfont", c.text), c.expected);
    }
    // The text of the first case, accepted for testfont, is refused when the font cannot be
    // loaded.
    EXPECT_FALSE(QVBitmapText::isStringInFont("nosuchfont", ""));
}

TEST_F(QVBitmapTextTest, PositionalArguments) {
    auto parent = std::make_shared<engine::Group>();
    struct Case {
        engine::Args args;
        // A Value left empty is nil and stands for a field that must be absent from the record.
        Value width, height, font, size;
    };
    // Argument types settle the layout: numbers between y and the font name are width, then
    // height. So `100, "testfont"` sets the width and leaves the height nil, and a first argument
    // that is already the text means there is no parent.
    const Case cases[] = {
        {{Value(parent), "hi", 1, 2, "testfont", 12}, {}, {}, "testfont", 12},
        {{Value(parent), "hi", 1, 2, 100, 40, "testfont", 12}, 100, 40, "testfont", 12},
        {{Value(parent), "hi", 1, 2, 100, "testfont", 12}, 100, {}, "testfont", 12},
        {{"hi", 1, 2, "testfont", 12}, {}, {}, "testfont", 12},
    };
    for (const auto& c : cases) {
        auto p = QVBitmapText::paramsFromArguments(c.args);
        EXPECT_EQ(p->get("text"), Value("hi"));
        EXPECT_EQ(p->get("x"), Value(1));
        EXPECT_EQ(p->get("y"), Value(2));
        EXPECT_EQ(p->get("width"), c.width);
        EXPECT_EQ(p->get("height"), c.height);
        EXPECT_EQ(p->get("font"), c.font);
        EXPECT_EQ(p->get("fontSize"), c.size);
    }
    EXPECT_EQ(QVBitmapText::paramsFromArguments({Value(parent), "hi", 1, 2, "testfont", 12})->get("parent"),
              Value(parent));
    auto made = QVBitmapText::newTextFromArguments({Value(parent), "AB", 10, 20, "testfont", 11});
    ASSERT_TRUE(std::dynamic_pointer_cast<qv::BitmapString>(made));
    // The parent is not just parsed; the new text is really inserted into the group.
    EXPECT_EQ(made->parent(), parent);
}

TEST_F(QVBitmapTextTest, OverwriteDisplayNewTextReplacesTheProgramWideConstructor) {
    // From here engine::makeText runs the bitmap version. Its fallback has to bypass the
    // replacement, or a text without a bitmap font would call itself without end.
    QVBitmapText::overwriteDisplayNewText();
    EXPECT_TRUE(std::dynamic_pointer_cast<qv::BitmapString>(
        engine::makeText(Table::of({{"font", "testfont"}, {"text", "A"}}))));
    // Other fonts still reach the engine's own constructor, not the replacement.
    EXPECT_TRUE(std::dynamic_pointer_cast<engine::Text>(engine::makeText(Table::of({{"text", "A"}}))));
}

} // namespace
