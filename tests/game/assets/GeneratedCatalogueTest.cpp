// The generated catalogue against the numbers the game relies on: descriptor count, frame counts,
// the sizes layout code is written against, trimming, shared canvases, sounds and fonts.
#include "engine/services/Audio.hpp"
#include "game/Configs/IngredientPackSaleData.hpp"
#include "game/Configs/IngredientsData.hpp"
#include "game/Configs/RecipeBooks.hpp"
#include "game/Configs/UtensilsData.hpp"
#include "game/QVConfig/QVAudioConfig.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "game/assets/SheetInfo.hpp"
#include "qvlibrary/QVBitmapText.hpp"
#include "qvlibrary/QVContents/QVContentBoxParts.hpp"
#include "qvlibrary/QVContents/QVContentParentalGate/QVContentParentalGate.hpp"
#include "qvlibrary/QVContents/QVContentYearPicker/QVContentYearPicker.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "tests/game/AssetFixture.hpp"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <set>

using engine::TablePtr;
using engine::Value;

namespace {

// Reads the descriptors through qv::require as the game's modules do. `modules`, the list of
// generated descriptor names, comes from AssetFixture.
class GeneratedCatalogueTest : public gametest::AssetFixture {
protected:
    // Gives null when the module yields no table, so that a caller can assert on it before walking
    // the list.
    static TablePtr frames(const std::string& module) {
        TablePtr info = qv::require(module).tableOr();
        return info ? game::SheetInfo::getSheet(info)->get("frames").asTable() : nullptr;
    }
    // A frame counts as trimmed when it carries "sourceWidth". The frame list must exist, so
    // assert on frames() first; its indices start at 1, as in the game's tables.
    static int trimmedCount(const std::string& module) {
        int n = 0;
        TablePtr f = frames(module);
        for (std::size_t i = 1; i <= f->length(); ++i) n += f->get(i).asTable()->has("sourceWidth") ? 1 : 0;
        return n;
    }
    /// The untrimmed size of a frame.
    static std::pair<double, double> size(const std::string& module, const std::string& frame) {
        TablePtr f = game::SheetInfo::frame(qv::require(module).tableOr(), frame);
        // No frame has a negative size, so a missing one fails the comparison with its name in the
        // message and does not crash.
        if (!f) return {-1, -1};
        // For a trimmed frame "width" and "height" are only the part kept in the sheet. An icon
        // drawn on a 78 x 61 canvas and cut to its visible part still answers 78 x 61 here.
        if (f->has("sourceWidth")) return {f->get("sourceWidth").asNumber(), f->get("sourceHeight").asNumber()};
        return {f->get("width").asNumber(), f->get("height").asNumber()};
    }
    // Searching backwards from position 0 can only match at the start. The callers end the prefix
    // with a dot, so that a folder whose name merely begins alike is not taken in.
    std::vector<std::string> modulesIn(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& m : modules)
            if (m.rfind(prefix, 0) == 0) out.push_back(m);
        return out;
    }
};

// Checks the catalogue from two sides: the total, then the single sheets by name and the large
// folders by how many modules they hold.
TEST_F(GeneratedCatalogueTest, HoldsEveryDescriptorWithItsFrameCount) {
    // The parts below make up this total: 27 sheets named in the table, then 52, 14, 98 and 41
    // modules by folder. A new descriptor changes the total and one of the parts.
    EXPECT_EQ(modules.size(), 232u);
    // One sheet with its number of frames and how many of those are trimmed, so a change in
    // trimming shows even when no frame is added.
    struct Case {
        const char* module;
        std::size_t frames;
        int trimmed;
    };
    const Case cases[] = {
        {"assets.Character.Ladlewick_Character-sheet", 28, 0},
        {"assets.ContentGameOver.ContentGameOver-sheet", 15, 0},
        {"assets.ContentHome.ContentHome-sheet", 8, 0},
        {"assets.ContentInventory.ContentInventory-sheet", 19, 0},
        {"assets.ContentLobby.ContentLobby-sheet", 15, 0},
        {"assets.ContentPackSelection.ContentPackSelection-sheet", 21, 0},
        {"assets.ContentPause.ContentPause-sheet", 11, 0},
        {"assets.ContentPicture.ContentPicture-sheet", 7, 0},
        {"assets.ContentRecipe.ContentRecipe-sheet", 15, 0},
        {"assets.ContentReward-sheet", 10, 0},
        {"assets.ContentSettings.ContentSettings-sheet", 4, 0},
        {"assets.ContentShop.ContentCurrencyOffer-sheet", 3, 0},
        {"assets.ContentShop.ContentShop-sheet", 10, 0},
        {"assets.ContentTutorial.ContentTutorial-sheet", 11, 0},
        {"assets.ContentTutorial.RecipeBookButtonTutorial-sheet", 1, 0},
        {"assets.ContentTutorial.RecipeButtonTutorial-sheet", 1, 0},
        {"assets.ContentTutorial.CellButtonTutorial-sheet", 1, 0},
        {"assets.ContentTutorial.NextButtonTutorial-sheet", 1, 0},
        {"assets.General.General-sheet", 50, 0},
        {"assets.General.ScreenHud-sheet", 14, 0},
        {"assets.General.BoxesHud-sheet", 6, 5},
        {"assets.General.MinigameHud-sheet", 18, 8},
        {"assets.General.MinigameBackground-sheet", 5, 0},
        {"assets.General.Tiles-sheet", 47, 0},
        {"assets.General.IngredientsIcons-sheet", 49, 48},
        {"assets.General.RecipesIcons-sheet", 41, 38},
        {"assets.General.UtensilIcons-sheet", 4, 4},
    };
    for (const Case& c : cases) {
        TablePtr f = frames(c.module);
        // Stops before trimmedCount, which would walk a null list for a module that is not there.
        ASSERT_TRUE(f) << c.module;
        EXPECT_EQ(f->length(), c.frames) << c.module;
        EXPECT_EQ(trimmedCount(c.module), c.trimmed) << c.module;
    }
    // Folders with a module per picture or game step are counted as a whole, since listing each
    // module would say little more.
    EXPECT_EQ(modulesIn("assets.ContentMinigame.").size(), 52u);
    EXPECT_EQ(modulesIn("assets.MinigameRecipients.").size(), 14u);
    EXPECT_EQ(modulesIn("assets.MinigameIngredients.").size(), 98u);
    // One more than the 40 recipes of the four books, so this folder also holds a module that is
    // no recipe's dish.
    EXPECT_EQ(modulesIn("assets.FinalDishes.").size(), 41u);
    // Trimmed frames are added up over the whole folder, not checked per module: 96 over the 98
    // ingredient modules and 41 over the 41 dish modules.
    int ingredientTrimmed = 0, dishTrimmed = 0;
    for (const std::string& m : modulesIn("assets.MinigameIngredients.")) ingredientTrimmed += trimmedCount(m);
    for (const std::string& m : modulesIn("assets.FinalDishes.")) dishTrimmed += trimmedCount(m);
    EXPECT_EQ(ingredientTrimmed, 96);
    EXPECT_EQ(dishTrimmed, 41);
}

// The sizes compared are those before trimming, the ones size() gives, so packing a frame tighter
// passes while redrawing it on another canvas fails.
TEST_F(GeneratedCatalogueTest, FramesHaveTheSizesLayoutReliesOn) {
    // A frame and its untrimmed size. Add a row when layout code starts to count on a frame's
    // size.
    struct Case {
        const char* module;
        const char* frame;
        double width, height;
    };
    const Case cases[] = {
        {"assets.Character.Ladlewick_Character-sheet", "Model", 287, 336},
        {"assets.ContentGameOver.ContentGameOver-sheet", "bar_exp_base", 182, 20},
        {"assets.ContentGameOver.ContentGameOver-sheet", "bar_exp_goalgemfull", 18, 20},
        {"assets.ContentGameOver.ContentGameOver-sheet", "holder_reward", 134, 34},
        {"assets.ContentHome.ContentHome-sheet", "mixer", 113, 128},
        {"assets.ContentInventory.ContentInventory-sheet", "top_bar", 395, 87},
        {"assets.ContentInventory.ContentInventory-sheet", "box_tabcell_bg", 91, 82},
        {"assets.ContentInventory.ContentInventory-sheet", "btn_green_small", 51, 23},
        {"assets.ContentInventory.ContentInventory-sheet", "colorbox_item4", 89, 70},
        {"assets.ContentInventory.ContentInventory-sheet", "tab_sales_pressed", 69, 28},
        {"assets.ContentLobby.ContentLobby-sheet", "icon_book", 174, 64},
        {"assets.ContentLobby.ContentLobby-sheet", "icon_ingredients", 140, 108},
        {"assets.ContentLobby.ContentLobby-sheet", "icon_book02", 42, 68},
        {"assets.ContentPackSelection.ContentPackSelection-sheet", "badge_rankAA", 79, 67},
        {"assets.ContentPackSelection.ContentPackSelection-sheet", "recipebook_advanced", 216, 209},
        {"assets.ContentPackSelection.ContentPackSelection-sheet", "icon_recipe_bg2", 47, 40},
        {"assets.ContentPause.ContentPause-sheet", "bt_resume_pressed", 74, 70},
        {"assets.ContentPause.ContentPause-sheet", "bt_home_notpressed", 60, 60},
        {"assets.ContentPause.ContentPause-sheet", "pausetutorial_growing", 204, 120},
        {"assets.ContentPicture.ContentPicture-sheet", "bt_sharephoto_pressed", 64, 50},
        {"assets.ContentRecipe.ContentRecipe-sheet", "bt_hurryup2_notpressed", 61, 22},
        {"assets.ContentRecipe.ContentRecipe-sheet", "line", 101, 4},
        {"assets.ContentRecipe.ContentRecipe-sheet", "reminder_card", 172, 153},
        {"assets.ContentReward-sheet", "cell_today", 92, 124},
        {"assets.ContentReward-sheet", "cell_tomorrow", 92, 96},
        {"assets.ContentSettings.ContentSettings-sheet", "bt_notchecked", 42, 42},
        {"assets.ContentSettings.ContentSettings-sheet", "bt_long_pressed", 186, 36},
        {"assets.ContentShop.ContentShop-sheet", "icon_gempack_4", 48, 44},
        {"assets.ContentTutorial.ContentTutorial-sheet", "tutorialtextbox", 316, 75},
        {"assets.General.General-sheet", "bt_red_pressed", 74, 28},
        {"assets.General.General-sheet", "bt_close_notpressed", 36, 36},
        {"assets.General.General-sheet", "icon_star_od", 14, 12},
        {"assets.General.General-sheet", "header", 212, 62},
        {"assets.General.General-sheet", "horizontal_line", 140, 10},
        {"assets.General.ScreenHud-sheet", "bt_letteralert_pressed", 41, 41},
        {"assets.General.BoxesHud-sheet", "order_table", 569, 69},
        {"assets.General.BoxesHud-sheet", "order_box", 48, 42},
        {"assets.General.BoxesHud-sheet", "order_boxready", 51, 44},
        {"assets.General.BoxesHud-sheet", "order_balloon", 73, 104},
        {"assets.General.MinigameHud-sheet", "timer_base", 52, 51},
        {"assets.General.MinigameHud-sheet", "clock_pointer", 19, 61},
        {"assets.General.MinigameHud-sheet", "bar_gradienttop", 284, 47},
        {"assets.General.MinigameHud-sheet", "mixguide", 233, 233},
        {"assets.General.MinigameBackground-sheet", "table_drawcircle", 32, 242},
        {"assets.General.MinigameBackground-sheet", "table_turnoff", 32, 119},
        {"assets.General.MinigameBackground-sheet", "table_dragtiminghold", 32, 54},
        {"assets.General.Tiles-sheet", "popup_box_topleft", 50, 50},
        {"assets.General.Tiles-sheet", "recipepage_frame_left", 68, 68},
        {"assets.General.Tiles-sheet", "box_botright", 100, 100},
        {"assets.General.Tiles-sheet", "box_tabcell_border_bot", 60, 60},
        {"assets.General.Tiles-sheet", "recipebook_bg_left", 8, 254},
        {"assets.General.Tiles-sheet", "recipebook_bg_mid", 6, 254},
        {"assets.General.Tiles-sheet", "recipebook_bg_right", 39, 254},
        {"assets.General.Tiles-sheet", "recipebook_frame_left", 8, 39},
        {"assets.General.Tiles-sheet", "recipebook_frame_mid", 2, 39},
        {"assets.General.Tiles-sheet", "background_endgame_win", 64, 384},
        {"assets.General.IngredientsIcons-sheet", "icon_packall", 38, 38},
        {"assets.General.IngredientsIcons-sheet", "icon_coinpack_1", 48, 43},
        {"assets.General.UtensilIcons-sheet", "icon_oven", 107, 53},
        {"assets.General.UtensilIcons-sheet", "icon_mixer", 57, 64},
        {"assets.General.UtensilIcons-sheet", "icon_fryer", 65, 50},
        {"assets.General.UtensilIcons-sheet", "icon_blender", 51, 92},
    };
    // Comparing pairs checks width and height in one go. Exact equality is fine here, as whole
    // numbers of this size are held exactly by a double. A frame that is missing shows up as -1,
    // -1.
    for (const Case& c : cases)
        EXPECT_EQ(size(c.module, c.frame), std::make_pair(c.width, c.height)) << c.module << " " << c.frame;

    // Icons an order box scales to one height share their picture size.
    TablePtr icons = frames("assets.General.IngredientsIcons-sheet");
    // Walks the whole sheet, so an icon added later is held to the same canvas without a new row
    // in the table above.
    for (std::size_t i = 1; i <= icons->length(); ++i) {
        const std::string name = icons->get(i).asTable()->get("name").asString();
        // These two have canvases of their own, 38 x 38 and 48 x 43, already checked in the table
        // above.
        if (name == "icon_packall" || name == "icon_coinpack_1") continue;
        EXPECT_EQ(size("assets.General.IngredientsIcons-sheet", name), std::make_pair(78.0, 61.0)) << name;
    }
    TablePtr recipes = frames("assets.General.RecipesIcons-sheet");
    // Recipe icons have no exception: all 41 frames must share the 96 x 86 canvas, also the three
    // that are not trimmed.
    for (std::size_t i = 1; i <= recipes->length(); ++i) {
        const std::string name = recipes->get(i).asTable()->get("name").asString();
        EXPECT_EQ(size("assets.General.RecipesIcons-sheet", name), std::make_pair(96.0, 86.0)) << name;
    }
}

// Builds the images the way the game names them, from the strings in the book configurations, so a
// misspelt name in a configuration fails as well as a missing frame.
TEST_F(GeneratedCatalogueTest, EveryRecipesIconAndDishIsAFrameOfItsSheet) {
    // Each book's maker is paired with its number, which serves only to say in a failure message
    // which book the name came from.
    const std::pair<TablePtr (*)(), int> books[] = {{game::makePack1LevelsManagerConfig, 1},
                                                    {game::makePack2LevelsManagerConfig, 2},
                                                    {game::makePack3LevelsManagerConfig, 3},
                                                    {game::makePack4LevelsManagerConfig, 4}};
    int recipes = 0;
    for (const auto& [make, book] : books) {
        TablePtr levels = make()->get("levels").asTable();
        for (const Value& level : levels->listValues()) {
            const std::string icon = level.asTable()->get("iconImageName").asString();
            const std::string dish = level.asTable()->get("finalDishName").asString();
            // All icons share one sheet, so only the frame name varies; the result is null-tested
            // and then dropped.
            EXPECT_TRUE(qv::QVStyle::newImage(Value(engine::Table::of({{"name", icon},
                                                                        {"imageSheet", "assets/General/RecipesIcons-sheet.png"},
                                                                        {"sheetInfo", "assets.General.RecipesIcons-sheet"}}))))
                << book << " " << icon;
            // Each dish has a sheet of its own named after it: final_hotdog is looked up in
            // assets.FinalDishes.final_hotdog-sheet, under the same name as its frame.
            const std::string module = "assets.FinalDishes." + dish + "-sheet";
            EXPECT_TRUE(qv::QVStyle::newImage(Value(engine::Table::of(
                {{"name", dish}, {"imageSheet", game::SheetInfo::imagePathOf(module)}, {"sheetInfo", module}}))))
                << book << " " << dish;
            ++recipes;
        }
    }
    // Without the count an empty level list would pass, since the loop would then check nothing.
    EXPECT_EQ(recipes, 40);
}

// Goes through the game's own data tables, so an item added there without an icon fails here under
// its id.
TEST_F(GeneratedCatalogueTest, EveryOrderableItemsIconIsAFrameOfItsIconSheet) {
    // Asks for the frame's index only and makes no image, which is enough to know that the name is
    // in the descriptor.
    auto hasFrame = [](const char* module, const std::string& frame) {
        return game::SheetInfo::getFrameIndex(qv::require(module).tableOr(), frame).has_value();
    };
    std::size_t items = 0;
    for (const game::IngredientRecord& r : game::ingredientsData()) {
        EXPECT_TRUE(hasFrame("assets.General.IngredientsIcons-sheet", r.iconName)) << r.id << " " << r.iconName;
        ++items;
    }
    // Sale packs take their icons from the same sheet as the ingredients; icon_packall and
    // icon_coinpack_1, which have other sizes, sit there too.
    for (const game::IngredientSalePackRecord& r : game::ingredientPackSaleData()) {
        EXPECT_TRUE(hasFrame("assets.General.IngredientsIcons-sheet", r.iconName)) << r.id << " " << r.iconName;
        ++items;
    }
    // Utensils have a sheet of their own, so the same icon name would not be found among the
    // ingredients.
    for (const game::UtensilRecord& r : game::utensilsData()) {
        EXPECT_TRUE(hasFrame("assets.General.UtensilIcons-sheet", r.iconName)) << r.id << " " << r.iconName;
        ++items;
    }
    EXPECT_EQ(items, 45u + 4u + 4u); // the 44 ingredients and the gift, four sale packs, four utensils
}

// Goes from the game's catalogue to the manifest: each name the game may play must have been made.
// The next test takes the manifest's files and checks what is in them.
TEST_F(GeneratedCatalogueTest, EverySoundOfTheCatalogueIsMade) {
    // Every file the sound catalogue names is among the generated sounds.
    std::set<std::string> generated;
    // A set, because each named file only needs to be looked up, and a file may be named by more
    // than one key.
    TablePtr made = gametest::assetManifest()->get("sounds").asTable();
    for (const Value& s : made->listValues()) generated.insert(s.asTable()->get("file").asString());
    int named = 0;
    for (const auto& [key, entry] : *game::audioConfig()->get("sounds").asTable()) {
        TablePtr record = entry.asTable();
        // An entry is either one record with its own "file" or a list of such records. Wrapping
        // the single one in a vector lets the loop below treat both alike.
        std::vector<Value> records = record->has("file") ? std::vector<Value>{entry} : record->listValues();
        for (const Value& r : records) {
            EXPECT_TRUE(generated.count(r.asTable()->get("file").asString())) << key.toString();
            // Counts records, not keys: a key with three variants adds 3.
            ++named;
        }
    }
    // Keeps the loop from passing on an empty catalogue. It is the same number that the next test
    // expects of the manifest, so a new sound changes both.
    EXPECT_EQ(named, 63);
}

// Checks in rising order of cost: the path, the first bytes, the codec name, then a real load
// through the engine.
TEST_F(GeneratedCatalogueTest, EverySoundIsOggVorbisWithALength) {
    TablePtr sounds = gametest::assetManifest()->get("sounds").asTable();
    EXPECT_EQ(sounds->length(), 63u);
    engine::AudioOptions options;
    // Only loading is tested, so no sound device is asked for and the test can run on a machine
    // without one.
    options.openDevice = false;
    engine::Audio audio(options);
    for (std::size_t i = 1; i <= sounds->length(); ++i) {
        const std::string file = sounds->get(i).asTable()->get("file").asString();
        // rfind from position 0 tests for the prefix, so the file must lie under assets/Sounds/.
        EXPECT_EQ(file.rfind("assets/Sounds/", 0), 0u) << file;
        EXPECT_EQ(file.substr(file.size() - 4), ".ogg") << file;
        auto bytes = engine::files::readFile(engine::files::pathFor(file));
        ASSERT_TRUE(bytes) << file;
        // Every Ogg page starts with the bytes "OggS", whatever it carries. The next check tells
        // Vorbis from other codecs, as a Vorbis stream names itself in its headers.
        EXPECT_EQ(bytes->substr(0, 4), "OggS") << file;
        EXPECT_NE(bytes->find("vorbis"), std::string::npos) << file;
        auto handle = audio.loadSound(file);
        // Fatal, as the handle is used on the next line. A length above zero then shows that the
        // file holds sound and not just valid headers.
        ASSERT_TRUE(handle) << file;
        EXPECT_GT(handle->duration(), 0) << file;
    }
}

} // namespace

namespace {

// The library's framed screens draw from generated sheets whose descriptors live in the library's
// code: each image must have the size its descriptor gives and hold every frame of it.
TEST_F(GeneratedCatalogueTest, TheLibraryScreensSheetsFitTheirDescriptorsAndTheBitmapFontLoads) {
    // Both registrations must come before the qv::require calls below, since these descriptors are
    // held in code and are not among the generated modules.
    qv::QVContentParentalGate::registerModule();
    qv::QVContentYearPicker::registerModule();
    // Folder and sheet name, from which both the picture's path and the descriptor's module name
    // are put together in the loop.
    const std::vector<std::pair<std::string, std::string>> sheets = {
        {"QVContentParentalGate", "QVContentParentalGate-sheet"},
        {"QVContentParentalGate", "QVContentParentalGateTiles-sheet"},
        {"QVContentYearPicker", "QVContentYearPicker-sheet"},
        {"QVContentYearPicker", "QVContentYearPickerTiles-sheet"},
    };
    for (const auto& [folder, sheet] : sheets) {
        // Adds the sheet's name to any failure in this round, as the checks below do not all name
        // it themselves.
        SCOPED_TRACE(sheet);
        // The library's pictures are looked up in the resource folder, for example as
        // qvlibrary/QVAssets/QVContentYearPicker/QVContentYearPicker-sheet.png.
        const std::string file =
            engine::files::pathFor("qvlibrary/QVAssets/" + folder + "/" + sheet + ".png", engine::files::Folder::Resource);
        SDL_Surface* image = IMG_Load(file.c_str());
        ASSERT_NE(image, nullptr);
        // The size is copied out before the surface is freed; nothing of the picture itself is
        // needed after that.
        const int width = image->w, height = image->h;
        SDL_FreeSurface(image);
        const TablePtr info = qv::require("qvlibrary.QVAssets." + folder + "." + sheet).tableOr();
        ASSERT_TRUE(info);
        // Sizes must match exactly, because a sheet drawn larger or smaller than its descriptor
        // says would put every frame in the wrong place.
        EXPECT_EQ(info->get("sheetContentWidth"), Value(width));
        EXPECT_EQ(info->get("sheetContentHeight"), Value(height));
        const TablePtr list = info->get("frames").asTable();
        // A frame may touch the right or lower edge but not cross it: with x = 100 and a width of
        // 28 it just fits a sheet 128 wide.
        for (std::size_t i = 1; i <= list->length(); ++i) {
            const TablePtr f = list->get(i).asTable();
            EXPECT_LE(f->get("x").asNumber() + f->get("width").asNumber(), width) << f->get("name").toString();
            EXPECT_LE(f->get("y").asNumber() + f->get("height").asNumber(), height) << f->get("name").toString();
        }
    }
    // Loaded fonts are shared state. Clearing them first makes the check below depend on
    // registerFont alone and not on what an earlier test loaded.
    qv::QVBitmapText::clearLoadedFonts();
    qv::QVContentBoxParts::registerFont();
    // The sample mixes digits, signs, dashes, spaces and letters, so a font that loads but lacks
    // one of these characters fails too.
    EXPECT_TRUE(qv::QVBitmapText::isStringInFont("QVkomikatitle", "07 + 15 = ---- Confirm 2026"));
    // Cleared again so that the font does not stay behind for tests that run later in the same
    // process.
    qv::QVBitmapText::clearLoadedFonts();
}

} // namespace
