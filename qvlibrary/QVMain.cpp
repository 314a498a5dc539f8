/*
 * Registers loaders for the library's modules and runs one of two starts over them. Registration
 * stores functions; a module's unit comes to life when its name is loaded, so the order of the
 * load calls in the start functions decides what can rely on what. requireLegacy runs straight
 * through and publishes globals as it goes. main does the common part at once, then leaves the
 * slow steps to a scheduler that the frame listener advances, and its empty callback starts the
 * game. Both share the runtime pointer, the list of published names and, for main, the TaskStart
 * record.
 */
#include "qvlibrary/QVMain.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/services/Store.hpp"
#include "engine/services/System.hpp"
#include "qvlibrary/QVAchievementsReporter.hpp"
#include "qvlibrary/QVActivityIndicator.hpp"
#include "qvlibrary/QVAnalytics.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVAudio/QVAudio.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVBitmapText.hpp"
#include "qvlibrary/QVBuildSettingsInfo.hpp"
#include "qvlibrary/QVChildMode.hpp"
#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVContents/QVContentLoading/QVContentLoading.hpp"
#include "qvlibrary/QVContents/QVContentParentalGate/QVContentParentalGate.hpp"
#include "qvlibrary/QVContents/QVContentWebview/QVContentWebview.hpp"
#include "qvlibrary/QVContents/QVContentYearPicker/QVContentYearPicker.hpp"
#include "qvlibrary/QVContentStack/QVContentStack.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVDebug.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVEasing.hpp"
#include "qvlibrary/QVFB.hpp"
#include "qvlibrary/QVFBService.hpp"
#include "qvlibrary/QVGameNetwork.hpp"
#include "qvlibrary/QVLocalNotifications.hpp"
#include "qvlibrary/QVMoreGames.hpp"
#include "qvlibrary/QVNatives/QViCloud.hpp"
#include "qvlibrary/QVPluginWrappers/GoogleGameNetworkCloudSave.hpp"
#include "qvlibrary/QVWPWrappers/WPAdBridge.hpp"
#include "qvlibrary/QVWPWrappers/WPDisplayWrapper.hpp"
#include "qvlibrary/QVWPWrappers/WPHtmlInterstitial.hpp"
#include "qvlibrary/QVURLSchemeHandler.hpp"
#include "qvlibrary/QVVibrate.hpp"
#include "qvlibrary/QVGameLivesManager.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVInternals/ContentStackSingleton.hpp"
#include "qvlibrary/QVLifeBar.hpp"
#include "qvlibrary/QVLoadingScreen.hpp"
#include "qvlibrary/QVLogger.hpp"
#include "qvlibrary/QVNatives/QVAppTracker.hpp"
#include "qvlibrary/QVNatives/QVFacebookAppEvents.hpp"
#include "qvlibrary/QVNonPreemptionManager.hpp"
#include "qvlibrary/QVOmniata.hpp"
#include "qvlibrary/QVPluginWrappers/QVAnalyticsPluginSubstitutes.hpp"
#include "qvlibrary/QVPluginWrappers/QVBackEndPluginSubstitutes.hpp"
#include "qvlibrary/QVPluginWrappers/QVLeadbolt.hpp"
#include "qvlibrary/QVPluginWrappers/QVPubNative.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVParse.hpp"
#include "qvlibrary/QVPush.hpp"
#include "qvlibrary/QVProducts.hpp"
#include "qvlibrary/QVReactionTimer.hpp"
#include "qvlibrary/QVPlayerLevelManager.hpp"
#include "qvlibrary/QVRegister.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVRuntimeListener.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVShop.hpp"
#include "qvlibrary/QVShopTransaction.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVTableToDisk.hpp"
#include "qvlibrary/QVTagsManager.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "qvlibrary/QVUI.hpp"
#include "qvlibrary/QVUtil.hpp"
#include "qvlibrary/QVContents/QVContentFeedback/QVContentFeedback.hpp"
#include "qvlibrary/QVInteractionManager.hpp"
#include "qvlibrary/QVMail.hpp"
#include "qvlibrary/QVRate.hpp"
#include "qvlibrary/QVRating.hpp"
#include "qvlibrary/QVVersion.hpp"
#include "qvlibrary/QVVersionChecker.hpp"
#include "qvlibrary/RAZoz.hpp"
#include "qvlibrary/RAZoz/AdConstants.hpp"
#include "qvlibrary/RAZoz/Modules/QVAdX.hpp"
#include "qvlibrary/RAZoz/Modules/QVAdcolony.hpp"
#include "qvlibrary/RAZoz/Modules/QVDummyBanner.hpp"
#include "qvlibrary/RAZoz/Modules/QVDummyIncentivizedInterstitial.hpp"
#include "qvlibrary/RAZoz/Modules/QVDummyInterstitial.hpp"
#include "qvlibrary/RAZoz/Modules/QVInterstitialHTML.hpp"
#include "qvlibrary/RAZoz/Modules/QVMediaBrix.hpp"
#include "qvlibrary/RAZoz/Modules/QVNativeBannerNetworks.hpp"
#include "qvlibrary/RAZoz/Modules/QVNativeVideoNetworks.hpp"
#include "qvlibrary/old/QVAnalytics-v1.hpp"
#include "qvlibrary/old/QVFB-v1.hpp"
#include "qvlibrary/old/QVFB-v2.hpp"
#include "qvlibrary/old/QVTwitter-v1.hpp"
#include "qvlibrary/old/QVProductsDB-v1.hpp"
#include "qvlibrary/old/QVTrialsManager-v1.hpp"
#include "qvlibrary/old/QVStyle-v1.hpp"
#include "qvlibrary/old/QVTransition-v1.hpp"
#include "qvlibrary/widget/WidgetButton.hpp"

#include <functional>
#include <memory>

namespace qv {

namespace {

// Set by requireCore and read by the loaders of QVScreenDimensions and QVShop when they run. It is
// a plain pointer, so the runtime has to outlive whatever loads later.
engine::Runtime* gRuntime = nullptr;
// Grows through publish and is emptied at the beginning of either start. The task-based start
// loads modules without publishing them, so it leaves this list empty.
std::vector<std::string> gPublished;

// Reads libPath afresh on each call. Registering and loading both go through here, so both must
// see the same libPath or a lookup asks for a name that was not registered.
std::string path(const std::string& name) {
    return configQV().libPath + name;
}

engine::Value load(const std::string& name) {
    return require(path(name));
}

// Records the name whatever the value is, so an absent module still appears in the list. Code that
// calls setGlobal directly, as some loaders below do, leaves no trace there.
void publish(const std::string& global, const engine::Value& value) {
    setGlobal(global, value);
    gPublished.push_back(global);
}
void publishModule(const std::string& name) {
    publish(name, load(name));
}

// A module without a single instance: loading it runs `start`.
ModuleLoader plain(const std::string& name, std::function<void()> start = {}) {
    // The closure keeps its own copies of the name and of `start`, since it runs long after
    // registration. The loader's own argument, the full path, goes unused: the value carries the
    // short name.
    return [name, start](const std::string&) {
        if (start) start();
        return engine::Value(std::make_shared<LibraryModule>(name));
    };
}

// A module whose value is its unit's program-wide instance.
template <class T>
ModuleLoader single(const std::string& name, std::function<T*()> instance) {
    // The module value receives the function, not the pointer obtained here, so the function can
    // be run again after loading. It should therefore keep returning the same program-wide object,
    // as the `shared()` accessors do.
    return [name, instance](const std::string&) {
        instance(); // loading the module makes its unit
        return engine::Value(std::make_shared<ModuleValue<T>>(name, instance));
    };
}

} // namespace

void QVMain::registerModules(ModuleRegistry& registry) {
    // Holds the registry by reference, which is fine because `add` is not kept beyond this call.
    // The loaders themselves must not capture `add` or the registry this way, as they run later.
    auto add = [&](const std::string& name, ModuleLoader loader) {
        registry.registerModule(path(name), loader);
    };
    add("QVUtil", plain("QVUtil", [] { QVUtil::load(); }));
    add("QVString", plain("QVString"));
    add("QVTable", plain("QVTable"));
    // With no runtime set yet, the module still loads and gives a value, but the dimensions are
    // not computed. This is why requireCore stores the runtime before it loads anything.
    add("QVScreenDimensions", plain("QVScreenDimensions", [] {
            if (gRuntime) QVScreenDimensions::load(*gRuntime);
        }));
    add("QVDevices", plain("QVDevices", [] { platform(); }));
    add("QVTimer", plain("QVTimer", [] { QVTimer::installTimerFunctions(); }));
    add("QVStyle", plain("QVStyle", [] {
            QVStyle::load();
            // The style factory's buttons are the widget library's, built by the library's button.
            WidgetButton::install();
        }));
    add("QVTransition", plain("QVTransition", [] { QVEasing::nameEasings(); }));
    add("QVUI", plain("QVUI"));
    add("QVTransitionImproved", plain("QVTransitionImproved"));
    add("QVAnalytics", plain("QVAnalytics", [] {
            // A desktop has no native analytics plug-ins: substitutes that record their calls
            // take their place (a plug-in registered before stays).
            QVAnalyticsPluginSubstitutes::registerAll();
            QVBackEndPluginSubstitutes::registerAll();
            QVAnalytics::load().followCurrentRuntime();
        }));
    // The event back-ends register with the facade as they load: the analytics service first.
    add("QVOmniata", plain("QVOmniata", [] {
            // The shop is reached when an id is asked for, not while this function is being handed
            // over, so the analytics service can load long before the shop. Having no request id
            // yet gives nil. The source is in place before the service's instance is made.
            QVOmniata::setLastIAPRequestIdSource([] {
                const auto id = QVShopModule::shared().getLastIAPRequestId();
                return id ? engine::Value(*id) : engine::Value();
            });
            QVOmniata::shared();
        }));
    add("QVNatives.QVFacebookAppEvents", plain("QVNatives.QVFacebookAppEvents", [] { QVFacebookAppEvents::shared(); }));
    add("QVNatives.QVAppTracker", plain("QVNatives.QVAppTracker", [] { QVAppTracker::load(); }));
    add("QVRegister", plain("QVRegister"));
    // The social-network client (loading it chooses its backend), its data service, and the
    // service's shared started instance.
    add("QVFB", plain("QVFB", [] { QVFB::load(); }));
    add("QVFBService", plain("QVFBService", [] { QVFB::load(); }));
    // QVFB::load comes first because it chooses the backend that the service works with. The raw
    // pointer does not own the service: the singleton's shared pointer has to keep it alive.
    add("QVFBServiceSingleton", single<QVFBService>("QVFBServiceSingleton", [] {
            QVFB::load();
            return QVFBService::singleton().get();
        }));
    // Achievements, the game network and high scores.
    add("QVGameNetwork", single<QVGameNetwork>("QVGameNetwork", [] { return &QVGameNetwork::shared(); }));
    add("QVAchievementsManager", plain("QVAchievementsManager"));
    add("QVAchievementsDisplay", plain("QVAchievementsDisplay"));
    add("QVAchievementsReporter", plain("QVAchievementsReporter", [] {
            QVFB::load();
            QVAchievementsReporter::init();
        }));
    add("QVHighScoresManager", plain("QVHighScoresManager"));
    // The backend service and push notifications (loading stops without their configurations).
    QVParse::registerModule(registry);
    QVPush::registerModule(registry);
    add("QVSettingsFile", single<QVSettingsFile>("QVSettingsFile", [] { return &QVSettings(); }));
    add("QVLocalNotifications", single<QVLocalNotificationsModule>("QVLocalNotifications",
                                                                   [] { return &QVLocalNotifications(); }));
    add("QVVibrate", plain("QVVibrate", [] { QVVibrate::init(); }));
    add("QVLegalLinks", plain("QVLegalLinks"));
    add("QVURLSchemeHandler",
        single<QVURLSchemeHandler>("QVURLSchemeHandler", [] { return &QVURLSchemeHandler::shared(); }));
    add("QVInterAppCommunication", plain("QVInterAppCommunication"));
    add("QVNatives.QViCloud", [](const std::string&) { return QViCloud::moduleValue(); });
    add("QVPluginWrappers.GoogleGameNetworkCloudSave",
        [](const std::string&) { return engine::Value(std::make_shared<GoogleGameNetworkCloudSave>()); });
    // The Windows Phone bridges that are loaded by module path.
    WPAdBridge::registerModules(registry);
    add("QVWPWrappers.WPDisplayWrapper", plain("QVWPWrappers.WPDisplayWrapper", [] { WPDisplayWrapper::start(); }));
    add("QVMoreGames", plain("QVMoreGames", [] { QVMoreGames::load(); }));
    add("QVStateMachine", plain("QVStateMachine"));
    add("QVCache", plain("QVCache"));
    add("QVDebug", single<QVDebug>("QVDebug", [] { return &QVDebug::shared(); }));
    add("QVBackKeyListeners", single<BackKeyListenerStack>("QVBackKeyListeners", [] {
            return &QVBackKeyListeners::getSharedInstance();
        }));
    add("QVNotification", single<QVNotification>("QVNotification", [] { return &QVNotification::shared(); }));
    add("QVVersion", plain("QVVersion"));
    add("QVActivityIndicator",
        single<QVActivityIndicator>("QVActivityIndicator", [] { return &QVActivityIndicator::shared(); }));
    add("QVBitmapText", plain("QVBitmapText"));
    add("RAZoz", plain("RAZoz", [] { RAZoz::load(); }));
    // The ad mediation's constants and the networks the registry loads by module path.
    AdConstants::registerModule(registry);
    QVDummyBanner::registerModule(registry);
    QVDummyInterstitial::registerModule(registry);
    QVDummyIncentivizedInterstitial::registerModule(registry);
    registerNativeBannerNetworks(registry);
    registerNativeVideoNetworks(registry);
    QVAdX::registerModule(registry);
    QVAdcolony::registerModule(registry);
    QVMediaBrix::registerModule(registry);
    QVLeadbolt::registerModule(registry);
    QVPubNative::registerModule(registry);
    QVInterstitialHTML::registerModules(registry);
    WPHtmlInterstitial::registerModule(registry);
    add("QVAudio", single<QVAudio>("QVAudio", [] { return &QVAudio::shared(); }));
    add("QVCredits", single<QVCreditsModule>("QVCredits", [] { return &QVCredits(); }));
    add("QVProducts", single<QVProductsModule>("QVProducts", [] { return &QVProducts(); }));
    // This body is more than an accessor: it loads another module and may install a store
    // substitute, using gRuntime as it stands at that moment. When no current store is known, the
    // substitute is skipped and the shop is still made.
    add("QVShop", single<QVShopModule>("QVShop", [] {
            // The shop's purchase logging reports to the install-attribution service.
            load("QVNatives.QVAppTracker");
            // A desktop has no native store plug-ins: the store the program acts as gets its
            // stand-in over the engine's store substitute before the shop starts its adapter.
            if (const auto& store = QVConfigSelectorByStore::shared().getCurrentStore())
                QVShopTransactionModule::installStoreSubstitute(*store, gRuntime, engine::Store::shared());
            return &QVShopModule::shared();
        }));
    add("QVTagsManager", plain("QVTagsManager", [] { QVTagsManager::shared(); }));
    add("QVVersionChecker", plain("QVVersionChecker"));
    // The usage rules and the rating scheduler; loading the scheduler makes the rules too, and it
    // stops without the game's QVRatingConfig.
    add("QVInteractionManager", single<QVInteractionManager>("QVInteractionManager",
                                                             [] { return &QVInteractionManager::shared(); }));
    add("QVRating", single<QVRatingModule>("QVRating", [] { return &QVRating(); }));
    // The content and mail registrations here take no registry, so a registry passed to
    // registerModules is not handed on to them. The same holds for several content modules near
    // the end of the function.
    QVContentFeedback::registerModules();
    registerMailModules();
    add("QVLogger", single<QVLogger>("QVLogger", [] { return &QVLogger::shared(); }));
    // The library's copy of the engine's stock widgets, where the game's redirect table sends the
    // module "widget".
    add("widgetLibrary.widget", plain("widgetLibrary.widget", [] { WidgetButton::install(); }));
    // The gameplay kits, loaded only by games that ask for them; loading publishes their names.
    add("QVProgressionsModule", plain("QVProgressionsModule"));
    // Each progression constant is both the global's name and its value, so game code that reads
    // the global gets the very string that names the kind. In QVGameLivesManager below, the names
    // are written out and the values come from the constants.
    add("QVPlayerLevelManager", plain("QVPlayerLevelManager", [] {
            for (const char* kind :
                 {kGeometricProgression, kLinearProgression, kConstantProgression, kTabledProgression})
                setGlobal(kind, engine::Value(kind));
        }));
    add("QVExperienceManager", plain("QVExperienceManager"));
    add("QVGameLivesManager", plain("QVGameLivesManager", [] {
            setGlobal("kLivesEvent", engine::Value(kLivesEvent));
            setGlobal("kLivesEventPhaseChanged", engine::Value(kLivesEventPhaseChanged));
            setGlobal("kLivesEventPhaseEnded", engine::Value(kLivesEventPhaseEnded));
        }));
    add("QVTimeManager", plain("QVTimeManager"));
    add("QVLifeBar", plain("QVLifeBar", [] { QVLifeBar::publishGlobals(); }));
    add("QVLevelIndicator", plain("QVLevelIndicator"));
    add("QVPowerBar", plain("QVPowerBar"));
    add("QVReactionTimer", plain("QVReactionTimer", [] { QVReactionTimer::publishGlobals(); }));
    // The older versions, found by their versioned names ("qvlibrary.QVProductsDB-v1").
    QVProductsDBv1::registerModule(registry);
    QVTrialsManagerv1::registerModule(registry);
    QVAnalyticsv1::registerModule(registry);
    QVFBv1::registerModule(registry);
    QVFBv2::registerModule(registry);
    QVTwitterv1::registerModule(registry);
    QVTransitionv1::registerModule(registry);
    QVStylev1::registerModule(registry);
    QVContentStack::registerModules(registry);
    QVContentWebview::registerModule();
    QVContentParentalGate::registerModule();
    QVContentYearPicker::registerModule();
    QVChildMode::registerModule();
    QVBuildSettingsInfo::registerModule();
    QVLoadingScreen::registerModules(registry);
    registerTableToDiskBackends();
}

// The order matters: the runtime pointer comes first because the QVScreenDimensions loader reads
// it, and the event dispatch comes before the loads so that an event raised while a module loads
// already has a target. The dispatch closure keeps the bare pointer, so a later start with another
// runtime must pass through here again.
void QVMain::requireCore(engine::Runtime& runtime) {
    gRuntime = &runtime;
    engine::Runtime* rt = &runtime;
    setRuntimeEventDispatch([rt](const engine::TablePtr& event) { rt->dispatchEvent(event); });
    for (const char* name : {"QVUtil", "QVString", "QVTable", "QVScreenDimensions", "QVDevices", "QVTimer"})
        load(name);
}

// The analytics facade loads first, then the back-ends that register with it, and collecting
// begins after them so that they are present from the first hit. The result of the facade's load
// is kept for that purpose. The back-ends' results are ignored, so a missing one does not stop the
// start. The install is registered last.
void QVMain::requireAnalytics() {
    const bool analytics = load("QVAnalytics").truthy();
    load("QVOmniata");
    load("QVNatives.QVFacebookAppEvents");
    if (analytics) QVAnalytics::shared().initCollectingHits();
    if (load("QVRegister").truthy()) QVRegister::registerInstall();
}

void QVMain::replaceEngineFunctions() {
    load("QVDevices");
    if (load("QVActivityIndicator").truthy()) QVActivityIndicator::shared().replaceNative();
    // The platform test comes first, so off Windows Phone the bitmap text module is not even
    // loaded here and the engine's own text function stays.
    if (platform().winphone && load("QVBitmapText").truthy()) QVBitmapText::overwriteDisplayNewText();
}

// Needs the loaders in place, since unlike main it does not call registerModules itself.
// Everything runs within this one call, and a module loaded by an earlier line is available to the
// later ones, so moving a line can change what a loader finds.
void QVMain::requireLegacy(engine::Runtime& runtime) {
    gPublished.clear();
    requireCore(runtime);
    load("QVLoadingScreen");
    for (const char* name : {"QVStyle", "QVTimer", "QVTransition", "QVTransitionImproved", "QVUI"})
        publishModule(name);
    requireAnalytics();
    engine::Value settings = load("QVSettingsFile");
    // One loaded value goes out under two names, so either global reaches the same settings
    // instance, and publishedNames lists both. The product manager below is treated in the same
    // way.
    publish("QVSettings", settings);
    publish("QVSettingsFile", settings);
    for (const char* name : {"QVStateMachine", "QVCache", "QVDebug", "QVBackKeyListeners", "QVNotification",
                             "QVLocalNotifications", "QVTableToFile"})
        publishModule(name);
    if (load("QVVersion").truthy()) QVVersion::init();
    replaceEngineFunctions();
    for (const char* name : {"QVLogger", "QVRating", "QVMoreGames", "RAZoz"})
        publishModule(name);
    // Asks the global that was just published instead of loading again. An absent module gives a
    // value that is not truthy, and the initialisation is skipped.
    if (getGlobal("RAZoz").truthy()) RAZoz::init();
    publishModule("QVAudio");
    publishModule("QVCredits");
    engine::Value products = load("QVProducts");
    publish("QVProducts", products);
    publish("QVProductManager", products);
    publishModule("QVShop");
}

const std::vector<std::string>& QVMain::publishedNames() {
    return gPublished;
}

// ---- the task-based start ----------------------------------------------------------------------

namespace {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

// The runtime listeners of the task-based start.
struct TaskStartListeners {
    RuntimeListener system{"system"};
    RuntimeListener enterFrame{"enterFrame"};
    // Wires the handlers without listening to anything yet; main attaches both listeners to a
    // runtime. The system handler ignores a call whose first argument is not a table, and it
    // answers false in either case. The frame handler gives no answer.
    TaskStartListeners() {
        system.setListener(Value([](const Args& a) {
            if (!a.empty() && a[0].isTable()) QVMain::system(a[0].tableOr());
            return Args{false};
        }));
        enterFrame.setListener(Value([](const Args&) {
            QVMain::enterFrame();
            return Args{};
        }));
    }
};
TaskStartListeners& listeners() {
    // Made on first use and kept for the rest of the program, so repeated starts reuse the same
    // two listeners and can tell whether they are already attached.
    static TaskStartListeners l;
    return l;
}

void stopFrameListening() {
    listeners().enterFrame.stop();
}

// Calls an operation of the game module with one argument, when the module has it.
void callGameMain(const char* operation, const Value& argument = {}) {
    const Value& gameMain = QVMain::taskStart().gameMain;
    if (!gameMain.isTable()) return;
    Value function = gameMain.tableOr()->get(operation);
    if (function.isFunction()) function.call(argument.isNil() ? Args{} : Args{argument});
}

// Checks the game's record before copying it. The test is for nil, not for truth, so even
// `loadingTime = false` in the game's file stops the start. The copy is shallow: the two fields
// set below stay out of the module's record, but nested tables are still shared with it.
TablePtr readLoadingConfig() {
    Value module = require(configQV().libConfigPath + "QVLoadingConfig");
    assertThat(module.isTable(), "QVLoadingConfig missing or is not a table");
    TablePtr original = module.tableOr();
    assertThat(original->get("loadingTime").isNil(), "QVLoadingConfig must not have a loadingTime field");
    assertThat(original->get("callback").isNil(), "QVLoadingConfig.callback is never called with QVMain");
    // A shallow copy, so that the module's own record keeps what the game wrote.
    TablePtr config = original->shallowCopy();
    config->set("loadingTime", false); // the loading content never closes by itself
    // The content is told not to load its extras itself because the "Start Loading" task asks for
    // them later, once the scheduler is running.
    config->set("dontLoadExtraContent", true);
    return config;
}

// The group goes onto the stage and then to the back, so whatever the game draws while it is being
// created stays behind the loading content. gameMain must be stored before createInstance is
// called, because callGameMain looks it up there. From that assignment on, QVMain::system also
// begins to act on events.
void createGameInstance() {
    auto& start = QVMain::taskStart();
    auto group = std::make_shared<engine::Group>();
    engine::insertIntoParentOrStage(nullptr, group);
    group->toBack();
    start.gameDisplayGroup = group;
    start.gameMain = require("GameMain");
    callGameMain("createInstance", Value(Table::of({{"displayGroup", Value(group)}})));
}

void startGame() {
    auto& start = QVMain::taskStart();
    auto stack = ContentStackSingleton::get();
    if (start.contentLoading) {
        // The content is looked up by identity because other content may have been pushed above
        // it. If it has already left the stack, no position comes back and nothing is popped.
        if (auto position = stack->getIndexOfContent(start.contentLoading))
            stack->popContentAtIndex(*position);
    }
    start.contentLoading = nullptr;
    callGameMain("start");
}

// A task record of the start: a name and a body.
TablePtr task(const std::string& name, std::function<void()> body) {
    return Table::of({{"name", name}, {"task", Value([body](const Args&) {
                                           body();
                                           return Args{};
                                       })}});
}

// The waits of the tasks: a timer, and a callback the task hands out.
void waitFor(double ms) {
    auto waiter = QVNonPreemptionManager::createWaitForCallback();
    engine::Runtime::current().timers().after(ms, Value([waiter](const Args&) {
                                                             waiter->resume();
                                                             return Args{};
                                                         }));
    waiter->yield();
}

// Builds the tasks in the order they are to be registered; their bodies do not run here. The debug
// flags, by contrast, are read now, so changing them later in the start neither adds nor removes
// the last task.
std::vector<TablePtr> remainingTasks() {
    std::vector<TablePtr> tasks;
    tasks.push_back(task("RAZoz", [] {
        if (load("RAZoz").truthy()) RAZoz::init();
        // The pause follows whether or not the module loaded: half a second in the simulator,
        // three seconds elsewhere.
        waitFor(platform().simulator ? 500 : 3000);
    }));
    tasks.push_back(task("QVShop", [] { load("QVShop"); }));
    tasks.push_back(task("TagsManager", [] {
        load("QVTagsManager");
        auto waiter = QVNonPreemptionManager::createWaitForCallback();
        // Both outcomes resume the waiter, otherwise a failed fetch would leave the task suspended
        // and the game would never start. Failure passes an empty table, so applying and logging
        // go ahead in the same way with nothing fetched.
        QVTagsManager::shared().fetch(
            {[waiter](const TablePtr& results) { waiter->resume({Value(results)}); },
             [waiter] { waiter->resume({Value(Table::make())}); }});
        Args answer = waiter->yield();
        TablePtr fetchResults = !answer.empty() && answer[0].isTable() ? answer[0].tableOr() : Table::make();
        TablePtr applyResults = QVTagsManager::shared().apply();
        QVTagsManager::shared().logFetchApplyAnalytics(fetchResults, applyResults);
        QVNonPreemptionManager::checkPreemption();
        load("QVVersionChecker");
        // A version that is not accepted holds the task here until the popup's callback runs. The
        // game instance is created after this point, so the game's code does not load while the
        // popup is waiting.
        if (!QVVersionChecker::validateAppVersion()) {
            auto blocked = QVNonPreemptionManager::createWaitForCallback();
            QVVersionChecker::showBlockedVersionPopup([blocked] { blocked->resume(); });
            blocked->yield();
        }
        createGameInstance();
        QVNonPreemptionManager::checkPreemption();
    }));
    if (configQV().debug && configQV().debugTools)
        tasks.push_back(task("QVDebug", [] { QVDebug::shared().setEnabled(true); }));
    return tasks;
}

} // namespace

QVMain::TaskStart& QVMain::taskStart() {
    static TaskStart s;
    return s;
}

// Unlike requireLegacy, it registers the loaders itself. It returns with the loading content shown
// and the first task queued; the rest happens in later frames.
void QVMain::main(engine::Runtime& runtime, const TablePtr& launchArgs) {
    registerModules();
    gPublished.clear();
    require("QVConfig");
    requireCore(runtime);
    requireAnalytics();
    replaceEngineFunctions();
    engine::System::shared().setStatusBar("hidden");
    if (launchArgs) {
        Value notification = launchArgs->get("notification");
        // Sent after the core and analytics modules have loaded, so listeners they set up can
        // receive it. The game module does not exist yet and cannot see this event through
        // QVMain::system.
        if (notification.isTable()) runtime.dispatchEvent(notification.tableOr());
    }
    // A second start on the same runtime keeps the existing attachment, while a different runtime
    // gets a new one.
    if (listeners().system.runtime() != &runtime) listeners().system.listenTo(runtime);

    // Read before anything is pushed, so a faulty configuration stops the start with no loading
    // content on the stack and no frame listener running.
    TablePtr loadingConfig = readLoadingConfig();
    auto& start = taskStart();
    auto stack = ContentStackSingleton::get();
    start.contentLoading =
        stack->pushContent(Value(QVContentStack::loadingContentPath()), {Value(loadingConfig)});

    start.nonPreemptionManager =
        QVNonPreemptionManager::create(Table::of({{"onEmptyCallback", Value([](const Args&) {
                                                       // Runs from within a scheduler step once no tasks
                                                       // remain. Frames are stopped and the reference
                                                       // dropped before startGame, so the game starts with
                                                       // the scheduler already out of the way and no
                                                       // further frame can step it.
                                                       stopFrameListening();
                                                       // The step that calls this
                                                       // holds the scheduler.
                                                       taskStart().nonPreemptionManager = nullptr;
                                                       startGame();
                                                       return Args{};
                                                   })}}));
    listeners().enterFrame.listenTo(runtime);

    // Shared because the task's closure has to outlive this function and empties the list after
    // use. The slow tasks are held back until the loading content has been started, so that it is
    // there to cover them.
    auto pending = std::make_shared<std::vector<TablePtr>>(remainingTasks());
    start.nonPreemptionManager->registerTask(Value(task("Start Loading", [pending] {
        auto& state = taskStart();
        // Each cast gives null when the content is of another kind or has gone, and the matching
        // step is then skipped. The preemption checks between the steps let the scheduler spread
        // them over several frames.
        auto loading = std::dynamic_pointer_cast<QVContentLoading>(state.contentLoading);
        if (loading) loading->loadExtraContent(true);
        QVNonPreemptionManager::checkPreemption();
        if (auto object = std::dynamic_pointer_cast<GameObject>(state.contentLoading))
            object->gameObject_start({Value(ContentStackSingleton::get())});
        QVNonPreemptionManager::checkPreemption();
        if (load("QVVersion").truthy()) QVVersion::init();
        QVNonPreemptionManager::checkPreemption();
        // The remaining tasks are added while this one is still running. Were they added after it
        // ended, the scheduler could find itself empty in between and start the game before it had
        // been created.
        if (auto manager = state.nonPreemptionManager) {
            for (const auto& t : *pending)
                manager->registerTask(Value(t));
        }
        pending->clear();
    })));
}

void QVMain::enterFrame() {
    // Held for the step: the scheduler's empty callback drops the start's own reference.
    auto manager = taskStart().nonPreemptionManager;
    // A frame that arrives after the start has ended or been reset finds no scheduler and does
    // nothing.
    if (manager) manager->step();
}

// Events that come before the game module exists are dropped, including an applicationStart raised
// during loading. Afterwards, applicationStart is tracked but not passed to the game, suspension
// goes to the game alone, and resumption is tracked first and then passed on. Other types are
// ignored.
void QVMain::system(const TablePtr& event) {
    if (!event || !taskStart().gameMain.truthy()) return;
    // Start and resumption are the analytics service's load events (when the service is loaded).
    const std::string type = event->get("type").toString();
    QVOmniata* omniata = QVOmniata::sharedOrNull();
    if (type == "applicationStart") {
        if (omniata) omniata->trackLoad();
    } else if (type == "applicationSuspend") {
        callGameMain("applicationSuspend", Value(event));
    } else if (type == "applicationResume") {
        if (omniata) omniata->trackLoad();
        callGameMain("applicationResume", Value(event));
    }
}

// The listeners stop first so that no event arrives while the state is being replaced. Assigning a
// fresh record releases the scheduler, the group and the game module. The loading content is let
// go but not popped from the stack, and gRuntime and the event dispatch stay as they were.
void QVMain::resetTaskStart() {
    listeners().enterFrame.stop();
    listeners().system.stop();
    taskStart() = TaskStart{};
}

} // namespace qv
