/*
 * Builds easings as closures over other easings. `easing` wraps a numeric body as an engine
 * function value, `readCall` unpacks its arguments, and `apply` calls an inner easing. Most
 * combinators change only the time, from or delta they pass on, so they nest freely.
 */
#include "qvlibrary/QVEasing.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVMath.hpp"

#include "engine/time/Easing.hpp"

#include <cmath>

namespace qv {

using engine::Args;
using engine::Value;

namespace {

struct Call {
    double time, T, f, d;
};

Call readCall(const Args& a) {
    // Arguments that are absent or not numbers read as 0.
    auto n = [&](std::size_t i) { return i < a.size() ? a[i].numberOr(0) : 0.0; };
    return {n(0), n(1), n(2), n(3)};
}

double apply(const EasingFunction& e, double time, double T, double f, double d) {
    return e.call1({time, T, f, d}).asNumber();
}

template <class F>
EasingFunction easing(F body) {
    return Value([body](const Args& a) -> Args {
        Call c = readCall(a);
        return {Value(body(c))};
    });
}

// The result takes the sign of m, unlike std::fmod: -0.25 modulo 1 gives 0.75, so negative phases
// wrap correctly.
double flooredMod(double a, double m) {
    return a - m * std::floor(a / m);
}

} // namespace

const EasingFunction& QVEasing::continuousLoop() {
    static const EasingFunction e = easing([](const Call& c) {
        const double half = c.T / 2;
        // Climbs from f to f + d at T/2 and returns to f at T. With T = 2, f = 0 and d = 10, time
        // 0.5 gives 5.
        return c.f + c.d * (1 - std::fabs(c.time - half) / half);
    });
    return e;
}

const EasingFunction& QVEasing::constantFrom() {
    static const EasingFunction e = easing([](const Call& c) { return c.f; });
    return e;
}

// Can run during static initialisation because each accessor builds its easing on its first call.
void QVEasing::nameEasings() {
    engine::easing::defineNamed("continuousLoop", continuousLoop());
    engine::easing::defineNamed("constantFrom", constantFrom());
}

namespace {
// Named as the program starts, so a transition can name them before any library set-up runs.
const bool kNamed = (QVEasing::nameEasings(), true);
} // namespace

EasingFunction QVEasing::constant(const Value& value) {
    // Bypasses `easing` so that the value is returned unchanged, whatever its type.
    return Value([value](const Args&) -> Args { return {value}; });
}

EasingFunction QVEasing::bezier1D(const std::vector<double>& P) {
    // The power-basis coefficients, worked out once.
    std::vector<double> coefficients;
    // With no control values the coefficient list stays empty and the easing gives f at every
    // time.
    if (!P.empty()) {
        const int n = static_cast<int>(P.size()) - 1;
        for (int j = 0; j <= n; ++j) {
            double sum = 0;
            for (int i = 0; i <= j; ++i) {
                const double sign = ((i + j) % 2 == 0) ? 1.0 : -1.0;
                sum += sign * P[static_cast<std::size_t>(i)] / (factorial(i) * factorial(j - i));
            }
            // Coefficient of u to the power j. The control values 0, 1, 0 give 0, 2 and -2, so
            // B(u) = 2u - 2u², which is 0.5 at u = 0.5.
            coefficients.push_back(factorial(n) / factorial(n - j) * sum);
        }
    }
    return easing([coefficients](const Call& c) {
        const double u = c.time / c.T;
        double power = 1, result = c.f;
        for (double coefficient : coefficients) {
            result += power * coefficient * c.d;
            power *= u;
        }
        return result;
    });
}

EasingFunction QVEasing::loopEasing(const EasingFunction& e) {
    // Runs e forwards at double speed, then backwards. With T = 10, times 2 and 8 both read e at
    // 4, and time 5 reads it at 10.
    return easing([e](const Call& c) { return apply(e, c.T - std::fabs(2 * c.time - c.T), c.T, c.f, c.d); });
}

// The phase is in the units of time. With T = 10 and phase 3, time 8 reads e at 1; a shifted time
// of exactly T wraps to 0.
EasingFunction QVEasing::phaseEasing(const EasingFunction& e, double phase) {
    return easing(
        [e, phase](const Call& c) { return apply(e, flooredMod(c.time + phase, c.T), c.T, c.f, c.d); });
}

EasingFunction QVEasing::phaseFracEasing(const EasingFunction& e, double phaseFrac) {
    return easing([e, phaseFrac](const Call& c) {
        return apply(e, flooredMod(c.time + phaseFrac * c.T, c.T), c.T, c.f, c.d);
    });
}

EasingFunction QVEasing::reverseEasing(const EasingFunction& e) {
    return easing([e](const Call& c) { return apply(e, c.T - c.time, c.T, c.f, c.d); });
}

// Swaps the end values but keeps time running forwards, so the shape differs from `reverseEasing`.
// For a quadratic ease-in from 0 to 1, halfway gives 0.75 here and 0.25 there.
EasingFunction QVEasing::mirrorEasing(const EasingFunction& e) {
    return easing([e](const Call& c) { return apply(e, c.time, c.T, c.f + c.d, -c.d); });
}

EasingFunction QVEasing::chopEasing(const EasingFunction& e, double startFrac, double endFrac) {
    return easing([e, startFrac, endFrac](const Call& c) {
        const double a = startFrac * c.T, b = endFrac * c.T;
        const double va = apply(e, a, c.T, c.f, c.d);
        const double vb = apply(e, b, c.T, c.f, c.d);
        if (vb == va) return va;
        // k and m map va to f and vb to f + d. They are applied through the from and delta passed
        // to e, which relies on e having the form f + d * g(time). For a linear e cut from 0.5 to
        // 1 with f = 0 and d = 10, va = 5, vb = 10, k = 2 and m = -10, so e runs with from -10 and
        // delta 20 and gives 0 to 10.
        const double k = c.d / (vb - va);
        const double m = c.f - k * va;
        return apply(e, (endFrac - startFrac) * c.time + a, c.T, k * c.f + m, k * c.d);
    });
}

EasingFunction QVEasing::chopEasing1D(const EasingFunction& e, double startFrac, double endFrac,
                                      double maxTime, double from, double delta) {
    // The ends are sampled once, here, so the built easing ignores the from and delta of later
    // calls. Its maxTime must equal the one given here, since the offset a is fixed in those
    // units.
    const double a = startFrac * maxTime, b = endFrac * maxTime;
    const double va = apply(e, a, maxTime, from, delta);
    const double vb = apply(e, b, maxTime, from, delta);
    if (vb == va) {
        raiseError("QVEasing", "chopEasing1D",
                   "the easing does not change between startFrac " + engine::formatNumber(startFrac) +
                       " and endFrac " + engine::formatNumber(endFrac) + ", so it cannot be rescaled");
    }
    const double k = delta / (vb - va);
    const double m = from - k * va;
    const double newFrom = k * from + m, newDelta = k * delta, span = endFrac - startFrac;
    return easing([e, a, newFrom, newDelta, span](const Call& c) {
        return apply(e, span * c.time + a, c.T, newFrom, newDelta);
    });
}

EasingFunction QVEasing::zigZagEasings(const EasingFunction& e1, const EasingFunction& e2) {
    return easing([e1, e2](const Call& c) {
        // With T = 10, time 2 reads e1 at 4 and time 8 reads e2 at 4. Both are at T around the
        // middle, so the join is smooth only if they end on the same value.
        if (2 * c.time - c.T <= 0) return apply(e1, 2 * c.time, c.T, c.f, c.d);
        return apply(e2, 2 * c.T - 2 * c.time, c.T, c.f, c.d);
    });
}

EasingFunction QVEasing::concatEasingsFrac(const EasingFunction& e1, const EasingFunction& e2,
                                           double fraction) {
    if (fraction == 0 || fraction == 1) {
        raiseError("QVEasing", "concatEasingsFrac",
                   "fraction must lie strictly between 0 and 1, got " + engine::formatNumber(fraction));
    }
    return easing([e1, e2, fraction](const Call& c) {
        // With T = 8 and fraction 0.25, time 1 reads e1 at 4 and time 5 reads e2 at 4. Both parts
        // get the same f and d, so e2 starts from f again rather than from where e1 ended.
        if (c.time <= fraction * c.T) return apply(e1, c.time / fraction, c.T, c.f, c.d);
        return apply(e2, (c.time - fraction * c.T) / (1 - fraction), c.T, c.f, c.d);
    });
}

} // namespace qv
