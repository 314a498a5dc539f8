#pragma once
// Easing combinators: new easing functions built from existing ones (shifted, reversed, mirrored,
// looped, cut and joined), constant and Bezier easings.
//
// An EasingFunction is a function value of (time, maxTime, from, delta) giving a number, the kind
// the engine's transitions take as `transition` (engine::easing::functionValue gives the engine's
// named ones). Below, T, f and d are the maxTime, from and delta a built easing is called with.
// The built functions keep no state between calls. The fixed easings (continuousLoop,
// constantFrom) are also named for the engine's transitions: "continuousLoop" as a transition's
// `transition` is QVEasing::continuousLoop().

#include "engine/core/Value.hpp"

#include <vector>

namespace qv {

using EasingFunction = engine::Value;

struct QVEasing {
    /// Gives the fixed easings their names in the engine (done once the library is linked in;
    /// calling it again changes nothing).
    static void nameEasings();
    /// f + d * (1 - |time - T/2| / (T/2)).
    static const EasingFunction& continuousLoop();
    /// f at every time.
    static const EasingFunction& constantFrom();
    /// An easing that gives value whatever it is called with.
    static EasingFunction constant(const engine::Value& value);
    /// f + d * B(time / T), B the Bezier polynomial of the control values P0..Pn.
    static EasingFunction bezier1D(const std::vector<double>& controlValues);
    /// e(T - |2 time - T|, T, f, d).
    static EasingFunction loopEasing(const EasingFunction& e);
    /// e((time + phase) mod T, T, f, d), the floored remainder.
    static EasingFunction phaseEasing(const EasingFunction& e, double phase);
    /// e((time + phaseFrac * T) mod T, T, f, d).
    static EasingFunction phaseFracEasing(const EasingFunction& e, double phaseFrac);
    /// e(T - time, T, f, d).
    static EasingFunction reverseEasing(const EasingFunction& e);
    /// e(time, T, f + d, -d).
    static EasingFunction mirrorEasing(const EasingFunction& e);
    /// The stretch of e between the shares startFrac and endFrac of the time, stretched over the
    /// whole time and rescaled to run from f to f + d (the value of e there when e is flat on it).
    static EasingFunction chopEasing(const EasingFunction& e, double startFrac, double endFrac);
    /// The same stretch for one fixed maxTime, from and delta: a function of (time, maxTime).
    /// Throws AssertionError when e does not change over the stretch (the rescaling would divide
    /// by zero).
    static EasingFunction chopEasing1D(const EasingFunction& e, double startFrac, double endFrac,
                                       double maxTime, double from, double delta);
    /// e1 forwards at double speed over the first half (its midpoint included), then e2
    /// backwards at double speed.
    static EasingFunction zigZagEasings(const EasingFunction& e1, const EasingFunction& e2);
    /// e1 over its whole range during the first fraction of the time, then e2 over the rest.
    /// Throws AssertionError for a fraction of 0 or 1 (one part would have no time).
    static EasingFunction concatEasingsFrac(const EasingFunction& e1, const EasingFunction& e2,
                                            double fraction = 0.5);
};

} // namespace qv
