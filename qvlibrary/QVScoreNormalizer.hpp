#pragma once
// Scores rounded up to the score ladder, play counts rounded down to the play-count ladder, and
// large play counts shown as "at least" texts ("20+").

#include "engine/core/Value.hpp"
#include "qvlibrary/QVNormalizer.hpp"

#include <optional>

namespace qv {

/// The optional game configuration `configQVScore`.
struct ConfigQVScore {
    std::optional<double> scale; ///< 1 when absent
};
/// The program-wide `configQVScore`; absent unless the game sets it.
std::optional<ConfigQVScore>& configQVScore();

struct QVScoreNormalizer {
    /// The same 44 steps as QVNormalizer's default ladder.
    static const Ladder& scoreLadder();
    /// 1..20 by 1, then 25, 30, 35, 40, 45, 50 and 100 (27 steps).
    static const Ladder& playCountLadder();
    /// normalizeCeil of the score with the configured scale and the score ladder.
    static double normalize(double score);
    /// normalizeFloor of the count on the play-count ladder: a number below 20, else the text of
    /// that number followed by "+".
    static engine::Value normalizePlayCount(double playCount);
};

} // namespace qv
