/*
 * Implements the small builder vocabulary that recipes are written in. Free functions such as
 * item, layer and dipped make the entries, and the builders store them, along with the tuning
 * values, in their kind_ record. Setters return the builder so that calls chain; each writes a
 * field of its own, so their order is free and a repeated call replaces the earlier value. Some
 * constructors preset shared constants. Finally recipe() gathers the steps into one script.
 */
#include "game/RecipesData/RecipeBuilders.hpp"

namespace game::RecipesData::build {

SliceItem item(std::string ingredientType, double yOffset, std::vector<SliceGuide> slices) {
    // The call is qualified because the new local is also named item and already hides the
    // function inside its own initializer. With two arguments it picks the overload below.
    SliceItem item = build::item(std::move(ingredientType), std::move(slices));
    item.yOffset = yOffset;
    return item;
}

// Leaves yOffset at the default of SliceItem; the overload above sets it afterwards.
SliceItem item(std::string ingredientType, std::vector<SliceGuide> slices) {
    SliceItem item;
    item.ingredientType = std::move(ingredientType);
    item.slices = std::move(slices);
    return item;
}

// Uses one image both for dragging and for the stack. The parameter is a const reference since the
// name is needed twice, and layer receives a copy for each.
AssembleEntry base(const std::string& image) {
    return layer(image, image);
}

AssembleEntry layer(std::string dragImage, std::string assembleImage) {
    AssembleEntry entry;
    entry.dragImage = std::move(dragImage);
    entry.assembleImage = std::move(assembleImage);
    return entry;
}

DipEntry dipped(std::string dragImage, std::string dippedImage) {
    DipEntry entry;
    entry.dragImage = std::move(dragImage);
    entry.dippedImage = std::move(dippedImage);
    return entry;
}

// ---- Slice ---------------------------------------------------------------------------------

SliceBuilder::SliceBuilder(std::string minigameName) : StepBuilder(std::move(minigameName)) {
    // Preset for each slice step, as no setter here changes it.
    kind_.sliceAngleLimit = kSliceAngleLimit;
}
SliceBuilder& SliceBuilder::resultsForCutDifference(double perfectDiff, double failDiff) {
    // The perfect bound comes first, then the fail bound: (4, 30) stores 4 as perfect and 30 as
    // fail. Both are plain doubles, so swapped arguments would compile.
    kind_.resultsForCutDifference = ResultThresholds{perfectDiff, failDiff};
    return *this;
}
SliceBuilder& SliceBuilder::lineMinWidth(double width) {
    kind_.lineMinWidth = width;
    return *this;
}
SliceBuilder& SliceBuilder::steps(std::vector<SliceItem> items) {
    kind_.steps = std::move(items);
    return *this;
}

// ---- TimingBar -----------------------------------------------------------------------------

TimingBarBuilder& TimingBarBuilder::pointerLoopDuration(double milliseconds) {
    kind_.pointerLoopDuration = milliseconds;
    return *this;
}
TimingBarBuilder& TimingBarBuilder::recipient(std::string name) {
    kind_.recipient = std::move(name);
    return *this;
}
TimingBarBuilder& TimingBarBuilder::ingredient(std::string folderName, std::string actionName) {
    kind_.ingredient = TimingIngredient{std::move(folderName), std::move(actionName)};
    return *this;
}
TimingBarBuilder& TimingBarBuilder::steps(std::size_t count, const engine::Value& value) {
    // Repeats one value count times: steps(3, "egg") stores three equal entries, and a count of 0
    // stores none. Parentheses matter here, since braces could be read as a list of values.
    kind_.steps = std::vector<engine::Value>(count, value);
    return *this;
}

// ---- Add -----------------------------------------------------------------------------------

AddBuilder& AddBuilder::steps(std::initializer_list<const char*> dragImages) {
    // Collected in a local list first, so a second call replaces the entries instead of adding to
    // them. Each pointer must be a valid, non-null C string, because std::string is built from it.
    std::vector<AddEntry> entries;
    for (const char* image : dragImages) entries.push_back(AddEntry{std::string(image)});
    kind_.steps = std::move(entries);
    return *this;
}

// ---- TurnOff -------------------------------------------------------------------------------

TurnOffBuilder::TurnOffBuilder(std::string minigameName) : StepBuilder(std::move(minigameName)) {
    // Set in the constructor so that a recipe only gives the goal; HoldBuilder presets the same
    // constant.
    kind_.resultsForPercentDifference = kPercentDifference;
}
TurnOffBuilder& TurnOffBuilder::minigameAction(std::string action) {
    kind_.minigameAction = std::move(action);
    return *this;
}
TurnOffBuilder& TurnOffBuilder::recipientAttachment(std::string attachment) {
    kind_.recipientAttachment = std::move(attachment);
    return *this;
}
TurnOffBuilder& TurnOffBuilder::blenderType(std::string type) {
    kind_.blenderType = std::move(type);
    return *this;
}
TurnOffBuilder& TurnOffBuilder::steps(std::vector<std::string> items) {
    // The items become one group inside an outer list. For {"drag_milk", "drag_egg"} the outer
    // size is 1 and the inner size 2; for {} the outer size is still 1, with an empty group, so
    // code that reads this must not take a non-empty outer list to mean there are items.
    kind_.steps = std::vector<std::vector<std::string>>{std::move(items)};
    return *this;
}
TurnOffBuilder& TurnOffBuilder::growRate(double rate) {
    kind_.growRate = rate;
    return *this;
}
TurnOffBuilder& TurnOffBuilder::goalPercent(double goal) {
    kind_.goalPercent = goal;
    return *this;
}

// ---- Hold ----------------------------------------------------------------------------------

HoldBuilder::HoldBuilder(std::string minigameName) : StepBuilder(std::move(minigameName)) {
    kind_.resultsForPercentDifference = kPercentDifference;
}
HoldBuilder& HoldBuilder::recipient(std::string name) {
    kind_.recipient = std::move(name);
    return *this;
}
HoldBuilder& HoldBuilder::growRate(double rate) {
    kind_.growRate = rate;
    return *this;
}
HoldBuilder& HoldBuilder::startDelay(double milliseconds) {
    // Optional in a chain; a recipe that omits it keeps the default of the record. The value is in
    // milliseconds, so 500 is half a second.
    kind_.startDelay = milliseconds;
    return *this;
}
HoldBuilder& HoldBuilder::steps(std::vector<HoldEntry> entries) {
    kind_.steps = std::move(entries);
    return *this;
}

// ---- Mix -----------------------------------------------------------------------------------

MixBuilder::MixBuilder(std::string minigameName) : StepBuilder(std::move(minigameName)) {
    // These three values are the same for every mix step made here; recipes tune only the turns,
    // the speed and the tolerance.
    kind_.resultsForErrorAverage = kErrorAverage;
    kind_.angularVelocityLoopCheckTime = kAngularVelocityLoopCheckTime;
    kind_.angularVelocityCheckMaxCount = kAngularVelocityCheckMaxCount;
}
MixBuilder& MixBuilder::recipientType(std::string name) {
    kind_.recipientType = std::move(name);
    return *this;
}
MixBuilder& MixBuilder::steps(std::string typeName) {
    // A mix step holds exactly one entry, so a second call swaps the type and does not add
    // another.
    kind_.steps = std::vector<MixEntry>{MixEntry{std::move(typeName)}};
    return *this;
}
MixBuilder& MixBuilder::ingredientTotalCyclesToEnd(double turns) {
    kind_.ingredientTotalCyclesToEnd = turns;
    return *this;
}
MixBuilder& MixBuilder::correctAngularVelocity(double degreesPerSecond) {
    kind_.correctAngularVelocity = degreesPerSecond;
    return *this;
}
MixBuilder& MixBuilder::velocityTolerance(double tolerance) {
    kind_.velocityTolerance = tolerance;
    return *this;
}

// ---- Assemble ------------------------------------------------------------------------------

AssembleBuilder& AssembleBuilder::colliderArea(double width, double height) {
    // Width comes before height: (220, 140) is 220 wide and 140 high.
    kind_.colliderArea = ColliderArea{width, height};
    return *this;
}
AssembleBuilder& AssembleBuilder::repeatAssemble(double count) {
    kind_.repeatAssemble = count;
    return *this;
}
AssembleBuilder& AssembleBuilder::steps(std::vector<AssembleEntry> entries) {
    kind_.steps = std::move(entries);
    return *this;
}

// ---- Dip -----------------------------------------------------------------------------------

DipBuilder& DipBuilder::steps(std::vector<DipEntry> entries) {
    kind_.steps = std::move(entries);
    return *this;
}

RecipeScriptPtr recipe(std::initializer_list<MinigameStepPtr> steps) {
    // Elements of an initializer list are const, so the step pointers are copied into the vector
    // rather than moved, and their order is kept. Each call makes a new script, owned through the
    // returned shared pointer.
    return std::make_shared<RecipeScript>(std::vector<MinigameStepPtr>(steps));
}

} // namespace game::RecipesData::build
