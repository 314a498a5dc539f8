#pragma once
// Stand-ins for screens, for tests: the recipe page (showing "RecipePage"),
// recipe-book selection (showing "RecipeBook") and the win and lose screens (showing "EndGame").
// Each is a content that shows its label and records the parameter record it was
// pushed with, per module path.

#include "engine/core/Value.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVContentStack/QVContentStack.hpp"

#include <string>
#include <vector>

namespace game {

class RecordingScreen : public qv::QVContent {
public:
    std::string_view typeName() const override { return "RecordingScreen"; }
    std::string path;
};

namespace RecordingScreens {

/// Registers at `path` a stand-in showing `label`.
void registerStandIn(qv::ModuleRegistry& registry, const std::string& path, const std::string& label);
/// Registers book selection at packSelectionContentScriptFile.
void registerPackSelection(qv::ModuleRegistry& registry);
/// Registers the win and lose stand-ins at their path globals (over the game's end screens).
void registerEndScreens(qv::ModuleRegistry& registry);

/// The parameter records the stand-in at `path` was pushed with, in order (null for none).
const std::vector<engine::TablePtr>& received(const std::string& path);
/// Forgets every record.
void clear();

} // namespace RecordingScreens
} // namespace game
