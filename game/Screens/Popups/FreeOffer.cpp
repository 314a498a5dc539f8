/*
 * Turns a snapshot of two allowances into one of two offer popups or a notice, and carries the
 * host popup through the handover. read() takes the snapshot once; newButton fixes the variant
 * from it and stores both in the button's handler, so later changes in the balances do not reach a
 * button already built. Video readiness is asked again on release, so an active button may then
 * open the share offer instead, or nothing.
 */
#include "game/Screens/Popups/FreeOffer.hpp"

#include "game/Configs/OfferAllowances.hpp"
#include "game/Screens/Popups/PopupGeneric.hpp"
#include "game/Utils/Sounds.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/RAZoz.hpp"
#include "qvlibrary/QVTrialsManager/QVTrialsManager.hpp"

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// A manager that cannot be built gives 0 too, which the "> 0" tests below treat as no offer.
double readAllowance(const TablePtr& config) {
    auto manager = OfferAllowances::build(config);
    if (!manager) return 0;
    const double trials = manager->getCurrentTrials();
    return trials == trials ? trials : 0; // NaN counts as unreadable
}

} // namespace

std::shared_ptr<qv::QVTrialsManager> OfferAllowances::build(const TablePtr& config) {
    auto manager = qv::QVTrialsManager::new_(config);
    if (!manager) return nullptr;
    manager->init();
    manager->check();
    return manager;
}

OfferAllowances OfferAllowances::read() {
    return {readAllowance(makeVideoOfferManagerConfig()), readAllowance(makeFacebookOfferManagerConfig())};
}

std::function<bool()>& FreeOffer::videoReady() {
    // The static is handed out by reference, so assigning to the result replaces the check for
    // later callers. An empty function counts as not ready.
    static std::function<bool()> ready = [] { return qv::RAZoz::hasIncentivizedOfferAvailable(); };
    return ready;
}

bool FreeOffer::isActive(const OfferAllowances& allowances) {
    // With video 0 and share 2 the answer is true without asking for a video; with video 3 and
    // share 0 it rests on readiness alone.
    return (allowances.video > 0 && videoReady() && videoReady()()) || allowances.share > 0;
}

std::string FreeOffer::chosenOffer(const OfferAllowances& allowances) {
    // These conditions must match isActive. With video 1 and share 1 but no video ready, the share
    // path is returned.
    if (allowances.video > 0 && videoReady() && videoReady()()) return Popup::popupPath("PopupVideoOffer");
    if (allowances.share > 0) return Popup::popupPath("PopupFacebookShareOffer");
    return "";
}

void FreeOffer::showFreeOffersPopup(const std::shared_ptr<Popup>& host, const std::string& shopType,
                                    const OfferAllowances& allowances) {
    playSoundEffect("kSFXButtonMenuIn");
    const std::string offer = chosenOffer(allowances);
    // An offer popup that is not part of this build leaves the host open.
    if (offer.empty() || !host || !qv::ModuleRegistry::shared().hasLoader(offer)) return;
    std::weak_ptr<qv::QVContentStack> weakStack = host->stack();
    // The callback runs after the host has been popped and is skipped if its fade is cancelled. It
    // holds the stack weakly, so a stack destroyed meanwhile just means no push.
    host->finish(host->stack(), [weakStack, offer, shopType] {
        if (auto stack = weakStack.lock())
            stack->pushContentAndStart(Value(offer), {Value(Table::of({{"offerCreditType", shopType}}))});
    });
}

void FreeOffer::showNoFreeOffersPopup(const std::shared_ptr<Popup>& host) {
    playSoundEffect("kSFXButtonMenuIn");
    if (!host) return;
    if (auto stack = host->stack())
        stack->pushContentAndStart(
            Value(PopupGeneric::modulePath()),
            {Value(Table::of({{"title", kNoOffersTitle}, {"description", kNoOffersDescription}}))});
}

qv::SkeletonButtonGroupPtr FreeOffer::newButton(const std::shared_ptr<Popup>& host, const std::string& shopType,
                                                const OfferAllowances& allowances) {
    // The handler lives in a button belonging to the host; a strong pointer could make the two
    // keep each other alive.
    std::weak_ptr<Popup> weak = host;
    const bool active = isActive(allowances);
    auto button = newPopupButton("Free", 12, Value([weak, shopType, allowances, active](const Args&) {
                                     auto self = weak.lock();
                                     // The host stops being active as soon as it starts to close,
                                     // so a second release during the fade does nothing.
                                     if (!self || !self->active) return Args{};
                                     if (active)
                                         showFreeOffersPopup(self, shopType, allowances);
                                     else
                                         showNoFreeOffersPopup(self);
                                     return Args{};
                                 }));
    host->gameObject_insert(*button);
    return button;
}

} // namespace game
