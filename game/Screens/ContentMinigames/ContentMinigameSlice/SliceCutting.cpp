/*
 * Builds the guide a cut follows, the red stroke drawn along it, and the picture that is cut. The
 * guide and the stroke both report a slope folded to 0 to 90 degrees, so their angles can be
 * compared whichever way either one runs. The picture starts as one rectangular piece, and each
 * cut replaces the pieces it crosses completely with two smaller ones that slide apart. Pieces
 * keep their undisplaced corners apart from their accumulated offsets, so later cuts are tested
 * against the original layout and not against what has moved on screen.
 */
#include "game/Screens/ContentMinigames/ContentMinigameSlice/SliceCutting.hpp"

#include "game/Constants.hpp"
#include "game/Utils/FrameAnchor.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVUtilDisplay.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game::Slice {

using engine::Point;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// The base time of a slide; `checkSlice` adds its caller's extra milliseconds to it.
constexpr double kMoveMs = 200;
constexpr double kDefaultMinWidth = 20;
constexpr double kTileWidth = 20; // the untrimmed width of a "draw_line" tile

double degrees(double radians) {
    return radians * 180 / std::numbers::pi;
}

// Whether q lies on the segment a-b, ends included. The segments here are parallel to an axis
// and q lies on their line, so this is the range test on the free coordinate.
bool onSegment(const Point& q, const Point& a, const Point& b) {
    // The min and max make the order of the ends irrelevant, so a cut may run left to right or
    // right to left.
    return std::min(a.x, b.x) <= q.x && q.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= q.y &&
           q.y <= std::max(a.y, b.y);
}

// Where the edge e1-e2 meets the cut p1-p2, when it does.
std::optional<Point> crossing(const Point& e1, const Point& e2, const Point& p1, const Point& p2) {
    // Takes the coordinate the edge holds fixed and fills in the other from the cut. A left edge
    // from (100, 50) to (100, 250) and a cut from (40, 120) to (360, 120) give q = (100, 120),
    // which lies on both.
    const Point q{e1.x == e2.x ? e1.x : p1.x, e1.y == e2.y ? e1.y : p1.y};
    // The candidate has to lie on both segments: a cut that stops short of the edge, or passes
    // beyond its end, gives no crossing.
    if (onSegment(q, e1, e2) && onSegment(q, p1, p2)) return q;
    return std::nullopt;
}

engine::Bounds boxOf(const std::array<Point, 4>& vertexes) {
    engine::Bounds box;
    for (const Point& p : vertexes)
        box.include(p);
    return box;
}

} // namespace

double slopeAngle(const Point& a, const Point& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    // Avoids dividing by zero. Two equal points also land here, so a stroke without length reads
    // as vertical. Otherwise (0, 0) to (100, 10) gives about 5.7 degrees, and so does the way
    // back.
    if (dx == 0) return 90;
    return std::abs(degrees(std::atan(dy / dx)));
}

TablePtr sliceSheetFrame(const std::string& name) {
    const PathGlobals& p = paths();
    return Table::of({{"name", name},
                      {"imageSheet", p.minigameSliceContentResourcesFolder + "MinigameSlice-sheet.png"},
                      {"sheetInfo", p.minigameSliceContentResourcesPath + "MinigameSlice-sheet"}});
}

// ---- GuideLine -------------------------------------------------------------------------------

std::shared_ptr<GuideLine> GuideLine::new_(const RecipesData::SliceGuide& guide) {
    auto line = std::make_shared<GuideLine>();
    line->size = guide.sizeOrDefault();
    // A guide without an orientation stays unrotated, and `checkSlice` makes no cut for an empty
    // orientation.
    line->orientation = guide.orientation.value_or("");
    line->sliceOffsets = guide.sliceOffsetsOrDefault();

    // A row of dashes scaled to exactly `size`.
    line->tiles = std::make_shared<engine::Group>();
    // Rounds up so the tiles cover the length before they are squeezed to it: a size of 310 takes
    // 16 tiles, 320 units wide, scaled by 0.96875. At least one tile keeps the division below from
    // meeting a zero count.
    const int count = std::max(1, int(std::ceil(line->size / kTileWidth)));
    for (int i = 0; i < count; ++i) {
        auto tile = newUntrimmedImage(sliceSheetFrame("draw_line"));
        // A tile that can't be made leaves a gap; the others keep their places because position
        // and scale go by `count`, not by the tiles inserted.
        if (!tile) continue;
        tile->setPosition(kTileWidth / 2 + i * kTileWidth, 0);
        line->tiles->insert(tile);
    }
    line->tiles->setXScale(line->size / (count * kTileWidth));
    // Centres the row on the group's origin, so that its ends meet the dots at minus and plus half
    // the size.
    line->tiles->setX(-line->size / 2);
    line->insert(line->tiles);

    line->startPoint = qv::QVStyle::newImage(Value(sliceSheetFrame("draw_linedot")));
    line->endPoint = qv::QVStyle::newImage(Value(sliceSheetFrame("draw_linedot")));
    line->startPoint->setPosition(-line->size / 2, 0);
    line->endPoint->setPosition(line->size / 2, 0);
    line->insert(line->startPoint);
    line->insert(line->endPoint);
    // Turns the whole group, dots included, so the layout above is written for the horizontal case
    // alone.
    if (line->orientation == "vertical") line->setRotation(90);
    return line;
}

Point GuideLine::getPoint(const engine::DisplayObjectPtr& dot) const {
    // Goes through the dot's own origin, so the group's rotation and placement are included. A
    // null dot yields (0, 0).
    return dot ? dot->localToContent(0, 0) : Point{};
}

double GuideLine::calculateAngle() const {
    return slopeAngle(getPoint(startPoint), getPoint(endPoint));
}

// ---- Line ------------------------------------------------------------------------------------

std::shared_ptr<Line> Line::new_(const Point& point, std::optional<double> minWidth) {
    auto line = std::make_shared<Line>();
    // Both ends start at the touch point and the rectangle is 2 wide, so until `update` stretches
    // it the stroke fails the default minimum of 20.
    line->startPoint = point;
    line->endPoint = point;
    line->minWidth = minWidth;
    line->setFillColor({1, 0, 0, 0.5});
    line->setPosition(point.x, point.y);
    return line;
}

void Line::update(const Point& point) {
    endPoint = point;
    const double dx = endPoint.x - startPoint.x, dy = endPoint.y - startPoint.y;
    setLineSize(std::hypot(dx, dy));
    // The rectangle is placed by its centre, hence the midpoint. From (100, 100) to (160, 180) it
    // becomes 100 long, centred at (130, 140) and turned by about 53.1 degrees.
    setPosition((startPoint.x + endPoint.x) / 2, (startPoint.y + endPoint.y) / 2);
    // With both ends equal there is no direction to compute; the width is already 0 and the last
    // rotation stays.
    if (dx == 0 && dy == 0) return;
    // The 0.02 stands in for a zero dx, so a vertical stroke of 100 comes out at about 89.99
    // degrees instead of dividing by zero.
    double angle = degrees(std::atan(dy / (dx == 0 ? 0.02 : dx)));
    // The arctangent covers only the right half-plane; a stroke going left by 60 and up by 80
    // needs 53.1 + 180 degrees.
    if (dx < 0) angle += 180;
    setRotation(angle);
}

void Line::setLineSize(double size) {
    setWidth(size);
}

bool Line::validLine() const {
    // Strictly greater: a stroke exactly as long as the minimum is refused.
    return width() > minWidth.value_or(kDefaultMinWidth);
}

double Line::calculateAngle() const {
    // Works from the stored ends, not the rotation, which may exceed 90 and would not compare with
    // the guide's angle.
    return slopeAngle(startPoint, endPoint);
}

// ---- Ingredient ------------------------------------------------------------------------------

namespace {

// The ingredient's picture: the frame named after the type in the sheet named after it.
TablePtr pictureFrame(const std::string& ingredientType) {
    const PathGlobals& p = paths();
    return Table::of({{"name", ingredientType},
                      {"imageSheet", p.minigameSliceContentResourcesFolder + ingredientType + "-sheet.png"},
                      {"sheetInfo", p.minigameSliceContentResourcesPath + ingredientType + "-sheet"}});
}

} // namespace

Point Ingredient::pictureSize(const std::string& ingredientType) {
    // Made only to be measured: a new image joins the stage, so it leaves it at once.
    const engine::DisplayObjectPtr picture = qv::QVStyle::newImage(Value(pictureFrame(ingredientType)));
    if (!picture) return {};
    picture->removeSelf();
    return {picture->width(), picture->height()};
}

std::shared_ptr<Ingredient> Ingredient::new_(const std::string& ingredientType, double x, double y) {
    auto ingredient = std::make_shared<Ingredient>();
    qv::QVGameObject::addFeaturesTo(*ingredient, {}, {});
    ingredient->ingredientType = ingredientType;
    const TablePtr frame = pictureFrame(ingredientType);
    const Value imageSheet = frame->get("imageSheet"), sheetInfo = frame->get("sheetInfo");
    ingredient->reference = qv::QVStyle::newImage(Value(frame));
    ingredient->reference->setPosition(x, y);
    ingredient->reference->setAlpha(0);
    ingredient->insert(ingredient->reference);
    // Size, centre point and sheet are all read by `makePiece`, so they must be set before the
    // first piece is built below.
    ingredient->imageWidth = ingredient->reference->width();
    ingredient->imageHeight = ingredient->reference->height();
    ingredient->centerPoint = {x, y};
    ingredient->sheet_ = qv::newImageSheet(imageSheet, sheetInfo).sheet;

    const double halfW = ingredient->imageWidth / 2, halfH = ingredient->imageHeight / 2;
    // The corner order is what `checkSlice` relies on to tell the edges apart. A 200 by 100
    // picture at (512, 300) starts at (412, 250) and goes round through (612, 250) and (612, 350)
    // to (412, 350).
    Piece whole = ingredient->makePiece(
        {Point{x - halfW, y - halfH}, Point{x + halfW, y - halfH}, Point{x + halfW, y + halfH}, Point{x - halfW, y + halfH}});
    ingredient->insert(whole.polygon);
    ingredient->polygons.push_back(std::move(whole));
    return ingredient;
}

Piece Ingredient::makePiece(const std::array<Point, 4>& vertexes) const {
    const engine::Bounds box = boxOf(vertexes);
    const Point c = box.center();
    std::vector<double> flat;
    for (const Point& v : vertexes) {
        flat.push_back(v.x);
        flat.push_back(v.y);
    }
    Piece piece;
    piece.vertexes = vertexes;
    piece.polygon = std::make_shared<engine::Polygon>(flat);
    // This is the undisplaced place; `checkSlice` moves the polygon on by the piece's offsets.
    piece.polygon->setPosition(c.x, c.y);
    // The picture at its own size with its centre on the ingredient's centre point: the fill
    // spans the piece's box scaled by the picture's share of it, and its texture is offset, in
    // picture widths and heights, by how far the box's centre lies from the centre point.
    if (auto fill = engine::newImageFill(sheet_, 1); fill && box.width() > 0 && box.height() > 0) {
        // With a 200 wide picture centred at x = 512, a piece from 412 to 492 gets scaleX = 200 /
        // 80 = 2.5 and x = (452 - 512) / 200 = -0.3. A piece without width or height skips the
        // fill, since its box would be a zero divisor.
        fill->scaleX = imageWidth / box.width();
        fill->scaleY = imageHeight / box.height();
        fill->x = imageWidth > 0 ? (c.x - centerPoint.x) / imageWidth : 0;
        fill->y = imageHeight > 0 ? (c.y - centerPoint.y) / imageHeight : 0;
        piece.polygon->setFillPaint(fill);
    }
    return piece;
}

void Ingredient::checkSlice(const Point& p1, const Point& p2, const RecipesData::SliceOffsets& offsets,
                            const std::string& orientation, double extraMs) {
    const double moveMs = extraMs + kMoveMs;
    const bool horizontal = orientation == "horizontal";
    if (!horizontal && orientation != "vertical") return;

    // New parts are collected apart from the list being walked, so a cut is not tested against the
    // pieces it has just made.
    std::vector<Piece> kept, made;
    for (Piece& piece : polygons) {
        const auto& [a, b, c, d] = piece.vertexes;
        std::optional<Point> pp, qq;
        if (horizontal) {
            // A horizontal cut has to cross the left and right edges, a vertical one the top and
            // bottom edges.
            pp = crossing(a, d, p1, p2);
            qq = crossing(b, c, p1, p2);
        } else {
            pp = crossing(a, b, p1, p2);
            qq = crossing(d, c, p1, p2);
        }
        // Reaching only one of the two edges is not enough: the piece stays whole, in its place
        // and with its offsets.
        if (!pp || !qq) {
            kept.push_back(std::move(piece));
            continue;
        }
        const Point P = *pp, Q = *qq;
        // The primary part is the upper or left one, the secondary the lower or right one. Both
        // list their corners from the top left clockwise again, so they can be cut in turn: a
        // horizontal cut at y = 280 through a piece from 250 to 350 gives 250 to 280 and 280 to
        // 350.
        const std::array<Point, 4> primary = horizontal ? std::array<Point, 4>{a, b, Q, P}
                                                        : std::array<Point, 4>{a, P, Q, d};
        const std::array<Point, 4> secondary = horizontal ? std::array<Point, 4>{P, Q, c, d}
                                                          : std::array<Point, 4>{P, b, c, Q};
        piece.polygon->removeSelf();
        struct Part {
            const std::array<Point, 4>& vertexes;
            double dx, dy;
            bool hide;
        };
        const Part parts[] = {
            {primary, offsets.primaryXOffsetOrDefault(), offsets.primaryYOffsetOrDefault(), offsets.hidePrimaryOrDefault()},
            {secondary, offsets.secondaryXOffsetOrDefault(), offsets.secondaryYOffsetOrDefault(),
             offsets.hideSecondaryOrDefault()},
        };
        for (const Part& part : parts) {
            Piece next = makePiece(part.vertexes);
            // Offsets add up over successive cuts: a parent already shifted by -10 and a part
            // offset of -5 put the part at -15 from its undisplaced place.
            next.xOffset = piece.xOffset + part.dx;
            next.yOffset = piece.yOffset + part.dy;
            const Point home = boxOf(part.vertexes).center();
            const double targetX = home.x + next.xOffset, targetY = home.y + next.yOffset;
            // Shown where its parent was, it jumps along the cut and moves across it.
            next.polygon->setPosition(home.x + piece.xOffset, home.y + piece.yOffset);
            TablePtr move = Table::of({{"time", moveMs}, {"transition", "outQuad"}});
            if (horizontal) {
                next.polygon->setX(targetX);
                move->set("y", targetY);
            } else {
                next.polygon->setY(targetY);
                move->set("x", targetX);
            }
            // Hidden only once the slide has ended, so the part is seen moving away; it remains in
            // `polygons`, and later cuts still split it.
            if (part.hide) {
                // A weak pointer, so that a pending callback does not keep a removed polygon
                // alive.
                std::weak_ptr<engine::Polygon> weakPolygon = next.polygon;
                move->set("onComplete", Value([weakPolygon](const engine::Args&) {
                              if (auto polygon = weakPolygon.lock()) polygon->setVisible(false);
                              return engine::Args{};
                          }));
            }
            transitionTo(Value(next.polygon), move);
            made.push_back(std::move(next));
        }
    }
    // Inserted after the loop, which puts the new parts above the pieces this cut left whole.
    for (Piece& piece : made)
        insert(piece.polygon);
    kept.insert(kept.end(), std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
    polygons = std::move(kept);
}

} // namespace game::Slice
