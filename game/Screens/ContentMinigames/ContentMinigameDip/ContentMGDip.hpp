#pragma once
// The dip minigame ("Screens.ContentMinigames.ContentMinigameDip.ContentMGDip"): the player drags
// each ingredient of the step from its spot on the kitchen wall into the bowl of batter or glaze
// while the clock counts down; a dipped one rises out of the bowl and leaves to the right, and
// only then is the next one offered. Graded once by the time left when the last dipped one has
// left (its way out counts), or when the time runs out.
//
// Layers, bottom to top: the wood-table backdrop (its behind-counter layer holds the offered and
// the dipped ingredients), its lower wall panel lifted above it, the bowl, the bowl's two
// invisible bodies, the HUD. The clock has no turning pointer.

#include "game/Screens/ContentMinigames/ContentMinigameDip/DipedIngredient.hpp"
#include "game/Screens/ContentMinigames/MinigameContent.hpp"
#include "qvlibrary/ModuleRegistry.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace game {

class ContentMGDip : public RecipientMinigame {
public:
    static std::shared_ptr<ContentMGDip> new_(const qv::QVContentStackPtr& stack,
                                              const RecipesData::MinigameStepPtr& step);
    std::string_view typeName() const override { return "ContentMGDip"; }

    static std::string modulePath();
    static void registerModules(qv::ModuleRegistry& registry);

    void start() override;
    /// Stop and remove the offered, the dipped ingredient (nothing when there is none).
    void removeDipIngredient();
    void removeDippedIngredient();

    std::vector<RecipesData::DipEntry> steps;
    LatchableIngredientPtr dipIngredient;
    /// The latest dipped ingredient (kept off the screen once it has left).
    DipedIngredientPtr dippedIngredient;
    /// The index of the next entry to offer.
    std::size_t nextIndex = 0;

protected:
    std::string openingText() const override { return "Dip the ingredients in the mix!"; }
    void stopDraggables() override;
    void dropRemainingObjects() override;
    void kindStop() override;
    /// A dipped piece still takes its way out before the next piece or the grade: the clock
    /// shows the grade of the time that will be left when it has left, so that a piece let go
    /// in the bowl while the clock shows Perfect's colour finishes Perfect.
    double timeLeftToTint(double timeLeft) const override;

private:
    /// The time left when the dipped piece on its way out will have left; none when no piece is
    /// on its way.
    std::optional<double> wayOutEndsAt_;
    void offerNext();
    void dip(std::size_t index);
};

} // namespace game
