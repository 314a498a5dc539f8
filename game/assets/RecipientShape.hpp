#pragma once
// The proportions of a recipient drawn in three-quarter view (a bowl, a pan, the baking sheet),
// shared by the build-time painter that draws the pictures and by the game, which lays food in
// their openings: the rim's ellipse (a tray's a rounded oblong) spans the frame's width across its
// top, `openingShare` of its height, and the opening inside the rim is the rim's outline less the
// rim's width at the sides and `rimInsetYShare` of it at the far and the front edge.
//
// Header only, so that the painter uses it without the game's library.

#include <algorithm>
#include <string_view>

namespace game::recipientShape {

enum class Shape { Bowl, Pan, Tray };

/// The shape a recipient's picture name is drawn in: "utensil_bakingsheet" a tray, a name with
/// "pan" a pan, any other a bowl.
constexpr Shape ofName(std::string_view name) {
    if (name.find("bakingsheet") != std::string_view::npos) return Shape::Tray;
    if (name.find("pan") != std::string_view::npos) return Shape::Pan;
    return Shape::Bowl;
}

/// The share of the frame's height that the rim's outline takes.
constexpr double openingShare(Shape shape) {
    return shape == Shape::Pan ? 0.62 : shape == Shape::Tray ? 0.7 : 0.5;
}

/// The rim's width in a frame of `width` by `height`.
constexpr double rimWidth(double width, double height) {
    return std::max(2.5, std::min(width, height) * 0.06);
}

/// The rim is seen foreshortened at its far and front edges: this share of its width.
constexpr double rimInsetYShare = 0.6;

} // namespace game::recipientShape
