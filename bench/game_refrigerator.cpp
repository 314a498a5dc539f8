// Frame cost of the refrigerator's largest tab (Misc: 22 item cells in six rows) scrolling with
// inertia: the screen with its heads-up display and order table, three orders on their way (their
// cells redraw the clock at every 100 ms tick), and a flick up or down the list whenever the
// previous inertia has ended, so most frames move the rows. Each iteration is one frame: the
// update (clock, timers, transitions, skeleton looks, the delivery clocks' tick, the inertia step)
// and, with argument 1, the drawing by the headless software renderer at 480 x 320.
//
// Counters: "moving" is the share of frames in which the list was moving.

#include "bench/GameBench.hpp"
#include "engine/display/Renderer.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/display/Stage.hpp"
#include "engine/files/Files.hpp"
#include "game/Constants.hpp"
#include "game/Managers/RealWorldClocksManager.hpp"
#include "game/Screens/ContentInventory/ContentInventory.hpp"
#include "game/Start/GameStart.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVContentStack/QVContentStack.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVTimer.hpp"

#include <benchmark/benchmark.h>
#include <filesystem>

namespace {

using benchgame::kHeight;
using benchgame::kWidth;

constexpr int kMiscTab = 4;

void MiscTabScrollingWithInertia(benchmark::State& state) {
    benchgame::freshDataFolder("pottlebrook-bench-refrigerator");
    engine::Runtime runtime(benchgame::landscape());
    benchgame::loadGame(runtime);
    qv::QVSettingsFile::shared().write(game::ContentInventory::kFirstVisitKey, engine::Value(false));

    auto clocks = game::RealWorldClocksManager::new_(game::kDeliveryClocksFileName,
                                                     game::kDeliveryClocksPrefix, game::kDefaultClocksTick);
    game::RealWorldClocksManager::shared() = clocks;
    clocks->clocks().gameObject_start();
    for (const char* id : {"kIngredientEgg", "kIngredientFlour", "kIngredientSugar"})
        clocks->clocks().setClock(id, 3600000);

    auto stack = qv::QVContentStack::new_();
    runtime.stage().insert(stack);
    stack->gameObject_start();
    auto screen = std::dynamic_pointer_cast<game::ContentInventory>(stack->pushContentAndStart(
        engine::Value(game::paths().inventoryContentScriptFile),
        {engine::Value(engine::Table::of({{"initialTab", kMiscTab}}))}));
    runtime.advance(400); // the fade from black has cleared
    auto list = screen->currentTab()->tableView->itemsGroup();

    auto renderer = engine::Renderer::headless(kWidth, kHeight);
    const bool draw = state.range(0) != 0;
    bool up = true;
    int frames = 0, moving = 0;
    for (auto _ : state) {
        if (!list->isMovingWithFriction() && !list->isDragging()) {
            // A flick of 90 units in two frames, up the list and back down in turn.
            const double from = up ? 250 : 110, to = up ? 160 : 200;
            runtime.injectTouch("began", 240, from, 1);
            runtime.step();
            runtime.injectTouch("moved", 240, (from + to) / 2, 1);
            runtime.step();
            runtime.injectTouch("ended", 240, to, 1);
            up = !up;
        }
        runtime.step();
        if (draw) renderer->render(runtime);
        ++frames;
        if (list->isMovingWithFriction()) ++moving;
    }
    benchmark::DoNotOptimize(renderer->pixel(10, 10));
    state.counters["moving"] = frames ? static_cast<double>(moving) / frames : 0;
    stack->gameObject_stop();
    stack->popAllContents();
    stack->removeSelf();
    clocks->clocks().gameObject_stop();
    qv::QVTimer::cancelAll();
}

} // namespace

// Argument 1: update and draw; 0: the update alone.
BENCHMARK(MiscTabScrollingWithInertia)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
