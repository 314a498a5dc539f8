#pragma once
// A fixture for the game's configuration: the economy fixture's data folder, wall clock and
// restarts, with the game's own configuration modules registered by name (the top-level modules,
// the library feature configurations and the data tables) and loaded as the start-up loads them.

#include "engine/platform/CommandLine.hpp"
#include "engine/platform/DisplaySettings.hpp"
#include "game/Configs/ConfigsModules.hpp"
#include "game/FoundationModules.hpp"
#include "game/QVConfig/QVConfigModules.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVUnrequire.hpp"
#include "qvlibrary/QVUtilDisplay.hpp"
#include "tests/qvlibrary/EconomyFixture.hpp"

#include <string>
#include <vector>

namespace gametest {

class GameConfigFixture : public qvtest::EconomyFixture {
protected:
    void SetUp() override {
        savedLaunch_ = engine::platform::launchSettings();
        savedConfig_ = qv::configQV();
        savedStore_ = qv::QVStore();
        EconomyFixture::SetUp();
        game::registerFoundationModules(registry());
        game::registerQVConfigModules(registry());
        game::registerConfigsModules(registry());
    }

    void TearDown() override {
        EconomyFixture::TearDown();
        for (const char* name :
             {"Constants", "config", "QVConfig", "QVStyleConfig", "QVConfig.QVCreditsConfig",
              "QVConfig.QVProductsConfig", "QVConfig.QVRemoteIAPConfig", "QVConfig.QVInteractionConfig",
              "QVConfig.QVRatingConfig", "QVConfig.RAZozConfig", "QVConfig.QVAnalyticsConfig",
              "Configs.IngredientsData", "Configs.UtensilsData", "Configs.IngredientPackSaleData",
              "Configs.FacebookOfferManagerConfig", "Configs.VideoOfferManagerConfig",
              "Configs.PhotoShareEmailConfig"}) {
            qv::unrequire(name);
            registry().unregisterModule(name);
        }
        engine::platform::resetDisplaySettings();
        engine::platform::setLaunchSettings(savedLaunch_);
        qv::configQV() = savedConfig_;
        qv::QVStore() = savedStore_;
        qv::setRequireConfigTable(nullptr);
        qv::configQVStyle() = nullptr;
        qv::QVStyle::resetDefaultStyleSheet();
        qv::setBackgroundContentSize(512, 384);
        qv::QVConfigSelectorByStore::reload();
    }

    static qv::ModuleRegistry& registry() { return qv::ModuleRegistry::shared(); }

    /// The start-up's first steps: the constants, the engine settings, the library wiring, the
    /// default stylesheet; then the store choice is made from the flags.
    void loadConfiguration() {
        for (const char* name : {"Constants", "config", "QVConfig", "QVStyleConfig"})
            ASSERT_TRUE(qv::require(name).truthy()) << name;
        qv::QVConfigSelectorByStore::reload();
    }

    /// The same as a run given `--store NAME` on the command line.
    void actAsStore(const std::string& store) {
        engine::platform::LaunchSettings s = engine::platform::launchSettings();
        s.store = store;
        engine::platform::setLaunchSettings(s);
    }

private:
    engine::platform::LaunchSettings savedLaunch_;
    qv::ConfigQV savedConfig_;
    qv::StoreFlags savedStore_;
};

} // namespace gametest
