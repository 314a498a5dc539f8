/*
 * Answers what a recipe step is asked about its kind: the name for messages, the minigame module
 * to push, the points to report and the error for a wrong kind record. MinigameStep takes its kind
 * from the active index of its variant, and that number picks the entry in both tables here. The
 * order of Params, MinigameKind and the two tables must therefore agree.
 */
#include "game/RecipesData/RecipeScript.hpp"

#include "qvlibrary/QVAssert.hpp"

#include <array>

namespace game::RecipesData {

namespace {
// Taken from the variant, so a new alternative in Params enlarges both tables; an entry then left
// out is an empty string, not a compile error.
constexpr std::size_t kKindCount = std::variant_size_v<MinigameStep::Params>;

// The minigame modules, by the module paths of the minigame screens.
const std::array<std::string, kKindCount>& minigameFiles() {
    static const std::array<std::string, kKindCount> files = {
        "Screens.ContentMinigames.ContentMinigameSlice.ContentMinigameSlice",
        "Screens.ContentMinigames.ContentMinigameTimingBar.ContentMGTimingBar",
        "Screens.ContentMinigames.ContentMinigameAdd.ContentMGAdd",
        "Screens.ContentMinigames.ContentMinigameTurnOff.ContentMinigameTurnOff",
        "Screens.ContentMinigames.ContentMinigameHold.ContentMinigameHold",
        "Screens.ContentMinigames.ContentMinigameMix.ContentMinigameMix",
        "Screens.ContentMinigames.ContentMinigameAssemble.ContentMGAssemble",
        "Screens.ContentMinigames.ContentMinigameDip.ContentMGDip",
    };
    return files;
}

constexpr std::array<std::string_view, kKindCount> kKindNames = {"Slice", "TimingBar", "Add",      "TurnOff",
                                                                  "Hold",  "Mix",       "Assemble", "Dip"};
} // namespace

std::string_view kindName(MinigameKind kind) {
    return kKindNames.at(static_cast<std::size_t>(kind));
}

// The table is a function-local static, built on the first call, so the returned reference does
// not dangle when the call ends.
const std::string& minigameFileOf(MinigameKind kind) {
    return minigameFiles().at(static_cast<std::size_t>(kind));
}

double MinigameStep::reportedPoints(double points) const {
    // With forgiveness on, -1 becomes 0 while 0.5 passes unchanged; with it off or left out, -1 is
    // returned as it is.
    if (points < 0 && dontPermitFailOrDefault()) return 0;
    return points;
}

// as() ends with this call and has no return after it, so this must always throw or abort.
void MinigameStep::wrongKind() const {
    qv::raiseAssertion("ERROR : MinigameStep : step \"" + minigameName + "\" is a " + std::string(kindName(kind())) +
                       " step");
}

} // namespace game::RecipesData
