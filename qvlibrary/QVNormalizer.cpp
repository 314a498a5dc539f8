#include "qvlibrary/QVNormalizer.hpp"

namespace qv {

const Ladder& QVNormalizer::defaultLadder() {
    static const Ladder ladder = [] {
        Ladder steps;
        for (int v = 1; v <= 20; ++v)
            steps.push_back(v);
        for (int v = 25; v <= 50; v += 5)
            steps.push_back(v);
        for (int v = 60; v <= 100; v += 10)
            steps.push_back(v);
        for (int v = 120; v <= 200; v += 20)
            steps.push_back(v);
        for (int v = 300; v <= 1000; v += 100)
            steps.push_back(v);
        return steps;
    }();
    return ladder;
}

double QVNormalizer::normalizeCeil(double value, double scale, const Ladder& ladder) {
    if (ladder.empty()) return value;
    const double scaled = value / scale;
    for (double step : ladder)
        if (step >= scaled) return step * scale;
    return ladder.back() * scale;
}

double QVNormalizer::normalizeFloor(double value, double scale, const Ladder& ladder) {
    if (ladder.empty()) return value;
    const double scaled = value / scale;
    if (scaled < ladder.front()) return 0;
    double found = ladder.front();
    for (double step : ladder) {
        if (step > scaled) break;
        found = step;
    }
    return found * scale;
}

} // namespace qv
