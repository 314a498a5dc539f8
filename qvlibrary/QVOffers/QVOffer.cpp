/*
 * Runs one timed shop offer, driven by its clock, by purchases and by outside calls to update. The
 * factory loads the save data and registers two listeners; clock signals then lead through onClock
 * to update or stopOffer, and shop signals lead to onDidBuy. The central decision is in update,
 * which stops an active offer, takes over a running clock or starts a waiting offer. Each change
 * to the save data is followed by save.
 */
#include "qvlibrary/QVOffers/QVOffer.hpp"

#include "engine/time/WallClock.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVShopLink.hpp"
#include "qvlibrary/QVTableToDisk.hpp"

#include <algorithm>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

std::shared_ptr<QVOffer> QVOffer::new_(const OfferParams& params) {
    assertThat(params.realWorldClocks != nullptr, "ERROR : QVOffer : new - realWorldClocks expected");
    assertThat(params.offerConfig != nullptr, "ERROR : QVOffer : new - offerConfig expected");
    auto offer = std::make_shared<QVOffer>();
    offer->clocks_ = params.realWorldClocks;
    offer->prefix_ = params.notificationsPrefix;
    offer->saveFilename_ = params.saveFilename;
    offer->offerId_ = params.offerId;
    offer->config_ = params.offerConfig;

    // An entry that is not a table is replaced by a new empty one, so a first run has no last
    // version and no purchase history. The new table reaches the disk only with the first save.
    const Value stored = QVTableToDisk::shared().read(offer->saveFilename_)[Value(offer->offerId_)];
    offer->saveData_ = stored.isTable() ? stored.asTable() : Table::make();

    // Observer methods are called as method(offer, centre, arguments...).
    Value clockListener([](const Args& a) {
        // Argument 0 is the offer and 1 the centre, so the signal's own arguments begin at 2: the
        // clock, then its key. A shorter list gives null and nil.
        if (auto o = a.empty() ? nullptr : a[0].asObjectOf<QVOffer>())
            o->onClock(a.size() > 2 ? a[2].tableOr() : nullptr, a.size() > 3 ? a[3] : Value());
        return Args{};
    });
    Value buyListener([](const Args& a) {
        if (auto o = a.empty() ? nullptr : a[0].asObjectOf<QVOffer>())
            o->onDidBuy(a.size() > 2 ? a[2].tableOr() : nullptr);
        return Args{};
    });
    // The centre holds the functions of an observer pair weakly, so this table is what keeps the
    // two functions alive; without it the pairs would be dropped as dead. The same table is needed
    // again to deregister them.
    offer->listener_ = Table::of({{offer->prefix_, clockListener}, {kShopLinkDidBuySignal, buyListener}});

    // The callbacks stay with the offer, so they capture it weakly; a shared pointer here would
    // let the offer keep itself alive.
    std::weak_ptr<QVOffer> weak = offer;
    GameObjectCallbacks callbacks;
    callbacks.onStart = Value([weak](const Args&) {
        if (auto o = weak.lock()) QVNotification::shared().register_(Value(o->listener_), Value(o));
        return Args{};
    });
    callbacks.onStop = Value([weak](const Args&) {
        if (auto o = weak.lock()) QVNotification::shared().deregister(Value(o->listener_), Value(o));
        return Args{};
    });
    QVGameObject::addFeaturesTo(*offer, callbacks);
    // Starting comes last, when the fields that the listeners use have been filled in.
    offer->gameObject_start();
    return offer;
}

// shared_from_this needs an object that a shared pointer already owns, so an offer has to be made
// through new_, and this cannot be called from a constructor.
Value QVOffer::self() {
    return Value(std::static_pointer_cast<QVOffer>(shared_from_this()));
}

Value QVOffer::get(std::string_view key) const {
    if (key == "offerId") return Value(offerId_);
    if (key == "config") return Value(config_);
    if (key == "saveFilename") return Value(saveFilename_);
    if (key == "saveData") return Value(saveData_);
    if (key == "active") return Value(active_);
    if (key == "discountActive") return Value(discountActive_);
    if (key == "discountRemainingTime")
        return discountRemainingTime_ ? Value(*discountRemainingTime_) : Value();
    if (key == "remainingSeconds") return remainingSeconds_ ? Value(*remainingSeconds_) : Value();
    return {};
}

// Asks the predicates in list order and stops at the first that does not hold. The list itself is
// required, but an empty one holds. Conditions are asked on each update, clock ticks included;
// triggers only while the offer is inactive and its conditions hold.
bool QVOffer::allHold(const char* listName) {
    const TablePtr list = config_->get(listName).tableOr();
    assertThat(list != nullptr, std::string("ERROR : QVOffer : update - ") + listName + " list expected");
    const Value offer = self();
    for (const Value& predicate : list->listValues())
        if (!predicate.call1({offer}).truthy()) return false;
    return true;
}

void QVOffer::callHook(const char* name) {
    const Value hook = config_->get(name);
    if (hook.isFunction()) hook.call({self()});
}

void QVOffer::postSignal(const char* signal) {
    QVNotification::shared().notify(Value(signal), {Value(Table::of({{"offerId", offerId_}}))});
}

void QVOffer::save() {
    // Offers share the document: only this offer's member is replaced.
    TablePtr document = QVTableToDisk::shared().read(saveFilename_).tableOr();
    if (!document) document = Table::make();
    document->set(Value(offerId_), Value(saveData_));
    QVTableToDisk::shared().write(Value(document), saveFilename_);
}

// The order of the branches matters. Failed conditions end an active offer even on a clock tick.
// Otherwise a given elapsed time means that the clock is running, so the offer becomes active
// without a look at triggers or delay; this is how a clock restored after a restart brings its
// offer back. Only an update without a time can start a new run.
void QVOffer::update(std::optional<double> elapsedSeconds) {
    const bool conditions = allHold("conditions");
    if (!conditions && active_) {
        stopOffer();
    } else if (elapsedSeconds) {
        active_ = true;
        const TablePtr discount = config_->get("discount").tableOr();
        if (discount) {
            // Milliseconds left of the discount. With a duration of 2 hours and 1800 elapsed
            // seconds this is 7200000 - 1800000 = 5400000; from 7200 seconds on it is zero or less
            // and the discount ends while the offer goes on.
            const double remaining = discount->get("duration").numberOr(0) * 3600000 - *elapsedSeconds * 1000;
            discountActive_ = remaining > 0;
            if (discountActive_)
                discountRemainingTime_ = remaining;
            else
                discountRemainingTime_.reset();
        }
    } else if (conditions && !active_ && allHold("triggers")) {
        // A first run has no stored version, so a configured one counts as new and skips the
        // delay. With an unchanged version, a delay of 24 needs 86400 seconds since the last
        // recorded stop.
        const bool newVersion = config_->get("version") != saveData_->get("lastVersionOffered");
        const double since =
            static_cast<double>(engine::wallclock::osTime()) - saveData_->get("lastTimeOffered").numberOr(0);
        if (newVersion || since >= config_->get("delay").numberOr(0) * 3600) startOffer();
    }
    // Sent whichever branch ran. A stop therefore sends its own signal first and then this one,
    // and a start can send this one twice: from the nested clock update and from here.
    postSignal(kQVOfferUpdatedNotification);
}

void QVOffer::startOffer() {
    // Set before the clock, because the nested update may already stop the offer when a condition
    // no longer holds; setting it afterwards would mark the stopped offer active again.
    active_ = true;
    // The new clock is announced at once: the clock listener's update sets the discount fields.
    clocks_->setClock(offerId_, config_->get("duration").numberOr(0) * 3600000);
    saveData_->set("lastVersionOffered", config_->get("version"));
    save();
    callHook("onStart");
}

void QVOffer::stopOffer() {
    active_ = false;
    clocks_->clearClock(offerId_);
    saveData_->set("lastTimeOffered", static_cast<double>(engine::wallclock::osTime()));
    save();
    callHook("onStop");
    postSignal(kQVOfferStopedNotification);
}

void QVOffer::buy() {
    // The update comes first because it may start or stop the offer, and a start sets the discount
    // fields that choose the product below.
    update();
    ShopBuyRequest request;
    request.product = getOfferedProduct();
    QVShopLink::buy(request);
}

// The table is new on each call. Its remainingTime is in milliseconds, unlike remainingSeconds_,
// and is left out before the first clock update and once the discount has run out.
TablePtr QVOffer::getDiscount() const {
    const TablePtr discount = config_->get("discount").tableOr();
    if (!discount) return nullptr;
    TablePtr result = Table::of({{"value", discount->get("value")},
                                 {"product", discount->get("product")},
                                 {"active", discountActive_}});
    if (discountRemainingTime_) result->set("remainingTime", *discountRemainingTime_);
    return result;
}

TablePtr QVOffer::getProduct() const {
    return config_->get("product").tableOr();
}

TablePtr QVOffer::getOfferedProduct() const {
    const TablePtr discount = config_->get("discount").tableOr();
    if (discount && discountActive_) return discount->get("product").tableOr();
    return getProduct();
}

Value QVOffer::getCurrentVersion() const {
    return config_->get("version");
}

Value QVOffer::getLastVersionPurchased() const {
    const TablePtr history = saveData_->get("purchaseHistory").tableOr();
    if (!history || history->length() == 0) return {};
    // Lists count from 1, so with 3 purchases the last one is at index 3.
    return history->get(static_cast<double>(history->length()))["version"];
}

void QVOffer::onClock(const TablePtr& clock, const Value& key) {
    // The offers' clocks share one prefix, so signals about other offers' clocks arrive here too.
    if (key != Value(offerId_)) return;
    const RealWorldClockValues values = QVRealWorldClocks::getValuesOf(clock);
    const double fraction = QVRealWorldClocks::clampElapsedFraction(values.elapsedFraction);
    if (fraction >= 1)
        stopOffer();
    else
        update(values.now - values.startTime);
    // For a clock from 1000 to 4600 read at 1900, update gets 900 and 2700 seconds remain.
    remainingSeconds_ = values.endTime - values.now;
}

void QVOffer::onDidBuy(const TablePtr& product) {
    if (!product) return;
    const TablePtr discount = config_->get("discount").tableOr();
    const TablePtr discountProduct = discount ? discount->get("product").tableOr() : nullptr;
    // Records are compared by identity, so a copy with equal contents does not match. The offer
    // need not have started the purchase: buying either product elsewhere counts too.
    if (product != getProduct() && product != discountProduct) return;
    if (!config_->get("keepActiveAfterBuy").truthy()) {
        clocks_->clearClock(offerId_);
        active_ = false;
    }
    TablePtr history = saveData_->get("purchaseHistory").tableOr();
    if (!history) {
        history = Table::make();
        saveData_->set("purchaseHistory", Value(history));
    }
    history->push(Value(Table::of({{"version", config_->get("version")}})));
    // Saved before the hook runs, so an error in the hook cannot lose the purchase.
    save();
    callHook("onDidBuy");
}

} // namespace qv
