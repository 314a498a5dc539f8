/*
 * Walks a recipe script step by step and gathers what is wrong as texts instead of stopping at the
 * first problem. recipeScriptProblems makes a StepChecker for each step and visits the step's
 * params, which picks the checkKind overload for that kind. The overloads say what a kind needs
 * and call the checker's small tests, which append to one list shared by reference.
 * checkRecipeScript turns a list that is not empty into a single RecipeScriptError.
 */
#include "game/RecipesData/RecipeChecks.hpp"

#include "engine/core/Value.hpp"

#include <algorithm>
#include <initializer_list>

namespace game::RecipesData {

namespace {

// Collects the problems of one step, each prefixed with the step's name.
class StepChecker {
public:
    // Keeps a reference to `problems`, so the caller's list must outlive the checker. `number` is
    // the step's place counted from 1.
    StepChecker(std::vector<std::string>& problems, std::size_t number, const MinigameStep& step)
        : problems_(problems),
          prefix_("step " + std::to_string(number) + " \"" + step.minigameName + "\" (" +
                  std::string(kindName(step.kind())) + "): ") {}

    void problem(const std::string& text) { problems_.push_back(prefix_ + text); }

    /// Whether a required key is present; reports it missing otherwise.
    template <class T>
    bool present(const std::optional<T>& key, const std::string& name) {
        // Tests only that the key was set: a 0 or an empty string passes. The result lets a caller
        // stop before it dereferences an empty optional.
        if (!key) problem(name + " is missing");
        return key.has_value();
    }

    void positive(const std::optional<double>& key, const std::string& name) {
        // The form !(x > 0) refuses a NaN too, which x <= 0 would let through. A missing key gives
        // one problem, since && skips the comparison.
        if (present(key, name) && !(*key > 0)) problem(name + " must lie above 0, not " + engine::formatNumber(*key));
    }

    void oneOf(const std::optional<std::string>& key, const std::string& name,
               std::initializer_list<const char*> choices) {
        // present has already reported the missing key, and returning here keeps *key below from
        // reading an empty optional.
        if (!present(key, name)) return;
        for (const char* choice : choices)
            if (*key == choice) return;
        // Reached when no choice matched. The comparison is exact, so "Fry" does not count as
        // "fry".
        problem(name + " \"" + *key + "\" is not a known value");
    }

    void timeLimits(const std::optional<TimeLimits>& key) {
        if (!present(key, "timeLimits")) return;
        const TimeLimits& limits = *key;
        // One text covers all three values. The order of the times is tested only when each lies
        // above 0: failTime 3.6 with perfectTime 6 passes, equal times do not.
        if (!(limits.totalTime > 0 && limits.perfectTime > 0 && limits.failTime > 0)) {
            problem("timeLimits must lie above 0 (totalTime " + engine::formatNumber(limits.totalTime) +
                    ", perfectTime " + engine::formatNumber(limits.perfectTime) + ", failTime " +
                    engine::formatNumber(limits.failTime) + ")");
        } else if (!(limits.failTime < limits.perfectTime)) {
            problem("timeLimits failTime " + engine::formatNumber(limits.failTime) + " must lie below perfectTime " +
                    engine::formatNumber(limits.perfectTime));
        }
    }

    void thresholds(const std::optional<ResultThresholds>& key, const std::string& name) {
        if (!present(key, name)) return;
        // Strictly above: 5 and 20 pass, 5 and 5 do not. The negated form also refuses a NaN on
        // either side.
        if (!(key->failDiff > key->perfectDiff)) {
            problem(name + " failDiff " + engine::formatNumber(key->failDiff) + " must lie above perfectDiff " +
                    engine::formatNumber(key->perfectDiff));
        }
    }

    /// A list whose entries a minigame averages over, or whose first entry it reads.
    template <class T>
    bool notEmpty(const std::optional<std::vector<T>>& key, const std::string& name) {
        // An absent list and an empty one give the same problem. The result tells the caller
        // whether there are entries to look into.
        if (!key || key->empty()) {
            problem(name + " must hold at least one entry");
            return false;
        }
        return true;
    }

    template <class T>
    void eachEntry(const std::optional<std::vector<T>>& list, const std::string& name, auto&& check) {
        // An absent list is passed over without a problem, so a kind that needs entries must call
        // notEmpty as well.
        if (!list) return;
        // `check` gets the element itself and a label ending in a space, ready for a key name.
        // Labels nest: a bad first guide of the second item reads "steps entry 2 slices entry 1
        // orientation".
        for (std::size_t i = 0; i < list->size(); ++i) check((*list)[i], name + " entry " + std::to_string(i + 1) + " ");
    }

private:
    std::vector<std::string>& problems_;
    std::string prefix_;
};

void checkKind(StepChecker& c, const SliceStep& s) {
    c.timeLimits(s.timeLimits);
    c.thresholds(s.resultsForCutDifference, "resultsForCutDifference");
    c.present(s.sliceAngleLimit, "sliceAngleLimit");
    c.eachEntry(s.steps, "steps", [&](const SliceItem& item, const std::string& at) {
        c.present(item.ingredientType, at + "ingredientType");
        c.eachEntry(item.slices, at + "slices", [&](const SliceGuide& guide, const std::string& guideAt) {
            c.oneOf(guide.orientation, guideAt + "orientation", {"horizontal", "vertical"});
        });
    });
}

void checkKind(StepChecker& c, const TimingBarStep& s) {
    c.positive(s.pointerLoopDuration, "pointerLoopDuration");
    // The nested keys are read through ->, so they are looked at only when `ingredient` is there.
    if (c.present(s.ingredient, "ingredient")) {
        c.present(s.ingredient->folderName, "ingredient folderName");
        c.oneOf(s.ingredient->actionName, "ingredient actionName", {"breakegg", "mashpotato"});
    }
    c.notEmpty(s.steps, "steps");
}

void checkKind(StepChecker& c, const AddStep& s) {
    c.timeLimits(s.timeLimits);
    c.present(s.recipientName, "recipientName");
    c.eachEntry(s.steps, "steps",
                [&](const AddEntry& entry, const std::string& at) { c.present(entry.dragImage, at + "dragImage"); });
}

void checkKind(StepChecker& c, const TurnOffStep& s) {
    c.oneOf(s.minigameAction, "minigameAction", {"fry", "cook", "bake", "deep-fry", "mixer", "blender"});
    c.notEmpty(s.steps, "steps");
    c.thresholds(s.resultsForPercentDifference, "resultsForPercentDifference");
    // blenderType is required for the blender alone. An absent minigameAction compares unequal to
    // the text, so it adds no second problem here.
    if (s.minigameAction == "blender") c.oneOf(s.blenderType, "blenderType", {"juice", "peanut", "cheesebread"});
}

// Keys not named here, such as growRate, may stay absent without being reported.
void checkKind(StepChecker& c, const HoldStep& s) {
    c.present(s.recipient, "recipient");
    if (c.notEmpty(s.steps, "steps")) {
        c.eachEntry(s.steps, "steps",
                    [&](const HoldEntry& entry, const std::string& at) { c.present(entry.typeName, at + "typeName"); });
    }
    c.thresholds(s.resultsForPercentDifference, "resultsForPercentDifference");
}

void checkKind(StepChecker& c, const MixStep& s) {
    c.present(s.recipientType, "recipientType");
    if (c.notEmpty(s.steps, "steps")) {
        c.eachEntry(s.steps, "steps",
                    [&](const MixEntry& entry, const std::string& at) { c.present(entry.typeName, at + "typeName"); });
    }
    c.positive(s.ingredientTotalCyclesToEnd, "ingredientTotalCyclesToEnd");
    // Only presence is asked of these two, so 0 or a negative number passes.
    c.present(s.correctAngularVelocity, "correctAngularVelocity");
    c.present(s.velocityTolerance, "velocityTolerance");
    c.positive(s.angularVelocityLoopCheckTime, "angularVelocityLoopCheckTime");
    c.present(s.angularVelocityCheckMaxCount, "angularVelocityCheckMaxCount");
    c.thresholds(s.resultsForErrorAverage, "resultsForErrorAverage");
}

void checkKind(StepChecker& c, const AssembleStep& s) {
    c.timeLimits(s.timeLimits);
    c.present(s.colliderArea, "colliderArea");
    c.present(s.repeatAssemble, "repeatAssemble");
    if (c.notEmpty(s.steps, "steps")) {
        // The base is recognised by its address, which works because eachEntry hands over a
        // reference into this same vector. Taking the entry by value would make the base look like
        // a later layer and demand a dragImage from it.
        c.eachEntry(s.steps, "steps", [&](const AssembleEntry& entry, const std::string& at) {
            // The base entry is placed, not dragged: its dragImage is never read.
            if (&entry != &s.steps->front()) c.present(entry.dragImage, at + "dragImage");
            c.present(entry.assembleImage, at + "assembleImage");
        });
    }
}

void checkKind(StepChecker& c, const DipStep& s) {
    c.timeLimits(s.timeLimits);
    c.present(s.recipientName, "recipientName");
    // An absent or empty list passes for Dip, as it does for Slice and Add; only entries that
    // exist are checked.
    c.eachEntry(s.steps, "steps", [&](const DipEntry& entry, const std::string& at) {
        c.present(entry.dragImage, at + "dragImage");
        c.present(entry.dippedImage, at + "dippedImage");
    });
}

} // namespace

std::vector<std::string> recipeScriptProblems(const RecipeScript& script) {
    std::vector<std::string> problems;
    if (script.minigames.empty()) problems.push_back("the script has no steps");
    for (std::size_t i = 0; i < script.minigames.size(); ++i) {
        const MinigameStepPtr& step = script.minigames[i];
        // A null step has no name or kind to build a checker from, so it gets its own text and the
        // loop goes on with the next step.
        if (!step) {
            problems.push_back("step " + std::to_string(i + 1) + " is missing");
            continue;
        }
        StepChecker checker(problems, i + 1, *step);
        if (step->minigameName.empty()) checker.problem("minigameName is missing");
        // The lambda is compiled for each alternative of params, so a kind added there needs a
        // checkKind overload here.
        std::visit([&](const auto& kind) { checkKind(checker, kind); }, step->params);
    }
    return problems;
}

void checkRecipeScript(const RecipeScript& script, const std::string& recipe) {
    const std::vector<std::string> problems = recipeScriptProblems(script);
    if (problems.empty()) return;
    std::string message = "Recipe " + recipe + " is refused:";
    // Each problem goes on its own indented line, so one throw shows them all.
    for (const std::string& problem : problems) message += "\n  " + problem;
    throw RecipeScriptError(message);
}

} // namespace game::RecipesData
