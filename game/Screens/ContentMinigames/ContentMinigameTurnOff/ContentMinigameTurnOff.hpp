#pragma once
// The turn-off minigame ("Screens.ContentMinigames.ContentMinigameTurnOff.ContentMinigameTurnOff"):
// the player drags each ingredient of an element (or the baking tray) from its waiting point into
// the appliance of the step's action; then the appliance gets ready, the flat bar rises into
// place, the appliance runs while the bar grows, and the first touch after switch-on switches it
// off. Each element is graded by the distance between the bar and the goal; a full bar fails.
// The result is the mean of the elements' points.
//
// Layers, bottom to top: a touch blocker, the short-table backdrop (its behind-counter layer holds
// the dragged ingredients and the fryer's back picture), the scene of the action (stove wall,
// flames, stove base, the appliance, its walls body), the tray's layer, the HUD.

#include "engine/display/Shapes.hpp"
#include "engine/display/Sprite.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameTurnOff/TurnOffHud.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameTurnOff/TurnOffUtensil.hpp"
#include "game/Screens/ContentMinigames/LatchableIngredient.hpp"
#include "game/Screens/ContentMinigames/MinigameContent.hpp"
#include "qvlibrary/ModuleRegistry.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game {

class ContentMinigameTurnOff : public MinigameContent {
public:
    static std::shared_ptr<ContentMinigameTurnOff> new_(const qv::QVContentStackPtr& stack,
                                                        const RecipesData::MinigameStepPtr& step);
    std::string_view typeName() const override { return "ContentMinigameTurnOff"; }

    static std::string modulePath();
    static void registerModules(qv::ModuleRegistry& registry);

    void start() override;
    /// Plays one element (names dragged in, then the bar); `onPoints` receives its points once.
    void minigameStep(const std::vector<std::string>& element, std::function<void(double)> onPoints);
    /// Builds the scene and the appliance of the action.
    void insertSceneObjects();

    RecipesData::TurnOffStep params;
    std::string action;
    std::vector<std::vector<std::string>> elements;
    TurnOffUtensilPtr utensil;
    engine::RectPtr walls;
    engine::DisplayObjectPtr stoveWall, stoveBase;
    engine::SpritePtr stoveSprite;
    engine::GroupPtr ingredientsGroup;
    /// The list holding the waiting point.
    engine::TablePtr latchPositions;
    /// The thing being dragged in (none when none is).
    LatchableIngredientPtr ingredientLatchable;
    /// The ingredients the fryer and the blender keep.
    std::vector<LatchableIngredientPtr> loaded;
    /// Draws what is loaded as cooked by `done` (0 raw, 1 when the bar is full).
    void showDoneness(double done);
    /// What fries lying in the pan in two pictures of the pan's sheet, raw and cooked (the egg
    /// white and yolk, then set): the cooked one shows over the raw one as it cooks. Empty when
    /// the pan's sheet has no such pictures for what went in.
    std::vector<engine::DisplayObjectPtr> fryingStages;
    /// The mixer's batter, the bowl filled, which shows as what lies in the bowl gives way to it.
    engine::DisplayObjectPtr batter;
    TurnOffHudPtr turnOffHud;
    std::vector<double> results;

protected:
    std::string openingText() const override;
    void kindStop() override;

private:
    void playElement(std::size_t index);
    void loadName(const std::vector<std::string>& element, std::size_t k, std::function<void(double)> onPoints);
    void settledIn(LatchableIngredient& thing, bool tray, std::function<void()> next);
    /// Sizes and places a thing let into a pan so that it lies in the pan's opening.
    static void layOnPanFloor(const Pan& pan, engine::DisplayObject& picture);
    /// Sizes and places a thing let into the mixer's bowl beside what went in before, inside the
    /// bowl's opening.
    void layInBowl(engine::DisplayObject& picture) const;
    /// Sizes and places a thing let into the blender so that it lies on the jar's floor beside or
    /// on what went in before.
    void layInJar(engine::DisplayObject& picture) const;
    /// Lays `name`'s raw and cooked pictures in the frying pan; false when it has none.
    bool layInPan(const std::string& name);
    /// Moves a loaded thing's picture into the appliance's inside layer, where it shows on screen
    /// at the same place and size (beneath what the layer already holds, or over it).
    void showInside(const engine::DisplayObjectPtr& picture, LatchableIngredient& thing, bool beneath);
};

} // namespace game
