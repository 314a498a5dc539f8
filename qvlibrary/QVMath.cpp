/*
 * Implements number, geometry, random and bit helpers that, apart from the random draws, depend on
 * their arguments alone. The distance functions build on one another: a point is projected on a
 * line, the parameter is clamped to the segment, and the box and rectangle distances take the
 * nearest of four segments. The draws go through randomUnit, which advances the program's shared
 * generator, so the order of calls decides the sequence each caller sees. The bit setters hand a
 * small combining rule to modifyBit, which rebuilds the field around one position.
 */
#include "qvlibrary/QVMath.hpp"

#include "engine/display/DisplayObject.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVString.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qv {

namespace {

bool isPrime(int n) {
    if (n < 2) return false;
    // Trial division can stop at the square root: a larger divisor would pair with a smaller one
    // already tried. For 113 the last d is 10.
    for (int d = 2; d * d <= n; ++d)
        if (n % d == 0) return false;
    return true;
}

double dot(Point a, Point b) {
    return a.x * b.x + a.y * b.y;
}
Point minus(Point a, Point b) {
    return {a.x - b.x, a.y - b.y};
}

// Numbers, strings and nil count as not true here, even where a script would treat them as truthy;
// the bit functions rely on this.
bool exactlyTrue(const engine::Value& v) {
    return v.isBoolean() && v.asBoolean();
}

double powerOfTwo(int exponent) {
    return std::ldexp(1.0, exponent);
}

} // namespace

const std::array<int, 113>& nextPrimeTable() {
    static const std::array<int, 113> table = [] {
        std::array<int, 113> t{};
        for (int n = 0; n < 113; ++n) {
            // The search starts above n, so a prime n is not its own answer: 7 gives 11. The last
            // entry, for 112, is 113.
            int p = n + 1;
            while (!isPrime(p))
                ++p;
            t[static_cast<std::size_t>(n)] = p;
        }
        return t;
    }();
    return table;
}

std::optional<int> nextPrime(int n) {
    // The range check must come before the lookup, since the table has exactly 113 entries and the
    // index is cast to unsigned.
    if (n < 0 || n > 112) return std::nullopt;
    return nextPrimeTable()[static_cast<std::size_t>(n)];
}

double factorial(int n) {
    // The product is kept as a double, so it does not wrap as an integer would; from 171 on it is
    // infinity.
    double result = 1;
    for (int k = 2; k <= n; ++k)
        result *= k;
    return result;
}

// ---- geometry --------------------------------------------------------------------------------

double distanceBetweenTwoPoints(Point a, Point b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

bool pPointInTriangle(Point p, Point t1, Point t2, Point t3) {
    const Point e0 = minus(t3, t1), e1 = minus(t2, t1), w = minus(p, t1);
    const double d00 = dot(e0, e0), d01 = dot(e0, e1), d02 = dot(e0, w), d11 = dot(e1, e1), d12 = dot(e1, w);
    const double denominator = d00 * d11 - d01 * d01;
    // Corners on one line: no area, so no point is inside.
    if (denominator == 0) return false;
    // u and v are the shares of the sides t1-t3 and t1-t2 that lead from t1 to p. With t1 (0,0),
    // t2 (4,0), t3 (0,4) and p (1,1) both are 64/256 = 0.25, and their sum 0.5 is at most 1, so p
    // is inside. The corners may run in either direction.
    const double u = (d11 * d02 - d01 * d12) / denominator;
    const double v = (d00 * d12 - d01 * d02) / denominator;
    return u >= 0 && v >= 0 && u + v <= 1;
}

bool pPointInRect(Point p, Point c1, Point c2, Point c3, Point c4) {
    // Corners going around are covered by the first two triangles, corners in reading order by the
    // first and third. The triangle left over stays within the rectangle, so it adds no false
    // hits.
    return pPointInTriangle(p, c1, c2, c3) || pPointInTriangle(p, c1, c3, c4) ||
           pPointInTriangle(p, c2, c3, c4);
}

bool pPointInCircle(Point p, Point centre, double radius) {
    const Point d = minus(p, centre);
    // Comparing squares spares the square root.
    return dot(d, d) < radius * radius;
}

double closestPointOnLineU(Point p, Point p1, Point p2) {
    const Point d = minus(p2, p1);
    // The result is not clamped: for p (15,3) and the line from (0,0) to (10,0) it is 150/100 =
    // 1.5, beyond p2.
    return dot(minus(p, p1), d) / dot(d, d);
}

Point closestPointOnLineSegment(Point p, Point p1, Point p2) {
    // Coinciding ends would make the projection divide 0 by 0, so they are answered first.
    if (p1 == p2) return p1;
    const double u = std::clamp(closestPointOnLineU(p, p1, p2), 0.0, 1.0);
    return {p1.x + u * (p2.x - p1.x), p1.y + u * (p2.y - p1.y)};
}

double distanceToLineSegment(Point p, Point p1, Point p2) {
    return distanceBetweenTwoPoints(p, closestPointOnLineSegment(p, p1, p2));
}

double distanceToBox(Point p, Point a, Point b, Point c, Point d) {
    // In reading order the sides are a-b, c-d, a-c and b-d; pairing a with d would measure a
    // diagonal. The distance is to the outline, so the middle of a 10 by 10 box gives 5, not 0.
    return std::min({distanceToLineSegment(p, a, b), distanceToLineSegment(p, c, d),
                     distanceToLineSegment(p, a, c), distanceToLineSegment(p, b, d)});
}

double distanceToRect(Point p, const ObjectRect& r) {
    return std::min({distanceToLineSegment(p, r.v1, r.v2), distanceToLineSegment(p, r.v2, r.v3),
                     distanceToLineSegment(p, r.v3, r.v4), distanceToLineSegment(p, r.v4, r.v1)});
}

bool rectIntersectsRect(const EdgeRect& a, const EdgeRect& b) {
    // Two rectangles are apart when one ends before the other begins along either axis. The strict
    // comparisons make shared edges count as meeting.
    return !(a.right < b.left || a.left > b.right || a.bottom < b.top || a.top > b.bottom);
}

ObjectRect getObjectRect(const engine::DisplayObject& object) {
    // The local origin is taken as the middle of the object, and the content extents are spread
    // evenly around it.
    const Point centre = object.localToContent(0, 0);
    const double halfWidth = object.contentWidth() / 2, halfHeight = object.contentHeight() / 2;
    ObjectRect r;
    r.left = centre.x - halfWidth;
    r.right = centre.x + halfWidth;
    r.top = centre.y - halfHeight;
    r.bottom = centre.y + halfHeight;
    r.v1 = {r.left, r.top};
    r.v2 = {r.right, r.top};
    r.v3 = {r.right, r.bottom};
    r.v4 = {r.left, r.bottom};
    return r;
}

double vectorNorm(Point v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

void normalizeVector(Point& v) {
    // The norm is taken before either component changes; a zero vector would turn into NaN.
    const double norm = vectorNorm(v);
    v.x /= norm;
    v.y /= norm;
}

Point& rotateVector(Point& v, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    // Both results are computed from the old components before either is stored. With y growing
    // downwards a positive angle turns clockwise on the screen: a quarter turn takes (1,0) to
    // (0,1).
    const double x = c * v.x - s * v.y;
    const double y = s * v.x + c * v.y;
    v.x = x;
    v.y = y;
    return v;
}

// ---- random draws ----------------------------------------------------------------------------

double randomUnit() {
    // 53 random bits from two 32-bit draws, so the sequence is the same with every standard library.
    auto& generator = sharedRandom();
    const std::uint64_t high = generator() >> 5; // 27 bits
    const std::uint64_t low = generator() >> 6;  // 26 bits
    // The 27 high bits and 26 low bits form a whole number below 2^53, which a double holds
    // exactly, so the quotient stays below 1. Each call uses up two generator draws.
    return static_cast<double>((high << 26) | low) / powerOfTwo(53);
}

double normalRandom(double low, double high, int count) {
    // Averaging gathers the results around the middle of the range: 25 draws from 0 to 1 have a
    // standard deviation of about 0.058. A count below 1 is raised to 1, which also avoids
    // dividing by zero.
    if (count < 1) count = 1;
    double sum = 0;
    for (int i = 0; i < count; ++i)
        sum += low + (high - low) * randomUnit();
    return sum / count;
}

engine::Value drawNumberFromDistribution(const std::vector<WeightedEntry>& entries) {
    double total = 0;
    for (const auto& e : entries)
        total += e.freq;
    double r = total * randomUnit();
    for (const auto& e : entries) {
        // The weights are used up in list order. With weights 1 and 3 and a draw of 0.5, r starts
        // at 2, the first entry lowers it to 1 and the second is taken. Testing freq > 0 keeps an
        // entry of weight 0 from winning when r is 0.
        if (e.freq > 0 && e.freq >= r) return e.number;
        r -= e.freq;
    }
    return {};
}

engine::Value drawNumberFromDistribution(const engine::TablePtr& entries) {
    std::vector<WeightedEntry> list;
    if (entries) {
        for (const auto& item : entries->listValues()) {
            // Items that are not records are skipped, and a record without a numeric freq gets
            // weight 0, so it is not drawn.
            const auto record = item.tableOr();
            if (!record) continue;
            list.push_back({record->get("number"), record->get("freq").numberOr(0)});
        }
    }
    return drawNumberFromDistribution(list);
}

Point drawPointOnElipsis(double a, double b, double startAngle, double angleRange, double rotation) {
    // t is the parameter of the ellipse, not the polar angle, so unless a equals b the points are
    // not spread evenly along the curve.
    const double t = startAngle + angleRange * randomUnit();
    const double ct = std::cos(t), st = std::sin(t), cp = std::cos(rotation), sp = std::sin(rotation);
    return {a * ct * cp - b * st * sp, a * ct * sp + b * st * cp};
}

// ---- bit fields ------------------------------------------------------------------------------

BitField bitMask(const engine::Args& values) {
    BitField bits = 0;
    // Values are counted from 0 here but positions from 1 in getBit: the first value lands in
    // position 1. Values past the 53rd are ignored.
    for (std::size_t k = 0; k < values.size() && k < 53; ++k)
        if (exactlyTrue(values[k])) bits |= BitField{1} << k;
    return bits;
}

BitField bitMask(std::initializer_list<bool> values) {
    engine::Args args(values.begin(), values.end());
    return bitMask(args);
}

bool getBit(BitField bits, int position) {
    if (position < 1 || position > 64) return false;
    return ((bits >> (position - 1)) & 1U) != 0;
}

BitField modifyBit(const BitCombiner& combine, BitField bits, int position, const engine::Value& value) {
    if (position < 1 || position > 53) return bits;
    const BitField unit = BitField{1} << (position - 1);
    // The field is split around the position and put together again. Setting position 2 of 5
    // (binary 101) gives unit 2, below 1 and above 4, hence 4 + 2 + 1 = 7.
    const BitField below = bits & (unit - 1);
    const BitField above = bits & ~((unit << 1) - 1);
    const int bit = getBit(bits, position) ? 1 : 0;
    return above + (combine(bit, value) != 0 ? unit : 0) + below;
}

BitField setBit(BitField bits, int position, const engine::Value& value) {
    return modifyBit([](int, const engine::Value& v) { return exactlyTrue(v) ? 1 : 0; }, bits, position,
                     value);
}

BitField andBit(BitField bits, int position, const engine::Value& value) {
    return modifyBit([](int bit, const engine::Value& v) { return bit == 1 && exactlyTrue(v) ? 1 : 0; }, bits,
                     position, value);
}

BitField orBit(BitField bits, int position, const engine::Value& value) {
    return modifyBit([](int bit, const engine::Value& v) { return bit == 1 || exactlyTrue(v) ? 1 : 0; }, bits,
                     position, value);
}

BitField xandBit(BitField bits, int position, const engine::Value& value) {
    // A bit of 0 with a value that is not exactly true also agrees, so nil turns a 0 into 1.
    return modifyBit([](int bit, const engine::Value& v) { return (bit == 1) == exactlyTrue(v) ? 1 : 0; },
                     bits, position, value);
}

BitField xorBit(BitField bits, int position, const engine::Value& value) {
    return modifyBit([](int bit, const engine::Value& v) { return (bit == 1) != exactlyTrue(v) ? 1 : 0; },
                     bits, position, value);
}

std::vector<std::pair<int, bool>> bitRange(BitField bits, const engine::Value& first,
                                           const engine::Value& last) {
    int from = 1, to = 0;
    if (last.isNumber()) {
        if (!first.isNumber())
            raiseAssertion(
                "QVMath : bitRange : ERROR : type error in argument firstIndex : expected number, got " +
                injectiveToString(first) + " instead.");
        // Fractions are cut off by the cast, so 2.9 becomes position 2.
        from = static_cast<int>(first.asNumber());
        to = static_cast<int>(last.asNumber());
        if (from > to) {
            char message[128];
            std::snprintf(message, sizeof message,
                          "QVMath : bitRange : ERROR : index interval [%d,%d] is empty.", from, to);
            raiseAssertion(message);
        }
    } else {
        if (!first.isNumber())
            raiseAssertion(
                "QVMath : bitRange : ERROR : type error in argument lastIndex : expected number, got " +
                injectiveToString(first) + " instead.");
        // With a single index the walk starts at position 1: bits 5 and index 3 give (1, true),
        // (2, false), (3, true).
        to = static_cast<int>(first.asNumber());
    }
    std::vector<std::pair<int, bool>> walk;
    for (int i = from; i <= to; ++i)
        walk.emplace_back(i, getBit(bits, i));
    return walk;
}

} // namespace qv
