#include "game/Screens/Popups/PopupModules.hpp"

#include "game/Screens/Popups/PopupDailyReward.hpp"
#include "game/Screens/Popups/PopupGeneric.hpp"
#include "game/Screens/Popups/PopupOffer.hpp"
#include "game/Screens/Popups/PopupRank.hpp"
#include "game/Screens/Popups/PopupShop.hpp"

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

} // namespace game
