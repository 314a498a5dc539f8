/*
 * Fetches a JSON document describing the ads, hands its parts to the shared object of each ad
 * type, and forwards the app's show and hide calls to those objects. A start clears earlier state,
 * picks the address for the current store and sends one request; the answer is checked, validated
 * and applied, and only then does the facade count as configured. One process-wide record ties
 * this together: the start counter, the address, the pending request and whether a banner was
 * asked for. No-ads credits are consulted both when networks are registered and when the
 * conditional show calls are made.
 */
#include "qvlibrary/RAZoz.hpp"
#include "qvlibrary/RAZozOverlay.hpp"

#include "engine/core/Json.hpp"
#include "engine/core/Log.hpp"
#include "engine/data/Network.hpp"
#include "engine/services/KeyStore.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVInternet.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVRuntimeListener.hpp"
#include "qvlibrary/QVSafeCall.hpp"
#include "qvlibrary/RAZoz/AdConstants.hpp"
#include "qvlibrary/RAZoz/AdImpressions.hpp"
#include "qvlibrary/RAZoz/NetworkLoader.hpp"
#include "qvlibrary/RAZoz/QVBanner.hpp"
#include "qvlibrary/RAZoz/QVIncentivizedInterstitial.hpp"
#include "qvlibrary/RAZoz/QVInterstitial.hpp"
#include "qvlibrary/RAZoz/QVNativeAd.hpp"
#include "qvlibrary/RAZoz/RAZozAdsInfo.hpp"
#include "qvlibrary/RAZoz/RAZozMoreGames.hpp"

#include <memory>

namespace qv {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

struct FacadeState {
    // Grows by one per init and survives reset(), so each start has its own number; the request
    // callback compares against it.
    int inits = 0;
    std::optional<std::string> adsUrl;
    bool configured = false;
    bool showingBanner = false;
    // Not owned. Set once a request is about to be sent and kept so that reset() can cancel it.
    engine::data::Network* network = nullptr;
    // The request in flight; 0 means there is none.
    engine::data::RequestId request = 0;
    std::unique_ptr<RuntimeListener> systemEvents;
};

// A function-local static is built on first use, so callers do not depend on the initialisation
// order of other units.
FacadeState& state() {
    static FacadeState s;
    return s;
}

// Replaces the first "%s" only. The text must contain one: without it find gives npos and replace
// throws. With store "nil", "Missing ads url for store '%s'." becomes "Missing ads url for store
// 'nil'."
std::string fillStore(const char* text, const std::string& store) {
    std::string out = text;
    out.replace(out.find("%s"), 2, store);
    return out;
}

/// Whether the configuration gives an ad document address for any store. A build without an ad
/// server gives none: then the mediation asks for nothing, reports nothing and shows no ads.
bool namesAnAdDocument(const TablePtr& config) {
    const TablePtr mapping = QVConfigSelectorByStore::defaultMappings()->get(kStoreMappingAds).tableOr();
    if (!config || !mapping) return false;
    for (const auto& entry : *mapping) {
        // The mapping's values are field names of the configuration, so entry.second is the key
        // under which one store's address would be found.
        const Value url = config->get(entry.second);
        if (url.isString() && !url.asString().empty()) return true;
    }
    return false;
}

void downloadFailed() {
    engine::log::error("RAZoz :: Error ::  Download of ads information failed");
}

// Expects a validated document; a section that is absent or not a table is skipped. Debug mode and
// configurations are set before networks are added, and screens follow the networks.
void apply(const TablePtr& document) {
    using T = AdConstants::NetworkTypes;
    const TablePtr config = requireConfig(kRAZozConfigName);
    if (const TablePtr configs = document->get("configs").tableOr()) {
        const bool dummyOffHere = platform().simulator && config->get("disableDummyOnSimulator").truthy();
        // Dummy ads need both the document's and the app's debug flag; on a simulator the
        // configuration can still turn them off. This step only switches debug mode on, never off.
        if (configs->get("debug") == Value(true) && configQV().debug && !dummyOffHere) {
            printWarning("RAZoz :: Warning ::  Using Dummy Ads !!!");
            QVBanner::shared().setDebugMode(true);
            QVInterstitial::shared().setDebugMode(true);
            QVIncentivizedInterstitial::shared().setDebugMode(true);
        }
        if (const TablePtr banner = configs->get(T::banner).tableOr()) QVBanner::shared().setConfiguration(banner);
        if (const TablePtr interstitial = configs->get(T::interstitial).tableOr())
            QVInterstitial::shared().setConfiguration(interstitial);
        if (const TablePtr rewarded = configs->get(T::incentivizedInterstitial).tableOr())
            QVIncentivizedInterstitial::shared().setConfiguration(rewarded);
        if (const TablePtr moreGames = configs->get(T::moreGames).tableOr())
            RAZozMoreGames::shared().setConfiguration(moreGames);
        if (const TablePtr native = configs->get(T::native).tableOr()) QVNativeAd::shared().setConfiguration(native);
    }
    if (const TablePtr networks = document->get("networks").tableOr())
        for (const Value& value : networks->listValues()) {
            // One network may serve several ad types: an entry whose type list is ["banner",
            // "native"] is handed, as the same table, to both objects. Entries without a type list
            // and unknown type names are passed over.
            const TablePtr entry = value.tableOr();
            const TablePtr types = entry ? entry->get("type").tableOr() : nullptr;
            if (!types) continue;
            for (const Value& type : types->listValues()) {
                if (!type.isString()) continue;
                const std::string& name = type.asString();
                if (name == T::banner) {
                    // The credit is read at the moment the document is applied. It keeps out
                    // banner, interstitial and native networks, while more games and rewarded
                    // videos, which the player asks for, are added regardless.
                    if (!RAZoz::hasNoAdsCredits()) QVBanner::shared().addNetwork(entry);
                } else if (name == T::interstitial) {
                    if (!RAZoz::hasNoAdsCredits()) QVInterstitial::shared().addNetwork(entry);
                } else if (name == T::moreGames) {
                    RAZozMoreGames::shared().addNetwork(entry);
                } else if (name == T::incentivizedInterstitial) {
                    QVIncentivizedInterstitial::shared().addNetwork(entry);
                } else if (name == T::native) {
                    if (!RAZoz::hasNoAdsCredits()) QVNativeAd::shared().addNetwork(entry);
                } else if (name == "alert") {
                    engine::log::info("alert network");
                } else if (name == "sound") {
                    engine::log::info("sound network");
                }
            }
        }
    const TablePtr types = document->get("types").tableOr();
    if (const TablePtr interstitials = types ? types->get("interstitials").tableOr() : nullptr)
        QVInterstitial::shared().addScreensInfo(interstitials);
    // Runs even when the document lists no rewarded network, and after the loop above so that the
    // listed ones are already added.
    QVIncentivizedInterstitial::shared().setup();
    if (const TablePtr native = types ? types->get("native").tableOr() : nullptr)
        QVNativeAd::shared().addScreensInfo(native);
    // Set last: if a step above throws, isConfigured() stays false.
    state().configured = true;
}

void onResponse(const TablePtr& event) {
    // Events of other phases are ignored and leave the request id in place, so the transfer can
    // still be cancelled.
    if (!event || event->get("phase") != Value("ended")) return;
    // Cleared before the outcome is examined, so no later reset() cancels a request that has
    // already ended.
    state().request = 0;
    // A missing status becomes -1 and fails the 200 to 299 test. A 204 passes that test but is
    // rejected for its empty body.
    const double status = event->get("status").numberOr(-1);
    const Value body = event->get("response");
    if (event->get("isError").truthy() || status < 200 || status >= 300 || !body.isString() ||
        body.asString().empty()) {
        downloadFailed();
        return;
    }
    const engine::json::DecodeResult decoded = engine::json::decode(body.asString());
    if (!decoded.ok()) {
        engine::log::error("RAZoz :: Error :: Ad info response contained invalid json");
        return;
    }
    std::vector<std::string> problems;
    const TablePtr document = RAZozAdsInfo::validate(decoded.value, problems);
    if (!document) {
        downloadFailed();
        sendErrorHit("RAZoz :: Error :: Ad info is not a JSON object");
        return;
    }
    // Problems found in an object are reported one by one but do not stop it: the table validate
    // returned is still applied.
    for (const std::string& problem : problems) sendErrorHit(problem);
    apply(document);
}

void listenForSuspend() {
    auto& listener = state().systemEvents;
    if (!listener) {
        listener = std::make_unique<RuntimeListener>("system");
        listener->setListener(Value([](const engine::Args& args) {
            const TablePtr event = args.empty() ? nullptr : args[0].tableOr();
            // Hiding also clears the banner flag, so after a suspend the banner stays away until
            // showBanner is called again.
            if (event && event->get("type") == Value("applicationSuspend")) RAZoz::hideBanner();
            return engine::Args{};
        }));
    }
    listener->followCurrentRuntime();
}

} // namespace

void RAZoz::load() {
    setGlobal(AdConstants::kRAZozIncentivizedInterstitialType, Value(AdConstants::kRAZozIncentivizedInterstitialType));
    engine::keystore::registerPlugin();
    RAZozOverlay::registerScene();
}

// Leaves the start counter and the address alone; init deals with both itself.
void RAZoz::reset() {
    FacadeState& s = state();
    // Must come before the two assignments below, which forget the id and the network needed for
    // cancelling.
    if (s.request && s.network) s.network->cancel(s.request);
    s.request = 0;
    s.network = nullptr;
    s.configured = false;
    s.showingBanner = false;
    s.systemEvents.reset();
    QVBanner::resetShared();
    QVInterstitial::resetShared();
    QVIncentivizedInterstitial::resetShared();
    QVNativeAd::resetShared();
    RAZozMoreGames::resetShared();
    NetworkLoader::resetShared();
    AdImpressions::reset();
}

// May be called repeatedly; each call starts over from reset(). A null network selects the
// engine's own. When no request is sent, the facade simply stays unconfigured.
void RAZoz::init(engine::data::Network* network) {
    reset();
    FacadeState& s = state();
    ++s.inits;
    // Cleared here so that adsUrl() is absent, not left from an earlier start, when this one
    // returns early.
    s.adsUrl.reset();
    listenForSuspend();
    const TablePtr config = requireConfig(kRAZozConfigName);

    // The last impression of an earlier run that the native side marked as tapped.
    const Value lastImpression = AdImpressions::retrieveKey(kImpressionUniqueIdKey);
    if (lastImpression.isString() && !lastImpression.asString().empty() &&
        AdImpressions::retrieveKey(kImpressionClickedKey).truthy())
        logEvent("qv_ads_impression_clicked", Table::of({{"qv_impression_id", lastImpression}}));

    // Having no ad server is an accepted setup and ends quietly, whereas a missing address for the
    // current store alone is reported below.
    if (config->empty() || !namesAnAdDocument(config)) return;
    const QVConfigSelectorByStore& selector = QVConfigSelectorByStore::shared();
    const std::string store = selector.getCurrentStore().value_or("nil");
    const Value url = selector.indexTable(
        config, QVConfigSelectorByStore::defaultMappings()->get(kStoreMappingAds).tableOr());
    if (!url.isString() || url.asString().empty()) {
        sendErrorHit(fillStore("Missing ads url for store '%s'.", store));
        return;
    }
    if (!isSecureOrLoopbackAddress(url.asString())) {
        sendErrorHit(fillStore("Ads url for store '%s' is not https.", store));
        return;
    }
    s.adsUrl = url.asString();
    s.network = network ? network : &engine::data::network();
    // Captured by value: if init runs twice, the first callback holds 1 while the counter says 2,
    // so its answer is ignored even if it arrives despite the cancel.
    const int generation = s.inits;
    s.request = s.network->request(*s.adsUrl, "GET", Value([generation](const engine::Args& args) {
        // An answer to an earlier start is dropped.
        if (state().inits == generation && !args.empty()) onResponse(args[0].tableOr());
        return engine::Args{};
    }));
}

int RAZoz::initCalls() {
    return state().inits;
}

// The reference points into the shared state and changes with the next init; copy the value to
// keep it.
const std::optional<std::string>& RAZoz::adsUrl() {
    return state().adsUrl;
}

bool RAZoz::isConfigured() {
    return state().configured;
}

// Without a credit name in the configuration nobody can own the credit, so ads stay on. A balance
// that is not a number counts as 0.
bool RAZoz::hasNoAdsCredits() {
    const Value credit = requireConfig(kRAZozConfigName)->get("noAdsCredit");
    if (!credit.isString()) return false;
    return QVCredits().getCredits(credit.asString()).numberOr(0) > 0;
}

// Does not consult isConfigured(), so it can be true before the document has arrived.
bool RAZoz::shouldShowAds() {
    const TablePtr config = requireConfig(kRAZozConfigName);
    return !config->empty() && namesAnAdDocument(config) && !hasNoAdsCredits();
}

// ---- banners ------------------------------------------------------------------------------------

void RAZoz::showBanner() {
    if (state().showingBanner) return;
    // Records that a banner was requested, not that one is visible; repeated calls stop at the
    // check above.
    state().showingBanner = true;
    QVBanner::shared().showBanner();
}

void RAZoz::hideBanner() {
    if (!state().showingBanner) return;
    QVBanner::shared().hideBanner();
    state().showingBanner = false;
}

void RAZoz::setBannerPosition(double x, double y) {
    if (state().showingBanner) {
        // A requested banner is taken down, moved and shown again. The hide clears the flag,
        // without which showBanner would return at once.
        hideBanner();
        QVBanner::shared().setBannerPosition(x, y);
        showBanner();
        return;
    }
    QVBanner::shared().setBannerPosition(x, y);
}

void RAZoz::setBannerAnchorPoint(std::optional<AnchorPoint> anchorPoint) {
    QVBanner::shared().setAnchorPoint(anchorPoint);
}

void RAZoz::showBannerIfNoCredits() {
    if (shouldShowAds()) showBanner();
}

bool RAZoz::showingBanner() {
    return state().showingBanner;
}

// ---- interstitials ------------------------------------------------------------------------------

bool RAZoz::showInterstitial(const std::string& screenTag) {
    // The banner is not brought back here, whatever the result; the caller shows it again if
    // wanted.
    hideBanner();
    return QVInterstitial::shared().showInterstitial(screenTag);
}

bool RAZoz::showInterstitialIfNoCredits(const std::string& screenTag) {
    if (!shouldShowAds()) return false;
    return showInterstitial(screenTag);
}

void RAZoz::ignorePendingInterstitial() {
    QVInterstitial::shared().ignorePendingInterstitial();
}

AdObjectPtr RAZoz::hasInterstitialReadyForScreen(const std::string& screenName) {
    return QVInterstitial::shared().hasInterstitialReady(screenName);
}

// ---- rewarded videos ----------------------------------------------------------------------------

std::vector<std::string> RAZoz::getIncentivizedOfferTypesAvaible() {
    if (QVIncentivizedInterstitial::shared().hasOfferAvailable())
        return {AdConstants::kRAZozIncentivizedInterstitialType};
    return {};
}

bool RAZoz::hasIncentivizedOfferAvailable() {
    return !getIncentivizedOfferTypesAvaible().empty();
}

void RAZoz::showIncentivizedOffer(OfferCallback callback, const std::string& offerType, const TablePtr& params) {
    if (!callback) raiseAssertion("RAZoz :: Error :: showIncentivizedInterstitial requires a callback function");
    if (offerType.empty()) raiseAssertion("RAZoz :: Error must specify and incentivedOffer type");
    // Another offer type ends here without the callback being called, so pass a string obtained
    // from getIncentivizedOfferTypesAvaible.
    if (offerType != AdConstants::kRAZozIncentivizedInterstitialType) return;
    const Value reward = params ? params->get("reward") : Value();
    // A reward of "coins" gives "Reward : coins"; null params or a reward that is not a string
    // give "Reward : Unknown".
    const std::string label = "Reward : " + (reward.isString() ? reward.asString() : std::string("Unknown"));
    // Callback and label are captured by value because the lambda may run after this function has
    // returned.
    QVIncentivizedInterstitial::shared().showIncentivizedInterstitial([callback, label](bool completed) {
        safeInvoke([&] {
            // The hit is sent first, so a callback that throws does not lose it.
            sendEventHit("QV-Ads", completed ? "Accepted and Watched Ad" : "Accepted and Skipped Ad", label);
            callback(completed);
        });
    });
}

// ---- native ads and more games ------------------------------------------------------------------

engine::DisplayObjectPtr RAZoz::createNative(const std::string& screen, const TablePtr& params) {
    return QVNativeAd::shared().createNative(screen, params ? params : Table::make());
}

engine::DisplayObjectPtr RAZoz::createNativeIfNoCredits(const std::string& screen, const TablePtr& params) {
    // Null here means ads are off for this player or build, so callers must check the result
    // before inserting it.
    if (!shouldShowAds()) return nullptr;
    return createNative(screen, params);
}

bool RAZoz::hasMoreGamesNetwork() {
    return RAZozMoreGames::shared().hasMoreGamesNetwork();
}

void RAZoz::showMoreGames() {
    RAZozMoreGames::shared().showMoreGames();
}

void RAZoz::showFullWebView(const TablePtr&) {}

void RAZoz::hideFull() {}

} // namespace qv
