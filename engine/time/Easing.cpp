/*
 * Turns a time within a duration into an eased value, and lets callers pick the easing by name or
 * pass it around as a function value. The families are built from curves on the unit interval;
 * templates derive further forms, and ease pins the ends and scales the result. Lookup by name
 * tries the built-in registry first, then long family spellings, and functionValue falls back on
 * names added through defineNamed. The registry, the function-value cache and the defined names
 * are function-local statics, built on first use.
 */
#include "engine/time/Easing.hpp"

#include <cmath>
#include <numbers>
#include <unordered_map>

namespace engine::easing {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kBack = 1.70158;

// Each family is given by its "in" curve on the unit interval (0 -> 0, 1 -> 1); the other forms
// are built from it, and the end points are pinned by `ease` below.
double quadIn(double p) {
    return p * p;
}
double cubicIn(double p) {
    return p * p * p;
}
double quartIn(double p) {
    return p * p * p * p;
}
double quintIn(double p) {
    return p * p * p * p * p;
}
double sineIn(double p) {
    return 1 - std::cos(p * kPi / 2);
}
// At p = 0 this is 2^-10, about 0.001, not 0; the exact start comes from the early return in ease.
double expoIn(double p) {
    return std::pow(2.0, 10 * (p - 1));
}
double circIn(double p) {
    return 1 - std::sqrt(std::max(0.0, 1 - p * p));
}
double backIn(double p) {
    return p * p * ((kBack + 1) * p - kBack);
}
double elasticIn(double p) {
    const double period = 0.3;
    // q runs from -1 to 0. The quarter-period shift makes the sine -1 at q = 0, which the leading
    // minus turns into an end value of 1.
    const double q = p - 1;
    return -std::pow(2.0, 10 * q) * std::sin((q - period / 4) * (2 * kPi) / period);
}
// The in-out forms of back and elastic follow the classic equations: a wider overshoot
// (1.70158 x 1.525) and a longer period (0.45), which a plain mirror of the in curve lacks.
double backInWide(double p) {
    constexpr double s = kBack * 1.525;
    return p * p * ((s + 1) * p - s);
}
double elasticInOut(double p) {
    const double period = 0.45;
    // q changes sign halfway. There wave is -1, so the first branch tends to 0.5 and the second
    // gives -0.5 + 1 = 0.5, and the halves meet.
    const double q = 2 * p - 1;
    const double wave = std::sin((q - period / 4) * (2 * kPi) / period);
    return q < 0 ? -0.5 * std::pow(2.0, 10 * q) * wave : 0.5 * std::pow(2.0, -10 * q) * wave + 1;
}
// Four parabolas share the factor 7.5625, which is 2.75 squared; the later branches move p to the
// middle of their arc and add its lowest value. Neighbouring arcs meet at 1: at p = 2 / 2.75 the
// second gives 0.25 + 0.75. Changing one constant alone breaks a join.
double bounceOutCurve(double p) {
    if (p < 1 / 2.75) return 7.5625 * p * p;
    if (p < 2 / 2.75) {
        p -= 1.5 / 2.75;
        return 7.5625 * p * p + 0.75;
    }
    if (p < 2.5 / 2.75) {
        p -= 2.25 / 2.75;
        return 7.5625 * p * p + 0.9375;
    }
    p -= 2.625 / 2.75;
    return 7.5625 * p * p + 0.984375;
}
double bounceIn(double p) {
    return 1 - bounceOutCurve(1 - p);
}

using Curve = double (*)(double);

template <Curve F>
double outOf(double p) {
    return 1 - F(1 - p);
}
template <Curve F>
double inOutOf(double p) {
    // Both halves give 0.5 in the middle when F(1) is 1. For quadIn, p = 0.75 gives 1 - 0.25 / 2 =
    // 0.875.
    return p < 0.5 ? F(2 * p) / 2 : 1 - F(2 - 2 * p) / 2;
}
template <Curve F>
double outInOf(double p) {
    return p < 0.5 ? outOf<F>(2 * p) / 2 : 0.5 + F(2 * p - 1) / 2;
}

// Exactly b before the start and b + c at (or after) the end, whatever the curve's rounding.
template <Curve F>
double ease(double t, double d, double b, double c) {
    // The negated tests also catch NaN: a NaN duration counts as finished, a NaN time as not
    // started. Testing d first keeps a zero out of the division below. With quadIn, t = 25, d =
    // 100, b = 10 and c = 40 give 10 + 40 * 0.0625 = 12.5.
    if (!(d > 0) || t >= d) return b + c;
    if (!(t > 0)) return b;
    return b + c * F(t / d);
}

} // namespace

double linear(double t, double d, double b, double c) {
    if (!(d > 0) || t >= d) return b + c;
    if (!(t > 0)) return b;
    return b + c * (t / d);
}

#define POTTLEBROOK_EASING_FAMILY(Family, curve, inOutCurve)                                                 \
    double in##Family(double t, double d, double b, double c) {                                              \
        return ease<curve>(t, d, b, c);                                                                      \
    }                                                                                                        \
    double out##Family(double t, double d, double b, double c) {                                             \
        return ease<outOf<curve>>(t, d, b, c);                                                               \
    }                                                                                                        \
    double inOut##Family(double t, double d, double b, double c) {                                           \
        return ease<inOutCurve>(t, d, b, c);                                                                 \
    }                                                                                                        \
    double outIn##Family(double t, double d, double b, double c) {                                           \
        return ease<outInOf<curve>>(t, d, b, c);                                                             \
    }

// Back uses the wider curve for in-out but keeps backIn for out-in. elasticInOut already covers
// the whole interval, so it is passed without inOutOf.
POTTLEBROOK_EASING_FAMILY(Quad, quadIn, inOutOf<quadIn>)
POTTLEBROOK_EASING_FAMILY(Cubic, cubicIn, inOutOf<cubicIn>)
POTTLEBROOK_EASING_FAMILY(Quart, quartIn, inOutOf<quartIn>)
POTTLEBROOK_EASING_FAMILY(Quint, quintIn, inOutOf<quintIn>)
POTTLEBROOK_EASING_FAMILY(Sine, sineIn, inOutOf<sineIn>)
POTTLEBROOK_EASING_FAMILY(Expo, expoIn, inOutOf<expoIn>)
POTTLEBROOK_EASING_FAMILY(Circ, circIn, inOutOf<circIn>)
POTTLEBROOK_EASING_FAMILY(Back, backIn, inOutOf<backInWide>)
POTTLEBROOK_EASING_FAMILY(Elastic, elasticIn, elasticInOut)
POTTLEBROOK_EASING_FAMILY(Bounce, bounceIn, inOutOf<bounceIn>)

#undef POTTLEBROOK_EASING_FAMILY

namespace {

struct Registry {
    std::vector<std::string> names;
    std::unordered_map<std::string, EasingFunction> byName;

    // Names must be unique: emplace keeps the first function of a repeated name, while the list
    // would show the name twice.
    void add(const std::string& name, EasingFunction f) {
        names.push_back(name);
        byName.emplace(name, f);
    }
    void family(const std::string& family, EasingFunction in, EasingFunction out, EasingFunction inOut,
                EasingFunction outIn) {
        add("in" + family, in);
        add("out" + family, out);
        add("inOut" + family, inOut);
        add("outIn" + family, outIn);
    }
};

#define POTTLEBROOK_FAMILY_ENTRY(Family)                                                                     \
    r.family(#Family, in##Family, out##Family, inOut##Family, outIn##Family)

const Registry& registry() {
    static const Registry reg = [] {
        Registry r;
        r.add("linear", linear);
        POTTLEBROOK_FAMILY_ENTRY(Quad);
        POTTLEBROOK_FAMILY_ENTRY(Cubic);
        POTTLEBROOK_FAMILY_ENTRY(Quart);
        POTTLEBROOK_FAMILY_ENTRY(Quint);
        POTTLEBROOK_FAMILY_ENTRY(Sine);
        POTTLEBROOK_FAMILY_ENTRY(Expo);
        POTTLEBROOK_FAMILY_ENTRY(Circ);
        POTTLEBROOK_FAMILY_ENTRY(Back);
        POTTLEBROOK_FAMILY_ENTRY(Elastic);
        POTTLEBROOK_FAMILY_ENTRY(Bounce);
        return r;
    }();
    return reg;
}

#undef POTTLEBROOK_FAMILY_ENTRY

// Long family names and their short forms.
constexpr std::pair<std::string_view, std::string_view> kLongNames[] = {
    {"Quadratic", "Quad"},   {"Cubical", "Cubic"},   {"Quartic", "Quart"},
    {"Quintic", "Quint"},    {"Sinusoidal", "Sine"}, {"Sin", "Sine"},
    {"Exponential", "Expo"}, {"Circular", "Circ"},   {"Circle", "Circ"},
};

} // namespace

EasingFunction find(std::string_view name) {
    constexpr std::string_view prefix = "easing.";
    if (name.starts_with(prefix)) name.remove_prefix(prefix.size());
    const auto& reg = registry();
    if (auto it = reg.byName.find(std::string(name)); it != reg.byName.end()) return it->second;
    // Swaps a long family ending for its short one and looks again: "outCircular" becomes "out" +
    // "Circ". The size test demands something before the family, so "Circular" alone finds
    // nothing.
    for (const auto& [longName, shortName] : kLongNames) {
        if (name.size() > longName.size() && name.ends_with(longName)) {
            std::string candidate(name.substr(0, name.size() - longName.size()));
            candidate += shortName;
            if (auto it = reg.byName.find(candidate); it != reg.byName.end()) return it->second;
        }
    }
    return nullptr;
}

const std::vector<std::string>& names() {
    return registry().names;
}

namespace {

struct FunctionCache {
    std::unordered_map<EasingFunction, Value> values;
    std::unordered_map<const Function*, EasingFunction> easings;
};

FunctionCache& functionCache() {
    static FunctionCache cache;
    return cache;
}

} // namespace

Value functionValue(EasingFunction f) {
    if (!f) return {};
    auto& cache = functionCache();
    if (auto it = cache.values.find(f); it != cache.values.end()) return it->second;
    Value v([f](const Args& args) -> Args {
        // Missing arguments read as 0, so a call without any has d = 0 and returns b + c = 0.
        auto num = [&](std::size_t i) { return i < args.size() ? args[i].numberOr(0) : 0.0; };
        return {Value(f(num(0), num(1), num(2), num(3)))};
    });
    cache.values.emplace(f, v);
    // fromValue finds the easing again by this pointer, so the function must stay alive; the entry
    // in values is never removed.
    cache.easings.emplace(v.asFunction().get(), f);
    return v;
}

// Goes by the identity of the function and does not call it: a wrapper that computes the same
// curve gives nullptr.
EasingFunction fromValue(const Value& v) {
    if (!v.isFunction()) return nullptr;
    const auto& easings = functionCache().easings;
    auto it = easings.find(v.asFunction().get());
    return it == easings.end() ? nullptr : it->second;
}

namespace {

std::unordered_map<std::string, Value>& definedNames() {
    static std::unordered_map<std::string, Value> names;
    return names;
}

} // namespace

void defineNamed(const std::string& name, const Value& function) {
    // Asking find also refuses the prefixed and long spellings of the engine's names, such as
    // "outCircular".
    if (!function.isFunction() || find(name)) return;
    definedNames()[name] = function;
}

Value namedFunction(std::string_view name) {
    constexpr std::string_view prefix = "easing.";
    if (name.starts_with(prefix)) name.remove_prefix(prefix.size());
    const auto& names = definedNames();
    auto it = names.find(std::string(name));
    return it == names.end() ? Value() : it->second;
}

Value functionValue(std::string_view name) {
    // The engine's easings come first. The name is passed on with its prefix, since both lookups
    // strip it themselves.
    if (EasingFunction f = find(name)) return functionValue(f);
    return namedFunction(name);
}

} // namespace engine::easing
