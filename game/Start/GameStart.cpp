#include "game/Start/GameStart.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/display/Stage.hpp"
#include "engine/services/System.hpp"
#include "game/assets/AssetCatalogue.hpp"
#include "game/Colors.hpp"
#include "game/config.hpp"
#include "game/Configs/ConfigsModules.hpp"
#include "game/Configs/RecipeBooks.hpp"
#include "game/Constants.hpp"
#include "game/FoundationModules.hpp"
#include "game/GeneralStylesheet.hpp"
#include "game/Managers/DailyRewardManager.hpp"
#include "game/Managers/PacksManager.hpp"
#include "game/Managers/RealWorldClocksManager.hpp"
#include "game/QVConfig.hpp"
#include "game/QVConfig/QVAudioConfig.hpp"
#include "game/QVConfig/QVConfigModules.hpp"
#include "game/QVConfig/QVFeatureConfigs.hpp"
#include "game/QVConfig/QVLocalNotificationsConfig.hpp"
#include "game/QVConfig/QVSettingsConfig.hpp"
#include "game/QVStyleConfig.hpp"
#include "game/RecipesData/RecipeLoader.hpp"
#include "game/Screens/Character/Character.hpp"
#include "game/Screens/ContentFade/ContentFade.hpp"
#include "game/Screens/ContentHome/ContentHome.hpp"
#include "game/Screens/ContentLobby/ContentLobby.hpp"
#include "game/Screens/ContentRecipePage/ContentRecipePage.hpp"
#include "game/Screens/ContentRecipeGame/RecipeRunModules.hpp"
#include "game/Screens/ContentSettings/ContentSettings.hpp"
#include "game/Screens/ContentStandIns/RecordingScreen.hpp"
#include "game/Screens/ContentTutorial/ContentTutorial.hpp"
#include "game/Screens/Popups/PopupModules.hpp"
#include "game/Start/QVGameStart.hpp"
#include "game/Start/Reminders.hpp"
#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVContentStack/QVContentStack.hpp"
#include "qvlibrary/QVLibrary.hpp"
#include "qvlibrary/QVRequire.hpp"

#include <memory>

namespace game {

using engine::Value;

namespace {

/// What lives for the whole run: the content stack and the system-event listener.
struct GameRun {
    qv::QVContentStackPtr contentStack;
    Reminders reminders;
};

std::unique_ptr<GameRun>& run() {
    static std::unique_ptr<GameRun> current;
    return current;
}

} // namespace

void registerGameModules(qv::ModuleRegistry& registry) {
    // Stand-ins first: a screen registered below at the same path replaces its stand-in.
    RecordingScreens::registerStandIn(registry, paths().recipePageContentScriptFile, "RecipePage");
    registerFoundationModules(registry);
    registerQVConfigModules(registry);
    registerConfigsModules(registry);
    Colors::registerModule(registry);
    GeneralStylesheet::registerModule(registry);
    AssetCatalogue::registerModules(registry);
    RecipesData::registerRecipeScripts(registry);
    registerRecipeBookModules(registry);
    registerAudioConfigModule(registry);
    registerSettingsConfigModules(registry);
    registerLocalNotificationsConfigModule(registry);
    registerFeatureConfigModules(registry);
    ContentFade::registerModules(registry);
    ContentHome::registerModule(registry);
    Character::registerModule(registry);
    ContentTutorial::registerModules(registry);
    ContentLobby::registerModule(registry);
    ContentRecipePage::registerModule(registry);
    ContentSettings::registerModules(registry);
    QVGameStart::registerModule(registry);
    registerPopupModules(registry);
    registerRecipeRunModules(registry);
}

void startGame(engine::Runtime& runtime) {
    registerGameModules(qv::ModuleRegistry::shared());
    // The constants, the engine settings and the library wiring (configQV, QVStore,
    // QVRequireConfig) hold before the library's modules load; the store choice follows the flags.
    for (const char* module : {kConstantsModule, kConfigModule, kQVConfigModule})
        qv::require(module);
    qv::QVConfigSelectorByStore::reload();
    qv::QVLibrary::start(runtime);
    qv::require(kQVGameStartModule);
    // The library's default stylesheet, read by the style factory from the first screen on.
    qv::require(kQVStyleConfigModule);
    // The game fills the screen, and the device neither dims nor locks it while the game runs.
    engine::System::shared().setStatusBar("hidden");
    engine::System::shared().setIdleTimer(false);

    run() = std::make_unique<GameRun>();
    DailyRewardManager::init(runtime);

    auto clocks = RealWorldClocksManager::new_(kDeliveryClocksFileName, kDeliveryClocksPrefix, kDefaultClocksTick);
    RealWorldClocksManager::shared() = clocks;
    clocks->clocks().gameObject_start();

    PacksManager().init();

    auto stack = qv::QVContentStack::new_();
    run()->contentStack = stack;
    runtime.stage().insert(stack);
    stack->gameObject_start();
    stack->pushContentAndStartWithLoading(Value(ContentHome::homeContentScriptFile()));
    stack->toBack();

    run()->reminders.listenTo(runtime, clocks);
}

engine::platform::AppDefinition gameApp() {
    engine::platform::AppDefinition app;
    app.windowTitle = "Pottlebrook";
    app.firstStage = startGame;
    app.demoScenario = "# The built-in demo: the loading screen, the title screen, then a tap on Play.\n"
                       "wait 500\n"
                       "screenshot demo-1-loading\n"
                       "wait 5000\n"
                       "expect \"Play\"\n"
                       "screenshot demo-2-title\n"
                       "tap \"Play\"\n"
                       "wait 500\n"
                       "expect \"Let's cook!\"\n"
                       "screenshot demo-3-play\n";
    return app;
}

} // namespace game
