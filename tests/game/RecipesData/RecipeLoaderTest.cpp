/*
 * Exercises loading from both sides: scripts that load must be fresh, independent records that fix
 * the tutorial state and screen size of their moment, and bad ones must be refused with a message
 * naming recipe and step. Refusals are tested by registering modules in the case's own registry
 * and reading the text of the error. The parameterised cases each spoil one value of a step and
 * place it behind a sound one. The closing cases cover the defaults of absent keys and the mapping
 * between steps and kinds.
 */
#include "RecipeFixture.hpp"

#include "engine/display/Runtime.hpp"
#include "game/RecipesData/RecipeBuilders.hpp"
#include "game/RecipesData/RecipeChecks.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"

#include <gmock/gmock.h>

#include <set>

namespace game::RecipesData::testing {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

class RecipeLoaderTest : public RecipeFixture {
protected:
    // One case loads the screen dimensions from a runtime local to it. Unloading after every case
    // keeps that size from reaching the next one.
    void TearDown() override {
        qv::QVScreenDimensions::unload();
        RecipeFixture::TearDown();
    }

    /// The message of the RecipeScriptError that loading `name` throws.
    std::string refusal(const std::string& name, const std::string& recipeName = {}) {
        // Only RecipeScriptError counts as a refusal; another exception type escapes and fails the
        // case. If the load succeeds, the failure is recorded and an empty text returned, so the
        // caller's matchers have something to run on.
        try {
            loadRecipeScript(name, recipeName, registry);
        } catch (const RecipeScriptError& e) {
            return e.what();
        }
        ADD_FAILURE() << name << " loaded";
        return {};
    }
};

TEST_F(RecipeLoaderTest, EachLoadBuildsIndependentRecordsEvenWhileThePreviousOneLives) {
    RecipeScriptPtr first = load("HotDog");
    RecipeScriptPtr second = load("HotDog");
    // Both pointers are held at once, so this compares two live records and not an address that
    // was freed and used again.
    ASSERT_NE(first, second);
    ASSERT_EQ(first->minigames.size(), second->minigames.size());
    for (std::size_t i = 0; i < first->minigames.size(); ++i) EXPECT_NE(first->minigames[i], second->minigames[i]);

    // What the recipe run writes into one load does not reach the other.
    first->minigames[0]->minigameEndCallback = [](double) {};
    first->minigames[0]->minigameName = "changed";
    EXPECT_FALSE(second->minigames[0]->minigameEndCallback);
    EXPECT_EQ(second->minigames[0]->minigameName, "Add sauce");
    // The module is forgotten after each load.
    EXPECT_FALSE(registry.isLoaded("RecipesData.HotDog"));
}

TEST_F(RecipeLoaderTest, FriedEggForgivesFailureExactlyWhenATutorialStepIsPendingAtLoad) {
    // The fixture's hook reads this flag each time it is asked, so changing it between the loads
    // is enough to switch the tutorial state.
    tutorialPending = true;
    RecipeScriptPtr duringTutorial = load("FriedEgg");
    // The tutorial step ends during the run: the loaded script keeps its flags.
    tutorialPending = false;
    RecipeScriptPtr afterTutorial = load("FriedEgg");

    ASSERT_EQ(duringTutorial->minigames.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_TRUE(duringTutorial->minigames[i]->dontPermitFailOrDefault());
        // Forgiving turns the failure value -1 into 0 and leaves earned points such as 0.5 alone.
        // Without the flag, -1 is passed on.
        EXPECT_EQ(duringTutorial->minigames[i]->reportedPoints(-1), 0);
        EXPECT_EQ(duringTutorial->minigames[i]->reportedPoints(0.5), 0.5);
        EXPECT_FALSE(afterTutorial->minigames[i]->dontPermitFailOrDefault());
        EXPECT_EQ(afterTutorial->minigames[i]->reportedPoints(-1), -1);
    }
}

TEST_F(RecipeLoaderTest, NoOtherRecipeForgivesFailureWhileTheTutorialRuns) {
    tutorialPending = true;
    for (const RecipeScriptEntry& entry : recipeScriptEntries()) {
        // The name is wrapped in a std::string so that the texts are compared and not two
        // pointers.
        if (std::string(entry.name) == "FriedEgg") continue;
        const RecipeScriptPtr script = load(entry.name);
        for (const MinigameStepPtr& step : script->minigames)
            EXPECT_FALSE(step->dontPermitFailOrDefault()) << entry.name << " " << step->minigameName;
    }
}

// Loads the same recipe before and after a resize. The offsets are worked out when the script is
// evaluated, so the second load must follow the new size while the first keeps the old one.
TEST_F(RecipeLoaderTest, AScriptLoadedAfterTheVisibleAreaChangedCarriesTheNewScreenSize) {
    engine::Runtime runtime({320, 480, 480, 320, 60});
    qv::QVScreenDimensions::load(runtime);

    // Returns the offsets by value, so the result does not depend on the script staying alive.
    auto thrownCarrotEnd = [](const RecipeScript& script) {
        const SliceItem& carrot = script.minigames[0]->as<SliceStep>().steps->at(1);
        return carrot.slices->front().sliceOffsetsOrDefault();
    };
    auto thrownOnionTop = [](const RecipeScript& script) {
        const SliceItem& onion = script.minigames[0]->as<SliceStep>().steps->at(2);
        return onion.slices->front().sliceOffsetsOrDefault();
    };

    RecipeScriptPtr before = load("SausageBake");
    const double widthBefore = qv::screenWidth();
    EXPECT_EQ(thrownCarrotEnd(*before).primaryYOffsetOrDefault(), -widthBefore);
    // The carrot end is thrown by the screen's width and the onion top by its height, so the two
    // together show that neither dimension stands in for the other.
    EXPECT_EQ(thrownOnionTop(*before).primaryYOffsetOrDefault(), -qv::screenHeight());

    runtime.resize(568, 320);
    // If the resize left the width as it was, the checks below could not tell a fresh value from a
    // stale one, so the case stops here.
    ASSERT_NE(qv::screenWidth(), widthBefore);
    RecipeScriptPtr after = load("SausageBake");
    EXPECT_EQ(thrownCarrotEnd(*after).primaryYOffsetOrDefault(), -qv::screenWidth());
    EXPECT_EQ(thrownOnionTop(*after).primaryYOffsetOrDefault(), -qv::screenHeight());
    // The earlier load keeps the size of its moment.
    EXPECT_EQ(thrownCarrotEnd(*before).primaryYOffsetOrDefault(), -widthBefore);
}

// Covers three ways to be no recipe: a path nobody registered, a registered module outside the
// recipe scripts, and a module under the recipe path whose value is not a script. The last is only
// found out from the value, hence its different message.
TEST_F(RecipeLoaderTest, APathThatNamesNoScriptIsRefusedNamingTheRecipe) {
    EXPECT_THAT(refusal("RecipesData.PancakeTower", "Pancake Tower"),
                AllOf(HasSubstr("\"Pancake Tower\""), HasSubstr("RecipesData.PancakeTower")));
    // Only recipe scripts are loaded, whatever else the registry holds.
    registry.registerModule("Screens.ContentHome.ContentHome", [](const std::string&) { return engine::Value(1); });
    EXPECT_THAT(refusal("Screens.ContentHome.ContentHome"), HasSubstr("no recipe script"));
    registry.registerModule("RecipesData.Number", [](const std::string&) { return engine::Value(1); });
    EXPECT_THAT(refusal("RecipesData.Number"), HasSubstr("is not a recipe script"));
}

TEST_F(RecipeLoaderTest, AScriptThatThrowsIsRefusedAndLoadsAfreshNextTime) {
    int evaluations = 0;
    registry.registerModule("RecipesData.Broken", [&](const std::string&) -> engine::Value {
        // Counts how often the module runs. Two refusals with two evaluations show that a failed
        // load leaves nothing behind, and that the text of the original exception is carried into
        // the refusal.
        ++evaluations;
        throw std::runtime_error("bad data");
    });
    EXPECT_THAT(refusal("RecipesData.Broken"), HasSubstr("bad data"));
    EXPECT_THAT(refusal("RecipesData.Broken"), HasSubstr("bad data"));
    EXPECT_EQ(evaluations, 2);
}

// ---- Load checks -----------------------------------------------------------------------------

struct BadStepCase {
    // Becomes part of the test's name, so it has to be unique within the suite and may hold only
    // letters, digits and underscores.
    const char* name;
    // A function and not a finished step, so the step is built while the module is being evaluated
    // and not when the test suite is put together.
    std::function<MinigameStepPtr()> step;
    const char* expected; ///< part of the refusal
};

// GoogleTest finds this by argument lookup and prints the case by name; otherwise it would show
// the struct as raw bytes.
void PrintTo(const BadStepCase& c, std::ostream* os) {
    *os << c.name;
}

// Derives from the loader test for its registry and refusal(), and adds the parameter. The suite's
// cases come from the instantiation further down.
class RecipeChecksTest : public RecipeLoaderTest, public ::testing::WithParamInterface<BadStepCase> {};

TEST_P(RecipeChecksTest, ARefusedStepIsNamedWithItsRecipe) {
    const BadStepCase& bad = GetParam();
    // The lambda captures by reference, which works because the module is loaded before the test
    // body returns.
    registry.registerModule("RecipesData.Bad", [&](const std::string&) {
        using namespace build;
        // A sound step goes first so that the broken one is the second. The message must then say
        // "step 2", counted from 1, and must not mention step 1.
        return engine::Value(recipe({
            add("Add ingredients").timeLimits(3, normalMultiplier).recipientName("utensil_bowlgreen").steps({"drag_egg"}),
            bad.step(),
        }));
    });
    const std::string message = refusal("RecipesData.Bad", "Bad Recipe");
    EXPECT_THAT(message, AllOf(HasSubstr("\"Bad Recipe\""), HasSubstr("step 2 \"Broken step\""), HasSubstr(bad.expected)));
    EXPECT_THAT(message, ::testing::Not(HasSubstr("step 1")));
}

// Wraps params in a step directly, without a builder, so whatever the caller leaves unset stays
// unset.
MinigameStepPtr withKind(MinigameStep::Params params) {
    return std::make_shared<MinigameStep>("Broken step", std::move(params));
}

// Builds a step with limits and a cut pair, then lets the caller spoil one value in place. The
// name must stay "Broken step", because the parameterised test looks for it in the refusal. The
// same pattern serves the four helpers below.
MinigameStepPtr goodSlice(std::function<void(SliceStep&)> change) {
    using namespace build;
    MinigameStepPtr step = slice("Broken step").timeLimits(4, normalMultiplier).resultsForCutDifference(4, 30);
    change(std::get<SliceStep>(step->params));
    return step;
}

MinigameStepPtr goodMix(std::function<void(MixStep&)> change) {
    using namespace build;
    MinigameStepPtr step = mix("Broken step")
                               .recipientType("utensil_bowlgreenmix")
                               .steps("mix_omelet")
                               .ingredientTotalCyclesToEnd(4)
                               .correctAngularVelocity(200)
                               .velocityTolerance(3);
    // std::get throws if the step does not hold this alternative, so a helper paired with the
    // wrong kind fails at once.
    change(std::get<MixStep>(step->params));
    return step;
}

MinigameStepPtr goodTimingBar(std::function<void(TimingBarStep&)> change) {
    using namespace build;
    MinigameStepPtr step = timingBar("Broken step").pointerLoopDuration(1500).ingredient("BreakEgg", "breakegg").steps(1, "egg");
    change(std::get<TimingBarStep>(step->params));
    return step;
}

MinigameStepPtr goodHold(std::function<void(HoldStep&)> change) {
    using namespace build;
    MinigameStepPtr step = hold("Broken step").recipient("utensil_bowlgreen").steps({pour("olive")});
    change(std::get<HoldStep>(step->params));
    return step;
}

MinigameStepPtr goodTurnOff(std::function<void(TurnOffStep&)> change) {
    using namespace build;
    MinigameStepPtr step = turnOff("Broken step").minigameAction("fry").steps({});
    change(std::get<TurnOffStep>(step->params));
    return step;
}

// Each row spoils one value and gives the part of the message that must name it. Pairs without a
// span, zero durations and empty lists are refused at load, before grading or a running minigame
// has to work with them.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RecipeChecksTest,
    ::testing::Values(
        BadStepCase{"CutPairWithoutSpan",
                    [] { return goodSlice([](SliceStep& s) { s.resultsForCutDifference = ResultThresholds{4, 4}; }); },
                    "resultsForCutDifference failDiff 4 must lie above perfectDiff 4"},
        BadStepCase{"ErrorPairWithoutSpan",
                    [] { return goodMix([](MixStep& s) { s.resultsForErrorAverage = ResultThresholds{2, 2}; }); },
                    "resultsForErrorAverage failDiff 2"},
        BadStepCase{"PercentPairAtHalf",
                    [] {
                        // Percent grading gives full marks up to half of perfectDiff, here 2.5. A
                        // failDiff of 2.5 would therefore leave a span of 2.5 - 2.5 = 0 to divide
                        // by.
                        return goodHold([](HoldStep& s) { s.resultsForPercentDifference = ResultThresholds{5, 2.5}; });
                    },
                    "resultsForPercentDifference failDiff 2.5"},
        BadStepCase{"PercentPairWithoutSpan",
                    [] {
                        // Refused although grading would still have a span of 5 - 2.5 = 2.5: the
                        // load check wants failDiff above perfectDiff itself, for percent pairs as
                        // for the others.
                        return goodTurnOff([](TurnOffStep& s) { s.resultsForPercentDifference = ResultThresholds{5, 5}; });
                    },
                    "resultsForPercentDifference failDiff 5"},
        BadStepCase{"TimingBarWithoutTaps",
                    [] { return goodTimingBar([](TimingBarStep& s) { s.steps = std::vector<engine::Value>{}; }); },
                    "steps must hold at least one entry"},
        BadStepCase{"TimingBarTapsAbsent", [] { return goodTimingBar([](TimingBarStep& s) { s.steps.reset(); }); },
                    "steps must hold at least one entry"},
        BadStepCase{"PointerStandingStill",
                    [] { return goodTimingBar([](TimingBarStep& s) { s.pointerLoopDuration = 0; }); },
                    "pointerLoopDuration must lie above 0"},
        BadStepCase{"HoldWithoutPourings",
                    [] { return goodHold([](HoldStep& s) { s.steps = std::vector<HoldEntry>{}; }); },
                    "steps must hold at least one entry"},
        BadStepCase{"MixNeverMeasured", [] { return goodMix([](MixStep& s) { s.angularVelocityLoopCheckTime = 0; }); },
                    "angularVelocityLoopCheckTime must lie above 0"},
        BadStepCase{"MixWithoutTurns", [] { return goodMix([](MixStep& s) { s.ingredientTotalCyclesToEnd = 0; }); },
                    "ingredientTotalCyclesToEnd must lie above 0"},
        BadStepCase{"TimeBaseZero",
                    [] { return goodSlice([](SliceStep& s) { s.timeLimits = timeLimitsFor(0, normalMultiplier); }); },
                    "timeLimits must lie above 0"},
        BadStepCase{"SliceWithoutLimits", [] { return goodSlice([](SliceStep& s) { s.timeLimits.reset(); }); },
                    "timeLimits is missing"},
        BadStepCase{"TurnOffWithoutGrading",
                    [] { return goodTurnOff([](TurnOffStep& s) { s.resultsForPercentDifference.reset(); }); },
                    "resultsForPercentDifference is missing"},
        BadStepCase{"BlenderWithoutContents",
                    [] { return goodTurnOff([](TurnOffStep& s) { s.minigameAction = "blender"; }); },
                    "blenderType is missing"},
        BadStepCase{"GuideWithoutOrientation",
                    [] {
                        return goodSlice([](SliceStep& s) {
                            // The guide is default-built and so has no orientation. The message
                            // gives the position at both levels, item and guide, each counted from
                            // 1.
                            s.steps = std::vector<SliceItem>{build::item("draw_garlic", {SliceGuide{}})};
                        });
                    },
                    "steps entry 1 slices entry 1 orientation is missing"},
        BadStepCase{"HoldEntryWithoutObject",
                    [] { return goodHold([](HoldStep& s) { s.steps = std::vector<HoldEntry>{HoldEntry{}}; }); },
                    "steps entry 1 typeName is missing"},
        BadStepCase{"AssembleWithoutBase", [] { return withKind(AssembleStep{}); }, "colliderArea is missing"}),
    [](const ::testing::TestParamInfo<BadStepCase>& info) { return std::string(info.param.name); });

TEST_F(RecipeLoaderTest, EveryProblemOfAStepIsListed) {
    // Asks for the problems directly, without a throw, to show that checking does not stop at the
    // first one. A default-built assemble step lacks all four required values.
    const std::vector<std::string> problems = recipeScriptProblems(RecipeScript({withKind(AssembleStep{})}));
    EXPECT_EQ(problems.size(), 4u); // timeLimits, colliderArea, repeatAssemble, steps
}

// ---- Defaults and kinds ------------------------------------------------------------------------

TEST_F(RecipeLoaderTest, AbsentKeysAnswerTheirDefaults) {
    using namespace build;
    // The structs are built with no key set, so these answers come from the OrDefault accessors.
    // Changing a default changes every script that leaves the key out.
    const TurnOffStep turnOffStep;
    EXPECT_EQ(turnOffStep.goalPercentOrDefault(), 50);
    EXPECT_EQ(turnOffStep.growRateOrDefault(), 0.5);

    const HoldStep holdStep;
    EXPECT_EQ(holdStep.growRateOrDefault(), 0.5);
    EXPECT_EQ(holdStep.startDelayOrDefault(), 700);
    const HoldEntry water = pour("water");
    EXPECT_EQ(water.goalPercentOrDefault(), 50);
    EXPECT_EQ(water.particleNameOrDefault(), "water");

    const TimingBarStep timing;
    EXPECT_EQ(timing.recipientOrDefault(), "utensil_bowlgreen");
    EXPECT_EQ(timing.tapCount(), 0u);

    EXPECT_EQ(SliceStep{}.lineMinWidthOrDefault(), 20);
    const SliceGuide guide = V(200);
    // A bare guide answers 300, while the guide above was given 200 and is used for the offsets it
    // does not set.
    EXPECT_EQ(SliceGuide{}.sizeOrDefault(), 300);
    EXPECT_EQ(guide.guideXOffsetOrDefault(), 0);
    EXPECT_EQ(guide.guideYOffsetOrDefault(), 0);
    // A guide without offsets answers a record in which nothing moves and nothing is hidden, so
    // callers need no test for its absence.
    const SliceOffsets still = guide.sliceOffsetsOrDefault();
    EXPECT_EQ(still.primaryXOffsetOrDefault(), 0);
    EXPECT_EQ(still.secondaryYOffsetOrDefault(), 0);
    EXPECT_FALSE(still.hidePrimaryOrDefault());
    EXPECT_FALSE(still.hideSecondaryOrDefault());
    EXPECT_EQ(SliceItem{}.yOffsetOrDefault(), 0);

    const ColliderArea area;
    EXPECT_EQ(area.widthOrDefault(), 100);
    EXPECT_EQ(area.heightOrDefault(), 100);

    const MinigameStepPtr step = add("Add ingredients");
    EXPECT_FALSE(step->dontPermitFailOrDefault());
    // A step that does not set the flag reports a failure as it is, which keeps forgiving failure
    // something a script must ask for.
    EXPECT_EQ(step->reportedPoints(-1), -1);
}

TEST_F(RecipeLoaderTest, AnOffsetWrittenMinusZeroEqualsZero) {
    // Negative zero compares equal to zero in floating point, so scripts may write either form
    // without changing a comparison.
    const SliceGuide guide = build::V(100).x(-0.0).py(-0.0);
    EXPECT_EQ(guide.guideXOffsetOrDefault(), 0);
    EXPECT_EQ(guide.sliceOffsetsOrDefault().primaryYOffsetOrDefault(), 0);
    // The conversion is spelled out because the accessor belongs to the guide, and calling a
    // member on the builder does not convert it.
    EXPECT_EQ(guide.guideXOffsetOrDefault(), build::V(100).x(0).operator SliceGuide().guideXOffsetOrDefault());
}

// Taps are counted by the number of entries, so a string and a bool give 2. The entry's value
// plays no part in the count.
TEST_F(RecipeLoaderTest, TimingBarEntriesCountOneTapEachWhateverTheirValue) {
    TimingBarStep step;
    step.steps = std::vector<engine::Value>{"egg", true};
    EXPECT_EQ(step.tapCount(), 2u);
    EXPECT_EQ(load("GarlicMashedPotatoes")->minigames[2]->as<TimingBarStep>().tapCount(), 1u);
}

TEST_F(RecipeLoaderTest, AStepAnswersOnlyForItsOwnKind) {
    RecipeScriptPtr hotDog = load("HotDog");
    const MinigameStep& assembleStep = *hotDog->minigames[5];
    EXPECT_EQ(assembleStep.kind(), MinigameKind::Assemble);
    EXPECT_EQ(assembleStep.minigameFile(), "Screens.ContentMinigames.ContentMinigameAssemble.ContentMGAssemble");
    EXPECT_TRUE(assembleStep.is<AssembleStep>());
    // Asking for the wrong kind throws instead of returning a null or an unrelated record; is() is
    // the way to ask first.
    EXPECT_THROW(assembleStep.as<SliceStep>(), qv::AssertionError);

    std::set<std::string> files;
    // The loop relies on the kinds being numbered from 0 without gaps and on Dip being the last. A
    // kind added after Dip would not be visited until this bound is moved.
    for (int kind = 0; kind <= static_cast<int>(MinigameKind::Dip); ++kind)
        files.insert(minigameFileOf(static_cast<MinigameKind>(kind)));
    // A set drops repeats, so a size of 8 means that each of the eight kinds has a file of its
    // own.
    EXPECT_EQ(files.size(), 8u);
}

} // namespace
} // namespace game::RecipesData::testing
