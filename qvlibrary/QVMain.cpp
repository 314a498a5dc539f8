#include "qvlibrary/QVMain.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/services/Store.hpp"
#include "qvlibrary/QVActivityIndicator.hpp"
#include "qvlibrary/QVAnalytics.hpp"
#include "qvlibrary/QVAudio/QVAudio.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVBitmapText.hpp"
#include "qvlibrary/QVBuildSettingsInfo.hpp"
#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVContentStack/QVContentStack.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVDebug.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVNatives/QVAmazonIAP.hpp"
#include "qvlibrary/QVNatives/QVWindowsPhoneIAP.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVProducts.hpp"
#include "qvlibrary/QVRegister.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVShop.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVTableToDiskCommon.hpp"
#include "qvlibrary/QVTagsManager.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "qvlibrary/QVUtil.hpp"
#include "qvlibrary/QVVersion.hpp"
#include "qvlibrary/QVVersionChecker.hpp"
#include "qvlibrary/RAZoz.hpp"
#include "qvlibrary/widget/WidgetButton.hpp"

#include <functional>
#include <memory>

namespace qv {

namespace {

engine::Runtime* gRuntime = nullptr;
std::vector<std::string> gPublished;

std::string path(const std::string& name) {
    return configQV().libPath + name;
}

engine::Value load(const std::string& name) {
    return require(path(name));
}

void publish(const std::string& global, const engine::Value& value) {
    setGlobal(global, value);
    gPublished.push_back(global);
}
void publishModule(const std::string& name) {
    publish(name, load(name));
}

// A module without a single instance: loading it runs `start`.
ModuleLoader plain(const std::string& name, std::function<void()> start = {}) {
    return [name, start](const std::string&) {
        if (start) start();
        return engine::Value(std::make_shared<LibraryModule>(name));
    };
}

// A module whose value is its unit's program-wide instance.
template <class T>
ModuleLoader single(const std::string& name, std::function<T*()> instance) {
    return [name, instance](const std::string&) {
        instance(); // loading the module makes its unit
        return engine::Value(std::make_shared<ModuleValue<T>>(name, instance));
    };
}

} // namespace

void QVMain::registerModules(ModuleRegistry& registry) {
    auto add = [&](const std::string& name, ModuleLoader loader) {
        registry.registerModule(path(name), loader);
    };
    add("QVUtil", plain("QVUtil", [] { QVUtil::load(); }));
    add("QVString", plain("QVString"));
    add("QVTable", plain("QVTable"));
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
    add("QVTransition", plain("QVTransition"));
    add("QVTransitionImproved", plain("QVTransitionImproved"));
    add("QVAnalytics", plain("QVAnalytics", [] { QVAnalytics::load(); }));
    add("QVRegister", plain("QVRegister"));
    add("QVSettingsFile", single<QVSettingsFile>("QVSettingsFile", [] { return &QVSettings(); }));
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
    add("RAZoz", plain("RAZoz"));
    add("QVAudio", single<QVAudio>("QVAudio", [] { return &QVAudio::shared(); }));
    add("QVCredits", single<QVCreditsModule>("QVCredits", [] { return &QVCredits(); }));
    add("QVProducts", single<QVProductsModule>("QVProducts", [] { return &QVProducts(); }));
    add("QVShop", single<QVShopModule>("QVShop", [] {
            // A desktop has no native store plug-ins: the store the program acts as gets its
            // stand-in over the engine's store substitute before the shop starts its adapter.
            const auto& store = QVConfigSelectorByStore::shared().getCurrentStore();
            if (store == "amazon") QVAmazonIAP::registerStoreSubstitute(engine::Store::shared());
            if (store == "microsoft" && gRuntime)
                QVWindowsPhoneIAP::installStoreSubstitute(*gRuntime, engine::Store::shared());
            return &QVShopModule::shared();
        }));
    add("QVTagsManager", plain("QVTagsManager"));
    add("QVVersionChecker", plain("QVVersionChecker"));
    QVContentStack::registerModules(registry);
    QVBuildSettingsInfo::registerModule();
    registerTableToDiskBackends();
}

void QVMain::requireCore(engine::Runtime& runtime) {
    gRuntime = &runtime;
    engine::Runtime* rt = &runtime;
    setRuntimeEventDispatch([rt](const engine::TablePtr& event) { rt->dispatchEvent(event); });
    for (const char* name : {"QVUtil", "QVString", "QVTable", "QVScreenDimensions", "QVDevices", "QVTimer"})
        load(name);
}

void QVMain::requireAnalytics() {
    const bool analytics = load("QVAnalytics").truthy();
    load("QVOmniata");
    load("QVNatives.QVFacebookAppEvents");
    if (analytics) QVAnalytics::initCollectingHits();
    if (load("QVRegister").truthy()) QVRegister::registerInstall();
}

void QVMain::replaceEngineFunctions() {
    load("QVDevices");
    if (load("QVActivityIndicator").truthy()) QVActivityIndicator::shared().replaceNative();
    if (platform().winphone && load("QVBitmapText").truthy()) QVBitmapText::overwriteDisplayNewText();
}

void QVMain::requireLegacy(engine::Runtime& runtime) {
    gPublished.clear();
    requireCore(runtime);
    load("QVLoadingScreen");
    for (const char* name : {"QVStyle", "QVTimer", "QVTransition", "QVTransitionImproved", "QVUI"})
        publishModule(name);
    requireAnalytics();
    engine::Value settings = load("QVSettingsFile");
    publish("QVSettings", settings);
    publish("QVSettingsFile", settings);
    for (const char* name : {"QVStateMachine", "QVCache", "QVDebug", "QVBackKeyListeners", "QVNotification",
                             "QVLocalNotifications", "QVTableToFile"})
        publishModule(name);
    if (load("QVVersion").truthy()) QVVersion::init();
    replaceEngineFunctions();
    for (const char* name : {"QVLogger", "QVRating", "QVMoreGames", "RAZoz"})
        publishModule(name);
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

} // namespace qv
