#pragma once
// The order cycle that the order screens drive: order, claim, hurry. Each is one step whose
// credit change and clock change are saved together in one write of both documents (one
// transaction on a device; in the simulator the files are written in the order that never
// duplicates value: the charge before the clock, the clock's removal before the delivery). The
// callers keep their own sounds and signals ("kBoxBought", "kBoxClaimed", "kUpdateCoinsAmount").
//
// A delivery whose documents cannot be written changes nothing in memory either.
//
// An item that already has a clock cannot be ordered again (its clock is keyed by the item); a
// claim of an item without a clock, or before its clock has ended, does nothing.

#include "game/Managers/RealWorldClocksManager.hpp"

#include <string>

namespace game {

enum class OrderOutcome {
    Done,
    NoRoom,         ///< kMaxBoxLineSize clocks run already
    AlreadyOrdered, ///< the item has a clock
    NoCurrency,     ///< the price credit's balance is below the price
    NotReady,       ///< a claim before the clock has ended
    NoClock,        ///< a claim or hurry of an item that has no clock
    UnknownItem,    ///< the id names no item
    NotSaved,       ///< the documents could not be written; nothing changed
};

struct OrderResult {
    OrderOutcome outcome = OrderOutcome::UnknownItem;
    double price = 0;
    std::string credit;
    bool ok() const { return outcome == OrderOutcome::Done; }
};

class OrderCycle {
public:
    explicit OrderCycle(RealWorldClocksManager& clocks) : clocks_(clocks) {}

    /// Starts the item's clock for its delivery time and takes its price (none when free, the
    /// gift letter's order).
    OrderResult order(const std::string& id, bool free = false);
    /// Delivers a completed order into stock and clears its clock.
    OrderResult claim(const std::string& id);
    /// Pays `diamonds` and delivers the order at once, whatever its clock shows.
    OrderResult hurry(const std::string& id, double diamonds);

private:
    OrderResult deliver(const std::string& id, double diamonds, bool mustBeComplete);
    bool saveTogether(bool clocksFirst);
    /// Sets every balance that differs from `before` back to it, in memory only.
    static void restoreBalances(const engine::TablePtr& before);

    RealWorldClocksManager& clocks_;
};

} // namespace game
