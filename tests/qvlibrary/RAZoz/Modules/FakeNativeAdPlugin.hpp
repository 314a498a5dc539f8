#pragma once
// A scriptable native ad plug-in: a record of functions that notes every call with its
// arguments, keeps what each register... function was handed, answers as the test sets, and
// fires the registered functions when the test asks. Installed in the engine's plug-in registry
// under the name an adapter loads.

#include "engine/core/Value.hpp"
#include "engine/services/Plugins.hpp"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace adtest {

class FakeNativeAdPlugin {
public:
    struct Call {
        std::string name;
        engine::Args args;
    };

    /// The functions of the interface the adapters call, optional ones included.
    static std::vector<std::string> allFunctions() {
        return {"init", "setAutorefresh", "showBanner", "hideBanner", "cacheInterstitial", "showInterstitial",
                "hasInterstitialReady", "cacheIncentivizedInterstitial", "showIncentivizedInterstitial",
                "hasIncentivizedInterstitialReady", "showMoreGames", "enableMoreGamesCache", "backKeyPressed",
                "registerBannerLoadedCallback", "registerBannerClickedCallback", "registerBlockInterface",
                "registerInterstitialLoadedCallback", "registerInterstitialClosedCallback",
                "registerInterstitialClickedCallback", "registerInterstitialInvalidatedCallback",
                "registerIncentivizedInterstitialLoadedCallback", "registerIncentivizedInterstitialClosedCallback",
                "registerIncentivizedInterstitialClickedCallback",
                "registerIncentivizedInterstitialAvailabilityChangedCallback", "registerVideoCallbacks",
                "registerMoreGamesClosedCallback", "registerMoreGamesFailCallback", "registerRemoveBackKeyListener"};
    }

    /// A plug-in with every function but those in `without`.
    static std::shared_ptr<FakeNativeAdPlugin> install(const std::string& pluginName,
                                                       const std::set<std::string>& without = {}) {
        auto fake = std::make_shared<FakeNativeAdPlugin>();
        fake->table = engine::Table::make();
        std::weak_ptr<FakeNativeAdPlugin> weak = fake;
        for (const auto& name : allFunctions()) {
            if (without.count(name)) continue;
            fake->table->set(name, engine::Value([weak, name](const engine::Args& args) {
                                 auto self = weak.lock();
                                 if (!self) return engine::Args{};
                                 self->calls.push_back({name, args});
                                 if (name.rfind("register", 0) == 0) self->registered[name] = args;
                                 auto answer = self->answers.find(name);
                                 return answer == self->answers.end() ? engine::Args{} : answer->second;
                             }));
        }
        engine::plugins::registerPlugin(pluginName, [table = fake->table] { return engine::Value(table); });
        return fake;
    }

    /// How many times `name` was called.
    int count(const std::string& name) const {
        int n = 0;
        for (const auto& call : calls) n += call.name == name ? 1 : 0;
        return n;
    }
    /// The arguments of the latest call of `name` (empty when never called).
    engine::Args lastArgs(const std::string& name) const {
        for (auto call = calls.rbegin(); call != calls.rend(); ++call)
            if (call->name == name) return call->args;
        return {};
    }
    /// Calls the function handed to `registration` (its argument `index`) with `args`; false when
    /// none was handed.
    bool fire(const std::string& registration, const engine::Args& args = {}, std::size_t index = 0) const {
        auto found = registered.find(registration);
        if (found == registered.end() || found->second.size() <= index || !found->second[index].isFunction())
            return false;
        found->second[index].call(args);
        return true;
    }

    engine::TablePtr table;
    std::vector<Call> calls;
    std::map<std::string, engine::Args> registered;
    std::map<std::string, engine::Args> answers;
};

} // namespace adtest
