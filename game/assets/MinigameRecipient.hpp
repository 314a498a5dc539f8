#pragma once
// The picture of a minigame's recipient (a bowl, a pan, the baking sheet): a group holding the
// one frame named like its sheet in the MinigameRecipients folder, standing on its bottom edge.
//
// new_(params) with params {name, x, y}; without params {name = "utensil_bowlblue"}. The shift
// `xOffset` is 50 for a name containing "pan" and 0 otherwise; the picture stands at x (when
// given, else centerX plus the shift) and has its bottom edge on y (when given, else centerY +
// 130). A name without its sheet or frame stops as the style factory does.
//
// showContents(kind) lays the recipient's filled picture (the frame "<name>_<kind>" of its sheet,
// such as the bowl of batter "utensil_bowlgreen_batter") over the empty one, in the same place.
//
// The pictures show the recipient in three-quarter view: its rim is an ellipse (a tray's an
// oblong) across the top of the frame, `openingShare` of its height, and what lies in it is
// drawn over that opening, between the far rim and the front rim.

#include "engine/core/Value.hpp"
#include "engine/display/DisplayObject.hpp"
#include "engine/display/Group.hpp"

#include <memory>
#include <string>

namespace game {

class MinigameRecipient : public engine::Group {
public:
    static constexpr const char* kDefaultName = "utensil_bowlblue";

    static std::shared_ptr<MinigameRecipient> new_(const engine::TablePtr& params = nullptr);

    /// "recipient" and "xOffset" besides the group's fields.
    engine::Value get(std::string_view key) const override;

    /// Shows the filled picture and gives it; null (nothing shown) when the sheet has no such
    /// frame.
    engine::DisplayObjectPtr showContents(const std::string& kind);

    /// The share of the picture's height that the opening takes, by the recipient's name (the
    /// shares of RecipientShape.hpp, by which the art is drawn).
    static double openingShare(const std::string& name);
    /// The opening of a recipient picture whose drawn bounds are `picture`: the rim's ellipse's
    /// bounds, less the rim's width all round.
    static engine::Bounds openingOf(const engine::Bounds& picture, const std::string& name);
    /// The opening of this recipient's picture, in content units.
    engine::Bounds opening() const;

    engine::DisplayObjectPtr recipient;
    /// The filled picture while one is shown.
    engine::DisplayObjectPtr contents;
    std::string name;
    double xOffset = 0;
};

using MinigameRecipientPtr = std::shared_ptr<MinigameRecipient>;

} // namespace game
