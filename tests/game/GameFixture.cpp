#include "tests/game/GameFixture.hpp"

#include "engine/files/Files.hpp"
#include "game/Configs/IngredientPackSaleData.hpp"
#include "game/Configs/IngredientsData.hpp"
#include "game/Configs/RecipeBooks.hpp"
#include "game/Configs/UtensilsData.hpp"
#include "game/Constants.hpp"
#include "game/QVConfig/QVAudioConfig.hpp"
#include "game/QVConfig/QVCreditsConfig.hpp"
#include "game/QVConfig/QVSettingsConfig.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVAudio/QVAudio.hpp"
#include "qvlibrary/QVGlobals.hpp"

#include <filesystem>
#include <numeric>

namespace gametest {

using engine::Table;
using engine::TablePtr;
using engine::Value;

void GameFixture::SetUp() {
    EconomyFixture::SetUp();
    // The sound manager and the engine's audio live as long as the test program: whatever an
    // earlier test left on a channel (the menu music, which the effects switch never stops; a
    // loop; an effect that ends only on frames of a clock that has gone further than this test's)
    // would hold the channel, count as playing and, once all channels are held, keep this test's
    // sounds from starting. Each test starts with every channel stopped and owned by none.
    std::vector<int> channels(static_cast<std::size_t>(engine::Audio::current().totalChannels()));
    std::iota(channels.begin(), channels.end(), 1);
    qv::QVAudio::shared().stopChannels(channels);
    auto& registry = qv::ModuleRegistry::shared();
    game::registerRecipeBookModules(registry);
    game::registerAudioConfigModule(registry);
    game::registerSettingsConfigModules(registry);
    // The shared data the managers decorate: the game's own tables, the constants and the credit
    // table, registered here (and forgotten at tear-down) unless a loader is already in place.
    standIn(game::kIngredientsDataModule, game::makeIngredientsData);
    standIn("Configs.UtensilsData", game::makeUtensilsData);
    standIn("Configs.IngredientPackSaleData", game::makeIngredientPackSaleData);
    standIn(game::kConstantsModule, game::constantsRecord);
    if (!registry.hasLoader(qv::configQV().libConfigPath + "QVCreditsConfig"))
        setConfig("QVCreditsConfig", game::makeCreditsConfig);
    restart();
}

void GameFixture::standIn(const std::string& name, engine::TablePtr (*make)()) {
    auto& registry = qv::ModuleRegistry::shared();
    if (registry.hasLoader(name)) return;
    registry.registerModule(name, [make](const std::string&) { return Value(make()); });
    standIns_.push_back(name);
}

void GameFixture::TearDown() {
    game::PacksManagerModule::resetShared();
    game::RealWorldClocksManager::shared().reset();
    for (const auto& name : forgetOnTearDown())
        qv::unrequire(name);
    for (const auto& name : standIns_) {
        qv::unrequire(name);
        qv::ModuleRegistry::shared().unregisterModule(name);
    }
    EconomyFixture::TearDown();
}

std::vector<std::string> GameFixture::forgetOnTearDown() {
    std::vector<std::string> names{game::packsManagerConfigPath(), "Configs.IngredientsData",
                                   "Configs.UtensilsData", "Configs.IngredientPackSaleData", "Constants"};
    for (const char* config : {"QVSettingsConfig", "QVVersionConfig", "QVCreditsConfig"})
        names.push_back(qv::configQV().libConfigPath + config);
    for (int book = 1; book <= 4; ++book)
        names.push_back(game::packLevelsManagerConfigPath(book));
    return names;
}

double GameFixture::balance(const std::string& credit) {
    return qv::QVCredits().getCredits(credit).numberOr(0);
}

int GameFixture::sounding(const std::string& key) {
    const TablePtr record = game::sound(key);
    const qv::QVAudio& audio = qv::QVAudio::shared();
    int count = 0;
    for (int c = 1; record && c <= engine::Audio::current().totalChannels(); ++c)
        if (audio.channelOwner(c) == record) ++count;
    return count;
}

void GameFixture::restart() {
    game::PacksManagerModule::resetShared();
    for (const auto& name : forgetOnTearDown())
        qv::unrequire(name);
    EconomyFixture::restart();
}

void GameFixture::wipeDocuments() {
    restart();
    const std::string folder = engine::files::folderPath(engine::files::Folder::Documents);
    for (const auto& name : engine::files::listDirectory(folder))
        std::filesystem::remove_all(std::filesystem::path(folder) / name);
}

} // namespace gametest
