/*
 * Takes an item from order to delivery, with a real-world clock marking the time between. Both
 * directions work alike: all checks come first and change nothing, then balances and clock change
 * in memory, then both documents are written together. A charge is announced only after that write
 * succeeds; if it fails, memory is put back and NotSaved returned.
 */
#include "game/Managers/OrderCycle.hpp"

#include "game/Managers/ItemRecords.hpp"
#include "game/Managers/OrderItem.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVTableToDisk.hpp"

#include <vector>

namespace game {

// The flag only sets the order of the two documents. An order puts credits first and a delivery
// clocks first: if just the first one reached the disk, an order would be paid without a clock and
// a delivery would lose its clock without stock, so neither would yield goods for nothing.
bool OrderCycle::saveTogether(bool clocksFirst) {
    qv::DocumentToWrite credits{qv::kQVCreditsFileName, qv::QVCredits().balances()};
    qv::DocumentToWrite clocks{clocks_.clocks().fileName(), clocks_.clocks().document()};
    std::vector<qv::DocumentToWrite> documents =
        clocksFirst ? std::vector{clocks, credits} : std::vector{credits, clocks};
    return qv::QVTableToDisk::shared().writeTogether(documents, engine::files::Folder::Documents);
}

OrderResult OrderCycle::order(const std::string& id, bool free) {
    std::optional<OrderItem> item = OrderItem::forId(id);
    if (!item) return {OrderOutcome::UnknownItem, 0, ""};
    auto [price, credit] = item->getPackPrice();
    // A free order carries price 0 through the balance check and into the result, but still names
    // its credit.
    OrderResult result{OrderOutcome::Done, free ? 0 : price, credit};

    const double limit = items::number(items::constants(), "kMaxBoxLineSize", 7);
    const engine::TablePtr active = clocks_.getActiveClocks();
    // At the fallback limit of 7, six active clocks leave room for one more and seven refuse the
    // order.
    if (static_cast<double>(active->size()) >= limit) return {OrderOutcome::NoRoom, result.price, credit};
    // A stored clock blocks its id even when it is not among the active ones.
    if (active->has(id) || clocks_.clocks().getClock(id)) return {OrderOutcome::AlreadyOrdered, result.price, credit};
    if (items::balance(credit) < result.price) return {OrderOutcome::NoCurrency, result.price, credit};

    qv::QVCreditsModule& credits = qv::QVCredits();
    clocks_.clocks().setClock(id, item->deliveryTime(), true);
    std::optional<qv::QVCreditsModule::PendingChange> charge;
    // At price 0 nothing is staged, so there is also nothing to undo or announce.
    if (result.price != 0) charge = credits.stageAdd(credit, -result.price);
    if (!saveTogether(false)) {
        // Undoes both changes by hand; the charge was never announced, so its reversal is not
        // either.
        clocks_.clocks().clearClock(id, true);
        if (charge) credits.stageAdd(credit, result.price);
        return {OrderOutcome::NotSaved, result.price, credit};
    }
    if (charge) credits.announce(*charge, true);
    return result;
}

void OrderCycle::restoreBalances(const engine::TablePtr& before) {
    qv::QVCreditsModule& credits = qv::QVCredits();
    // The walk uses a copy because setCredits changes the live balances. Coins that went from 100
    // to 150 return to 100; a credit that did not exist before is set to 0, not removed.
    const engine::TablePtr now = credits.balances()->shallowCopy();
    for (const auto& entry : *now) {
        const engine::Value name = entry.first, value = entry.second;
        const engine::Value previous = before->get(name);
        if (name.isString() && previous != value)
            credits.setCredits(name.asString(), previous.isNil() ? engine::Value(0) : previous, true);
    }
}

OrderResult OrderCycle::deliver(const std::string& id, double diamonds, bool mustBeComplete) {
    std::optional<OrderItem> item = OrderItem::forId(id);
    if (!item) return {OrderOutcome::UnknownItem, 0, ""};
    const engine::TablePtr clock = clocks_.clocks().getClock(id);
    if (!clock) return {OrderOutcome::NoClock, diamonds, kCreditDiamonds};
    // A fraction of exactly 1 counts as ready.
    if (mustBeComplete && qv::QVRealWorldClocks::getValuesOf(clock).elapsedFraction < 1)
        return {OrderOutcome::NotReady, diamonds, kCreditDiamonds};
    if (items::balance(kCreditDiamonds) < diamonds) return {OrderOutcome::NoCurrency, diamonds, kCreditDiamonds};

    qv::QVCreditsModule& credits = qv::QVCredits();
    // What memory goes back to when the documents cannot be written: the balances and the clock
    // as they are stored, so a later save of one document alone cannot deliver twice.
    const engine::TablePtr balancesBefore = credits.balances()->shallowCopy();
    // Taken before clearClock, because the start, end and pause times are needed to rebuild the
    // clock.
    const engine::TablePtr clockBefore = clock->shallowCopy();
    std::optional<qv::QVCreditsModule::PendingChange> charge;
    if (diamonds != 0) charge = credits.stageAdd(kCreditDiamonds, -diamonds);
    item->addItemToStock(true);
    clocks_.clocks().clearClock(id, true);
    if (!saveTogether(true)) {
        // Delivered stock leaves no single staged change to reverse, so every balance is compared
        // with the copy, which also returns the diamonds.
        restoreBalances(balancesBefore);
        const engine::Value pause = clockBefore->get("pauseTime");
        // The clock gets its old absolute times back, so the failed attempt does not restart the
        // wait. Without a numeric pauseTime it is restored with none, which is different from a
        // pause at 0.
        clocks_.clocks().setAbsoluteClock(id, clockBefore->get("startTime").numberOr(0),
                                          clockBefore->get("endTime").numberOr(0),
                                          pause.isNumber() ? std::optional<double>(pause.asNumber()) : std::nullopt,
                                          true);
        return {OrderOutcome::NotSaved, diamonds, kCreditDiamonds};
    }
    if (charge) credits.announce(*charge, true);
    return {OrderOutcome::Done, diamonds, kCreditDiamonds};
}

OrderResult OrderCycle::claim(const std::string& id) {
    // Zero diamonds means no charge is staged, so the finished clock is the only price.
    return deliver(id, 0, true);
}

OrderResult OrderCycle::hurry(const std::string& id, double diamonds) {
    // The clock's progress is not checked and the price is the caller's figure, so a clock that
    // has already run out is charged as well.
    return deliver(id, diamonds, false);
}

} // namespace game
