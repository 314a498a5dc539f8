/*
 * Wires a shop test so that what the shop announces, logs or asks of its store ends up where the
 * test can read it. SetUp makes a store over a temporary folder, then a runtime whose enterFrame
 * listener updates that store, then the hooks and notification listeners, and finishes by choosing
 * the apple store. A test moves time with advance(); the frames pass the runtime's clock to the
 * store, and whatever its answers set off is appended to the recorder vectors. The hooks and
 * listeners capture the fixture itself, so TearDown takes them out before it goes.
 */
#pragma once
// A test fixture for the shop, its transactions and the store adapters: the economy fixture's
// data folder and configuration, a small catalogue, a headless runtime whose frames deliver the
// answers of a store substitute of the test's own, the store flags of one build, and recorders
// of the signals, analytics calls and alerts.

#include "engine/core/Json.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/files/Files.hpp"
#include "engine/services/NativeDialogs.hpp"
#include "engine/services/Plugins.hpp"
#include "engine/services/Store.hpp"
#include "qvlibrary/QVAnalytics.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVNatives/QVAmazonIAP.hpp"
#include "qvlibrary/QVNatives/QVWindowsPhoneIAP.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVPluginWrappers/QVDummyStore.hpp"
#include "qvlibrary/QVPluginWrappers/QVGoogleIAPv3.hpp"
#include "qvlibrary/QVPurchaseAnalyticsCalls.hpp"
#include "qvlibrary/QVShop.hpp"
#include "qvlibrary/QVShopTransaction.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "tests/qvlibrary/EconomyFixture.hpp"
#include "tests/support/RuntimeDriving.hpp"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qvtest {

// Builds one entry of a credit list: shopCredit("kCreditCoins", 400) gives a table with the name
// "kCreditCoins" and the quantity 400.
inline engine::TablePtr shopCredit(const char* name, double quantity) {
    return engine::Table::of({{"name", name}, {"quantity", quantity}});
}

inline constexpr const char* kCoinPackId = "com.example.pottlebrook.iap.softcurrency.pack1";
inline constexpr const char* kRemoveAdsId = "com.example.pottlebrook.iap.removeads";

/// A book unlock charged in coins, a consumable coin pack and the one-time ad removal from the
/// store, and a one-time store product that limits restores.
inline engine::TablePtr shopCatalogue() {
    using engine::Table;
    using engine::Value;
    // The pack unlock has chargeCredits and no productId, while the other three have a productId
    // and no chargeCredits. Flags that do not apply are left out rather than set to false, as
    // consumable is for kProductRemoveAds.
    return Table::of({
        {"kProductPack2Unlock",
         Value(Table::of({{"purchaseCredits", Value(Table::list({shopCredit("kCreditPack2Unlock", 100)}))},
                          {"chargeCredits", Value(Table::list({shopCredit("kCreditCoins", 400)}))}}))},
        {"kProductCoinPack1",
         Value(Table::of({{"purchaseCredits", Value(Table::list({shopCredit("kCreditCoins", 1200)}))},
                          {"productId", kCoinPackId},
                          {"consumable", true}}))},
        {"kProductRemoveAds",
         Value(Table::of({{"purchaseCredits", Value(Table::list({shopCredit("kCreditNoAds", 100)}))},
                          {"productId", kRemoveAdsId}}))},
        {"kProductStarterBook",
         Value(Table::of({{"purchaseCredits", Value(Table::list({shopCredit("kCreditStarterBook", 1)}))},
                          {"productId", "com.example.pottlebrook.iap.starterbook"},
                          {"limitRestore", true}}))},
    });
}

class ShopFixture : public EconomyFixture {
protected:
    // One notification as a listener received it, under the name it was registered for.
    struct Signal {
        std::string name;
        engine::Value argument;
    };
    // The value stays an engine::Value, so a test can tell a missing value from a zero.
    struct Hit {
        std::string category, action, label;
        engine::Value value;
    };
    struct Logged {
        std::string name;
        engine::TablePtr parameters;
    };

    // The order counts: the base fixture comes first because its temporary folder is used below,
    // and the store is made before the frame listener and the adapters that dereference it.
    void SetUp() override {
        EconomyFixture::SetUp();
        engine::NativeDialogs::shared().reset();
        engine::NativeDialogs::shared().showEngineIndicator(false);
        engine::plugins::clear();
        // Shop units an earlier test made (a library start, say) are not carried into this one.
        qv::QVShopModule::resetShared();
        qv::QVShopTransactionModule::resetShared();
        setConfig("QVCreditsConfig", [] {
            return engine::Table::of({{"kCreditCoins", 100}, {"kCreditPack2Unlock", 0}, {"kCreditNoAds", 0}});
        });
        setConfig("QVProductsConfig", shopCatalogue);

        // The folder is made before the store opens on it, and writeStoreSettings() later puts its
        // file there.
        storeFolder = (temp.path() / "store").string();
        std::filesystem::create_directories(storeFolder);
        store = std::make_unique<engine::Store>(storeFolder);

        engine::RuntimeOptions options;
        // At 100 frames a second a frame lasts 10 ms, so advance(50) gives the store about five
        // updates.
        options.fps = 100;
        runtime = std::make_unique<engine::Runtime>(options);
        qv::QVTimer::installTimerFunctions();
        engine::Runtime* rt = runtime.get();
        // The dispatch in force until now is kept for TearDown. The new one holds a raw pointer to
        // the runtime, so it may not outlive it.
        previousDispatch_ =
            qv::setRuntimeEventDispatch([rt](const engine::TablePtr& e) { rt->dispatchEvent(e); });
        runtime->addEventListener("enterFrame",
                                  engine::Value([this, rt](const engine::Args&) -> engine::Args {
                                      // The store is given the runtime's clock and not the wall
                                      // time, so a test decides through advance() when an answer
                                      // falls due.
                                      store->update(rt->clock().now());
                                      return {};
                                  }));

        // A library started by an earlier test leaves its analytics facade behind the hooks;
        // the shop's reports come to this fixture's recorders instead.
        qv::QVAnalytics::resetShared();
        qv::setEventHitFunction(
            [this](const std::string& c, const std::string& a, const std::string& l, const engine::Value& v) {
                eventHits.push_back({c, a, l, v});
            });
        qv::setLogEventFunction([this](const std::string& n, const engine::TablePtr& p) {
            events.push_back({n, p});
        });
        // Only the id is kept here; price and code are recorded by the revenue hook below.
        qv::setPurchaseHitFunction(
            [this](const std::string& id, double, const std::string&) { purchaseHits.push_back(id); });
        qv::setLogPurchaseFunction(
            [this](const std::string& id, double price, const std::string& code, const engine::TablePtr&) {
                // Id, price and code joined by spaces. A price that cannot be encoded becomes an
                // empty string, which leaves two spaces in a row instead of dropping the entry.
                revenue.push_back(id + " " + engine::json::encode(engine::Value(price)).value_or("") + " " +
                                  code);
            });
        qv::setAppTrackerPurchaseFunction([this](const std::string& id, double, const std::string&) {
            attributions.push_back(id);
            return true;
        });

        for (const char* name :
             {qv::kNotificationWillBuyIAP, qv::kNotificationDidBuy, qv::kNotificationDidNotBuy,
              qv::kNotificationProductNotAvailable, qv::kNotificationDidSell, qv::kNotificationDidRefund,
              qv::kNotificationTransactionComplete, qv::kNotificationTransactionCancelled,
              qv::kNotificationLoadedOnlineProducts}) {
            // Each listener captures its own string by value, so it goes on recording under its
            // own name after the loop has moved on.
            std::string signal = name;
            engine::Value listener([this, signal](const engine::Args& args) -> engine::Args {
                // The second argument is what a test looks at; a notification that brings fewer
                // than two is recorded with nil.
                signals.push_back({signal, args.size() > 1 ? args[1] : engine::Value()});
                return {};
            });
            qv::QVNotification::shared().register_(engine::Value(signal), listener);
            // The same listener value is kept with its name because TearDown hands both to
            // deregister().
            signalListeners_.emplace_back(signal, listener);
        }
        // Comes last, when the store exists; a test for another store simply calls useStore()
        // again.
        useStore("apple");
    }

    // The shop is dropped first, while the store, the hooks and the runtime still exist. The base
    // fixture is torn down last, since the store's folder lies in its temporary directory.
    void TearDown() override {
        dropShop();
        for (const auto& [signal, listener] : signalListeners_)
            qv::QVNotification::shared().deregister(engine::Value(signal), listener);
        // The adapters were built over this fixture's store and must not stay behind for a later
        // test. The list also covers microsoft and dummy, for which useStore() sets no module.
        for (const char* name : {"apple", "google", "amazon", "microsoft", "dummy"})
            qv::QVShopTransactionModule::setStoreModule(name, nullptr);
        qv::setEventHitFunction(nullptr);
        qv::setLogEventFunction(nullptr);
        qv::setPurchaseHitFunction(nullptr);
        qv::setLogPurchaseFunction(nullptr);
        qv::setAppTrackerPurchaseFunction(nullptr);
        qv::QVStore() = qv::StoreFlags{};
        qv::QVConfigSelectorByStore::reload();
        qv::configQV().debug = false;
        engine::NativeDialogs::shared().reset();
        engine::NativeDialogs::shared().showEngineIndicator(false);
        engine::plugins::clear();
        qv::QVTimer::cancelAll();
        // Has to come before runtime.reset(), because the dispatch being replaced points at that
        // runtime.
        qv::setRuntimeEventDispatch(previousDispatch_);
        runtime.reset();
        EconomyFixture::TearDown();
    }

    /// The build serves this store ("apple", "google", "amazon", "microsoft"); its adapter runs
    /// over the test's store substitute.
    void useStore(const std::string& name) {
        // Starting from cleared flags leaves at most one store set, however often this is called
        // in a test. A name outside the four leaves none set.
        qv::QVStore() = qv::StoreFlags{};
        if (name == "apple") qv::QVStore().apple = true;
        if (name == "google") qv::QVStore().google = true;
        if (name == "amazon") qv::QVStore().amazon = true;
        if (name == "microsoft") qv::QVStore().microsoft = true;
        // Reloaded after the flags have changed, so that the selection follows the new store and
        // not the previous one.
        qv::QVConfigSelectorByStore::reload();
        // These three adapters are made anew on each call, whichever store was named; microsoft
        // gets flags but no adapter here.
        qv::QVShopTransactionModule::setStoreModule("apple", std::make_shared<qv::EngineStoreModule>(*store));
        qv::QVShopTransactionModule::setStoreModule("google", std::make_shared<qv::QVGoogleIAPv3>(*store));
        qv::QVShopTransactionModule::setStoreModule(
            "amazon", std::make_shared<qv::QVAmazonIAP>(qv::QVAmazonIAP::makeStoreSubstitute(*store)));
    }

    /// Settings of the store substitute, read when the store is initialised.
    void writeStoreSettings(const std::string& json) {
        // A failed ASSERT returns from this helper only: the test is marked as failed, but its
        // body runs on.
        ASSERT_TRUE(engine::files::writeFile(storeFolder + "/store-substitute.json", json));
    }

    /// Drops the shop and its transactions (made again on their next use).
    void dropShop() {
        qv::QVShopModule::resetShared();
        qv::QVShopTransactionModule::resetShared();
    }
    /// A program restart: shop, transactions, products, credits and stores made again.
    void restartProgram() {
        // The recorders are not cleared here, so signals from before the restart still count
        // afterwards.
        dropShop();
        restart();
    }

    // The time is relative to the present clock: with the clock at 250, advance(100) steps until
    // 350.
    void advance(double ms) { testsupport::stepUntil(*runtime, runtime->clock().now() + ms); }

    // A credit without a number reads as 0, so a misspelt name can look like an empty balance.
    double balance(const char* name) { return qv::QVCredits().getCredits(name).numberOr(0); }
    bool indicatorShown() const { return engine::NativeDialogs::shared().activityIndicatorVisible(); }

    // Names in order of arrival, so that a whole sequence can be compared at once.
    std::vector<std::string> signalNames() const {
        std::vector<std::string> names;
        for (const auto& s : signals)
            names.push_back(s.name);
        return names;
    }
    int countSignal(const std::string& name) const {
        int n = 0;
        for (const auto& s : signals)
            n += s.name == name;
        return n;
    }
    // Searches from the newest entry back and gives null if there is none. The pointer leads into
    // the vector, so read it before another signal can be recorded: growth may move the elements.
    const Signal* lastSignal(const std::string& name) const {
        for (auto it = signals.rbegin(); it != signals.rend(); ++it)
            if (it->name == name) return &*it;
        return nullptr;
    }
    // The pointer is bound by the same limit as that of lastSignal(), here by the next logged
    // event.
    const Logged* lastEvent(const std::string& name) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->name == name) return &*it;
        return nullptr;
    }
    std::vector<std::string> storeCalls() const {
        std::vector<std::string> calls;
        // Only the first id is shown: a request with the ids a and b reads "call a", and one
        // without ids is just the call's name.
        for (const auto& r : store->requests())
            calls.push_back(r.call + (r.ids.empty() ? std::string() : " " + r.ids.front()));
        return calls;
    }
    int countStoreCalls(const std::string& call) const {
        int n = 0;
        for (const auto& r : store->requests())
            n += r.call == call;
        return n;
    }
    engine::AlertHandlePtr frontAlert() const { return engine::NativeDialogs::shared().frontAlert(); }

    std::string storeFolder;
    // Declared before the runtime and therefore destroyed after it, as the runtime's frame
    // listener uses the store.
    std::unique_ptr<engine::Store> store;
    std::unique_ptr<engine::Runtime> runtime;
    std::vector<Signal> signals;
    std::vector<Hit> eventHits;
    std::vector<Logged> events;
    std::vector<std::string> purchaseHits, revenue, attributions;

private:
    qv::RuntimeEventDispatch previousDispatch_;
    std::vector<std::pair<std::string, engine::Value>> signalListeners_;
};

} // namespace qvtest
