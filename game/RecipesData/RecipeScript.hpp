#pragma once
// The record a recipe script returns: the ordered minigame steps that the recipe run plays.
//
// A step carries the keys common to every kind (label, failure forgiveness, the run's end
// callback) and exactly one kind record: the keys that kind's minigame reads, nothing else. Keys
// are kept as written by the script: an optional that is empty is a key the script left out.
// Required keys are checked when the script loads (RecipeChecks); optional keys answer their
// documented default through the `...OrDefault` accessors, which is what the minigames read.

#include "engine/core/Value.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace game::RecipesData {

/// Seconds. Every script computes them as base x field factor x difficulty factor (RecipeGrading).
struct TimeLimits {
    double totalTime = 0;   ///< the countdown the step starts with
    double perfectTime = 0; ///< more seconds than this left at the end scores 1
    double failTime = 0;    ///< fewer seconds than this left scores 0
};

/// A grading pair: deviations up to `perfectDiff` score full marks, above `failDiff` they fail.
struct ResultThresholds {
    double perfectDiff = 0;
    double failDiff = 0;
};

// ---- Slice ---------------------------------------------------------------------------------

struct SliceOffsets {
    std::optional<double> primaryXOffset, primaryYOffset;
    std::optional<double> secondaryXOffset, secondaryYOffset;
    std::optional<bool> hidePrimary, hideSecondary;

    double primaryXOffsetOrDefault() const { return primaryXOffset.value_or(0); }
    double primaryYOffsetOrDefault() const { return primaryYOffset.value_or(0); }
    double secondaryXOffsetOrDefault() const { return secondaryXOffset.value_or(0); }
    double secondaryYOffsetOrDefault() const { return secondaryYOffset.value_or(0); }
    bool hidePrimaryOrDefault() const { return hidePrimary.value_or(false); }
    bool hideSecondaryOrDefault() const { return hideSecondary.value_or(false); }
};

struct SliceGuide {
    std::optional<std::string> orientation; ///< "horizontal" or "vertical"; required
    std::optional<double> size;
    std::optional<double> guideXOffset, guideYOffset;
    std::optional<SliceOffsets> sliceOffsets;

    double sizeOrDefault() const { return size.value_or(300); }
    double guideXOffsetOrDefault() const { return guideXOffset.value_or(0); }
    double guideYOffsetOrDefault() const { return guideYOffset.value_or(0); }
    /// No move and no hiding when absent.
    SliceOffsets sliceOffsetsOrDefault() const { return sliceOffsets.value_or(SliceOffsets{}); }
};

struct SliceItem {
    std::optional<std::string> ingredientType; ///< required
    std::optional<double> xOffset, yOffset;
    std::optional<std::vector<SliceGuide>> slices;

    double xOffsetOrDefault() const { return xOffset.value_or(0); }
    double yOffsetOrDefault() const { return yOffset.value_or(0); }
    std::vector<SliceGuide> slicesOrDefault() const { return slices.value_or(std::vector<SliceGuide>{}); }
};

struct SliceStep {
    std::optional<TimeLimits> timeLimits;                     ///< required
    std::optional<ResultThresholds> resultsForCutDifference; ///< required
    std::optional<double> sliceAngleLimit;                    ///< required, degrees
    std::optional<double> lineMinWidth;
    std::optional<std::vector<SliceItem>> steps;

    double lineMinWidthOrDefault() const { return lineMinWidth.value_or(20); }
    std::vector<SliceItem> stepsOrDefault() const { return steps.value_or(std::vector<SliceItem>{}); }
};

// ---- TimingBar -----------------------------------------------------------------------------

struct TimingIngredient {
    std::optional<std::string> folderName; ///< required
    std::optional<std::string> actionName; ///< required: "breakegg" or "mashpotato"
};

struct TimingBarStep {
    std::optional<double> pointerLoopDuration; ///< required, milliseconds
    std::optional<std::string> recipient;
    std::optional<TimingIngredient> ingredient; ///< required
    /// One tap per entry; the entries' values are never read.
    std::optional<std::vector<engine::Value>> steps;

    std::string recipientOrDefault() const { return recipient.value_or("utensil_bowlgreen"); }
    std::size_t tapCount() const { return steps ? steps->size() : 0; }
};

// ---- Add -----------------------------------------------------------------------------------

struct AddEntry {
    std::optional<std::string> dragImage; ///< required
};

struct AddStep {
    std::optional<TimeLimits> timeLimits;     ///< required
    std::optional<std::string> recipientName; ///< required
    std::optional<std::vector<AddEntry>> steps;

    std::vector<AddEntry> stepsOrDefault() const { return steps.value_or(std::vector<AddEntry>{}); }
};

// ---- TurnOff -------------------------------------------------------------------------------

struct TurnOffStep {
    std::optional<std::string> minigameAction; ///< required: "fry", "cook", "bake", "deep-fry", "mixer", "blender"
    /// Required: one list of item names per bar (the items dragged in before it runs).
    std::optional<std::vector<std::vector<std::string>>> steps;
    std::optional<double> goalPercent;
    std::optional<double> growRate; ///< percentage points per 10 ms
    std::optional<ResultThresholds> resultsForPercentDifference; ///< required
    std::optional<std::string> recipientAttachment;              ///< "cook" only
    std::optional<std::string> blenderType;                      ///< required for "blender"

    double goalPercentOrDefault() const { return goalPercent.value_or(50); }
    double growRateOrDefault() const { return growRate.value_or(0.5); }
};

// ---- Hold ----------------------------------------------------------------------------------

struct HoldEntry {
    std::optional<std::string> typeName; ///< required
    std::optional<std::string> particleName;
    std::optional<std::string> attachment;
    std::optional<double> goalPercent;

    /// What pours: the `typeName` itself when no particle is named.
    std::string particleNameOrDefault() const { return particleName ? *particleName : typeName.value_or(""); }
    double goalPercentOrDefault() const { return goalPercent.value_or(50); }
};

struct HoldStep {
    std::optional<std::string> recipient; ///< required
    std::optional<std::vector<HoldEntry>> steps;
    std::optional<double> growRate;   ///< percentage points per 10 ms
    std::optional<double> startDelay; ///< milliseconds
    std::optional<ResultThresholds> resultsForPercentDifference; ///< required

    std::vector<HoldEntry> stepsOrDefault() const { return steps.value_or(std::vector<HoldEntry>{}); }
    double growRateOrDefault() const { return growRate.value_or(0.5); }
    double startDelayOrDefault() const { return startDelay.value_or(700); }
};

// ---- Mix -----------------------------------------------------------------------------------

struct MixEntry {
    std::optional<std::string> typeName; ///< required
};

struct MixStep {
    std::optional<std::string> recipientType;         ///< required
    std::optional<std::vector<MixEntry>> steps;       ///< required
    std::optional<double> ingredientTotalCyclesToEnd; ///< required, full turns
    std::optional<double> correctAngularVelocity;     ///< required, degrees per second
    std::optional<double> velocityTolerance;          ///< required
    std::optional<double> angularVelocityLoopCheckTime; ///< required, seconds
    std::optional<double> angularVelocityCheckMaxCount; ///< required
    std::optional<ResultThresholds> resultsForErrorAverage; ///< required
};

// ---- Assemble ------------------------------------------------------------------------------

struct ColliderArea {
    std::optional<double> width, height;

    double widthOrDefault() const { return width.value_or(100); }
    double heightOrDefault() const { return height.value_or(100); }
};

struct AssembleEntry {
    std::optional<std::string> dragImage;     ///< required
    std::optional<std::string> assembleImage; ///< required
};

struct AssembleStep {
    std::optional<TimeLimits> timeLimits;     ///< required; graded against half of perfectTime
    std::optional<ColliderArea> colliderArea; ///< required (its fields default to 100)
    std::optional<double> repeatAssemble;     ///< required
    std::optional<std::vector<AssembleEntry>> steps; ///< required; the first entry is the base
};

// ---- Dip -----------------------------------------------------------------------------------

struct DipEntry {
    std::optional<std::string> dragImage;   ///< required
    std::optional<std::string> dippedImage; ///< required
};

struct DipStep {
    std::optional<TimeLimits> timeLimits;     ///< required
    std::optional<std::string> recipientName; ///< required
    std::optional<std::vector<DipEntry>> steps;

    std::vector<DipEntry> stepsOrDefault() const { return steps.value_or(std::vector<DipEntry>{}); }
};

// ---- Steps and scripts ---------------------------------------------------------------------

enum class MinigameKind { Slice, TimingBar, Add, TurnOff, Hold, Mix, Assemble, Dip };

/// The kind's name as messages and tests write it ("Slice", "TimingBar" ...).
std::string_view kindName(MinigameKind kind);
/// The minigame module a kind's steps push (the step's `minigameFile`).
const std::string& minigameFileOf(MinigameKind kind);

/// One minigame of a recipe. Travels as the minigame's parameter record (an engine::Object).
class MinigameStep : public engine::Object {
public:
    /// In the order of MinigameKind.
    using Params = std::variant<SliceStep, TimingBarStep, AddStep, TurnOffStep, HoldStep, MixStep, AssembleStep,
                                DipStep>;

    MinigameStep(std::string minigameName, Params params)
        : minigameName(std::move(minigameName)), params(std::move(params)) {}

    /// The step's label: the row title of its result. Required (not empty).
    std::string minigameName;
    std::optional<bool> dontPermitFail;
    /// Never written by a script: the recipe run stores its continuation here before it pushes
    /// the minigame, which calls it once with its points.
    std::function<void(double points)> minigameEndCallback;
    Params params;

    MinigameKind kind() const { return static_cast<MinigameKind>(params.index()); }
    /// The minigame module to push; fixed by the kind.
    const std::string& minigameFile() const { return minigameFileOf(kind()); }
    bool dontPermitFailOrDefault() const { return dontPermitFail.value_or(false); }
    /// The points the step reports: a failed attempt (-1) counts 0 when the step forgives failure.
    double reportedPoints(double points) const;

    /// The kind record; asking for another kind than the step's is a programming error
    /// (qv::AssertionError).
    template <class Kind>
    const Kind& as() const {
        if (const Kind* kind = std::get_if<Kind>(&params)) return *kind;
        wrongKind();
    }
    template <class Kind>
    bool is() const {
        return std::holds_alternative<Kind>(params);
    }

    std::string_view typeName() const override { return "MinigameStep"; }

private:
    [[noreturn]] void wrongKind() const;
};

using MinigameStepPtr = std::shared_ptr<MinigameStep>;

/// What a recipe script returns. Lives for one cooking; nothing of it is cached or saved.
class RecipeScript : public engine::Object {
public:
    RecipeScript() = default;
    explicit RecipeScript(std::vector<MinigameStepPtr> minigames) : minigames(std::move(minigames)) {}

    /// In play order.
    std::vector<MinigameStepPtr> minigames;

    std::string_view typeName() const override { return "RecipeScript"; }
};

using RecipeScriptPtr = std::shared_ptr<RecipeScript>;

} // namespace game::RecipesData
