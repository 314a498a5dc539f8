#pragma once
// Numeric and geometric helpers used across the library and the game: points, segments,
// rectangles and triangles, random draws over the program's shared generator, vectors, bit fields
// and the factorial.
//
// Points and vectors are content-unit points (y grows downwards). Bit fields are non-negative
// whole numbers below 2^53; bit positions count from 1 for the least significant bit.

#include "engine/core/Value.hpp"
#include "engine/display/Geometry.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace engine {
class DisplayObject;
}

namespace qv {

using engine::Point;

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kRadiansToDegrees = 180.0 / kPi;
inline constexpr double kDegreesToRadians = kPi / 180.0;

/// For every whole number n from 0 to 112, the smallest prime greater than n.
const std::array<int, 113>& nextPrimeTable();
/// The smallest prime greater than n, for n from 0 to 112; nothing for other n.
std::optional<int> nextPrime(int n);

// ---- shared math utilities -------------------------------------------------------------------

/// The product of the whole numbers from 2 to n; 1 for n below 2.
double factorial(int n);

// ---- geometry --------------------------------------------------------------------------------

/// A rectangle by its edges (rectIntersectsRect).
struct EdgeRect {
    double left = 0, right = 0, top = 0, bottom = 0;
};

/// The rectangle of a display object: corners v1 (top left), v2 (top right), v3 (bottom right),
/// v4 (bottom left), and its edges.
struct ObjectRect {
    Point v1, v2, v3, v4;
    double left = 0, right = 0, top = 0, bottom = 0;
};

double distanceBetweenTwoPoints(Point a, Point b);
/// Barycentric test; points on an edge or a corner are inside; a degenerate triangle holds nothing.
bool pPointInTriangle(Point p, Point t1, Point t2, Point t3);
/// Inside (edges included) any of the triangles (1,2,3), (1,3,4), (2,3,4) of the corners, so the
/// corners may go around the rectangle or come in reading order.
bool pPointInRect(Point p, Point c1, Point c2, Point c3, Point c4);
/// Strictly inside: a point on the circle is outside.
bool pPointInCircle(Point p, Point centre, double radius);
/// The parameter of the projection of p on the line p1-p2 (0 at p1, 1 at p2); p1 != p2.
double closestPointOnLineU(Point p, Point p1, Point p2);
/// The nearest point of the segment; the end itself when both ends coincide.
Point closestPointOnLineSegment(Point p, Point p1, Point p2);
double distanceToLineSegment(Point p, Point p1, Point p2);
/// Corners in reading order: A top left, B top right, C bottom left, D bottom right.
double distanceToBox(Point p, Point a, Point b, Point c, Point d);
double distanceToRect(Point p, const ObjectRect& rect);
/// True when the rectangles overlap or touch.
bool rectIntersectsRect(const EdgeRect& a, const EdgeRect& b);
/// The rectangle around the content position of the object's local (0, 0), sized by its content
/// width and height.
ObjectRect getObjectRect(const engine::DisplayObject& object);

double vectorNorm(Point v);
/// Divides the vector by its norm, in place; the vector must not be zero.
void normalizeVector(Point& v);
/// Rotates the vector by `angle` radians in place and gives it back.
Point& rotateVector(Point& v, double angle);

// ---- random draws ----------------------------------------------------------------------------

/// A uniform draw from [0, 1) of the shared generator.
double randomUnit();
/// The mean of `count` uniform draws from low to high.
double normalRandom(double low, double high, int count = 25);

struct WeightedEntry {
    engine::Value number; ///< what a draw of this entry gives
    double freq = 0;      ///< non-negative weight
};
/// Draws an entry with probability freq / total and gives its number; nil for an empty list or
/// when every weight is 0.
engine::Value drawNumberFromDistribution(const std::vector<WeightedEntry>& entries);
/// The same over a list of records {number, freq}.
engine::Value drawNumberFromDistribution(const engine::TablePtr& entries);
/// A point of the ellipse with semi-axes a and b at the angle start + range * draw, turned by
/// `rotation`; relative to the ellipse's centre.
Point drawPointOnElipsis(double a, double b, double startAngle, double angleRange, double rotation);

// ---- bit fields ------------------------------------------------------------------------------

using BitField = std::uint64_t;

/// Argument k sets bit k when it is exactly true.
BitField bitMask(const engine::Args& values);
BitField bitMask(std::initializer_list<bool> values);
bool getBit(BitField bits, int position);
/// The combining rule: (current bit 0 or 1, value) -> new bit 0 or 1.
using BitCombiner = std::function<int(int bit, const engine::Value& value)>;
BitField modifyBit(const BitCombiner& combine, BitField bits, int position, const engine::Value& value);
/// The bit becomes 1 when the value is exactly true, else 0.
BitField setBit(BitField bits, int position, const engine::Value& value);
BitField andBit(BitField bits, int position, const engine::Value& value);
BitField orBit(BitField bits, int position, const engine::Value& value);
/// 1 when "the bit is 1" and "the value is exactly true" agree.
BitField xandBit(BitField bits, int position, const engine::Value& value);
BitField xorBit(BitField bits, int position, const engine::Value& value);
/// The positions first..last (or 1..first when `last` is nil) with their bits. Throws
/// qv::AssertionError for a position that is not a number or an empty interval.
std::vector<std::pair<int, bool>> bitRange(BitField bits, const engine::Value& first,
                                           const engine::Value& last = {});

} // namespace qv
