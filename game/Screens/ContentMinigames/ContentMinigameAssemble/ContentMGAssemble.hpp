#pragma once
// The assemble minigame ("Screens.ContentMinigames.ContentMinigameAssemble.ContentMGAssemble"):
// the player builds a dish layer by layer against the countdown, `repeatAssemble` times. The
// base slides in from the left; each further layer waits on a wall spot and is dragged onto the
// drop area over the dish, where it latches and shows on the dish; a finished dish slides out
// to the right, except the last, which stays on the table for the same time and is graded there.
// Graded once by the time left against half the perfect time, when the last dish is done or the
// time runs out.
//
// Layers, bottom to top: the wood-table backdrop (the dish and the dragged layer in its behind-
// counter layer), the invisible floor (a static body) and drop area (a kinematic sensor of
// category 4 meeting 2, latch type "utensilLatch"), the HUD, the clock pointer.

#include "engine/display/Shapes.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameAssemble/AssembledIngredients.hpp"
#include "game/Screens/ContentMinigames/MinigameContent.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVLatchable.hpp"

#include <memory>
#include <vector>

namespace game {

class ContentMGAssemble : public CountdownMinigame {
public:
    static std::shared_ptr<ContentMGAssemble> new_(const qv::QVContentStackPtr& stack,
                                                   const RecipesData::MinigameStepPtr& step);
    std::string_view typeName() const override { return "ContentMGAssemble"; }

    static std::string modulePath();
    static void registerModules(qv::ModuleRegistry& registry);

    /// Whether a layer picture sounds as a sauce when it lands.
    static bool isSauce(const std::string& assembleImage);

    void start() override;
    /// Stop and remove the dragged layer, the dish (nothing when there is none).
    void removeAddIngredient();
    void removeAssembledIngredient();

    std::vector<RecipesData::AssembleEntry> steps;
    int repeatAssemble = 1;
    engine::RectPtr floor;
    std::shared_ptr<qv::LatchObject<engine::Rect>> interiorCollider;
    LatchableIngredientPtr addIngredient;
    AssembledIngredientsPtr assembledIngredients;
    /// Dishes begun so far, and the entry of the layer offered (1 is the first dragged one).
    int dishesBuilt = 0;
    std::size_t layerIndex = 1;

protected:
    std::string openingText() const override { return "Drag the ingredients!"; }
    RecipesData::TimeRule timeRule() const override { return RecipesData::TimeRule::Assemble; }
    void stopDraggables() override;
    void dropRemainingObjects() override;
    void kindStop() override;

private:
    void nextDish();
    void nextLayer();
};

} // namespace game
