/*
 * Builds closures that map an index to a number. The table progression shares its table with the
 * caller, the factorial one carries a growing store, and the others hold copied numbers.
 */
#include "qvlibrary/QVProgressionsModule.hpp"

#include <cmath>
#include <memory>
#include <vector>

namespace qv {

Progression QVProgressionsModule::tableProgression(const engine::TablePtr& progressionTable) {
    return [progressionTable](double index) -> std::optional<double> {
        if (!progressionTable) return std::nullopt;
        if (!std::isnan(index)) {
            // With {10, 20, 30}, index 2 gives 20, while 7 and 0 have no entry and fall through to
            // the last one, 30.
            const engine::Value entry = progressionTable->get(index);
            if (entry.isNumber()) return entry.asNumber();
        }
        const std::size_t length = progressionTable->length();
        if (length == 0) return std::nullopt;
        const engine::Value last = progressionTable->get(static_cast<double>(length));
        if (!last.isNumber()) return std::nullopt;
        return last.asNumber();
    };
}

Progression QVProgressionsModule::factorial() {
    // Position n holds n!, starting with 0! = 1. Copies of the returned function share this store
    // through the pointer.
    auto known = std::make_shared<std::vector<double>>(1, 1.0);
    return [known](double index) -> std::optional<double> {
        // The negated comparison also rejects NaN.
        if (!(index >= 0) || index != std::floor(index)) return std::nullopt;
        // Past 171 every value is infinite; there is no need to keep them.
        if (index > 171) return HUGE_VAL;
        const auto n = static_cast<std::size_t>(index);
        // The size before each push is the index being filled: asking for 3 first appends 1, 2 and
        // 6.
        while (known->size() <= n)
            known->push_back(known->back() * static_cast<double>(known->size()));
        return (*known)[n];
    };
}

Progression QVProgressionsModule::linear(double a, double b) {
    return [a, b](double index) -> std::optional<double> { return a * index + b; };
}

Progression QVProgressionsModule::constant(double value) {
    return [value](double) -> std::optional<double> { return value; };
}

Progression QVProgressionsModule::exponential(double base) {
    return [base](double index) -> std::optional<double> { return std::pow(base, index); };
}

} // namespace qv
