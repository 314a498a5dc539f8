// Frame cost of the heads-up display of a lobby (counters, star total, the gift letter with its
// pulsing badge, the settings button) over an order table of seven crates counting down, updated
// (frame step: clock, timers, transitions, sprites, the delivery clocks' 100 ms tick reaching every
// crate) and drawn with the headless software renderer at 480 x 320, and the update alone.

#include "bench/GameBench.hpp"
#include "engine/display/Renderer.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/display/Stage.hpp"
#include "engine/files/Files.hpp"
#include "engine/time/WallClock.hpp"
#include "game/Constants.hpp"
#include "game/Managers/OrderItem.hpp"
#include "game/Managers/RealWorldClocksManager.hpp"
#include "game/Start/GameStart.hpp"
#include "game/Utils/BoxesHud.hpp"
#include "game/Utils/ScreenHud.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVTimer.hpp"

#include <benchmark/benchmark.h>
#include <filesystem>

namespace {

using benchgame::kHeight;
using benchgame::kWidth;

void LobbyHudWithSevenCrates(benchmark::State& state) {
    benchgame::freshDataFolder("pottlebrook-bench-menu-widgets");
    engine::Runtime runtime(benchgame::landscape());
    benchgame::loadGame(runtime);

    auto clocks = game::RealWorldClocksManager::new_(game::kDeliveryClocksFileName,
                                                     game::kDeliveryClocksPrefix, game::kDefaultClocksTick);
    game::RealWorldClocksManager::shared() = clocks;
    clocks->clocks().gameObject_start();
    const char* ids[] = {"kIngredientApple", "kIngredientEgg",    "kIngredientMilk", "kIngredientOnion",
                         "kIngredientBread", "kIngredientButter", "kIngredientBeef"};
    for (const char* id : ids)
        clocks->clocks().setClock(id, 3600000);
    qv::QVCredits().setCredits(game::kCreditCoins, engine::Value(0));

    game::ScreenHud::Params params;
    params.showExtraButtons = true;
    auto hud = game::ScreenHud::new_(params);
    auto table = game::BoxesHud::new_();
    runtime.stage().insert(table);
    runtime.stage().insert(hud);
    table->gameObject_start();
    hud->gameObject_start();

    auto renderer = engine::Renderer::headless(kWidth, kHeight);
    const bool draw = state.range(0) != 0;
    for (auto _ : state) {
        runtime.step();
        if (draw) renderer->render(runtime);
    }
    benchmark::DoNotOptimize(renderer->pixel(10, 10));
    state.counters["crates"] = static_cast<double>(table->boxes.size());
    hud->gameObject_stop();
    table->gameObject_stop();
    clocks->clocks().gameObject_stop();
    hud->removeSelf();
    table->removeSelf();
    qv::QVTimer::cancelAll();
}

} // namespace

// Argument 1: update and draw; 0: the update alone.
BENCHMARK(LobbyHudWithSevenCrates)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
