/*
 * Loads all forty recipe scripts and holds them to fixed totals and value sets, so a changed
 * script shows up as a difference in numbers or names. kBooks supplies the script names in book
 * order, and the fixture's load turns a name into a script of minigame steps. The value test
 * passes each step to gather, which adds what the step uses to one shared Usage, and compares the
 * result after the last script. A script edit that brings in a new image, guide size or attachment
 * therefore needs the matching expected list changed too.
 */
#include "RecipeFixture.hpp"

#include "game/RecipesData/RecipeGrading.hpp"

#include <map>
#include <set>

namespace game::RecipesData::testing {
namespace {

// One row per book and ten names per row, in the same order as recipeScriptEntries, which the
// first test compares entry by entry. The names are lookup keys passed to load as they stand, so a
// spelling such as "CeasarSalad" has to match its entry exactly.
const std::vector<std::vector<std::string>> kBooks = {
    {"FriedEgg", "SpaghettiAlSugo", "GreenSalad", "GarlicMashedPotatoes", "HotDog", "Omelet", "GlazedCarrots",
     "MacNCheese", "SausageBake", "Meatballs"},
    {"CeasarSalad", "Hamburger", "SteakParmigiana", "CheeseStuffedPeppers", "BeefStroganoff", "SpaghettiAllaBolognese",
     "ChilliConCarne", "EggNog", "WhiteCake", "MoltenLavaCake"},
    {"StuffedMushrooms", "Meatloaf", "FilipinoChickenSopas", "AppleCinnamonBundtCake", "CarrotNChocolateCake",
     "ChilliBeanVeggieBurger", "RosemaryFries", "OnionRings", "GlazedDonuts", "FriedChicken"},
    {"DeepFriedMushrooms", "JackedPotato", "ChocolateMousse", "ChickenPie", "BlueberryMuffin", "BBQChickenSalad",
     "PeanutButterBread", "BrazilianCheeseBread", "CarrotAppleBlendedJuice", "ApplePancake"},
};

// What the forty scripts use, gathered by walking every step.
struct Usage {
    // The sets drop repeats: they tell which values occur somewhere in the scripts, not how often
    // or in which recipe.
    std::set<double> sliceSizes;
    std::set<double> itemYOffsets;
    // Plain counts, because an absent offset has no value that a set could hold.
    std::size_t itemsWithoutYOffset = 0, itemsWithXOffset = 0;
    std::set<std::string> sliceOffsetKeys;
    std::set<std::pair<double, double>> cutPairs;
    std::set<std::string> ingredientImages, sliceTypes, mixTypes, holdAttachments;
};

// A step holds one kind of parameters, so at most one branch runs; timing bar steps match none and
// add nothing. Fields read with a bare * must be set in the script, while those behind an if or an
// OrDefault call may be missing.
void gather(Usage& usage, const MinigameStep& step) {
    if (const auto* s = std::get_if<SliceStep>(&step.params)) {
        // The perfect limit comes first and the fail limit second, the order in which the allowed
        // pairs are written in the test.
        usage.cutPairs.insert({s->resultsForCutDifference->perfectDiff, s->resultsForCutDifference->failDiff});
        for (const SliceItem& item : s->stepsOrDefault()) {
            usage.sliceTypes.insert(*item.ingredientType);
            // Tests for presence and not for the value, so an offset of 0 would be collected as a
            // value and not counted as missing.
            if (item.yOffset)
                usage.itemYOffsets.insert(*item.yOffset);
            else
                ++usage.itemsWithoutYOffset;
            if (item.xOffset) ++usage.itemsWithXOffset;
            for (const SliceGuide& guide : item.slicesOrDefault()) {
                // Taken before the offsets are looked at, since a guide without offsets still has
                // a size. A guide that names no size adds the default one, so the expected set
                // covers that value as well.
                usage.sliceSizes.insert(guide.sizeOrDefault());
                if (!guide.sliceOffsets) continue;
                const SliceOffsets& o = *guide.sliceOffsets;
                // From here on only the names of the offsets in use are kept, not their values.
                if (o.primaryXOffset) usage.sliceOffsetKeys.insert("primaryXOffset");
                if (o.primaryYOffset) usage.sliceOffsetKeys.insert("primaryYOffset");
                if (o.secondaryXOffset) usage.sliceOffsetKeys.insert("secondaryXOffset");
                if (o.secondaryYOffset) usage.sliceOffsetKeys.insert("secondaryYOffset");
                if (o.hidePrimary) usage.sliceOffsetKeys.insert("hidePrimary");
                if (o.hideSecondary) usage.sliceOffsetKeys.insert("hideSecondary");
            }
        }
    } else if (const auto* a = std::get_if<AddStep>(&step.params)) {
        for (const AddEntry& entry : a->stepsOrDefault()) usage.ingredientImages.insert(*entry.dragImage);
    } else if (const auto* d = std::get_if<DipStep>(&step.params)) {
        for (const DipEntry& entry : d->stepsOrDefault()) {
            // An item can look different before and after dipping, so both images count as
            // ingredient images; assemble steps below add two images per entry in the same way.
            usage.ingredientImages.insert(*entry.dragImage);
            usage.ingredientImages.insert(*entry.dippedImage);
        }
    } else if (const auto* as = std::get_if<AssembleStep>(&step.params)) {
        for (const AssembleEntry& entry : *as->steps) {
            usage.ingredientImages.insert(*entry.dragImage);
            usage.ingredientImages.insert(*entry.assembleImage);
        }
    } else if (const auto* t = std::get_if<TurnOffStep>(&step.params)) {
        // The steps are a list of bars, each a list of item names. The baking tray appears among
        // the items but is no ingredient, so it is left out of the image set.
        for (const auto& bar : *t->steps)
            for (const std::string& itemName : bar)
                if (itemName != "bakingTray") usage.ingredientImages.insert(itemName);
    } else if (const auto* m = std::get_if<MixStep>(&step.params)) {
        for (const MixEntry& entry : *m->steps) usage.mixTypes.insert(*entry.typeName);
    } else if (const auto* h = std::get_if<HoldStep>(&step.params)) {
        for (const HoldEntry& entry : h->stepsOrDefault())
            if (entry.attachment) usage.holdAttachments.insert(*entry.attachment);
    }
}

class AllRecipesTest : public RecipeFixture {
protected:
    // Books and recipes count from 1: loadAt(4, 3) reads row 3, column 2, "ChocolateMousse". A 0
    // wraps round to the largest size_t, and at() then throws instead of reading outside the
    // table.
    RecipeScriptPtr loadAt(std::size_t book, std::size_t recipe) { return load(kBooks.at(book - 1).at(recipe - 1)); }
};

TEST_F(AllRecipesTest, TheFortyScriptsLoadWithTheirBookTotalsAndKinds) {
    ASSERT_EQ(recipeScriptEntries().size(), 40u);
    // One total per row of kBooks, read by the same index, so a further book needs a further
    // number. They add up to the 248 checked at the end: 50 + 70 + 74 + 54.
    const std::size_t bookTotals[] = {50, 70, 74, 54};
    std::size_t steps = 0;
    std::map<MinigameKind, std::size_t> byKind;
    // Runs on across the books and is not reset: the first recipe of the second book is entry 10.
    std::size_t entry = 0;
    for (std::size_t book = 0; book < kBooks.size(); ++book) {
        std::size_t bookSteps = 0;
        for (const std::string& name : kBooks[book]) {
            EXPECT_EQ(recipeScriptEntries().at(entry++).name, name) << "book order";
            RecipeScriptPtr script = load(name); // throws when a check fails
            EXPECT_GE(script->minigames.size(), 2u) << name;
            EXPECT_LE(script->minigames.size(), 10u) << name;
            bookSteps += script->minigames.size();
            // The operator starts a kind at 0 when it is first met. A kind that no script uses
            // would be missing from the map altogether, and the comparison with the expected map
            // would fail for that too.
            for (const MinigameStepPtr& step : script->minigames) ++byKind[step->kind()];
        }
        EXPECT_EQ(bookSteps, bookTotals[book]) << "book " << book + 1;
        steps += bookSteps;
    }
    EXPECT_EQ(steps, 248u);
    // These counts also add up to 248, so a step that changes its kind shifts two numbers here and
    // leaves the totals above as they are.
    const std::map<MinigameKind, std::size_t> expected = {
        {MinigameKind::Slice, 32}, {MinigameKind::TimingBar, 24}, {MinigameKind::Add, 51},     {MinigameKind::TurnOff, 67},
        {MinigameKind::Hold, 40},  {MinigameKind::Mix, 23},       {MinigameKind::Assemble, 6}, {MinigameKind::Dip, 5},
    };
    EXPECT_EQ(byKind, expected);
}

TEST_F(AllRecipesTest, TheScriptsKeepToTheValuesTheMinigamesExpect) {
    // One collection for all forty scripts: the sets below can be compared only after the loop,
    // while rules that hold for every single step are checked inside it.
    Usage usage;
    for (const auto& book : kBooks)
        for (const std::string& name : book) {
            RecipeScriptPtr script = load(name);
            for (const MinigameStepPtr& step : script->minigames) {
                gather(usage, *step);
                if (const auto* h = std::get_if<HoldStep>(&step->params)) {
                    EXPECT_EQ(h->resultsForPercentDifference->perfectDiff, 5);
                    EXPECT_EQ(h->resultsForPercentDifference->failDiff, 20);
                }
                if (const auto* m = std::get_if<MixStep>(&step->params)) {
                    EXPECT_EQ(m->steps->size(), 1u) << name;
                    EXPECT_EQ(m->resultsForErrorAverage->failDiff, 9);
                }
                if (const auto* t = std::get_if<TurnOffStep>(&step->params)) {
                    EXPECT_EQ(t->steps->size(), 1u) << name;
                }
            }
        }

    // Equality works in both directions: the test fails when a script brings a new size and also
    // when the last use of a listed size disappears.
    EXPECT_EQ(usage.sliceSizes, (std::set<double>{100, 120, 130, 160, 200, 240, 250, 280, 300, 330}));
    EXPECT_EQ(usage.itemYOffsets, (std::set<double>{-20, -30, -50}));
    EXPECT_EQ(usage.itemsWithoutYOffset, 1u); // the sausage of Sausage Bake
    EXPECT_EQ(usage.itemsWithXOffset, 0u);
    // gather would also note "secondaryXOffset" and "hideSecondary"; their absence here states
    // that no script uses them.
    EXPECT_EQ(usage.sliceOffsetKeys,
              (std::set<std::string>{"primaryXOffset", "primaryYOffset", "secondaryYOffset", "hidePrimary"}));
    // Looser than the set comparisons: each pair found must be one of the three allowed, but an
    // allowed pair that no script uses goes unnoticed.
    for (const auto& pair : usage.cutPairs) {
        const std::set<std::pair<double, double>> allowed = {{4, 30}, {5, 20}, {2, 20}};
        EXPECT_TRUE(allowed.count(pair)) << pair.first << " / " << pair.second;
    }

    const std::set<std::string> ingredientImages = {
        "assemble_burguerbreadbottom", "assemble_burguerbreadtop", "assemble_burguerhamburguer",
        "assemble_burguerlettuce", "assemble_burgueronion", "assemble_burguertomato", "assemble_cheesepepperbottom",
        "assemble_cheesepepperfill", "assemble_cheesepeppertop", "assemble_chiliburguerbreadbottom",
        "assemble_chiliburguerbreadtop", "assemble_chiliburguerhamburguer", "assemble_chiliburguermayonnaise",
        "assemble_hotdogbreadbottom", "assemble_hotdogbreadtop", "assemble_hotdogmustard", "assemble_hotdogsausage",
        "assemble_hotdogtomatosauce", "assemble_mushroombase", "assemble_mushroomfill", "assemble_mushroomolive",
        "assemble_potatobottom", "assemble_potatofill", "assemble_potatotop", "drag_apple", "drag_bakingpowder",
        "drag_barbecuesauce", "drag_beans", "drag_beef01", "drag_beef02", "drag_beefslice", "drag_blueberry",
        "drag_breadcrumbs", "drag_breaddice", "drag_butter", "drag_carrot", "drag_celery", "drag_cheese",
        "drag_chickencooked", "drag_chickendice", "drag_chickenleg01", "drag_chickenleg02", "drag_chili",
        "drag_chiliburguer", "drag_chocolatebar", "drag_chocolatemelt", "drag_cinnamon", "drag_cream", "drag_donut01",
        "drag_donut02", "drag_donutraw", "drag_egg", "drag_eggyolk", "drag_flour", "drag_garlic", "drag_gingerroot",
        "drag_hamburguer", "drag_hamburguerraw", "drag_lettuce", "drag_macaronicooked", "drag_macaroniraw",
        "drag_mayonnaise", "drag_milk", "drag_mincedmeat", "drag_mushroom", "drag_mushroom01", "drag_mushroom02",
        "drag_mushroom03", "drag_mustard", "drag_noodles", "drag_olive", "drag_onionchop", "drag_onionring01",
        "drag_onionring02", "drag_onionslice", "drag_paprika", "drag_parsley", "drag_peanutbutter", "drag_pepperchop",
        "drag_pepperfilled", "drag_potato", "drag_potatodice", "drag_potatomash", "drag_rosemary", "drag_salt",
        "drag_sausage", "drag_sausageslice", "drag_sugar", "drag_tomatocan", "drag_tomatochop", "drag_tomatosauce",
        "drag_tomatoslice", "drag_vanilla", "drag_water", "drag_worcestersauce"};
    // Guards the list itself: a name typed twice would collapse in the set and bring the size
    // below 95.
    EXPECT_EQ(ingredientImages.size(), 95u);
    EXPECT_EQ(usage.ingredientImages, ingredientImages);

    EXPECT_EQ(usage.sliceTypes,
              (std::set<std::string>{"draw_apple", "draw_beef", "draw_breadhamburguer", "draw_breadhotdog",
                                     "draw_breadslice", "draw_carrot", "draw_celery", "draw_cheese", "draw_garlic",
                                     "draw_hotdogsausage", "draw_mushroom", "draw_onion", "draw_pepper", "draw_potato",
                                     "draw_tomato"}));
    EXPECT_EQ(usage.mixTypes,
              (std::set<std::string>{"mix_bbqchickensalad", "mix_blueberrymuffin", "mix_bolognese", "mix_cheesepeppers",
                                     "mix_chiliburger", "mix_chilicarne", "mix_chocolate", "mix_donutdough",
                                     "mix_donutglaze", "mix_donutliquid", "mix_friedchicken", "mix_greensalad",
                                     "mix_mashedpotato", "mix_meatloaf", "mix_omelet", "mix_onionrings",
                                     "mix_parmigiana", "mix_stroganoff", "mix_stuffedmushroom"}));
    EXPECT_EQ(usage.holdAttachments,
              (std::set<std::string>{"minigames_growingturnoff/utensil_bowlgreen",
                                     "minigames_growingturnoff/utensil_pangray",
                                     "minigames_growingturnoff/utensil_panred", "minigames_growinghold/growing_pepper",
                                     "minigames_growinghold/growing_chili", "minigames_growinghold/growing_carrot",
                                     "minigames_growinghold/growing_nutmeg"}));
}

TEST_F(AllRecipesTest, BlenderStepsAreTheFiveOfBookFourDraggingTheirItemsTowardsSeventyFive) {
    // Counted so that the test cannot pass by finding nothing: the checks inside the loop run only
    // for blender steps, and the final comparison demands five of them.
    std::size_t blenderSteps = 0;
    for (std::size_t book = 1; book <= 4; ++book)
        for (std::size_t recipe = 1; recipe <= 10; ++recipe) {
            RecipeScriptPtr script = loadAt(book, recipe);
            for (const MinigameStepPtr& step : script->minigames) {
                const auto* turnOffStep = std::get_if<TurnOffStep>(&step->params);
                // The null test has to come first, as get_if gives null for any other kind of
                // step.
                if (!turnOffStep || turnOffStep->minigameAction != "blender") continue;
                ++blenderSteps;
                EXPECT_EQ(book, 4u);
                // An ASSERT, because front() below has no defined result on an empty list.
                ASSERT_EQ(turnOffStep->steps->size(), 1u);
                const std::size_t items = turnOffStep->steps->front().size();
                EXPECT_GE(items, 2u);
                EXPECT_LE(items, 5u);
                EXPECT_EQ(turnOffStep->goalPercentOrDefault(), 75);
                EXPECT_TRUE(turnOffStep->blenderType.has_value());
            }
        }
    EXPECT_EQ(blenderSteps, 5u);
}

TEST_F(AllRecipesTest, SpotChecks) {
    EXPECT_EQ(load("ChickenPie")->minigames.size(), 10u);
    EXPECT_EQ(load("CarrotAppleBlendedJuice")->minigames.size(), 2u);

    for (const char* untimed : {"PeanutButterBread", "BrazilianCheeseBread"}) {
        RecipeScriptPtr script = load(untimed);
        for (const MinigameStepPtr& step : script->minigames) {
            const MinigameKind kind = step->kind();
            // Checked by the kind of step and not by a time limit field: the two scripts must
            // contain none of these four kinds.
            EXPECT_TRUE(kind != MinigameKind::Slice && kind != MinigameKind::Add && kind != MinigameKind::Assemble &&
                        kind != MinigameKind::Dip)
                << untimed << " " << step->minigameName;
        }
    }

    RecipeScriptPtr steak = load("SteakParmigiana");
    // The fourth step, as indices start at 0. The reference points into the script, so steak has
    // to stay in scope while coat is used.
    const TimeLimits& coat = *steak->minigames[3]->as<AddStep>().timeLimits;
    EXPECT_NEAR(coat.totalTime, 15, 1e-9);
    // Of 15 seconds, 7.51 left lies just over half and still earns the full grade, while 4.49 lies
    // just under 4.5, three tenths of the total, and earns nothing.
    EXPECT_EQ(gradeTimeLeft(coat, 7.51), 1);
    EXPECT_EQ(gradeTimeLeft(coat, 4.49), 0);
    EXPECT_EQ(steak->minigames[0]->as<TimingBarStep>().tapCount(), 2u);

    RecipeScriptPtr donuts = load("GlazedDonuts");
    EXPECT_EQ(*donuts->minigames[4]->as<MixStep>().velocityTolerance, 10);
    EXPECT_EQ(*donuts->minigames[7]->as<MixStep>().velocityTolerance, 10);

    for (const char* name : {"ChilliConCarne", "SpaghettiAllaBolognese"}) {
        RecipeScriptPtr script = load(name);
        const TurnOffStep& meat = script->minigames[2]->as<TurnOffStep>();
        EXPECT_EQ(meat.goalPercentOrDefault(), 50) << name;
        EXPECT_EQ(meat.growRateOrDefault(), 0.5) << name;
        // 47.5 and 52.5 both lie 2.5 from the goal of 50, so the full grade holds on either side
        // and at the goal itself. The 2.6 tested after the loop falls short of it, which places
        // the edge of the perfect range between 2.5 and 2.6.
        for (double stoppedAt : {47.5, 50.0, 52.5})
            EXPECT_EQ(gradeDeviation(DeviationRule::Percent, *meat.resultsForPercentDifference,
                                     std::abs(stoppedAt - meat.goalPercentOrDefault())),
                      1)
                << name << " " << stoppedAt;
        EXPECT_LT(gradeDeviation(DeviationRule::Percent, *meat.resultsForPercentDifference, 2.6), 1) << name;
    }

    EXPECT_EQ(load("RosemaryFries")->minigames[0]->minigameName, "Slice ingredients");
}

} // namespace
} // namespace game::RecipesData::testing
