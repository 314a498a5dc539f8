#pragma once
// Decorates the appliance records of "Configs.UtensilsData" in place: picture, price, ownership
// (the balance of `utensilCredit` above 0), delivery (100 more of that credit and the signal
// "kUpdateUtensils" with the record) and the drop of a delivered appliance into the lobby.

#include "engine/core/Value.hpp"
#include "engine/display/DisplayObject.hpp"
#include "engine/display/Group.hpp"

#include <string>

namespace qv {
class TransitionControls;
}

namespace game {

inline constexpr const char* kUpdateUtensils = "kUpdateUtensils";

/// What the lobby hands to the drop: its appliance group, the x where each utensil id drops
/// (`xPosition`) and the owner of the drop's transition (the lobby content).
struct UtensilDropTarget {
    engine::GroupPtr utilitiesGroup;
    engine::TablePtr xPosition;
    qv::TransitionControls* content = nullptr;
};

class UtensilManager {
public:
    /// The shared record with `id` set and the operations installed ("getIconImage",
    /// "getPackPrice", "alreadyBought", "addItemToStock"); null for an unknown id.
    static engine::TablePtr new_(const std::string& utensilID);

    static engine::DisplayObjectPtr getIconImage(const engine::TablePtr& utensil);
    /// `unlockPrice` coins.
    static double getPackPrice(const engine::TablePtr& utensil);
    static bool alreadyBought(const engine::TablePtr& utensil);
    /// Adds 100 to the credit, then posts "kUpdateUtensils" with the record.
    static void addItemToStock(const engine::TablePtr& utensil, bool notSave = false);
    /// Drops the utensil's picture from just above the screen's top edge to y 0 of the group
    /// (1000 ms after a 1000 ms delay, bouncing), then plays "kSFXUtensilDropLobby". Gives the
    /// picture, or null when it could not be made.
    static engine::DisplayObjectPtr playAnimation(const engine::TablePtr& utensil, const UtensilDropTarget& target);
};

} // namespace game
