#pragma once
// What a cut of the slice minigame is made of: the dotted guide the player follows (GuideLine),
// the stroke the finger draws (Line) and the picture that is cut (Ingredient), held as a list of
// axis-parallel four-cornered pieces, each a polygon filled with the picture's sheet frame so that
// it shows the part of the picture lying under it.
//
// A piece's `vertexes` (top-left, top-right, bottom-right, bottom-left) say where it would lie
// without displacement; it is shown at the centre of their box plus its (xOffset, yOffset). Cuts
// are computed on the undisplaced places, so a cut splits each piece by where it lay before
// anything moved, hidden pieces included. Corner points are copied from the guide's dots and the
// pieces' corners, never computed, so the crossing tests compare coordinates exactly.

#include "engine/display/Group.hpp"
#include "engine/display/ImageFill.hpp"
#include "engine/display/Shapes.hpp"
#include "game/RecipesData/RecipeScript.hpp"
#include "qvlibrary/QVGameObject.hpp"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game::Slice {

/// The absolute slope angle from a to b in degrees: 90 when dx is 0, else |atan(dy / dx)|; so
/// 0 for horizontal, 90 for vertical, whatever the direction.
double slopeAngle(const engine::Point& a, const engine::Point& b);

/// The image record of a frame of the slice kind's sheet ("draw_line", "draw_linedot",
/// "utensil_cuttingboard").
engine::TablePtr sliceSheetFrame(const std::string& name);

class GuideLine : public engine::Group {
public:
    static std::shared_ptr<GuideLine> new_(const RecipesData::SliceGuide& guide);
    std::string_view typeName() const override { return "GuideLine"; }

    /// The content position of one of the two dots.
    engine::Point getPoint(const engine::DisplayObjectPtr& dot) const;
    double calculateAngle() const;

    engine::GroupPtr tiles;
    engine::DisplayObjectPtr startPoint, endPoint;
    std::string orientation;
    RecipesData::SliceOffsets sliceOffsets;
    double size = 300;
};

using GuideLinePtr = std::shared_ptr<GuideLine>;

class Line : public engine::Rect {
public:
    /// A stroke starting and ending at `point`, 2 by 2; `minWidth` absent counts as 20.
    static std::shared_ptr<Line> new_(const engine::Point& point, std::optional<double> minWidth);
    std::string_view typeName() const override { return "Line"; }

    /// The end follows `point`: width the distance, centre the midpoint, rotation the direction
    /// (kept when both ends are equal).
    void update(const engine::Point& point);
    void setLineSize(double size);
    /// Longer than the minimum.
    bool validLine() const;
    double calculateAngle() const;

    engine::Point startPoint, endPoint;
    std::optional<double> minWidth;

    Line() : engine::Rect(2, 2) {}
};

using LinePtr = std::shared_ptr<Line>;

struct Piece {
    engine::PolygonPtr polygon;
    std::array<engine::Point, 4> vertexes; ///< top-left, top-right, bottom-right, bottom-left
    double xOffset = 0, yOffset = 0;
};

class Ingredient : public engine::Group, public qv::GameObject {
public:
    /// The picture of `ingredientType` (the frame of that name in the sheet named after it)
    /// centred at x, y, as one piece.
    static std::shared_ptr<Ingredient> new_(const std::string& ingredientType, double x, double y);
    std::string_view typeName() const override { return "Ingredient"; }
    /// The width and height of the picture of `ingredientType`, as an Ingredient of it shows it.
    static engine::Point pictureSize(const std::string& ingredientType);

    /// Splits every piece the segment p1-p2 reaches across ("horizontal" or "vertical"); the new
    /// pieces move apart by `offsets` over 200 ms plus `extraMs`.
    void checkSlice(const engine::Point& p1, const engine::Point& p2, const RecipesData::SliceOffsets& offsets,
                    const std::string& orientation, double extraMs = 0);

    std::string ingredientType;
    /// The invisible picture that fixes the size and place.
    engine::DisplayObjectPtr reference;
    double imageWidth = 0, imageHeight = 0;
    engine::Point centerPoint;
    std::vector<Piece> polygons;

private:
    Piece makePiece(const std::array<engine::Point, 4>& vertexes) const;
    engine::ImageSheetPtr sheet_;
};

using IngredientPtr = std::shared_ptr<Ingredient>;

} // namespace game::Slice
