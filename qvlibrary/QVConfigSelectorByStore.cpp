/*
 * Reduces the store flags to one store name and uses that name, or a mapped form of it, as the key
 * into configuration maps. The flags are a function-local static read when the shared selector is
 * built, so they must be set before the first shared() call or be followed by reload().
 */
#include "qvlibrary/QVConfigSelectorByStore.hpp"

#include <memory>
#include <utility>

namespace qv {

StoreFlags& QVStore() {
    static StoreFlags flags;
    return flags;
}

QVConfigSelectorByStore::QVConfigSelectorByStore(const StoreFlags& flags) {
    const std::pair<bool, const char*> order[] = {{flags.apple, "apple"},
                                                  {flags.google, "google"},
                                                  {flags.amazon, "amazon"},
                                                  {flags.microsoft, "microsoft"}};
    for (const auto& [set, name] : order) {
        if (!set) continue;
        // With apple and amazon set, the first pass stores "apple"; the amazon pass finds a store
        // already chosen, raises multipleStores_ and overwrites the choice with "amazon".
        if (currentStore_) multipleStores_ = true;
        currentStore_ = name;
    }
}

namespace {
std::unique_ptr<QVConfigSelectorByStore>& sharedSlot() {
    static std::unique_ptr<QVConfigSelectorByStore> slot;
    return slot;
}
} // namespace

QVConfigSelectorByStore& QVConfigSelectorByStore::shared() {
    auto& slot = sharedSlot();
    if (!slot) slot = std::make_unique<QVConfigSelectorByStore>(QVStore());
    return *slot;
}

QVConfigSelectorByStore& QVConfigSelectorByStore::reload() {
    // The previous selector is destroyed here, so a reference kept from an earlier shared() or
    // reload() must be fetched again.
    sharedSlot() = std::make_unique<QVConfigSelectorByStore>(QVStore());
    return *sharedSlot();
}

engine::Value QVConfigSelectorByStore::indexTable(const engine::TablePtr& map,
                                                  const engine::TablePtr& mapping) const {
    if (!currentStore_ || !map) return {};
    engine::Value key(*currentStore_);
    if (mapping) {
        const engine::Value mapped = mapping->get(key);
        // On google the ads mapping turns the key into "urlAndroid"; on microsoft the gtm mapping
        // has no entry, so the key stays "microsoft".
        if (!mapped.isNil()) key = mapped;
    }
    return map->get(key);
}

const engine::TablePtr& QVConfigSelectorByStore::defaultMappings() {
    static const engine::TablePtr mappings = engine::Table::of({
        {kStoreMappingAds, engine::Table::of({{"apple", "urliOS"},
                                              {"google", "urlAndroid"},
                                              {"amazon", "urlAmazon"},
                                              {"microsoft", "urlMicrosoft"}})},
        {kStoreMappingAnalytics,
         engine::Table::of(
             {{"apple", "iOS"}, {"google", "android"}, {"amazon", "amazon"}, {"microsoft", "microsoft"}})},
        {kStoreMappingGtm,
         engine::Table::of({{"apple", "appleId"}, {"google", "googleId"}, {"amazon", "amazonId"}})},
    });
    return mappings;
}

} // namespace qv
