/*
 * Runs an interstitial through a cache, show and close cycle driven by the plug-in's events.
 * prepareInterstitial asks for caching and onEvent answers it; displayInterstitial asks for
 * showing, and later events lock the back key, release it and report the close. stored_ marks a
 * cached ad, while displayRequested_ tells a failed display from a failed load. init must come
 * first, since it gives the plug-in the listener that feeds onEvent.
 */
#include "qvlibrary/QVPluginWrappers/QVLeadbolt.hpp"

#include "engine/core/Log.hpp"
#include "engine/services/Plugins.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVNativePluginLoader.hpp"
#include "qvlibrary/QVSafeCall.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "qvlibrary/RAZoz/AdConstants.hpp"
#include "qvlibrary/RAZoz/Modules/QVNativeAdAdapter.hpp"

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

QVLeadbolt::QVLeadbolt() : close_([] {}), token_(Table::of({{"name", "QVLeadbolt"}})) {
    if (!engine::plugins::isRegistered(kPluginName))
        throw ModuleError(std::string("module '") + kPluginName + "' not found");
    // When loading gives nothing, plugin_ stays nil and the object still exists: init returns
    // false, a prepare is answered with false and a display does nothing.
    if (auto loaded = engine::plugins::load(kPluginName)) plugin_ = *loaded;
    if (plugin_.isNil()) engine::log::info(std::string("Native build: ") + kPluginName + " missing.");
}

bool QVLeadbolt::init(const Value& networkParams, const TypeCallbacks& callbacks) {
    // The close callback is taken before the early returns, so a repeated init for interstitials
    // still replaces it without starting a second session.
    if (callbacks.type == AdConstants::NetworkTypes::interstitial)
        close_ = callbacks.callbacks.close ? callbacks.callbacks.close : [] {};
    if (plugin_.isNil()) return false;
    if (inited_) return true;
    const TablePtr params = networkParams.tableOr(Table::make());
    QVNativePluginLoader::call(plugin_, "startSession", {params->get("apiKey")});
    // A weak pointer keeps the listener from prolonging the adapter's life.
    std::weak_ptr<QVLeadbolt> weak = weak_from_this();
    const Value listener([weak](const Args& args) {
        if (auto self = weak.lock(); self && !args.empty()) self->onEvent(args[0].tableOr());
        return Args{};
    });
    QVNativePluginLoader::call(plugin_, "init", {Value(Table::of({{"listener", listener}}))});
    inited_ = true;
    return true;
}

void QVLeadbolt::prepareInterstitial(const std::string&, AdAnswer answer) {
    if (stored_) {
        if (answer) answer(true, stored_);
    } else if (!plugin_.isNil()) {
        // The answer is kept before the call, so a report made during the call finds it. A further
        // prepare before the report replaces it.
        pending_ = std::move(answer);
        QVNativePluginLoader::call(plugin_, "loadModuleToCache", {"inapp"});
    } else if (answer) {
        answer(false, nullptr);
    }
}

void QVLeadbolt::displayInterstitial(const AdObjectPtr& adObject, const std::string&) {
    // Objects are compared by identity: just the ad cached now can be shown, and an older one is
    // ignored.
    if (plugin_.isNil() || !adObject || adObject != stored_) return;
    displayRequested_ = true;
    QVNativePluginLoader::call(plugin_, "loadModule", {"inapp"});
    // A cached ad serves one display; with stored_ empty the next prepare asks the plug-in again.
    stored_.reset();
}

void QVLeadbolt::reportClose() const {
    if (close_) safeInvoke(close_);
}

void QVLeadbolt::lockBackKey() {
    if (!QVBackKeyListeners::isLockedBy(token_)) QVBackKeyListeners::lock(token_);
    std::weak_ptr<QVLeadbolt> weak = weak_from_this();
    systemEvents_.setListener(Value([weak](const Args& args) {
        const TablePtr event = args.empty() ? nullptr : args[0].tableOr();
        if (!event || event->get("type") != Value("applicationResume")) return Args{};
        if (auto self = weak.lock()) self->releaseBackKey();
        return Args{};
    }));
    systemEvents_.followCurrentRuntime();
}

void QVLeadbolt::releaseBackKey() {
    systemEvents_.stop();
    // The close timer, a failure and an app resume can each get here after another has already
    // released the lock, hence the test.
    if (QVBackKeyListeners::isLockedBy(token_)) QVBackKeyListeners::unlock(token_);
}

void QVLeadbolt::onEvent(const TablePtr& event) {
    if (!event) return;
    const Value phase = event->get("phase");
    if (phase == Value("onModuleCached")) {
        // The object is an empty handle, whose identity displayInterstitial later checks.
        stored_ = std::make_shared<AdObject>();
        if (!pending_) return;
        // The answer and the ad are captured as copies, so the callback may display the ad or
        // prepare again, which changes stored_ and pending_, without disturbing this call.
        safeCall(Value([answer = pending_, ad = stored_](const Args&) {
            answer(true, ad);
            return Args{};
        }));
    } else if (phase == Value("onModuleLoaded")) {
        displayRequested_ = false;
        lockBackKey();
    } else if (phase == Value("onModuleClosed")) {
        std::weak_ptr<QVLeadbolt> weak = weak_from_this();
        QVTimer::start(5, functionValue([weak] {
            if (auto self = weak.lock()) self->releaseBackKey();
        }));
        reportClose();
    } else if (phase == Value("onModuleFailed")) {
        releaseBackKey();
        // A failure between the display request and onModuleLoaded counts as a close, so whoever
        // waits for the ad to end goes on. Otherwise it answers the pending prepare with false.
        if (displayRequested_) {
            displayRequested_ = false;
            reportClose();
        } else if (pending_) {
            safeCall(Value([answer = pending_](const Args&) {
                answer(false, nullptr);
                return Args{};
            }));
        }
    }
}

void QVLeadbolt::registerModule(ModuleRegistry& registry) {
    // The adapter must be owned by a shared pointer, or weak_from_this would give empty pointers
    // and events would be lost.
    registerNativeAdModule(registry, kModulePath, [] { return std::make_shared<QVLeadbolt>(); });
}

} // namespace qv
