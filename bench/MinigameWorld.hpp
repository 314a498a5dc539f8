#pragma once
// The world the minigame benchmarks play in: a headless landscape runtime over the generated
// resources with a temporary data folder, the style factory, the asset catalogue, palette,
// general stylesheet, sounds and fades, the game's recipe-run modules (every minigame kind and
// the drag hint), a seeded generator and a started content stack on the stage.

#include "engine/files/Files.hpp"
#include "engine/platform/DisplaySettings.hpp"
#include "engine/platform/HeadlessDriver.hpp"
#include "game/Colors.hpp"
#include "game/GeneralStylesheet.hpp"
#include "game/QVConfig/QVAudioConfig.hpp"
#include "game/RecipesData/RecipeScript.hpp"
#include "game/Screens/ContentFade/ContentFade.hpp"
#include "game/Screens/ContentRecipeGame/RecipeRunModules.hpp"
#include "game/assets/AssetCatalogue.hpp"
#include "qvlibrary/QVAudio/QVAudio.hpp"
#include "qvlibrary/QVContentStack/QVContentStack.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"

#include <filesystem>
#include <memory>
#include <string>

namespace bench {

struct MinigameWorld {
    std::unique_ptr<engine::platform::HeadlessDriver> driver;
    qv::QVContentStackPtr stack;

    explicit MinigameWorld(const std::string& dataFolderName) {
        const auto data = std::filesystem::temp_directory_path() / dataFolderName;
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
            game::registerRecipeRunModules(registry);
            if (engine::TablePtr group = game::soundGroup(game::kGameSoundGroup))
                qv::QVAudio::shared().loadSoundGroup(engine::Value(group));
            qv::seedSharedRandom(20261227);
            stack = qv::QVContentStack::new_();
            runtime.stage().insert(stack);
            stack->gameObject_start();
        });
    }

    /// Pushes and starts the minigame of `step` at its module path, with an end callback that
    /// does nothing.
    template <class Kind>
    std::shared_ptr<Kind> push(const std::string& path, const game::RecipesData::MinigameStepPtr& step) {
        step->minigameEndCallback = [](double) {};
        return std::dynamic_pointer_cast<Kind>(stack->pushContentAndStart(engine::Value(path), {engine::Value(step)}));
    }
};

} // namespace bench
