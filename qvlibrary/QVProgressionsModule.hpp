#pragma once
// Progressions: functions from an index (a level, a step, a turn) to a number by a fixed rule. A
// progression keeps no state a caller can see; the factorial one keeps the values it has computed.
// "No value" (an empty table) is an empty optional.

#include "engine/core/Value.hpp"

#include <functional>
#include <optional>

namespace qv {

/// A progression: the value at an index, or none.
using Progression = std::function<std::optional<double>(double index)>;

struct QVProgressionsModule {
    /// progressionTable[index] when that entry holds a number, else the table's last list entry
    /// (the entry at its length); an empty table gives no value for any index.
    static Progression tableProgression(const engine::TablePtr& progressionTable);
    /// n -> n! for whole n from 0, in doubles: 170! is the largest finite value, 171! and above are
    /// infinite. Each call makes a progression with its own store of computed values; asking for n
    /// computes every value up to n not yet known. A negative or fractional index gives no value.
    static Progression factorial();
    /// i -> a x i + b.
    static Progression linear(double a = 1, double b = 0);
    /// The same value for every index.
    static Progression constant(double value);
    /// i -> base to the power i.
    static Progression exponential(double base);
};

} // namespace qv
