#pragma once
// The collision outlines of the minigames' physics bodies (module "assets.General.Game-shapes"):
// walls and interior sensors of the recipients and appliances, the baking tray and the dragged
// ingredients. Coordinates are stored at four times content units around the display object the
// body goes on; callers scale them with physicsData(0.25).
//
// physicsData(scale) gives a fresh record {data = body name -> list of fixture records, get,
// getFixtureId}; every fixture's `shape` numbers (or, for a circle, its `radius`) are multiplied
// by the scale (absent: 1), so each caller's copy is scaled once and shares nothing with others.
// get(self, name) gives the body's fixture records as separate results, in stored order, ready
// for the engine's body creation; getFixtureId(self, name, index) the fixture's pe_fixture_id.
// A name the table lacks stops with "ERROR : GameShapes : <operation> - no body named <name>".
//
// Collision categories: walls 1 (meeting 2), interior sensors 4 (meeting 2), movable items 2
// (meeting 5), so walls stop only movable items, sensors report only them, and two movable items
// never touch.

#include "engine/core/Value.hpp"
#include "engine/display/Geometry.hpp"
#include "qvlibrary/ModuleRegistry.hpp"

#include <optional>
#include <string>
#include <vector>

namespace game::GameShapes {

inline constexpr const char* kModule = "assets.General.Game-shapes";

/// The categories of the minigames' bodies.
inline constexpr int kPanGroupBit = 1;
inline constexpr int kIngredientGroupBit = 2;
inline constexpr int kInsidePanGroupBit = 4;

/// The body every dragged ingredient without a body of its own moves with.
inline constexpr const char* kFallbackIngredientBody = "drag_apple";

engine::TablePtr physicsData(std::optional<double> scale = std::nullopt);

/// `get` and `getFixtureId` for C++ callers.
std::vector<engine::TablePtr> get(const engine::TablePtr& physicsData, const std::string& name);
std::string getFixtureId(const engine::TablePtr& physicsData, const std::string& name, int index);
/// The body a dragged ingredient moves with: its own when the data holds one, else drag_apple.
std::string ingredientBodyName(const engine::TablePtr& physicsData, const std::string& dragImage);

/// An appliance's drop area: one interior sensor over `area`, in content units about the display
/// object the body goes on (not scaled further), so that what is let go over the opening drawn
/// there is taken in.
std::vector<engine::TablePtr> dropArea(const engine::Bounds& area);

/// The module's value: {physicsData = function(scale)}.
void registerModule(qv::ModuleRegistry& registry);

} // namespace game::GameShapes
