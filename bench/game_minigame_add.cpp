// Frame cost of the add minigame in play, headless: a long step of ingredients into the blue bowl on
// the landscape runtime over the generated resources, its countdown ticking every 10 ms, the
// clock repainting, an ingredient on the wall and the physics world stepping. Each iteration is
// one frame (update only, then update and draw); a finger drags the ingredient now and then, so
// ingredients latch, fall in and settle while the frames are measured. The time per iteration
// is the frame's cost.

#include "engine/display/Renderer.hpp"
#include "engine/files/Files.hpp"
#include "engine/platform/DisplaySettings.hpp"
#include "engine/platform/HeadlessDriver.hpp"
#include "engine/services/Physics.hpp"
#include "game/Colors.hpp"
#include "game/Constants.hpp"
#include "game/GeneralStylesheet.hpp"
#include "game/QVConfig/QVAudioConfig.hpp"
#include "game/Screens/ContentFade/ContentFade.hpp"
#include "game/Screens/ContentMinigames/ContentDragHandTutorial.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameAdd/ContentMGAdd.hpp"
#include "game/assets/AssetCatalogue.hpp"
#include "qvlibrary/QVAudio/QVAudio.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>

namespace {

using engine::Table;
using engine::Value;

struct AddInPlay {
    std::unique_ptr<engine::platform::HeadlessDriver> driver;
    qv::QVContentStackPtr stack;
    std::shared_ptr<game::ContentMGAdd> add;
    int frame = 0;

    AddInPlay() {
        const auto data = std::filesystem::temp_directory_path() / "pottlebrook-bench-minigame-add";
        std::filesystem::create_directories(data);
        engine::files::configure({POTTLEBROOK_RESOURCE_DIR, data.string()});
        engine::platform::setDisplaySettings({320, 480, engine::platform::Orientation::Landscape, 60});
        driver = std::make_unique<engine::platform::HeadlessDriver>();
        driver->start([this](engine::Runtime& runtime) {
            engine::Runtime* rt = &runtime;
            qv::setRuntimeEventDispatch([rt](const engine::TablePtr& e) { rt->dispatchEvent(e); });
            qv::QVScreenDimensions::load(runtime);
            qv::QVStyle::load();
            auto& registry = qv::ModuleRegistry::shared();
            game::AssetCatalogue::registerModules(registry);
            game::Colors::registerModule(registry);
            game::GeneralStylesheet::registerModule(registry);
            game::registerAudioConfigModule(registry);
            game::ContentFade::registerModules(registry);
            game::ContentMGAdd::registerModules(registry);
            game::ContentDragHandTutorial::registerModule(registry);
            if (engine::TablePtr group = game::soundGroup(game::kGameSoundGroup))
                qv::QVAudio::shared().loadSoundGroup(Value(group));
            qv::seedSharedRandom(20261227);
            stack = qv::QVContentStack::new_();
            runtime.stage().insert(stack);
            stack->gameObject_start();
        });
        game::RecipesData::AddStep step;
        // A countdown long enough that no iteration count runs it out.
        step.timeLimits = game::RecipesData::TimeLimits{100000, 50000, 30000};
        step.recipientName = "utensil_bowlblue";
        std::vector<game::RecipesData::AddEntry> entries(200, game::RecipesData::AddEntry{std::string("drag_egg")});
        step.steps = entries;
        auto minigameStep = std::make_shared<game::RecipesData::MinigameStep>("Add", step);
        minigameStep->minigameEndCallback = [](double) {};
        add = std::dynamic_pointer_cast<game::ContentMGAdd>(
            stack->pushContentAndStart(Value(game::paths().minigameAddContentScriptFile), {Value(minigameStep)}));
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
