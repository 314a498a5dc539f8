#include "game/Start/GameStart.hpp"

#include "engine/data/Socket.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/display/Stage.hpp"
#include "engine/display/Text.hpp"
#include "engine/files/Files.hpp"
#include "engine/services/System.hpp"
#include "game/assets/AssetCatalogue.hpp"
#include "game/BuildSettings.hpp"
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
#include "game/Managers/SavedGameCheck.hpp"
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
#include "game/Screens/ContentInventory/ContentInventory.hpp"
#include "game/Screens/ContentLobby/ContentLobby.hpp"
#include "game/Screens/ContentRecipePage/ContentRecipePage.hpp"
#include "game/Screens/ContentRecipeGame/RecipeRunModules.hpp"
#include "game/Screens/ContentSettings/ContentSettings.hpp"
#include "game/Screens/ContentTutorial/ContentTutorial.hpp"
#include "game/Screens/Popups/PopupModules.hpp"
#include "game/Start/QVGameStart.hpp"
#include "game/Start/Reminders.hpp"
#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVContentStack/QVContentStack.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVLibrary.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVTableToDisk.hpp"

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
    ContentInventory::registerModules(registry);
}

void startGame(engine::Runtime& runtime) {
    // The first screens read many pictures and sounds: the system reads them ahead meanwhile.
    engine::files::prefetchFolder(engine::files::folderPath(engine::files::Folder::Resource));
    // The game's two fonts are large files that the first screen with words would read.
    for (const char* font : {GeneralStylesheet::kRegularFont, GeneralStylesheet::kBoldFont})
        engine::prefetchFont(font);
    registerGameModules(qv::ModuleRegistry::shared());
    // The constants, the engine settings and the library wiring (configQV, QVStore,
    // QVRequireConfig) hold before the library's modules load; the store choice follows the flags.
    for (const char* module : {kConstantsModule, kConfigModule, kQVConfigModule})
        qv::require(module);
    qv::QVConfigSelectorByStore::reload();
    // What the saves hold is checked before anything reads them.
    SavedGameCheck::repairSaves();
    qv::QVLibrary::start(runtime);
    qv::require(kQVGameStartModule);
    // The library's default stylesheet, read by the style factory from the first screen on.
    qv::require(kQVStyleConfigModule);
    // The engine's socket module (the sub-second clock and TCP clients) for the game's scripts.
    qv::setGlobal("socket", Value(engine::data::SocketModule::shared()));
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

namespace {

/// The built-in demo: a new player's first recipe from the title screen to the results page and
/// back to the book, with a screenshot of each screen and minigame. The waits follow the
/// screens' own timings.
constexpr const char* kDemoScenario = R"(# A new player's first recipe from the title screen. A tutorial step is pending all the way, so
# no daily reward is given and the recipe's steps cannot fail.
#
# The start-up stand-ins: the loading screen stands five seconds before the title screen.
wait 5000
# The title screen fades in from black (200 ms); Play is answered once the fade has ended.
wait 300
expect "Play"
screenshot path-1-title
tap "Play"
# 200 ms to black, the lobby's 200 ms from black, then the tutorial hint over Cook fades in
# (400 ms) with touch locked.
wait 900
expect "Cook"
screenshot path-2-lobby
tap "Cook"
# Book selection: the fades, then its tutorial over the first recipe (400 ms).
wait 900
expect "Fried Egg"
screenshot path-3-book
tap "Fried Egg"
# The recipe page: the fades and its tutorial over Make; a tap inside the button and the
# tutorial's pass-through area.
wait 900
expect "Make"
screenshot path-4-recipe
tap "Make"
#
# Breaking the egg: the run opens its minigame with the fade from black (400 ms), the strip's
# fade-in (200 ms) and the opening text (300 ms); once the text has settled the pointer swings
# for 2000 ms and stands upright halfway (a tap within about 100 ms of upright is perfect).
wait 900
expect "Tap at the right time!"
wait 1200
tap 240 120
wait 250
expect "Perfect"
screenshot path-5-timing-bar
# Frying: the egg drops to its waiting point above the pan and is dragged into it; the bar rises
# (600 ms) and the pan switches on, and the marker, half a point a frame, meets the goal (80)
# 160 frames later.
wait 2800
expect "Drag the ingredients!"
wait 300
drag 240 80 240 240 200
wait 1000
expect "Tap when it's done!"
wait 2993
tap 240 160
wait 400
expect "Perfect"
screenshot path-6-turn-off
# Seasoning: the salt shaker plays its "appear" (500 ms) after the opening; the bar starts after
# the start delay (700 ms) and rises a point a frame, so lifting after 80 more frames stops it at
# the goal (80).
wait 3100
expect "Touch and hold!"
hold 240 200 2033
wait 400
expect "Perfect"
screenshot path-7-hold
#
# The win screen: the run fades out, the screen fades in (400 ms) and grows its title
# (1000 ms); a tap brings the results page, which stamps the three steps, fills its bar and
# shows Share and the reward box.
wait 3500
expect "Tap to continue"
tap 240 160
wait 5500
expect "OK"
screenshot fried-egg-results
tap "OK"
# Back to recipe-book selection through the fades.
wait 900
)";

} // namespace

engine::platform::AppDefinition gameApp() {
    engine::platform::AppDefinition app;
    app.windowTitle = "Pottlebrook";
    // The desktop entry's StartupWMClass and icon (game/CMakeLists.txt) are these two.
    app.windowClass = "pottlebrook";
    app.windowIcon = "pottlebrook-icon.png";
    app.firstStage = startGame;
    app.demoScenario = kDemoScenario;
    app.urlScheme = buildSettings().urlScheme;
    // The build settings record and the generated artwork: without them there is no game to play.
    app.requiredResources = {"QVBuildSettings.json", "assets"};
    // What the writer still holds is stored, and every database closed, so each log is folded
    // into its file and removed.
    app.atExit = [] { qv::QVTableToDisk::closeEverything(); };
    return app;
}

} // namespace game
