#pragma once
// A test fixture for what runs over the game network: the persistence folders, an engine runtime
// with the library's timers, the game network's substitute in the test's folder, the game's
// "QVGameNetworkConfig" given per test, and the build's store flags put back afterwards.

#include "engine/display/Runtime.hpp"
#include "engine/services/GameNetwork.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVGameNetwork.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "qvlibrary/QVUnrequire.hpp"
#include "tests/qvlibrary/LogCapture.hpp"
#include "tests/qvlibrary/PersistenceFixture.hpp"

#include <filesystem>
#include <memory>
#include <string>

namespace qvtest {

class GameNetworkFixture : public PersistenceFixture {
protected:
    void SetUp() override {
        PersistenceFixture::SetUp();
        savedStore_ = qv::QVStore();
        runtime = std::make_unique<engine::Runtime>();
        qv::QVTimer::installTimerFunctions();
    }
    void TearDown() override {
        qv::QVGameNetwork::resetShared();
        configure(nullptr);
        qv::QVTimer::cancelAll();
        runtime.reset();
        qv::QVStore() = savedStore_;
        qv::QVConfigSelectorByStore::reload();
        PersistenceFixture::TearDown();
    }

    /// Acts as a build for `store` ("apple", "google", "amazon").
    static void useStore(const std::string& store) {
        qv::QVStore() = qv::StoreFlags{};
        qv::QVStore().apple = store == "apple";
        qv::QVStore().google = store == "google";
        qv::QVStore().amazon = store == "amazon";
        qv::QVConfigSelectorByStore::reload();
    }
    /// Registers `config` as the game's "QVGameNetworkConfig" (null: no such module).
    static void configure(const engine::TablePtr& config) {
        static const std::string name = "QVConfig.QVGameNetworkConfig";
        auto& registry = qv::ModuleRegistry::shared();
        qv::unrequire(name);
        registry.unregisterModule(name);
        if (config)
            registry.registerModule(name, [config](const std::string&) { return engine::Value(config); });
    }
    /// A fresh substitute for the game network, keeping its data in the test's folder.
    void newLibrary() {
        std::filesystem::create_directories(temp.path() / "network");
        library = std::make_unique<engine::GameNetwork>((temp.path() / "network").string());
    }
    /// Lets the substitute answer until it has nothing more to say.
    void settle() {
        for (int i = 0; i < 5; ++i)
            library->update(0);
    }

    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::GameNetwork> library;
    LogCapture log;

private:
    qv::StoreFlags savedStore_;
};

} // namespace qvtest
