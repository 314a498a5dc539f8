// Frame cost of two minigames in play, headless, over the generated resources:
//
// - Blender: the turn-off step of the blender with three ingredients dragged into its jar (their
//   bodies stopped there), then switched on: the contents sprite blending under its image mask,
//   the appliance's and the walls' bodies in the stepping physics world, the bar growing on its
//   10 ms timer (slowly enough that it never fills while measured).
// - Assemble: the three dishes of "Stuff peppers" on a countdown long enough not to run out, a
//   finger dragging each layer onto the drop area now and then, so layers latch and dishes slide
//   in and out while the frames are measured.
//
// Each iteration is one frame (update only, then update and draw); the time per iteration is the
// frame's cost.

#include "bench/MinigameWorld.hpp"
#include "engine/display/Renderer.hpp"
#include "game/Constants.hpp"
#include "game/RecipesData/RecipeGrading.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameAssemble/ContentMGAssemble.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameTurnOff/ContentMinigameTurnOff.hpp"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

/// One frame of a finger that, every 90th frame, takes the draggable where it is and carries it
/// over `over` (12 frames) down to `to`, then lets go.
void dragStep(engine::platform::HeadlessDriver& driver, int& frame, const game::LatchableIngredientPtr& draggable,
              engine::Point over, engine::Point to) {
    auto& runtime = driver.runtime();
    const int phase = frame++ % 90;
    if (phase == 0 && draggable) {
        const engine::Point at = draggable->latchable->truePosition();
        runtime.injectTouch("began", at.x, at.y, 1);
    } else if (phase > 0 && phase <= 6) {
        runtime.injectTouch("moved", over.x, over.y, 1);
    } else if (phase > 6 && phase < 12) {
        runtime.injectTouch("moved", over.x + (to.x - over.x) * (phase - 6) / 6, over.y + (to.y - over.y) * (phase - 6) / 6, 1);
    } else if (phase == 12) {
        runtime.injectTouch("ended", to.x, to.y, 1);
    }
    driver.wait(1000.0 / 60);
}

struct BlenderInPlay {
    bench::MinigameWorld world{"pottlebrook-bench-minigame-blender"};
    engine::platform::HeadlessDriver* driver = world.driver.get();
    std::shared_ptr<game::ContentMinigameTurnOff> blender;

    BlenderInPlay() {
        game::RecipesData::TurnOffStep step;
        step.minigameAction = "blender";
        step.blenderType = "juice";
        step.steps = std::vector<std::vector<std::string>>{{"drag_apple", "drag_carrot", "drag_sugar"}};
        step.goalPercent = 80;
        step.growRate = 0.001; // 100000 frames to fill
        step.resultsForPercentDifference = game::RecipesData::ResultThresholds{5, 20};
        blender = world.push<game::ContentMinigameTurnOff>(game::paths().minigameTurnOffContentScriptFile,
                                                           std::make_shared<game::RecipesData::MinigameStep>("Blend", step));
        driver->wait(1000);
        // Each ingredient waits at (150, 80) and is carried over the jar's walls into it, which
        // keeps it; then "Tap when it's done!", the bar rising, the switch-on.
        int frame = 0;
        for (int i = 0; i < 90 * 4; ++i) dragStep(*driver, frame, blender->ingredientLatchable, {240, 0}, {240, 200});
        driver->wait(1500);
    }

    void step() { driver->wait(1000.0 / 60); }
};

struct AssembleInPlay {
    bench::MinigameWorld world{"pottlebrook-bench-minigame-assemble"};
    engine::platform::HeadlessDriver* driver = world.driver.get();
    std::shared_ptr<game::ContentMGAssemble> assemble;
    int frame = 0;

    AssembleInPlay() {
        game::RecipesData::AssembleStep step;
        step.timeLimits = game::RecipesData::TimeLimits{100000, 50000, 30000};
        step.colliderArea = game::RecipesData::ColliderArea{150, 160};
        step.repeatAssemble = 3;
        step.steps = std::vector<game::RecipesData::AssembleEntry>{
            {std::nullopt, std::string("assemble_cheesepepperbottom")},
            {std::string("assemble_cheesepepperfill"), std::string("assemble_cheesepepperfill")},
            {std::string("assemble_cheesepeppertop"), std::string("assemble_cheesepeppertop")}};
        assemble = world.push<game::ContentMGAssemble>(game::paths().minigameAssembleContentScriptFile,
                                                      std::make_shared<game::RecipesData::MinigameStep>("Stuff peppers", step));
        driver->wait(2000);
    }

    /// One frame; every 90th a drag of the layer onto the drop area begins.
    void step() { dragStep(*driver, frame, assemble->addIngredient, {240, 150}, {240, 210}); }
};

template <class World>
void measure(benchmark::State& state, World& s, bool draw) {
    engine::Renderer& renderer = s.driver->renderer();
    for (auto _ : state) {
        s.step();
        if (draw) renderer.render(s.driver->runtime());
    }
}

void BM_BlenderTurnOffFrameUpdate(benchmark::State& state) {
    static BlenderInPlay s;
    measure(state, s, false);
    state.counters["loaded"] = double(s.blender->loaded.size());
    state.counters["switchedOn"] = s.blender->turnOffHud->switchedOn ? 1 : 0;
}

void BM_BlenderTurnOffFrameUpdateAndDraw(benchmark::State& state) {
    static BlenderInPlay s;
    measure(state, s, true);
    state.counters["loaded"] = double(s.blender->loaded.size());
    state.counters["switchedOn"] = s.blender->turnOffHud->switchedOn ? 1 : 0;
}

void BM_AssembleThreeDishesFrameUpdate(benchmark::State& state) {
    static AssembleInPlay s;
    measure(state, s, false);
    state.counters["dishes"] = double(s.assemble->dishesBuilt);
    state.counters["playing"] = s.assemble->graded ? 0 : 1;
}

void BM_AssembleThreeDishesFrameUpdateAndDraw(benchmark::State& state) {
    static AssembleInPlay s;
    measure(state, s, true);
    state.counters["dishes"] = double(s.assemble->dishesBuilt);
    state.counters["playing"] = s.assemble->graded ? 0 : 1;
}

} // namespace

BENCHMARK(BM_BlenderTurnOffFrameUpdate)->Unit(benchmark::kMicrosecond)->Iterations(1800)->Repetitions(3);
BENCHMARK(BM_BlenderTurnOffFrameUpdateAndDraw)->Unit(benchmark::kMicrosecond)->Iterations(1800)->Repetitions(3);
// 10 s of play each (600 frames), while the three dishes are built one after another.
BENCHMARK(BM_AssembleThreeDishesFrameUpdate)->Unit(benchmark::kMicrosecond)->Iterations(200)->Repetitions(3);
BENCHMARK(BM_AssembleThreeDishesFrameUpdateAndDraw)->Unit(benchmark::kMicrosecond)->Iterations(200)->Repetitions(3);
BENCHMARK_MAIN();
