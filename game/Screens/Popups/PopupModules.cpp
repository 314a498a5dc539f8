/*
 * Registers the popup modules and keeps a table from module path to popup factory, from which
 * contentModule makes something the content stack can start.
 */
#include "game/Screens/Popups/PopupModules.hpp"

#include "game/Screens/Popups/PopupDailyReward.hpp"
#include "game/Screens/Popups/PopupGeneric.hpp"
#include "game/Screens/Popups/PopupOffer.hpp"
#include "game/Screens/Popups/PopupRank.hpp"
#include "game/Screens/Popups/PopupShop.hpp"
#include "qvlibrary/QVContentStack/QVContentStack.hpp"

#include <map>

namespace game {

void registerPopupModules(qv::ModuleRegistry& registry) {
    PopupGeneric::registerModule(registry);
    PopupDailyReward::registerModule(registry);
    registerRankPopups(registry);
    PopupShop::registerModule(registry);
    PopupNoCurrency::registerModule(registry);
    PopupVideoOffer::registerModule(registry);
    PopupFacebookShareOffer::registerModule(registry);
}

namespace PopupRegistry {

namespace {
// The table is built on first use, so enter works even when called during static initialisation.
std::map<std::string, PopupFactory>& factories() {
    static std::map<std::string, PopupFactory> table;
    return table;
}
} // namespace

void enter(const std::string& path, PopupFactory factory) {
    factories()[path] = std::move(factory);
}

const PopupFactory* find(const std::string& path) {
    // An empty function entered for a path counts as no entry, so a returned factory can be called
    // when found.
    auto it = factories().find(path);
    return it == factories().end() || !it->second ? nullptr : &it->second;
}

engine::TablePtr contentModule(const std::string& path) {
    const PopupFactory* factory = find(path);
    if (!factory) return nullptr;
    // The module keeps its own copy of the factory, so entering another one for this path later
    // does not change a module already made.
    PopupFactory build = *factory;
    return qv::QVContentStack::contentModule(
        [build](const qv::QVContentStackPtr&, const engine::Args& params) -> engine::DisplayObjectPtr {
            // With no arguments, or a first one that is not a table, the factory gets a fresh
            // empty record instead of null.
            engine::TablePtr record = params.empty() ? nullptr : params[0].tableOr();
            return build(record ? record : engine::Table::make());
        });
}

} // namespace PopupRegistry
} // namespace game
