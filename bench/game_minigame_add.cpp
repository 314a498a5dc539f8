// Frame cost of the add minigame in play, headless: a long step of ingredients into the blue bowl on
// the landscape runtime over the generated resources, its countdown ticking every 10 ms, the
// clock repainting, an ingredient on the wall and the physics world stepping. Each iteration is
// one frame (update only, then update and draw); a finger drags the ingredient now and then, so
// ingredients latch, fall in and settle while the frames are measured. The time per iteration
// is the frame's cost.

#include "bench/MinigameWorld.hpp"
#include "engine/display/Renderer.hpp"
#include "game/Constants.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameAdd/ContentMGAdd.hpp"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

using engine::Table;
using engine::Value;

struct AddInPlay {
    bench::MinigameWorld world{"pottlebrook-bench-minigame-add"};
    engine::platform::HeadlessDriver* driver = world.driver.get();
    std::shared_ptr<game::ContentMGAdd> add;
    int frame = 0;

    AddInPlay() {
        game::RecipesData::AddStep step;
        // A countdown long enough that no iteration count runs it out.
        step.timeLimits = game::RecipesData::TimeLimits{100000, 50000, 30000};
        step.recipientName = "utensil_bowlblue";
        std::vector<game::RecipesData::AddEntry> entries(200, game::RecipesData::AddEntry{std::string("drag_egg")});
        step.steps = entries;
        add = world.push<game::ContentMGAdd>(game::paths().minigameAddContentScriptFile,
                                             std::make_shared<game::RecipesData::MinigameStep>("Add", step));
        driver->wait(2000); // the opening, the hint removed by the first drag below
    }

    /// One frame; every 90th a drag of the ingredient into the bowl begins, held for 12 frames.
    void step() {
        auto& runtime = driver->runtime();
        const int phase = frame++ % 90;
        if (phase == 0 && add->addIngredient && add->addIngredient->latchPosition) {
            const auto& spot = add->addIngredient->latchPosition;
            runtime.injectTouch("began", spot->get("x").asNumber(), spot->get("y").asNumber(), 1);
        } else if (phase > 0 && phase < 12) {
            runtime.injectTouch("moved", 240, 140 + phase * 10, 1);
        } else if (phase == 12) {
            runtime.injectTouch("ended", 240, 250, 1);
        }
        driver->wait(1000.0 / 60);
    }
};

void BM_AddMinigameFrameUpdate(benchmark::State& state) {
    static AddInPlay s;
    for (auto _ : state) s.step();
    state.counters["ingredients"] = double(s.add->nextIndex);
    state.counters["playing"] = s.add->graded ? 0 : 1;
}

void BM_AddMinigameFrameUpdateAndDraw(benchmark::State& state) {
    static AddInPlay s;
    engine::Renderer& renderer = s.driver->renderer();
    for (auto _ : state) {
        s.step();
        renderer.render(s.driver->runtime());
    }
    state.counters["ingredients"] = double(s.add->nextIndex);
    state.counters["playing"] = s.add->graded ? 0 : 1;
}

} // namespace

// 90 s of play each (5400 frames, 60 ingredients dragged in), so the minigame is still playing
// at the last measured frame.
BENCHMARK(BM_AddMinigameFrameUpdate)->Unit(benchmark::kMicrosecond)->Iterations(5400)->Repetitions(3);
BENCHMARK(BM_AddMinigameFrameUpdateAndDraw)->Unit(benchmark::kMicrosecond)->Iterations(5400)->Repetitions(3);
BENCHMARK_MAIN();
