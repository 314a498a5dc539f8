#pragma once
// The dish of the assemble minigame, growing layer by layer: every layer picture is added on top
// of the earlier ones at the dish's origin, and the dish stands so that the untrimmed frame of the
// latest layer has its bottom edge at centerY + 130. The layers of one dish are cut from one
// common canvas, so the dish keeps its place while it grows. A game object of no signal set: its
// slides go on behind the pause screen, and stopping it cancels them where they are.

#include "engine/display/Group.hpp"
#include "qvlibrary/QVGameObject.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game {

class AssembledIngredients : public engine::Group, public qv::GameObject {
public:
    static std::shared_ptr<AssembledIngredients> new_();
    std::string_view typeName() const override { return "AssembledIngredients"; }

    /// Adds the layer picture `name` (a sheet of the minigame ingredients folder).
    void addIngredient(const std::string& name);
    /// Slides to x = centerX in 600 ms, then onArrived.
    void slideIn(std::function<void()> onArrived);
    /// After 200 ms slides to x = screenRight + 200 in 600 ms, then onOut.
    void slideOut(std::function<void()> onOut);
    /// Stays where it is for as long as slideOut takes, then onDone: the last dish of a step stays
    /// in sight through its grade instead of leaving an empty table behind.
    void stayAsLong(std::function<void()> onDone);

    std::vector<engine::DisplayObjectPtr> layers;
    /// Set while started.
    bool active = false;

private:
    void slideTo(double x, std::function<void()> done);
};

using AssembledIngredientsPtr = std::shared_ptr<AssembledIngredients>;

} // namespace game
