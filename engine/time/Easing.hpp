#pragma once
// Easing functions (t, d, b, c): the value at time t of a change from b by c over duration d.
// Every function gives exactly b at t <= 0 and exactly b + c at t >= d (and b + c for d <= 0).
//
// Names: "linear" and, for each of quad, cubic, quart, quint, sine, expo, circ, back, elastic and
// bounce, the four forms "in<Family>", "out<Family>", "inOut<Family>" and "outIn<Family>"
// ("inQuad", "outCirc", "inOutSine", "outInBounce"...). Lookup also accepts the names prefixed
// with "easing." ("easing.outQuad") and the long family names ("outCircular", "inOutQuadratic",
// "inExponential", "outSinusoidal"...).
//
// Easings built above the engine (the library's) are given names with defineNamed; transitions
// and functionValue reach them by those names like the engine's own.

#include "engine/core/Value.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace engine::easing {

using EasingFunction = double (*)(double t, double d, double b, double c);

double linear(double t, double d, double b, double c);

#define POTTLEBROOK_EASING_FAMILY(Family)                                                                    \
    double in##Family(double t, double d, double b, double c);                                               \
    double out##Family(double t, double d, double b, double c);                                              \
    double inOut##Family(double t, double d, double b, double c);                                            \
    double outIn##Family(double t, double d, double b, double c);

POTTLEBROOK_EASING_FAMILY(Quad)
POTTLEBROOK_EASING_FAMILY(Cubic)
POTTLEBROOK_EASING_FAMILY(Quart)
POTTLEBROOK_EASING_FAMILY(Quint)
POTTLEBROOK_EASING_FAMILY(Sine)
POTTLEBROOK_EASING_FAMILY(Expo)
POTTLEBROOK_EASING_FAMILY(Circ)
POTTLEBROOK_EASING_FAMILY(Back)
POTTLEBROOK_EASING_FAMILY(Elastic)
POTTLEBROOK_EASING_FAMILY(Bounce)

#undef POTTLEBROOK_EASING_FAMILY

/// The easing function of a name (see above), or nullptr for an unknown name.
EasingFunction find(std::string_view name);
/// The canonical names ("linear", "inQuad", ...), in a fixed order.
const std::vector<std::string>& names();
/// The easing of a name as a function value (t, d, b, c) -> value, the form transitions and the
/// easing combinators pass around: an engine easing or one defined by name; nil for an unknown
/// name.
Value functionValue(std::string_view name);
/// Names an easing given as a function value (t, d, b, c) -> value; naming it again replaces it.
/// The engine's own names cannot be taken.
void defineNamed(const std::string& name, const Value& function);
/// The function value defined under a name (after the "easing." prefix, if any), nil when none.
Value namedFunction(std::string_view name);
/// A function value of an easing function (one value per function, so it compares equal to
/// itself on every call).
Value functionValue(EasingFunction f);
/// The easing behind a function value made by functionValue, or nullptr for any other value.
EasingFunction fromValue(const Value& v);

} // namespace engine::easing
