// Per-frame cost of the time layer: updating 1000 running transitions (two fields each, on plain
// tables and on engine objects) and 1000 scheduled delayed calls.
#include "engine/time/Clock.hpp"
#include "engine/time/Timers.hpp"
#include "engine/time/Transitions.hpp"

#include <benchmark/benchmark.h>
#include <memory>
#include <string_view>

using namespace engine;

namespace {

// One frame at 60 a second is about 16.67 ms.
constexpr double kFrame = 1000.0 / 60.0;

/// An object with two fields reached by name, as display objects are.
class Dot : public Object {
public:
    Value get(std::string_view key) const override {
        if (key == "x") return x;
        if (key == "alpha") return alpha;
        return {};
    }
    // The field's present value goes in as the fallback of numberOr. The answer is false only for
    // a name other than "x" and "alpha".
    bool set(std::string_view key, const Value& v) override {
        if (key == "x")
            x = v.numberOr(x);
        else if (key == "alpha")
            alpha = v.numberOr(alpha);
        else
            return false;
        return true;
    }
    double x = 0, alpha = 1;
};

// Each transition gets a target of its own, so no two of them write to the same fields.
void startTransitions(Transitions& transitions, bool objects, int count) {
    for (int i = 0; i < count; ++i) {
        Value target = objects ? Value(std::make_shared<Dot>()) : Value(Table::of({{"x", 0}, {"alpha", 1}}));
        transitions.to(target, Table::of({{"x", 100 + i},
                                          {"alpha", 0},
                                          {"time", 1000},
                                          {"iterations", -1},
                                          {"transition", "inOutQuad"}}));
    }
}

void UpdateTransitions(benchmark::State& state) {
    // The clock is declared before the transitions, which are given its address, so it is
    // destroyed after them.
    Clock clock;
    Transitions transitions(&clock);
    // The setup stays outside the measured loop; only the clock step and the update are timed.
    startTransitions(transitions, state.range(0) != 0, 1000);
    for (auto _ : state) {
        clock.advance(kFrame);
        transitions.update(clock.now());
    }
    // One pass updates 1000 transitions, so the reported rate is per transition and not per frame.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(UpdateTransitions)->Arg(0)->Arg(1)->ArgName("objects");

void UpdateTimers(benchmark::State& state) {
    Clock clock;
    Timers timers(&clock);
    int fired = 0;
    Value listener([&fired](const Args&) -> Args {
        ++fired;
        return {};
    });
    // The delays are staggered from 100 to 1099, which spreads the calls over many frames: about
    // 17 delays fall within the span of one frame.
    for (int i = 0; i < 1000; ++i)
        timers.after(100 + i, listener, 0);
    for (auto _ : state) {
        clock.advance(kFrame);
        timers.update(clock.now());
    }
    // Using the count here keeps the compiler from dropping the increments as dead work.
    benchmark::DoNotOptimize(fired);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(UpdateTimers);

} // namespace

BENCHMARK_MAIN();
