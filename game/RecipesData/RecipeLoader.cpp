/*
 * Makes recipe scripts loadable by module path and hands them out checked. registerRecipeScripts
 * has to run first: it gives the registry a loader for each table entry, under recipeDataPath plus
 * the entry's name. loadRecipeScript then runs that loader, which builds the script for the
 * present LoadMoment, and passes the result through checkRecipeScript. The tutorial test is shared
 * state: setTutorialTest writes it and each LoadMoment reads it.
 */
#include "game/RecipesData/RecipeLoader.hpp"

#include "game/RecipesData/RecipeChecks.hpp"
#include "game/RecipesData/RecipeScripts.hpp"
#include "game/Utils/Utils.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVUnrequire.hpp"

#include <exception>

namespace game::RecipesData {

namespace {
// The function-local static is built on first use, so setTutorialTest finds it ready even when
// called during static initialisation. It starts out empty.
std::function<bool()>& tutorialTest() {
    static std::function<bool()> test;
    return test;
}

// Names the recipe for error texts: the quoted name with the path in brackets, or the bare path
// when the name is empty.
std::string describe(const std::string& modulePath, const std::string& recipeName) {
    if (recipeName.empty()) return modulePath;
    return "\"" + recipeName + "\" (" + modulePath + ")";
}
} // namespace

bool LoadMoment::tutorialStepPending() const {
    const auto& test = tutorialTest();
    // The test is looked up on each call, so one set after this moment was made still counts.
    // Calling an empty std::function would throw, hence the fallback.
    return test ? test() : Utils::boolFunction();
}

// The screen sizes are a snapshot taken here, unlike the tutorial answer, which is worked out when
// asked for.
LoadMoment LoadMoment::now() {
    LoadMoment moment;
    moment.screenWidth = qv::screenWidth();
    moment.screenHeight = qv::screenHeight();
    return moment;
}

// Replaces any earlier test; passing an empty function brings the fallback back.
void setTutorialTest(std::function<bool()> test) {
    tutorialTest() = std::move(test);
}

// A name here is also the end of its module path, so renaming an entry changes the path that loads
// it. The table is static, so the returned reference stays valid.
const std::vector<RecipeScriptEntry>& recipeScriptEntries() {
    static const std::vector<RecipeScriptEntry> entries = {
        // Book 1
        {"FriedEgg", &FriedEgg},
        {"SpaghettiAlSugo", &SpaghettiAlSugo},
        {"GreenSalad", &GreenSalad},
        {"GarlicMashedPotatoes", &GarlicMashedPotatoes},
        {"HotDog", &HotDog},
        {"Omelet", &Omelet},
        {"GlazedCarrots", &GlazedCarrots},
        {"MacNCheese", &MacNCheese},
        {"SausageBake", &SausageBake},
        {"Meatballs", &Meatballs},
        // Book 2
        {"CeasarSalad", &CeasarSalad},
        {"Hamburger", &Hamburger},
        {"SteakParmigiana", &SteakParmigiana},
        {"CheeseStuffedPeppers", &CheeseStuffedPeppers},
        {"BeefStroganoff", &BeefStroganoff},
        {"SpaghettiAllaBolognese", &SpaghettiAllaBolognese},
        {"ChilliConCarne", &ChilliConCarne},
        {"EggNog", &EggNog},
        {"WhiteCake", &WhiteCake},
        {"MoltenLavaCake", &MoltenLavaCake},
        // Book 3
        {"StuffedMushrooms", &StuffedMushrooms},
        {"Meatloaf", &Meatloaf},
        {"FilipinoChickenSopas", &FilipinoChickenSopas},
        {"AppleCinnamonBundtCake", &AppleCinnamonBundtCake},
        {"CarrotNChocolateCake", &CarrotNChocolateCake},
        {"ChilliBeanVeggieBurger", &ChilliBeanVeggieBurger},
        {"RosemaryFries", &RosemaryFries},
        {"OnionRings", &OnionRings},
        {"GlazedDonuts", &GlazedDonuts},
        {"FriedChicken", &FriedChicken},
        // Book 4
        {"DeepFriedMushrooms", &DeepFriedMushrooms},
        {"JackedPotato", &JackedPotato},
        {"ChocolateMousse", &ChocolateMousse},
        {"ChickenPie", &ChickenPie},
        {"BlueberryMuffin", &BlueberryMuffin},
        {"BBQChickenSalad", &BBQChickenSalad},
        {"PeanutButterBread", &PeanutButterBread},
        {"BrazilianCheeseBread", &BrazilianCheeseBread},
        {"CarrotAppleBlendedJuice", &CarrotAppleBlendedJuice},
        {"ApplePancake", &ApplePancake},
    };
    return entries;
}

void registerRecipeScripts(qv::ModuleRegistry& registry) {
    for (const RecipeScriptEntry& entry : recipeScriptEntries()) {
        RecipeScriptBuilder build = entry.build;
        // The lambda copies the builder and calls LoadMoment::now() when it runs, not at
        // registration, so each build gets the screen size of its own time.
        registry.registerModule(game::paths().recipeDataPath + entry.name,
                                [build](const std::string&) { return engine::Value(build(LoadMoment::now())); });
    }
}

RecipeScriptPtr loadRecipeScript(const std::string& modulePath, const std::string& recipeName,
                                 qv::ModuleRegistry& registry) {
    const std::string recipe = describe(modulePath, recipeName);
    // rfind from position 0 can match only at the start, which makes this a prefix test. A module
    // registered outside the recipe path is refused before its loader runs.
    if (modulePath.rfind(game::paths().recipeDataPath, 0) != 0 || !registry.hasLoader(modulePath))
        throw RecipeScriptError("Recipe " + recipe + " is refused: no recipe script is named " + modulePath);
    // The registry is used directly, not through the memo of `require`, which would hand back
    // the previous load's records while they are still alive.
    engine::Value value;
    try {
        value = registry.load(modulePath);
    } catch (const std::exception& e) {
        // The module is unrequired on this path as well as after a successful load, before the
        // error is passed on with the recipe's name.
        qv::unrequire(registry, modulePath);
        throw RecipeScriptError("Recipe " + recipe + " is refused: its script failed to load: " + e.what());
    }
    qv::unrequire(registry, modulePath);
    RecipeScriptPtr script = value.asObjectOf<RecipeScript>();
    // A module that loaded but holds something else ends here; this test must come before *script
    // is read.
    if (!script) throw RecipeScriptError("Recipe " + recipe + " is refused: " + modulePath + " is not a recipe script");
    checkRecipeScript(*script, recipe);
    return script;
}

} // namespace game::RecipesData
