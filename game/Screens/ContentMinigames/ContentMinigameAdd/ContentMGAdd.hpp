#pragma once
// The add minigame ("Screens.ContentMinigames.ContentMinigameAdd.ContentMGAdd"): the player drags
// the step's ingredients, one at a time, from a spot on the kitchen wall into the recipient on
// the counter while the clock counts down; graded once by the time left.
//
// Layers, bottom to top: the wood-table backdrop (its behind-counter layer holds the ingredient
// in play), the lower wall at half height with its top at centerY + 20, the recipient, its two
// invisible bodies (the walls, solid for ingredients, and the interior sensor the ingredients
// latch to), the HUD; the recipient comes to the top with each new ingredient and the clock
// pointer is added on top when play begins.

#include "engine/display/Shapes.hpp"
#include "game/Screens/ContentMinigames/LatchableIngredient.hpp"
#include "game/Screens/ContentMinigames/MinigameContent.hpp"
#include "game/assets/MinigameRecipient.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVLatchable.hpp"

#include <memory>
#include <vector>

namespace game {

class ContentMGAdd : public RecipientMinigame {
public:
    static std::shared_ptr<ContentMGAdd> new_(const qv::QVContentStackPtr& stack,
                                              const RecipesData::MinigameStepPtr& step);
    std::string_view typeName() const override { return "ContentMGAdd"; }

    static std::string modulePath();
    /// The content module, its constants module and its minigame stylesheet.
    static void registerModules(qv::ModuleRegistry& registry);

    void start() override;
    /// Stops and removes the ingredient in play, if any.
    void removeIngredient();

    LatchableIngredientPtr addIngredient;
    std::vector<RecipesData::AddEntry> steps;
    /// The index of the next ingredient to bring in.
    std::size_t nextIndex = 0;
    /// What lies in the recipient's opening: what the step before left, then each ingredient
    /// let in, in the order they came.
    std::vector<engine::DisplayObjectPtr> lyingIn;

protected:
    std::string openingText() const override { return "Drag the ingredients!"; }
    void stopDraggables() override;
    void kindStop() override;

private:
    void nextStep();
    /// Lays the ingredient `name` in the recipient's opening, beside those already there.
    void layIn(const std::string& name);
};

} // namespace game
