// Every picture and body the forty recipe scripts name is in the generated asset catalogue, found
// by the catalogue's own rules: ingredient pictures as one-frame sheets of MinigameIngredients,
// recipients as sheets of MinigameRecipients named like their frame, the cooking pan's attachment
// in the pan sheet, hold attachments in the sheet of their hold type, and a body for every
// dragged name (its own, or the fallback body).

#include "game/Constants.hpp"
#include "game/RecipesData/RecipeLoader.hpp"
#include "game/assets/General/GameShapes.hpp"
#include "game/assets/SheetInfo.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "tests/game/AssetFixture.hpp"

#include <set>
#include <string>
#include <vector>

namespace game::RecipesData::testing {
namespace {

// The list is kept by hand: a recipe that is not named here is not checked by either case below.
const std::vector<std::string> kScripts = {
    "FriedEgg", "SpaghettiAlSugo", "GreenSalad", "GarlicMashedPotatoes", "HotDog", "Omelet", "GlazedCarrots",
    "MacNCheese", "SausageBake", "Meatballs", "CeasarSalad", "Hamburger", "SteakParmigiana",
    "CheeseStuffedPeppers", "BeefStroganoff", "SpaghettiAllaBolognese", "ChilliConCarne", "EggNog", "WhiteCake",
    "MoltenLavaCake", "StuffedMushrooms", "Meatloaf", "FilipinoChickenSopas", "AppleCinnamonBundtCake",
    "CarrotNChocolateCake", "ChilliBeanVeggieBurger", "RosemaryFries", "OnionRings", "GlazedDonuts",
    "FriedChicken", "DeepFriedMushrooms", "JackedPotato", "ChocolateMousse", "ChickenPie", "BlueberryMuffin",
    "BBQChickenSalad", "PeanutButterBread", "BrazilianCheeseBread", "CarrotAppleBlendedJuice", "ApplePancake",
};

// A frame of a sheet module, each with the place that names it.
struct FrameUse {
    // The place takes part in the ordering, so a frame used by two steps stays in the set twice
    // and a failure is reported for each of them. Sheet and frame alone would keep only the first
    // place.
    std::string sheetModule, frame, where;
    bool operator<(const FrameUse& o) const {
        return std::tie(sheetModule, frame, where) < std::tie(o.sheetModule, o.frame, o.where);
    }
};

// Collects what the scripts refer to before anything is looked up. Frames are checked against
// sheets, dragged names against bodies; a picture that is only shown goes into the first set
// alone.
struct ArtUse {
    std::set<FrameUse> frames;
    std::set<std::string> dragged;
};

// A skeleton attachment is "<folder>/<frame>"; its picture is the frame of that name.
std::string frameOfAttachment(const std::string& attachment) { return attachment.substr(attachment.find('/') + 1); }

// Adds the art of one step to the set, choosing the branch by the alternative that the step's
// params hold. A kind without a branch adds nothing. The index is printed as given, so callers
// pass it counted from 1.
void gatherArt(ArtUse& use, const std::string& script, std::size_t index, const MinigameStep& step) {
    const PathGlobals& p = paths();
    const std::string where = script + " step " + std::to_string(index);
    auto ingredient = [&](const std::string& name) {
        // An ingredient has a sheet of its own, named after its single frame: "drag_egg" becomes
        // frame "drag_egg" of the module ending in "drag_egg-sheet".
        use.frames.insert({p.minigameIngredientsResourcesPath + name + "-sheet", name, where});
    };
    auto recipient = [&](const std::string& name) {
        use.frames.insert({p.minigameRecipientsContentResourcesPath + name + "-sheet", name, where});
    };
    if (const auto* t = std::get_if<TimingBarStep>(&step.params)) {
        recipient(t->recipientOrDefault());
    } else if (const auto* a = std::get_if<AddStep>(&step.params)) {
        recipient(*a->recipientName);
        for (const AddEntry& entry : a->stepsOrDefault()) {
            ingredient(*entry.dragImage);
            use.dragged.insert(*entry.dragImage);
        }
    } else if (const auto* d = std::get_if<DipStep>(&step.params)) {
        recipient(*d->recipientName);
        for (const DipEntry& entry : d->stepsOrDefault()) {
            ingredient(*entry.dragImage);
            ingredient(*entry.dippedImage);
            use.dragged.insert(*entry.dragImage);
            // The dipped picture needs a body as well as a frame, unlike the assembled picture in
            // the next branch, which is only looked up as a frame.
            use.dragged.insert(*entry.dippedImage);
        }
    } else if (const auto* as = std::get_if<AssembleStep>(&step.params)) {
        for (const AssembleEntry& entry : *as->steps) {
            ingredient(*entry.dragImage);
            ingredient(*entry.assembleImage);
            use.dragged.insert(*entry.dragImage);
        }
    } else if (const auto* turnOff = std::get_if<TurnOffStep>(&step.params)) {
        // The steps are a list of bars, each a list of item names, and a bar may be empty.
        // "bakingTray" is an item without an ingredient picture or a dragged body here, so it is
        // passed over for both sets.
        for (const auto& bar : *turnOff->steps)
            for (const std::string& item : bar)
                if (item != "bakingTray") {
                    ingredient(item);
                    use.dragged.insert(item);
                }
        if (turnOff->recipientAttachment)
            use.frames.insert({p.minigameRecipientsContentResourcesPath + "pan-sheet",
                               frameOfAttachment(*turnOff->recipientAttachment), where});
    } else if (const auto* h = std::get_if<HoldStep>(&step.params)) {
        recipient(*h->recipient);
        for (const HoldEntry& entry : h->stepsOrDefault()) {
            // An attachment is optional, as with a grater that names none. The type name can be
            // read without a test because loading refuses a hold entry that lacks it.
            if (!entry.attachment) continue;
            use.frames.insert({p.minigameHoldContentResourcesPath + *entry.typeName + "-sheet",
                               frameOfAttachment(*entry.attachment), where});
        }
    }
}

class RecipeArtTest : public gametest::AssetFixture {
protected:
    // The asset fixture is set up first and torn down last. The tutorial test answers false
    // throughout, so the scripts are built as they are outside the tutorial.
    void SetUp() override {
        AssetFixture::SetUp();
        registerRecipeScripts(scripts);
        setTutorialTest([] { return false; });
    }
    void TearDown() override {
        // The hook is removed so that it does not outlive the case that installed it.
        setTutorialTest(nullptr);
        AssetFixture::TearDown();
    }

    // Loads every listed script and merges its art into one set. A script that fails its load
    // checks throws here and ends the case before any picture is looked up.
    ArtUse gatherAll() {
        ArtUse use;
        for (const std::string& name : kScripts) {
            RecipeScriptPtr script = loadRecipeScript(paths().recipeDataPath + name, {}, scripts);
            for (std::size_t i = 0; i < script->minigames.size(); ++i) gatherArt(use, name, i + 1, *script->minigames[i]);
        }
        return use;
    }

    // Holds the recipe scripts only and is passed to each load; the sheets are fetched through
    // qv::require without it.
    qv::ModuleRegistry scripts;
};

TEST_F(RecipeArtTest, EveryPictureTheScriptsNameIsAFrameOfItsSheet) {
    const ArtUse use = gatherAll();
    // With nothing gathered the loop below would pass without checking a thing.
    ASSERT_FALSE(use.frames.empty());
    for (const FrameUse& frame : use.frames) {
        engine::TablePtr info = qv::require(frame.sheetModule).tableOr();
        // A missing sheet ends the case, since there is no table to search. A missing frame is
        // only recorded, so one run lists all of them as long as the sheets exist.
        ASSERT_TRUE(info) << frame.where << ": no sheet " << frame.sheetModule;
        EXPECT_TRUE(SheetInfo::getFrameIndex(info, frame.frame).has_value())
            << frame.where << ": " << frame.sheetModule << " has no frame " << frame.frame;
    }
}

TEST_F(RecipeArtTest, EveryDraggedNameHasABodyOrTakesTheFallback) {
    const ArtUse use = gatherAll();
    const engine::TablePtr shapes = GameShapes::physicsData(0.25);
    // Counts the names that have a body of their own. Without this count the case would also pass
    // if every lookup fell through to the fallback.
    std::size_t own = 0;
    for (const std::string& name : use.dragged) {
        const std::string body = GameShapes::ingredientBodyName(shapes, name);
        EXPECT_TRUE(body == name || body == GameShapes::kFallbackIngredientBody) << name;
        if (body == name) ++own;
        EXPECT_FALSE(GameShapes::get(shapes, body).empty()) << name << " moves with " << body;
    }
    // "drag_apple" is dragged by the scripts and has its own body.
    EXPECT_GE(own, 1u);
}

} // namespace
} // namespace game::RecipesData::testing
