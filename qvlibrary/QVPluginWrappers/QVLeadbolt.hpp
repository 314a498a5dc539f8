#pragma once
// QVLeadbolt (module "QVPluginWrappers.QVLeadbolt", registry name "leadbolt"): interstitials
// through the network's engine plug-in "plugin.leadbolt", which the module cannot load without.
// The plug-in caches and shows its module "inapp" and reports by event phase: "onModuleCached",
// "onModuleLoaded" (on screen), "onModuleClosed" and "onModuleFailed". While the ad is on screen
// the library's back-key handling is locked with the token "QVLeadbolt", so the key reaches no
// back-key listener of the game; the lock is released 5 ms after the close report, on a failure
// report, and when the app resumes (an ad that never reports its close must not keep the key).

#include "qvlibrary/QVRuntimeListener.hpp"
#include "qvlibrary/RAZoz/AdNetworkModule.hpp"

#include <memory>
#include <string>

namespace qv {

class QVLeadbolt : public AdNetworkAdapter, public std::enable_shared_from_this<QVLeadbolt> {
public:
    static constexpr const char* kModulePath = "QVPluginWrappers.QVLeadbolt";
    static constexpr const char* kPluginName = "plugin.leadbolt";

    /// Raises the module loader's error when the plug-in is not registered.
    QVLeadbolt();
    NetworkCapabilities capabilities() const override {
        return NetworkCapability::Interstitial | NetworkCapability::PreparedInterstitial;
    }

    bool init(const engine::Value& networkParams, const TypeCallbacks& callbacks) override;
    bool isAvailable() const override { return !plugin_.isNil(); }
    void prepareInterstitial(const std::string& screen, AdAnswer answer) override;
    void displayInterstitial(const AdObjectPtr& adObject, const std::string& screen) override;
    AdObjectPtr getPreparedInterstitial(const std::string&) override { return stored_; }
    bool validateCache(const AdObjectPtr&) override { return true; }

    /// One event of the plug-in: {phase}.
    void onEvent(const engine::TablePtr& event);
    /// The back-key lock token.
    const engine::Value& lockToken() const { return token_; }

    static void registerModule(ModuleRegistry& registry);

private:
    void lockBackKey();
    void releaseBackKey();
    void reportClose() const;

    engine::Value plugin_;
    bool inited_ = false;
    AdObjectPtr stored_;
    AdAnswer pending_;
    bool displayRequested_ = false;
    std::function<void()> close_;
    engine::Value token_;
    RuntimeListener systemEvents_{"system"};
};

} // namespace qv
