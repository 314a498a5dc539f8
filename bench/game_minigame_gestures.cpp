// Frame cost of the gesture minigames in play, headless over the generated resources: a slice
// step whose apple has been cut by two vertical and two horizontal strokes into 9 image-filled
// pieces while its next guide waits for a stroke, and the mix step while a finger circles the
// centre at the guide's speed (contents turning, the mixed picture fading in, the speed sampled).
// Each iteration is one frame (update only, then update and draw); the time per iteration is the
// frame's cost.

#include "bench/MinigameWorld.hpp"
#include "engine/display/Renderer.hpp"
#include "game/Constants.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameMix/ContentMinigameMix.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameSlice/ContentMinigameSlice.hpp"

#include <benchmark/benchmark.h>
#include <cmath>
#include <numbers>

namespace {

namespace rd = game::RecipesData;

rd::SliceGuide guide(const char* orientation, double size, double x, double y) {
    rd::SliceGuide g;
    g.orientation = orientation;
    g.size = size;
    g.guideXOffset = x;
    g.guideYOffset = y;
    return g;
}

struct SliceInPlay {
    bench::MinigameWorld world{"pottlebrook-bench-minigame-slice"};
    std::shared_ptr<game::ContentMinigameSlice> slice;

    SliceInPlay() {
        rd::SliceStep step;
        // A countdown long enough that no iteration count runs it out.
        step.timeLimits = rd::TimeLimits{100000, 50000, 30000};
        step.resultsForCutDifference = rd::ResultThresholds{4, 30};
        step.sliceAngleLimit = 15;
        step.lineMinWidth = 30;
        rd::SliceItem apple;
        apple.ingredientType = "draw_apple";
        apple.slices = std::vector<rd::SliceGuide>{guide("vertical", 240, -30, 0), guide("vertical", 240, 30, 0),
                                                   guide("horizontal", 240, 0, -30), guide("horizontal", 240, 0, 30),
                                                   guide("horizontal", 240, 0, 60)};
        step.steps = std::vector<rd::SliceItem>{apple};
        slice = world.push<game::ContentMinigameSlice>(game::paths().minigameSliceContentScriptFile,
                                                       std::make_shared<rd::MinigameStep>("Slice", step));
        world.driver->wait(1400); // the opening and the apple's slide
        for (int i = 0; i < 4; ++i) {
            const engine::Point a = slice->guideLine->getPoint(slice->guideLine->startPoint);
            const engine::Point b = slice->guideLine->getPoint(slice->guideLine->endPoint);
            world.driver->drag(a.x, a.y, b.x, b.y, 200);
            world.driver->wait(250);
        }
    }

    void step() { world.driver->wait(1000.0 / 60); }
};

struct MixInPlay {
    bench::MinigameWorld world{"pottlebrook-bench-minigame-mix"};
    std::shared_ptr<game::ContentMinigameMix> mix;
    int frame = 0;
    static constexpr double kSpeed = 200;

    MixInPlay() {
        rd::MixStep step;
        step.recipientType = "utensil_bowlgreenmix";
        step.steps = std::vector<rd::MixEntry>{{std::string("mix_omelet")}};
        step.ingredientTotalCyclesToEnd = 100000; // never mixed within the measured frames
        step.correctAngularVelocity = kSpeed;
        step.velocityTolerance = 3;
        step.angularVelocityLoopCheckTime = 0.5;
        step.angularVelocityCheckMaxCount = 2;
        step.resultsForErrorAverage = rd::ResultThresholds{2, 9};
        mix = world.push<game::ContentMinigameMix>(game::paths().minigameMixContentScriptFile,
                                                   std::make_shared<rd::MinigameStep>("Mix", step));
        world.driver->wait(1200); // the opening and the guide's fade
        world.driver->runtime().injectTouch("began", 340, 160, 1);
    }

    /// One frame with the finger one frame further around the circle.
    void step() {
        const double a = kSpeed / 60 * ++frame * std::numbers::pi / 180;
        world.driver->runtime().injectTouch("moved", 240 + 100 * std::cos(a), 160 - 100 * std::sin(a), 1);
        world.driver->wait(1000.0 / 60);
    }
};

template <class Play>
void frames(benchmark::State& state, Play& play, bool draw) {
    engine::Renderer* renderer = draw ? &play.world.driver->renderer() : nullptr;
    for (auto _ : state) {
        play.step();
        if (renderer) renderer->render(play.world.driver->runtime());
    }
}

void BM_SliceNinePiecesFrameUpdate(benchmark::State& state) {
    static SliceInPlay s;
    frames(state, s, false);
    state.counters["pieces"] = double(s.slice->ingredient ? s.slice->ingredient->polygons.size() : 0);
}

void BM_SliceNinePiecesFrameUpdateAndDraw(benchmark::State& state) {
    static SliceInPlay s;
    frames(state, s, true);
    state.counters["pieces"] = double(s.slice->ingredient ? s.slice->ingredient->polygons.size() : 0);
}

void BM_MixStirringFrameUpdate(benchmark::State& state) {
    static MixInPlay s;
    frames(state, s, false);
    state.counters["errors"] = s.mix->acumulatedError;
    state.counters["mixed"] = s.mix->totalAlpha;
}

void BM_MixStirringFrameUpdateAndDraw(benchmark::State& state) {
    static MixInPlay s;
    frames(state, s, true);
    state.counters["errors"] = s.mix->acumulatedError;
    state.counters["mixed"] = s.mix->totalAlpha;
}

} // namespace

BENCHMARK(BM_SliceNinePiecesFrameUpdate)->Unit(benchmark::kMicrosecond)->Iterations(3600)->Repetitions(3);
BENCHMARK(BM_SliceNinePiecesFrameUpdateAndDraw)->Unit(benchmark::kMicrosecond)->Iterations(3600)->Repetitions(3);
BENCHMARK(BM_MixStirringFrameUpdate)->Unit(benchmark::kMicrosecond)->Iterations(3600)->Repetitions(3);
BENCHMARK(BM_MixStirringFrameUpdateAndDraw)->Unit(benchmark::kMicrosecond)->Iterations(3600)->Repetitions(3);
BENCHMARK_MAIN();
