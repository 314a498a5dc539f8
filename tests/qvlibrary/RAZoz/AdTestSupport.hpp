#pragma once
// What the ad-core suites share: a network adapter driven by the test (it notes every request and
// keeps the answers for the test to give, or answers as told), network objects made from it, and
// module registrations for the registry's module paths.

#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/RAZoz/AdNetworkModule.hpp"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace adtest {

/// An adapter whose prepares the test answers. `capabilities` and `initAnswer` are set by the test;
/// `initThrows` makes init raise.
class ScriptedAdapter : public qv::AdNetworkAdapter {
public:
    struct Request {
        double time = 0;
        std::string screen;
        qv::AdAnswer answer;
    };

    qv::NetworkCapabilities capabilities() const override { return caps; }
    bool init(const engine::Value& params, const qv::TypeCallbacks& callbacks) override {
        ++initCalls;
        initParams = params;
        initTypes.push_back(callbacks.type);
        this->callbacks = callbacks.callbacks;
        if (initThrows) throw std::runtime_error("init failed on purpose");
        return initAnswer;
    }
    void prepareInterstitial(const std::string& screen, qv::AdAnswer answer) override {
        requests.push_back({clock ? clock() : 0, screen, std::move(answer)});
    }
    void prepareIncentivizedInterstitial(qv::AdAnswer answer) override {
        requests.push_back({clock ? clock() : 0, "", std::move(answer)});
    }
    void simulateAutoCache(const std::string& type) override { autoCacheTypes.push_back(type); }

    qv::NetworkCapabilities caps = qv::NetworkCapability::Interstitial | qv::NetworkCapability::IncentivizedInterstitial;
    bool initAnswer = true;
    bool initThrows = false;
    int initCalls = 0;
    engine::Value initParams;
    std::vector<std::string> initTypes, autoCacheTypes;
    qv::AdCallbacks callbacks;
    std::vector<Request> requests;
    std::function<double()> clock;
};

/// A network object named `name` over a fresh scripted adapter.
inline qv::NetworkPtr scriptedNetwork(const std::string& name, std::shared_ptr<ScriptedAdapter>* adapter = nullptr) {
    auto made = std::make_shared<ScriptedAdapter>();
    if (adapter) *adapter = made;
    auto network = std::make_shared<qv::Network>(made);
    network->setName(name);
    return network;
}

/// Registers a module at a registry module path (below libPath) for the life of the object, and
/// drops its record before and afterwards. A value loaded at that path earlier (the library's start
/// registers its own adapters there, and the record keeps what a load gave) would otherwise be what
/// `require` answers, and the test's loader would never run.
class RegisteredModule {
public:
    RegisteredModule(std::string modulePath, qv::ModuleLoader loader)
        : path_(qv::configQV().libPath + std::move(modulePath)) {
        qv::ModuleRegistry::shared().forget(path_);
        qv::ModuleRegistry::shared().registerModule(path_, std::move(loader));
    }
    /// A module that is itself the network over `adapter`.
    static qv::ModuleLoader single(std::shared_ptr<qv::AdNetworkAdapter> adapter) {
        return [adapter](const std::string& name) {
            return engine::Value(std::make_shared<qv::AdNetworkModule>(name, adapter));
        };
    }
    ~RegisteredModule() {
        qv::ModuleRegistry::shared().unregisterModule(path_);
        qv::ModuleRegistry::shared().forget(path_);
    }
    RegisteredModule(const RegisteredModule&) = delete;
    RegisteredModule& operator=(const RegisteredModule&) = delete;

private:
    std::string path_;
};

} // namespace adtest
