#pragma once
// Rounding a number up or down to the nearest step of a ladder of round values.

#include <vector>

namespace qv {

/// An ascending list of steps.
using Ladder = std::vector<double>;

struct QVNormalizer {
    /// 1..20 by 1, 25..50 by 5, 60..100 by 10, 120..200 by 20, 300..1000 by 100 (44 steps).
    static const Ladder& defaultLadder();
    /// The first step at least value / scale, times the scale; the last step times the scale
    /// when value / scale is above every step.
    static double normalizeCeil(double value, double scale = 1, const Ladder& ladder = defaultLadder());
    /// 0 below the first step; else the greatest step not above value / scale, times the scale.
    static double normalizeFloor(double value, double scale = 1, const Ladder& ladder = defaultLadder());
};

} // namespace qv
