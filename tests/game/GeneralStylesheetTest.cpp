/*
 * Compares the game's stylesheet and palette with what uses them: image sheets, frames, display
 * objects and font files. The fixture fetches the stylesheet table before each test, and the tests
 * walk its categories by key. Frame names go through one helper that loads the image sheet and
 * looks the name up in its info. Counts are pinned along the way, so a category that lost entries
 * fails instead of passing an empty loop.
 */
#include "game/GeneralStylesheet.hpp"

#include "engine/display/Text.hpp"
#include "game/Colors.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVUtilDisplay.hpp"
#include "tests/game/AssetFixture.hpp"

#include <gtest/gtest.h>

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

class GeneralStylesheetTest : public gametest::AssetFixture {
protected:
    // Counts only the entries that are tables, so a plain value stored beside the styles of a
    // category does not change the number.
    static std::size_t countOf(const TablePtr& category) {
        std::size_t n = 0;
        for (const auto& entry : *category) n += entry.second.isTable() ? 1 : 0;
        return n;
    }
    TablePtr sheet = nullptr;
    // The base fixture is set up first, because the stylesheet is fetched on top of what it
    // prepares.
    void SetUp() override {
        AssetFixture::SetUp();
        sheet = game::GeneralStylesheet::get();
    }
    /// Whether the frame `name` of a record's sheet pair is found.
    static bool resolves(const Value& imageSheet, const Value& sheetInfo, const Value& name) {
        // A sheet that did not load ends the check at once, and the frame name is looked up only
        // in the info of a loaded sheet.
        qv::ImageSheetAndInfo pair = qv::newImageSheet(imageSheet, sheetInfo);
        return pair.sheet && qv::frameIndexOf(pair.sheetInfo, name.asString()).has_value();
    }
};

TEST_F(GeneralStylesheetTest, HoldsItsStylesAndTheOverlayOfTheVisibleArea) {
    EXPECT_EQ(countOf(sheet->get("text").asTable()), 23u);
    EXPECT_EQ(countOf(sheet->get("button").asTable()), 16u);
    EXPECT_EQ(countOf(sheet->get("border").asTable()), 7u);
    EXPECT_EQ(countOf(sheet->get("box").asTable()), 4u);
    EXPECT_EQ(countOf(sheet->get("images").asTable()), 3u);

    TablePtr overlay = sheet->get("background").asTable()->get("DarkOverlay").asTable();
    EXPECT_EQ(overlay->get("width"), Value(480));
    EXPECT_EQ(overlay->get("height"), Value(320));
    EXPECT_EQ(overlay->get("color"), Value(game::Colors::color("BlackTransparent")));
    // Compares table pointers: loading the module by name must give the very table that `get`
    // gives, not an equal copy.
    EXPECT_EQ(qv::require(game::GeneralStylesheet::kModule).tableOr(), sheet);
}

TEST_F(GeneralStylesheetTest, EveryFrameItNamesIsInTheSheetItNames) {
    int checked = 0;
    for (const auto& [name, style] : *sheet->get("button").asTable()) {
        TablePtr s = style.asTable();
        for (const char* key : {"name", "defaultImage", "overImage"}) {
            // A button need not have all three frame keys. Of the 16 x 3 = 48 possible ones 27 are
            // present, which the count at the end of the test verifies.
            if (!s->has(key)) continue;
            EXPECT_TRUE(resolves(s->get("imageSheet"), s->get("sheetInfo"), s->get(key))) << name.toString() << " " << key;
            ++checked;
        }
    }
    // A border style holds one record per piece, with the sheet pair and the frame name one level
    // deeper, under `image`.
    for (const auto& [name, frame] : *sheet->get("border").asTable())
        for (const auto& [piece, record] : *frame.asTable()) {
            TablePtr image = record.asTable()->get("image").asTable();
            EXPECT_TRUE(resolves(image->get("imageSheet"), image->get("sheetInfo"), image->get("name")))
                << name.toString() << " " << piece.toString();
            ++checked;
        }
    for (const auto& [name, image] : *sheet->get("images").asTable()) {
        TablePtr i = image.asTable();
        EXPECT_TRUE(resolves(i->get("imageSheet"), i->get("sheetInfo"), i->get("name"))) << name.toString();
        ++checked;
    }
    // 27 button frames, 41 border pieces and 3 images make 71. Without this sum a key renamed in
    // the stylesheet would be skipped above and go unnoticed.
    EXPECT_EQ(checked, 27 + 41 + 3);
    // The ten sheet pairs each load.
    for (const char* pair : {"", "tutorial", "tiles", "minigameBackground", "minigameHud", "screenHud", "boxesHud",
                             "recipesIcons", "ingredientsIcons", "utensilIcons"}) {
        // The pair without a prefix has keys that begin in lower case (`imageSheet`), while a
        // prefixed one has a capital, as in `tutorialImageSheet`.
        const std::string prefix = pair;
        const std::string image = prefix.empty() ? "imageSheet" : prefix + "ImageSheet";
        const std::string info = prefix.empty() ? "sheetInfo" : prefix + "SheetInfo";
        EXPECT_TRUE(qv::newImageSheet(sheet->get(image), sheet->get(info)).sheet) << pair;
    }
}

TEST_F(GeneralStylesheetTest, FramesAndBoxesTakeTheirInsets) {
    // A book-selection row: the top edge spans the width less the two 8-unit caps.
    engine::GroupPtr cell = qv::QVStyle::newBorder(Table::of({{"style", sheet->get("border").asTable()->get("LevelCell")},
                                                              {"width", 180},
                                                              {"height", 35}}));
    // Children are numbered from 1, so `child(2)` needs at least two. The assertion ends the test
    // before a missing child is read.
    ASSERT_GE(cell->numChildren(), 2);
    auto top = cell->child(2); // after the hidden frame of the whole size
    // 180 - 2 x 8 = 164. The width comes from the content bounds, so it is the extent on the
    // screen, compared with a tolerance for rounding.
    EXPECT_NEAR(top->contentBounds().xMax - top->contentBounds().xMin, 164, 1e-6);
    EXPECT_NEAR(top->x(), 0, 1e-6);

    auto box = qv::QVStyle::newBox(Table::of({{"style", sheet->get("box").asTable()->get("Default")},
                                              {"width", 300},
                                              {"height", 200}}));
    ASSERT_TRUE(box->background);
    // The insets of this style take 100 off both sizes: 300 x 200 leaves a background of 200 x
    // 100, still placed at the box's origin.
    EXPECT_EQ(box->background->width(), 200);
    EXPECT_EQ(box->background->height(), 100);
    EXPECT_EQ(box->background->x(), 0);
    EXPECT_EQ(box->background->y(), 0);
}

TEST_F(GeneralStylesheetTest, ThePaletteHoldsTheGreysAndAColourForEveryGrade) {
    // The components are compared one by one through `listValues`, since two colours with equal
    // numbers may be different tables.
    EXPECT_EQ(game::Colors::color("LightGrey")->listValues(), (std::vector<Value>{0.9, 0.9, 0.9, 1}));
    EXPECT_EQ(game::Colors::color("Beige")->get(2), Value(248 / 255.0));
    EXPECT_EQ(game::Colors::color("GreenButtonColorDefault")->listValues(),
              game::Colors::color("DarkBrown")->listValues());
    for (const char* grade : {"Fail", "Bad", "Ok", "Great", "Perfect"}) EXPECT_TRUE(game::Colors::color(grade)) << grade;
    // A name without a colour gives an empty result and no substitute, so the loop above really
    // detects a grade that is missing.
    EXPECT_FALSE(game::Colors::color("Average"));
    EXPECT_EQ(qv::require(game::Colors::kModule).tableOr(), game::Colors::get());
}

TEST_F(GeneralStylesheetTest, BothFontsAreFontFilesOfTheResourceFolder) {
    // A font is named by its file name without the extension, so the expected path is the name
    // plus `.ttf`.
    for (const char* font : {game::GeneralStylesheet::kRegularFont, game::GeneralStylesheet::kBoldFont})
        EXPECT_EQ(engine::fontFileFor(font), engine::files::pathFor(std::string(font) + ".ttf")) << font;
    EXPECT_EQ(sheet->get("text").asTable()->get("MinigameFeedBackText").asTable()->get("font"), Value("eurof75"));
}

} // namespace
