/*
 * Feeds style records to the QVStyle factories and checks what comes back: the display objects,
 * the fields written into the records, the assertion and warning texts, and in the last test the
 * rendered pixels. A params table names its style by id, as an inline record or as a builder
 * function, and an id is resolved through a category of a stylesheet. Tests that resolve ids
 * therefore install a default stylesheet first or pass one in params. The default stylesheet, the
 * module registry and the default texture wrap are reached through global accessors, so tests that
 * touch the registry or the wrap mode put them back. Stopping errors are read with assertionOf,
 * and warnings that let the call go on with logged.
 */
#include "qvlibrary/QVStyle.hpp"

#include "AssertionText.hpp"
#include "engine/display/ImageFill.hpp"
#include "engine/display/Renderer.hpp"
#include "engine/display/Text.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVUtilDisplay.hpp"
#include "tests/qvlibrary/DisplayFixture.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

using qvtest::assertionOf;

// Wraps the values, in order, in a list table. Colours are written this way with three or four
// components, and frame lists and sequences use the same form.
Value list(std::initializer_list<Value> values) {
    return Value(Table::list(values));
}

// Wraps key and value pairs in a table, so nested style records can be written as one expression.
Value record(std::initializer_list<std::pair<Value, Value>> entries) {
    return Value(Table::of(entries));
}

/// The game's default stylesheet: every category but "gradient" and "parallax", all empty.
TablePtr gameDefaultStyleSheet() {
    TablePtr sheet = Table::make();
    // The categories exist but hold no styles, so a lookup in one of them gets past the category
    // and fails on the style id instead.
    for (const char* category : {"text", "background", "border", "box", "buttons", "header", "scrollView",
                                 "holder", "levelBar", "tableView", "pageMarker", "cell"})
        sheet->set(category, Value(Table::make()));
    return sheet;
}

/// A small stylesheet of every category the tests use.
TablePtr fixtureStyleSheet() {
    // Some entries refer to others by id: "glowing" takes its shadow from "shade" in the same
    // category, and the box "popup" takes "frame" from "border". Two entries serve the failure
    // tests: "lostShadow" names a shadow style "glow" that has no entry, and "broken" is a number
    // where a table is expected.
    return Table::of(
        {{"text",
          record({{"title", record({{"size", 24}, {"color", list({1, 1, 1})}})},
                  {"glowing", record({{"size", 40},
                                      {"color", list({1, 1, 1, 1})},
                                      {"shadowStyle", "shade"},
                                      {"shadowOffset", record({{"x", 4}, {"y", 4}})}})},
                  {"shade", record({{"size", 40}, {"color", list({1, 0, 0, 1})}})},
                  {"lostShadow", record({{"size", 12}, {"color", list({0, 0, 0})}, {"shadowStyle", "glow"}})},
                  {"broken", 5}})},
         {"background",
          record(
              {{"floor", record({{"tiled", true},
                                 {"image", record({{"name", "tile30.png"}, {"width", 30}, {"height", 30}})},
                                 {"width", 320},
                                 {"height", 30}})},
               {"dim", record({{"color", list({0, 0, 0, 0.5})}, {"width", 320}})}})},
         {"border",
          record({{"frame", record({{"topBorder", record({{"scaled", true},
                                                          {"image", record({{"name", "edge.png"},
                                                                            {"width", 10},
                                                                            {"height", 10}})}})}})}})},
         {"box",
          record({{"popup",
                   record({{"color", list({0, 0, 1, 1})},
                           {"inset", record({{"left", 10}, {"top", 10}, {"right", 10}, {"bottom", 10}})},
                           {"border", "frame"}})},
                  {"plain", record({{"color", list({0, 1, 0, 1})}})}})},
         {"gradient", Value(Table::make())}});
}

class QVStyleTest : public qvdisplaytest::DisplayFixture {
protected:
    // Width and height are part of the record because newImage returns null for this file when
    // they are left out.
    Value tileImage() const { return record({{"name", "tile30.png"}, {"width", 30}, {"height", 30}}); }

    // Builds a tiled image of 30 by 30 tiles. The extra fields are set after the image, so a test
    // may add goals and offsets or even replace the image. Giving a width makes a row, giving a
    // height makes a column, and giving both makes a block.
    std::shared_ptr<qv::TiledImage> row(std::initializer_list<std::pair<Value, Value>> extra) {
        TablePtr params = Table::of({{"image", tileImage()}});
        for (const auto& [k, v] : extra)
            params->set(k, v);
        return qv::QVStyle::newTiledImage(params);
    }
};

// ---- stylesheets and lookup ------------------------------------------------------------------

TEST_F(QVStyleTest, TheGamesEmptyDefaultStyleSheetStopsNewText) {
    // Assigns through the accessor's reference, which installs the sheet without going through
    // configureDefaultStyleSheet.
    qv::configQVStyle() = gameDefaultStyleSheet();
    // With no style in params the id falls back to 1. The "text" category is there but empty, so
    // the message reports id 1 and nil.
    EXPECT_EQ(assertionOf([] { qv::QVStyle::newText(Table::make()); }),
              "ERROR : QVStyle : newText - Style ID 1 gave rise to non-table style nil");
    EXPECT_EQ(qv::QVStyle::defaultStyleSheet(), qv::configQVStyle());
}

// Covers the two outcomes of a failed lookup: it stops with an assertion by default, and returns
// null when the last argument is true. The third argument is the caller's name and is copied into
// the message.
TEST_F(QVStyleTest, StyleLookupMessages) {
    TablePtr sheet = fixtureStyleSheet();
    TablePtr texts = sheet->get("text").asTable();
    EXPECT_EQ(assertionOf([&] { qv::QVStyle::getStyle(Value(), texts, "newBox"); }),
              "ERROR : QVStyle : newBox - Trying to apply a style with ID nil");
    EXPECT_EQ(assertionOf([&] { qv::QVStyle::getStyle(Value("broken"), texts, "newText"); }),
              "ERROR : QVStyle : newText - Style ID \"broken\" gave rise to non-table style 5");
    // The same nil id that stopped the lookup above gives null here, because the last argument
    // allows the style to be absent.
    EXPECT_EQ(qv::QVStyle::getStyle(Value(), texts, "newText (shadow)", true), nullptr);
    EXPECT_EQ(qv::QVStyle::getStyle(Value("title"), texts, "newText"), texts->get("title").asTable());
    // A null category table is accepted when the style may be absent. The lookup then yields null
    // and leaves a warning naming the id.
    EXPECT_EQ(qv::QVStyle::getStyle(Value("title"), nullptr, "newText", true), nullptr);
    EXPECT_TRUE(logged("WARNING : QVStyle : newText - Style Id \"title\" gave rise to non-table style nil"));

    // A function given as the style is called to make the record. The counter shows that newText
    // calls it once, so a builder with side effects does not repeat them.
    int builds = 0;
    Value builder([&](const Args&) -> Args {
        ++builds;
        return {Value(Table::of({{"size", 10}, {"color", list({0, 0, 0})}}))};
    });
    qv::QVStyle::newText(Table::of({{"style", builder}, {"styleSheet", Value(sheet)}}));
    EXPECT_EQ(builds, 1);
    // A builder must return a table. The message prints the builder between the fixed parts, and
    // that text is not known beforehand, so the start and the end are matched separately.
    Value numberBuilder([](const Args&) -> Args { return {Value(5)}; });
    const std::string message = assertionOf([&] {
        qv::QVStyle::newText(Table::of({{"style", numberBuilder}, {"styleSheet", Value(sheet)}}));
    });
    EXPECT_THAT(message, StartsWith("ERROR : QVStyle : newText - Style builder "));
    EXPECT_THAT(message, HasSubstr(" returned 5 instead of a table!"));
}

TEST_F(QVStyleTest, AGivenStyleSheetMustHoldTheCategory) {
    // The style here is an inline record that needs no lookup, yet the call still stops: a
    // stylesheet given in params is checked for the "text" category whatever form the style takes.
    TablePtr noTexts = Table::of({{"box", Value(Table::make())}});
    const std::string message = assertionOf([&] {
        qv::QVStyle::newText(
            Table::of({{"style", record({{"color", list({0, 0, 0})}})}, {"styleSheet", Value(noTexts)}}));
    });
    EXPECT_THAT(message, StartsWith("ERROR : QVStyle : getStyleSheet - style sheet "));
    EXPECT_THAT(message, HasSubstr(" has no field \"text\""));

    // A string is taken as a module path and loaded through the registry. This loader returns 7,
    // so both entry points refuse it, each under its own name in the message.
    qv::ModuleRegistry::shared().registerModule("test.styles", [](const std::string&) { return Value(7); });
    EXPECT_EQ(assertionOf([] { qv::QVStyle::getStyleSheet(Value("test.styles"), "text"); }),
              "ERROR : QVStyle : getStyleSheet - module path \"test.styles\" returned 7 instead of a table");
    EXPECT_EQ(assertionOf([] { qv::QVStyle::configureDefaultStyleSheet(Value("test.styles")); }),
              "ERROR : QVStyle : configureDefaultStyleSheet - module path \"test.styles\" returned 7 instead "
              "of a table");
    // The registry is shared, so the module is both unregistered and forgotten; a later lookup
    // under this name must not find what this test left behind.
    qv::ModuleRegistry::shared().unregisterModule("test.styles");
    qv::ModuleRegistry::shared().forget("test.styles");
    EXPECT_EQ(assertionOf([] { qv::QVStyle::configureDefaultStyleSheet(Value(5)); }),
              "ERROR : QVStyle : configureDefaultStyleSheet - expected a table or a path, got 5 instead");

    TablePtr sheet = fixtureStyleSheet();
    qv::ModuleRegistry::shared().registerModule("test.sheet",
                                                [sheet](const std::string&) { return Value(sheet); });
    // The loaded table itself becomes the default: the comparisons that follow expect the same
    // sheet and the same category table as the loader's, not copies.
    qv::QVStyle::configureDefaultStyleSheet(Value("test.sheet"));
    EXPECT_EQ(qv::QVStyle::defaultStyleSheet(), sheet);
    EXPECT_EQ(qv::QVStyle::getStyleSheet(Value("test.sheet"), "box"), sheet->get("box").asTable());
    // For a sheet loaded by path the message names the module, where a sheet passed as a table is
    // printed itself.
    EXPECT_THAT(assertionOf([] { qv::QVStyle::getStyleSheet(Value("test.sheet"), "header"); }),
                "ERROR : QVStyle : getStyleSheet - style sheet loaded from module \"test.sheet\" has no "
                "field \"header\"");
    qv::ModuleRegistry::shared().unregisterModule("test.sheet");
    qv::ModuleRegistry::shared().forget("test.sheet");
}

// ---- texts -----------------------------------------------------------------------------------

TEST_F(QVStyleTest, NewTextFillsTheCallersRecordAndAppliesTheStyle) {
    qv::QVStyle::configureDefaultStyleSheet(Value(fixtureStyleSheet()));
    // Gives both a reference point and an anchorX, which disagree: top left means 0 and the field
    // says 1. The reference point wins on the object.
    TablePtr params = Table::of({{"style", "title"},
                                 {"label", "Menu"},
                                 {"x", 40},
                                 {"y", 50},
                                 {"referencePoint", qv::kTopLeftReferencePoint},
                                 {"anchorX", 1}});
    auto text = std::dynamic_pointer_cast<engine::Text>(qv::QVStyle::newText(params));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Menu");
    EXPECT_DOUBLE_EQ(text->fontSize(), 24);
    // The "title" colour has three components, so the alpha of 1 checked next is the default for a
    // missing fourth.
    EXPECT_FLOAT_EQ(text->fillColor().g, 1);
    EXPECT_FLOAT_EQ(text->fillColor().a, 1);
    EXPECT_DOUBLE_EQ(text->anchorX(), 0);
    EXPECT_DOUBLE_EQ(text->anchorY(), 0);
    EXPECT_DOUBLE_EQ(text->x(), 40);
    EXPECT_DOUBLE_EQ(text->y(), 50);
    // Defaults are written into the caller's table: align and anchorY were absent and are now
    // filled in. These fields describe the record and not the object, whose anchors are both 0,
    // and a value the caller gave, anchorX 1, is left alone.
    EXPECT_EQ(params->get("align"), Value("left"));
    EXPECT_EQ(params->get("anchorY"), Value(0.5));
    EXPECT_EQ(params->get("anchorX"), Value(1));
}

TEST_F(QVStyleTest, LocalisedTextsShowTheTranslationAndKeepTheKey) {
    qv::QVStyle::configureDefaultStyleSheet(Value(fixtureStyleSheet()));
    // Without a strings file a key shows itself, interpolated with the label options.
    TablePtr params = Table::of({{"style", "title"},
                                 {"label", "Add %s to the pan"},
                                 {"labelOptions", list({"Tomato"})},
                                 {"localize", true}});
    auto text = std::dynamic_pointer_cast<engine::Text>(qv::QVStyle::newText(params));
    ASSERT_NE(text, nullptr);
    // The label is looked up first and then its %s is replaced from labelOptions, giving "Add
    // Tomato to the pan".
    EXPECT_EQ(text->text(), "Add Tomato to the pan");
    // The translated text goes to the object alone. The caller's record keeps the key and its
    // options, so the same record can be localised again.
    EXPECT_EQ(params->get("label"), Value("Add %s to the pan"));
    EXPECT_TRUE(params->has("labelOptions"));

    // Localising without a label must give an empty text, not an error.
    TablePtr empty = Table::of({{"style", "title"}, {"localize", true}});
    auto blank = std::dynamic_pointer_cast<engine::Text>(qv::QVStyle::newText(empty));
    EXPECT_EQ(blank->text(), "");
}

TEST_F(QVStyleTest, ShadowStylesMakeShadowTextsAndAMissingOneOnlyWarns) {
    qv::QVStyle::configureDefaultStyleSheet(Value(fixtureStyleSheet()));
    // A style with a shadowStyle yields a ShadowText, a group of a main text and its shadow,
    // instead of a single text.
    auto glowing = std::dynamic_pointer_cast<qv::ShadowText>(
        qv::QVStyle::newText(Table::of({{"style", "glowing"}, {"label", "A"}, {"x", 100}, {"y", 80}})));
    ASSERT_NE(glowing, nullptr);
    ASSERT_EQ(glowing->textShadows().size(), 1u);
    auto shadow = std::dynamic_pointer_cast<engine::Text>(glowing->shadow());
    auto main = std::dynamic_pointer_cast<engine::Text>(glowing->main());
    // The green component tells the two apart: the shadow is red from "shade" (green 0) and the
    // main text white from "glowing" (green 1).
    EXPECT_FLOAT_EQ(shadow->fillColor().g, 0);
    EXPECT_FLOAT_EQ(main->fillColor().g, 1);
    // The shadowOffset of 4 separates the two parts, while the position from params, 100, lands on
    // the group that holds them.
    EXPECT_DOUBLE_EQ(shadow->x() - main->x(), 4);
    EXPECT_DOUBLE_EQ(glowing->x(), 100);

    // The shadow lookup runs with absence allowed, so the unknown id "glow" costs a warning and
    // the caller still gets an ordinary text.
    auto lost = qv::QVStyle::newText(Table::of({{"style", "lostShadow"}, {"label", "B"}}));
    EXPECT_NE(std::dynamic_pointer_cast<engine::Text>(lost), nullptr);
    EXPECT_TRUE(
        logged("WARNING : QVStyle : newText (shadow) - Style Id \"glow\" gave rise to non-table style nil"));
}

TEST_F(QVStyleTest, OtherTextFactories) {
    qv::QVStyle::configureDefaultStyleSheet(Value(fixtureStyleSheet()));
    auto multi = std::dynamic_pointer_cast<engine::Text>(
        qv::QVStyle::newMultilineText(Table::of({{"style", "title"}, {"label", "a b"}, {"width", 80}})));
    ASSERT_NE(multi, nullptr);
    EXPECT_DOUBLE_EQ(multi->width(), 80);

    // "glowing" has a shadow style, but newAlignedText still returns a plain text object.
    auto aligned = qv::QVStyle::newAlignedText(Table::of({{"style", "glowing"}, {"label", "x"}}));
    EXPECT_NE(std::dynamic_pointer_cast<engine::Text>(aligned), nullptr);

    // The number 3 is shown as the string "3", and because the style has a shadow the counter
    // holds a ShadowText.
    auto counter = qv::QVStyle::newUpdatableText(Table::of({{"style", "glowing"}, {"value", 3}, {"x", 12}}));
    auto shadowText = counter->shadowText();
    ASSERT_NE(shadowText, nullptr);
    EXPECT_EQ(shadowText->get("text"), Value("3"));
    EXPECT_DOUBLE_EQ(shadowText->x(), 12);
    EXPECT_FLOAT_EQ(std::dynamic_pointer_cast<engine::Text>(shadowText->shadow())->fillColor().g, 0);
    // The new value must reach the shadow as well as the main text, otherwise the old number would
    // stay visible behind the new one.
    counter->setValue(5);
    EXPECT_EQ(shadowText->shadow()->get("text"), Value("5"));
}

TEST_F(QVStyleTest, LineSpacedTextCutsAtLineBreaks) {
    qv::QVStyle::configureDefaultStyleSheet(Value(fixtureStyleSheet()));
    // The label has two line breaks in a row. The empty piece between them makes no line of its
    // own, so "b" is the second line and sits 30 below "a", not 60.
    auto lines = qv::QVStyle::newLineSpacedText(
        Table::of({{"style", "title"}, {"label", "a\n\nb"}, {"lineSpacing", 30}}));
    ASSERT_EQ(lines->lines().size(), 2u);
    EXPECT_EQ(lines->lines()[0]->get("text"), Value("a"));
    EXPECT_EQ(lines->lines()[1]->get("text"), Value("b"));
    EXPECT_DOUBLE_EQ(lines->lines()[1]->y() - lines->lines()[0]->y(), 30);
    // A shorter text does not remove the surplus line object. It is hidden and stays in the list
    // for later use.
    lines->setText("c");
    EXPECT_EQ(lines->lines()[0]->get("text"), Value("c"));
    EXPECT_FALSE(lines->lines()[1]->isVisible());
    // An absent text leaves the lines as they were; it does not clear them.
    lines->setText(std::nullopt);
    EXPECT_EQ(lines->lines()[0]->get("text"), Value("c"));
    lines->setLineText(2, "d");
    EXPECT_TRUE(lines->lines()[1]->isVisible());
}

// ---- images ----------------------------------------------------------------------------------

TEST_F(QVStyleTest, ImagesFromSheetsFilesAndBuilders) {
    // The sheet info is given as a module name here and as a table in the next case. Rotation and
    // colour in the image record are applied to the new object.
    auto framed = std::dynamic_pointer_cast<qv::FramedImage>(
        qv::QVStyle::newImage(record({{"imageSheet", "sheet.png"},
                                      {"sheetInfo", qvdisplaytest::kSheetInfoModule},
                                      {"name", "trimmed"},
                                      {"rotation", 90},
                                      {"color", list({1, 0.5, 0.5})}})));
    ASSERT_NE(framed, nullptr);
    EXPECT_DOUBLE_EQ(framed->width(), 64);
    EXPECT_DOUBLE_EQ(framed->rotation(), 90);
    EXPECT_FLOAT_EQ(framed->fillColor().g, 0.5f);

    // The same frame name measures 64 by default and 50 with useEngineBehaviour, so the flag
    // changes the size that layout code sees.
    auto plain = std::dynamic_pointer_cast<qv::FramedImage>(
        qv::QVStyle::newImage(record({{"imageSheet", "sheet.png"},
                                      {"sheetInfo", Value(descriptor)},
                                      {"name", "trimmed"},
                                      {"useEngineBehaviour", true}})));
    EXPECT_DOUBLE_EQ(plain->width(), 50);

    EXPECT_EQ(assertionOf([&] {
                  qv::QVStyle::newImage(record(
                      {{"imageSheet", "sheet.png"}, {"sheetInfo", Value(descriptor)}, {"name", "nosuch"}}));
              }),
              "ERROR : QVStyle : newImage - cant find image nosuch");
    // A file that cannot be found is a stopping error, even though its size is given.
    EXPECT_EQ(assertionOf([&] {
                  qv::QVStyle::newImage(record({{"name", "missing.png"}, {"width", 3}, {"height", 3}}));
              }),
              "ERROR : QVStyle : newImage - cant find image missing.png");
    // An existing file without width and height is the milder case: a warning and a null result,
    // which callers have to expect.
    EXPECT_EQ(qv::QVStyle::newImage(record({{"name", "tile30.png"}})), nullptr);
    EXPECT_TRUE(logged("WARNING : QVStyle : newImage - could not create image \"tile30.png\""));

    auto file = qv::QVStyle::newImage(tileImage());
    ASSERT_NE(file, nullptr);
    EXPECT_DOUBLE_EQ(file->width(), 30);
    // An image may also be a function, and the object it returns is handed on as it is, not copied
    // or wrapped. A value that is neither a record nor a function, such as 3, gives null.
    auto built = engine::newRect(nullptr, 0, 0, 5, 5);
    EXPECT_EQ(qv::QVStyle::newImage(Value([built](const Args&) -> Args { return {Value(built)}; })), built);
    EXPECT_EQ(qv::QVStyle::newImage(Value(3)), nullptr);

    // The size comes from explicit width and height, or else from the named frame in the sheet
    // info. One dimension alone is not enough and gives no result.
    EXPECT_EQ(qv::QVStyle::getImageSize(Table::of({{"width", 3}, {"height", 4}})), std::make_pair(3.0, 4.0));
    EXPECT_EQ(qv::QVStyle::getImageSize(Table::of({{"sheetInfo", Value(descriptor)}, {"name", "trimmed"}})),
              std::make_pair(64.0, 64.0));
    EXPECT_EQ(qv::QVStyle::getImageSize(Table::of({{"width", 3}})), std::nullopt);
}

TEST_F(QVStyleTest, BackgroundImagesCoverTheScreen) {
    // A sheet frame is enlarged through its scale, here 7.5, whereas a file is created at the
    // larger size.
    auto bg = qv::QVStyle::newBackgroundImage(
        record({{"imageSheet", "sheet.png"}, {"sheetInfo", Value(descriptor)}, {"name", "plain"}}));
    ASSERT_NE(bg, nullptr);
    EXPECT_DOUBLE_EQ(bg->xScale(), 7.5);
    // This record has no width and height, which newImage turns down for the same file. A
    // background needs none.
    auto file = qv::QVStyle::newBackgroundImage(record({{"name", "tile30.png"}}));
    ASSERT_NE(file, nullptr);
    EXPECT_DOUBLE_EQ(file->width(), 640);
    EXPECT_EQ(qv::QVStyle::newBackgroundImage(Value(1)), nullptr);
}

// ---- tiles -----------------------------------------------------------------------------------

TEST_F(QVStyleTest, RowsTileUntilBothGoalsAreMet) {
    // One row of the table: the goals and offset passed in, then the expected tile count and the
    // total width after any scaling.
    struct Case {
        const char* what;
        double horizontalTiles, offset;
        bool constrain;
        std::size_t tiles;
        double width;
    };
    // With 30-unit tiles and a goal of 100, four tiles make 120, which is squeezed to 100 unless
    // constrainScale keeps it at 120. An offset of -10 gives a step of 20, so four tiles reach 90
    // and a fifth makes 110, again squeezed to 100. An offset of 10 gives a step of 40, so three
    // tiles reach 110 and stay there when constrained.
    const Case cases[] = {
        {"width goal", 0, 0, false, 4, 100},   {"kept at its own size", 0, 0, true, 4, 120},
        {"both goals", 5, 0, false, 5, 100},   {"overlapping tiles", 0, -10, false, 5, 100},
        {"spaced tiles", 0, 10, true, 3, 110},
    };
    for (const Case& c : cases) {
        auto tiled = row({{"width", 100},
                          {"horizontalTiles", c.horizontalTiles},
                          {"tileOffsetX", c.offset},
                          {"constrainScale", c.constrain}});
        EXPECT_EQ(tiled->images.size(), c.tiles) << c.what;
        EXPECT_NEAR(tiled->contentWidth(), c.width, 1e-9) << c.what;
        EXPECT_NEAR(tiled->contentHeight(), 30, 1e-9) << c.what;
        EXPECT_NEAR(tiled->contentBounds().xMin, -c.width / 2, 1e-9) << c.what; // anchored at its centre
    }
    // Keeping the tiles at their own size lets the step be read straight from their positions: 30
    // - 10 = 20.
    auto overlapping = row({{"width", 100}, {"tileOffsetX", -10}, {"constrainScale", true}});
    EXPECT_DOUBLE_EQ(overlapping->images[1]->x() - overlapping->images[0]->x(), 20);
}

TEST_F(QVStyleTest, ANonPositiveTileStepStops) {
    // A step of zero is refused like a negative one: 30 - 30 adds no width, so the row would never
    // reach its goal of 100. The column case goes below zero with 30 - 40 = -10.
    EXPECT_EQ(assertionOf([&] {
                  row({{"width", 100}, {"tileOffsetX", -30}});
              }),
              "ERROR: Style : addNewHorizontalLine - tileOffsetX + tile width is negative");
    EXPECT_EQ(assertionOf([&] {
                  row({{"height", 100}, {"tileOffsetY", -40}});
              }),
              "ERROR: Style : addNewVerticalLine - tileOffsetY + tile height is negative");
    // In a block the vertical step is the height of a whole line plus the offset, 30 - 30 = 0
    // here, and it has its own message.
    EXPECT_EQ(assertionOf([&] {
                  row({{"width", 60}, {"height", 60}, {"tileOffsetY", -30}});
              }),
              "ERROR: Style : addNewBlock - tileOffsetY + line height is negative");
    const std::string invalid = assertionOf([] { qv::QVStyle::newTiledImage(Table::of({{"width", 10}})); });
    EXPECT_THAT(invalid, StartsWith("ERROR : Style : addNewHorizontalLine - invalid tile image\n"));
    // The failure inside newImage is appended to the tiler's own message on a new line, so the
    // text shows both the factory and the image that caused it.
    const std::string missing = assertionOf([] {
        qv::QVStyle::newTiledImage(Table::of(
            {{"height", 10}, {"image", record({{"name", "nosuch.png"}, {"width", 3}, {"height", 3}})}}));
    });
    EXPECT_EQ(missing, "ERROR : Style : addNewVerticalLine - invalid tile image\nERROR : QVStyle : newImage "
                       "- cant find image nosuch.png");
}

TEST_F(QVStyleTest, MirroringColumnsAndBlocks) {
    // A width of 120 is exactly four tiles, so nothing is squeezed. The first tile is unmirrored
    // and the sign then alternates.
    auto mirrored = row({{"width", 120}, {"mirrorHorizontally", true}});
    ASSERT_EQ(mirrored->images.size(), 4u);
    EXPECT_DOUBLE_EQ(mirrored->images[0]->xScale(), 1);
    EXPECT_DOUBLE_EQ(mirrored->images[1]->xScale(), -1);
    EXPECT_DOUBLE_EQ(mirrored->images[2]->xScale(), 1);
    EXPECT_DOUBLE_EQ(mirrored->images[3]->xScale(), -1);

    // Four tiles make 120 and the column is squeezed to 100, yet the second tile's yScale is
    // exactly -1. The squeeze is therefore not in the tile's own scale, which carries just the
    // mirroring.
    auto column = row({{"height", 100}, {"mirrorVertically", true}});
    EXPECT_EQ(column->images.size(), 4u);
    EXPECT_NEAR(column->contentHeight(), 100, 1e-9);
    EXPECT_NEAR(column->contentWidth(), 30, 1e-9);
    EXPECT_DOUBLE_EQ(column->images[1]->yScale(), -1);

    // Both goals are 50, so two tiles (60) are needed each way, and the block is then squeezed to
    // 50 by 50.
    auto block = row({{"width", 50}, {"height", 50}});
    EXPECT_EQ(block->images.size(), 4u); // two rows of two
    EXPECT_NEAR(block->contentWidth(), 50, 1e-9);
    EXPECT_NEAR(block->contentHeight(), 50, 1e-9);

    // Colouring the group has to reach the tiles, since they are what is drawn.
    block->setFillColor({1, 0, 0, 1});
    for (const auto& tile : block->images)
        EXPECT_FLOAT_EQ(std::dynamic_pointer_cast<engine::Image>(tile)->fillColor().g, 0);
}

TEST_F(QVStyleTest, TiledSpritesPlayTogether) {
    // The sheet is loaded once and passed as an object, so the tiles take their frames from the
    // same sheet.
    auto sheet = qv::newImageSheet(Value("sheet.png"), Value(descriptor)).sheet;
    auto tiled = qv::QVStyle::newTiledSprite(
        Table::of({{"imageSheet", Value(sheet)},
                   {"sequenceData", list({record({{"name", "a"}, {"frames", list({1, 3})}, {"time", 100}}),
                                          record({{"name", "b"}, {"frames", list({3})}})})},
                   {"sequenceName", "a"},
                   {"width", 128}}));
    ASSERT_EQ(tiled->images.size(), 2u);
    tiled->play();
    for (const auto& tile : tiled->images)
        EXPECT_TRUE(std::dynamic_pointer_cast<engine::Sprite>(tile)->isPlaying());
    // The group forwards the sequence change and the pause to its tiles. Pausing last means the
    // isPlaying check does not depend on whether a sequence change keeps a sprite playing.
    tiled->setSequence("b");
    tiled->pause();
    for (const auto& tile : tiled->images) {
        auto sprite = std::dynamic_pointer_cast<engine::Sprite>(tile);
        EXPECT_EQ(sprite->sequence(), "b");
        EXPECT_FALSE(sprite->isPlaying());
    }
}

TEST_F(QVStyleTest, TexturedRectangles) {
    // Height and tileHeight are left out and come from the frame, 64 each. The fill scale is tile
    // size over rectangle size: 32 / 128 = 0.25 across and 64 / 64 = 1 down. The image's rotation
    // goes to the fill, so the rectangle itself is not turned.
    auto textured =
        qv::QVStyle::newTiledTexturedImage(Table::of({{"image", record({{"imageSheet", "sheet.png"},
                                                                        {"sheetInfo", Value(descriptor)},
                                                                        {"name", "trimmed"},
                                                                        {"rotation", 90}})},
                                                      {"width", 128},
                                                      {"tileWidth", 32}}));
    ASSERT_NE(textured, nullptr);
    EXPECT_DOUBLE_EQ(textured->width(), 128);
    EXPECT_DOUBLE_EQ(textured->height(), 64);
    EXPECT_DOUBLE_EQ(textured->get("fill.scaleX").asNumber(), 0.25);
    EXPECT_DOUBLE_EQ(textured->get("fill.scaleY").asNumber(), 1);
    EXPECT_DOUBLE_EQ(textured->get("fill.rotation").asNumber(), 90);

    // An image file brings no frame size to fall back on, so the rectangle size and then the tile
    // size must be given. The checks run in that order.
    EXPECT_EQ(
        assertionOf([] {
            qv::QVStyle::newTiledTexturedImage(Table::of({{"image", record({{"name", "tile30.png"}})}}));
        }),
        "ERROR : QVStyle : newTiledTexturedImage - missing width or height fields");
    EXPECT_EQ(assertionOf([] {
                  qv::QVStyle::newTiledTexturedImage(Table::of(
                      {{"image", record({{"name", "tile30.png"}})}, {"width", 10}, {"height", 10}}));
              }),
              "ERROR : QVStyle : newTiledTexturedImage - missing tileWidth or tileHeight fields");
}

// newTiledTexturedImage sets wrap modes for the fill it creates, and these must not leak into the
// default used by images created later.
TEST_F(QVStyleTest, ATexturedRectangleTakesItsWrapModesAndLeavesTheProgramDefaultAsItWas) {
    using engine::TextureWrap;
    using engine::TextureWrapModes;
    constexpr auto clamp = TextureWrap::ClampToEdge;
    constexpr auto repeat = TextureWrap::Repeat;
    struct Case {
        // The default in force before the call. It must be found unchanged afterwards.
        TextureWrapModes programDefault;
        std::vector<std::pair<Value, Value>> modes; // the wrap fields given
        TextureWrapModes expected;
    };
    // A direction with no field gets repeat, even when the program's default is clamp. Each
    // direction is decided separately, so giving x leaves y at repeat.
    const Case cases[] = {
        {{clamp, clamp}, {}, {repeat, repeat}},
        {{clamp, clamp}, {{"xTextureWrapMode", "clampToEdge"}}, {clamp, repeat}},
        {{clamp, clamp}, {{"yTextureWrapMode", "clampToEdge"}}, {repeat, clamp}},
        {{repeat, clamp}, {{"xTextureWrapMode", "clampToEdge"}, {"yTextureWrapMode", "repeat"}}, {clamp, repeat}},
        // A name of no mode leaves that direction as the program has it.
        {{clamp, repeat}, {{"xTextureWrapMode", "sideways"}, {"yTextureWrapMode", "clampToEdge"}}, {clamp, clamp}},
    };
    // Puts the wrap modes found at the start back when the test ends, also when an ASSERT leaves
    // the test early.
    struct Restore {
        TextureWrapModes found = engine::defaultTextureWrap();
        ~Restore() { engine::setDefaultTextureWrap(found); }
    } restore;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(engine::textureWrapName(c.expected.x)) + " x " +
                     std::string(engine::textureWrapName(c.expected.y)));
        engine::setDefaultTextureWrap(c.programDefault);
        TablePtr params = Table::of({{"image", record({{"name", "tile30.png"}})},
                                     {"width", 90},
                                     {"height", 60},
                                     {"tileWidth", 30},
                                     {"tileHeight", 30}});
        for (const auto& [key, value] : c.modes)
            params->set(key, value);
        auto textured = qv::QVStyle::newTiledTexturedImage(params);
        ASSERT_NE(textured, nullptr);
        // The wrap modes are read from the fill that was made, as the global default says nothing
        // about what the fill received.
        auto fill = std::dynamic_pointer_cast<engine::ImageFill>(textured->fill().custom);
        ASSERT_NE(fill, nullptr);
        EXPECT_EQ(fill->wrap, c.expected);
        EXPECT_EQ(engine::defaultTextureWrap(), c.programDefault);
        textured->removeSelf();
    }
    // A call stopped by a programming error gives the default back too.
    engine::setDefaultTextureWrap({clamp, clamp});
    EXPECT_EQ(assertionOf([] {
                  qv::QVStyle::newTiledTexturedImage(
                      Table::of({{"image", record({{"name", "tile30.png"}})}, {"width", 10}, {"height", 10}}));
              }),
              "ERROR : QVStyle : newTiledTexturedImage - missing tileWidth or tileHeight fields");
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(engine::defaultTextureWrap(), (TextureWrapModes{clamp, clamp}));
}

// ---- gradients, backgrounds, borders, boxes --------------------------------------------------

TEST_F(QVStyleTest, DefaultGradientCoversTheScreen) {
    // Null params are allowed: the gradient takes the screen size of 320 by 480 and fades upwards
    // from opaque white to transparent.
    auto gradient = qv::QVStyle::newGradient(nullptr);
    EXPECT_DOUBLE_EQ(gradient->width(), 320);
    EXPECT_DOUBLE_EQ(gradient->height(), 480);
    EXPECT_DOUBLE_EQ(gradient->x(), 0);
    const auto& fill = gradient->fill();
    ASSERT_EQ(fill.kind, engine::Paint::Kind::Gradient);
    EXPECT_FLOAT_EQ(fill.gradient.initialColor.a, 1);
    EXPECT_FLOAT_EQ(fill.gradient.initialColor.r, 1);
    EXPECT_FLOAT_EQ(fill.gradient.finalColor.a, 0);
    EXPECT_EQ(fill.gradient.orientation, "up");

    // Missing gradient fields are written into the style table that was passed in, so a shared
    // style record is completed by its first use.
    TablePtr style = Table::of({{"orientation", "left"}});
    qv::QVStyle::newGradient(Table::of({{"style", Value(style)}, {"width", 10}, {"height", 10}}));
    EXPECT_TRUE(style->has("initialColor"));
}

TEST_F(QVStyleTest, Backgrounds) {
    qv::QVStyle::configureDefaultStyleSheet(Value(fixtureStyleSheet()));
    // The "dim" style has a width but no height, and a colour has no size of its own, so no
    // background can be made until params supplies the height.
    EXPECT_EQ(qv::QVStyle::newBackground(Table::of({{"style", "dim"}})), nullptr);
    auto dim = std::dynamic_pointer_cast<engine::Rect>(
        qv::QVStyle::newBackground(Table::of({{"style", "dim"}, {"height", 100}})));
    ASSERT_NE(dim, nullptr);
    EXPECT_DOUBLE_EQ(dim->width(), 320);
    EXPECT_FLOAT_EQ(dim->fill().color.a, 0.5f);

    // Fetched before the call so that the record can be checked for changes afterwards.
    TablePtr floorStyle =
        qv::QVStyle::defaultStyleSheet()->get("background").asTable()->get("floor").asTable();
    // The width in params overrides the style's 320, giving 90 / 30 = 3 tiles. The merge must
    // happen on a copy, or later backgrounds of this style would be 90 wide too.
    auto floor = std::dynamic_pointer_cast<qv::TiledImage>(
        qv::QVStyle::newBackground(Table::of({{"style", "floor"}, {"width", 90}})));
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->images.size(), 3u);
    EXPECT_EQ(floorStyle->get("width"), Value(320)); // the stylesheet's record is not changed

    // No goal size is given, so the picture keeps the 30 units of its image record.
    auto picture = qv::QVStyle::newBackground(
        Table::of({{"style", record({{"image", tileImage()}, {"constrainScale", true}})}}));
    ASSERT_NE(picture, nullptr);
    EXPECT_DOUBLE_EQ(picture->width(), 30);
}

TEST_F(QVStyleTest, BorderEdgesAndCorners) {
    Value edge = record({{"name", "edge.png"}, {"width", 10}, {"height", 10}});
    // The insets shorten an edge at its two ends. The bottom edge loses 100 + 100 = 200, its whole
    // length, and is therefore left out.
    TablePtr style = Table::of(
        {{"topBorder", record({{"scaled", true}, {"image", edge}, {"insetLeft", 8}, {"insetRight", 39}})},
         {"bottomBorder",
          record({{"scaled", true}, {"image", edge}, {"insetLeft", 100}, {"insetRight", 100}})},
         {"topLeftCorner", record({{"image", edge}, {"xScale", -1}, {"insetLeft", 5}})}});
    auto border =
        qv::QVStyle::newBorder(Table::of({{"style", Value(style)}, {"width", 200}, {"height", 100}}));
    ASSERT_EQ(border->numChildren(), 3); // invisible frame, top edge, corner: the bottom edge is skipped
    // Without x and y the border is centred on the 320 by 480 screen.
    EXPECT_DOUBLE_EQ(border->x(), 160);
    EXPECT_DOUBLE_EQ(border->y(), 240);
    // The frame is not drawn but gives the group its full width: the top edge is just 153 long, so
    // the 200 checked next can come from nothing else.
    EXPECT_FALSE(border->child(1)->isVisible());
    EXPECT_NEAR(border->contentWidth(), 200, 1e-9);

    auto top = border->child(2);
    // The edge runs between its insets, 200 - 8 - 39 = 153. Positions count from the border's
    // centre, so its middle is at -100 + 76.5 + 8 = -15.5, and half its thickness of 10 puts it at
    // -50 + 5 = -45.
    const double length = 200 - 8 - 39;
    EXPECT_NEAR(top->contentWidth(), length, 1e-9);
    EXPECT_DOUBLE_EQ(top->x(), -100 + length / 2 + 8);
    EXPECT_DOUBLE_EQ(top->y(), -50 + 5);
    EXPECT_FALSE(style->get("topBorder").asTable()->has("width")); // the stylesheet's record is kept

    auto corner = border->child(3);
    // A negative scale mirrors the corner without moving it: left side -100, inset 5, half the
    // width 5, giving -90.
    EXPECT_DOUBLE_EQ(corner->xScale(), -1);
    EXPECT_DOUBLE_EQ(corner->x(), -100 + 5 + 5);
    EXPECT_DOUBLE_EQ(corner->y(), -50 + 5);

    TablePtr broken = Table::of(
        {{"leftBorder", record({{"image", record({{"name", "nosuch.png"}, {"width", 1}, {"height", 1}})}})}});
    EXPECT_EQ(assertionOf([&] {
                  qv::QVStyle::newBorder(Table::of({{"style", Value(broken)}}));
              }),
              "ERROR : QVStyle : newBorder - cant find border image\nERROR : QVStyle : newImage - cant find "
              "image nosuch.png");
}

TEST_F(QVStyleTest, SideEdgesOfTiledAndTexturedParts) {
    Value edge = record({{"name", "edge.png"}, {"width", 10}, {"height", 10}});
    // The tiled left edge is 100 - 20 = 80 long, hence eight tiles, and is centred at -50 + 20 +
    // 40 = 10. The textured right edge names its own thickness of 6, so its centre is 100 - 3 =
    // 97, and its fill scale down the side is 10 / 100 = 0.1.
    TablePtr style = Table::of({{"leftBorder", record({{"tiled", true}, {"image", edge}, {"insetTop", 20}})},
                                {"rightBorder", record({{"textured", true},
                                                        {"image", record({{"name", "edge.png"}})},
                                                        {"width", 6},
                                                        {"tileWidth", 6},
                                                        {"tileHeight", 10}})}});
    auto border = qv::QVStyle::newBorder(
        Table::of({{"style", Value(style)}, {"x", 0}, {"y", 0}, {"width", 200}, {"height", 100}}));
    ASSERT_EQ(border->numChildren(), 3);
    auto left = std::dynamic_pointer_cast<qv::TiledImage>(border->child(2));
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->images.size(), 8u); // 80 units of 10-unit tiles
    EXPECT_DOUBLE_EQ(left->x(), -95);
    EXPECT_DOUBLE_EQ(left->y(), -50 + 40 + 20);
    auto right = std::dynamic_pointer_cast<engine::Rect>(border->child(3));
    ASSERT_NE(right, nullptr);
    EXPECT_DOUBLE_EQ(right->height(), 100);
    EXPECT_DOUBLE_EQ(right->x(), 97);
    EXPECT_DOUBLE_EQ(right->y(), 0);
    EXPECT_DOUBLE_EQ(right->get("fill.scaleY").asNumber(), 0.1);
}

TEST_F(QVStyleTest, BoxBackgroundsStayInsideTheInsets) {
    // Makes a 300 by 300 box with side insets of 50, varying the vertical ones. The background is
    // the box less its insets, and the style names no border, so that member stays null.
    auto boxWith = [](double top, double bottom) {
        TablePtr style =
            Table::of({{"color", list({1, 0, 0, 1})},
                       {"inset", record({{"left", 50}, {"right", 50}, {"top", top}, {"bottom", bottom}})}});
        return qv::QVStyle::newBox(Table::of({{"style", Value(style)}, {"width", 300}, {"height", 300}}));
    };
    auto even = boxWith(50, 50);
    auto bg = std::dynamic_pointer_cast<engine::Rect>(even->background);
    ASSERT_NE(bg, nullptr);
    EXPECT_DOUBLE_EQ(bg->width(), 200);
    EXPECT_DOUBLE_EQ(bg->height(), 200);
    EXPECT_DOUBLE_EQ(bg->x(), 0);
    EXPECT_DOUBLE_EQ(bg->y(), 0);
    EXPECT_EQ(even->border, nullptr);

    // Insets of 60 and 40 leave the same height of 200, but the middle moves down by half their
    // difference, 10.
    auto shifted = boxWith(60, 40);
    auto shiftedBg = std::dynamic_pointer_cast<engine::Rect>(shifted->background);
    EXPECT_DOUBLE_EQ(shiftedBg->height(), 200);
    EXPECT_DOUBLE_EQ(shiftedBg->y(), 10);
    EXPECT_EQ(shifted->get("background"), Value(shifted->background));

    TablePtr sheet = fixtureStyleSheet();
    qv::QVStyle::configureDefaultStyleSheet(Value(sheet));
    // "plain" has no inset and params no size. The box fills the screen, and zero insets are
    // written into the stylesheet's own record, unlike newBackground, which leaves its record
    // alone.
    auto plain = qv::QVStyle::newBox(Table::of({{"style", "plain"}}));
    TablePtr inset = sheet->get("box").asTable()->get("plain").asTable()->get("inset").tableOr();
    ASSERT_NE(inset, nullptr);
    EXPECT_EQ(inset->get("left"), Value(0));
    EXPECT_EQ(inset->get("bottom"), Value(0));
    EXPECT_DOUBLE_EQ(plain->x(), 160);
    EXPECT_DOUBLE_EQ(std::dynamic_pointer_cast<engine::Rect>(plain->background)->width(), 320);
}

TEST_F(QVStyleTest, ParallaxGroupsComeFromTheirStyleRecord) {
    // The layer's image is a builder that makes a fresh rectangle on each call, so no image file
    // is needed.
    Value layerImage([](const Args&) -> Args { return {Value(engine::newRect(nullptr, 0, 0, 320, 480))}; });
    // The images are a list of lists of records, here holding a single image.
    TablePtr layer =
        Table::of({{"images", list({list({record({{"image", layerImage}})})})}, {"velocityFactor", 0.5}});
    TablePtr style = Table::of({{"layers", list({Value(layer)})}, {"velocity", 3}});
    TablePtr sheet = Table::of({{"parallax", record({{"sky", Value(style)}})}});
    auto parallax = qv::QVStyle::newParallax(Table::of({{"style", "sky"}, {"styleSheet", Value(sheet)}}));
    ASSERT_NE(parallax, nullptr);
    ASSERT_EQ(parallax->layers.size(), 1u);
    EXPECT_DOUBLE_EQ(parallax->velocity, 3);
    EXPECT_EQ(layer->get("layerXOffset"), Value(0)); // the style record is completed in place
    EXPECT_TRUE(style->has("orientation"));
    // The layer moves by the distance times its velocityFactor: 10 * 0.5 = 5.
    parallax->move(10, 0);
    EXPECT_DOUBLE_EQ(parallax->layers[0]->group->x(), 5);

    // This game's default stylesheet has no "parallax" category.
    qv::configQVStyle() = gameDefaultStyleSheet();
    // Null params fall back to style id 1. A category missing from the default stylesheet ends in
    // this style message, whereas a stylesheet passed in params is refused by getStyleSheet for
    // lacking the field.
    EXPECT_EQ(assertionOf([] { qv::QVStyle::newParallax(nullptr); }),
              "ERROR : QVStyle : newParallax - Style ID 1 gave rise to non-table style nil");
}

// ---- a picture -------------------------------------------------------------------------------

TEST_F(QVStyleTest, AStyledScreenDrawsWhereItShould) {
    qv::QVStyle::configureDefaultStyleSheet(Value(fixtureStyleSheet()));
    auto floor = qv::QVStyle::newBackground(Table::of({{"style", "floor"}}));
    ASSERT_NE(floor, nullptr);
    // The row is 30 high and anchored at its centre, so y 465 makes it cover 450 to 480, the
    // bottom of the screen.
    floor->setPosition(160, 465);
    // The box covers x 60 to 260 and y 150 to 250. Its insets of 10 leave the blue area at 70 to
    // 250 by 160 to 240, which is what the sampled pixels are chosen from.
    auto box = qv::QVStyle::newBox(
        Table::of({{"style", "popup"}, {"x", 160}, {"y", 200}, {"width", 200}, {"height", 100}}));
    auto title = std::dynamic_pointer_cast<qv::ShadowText>(qv::QVStyle::newText(
        Table::of({{"style", "glowing"}, {"label", "\xE2\x96\x88\xE2\x96\x88"}, {"x", 160}, {"y", 340}})));
    ASSERT_NE(title, nullptr);

    // Rendering at the 320 by 480 size of the screen makes a pixel match a unit, so positions can
    // be sampled directly.
    auto renderer = engine::Renderer::headless(320, 480);
    renderer->render(runtime);
    auto rgb = [&](int x, int y) {
        auto p = renderer->pixel(x, y);
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    using RGB = std::array<int, 3>;
    // The tiled floor across the bottom 30 units, nothing above it.
    EXPECT_EQ(rgb(2, 465), (RGB{0, 255, 0}));
    // The 320-wide floor takes 11 tiles, 330 units squeezed to 320, so pixels near both ends must
    // be covered.
    EXPECT_EQ(rgb(317, 475), (RGB{0, 255, 0}));
    EXPECT_EQ(rgb(160, 445), (RGB{0, 0, 0}));
    // The box: blue inside its insets, its scaled top edge yellow, nothing in the inset margin.
    EXPECT_EQ(rgb(160, 200), (RGB{0, 0, 255}));
    // Just inside the lower left corner of the blue area, 2 units from both of its sides, so a
    // wrong inset or offset would show here.
    EXPECT_EQ(rgb(72, 238), (RGB{0, 0, 255}));
    EXPECT_EQ(rgb(160, 154), (RGB{255, 255, 0}));
    // The top edge has no insets and starts at the box's left side, x 60, beyond the blue area.
    EXPECT_EQ(rgb(62, 154), (RGB{255, 255, 0}));
    // These points lie in the left margin (60 to 70), in the bottom margin (240 to 250) and
    // outside the box. The style has no side or bottom edges, so all three stay black.
    EXPECT_EQ(rgb(65, 200), (RGB{0, 0, 0}));
    EXPECT_EQ(rgb(160, 245), (RGB{0, 0, 0}));
    EXPECT_EQ(rgb(50, 200), (RGB{0, 0, 0}));
    // The title: white over its red shadow, the shadow 4 units further right and down.
    auto isWhite = [](RGB c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; };
    // The limits are loose because pixels at the rim of a glyph are blended with what lies behind
    // them.
    auto isRed = [](RGB c) { return c[0] > 200 && c[1] < 60 && c[2] < 60; };
    const int row = 340;
    // A value of -1 means not found. If a colour never appears, the differences checked below
    // cannot come near 4 and the test fails.
    int firstLit = -1, lastWhite = -1, lastRed = -1;
    for (int x = 60; x < 260; ++x) {
        RGB c = rgb(x, row);
        if (firstLit < 0 && c != RGB{0, 0, 0}) firstLit = x;
        if (isWhite(c)) lastWhite = x;
        if (isRed(c)) lastRed = x;
    }
    ASSERT_GE(firstLit, 0);
    // The shadow lies to the right, so the first lit pixel belongs to the white text. One pixel
    // further in avoids its blended rim.
    EXPECT_TRUE(isWhite(rgb(firstLit + 1, row)));
    // On the right the shadow sticks out past the text by its offset of 4. The tolerance of 1
    // allows for a blended pixel at either edge.
    EXPECT_NEAR(lastRed - lastWhite, 4, 1);
    EXPECT_TRUE(isWhite(rgb(160, row)));
    int lastWhiteDown = -1, lastRedDown = -1;
    // The scanned range lies between the box, which ends at 250, and the floor, which starts at
    // 450, so the title alone is measured.
    for (int y = 280; y < 420; ++y) {
        if (isWhite(rgb(160, y))) lastWhiteDown = y;
        if (isRed(rgb(160, y))) lastRedDown = y;
    }
    EXPECT_NEAR(lastRedDown - lastWhiteDown, 4, 1);
}

} // namespace
