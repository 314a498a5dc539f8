#pragma once
// The kitchen backdrop of a minigame, bottom to top: the upper wall, the (hidden) wall divider,
// the lower wall `bottomWall`, the layer `behindCounterGroup` for dragged and moving objects, and
// the row of the kind's table tile. The table and the divider's height follow the MinigameType:
// the slice and mix kinds have the drawing table, the turn-off kind its own, every other kind
// (and no type) the wood table.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"

#include <memory>
#include <string>

namespace game {

class MinigameBackground : public engine::Group {
public:
    /// params: `type` (a MinigameType; absent counts as "kAddMinigame").
    static std::shared_ptr<MinigameBackground> new_(const engine::TablePtr& params = nullptr);
    std::string_view typeName() const override { return "MinigameBackground"; }

    engine::DisplayObjectPtr upperWall;
    engine::GroupPtr dividerGroup;
    engine::DisplayObjectPtr bottomWall;
    engine::GroupPtr behindCounterGroup;
    engine::DisplayObjectPtr table;
    /// The table tile's frame name.
    std::string tableTile;

    /// Grows the walls to cover the visible area (after a resize of the window).
    void coverVisibleArea();
    /// "bottomWall", "behindCounterGroup", "tableTile", then the group's fields.
    engine::Value get(std::string_view key) const override;
};

using MinigameBackgroundPtr = std::shared_ptr<MinigameBackground>;

} // namespace game
