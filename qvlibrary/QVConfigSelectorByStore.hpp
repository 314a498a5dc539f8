#pragma once
// The store flags `QVStore` that the game's configuration sets before the library starts, and the
// choice of the store this build serves: the last set flag in the order apple, google, amazon,
// microsoft, decided once when the selector is first used. Per-store configuration values are
// picked out of configuration maps with indexTable.

#include "engine/core/Value.hpp"

#include <optional>
#include <string>

namespace qv {

/// The game's store flags (absent members read as false).
struct StoreFlags {
    bool apple = false;
    bool google = false;
    bool amazon = false;
    bool microsoft = false;
    bool dummystore = false;           ///< the debug store is wanted (read by the shop)
    bool bypassOnlineProducts = false; ///< purchases go out without the product list (read by the shop)
};

/// The program-wide `QVStore`; the game's configuration sets it before the library starts.
StoreFlags& QVStore();

/// Names of the per-store key mappings of defaultMappings().
inline constexpr const char* kStoreMappingAds = "ads";
inline constexpr const char* kStoreMappingAnalytics = "analytics";
inline constexpr const char* kStoreMappingGtm = "gtm";

class QVConfigSelectorByStore {
public:
    /// The choice for a given set of flags.
    explicit QVConfigSelectorByStore(const StoreFlags& flags);

    /// The program's selector, made from QVStore() on first use; later changes of the flags have
    /// no effect on it.
    static QVConfigSelectorByStore& shared();
    /// Decides again from QVStore() (tests, and a restarted library).
    static QVConfigSelectorByStore& reload();

    /// "apple", "google", "amazon", "microsoft", or nothing.
    const std::optional<std::string>& getCurrentStore() const { return currentStore_; }
    /// True when more than one store flag was set.
    bool getMultipleStoresDetected() const { return multipleStores_; }
    /// The entry of `map` under the current store's key: the mapping's entry for the store when
    /// a mapping is given and has one, else the store name. Nil without a current store.
    engine::Value indexTable(const engine::TablePtr& map, const engine::TablePtr& mapping = nullptr) const;

    /// {ads = {...}, analytics = {...}, gtm = {...}}: store name to configuration key.
    static const engine::TablePtr& defaultMappings();

private:
    std::optional<std::string> currentStore_;
    bool multipleStores_ = false;
};

} // namespace qv
