// The minigames' art: kind, recipient, ingredient and final-dish sheets, the skeleton and emitter
// files, the recipient picture and the physics shapes.
#include "engine/core/Json.hpp"
#include "engine/services/Physics.hpp"
#include "engine/display/Shapes.hpp"
#include "game/assets/General/GameShapes.hpp"
#include "game/assets/MinigameRecipient.hpp"
#include "game/assets/SheetInfo.hpp"
#include "game/assets/SkeletonSheets.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVUtilDisplay.hpp"
#include "qvskeleton/QVSkeleton.hpp"
#include "tests/game/AssetFixture.hpp"
#include "tests/qvlibrary/AssertionText.hpp"

#include <gtest/gtest.h>

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// Static lookups over sheet descriptors and physics records, so that a test names a module and a
// frame and compares plain numbers. The module list walked by several loops below comes from the
// base fixture.
class MinigameArtTest : public gametest::AssetFixture {
protected:
    // The registry hands out one shared table per module, so tests must read it and not change it;
    // a change would be seen by later lookups.
    static TablePtr info(const std::string& module) { return qv::require(module).tableOr(); }
    // Finds a frame by its exact name. The result has to be checked before its fields are read
    // wherever a name might be absent, because num dereferences it without a test.
    static TablePtr frame(const std::string& module, const std::string& name) {
        return game::SheetInfo::frame(info(module), name);
    }
    static double num(const TablePtr& f, const char* key) { return f->get(key).asNumber(); }
    // The size of the picture before trimming, which is the size images report. It needs a frame
    // with source fields; untrimmed frames such as the slice ingredients have none, and their
    // width and height are compared directly.
    static std::pair<double, double> canvas(const TablePtr& f) { return {num(f, "sourceWidth"), num(f, "sourceHeight")}; }
    // Flattens a polygon fixture into x, y, x, y and so on, so element 0 is the first corner's x
    // and element 1 its y. Circles carry a radius and no shape list, so they must not be passed
    // here.
    static std::vector<double> shape(const TablePtr& fixture) {
        std::vector<double> out;
        for (const Value& v : fixture->get("shape").asTable()->listValues()) out.push_back(v.asNumber());
        return out;
    }
    /// The texture a skeleton slot's picture is drawn from, and the texture of an image path.
    static engine::TexturePtr textureOf(const engine::DisplayObjectPtr& object) {
        // The cast yields null for an object that is not an image, and an image may have no sheet;
        // both cases give a null texture instead of a dereference.
        auto image = std::dynamic_pointer_cast<engine::Image>(object);
        return image && image->sheet() ? image->sheet()->texture() : nullptr;
    }
    // Builds a sheet of its own for the module and returns its texture. Comparing textures rather
    // than sheets is what makes this work: two sheets made from one picture are expected to share
    // the texture.
    static engine::TexturePtr sheetTexture(const std::string& module) {
        return qv::newImageSheet(Value(game::SheetInfo::imagePathOf(module)), Value(module)).sheet->texture();
    }
};

// ---- sheets -----------------------------------------------------------------------------------

TEST_F(MinigameArtTest, TheBlenderAndStoveFramesKeepTheirPlaceOnOneCanvas) {
    const std::string blender = "assets.ContentMinigame.MinigameTurnOff.blender-sheet";
    // Positions count from 1 in the sorted order of the frame names, so adding or renaming a frame
    // in this sheet moves the ones after it. The three juice frames stand at 16, 17 and 18.
    EXPECT_EQ(game::SheetInfo::getFrameIndex(info(blender), "milk"), 12);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(game::SheetInfo::getFrameIndex(info(blender), "mix_juice" + std::to_string(i)), 15 + i);
    // Nine frames, three fill types with three stages, share the canvas of blender3, so exchanging
    // one for another at a fixed position does not shift the picture.
    for (const char* type : {"cheesebread", "juice", "peanut"})
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(canvas(frame(blender, "mix_" + std::string(type) + std::to_string(i))), std::make_pair(162.0, 154.0));
    EXPECT_EQ(canvas(frame(blender, "blender3")), std::make_pair(162.0, 154.0));
    // These two are stored sizes, not canvases: blender4 takes up the whole canvas width of 162,
    // while blender1 is 18 lower than the 154 canvas height checked above.
    EXPECT_EQ(num(frame(blender, "blender4"), "width"), 162);
    EXPECT_EQ(num(frame(blender, "blender1"), "height"), 136);
    const std::string stove = "assets.ContentMinigame.MinigameTurnOff.stove-sheet";
    for (const char* name : {"stove1", "stove2", "stove3", "stove4", "stovebase"})
        EXPECT_EQ(canvas(frame(stove, name)), std::make_pair(179.0, 144.0)) << name;
}

TEST_F(MinigameArtTest, EachMixSheetsTwoFramesShareTheirCentre) {
    int sheets = 0;
    for (const std::string& module : modules) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test that gives up without scanning the rest of the name.
        if (module.rfind("assets.ContentMinigame.MinigameMix.", 0) != 0) continue;
        ++sheets;
        const std::string base = module.substr(std::string("assets.ContentMinigame.MinigameMix.").size());
        // Drops the six characters of "-sheet". The remaining dish name followed by 01 and 02 must
        // name the two frames, so a module ending in pie-sheet would need pie01 and pie02.
        const std::string dish = base.substr(0, base.size() - 6);
        TablePtr before = frame(module, dish + "01"), after = frame(module, dish + "02");
        ASSERT_TRUE(before && after) << module;
        EXPECT_EQ(game::SheetInfo::getSheet(info(module))->get("frames").asTable()->length(), 2u);
        // Measuring from the canvas centre lets the two frames have canvases of different sizes. A
        // picture 40 wide at sourceX 10 on a canvas 100 wide gives 10 + 20 - 50 = -20. Whole and
        // half numbers are exact in a double, so the pairs can be compared without a tolerance.
        auto centre = [](const TablePtr& f) {
            // The stored picture's centre measured from its canvas's centre.
            return std::make_pair(num(f, "sourceX") + num(f, "width") / 2 - num(f, "sourceWidth") / 2,
                                  num(f, "sourceY") + num(f, "height") / 2 - num(f, "sourceHeight") / 2);
        };
        EXPECT_EQ(centre(before), centre(after)) << module;
    }
    // Without this count the test would pass with nothing checked if the folder were renamed and
    // no module matched the prefix.
    EXPECT_EQ(sheets, 21);
}

TEST_F(MinigameArtTest, SliceSheetsGiveTheBoardTheGuideAndEachIngredientAtItsSize) {
    const std::string slice = "assets.ContentMinigame.MinigameSlice.MinigameSlice-sheet";
    EXPECT_EQ(qv::imageFromImageSheetSize(Value(slice), Value("utensil_cuttingboard")), std::make_pair(374.0, 186.0));
    // The dash is stored 11 wide on a cell 20 wide, and the blank remainder is the gap between
    // dashes. Spacing must therefore use sourceWidth: 300 / 20 gives 15 cells, whereas 300 / 11
    // would give 27.
    TablePtr dash = frame(slice, "draw_line");
    EXPECT_EQ(num(dash, "width"), 11);
    EXPECT_EQ(num(dash, "sourceWidth"), 20);
    EXPECT_EQ(int(300 / num(dash, "sourceWidth")), 15) << "a 300-unit guide holds 15 dash cells";
    EXPECT_EQ(qv::imageFromImageSheetSize(Value(slice), Value("draw_linedot")), std::make_pair(12.0, 12.0));

    struct Case {
        const char* name;
        double width, height;
    };
    // The expected stored size of each ingredient. The name serves both as the frame name and,
    // with "-sheet" added, as the last part of the module name.
    const Case cases[] = {{"draw_apple", 174, 179},    {"draw_beef", 204, 96},          {"draw_breadhamburguer", 211, 98},
                          {"draw_breadhotdog", 264, 75}, {"draw_breadslice", 156, 148},  {"draw_carrot", 365, 48},
                          {"draw_celery", 293, 48},     {"draw_cheese", 176, 125},       {"draw_garlic", 111, 74},
                          {"draw_hotdogsausage", 180, 36}, {"draw_mushroom", 136, 118}, {"draw_onion", 167, 161},
                          {"draw_pepper", 144, 188},    {"draw_potato", 231, 154},       {"draw_tomato", 174, 157}};
    for (const Case& c : cases) {
        const std::string module = std::string("assets.ContentMinigame.MinigameSlice.") + c.name + "-sheet";
        TablePtr f = frame(module, c.name);
        ASSERT_TRUE(f) << c.name;
        // No source fields means the frame is untrimmed, so its width and height are the full size
        // of the picture.
        EXPECT_FALSE(f->has("sourceWidth")) << c.name;
        EXPECT_EQ(num(f, "x"), 2) << c.name;
        EXPECT_EQ(num(f, "y"), 2) << c.name;
        EXPECT_EQ(std::make_pair(num(f, "width"), num(f, "height")), std::make_pair(c.width, c.height)) << c.name;
        TablePtr sheet = game::SheetInfo::getSheet(info(module));
        // With the frame starting at 2, a sheet at least 4 larger leaves 2 units on the far side
        // as well. The apple, 174 wide, needs a sheet of 178 or more.
        EXPECT_GE(num(sheet, "sheetContentWidth"), c.width + 4) << c.name;
        EXPECT_GE(num(sheet, "sheetContentHeight"), c.height + 4) << c.name;
    }
}

TEST_F(MinigameArtTest, EachDishsAssembleLayersShareTheirCanvas) {
    // One dish's layers and the canvas they must have in common. Layers are trimmed to different
    // sizes, and the shared canvas is what lines them up when they are stacked at one position.
    struct Dish {
        std::vector<const char*> layers;
        double width, height;
    };
    const Dish dishes[] = {
        {{"assemble_burguerbreadbottom", "assemble_burguerhamburguer", "assemble_burguerlettuce", "assemble_burguertomato",
          "assemble_burgueronion", "assemble_burguerbreadtop"}, 250, 166},
        {{"assemble_cheesepepperbottom", "assemble_cheesepepperfill", "assemble_cheesepeppertop"}, 142, 193},
        {{"assemble_chiliburguerbreadbottom", "assemble_chiliburguerhamburguer", "assemble_chiliburguermayonnaise",
          "assemble_chiliburguerbreadtop"}, 241, 130},
        {{"assemble_hotdogbreadbottom", "assemble_hotdogsausage", "assemble_hotdogtomatosauce", "assemble_hotdogmustard",
          "assemble_hotdogbreadtop"}, 282, 117},
        {{"assemble_mushroombase", "assemble_mushroomfill", "assemble_mushroomolive"}, 148, 122},
        {{"assemble_potatofill", "assemble_potatobottom"}, 234, 156},
    };
    // Each layer has a sheet of its own whose module ends in the frame's name, so one name is
    // enough to find both.
    auto layer = [&](const char* name) { return frame(std::string("assets.MinigameIngredients.") + name + "-sheet", name); };
    for (const Dish& d : dishes)
        for (const char* name : d.layers) {
            ASSERT_TRUE(layer(name)) << name;
            EXPECT_EQ(canvas(layer(name)), std::make_pair(d.width, d.height)) << name;
        }
    // The potato's top is one unit higher than its other two layers, 157 against 156, so it is
    // checked apart from the table.
    EXPECT_EQ(canvas(layer("assemble_potatotop")), std::make_pair(234.0, 157.0));
    TablePtr bun = layer("assemble_burguerbreadbottom");
    // The offset plus the stored height reaches 166, the full canvas height, and the top bun
    // starts at 0. Together the two buns touch both edges of the canvas, leaving no blank strip
    // above or below the burger.
    EXPECT_EQ(num(bun, "sourceY") + num(bun, "height"), 166) << "the bottom bun ends at the canvas bottom";
    EXPECT_EQ(num(layer("assemble_burguerbreadtop"), "sourceY"), 0);
}

TEST_F(MinigameArtTest, EverySingleFrameSheetHoldsTheFrameOfItsName) {
    int checked = 0;
    // The last prefix includes "draw_" on purpose: the general slice sheet in that folder holds
    // several frames and would fail the single-frame check.
    for (const char* folder : {"assets.MinigameIngredients.", "assets.FinalDishes.", "assets.ContentMinigame.MinigameSlice.draw_"}) {
        for (const std::string& module : modules) {
            if (module.rfind(folder, 0) != 0) continue;
            // Takes the text between the last dot and "-sheet"; the 7 is one for the dot and six
            // for the suffix. For assets.FinalDishes.final_eggnog-sheet the size is 37 and the dot
            // is at 18, so 37 - 18 - 7 = 12 characters remain, "final_eggnog".
            const std::string name = module.substr(module.rfind('.') + 1, module.size() - module.rfind('.') - 7);
            TablePtr sheet = game::SheetInfo::getSheet(info(module));
            ASSERT_EQ(sheet->get("frames").asTable()->length(), 1u) << module;
            EXPECT_EQ(game::SheetInfo::getFrameIndex(info(module), name), 1) << module;
            ++checked;
        }
    }
    // The total proves that the prefixes matched: 98 ingredients, 41 final dishes and 15 slice
    // ingredients. The 41 are the 40 recipe dishes listed in the next test plus the plate, so a
    // new dish changes both places.
    EXPECT_EQ(checked, 98 + 41 + 15);

    // The family sheets hold exactly their picture: the frame at the origin, the sheet its size.
    for (const char* module : {"assets.MinigameIngredients.drag_sausage-sheet", "assets.FinalDishes.final_eggnog-sheet"}) {
        TablePtr sheet = game::SheetInfo::getSheet(info(module));
        // List positions count from 1, so this is the first and sole frame.
        TablePtr f = sheet->get("frames").asTable()->get(1).asTable();
        EXPECT_EQ(num(f, "x"), 0);
        EXPECT_EQ(num(f, "y"), 0);
        EXPECT_EQ(num(sheet, "sheetContentWidth"), num(f, "width"));
        EXPECT_EQ(num(sheet, "sheetContentHeight"), num(f, "height"));
    }
    // These two fill their canvas, so they must carry no source fields; a reader that expects the
    // fields has to cope with their absence.
    EXPECT_FALSE(frame("assets.MinigameIngredients.drag_sausage-sheet", "drag_sausage")->has("sourceX"));
    EXPECT_FALSE(frame("assets.MinigameIngredients.drag_mushroom03-sheet", "drag_mushroom03")->has("sourceX"));
}

TEST_F(MinigameArtTest, FinalDishesShareThePlatesCanvas) {
    for (const std::string& module : modules) {
        if (module.rfind("assets.FinalDishes.", 0) != 0) continue;
        TablePtr f = game::SheetInfo::getSheet(info(module))->get("frames").asTable()->get(1).asTable();
        // With one canvas for the plate and for the dishes, a dish placed at the plate's position
        // lands on the plate with no offset of its own.
        EXPECT_EQ(canvas(f), std::make_pair(291.0, 259.0)) << module;
        EXPECT_EQ(int(num(f, "width")) % 2, 0) << module;
        EXPECT_EQ(int(num(f, "height")) % 2, 0) << module;
    }
    TablePtr plate = frame("assets.FinalDishes.finalbase-sheet", "finalbase");
    // The stored plate reaches one unit past its 291 by 259 canvas both ways: 292 against 291 in
    // width, and 46 + 214 = 260 against 259 in height. Code that crops or checks bounds must
    // accept this.
    EXPECT_EQ(std::make_pair(num(plate, "width"), num(plate, "height")), std::make_pair(292.0, 214.0));
    EXPECT_EQ(std::make_pair(num(plate, "sourceX"), num(plate, "sourceY")), std::make_pair(0.0, 46.0));

    // The dish of every recipe, as the level records name them.
    for (const char* dish :
         {"final_applecinnamonbundtcake", "final_applepancake", "final_bbqchickensalad", "final_beefstroganoff",
          "final_blueberrymuffin", "final_braziliancheesebread", "final_carrotappleblendedjuice",
          "final_carrotnchocolatecake", "final_ceasarsalad", "final_cheesestuffedpeppers", "final_chickenpie",
          "final_chilibeanveggieburguer", "final_chiliconcarne", "final_chocolatemousse", "final_deepfriedmushrooms",
          "final_eggnog", "final_filipinochickensopas", "final_friedchicken", "final_friedegg",
          "final_garlicmashedpotatoes", "final_glazedcarrots", "final_glazeddonuts", "final_greensalad",
          "final_hamburguer", "final_hotdog", "final_jackedpotato", "final_macncheese", "final_meatballs",
          "final_meatloaf", "final_moltenlavacake", "final_omelet", "final_onionrings", "final_peanutbutterbread",
          "final_rosemaryfries", "final_sausagebake", "final_spaghettiallabolognese", "final_spaghettialsugo",
          "final_steakparmigiana", "final_stuffedmushrooms", "final_whitecake"}) {
        const std::string module = std::string("assets.FinalDishes.") + dish + "-sheet";
        // Building the image goes further than reading the descriptor: the sheet has to be made
        // and the frame found in it. A missing frame raises an assertion in the factory.
        EXPECT_TRUE(qv::QVStyle::newImage(Value(Table::of({{"name", dish},
                                                            {"imageSheet", game::SheetInfo::imagePathOf(module)},
                                                            {"sheetInfo", module}}))))
            << dish;
    }
}

// ---- the recipient picture -------------------------------------------------------------------

TEST_F(MinigameArtTest, ARecipientStandsOnItsLineAndPansStandToTheRight) {
    // The picture's name decides the sideways shift: this pan gets 50 to the right of the centre,
    // the bowls below get 0.
    auto pan = game::MinigameRecipient::new_(Table::of({{"name", "utensil_pangray"}}));
    EXPECT_EQ(pan->xOffset, 50);
    EXPECT_EQ(pan->recipient->x(), qv::centerX() + 50);

    auto orange = game::MinigameRecipient::new_(Table::of({{"name", "utensil_bowlorange"}}));
    auto green = game::MinigameRecipient::new_(Table::of({{"name", "utensil_bowlgreen"}}));
    EXPECT_EQ(orange->recipient->height(), 64);
    EXPECT_EQ(green->recipient->height(), 112);
    EXPECT_EQ(orange->xOffset, 0);
    // What is fixed is the bottom edge, 130 below the centre, not the picture's y. The bowls are
    // 64 and 112 high, so the taller one rises higher but does not sink lower.
    EXPECT_DOUBLE_EQ(orange->recipient->contentBounds().yMax, qv::centerY() + 130);
    EXPECT_DOUBLE_EQ(green->recipient->contentBounds().yMax, qv::centerY() + 130);
    EXPECT_EQ(orange->recipient->x(), qv::centerX());

    // Given coordinates replace the placement rule: x gets no shift although the name is a pan's,
    // and y is the picture's own position, not its bottom edge.
    auto mix = game::MinigameRecipient::new_(
        Table::of({{"name", "utensil_panmix"}, {"x", qv::centerX()}, {"y", qv::centerY() + 155}}));
    EXPECT_EQ(mix->recipient->x(), qv::centerX());
    EXPECT_EQ(mix->recipient->y(), qv::centerY() + 155);

    // Called without options, it falls back to the blue bowl.
    auto plain = game::MinigameRecipient::new_();
    EXPECT_EQ(plain->recipient->width(), 234);
    EXPECT_EQ(textureOf(plain->recipient), sheetTexture("assets.MinigameRecipients.utensil_bowlblue-sheet"));

    // A name with no sheet stops in the sheet loader; it does not fall back to the default bowl.
    EXPECT_EQ(qvtest::assertionOf([] { game::MinigameRecipient::new_(Table::of({{"name", "utensil_wok"}})); }),
              "ERROR : QVUtil : newImageSheet - sheetInfo could not be created");
}

// ---- physics shapes --------------------------------------------------------------------------

TEST_F(MinigameArtTest, PhysicsDataIsScaledFreshForEveryCaller) {
    TablePtr scaled = game::GameShapes::physicsData(0.25);
    TablePtr again = game::GameShapes::physicsData(0.25);
    // The first corner of a body's first fixture is enough to show the scale. 546 and -112.5 times
    // 0.25 give 136.5 and -28.125, exact in a double because 0.25 is a power of two.
    auto first = [](const TablePtr& data, const char* body) {
        std::vector<double> s = shape(game::GameShapes::get(data, body).front());
        return std::make_pair(s[0], s[1]);
    };
    EXPECT_EQ(first(scaled, "bakingTray"), std::make_pair(136.5, -28.125));
    EXPECT_EQ(first(scaled, "pan"), std::make_pair(-108.0, 34.5));
    // If the scaling changed one shared table in place, the second call would scale it again and
    // give 136.5 * 0.25 = 34.125 here.
    EXPECT_EQ(first(again, "bakingTray"), std::make_pair(136.5, -28.125)) << "each copy is scaled once";
    // Compares the pointers, not the contents: the two calls must give separate records, so that a
    // change to one copy cannot reach the other.
    EXPECT_NE(game::GameShapes::get(scaled, "pan").front(), game::GameShapes::get(again, "pan").front());

    // Without a scale the numbers come back in the stored units.
    TablePtr stored = game::GameShapes::physicsData();
    EXPECT_EQ(first(stored, "bakingTray"), std::make_pair(546.0, -112.5));
    EXPECT_EQ(first(stored, "fryingpan"), std::make_pair(455.0, 245.5));

    // A circle keeps no shape and has its radius scaled.
    TablePtr apple = game::GameShapes::get(scaled, "drag_apple").front();
    EXPECT_FALSE(apple->has("shape"));
    EXPECT_EQ(apple->get("radius"), Value(game::GameShapes::get(stored, "drag_apple").front()->get("radius").asNumber() * 0.25));

    // Through the module and the operations on the record itself.
    TablePtr module = qv::require(game::GameShapes::kModule).tableOr();
    ASSERT_TRUE(module);
    TablePtr viaModule = module->get("physicsData").call1({Value(0.25)}).asTable();
    // The functions on the record take the record itself as their first argument. The fixtures
    // come back as separate return values, not as one list, so the size of the result is the
    // number of fixtures.
    engine::Args fixtures = viaModule->get("get").call({Value(viaModule), Value("fryingpanout")});
    EXPECT_EQ(fixtures.size(), 3u);
    EXPECT_EQ(viaModule->get("getFixtureId").call1({Value(viaModule), Value("pan"), Value(1)}), Value(""));
    // Pointer equality again: a caller that edits a fixture it got from here edits that copy of
    // the data.
    EXPECT_EQ(fixtures[0].asTable(), viaModule->get("data").asTable()->get("fryingpanout").asTable()->get(1).asTable())
        << "get gives the records themselves";
}

TEST_F(MinigameArtTest, WallsComeInStoredOrderAndAMissingBodyStops) {
    TablePtr stored = game::GameShapes::physicsData();
    // Gives the first corner's x for each fixture in stored order, which is enough to tell left,
    // right and floor apart.
    auto firstX = [&](const char* body) {
        std::vector<double> out;
        for (const TablePtr& f : game::GameShapes::get(stored, body)) out.push_back(shape(f)[0]);
        return out;
    };
    EXPECT_EQ(firstX("panout"), (std::vector<double>{1116, -457, -1039})) << "right wall, left wall, floor";
    // The order differs between bodies: panout starts with its right wall, fryingpanout with its
    // left. Code that picks a wall by position must know which body it holds.
    EXPECT_EQ(firstX("fryingpanout"), (std::vector<double>{-467, 1408, -1321})) << "left wall, right wall, floor";
    // An unknown body is an error, not an empty list, so callers ask ingredientBodyName first when
    // an ingredient may have no body.
    EXPECT_EQ(qvtest::assertionOf([&] { game::GameShapes::get(stored, "wok"); }),
              "ERROR : GameShapes : get - no body named wok");
    EXPECT_EQ(qvtest::assertionOf([&] { game::GameShapes::getFixtureId(stored, "wok", 1); }),
              "ERROR : GameShapes : getFixtureId - no body named wok");
    // An ingredient without a body of its own borrows the apple's; one that has a body keeps its
    // own name.
    EXPECT_EQ(game::GameShapes::ingredientBodyName(stored, "drag_egg"), "drag_apple");
    EXPECT_EQ(game::GameShapes::ingredientBodyName(stored, "drag_apple"), "drag_apple");
}

TEST_F(MinigameArtTest, EveryBodyHasTheCategoriesOfItsRole) {
    TablePtr data = game::GameShapes::physicsData()->get("data").asTable();
    std::vector<std::string> expected{"fryingpanout", "fryingpan", "panout", "pan", "bakingTray", "fryer", "fryerout",
                                      "mixer", "mixerout", "mixerout2", "oven", "drag_apple"};
    // Each recipient adds two bodies, one under its name and one with "out" added for its walls.
    // With the 12 names above this makes 12 + 14 = 26.
    for (const char* r : {"utensil_bakingsheet", "utensil_bowlblue", "utensil_bowlgreen", "utensil_bowlorange",
                          "utensil_fryingpan", "utensil_pangray", "utensil_panred"}) {
        expected.push_back(r);
        expected.push_back(std::string(r) + "out");
    }
    for (const std::string& name : expected) EXPECT_TRUE(data->get(name).isTable()) << name;
    // The loop above finds missing bodies; the equal size also rules out extra ones.
    EXPECT_EQ(data->size(), expected.size());

    for (const auto& [key, fixtures] : *data) {
        const std::string name = key.asString();
        // The length is tested first because size() - 3 is unsigned and would wrap for a shorter
        // name, making substr throw. The mixer's second wall body ends in a digit, so it is
        // matched by name.
        const bool walls = name.size() > 3 && (name.substr(name.size() - 3) == "out" || name == "mixerout2");
        const bool movable = name == "bakingTray" || name.rfind("drag_", 0) == 0;
        for (const Value& f : fixtures.asTable()->listValues()) {
            TablePtr filter = f.asTable()->get("filter").asTable();
            // Two fixtures meet when each one's category is in the other's mask. Walls are 1/2,
            // movable things 2/5 and sensors 4/2. An ingredient meets walls (2 & 2, 1 & 5) and
            // sensors (2 & 2, 4 & 5), but not another ingredient, since 2 & 5 is 0.
            const std::pair<double, double> bits{filter->get("categoryBits").asNumber(), filter->get("maskBits").asNumber()};
            if (walls) {
                EXPECT_EQ(bits, std::make_pair(1.0, 2.0)) << name;
                EXPECT_FALSE(f.asTable()->has("isSensor")) << name;
            } else if (movable) {
                EXPECT_EQ(bits, std::make_pair(2.0, 5.0)) << name;
                EXPECT_FALSE(f.asTable()->has("isSensor")) << name;
            } else {
                EXPECT_EQ(bits, std::make_pair(4.0, 2.0)) << name;
                // The flag makes the fixture report contact without pushing, so an ingredient
                // passes through it to the floor.
                EXPECT_EQ(f.asTable()->get("isSensor"), Value(true)) << name;
            }
            // Group 0 leaves the decision to the category and mask bits; another value shared by
            // two fixtures would override them.
            EXPECT_EQ(filter->get("groupIndex"), Value(0)) << name;
        }
    }
}

TEST_F(MinigameArtTest, AnIngredientIsStoppedByTheWallsAndReportedByTheSensor) {
    engine::Physics physics;
    physics.start();
    TablePtr data = game::GameShapes::physicsData(0.25);
    auto toList = [](const std::vector<TablePtr>& f) { return f; };

    // A green bowl as the add minigame sets it up.
    auto wallsAnchor = std::make_shared<engine::Rect>(10, 10);
    // The corners in the records are relative to the body's object, so these offsets set where the
    // walls and sensor stand. The names with and without "out" are attached to separate anchors,
    // which is how a contact is later traced to the sensor.
    wallsAnchor->setPosition(qv::centerX(), qv::centerY() + 110);
    auto sensorAnchor = std::make_shared<engine::Rect>(190, 25);
    sensorAnchor->setPosition(qv::centerX(), qv::centerY() + 160);
    ASSERT_TRUE(physics.attachBody(wallsAnchor, "kinematic", toList(game::GameShapes::get(data, "utensil_bowlgreenout"))));
    ASSERT_TRUE(physics.attachBody(sensorAnchor, "kinematic", toList(game::GameShapes::get(data, "utensil_bowlgreen"))));

    // Two eggs, which have no body of their own, dropped into it at the same place.
    std::vector<std::shared_ptr<engine::Rect>> eggs;
    for (int i = 0; i < 2; ++i) {
        auto egg = std::make_shared<engine::Rect>(40, 40);
        // Starting both at one point is the actual test: if they collided they would push each
        // other apart and could not end at the same height.
        egg->setPosition(qv::centerX(), qv::centerY() + 40);
        // Both eggs resolve to the apple's fixtures, since no body is called drag_egg.
        ASSERT_TRUE(physics.attachBody(egg, "dynamic",
                                    toList(game::GameShapes::get(data, game::GameShapes::ingredientBodyName(data, "drag_egg")))));
        eggs.push_back(egg);
    }
    // The raw pointers serve only as identities for comparison; the anchors and eggs outlive the
    // checks below.
    std::vector<std::pair<const engine::DisplayObject*, const engine::DisplayObject*>> began;
    physics.addEventListener("collision", Value([&](const engine::Args& args) -> engine::Args {
                                 TablePtr e = args.at(0).asTable();
                                 // A contact also reports other phases, so counting just the start
                                 // keeps one touch from being counted twice.
                                 if (e->get("phase") == Value("began"))
                                     began.emplace_back(e->get("object1").asObjectOf<engine::DisplayObject>().get(),
                                                        e->get("object2").asObjectOf<engine::DisplayObject>().get());
                                 return {};
                             }));
    // The steps are driven by hand, and positions are read only once all 180 have run and the eggs
    // have had time to land.
    for (int frame = 0; frame < 180; ++frame) physics.update();

    // The floor lies 8 units above the bowl's bottom line, 20 units below the walls' anchor.
    const double floorY = qv::centerY() + 110 + 12;
    for (const auto& egg : eggs) {
        EXPECT_LT(egg->y(), floorY) << "the walls hold the egg";
        // The y axis points down. The lower limit is 122 - 60 = 62 below the centre, and the eggs
        // started at 40, so an egg that did not fall fails here.
        EXPECT_GT(egg->y(), floorY - 60) << "the egg has fallen to the floor";
    }
    EXPECT_NEAR(eggs[0]->y(), eggs[1]->y(), 1e-6) << "two ingredients pass through each other";
    int sensed = 0;
    // The order of the two objects in an event is not relied on, so each test looks at both sides
    // of the pair.
    for (const auto& [a, b] : began) {
        const bool withSensor = a == sensorAnchor.get() || b == sensorAnchor.get();
        const bool eggWithEgg = (a == eggs[0].get() && b == eggs[1].get()) || (a == eggs[1].get() && b == eggs[0].get());
        EXPECT_FALSE(eggWithEgg);
        sensed += withSensor ? 1 : 0;
    }
    // Exactly one start for each egg: zero would mean that the masks do not match, and more that
    // an egg left the sensor and entered again.
    EXPECT_EQ(sensed, 2) << "the sensor reports each egg";
    physics.stop();
}

// ---- skeletons and emitters ------------------------------------------------------------------

TEST_F(MinigameArtTest, EverySkeletonLoadsThroughItsMappingWithItsAnimations) {
    // A skeleton's configuration and the animation names that code playing it depends on.
    struct Case {
        TablePtr config;
        std::vector<std::string> animations;
    };
    std::vector<Case> cases;
    for (const char* type : {"bowl", "grater", "lemon", "milk", "olive", "panhold", "seasonings", "tomatosauce", "vinegar", "water"})
        cases.push_back({game::SkeletonSheets::holdConfig(type), {"appear", "hold", "release"}});
    cases.push_back({game::SkeletonSheets::timingConfig("BreakEgg", "breakegg"), {"appear", "success", "fail", "return"}});
    cases.push_back({game::SkeletonSheets::timingConfig("MashPotato", "mashpotato"), {"appear", "success", "fail", "return"}});
    cases.push_back({game::SkeletonSheets::mixerConfig(), {"mixerclose", "mixeron"}});
    cases.push_back({game::SkeletonSheets::ovenConfig(), {"ovenclosing", "turnoff"}});
    cases.push_back({game::SkeletonSheets::panConfig(), {"pancooking"}});
    // The pan skeleton is built both without a name and for the named recipient sheet, and must
    // animate in both forms.
    cases.push_back({game::SkeletonSheets::panConfig("pan"), {"pancooking"}});
    cases.push_back({game::SkeletonSheets::ovenFireConfig(), {"ovenfire", "turnoff"}});
    for (Case& c : cases) {
        const std::string json = c.config->get("json").asString();
        auto skeleton = qv::QVSkeleton::new_(gametest::withAnimations(c.config, c.animations));
        ASSERT_TRUE(skeleton) << json;
        skeleton->updateWorldTransform();
        // A slot without a picture means that its attachment was not mapped to a sheet and frame,
        // so the walk covers the whole mapping of the skeleton.
        for (const auto& slot : skeleton->data()->slots())
            EXPECT_TRUE(skeleton->getObjectFromSlot(slot.name)) << json << " " << slot.name;
        for (const std::string& a : c.animations) EXPECT_TRUE(skeleton->hasAnimation(a)) << json << " " << a;
    }
}

TEST_F(MinigameArtTest, StepAttachmentsDrawFromTheSheetTheSkeletonNames) {
    // The attachment is put into the slot, and its picture must then come from the module's
    // texture.
    struct Case {
        TablePtr config;
        std::string slot, attachment, module;
    };
    // The part before the slash does not settle the sheet alone. The same utensil_panred
    // attachment comes from pan-sheet in the pan skeleton and from panhold-sheet in the hold
    // skeleton, so the mapping depends on the configuration. A slot name may contain spaces, as in
    // "chili salt pepper".
    const Case cases[] = {
        {game::SkeletonSheets::panConfig("pan"), "utensil_pangray", "minigames_growingturnoff/utensil_panred",
         "assets.MinigameRecipients.pan-sheet"},
        {game::SkeletonSheets::holdConfig("seasonings"), "chili salt pepper", "minigames_growinghold/growing_pepper",
         "assets.ContentMinigame.MinigameHold.seasonings-sheet"},
        {game::SkeletonSheets::holdConfig("bowl"), "growing_bowl", "minigames_growingturnoff/utensil_bowlgreen",
         "assets.ContentMinigame.MinigameHold.bowl-sheet"},
        {game::SkeletonSheets::holdConfig("panhold"), "growing_pan", "minigames_growingturnoff/utensil_panred",
         "assets.ContentMinigame.MinigameHold.panhold-sheet"},
        {game::SkeletonSheets::holdConfig("grater"), "growing_parmesan", "minigames_growinghold/growing_nutmeg",
         "assets.ContentMinigame.MinigameHold.grater-sheet"},
    };
    for (const Case& c : cases) {
        auto skeleton = qv::QVSkeleton::new_(c.config);
        // The swap comes before the update, and the picture is read after it, so what is checked
        // is the new attachment and not the one from the setup.
        skeleton->setAttachment(c.slot, c.attachment);
        skeleton->updateWorldTransform();
        auto picture = skeleton->getObjectFromSlot(c.slot);
        ASSERT_TRUE(picture) << c.attachment;
        EXPECT_EQ(textureOf(picture), sheetTexture(c.module)) << c.attachment;
    }
    // Shows that the bowl case above can tell the sheets apart: if both had one texture, a wrong
    // mapping would pass unnoticed.
    EXPECT_NE(sheetTexture("assets.ContentMinigame.MinigameHold.bowl-sheet"),
              sheetTexture("assets.MinigameRecipients.utensil_bowlgreen-sheet"));

    // The stand mixer takes its bowl from the recipient sheet, the rest from its own.
    auto mixer = qv::QVSkeleton::new_(game::SkeletonSheets::mixerConfig());
    mixer->updateWorldTransform();
    EXPECT_EQ(textureOf(mixer->getObjectFromSlot("utensil_bowlgreen")),
              sheetTexture("assets.MinigameRecipients.utensil_bowlgreen-sheet"));
    EXPECT_EQ(textureOf(mixer->getObjectFromSlot("utensil_mixerbase")), sheetTexture("assets.MinigameRecipients.mixer-sheet"));
}

TEST_F(MinigameArtTest, EveryEmitterFileNamesATextureThatExists) {
    for (const char* name : {"olive", "vinegar", "milk", "tomato", "doughdark", "doughlight", "glaze", "water", "lemon",
                             "carrot", "parmesan", "nutmeg", "salt", "pepper", "chili", "potato", "pansmoke"}) {
        auto text = engine::files::readFile(engine::files::pathFor(std::string("assets/Particles/") + name + ".json"));
        // The text is optional and is dereferenced on the next line, so a file that cannot be read
        // has to end the test here.
        ASSERT_TRUE(text) << name;
        TablePtr params = engine::json::decode(*text).value.tableOr();
        ASSERT_TRUE(params) << name;
        // The texture name is resolved like any resource path, so it must be written relative to
        // the resource folder and not to the emitter file.
        EXPECT_TRUE(engine::files::exists(engine::files::pathFor(params->get("textureFileName").asString()))) << name;
        // A missing count reads as 0 and fails as well, because such an emitter could show
        // nothing.
        EXPECT_GT(params->get("maxParticles").numberOr(0), 0) << name;
    }
}

} // namespace
