#pragma once
// The notation the recipe scripts are written in: one builder per minigame kind, whose setters
// carry the keys' names, and short forms for the slice guides, which are the densest data.
//
//   recipe({
//       hold("Add sauce").recipient("utensil_panred").growRate(0.7)
//           .steps({pour("tomatosauce").particleName("tomato").goalPercent(70)}),
//       slice("Slice potato").timeLimits(4, normalMultiplier).resultsForCutDifference(4, 30).lineMinWidth(40)
//           .steps({item("draw_potato", -30, {V(200).x(-35).px(-20), H(300).x(-10).y(30).py(-10)})}),
//   })
//
// A slice guide is H (horizontal) or V (vertical) with its size, then x and y (guideXOffset,
// guideYOffset), px and py (primaryXOffset, primaryYOffset), sy (secondaryYOffset) and hide
// (hidePrimary). A key whose setter is not called stays absent, so its default applies.
//
// The values every step of a kind carries in all scripts are set by the kind's builder: Slice
// `sliceAngleLimit` 15; Hold and TurnOff `resultsForPercentDifference` 5 / 20; Mix
// `resultsForErrorAverage` 2 / 9, `angularVelocityLoopCheckTime` 0.5 and
// `angularVelocityCheckMaxCount` 2.

#include "game/RecipesData/RecipeGrading.hpp"
#include "game/RecipesData/RecipeScript.hpp"

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace game::RecipesData::build {

inline constexpr double kSliceAngleLimit = 15;
inline constexpr ResultThresholds kPercentDifference{5, 20};
inline constexpr ResultThresholds kErrorAverage{2, 9};
inline constexpr double kAngularVelocityLoopCheckTime = 0.5;
inline constexpr double kAngularVelocityCheckMaxCount = 2;

// ---- Slice guides and items ----------------------------------------------------------------

class Guide {
public:
    Guide(const char* orientation, double size) {
        guide_.orientation = orientation;
        guide_.size = size;
    }
    Guide& x(double offset) {
        guide_.guideXOffset = offset;
        return *this;
    }
    Guide& y(double offset) {
        guide_.guideYOffset = offset;
        return *this;
    }
    Guide& px(double offset) {
        offsets().primaryXOffset = offset;
        return *this;
    }
    Guide& py(double offset) {
        offsets().primaryYOffset = offset;
        return *this;
    }
    Guide& sy(double offset) {
        offsets().secondaryYOffset = offset;
        return *this;
    }
    Guide& hide() {
        offsets().hidePrimary = true;
        return *this;
    }
    operator SliceGuide() const { return guide_; }

private:
    SliceOffsets& offsets() {
        if (!guide_.sliceOffsets) guide_.sliceOffsets.emplace();
        return *guide_.sliceOffsets;
    }
    SliceGuide guide_;
};

inline Guide H(double size) {
    return Guide("horizontal", size);
}
inline Guide V(double size) {
    return Guide("vertical", size);
}

/// An ingredient `yOffset` units from the board's centre, with its guides in cut order.
SliceItem item(std::string ingredientType, double yOffset, std::vector<SliceGuide> slices);
/// An ingredient on the board's centre.
SliceItem item(std::string ingredientType, std::vector<SliceGuide> slices);

// ---- Entries of the other kinds ------------------------------------------------------------

class Pour {
public:
    explicit Pour(std::string typeName) { entry_.typeName = std::move(typeName); }
    Pour& particleName(std::string name) {
        entry_.particleName = std::move(name);
        return *this;
    }
    Pour& attachment(std::string name) {
        entry_.attachment = std::move(name);
        return *this;
    }
    Pour& goalPercent(double goal) {
        entry_.goalPercent = goal;
        return *this;
    }
    operator HoldEntry() const { return entry_; }

private:
    HoldEntry entry_;
};

/// A Hold entry pouring from the object `typeName`.
inline Pour pour(std::string typeName) {
    return Pour(std::move(typeName));
}

/// The first Assemble entry: the base, placed without dragging.
AssembleEntry base(const std::string& image);
/// A later Assemble entry: `dragImage` is dragged onto the stack, then `assembleImage` laid on top.
AssembleEntry layer(std::string dragImage, std::string assembleImage);
/// A Dip entry.
DipEntry dipped(std::string dragImage, std::string dippedImage);

/// `count` copies of one entry.
template <class Entry>
std::vector<Entry> times(std::size_t count, const Entry& entry) {
    return std::vector<Entry>(count, entry);
}

// ---- Steps ---------------------------------------------------------------------------------

template <class Derived, class Kind>
class StepBuilder {
public:
    explicit StepBuilder(std::string minigameName) : minigameName_(std::move(minigameName)) {}

    Derived& dontPermitFail(bool forgive) {
        dontPermitFail_ = forgive;
        return self();
    }

    /// The limits of `base` at a difficulty factor (kinds with a countdown).
    Derived& timeLimits(double base, double difficultyMultiplier)
        requires requires(Kind kind) { kind.timeLimits; }
    {
        kind_.timeLimits = timeLimitsFor(base, difficultyMultiplier);
        return self();
    }

    /// The recipient dragged into (Add and Dip).
    Derived& recipientName(std::string name)
        requires requires(Kind kind) { kind.recipientName; }
    {
        kind_.recipientName = std::move(name);
        return self();
    }

    operator MinigameStepPtr() const {
        auto step = std::make_shared<MinigameStep>(minigameName_, kind_);
        step->dontPermitFail = dontPermitFail_;
        return step;
    }

protected:
    Derived& self() { return static_cast<Derived&>(*this); }
    Kind kind_;

private:
    std::string minigameName_;
    std::optional<bool> dontPermitFail_;
};

class SliceBuilder : public StepBuilder<SliceBuilder, SliceStep> {
public:
    explicit SliceBuilder(std::string minigameName);
    SliceBuilder& resultsForCutDifference(double perfectDiff, double failDiff);
    SliceBuilder& lineMinWidth(double width);
    SliceBuilder& steps(std::vector<SliceItem> items);
};

class TimingBarBuilder : public StepBuilder<TimingBarBuilder, TimingBarStep> {
public:
    using StepBuilder::StepBuilder;
    TimingBarBuilder& pointerLoopDuration(double milliseconds);
    TimingBarBuilder& recipient(std::string name);
    TimingBarBuilder& ingredient(std::string folderName, std::string actionName);
    /// `count` entries of `value`: one tap each.
    TimingBarBuilder& steps(std::size_t count, const engine::Value& value);
};

class AddBuilder : public StepBuilder<AddBuilder, AddStep> {
public:
    using StepBuilder::StepBuilder;
    /// The dragImage of each entry, in order.
    AddBuilder& steps(std::initializer_list<const char*> dragImages);
};

class TurnOffBuilder : public StepBuilder<TurnOffBuilder, TurnOffStep> {
public:
    explicit TurnOffBuilder(std::string minigameName);
    TurnOffBuilder& minigameAction(std::string action);
    TurnOffBuilder& recipientAttachment(std::string attachment);
    TurnOffBuilder& blenderType(std::string type);
    /// The one bar's items in drag order ({} for a bar without items).
    TurnOffBuilder& steps(std::vector<std::string> items);
    TurnOffBuilder& growRate(double rate);
    TurnOffBuilder& goalPercent(double goal);
};

class HoldBuilder : public StepBuilder<HoldBuilder, HoldStep> {
public:
    explicit HoldBuilder(std::string minigameName);
    HoldBuilder& recipient(std::string name);
    HoldBuilder& growRate(double rate);
    HoldBuilder& startDelay(double milliseconds);
    HoldBuilder& steps(std::vector<HoldEntry> entries);
};

class MixBuilder : public StepBuilder<MixBuilder, MixStep> {
public:
    explicit MixBuilder(std::string minigameName);
    MixBuilder& recipientType(std::string name);
    /// The mixture's typeName, the step's one entry.
    MixBuilder& steps(std::string typeName);
    MixBuilder& ingredientTotalCyclesToEnd(double turns);
    MixBuilder& correctAngularVelocity(double degreesPerSecond);
    MixBuilder& velocityTolerance(double tolerance);
};

class AssembleBuilder : public StepBuilder<AssembleBuilder, AssembleStep> {
public:
    using StepBuilder::StepBuilder;
    AssembleBuilder& colliderArea(double width, double height);
    AssembleBuilder& repeatAssemble(double count);
    AssembleBuilder& steps(std::vector<AssembleEntry> entries);
};

class DipBuilder : public StepBuilder<DipBuilder, DipStep> {
public:
    using StepBuilder::StepBuilder;
    DipBuilder& steps(std::vector<DipEntry> entries);
};

inline SliceBuilder slice(std::string minigameName) {
    return SliceBuilder(std::move(minigameName));
}
inline TimingBarBuilder timingBar(std::string minigameName) {
    return TimingBarBuilder(std::move(minigameName));
}
inline AddBuilder add(std::string minigameName) {
    return AddBuilder(std::move(minigameName));
}
inline TurnOffBuilder turnOff(std::string minigameName) {
    return TurnOffBuilder(std::move(minigameName));
}
inline HoldBuilder hold(std::string minigameName) {
    return HoldBuilder(std::move(minigameName));
}
inline MixBuilder mix(std::string minigameName) {
    return MixBuilder(std::move(minigameName));
}
inline AssembleBuilder assemble(std::string minigameName) {
    return AssembleBuilder(std::move(minigameName));
}
inline DipBuilder dip(std::string minigameName) {
    return DipBuilder(std::move(minigameName));
}

/// The script of the steps, in play order.
RecipeScriptPtr recipe(std::initializer_list<MinigameStepPtr> steps);

} // namespace game::RecipesData::build
