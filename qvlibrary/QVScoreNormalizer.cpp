/*
 * Puts scores and play counts on fixed ladders of steps through QVNormalizer, reading the
 * configured scale anew on each call so that a changed configuration applies from the next score
 * on.
 */
#include "qvlibrary/QVScoreNormalizer.hpp"

namespace qv {

std::optional<ConfigQVScore>& configQVScore() {
    static std::optional<ConfigQVScore> config;
    return config;
}

const Ladder& QVScoreNormalizer::scoreLadder() {
    return QVNormalizer::defaultLadder();
}

const Ladder& QVScoreNormalizer::playCountLadder() {
    static const Ladder ladder = [] {
        Ladder steps;
        for (int v = 1; v <= 20; ++v)
            steps.push_back(v);
        for (double v : {25, 30, 35, 40, 45, 50, 100})
            steps.push_back(v);
        return steps;
    }();
    return ladder;
}

double QVScoreNormalizer::normalize(double score) {
    double scale = 1;
    if (const auto& config = configQVScore(); config && config->scale) scale = *config->scale;
    return QVNormalizer::normalizeCeil(score, scale, scoreLadder());
}

engine::Value QVScoreNormalizer::normalizePlayCount(double playCount) {
    const double normalized = QVNormalizer::normalizeFloor(playCount, 1, playCountLadder());
    // The raw count decides, not the rounded one: 7 stays the number 7, 20 gives "20+" and 27,
    // rounded down to 25, gives "25+".
    if (playCount >= 20) return engine::formatNumber(normalized) + "+";
    return normalized;
}

} // namespace qv
