#pragma once
// Shortcuts over the general stylesheet for the menu widgets and popups: a text in one of its
// text styles, an image of a frame of one of its shared sheets, the image record itself, and a
// box in one of its box styles. Each new object is left where the style factory puts it (on the
// stage) until the caller inserts it.

#include "engine/core/Value.hpp"
#include "engine/display/DisplayObject.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Sprite.hpp"

#include <optional>
#include <string>
#include <vector>

namespace game::GeneralStyle {

/// The sheets of the general stylesheet by their field stem: "" (the General sheet itself),
/// "screenHud", "boxesHud", "tiles", "tutorial".
engine::TablePtr imageSpec(const std::string& frame, const std::string& sheet = "");
engine::DisplayObjectPtr image(const std::string& frame, const std::string& sheet = "");

struct TextPlacement {
    TextPlacement(double x = 0, double y = 0, std::optional<double> width = std::nullopt,
                  const char* align = "center", double anchorX = 0.5, double anchorY = 0.5)
        : x(x), y(y), width(width), align(align), anchorX(anchorX), anchorY(anchorY) {}
    double x, y;
    std::optional<double> width;
    const char* align;
    double anchorX, anchorY;
};
/// A text of the stylesheet's text style `style` (a style record or a record carrying one).
engine::DisplayObjectPtr text(const std::string& style, const std::string& label,
                              const TextPlacement& at = {});
/// The text record of a style name (to hand to a factory that takes one).
engine::Value textStyle(const std::string& style);

/// A sprite of frames of the General sheet shown in turn, the whole sequence `name` taking
/// `cycleMs` and repeating for ever; playing.
engine::SpritePtr loopingSprite(const std::vector<std::string>& frames, const std::string& name, double cycleMs);

/// A box of the stylesheet's box style `style`, width x height, centred at (x, y).
engine::GroupPtr box(const std::string& style, double width, double height, double x = 0, double y = 0);

} // namespace game::GeneralStyle
