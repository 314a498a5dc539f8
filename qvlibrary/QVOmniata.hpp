#pragma once
// The analytics service: an event back-end of the analytics facade (AnalyticsModule "omniata",
// registered first) and the first provider of the remote tags (its channel of remote
// configuration records).
//
// It talks to the service through the native plug-in "plugin.omniata" (a printing substitute
// when the plug-in is missing; in a debug build in the simulator with configQV.omniataOnSimulator
// the web substitute DummyOmniata instead). Whether the service is available is decided once, at
// load: it needs a key (QVAnalyticsConfig.omniataApiKey = {development = {store = key},
// production = {store = key}}, "development" in debug builds) and a user id ("SIMULATOR" in the
// simulator, else the device id). Unavailable, the event operations and initGTM do nothing, so
// the channel never holds data. The organisation word is the setting
// QVAnalyticsConfig.omniataOrganization. Keys and user ids are never printed.
//
// The channel: the service delivers the JSON text of a list of records, merged into one record
// (earlier entries win, nested records merged key by key), saved in
// "QVOmniataChannelSavedData.json" and put in force by the next apply() (then also saved in
// "QVOmniataChannelAppliedData.json"). Contents are checked before anything is saved: every
// record an object with text keys whose values are texts, finite numbers, booleans, or objects
// and lists of such values, at most 8 levels deep. Contents that fail are dropped with an error
// hit and count as no contents; both documents stay as they were.
//
// The alias event "om_alias" with the device's advertising identifiers goes out once per install,
// after a load event; "QVOmniataAliasEvent.json" records that it went.

#include "engine/core/Value.hpp"
#include "qvlibrary/QVAnalytics.hpp"
#include "qvlibrary/QVRuntimeListener.hpp"
#include "qvlibrary/RemoteConfigProvider.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qv {

inline constexpr const char* kOmniataSavedDataFile = "QVOmniataChannelSavedData.json";
inline constexpr const char* kOmniataAppliedDataFile = "QVOmniataChannelAppliedData.json";
inline constexpr const char* kOmniataAliasEventFile = "QVOmniataAliasEvent.json";

/// Checks event parameters (a flat record of texts, numbers and booleans; absent counts as empty)
/// and gives their JSON text ("{}" when empty). With `booleansAsNumbers` the booleans of the
/// record itself are replaced by 1 and 0 first. A value of another type stops the caller with
/// "parameters contents must be {number,string,boolean}, not " and its type name.
std::string encodeEventParameters(const engine::TablePtr& parameters, bool booleansAsNumbers);

class QVOmniata : public AnalyticsModule, public RemoteConfigProvider {
public:
    /// Loads the module: the plug-in, the channel handler, the start (see above).
    QVOmniata();
    ~QVOmniata() override;

    /// The program's module, loaded on first use and then registered with the analytics facade.
    static const std::shared_ptr<QVOmniata>& shared();
    static QVOmniata* sharedOrNull();
    /// Forgets the program's module (a new run; tests).
    static void resetShared();
    /// Where logPurchase takes the identifier of the last store request (`qv_iap_id`) from; the
    /// library's start hands in the shop's.
    static void setLastIAPRequestIdSource(std::function<engine::Value()> source);

    bool available() const { return available_; }
    /// Whether the plug-in was missing and its printing substitute takes the calls.
    bool onSubstitute() const { return onSubstitute_; }

    // ---- AnalyticsModule ----
    std::string name() const override { return "omniata"; }
    void track(const std::string& eventName, const engine::TablePtr& parameters) override;
    /// The plug-in's trackRevenue with {product_id, qv_iap_id}.
    void logPurchase(const std::string& productId, double price, const std::string& currencyCode,
                     const engine::TablePtr& extraParameters) override;

    /// The load event (build version, first run, install time) with `userParameters` over it,
    /// then the alias event when it has not gone out yet.
    void trackLoad(const engine::TablePtr& userParameters = nullptr);
    void enablePushNotifications(const engine::Value& deviceToken);
    /// The channel record in force, or nil.
    engine::Value getCurrentChannelData() const;

    // ---- RemoteConfigProvider ----
    /// Loads the cached channel records and the channel id (QVTagsManagerConfig.omniataChannelId,
    /// or debugOmniataChannelId in debug builds when set, by store; only a number counts).
    void initGTM() override;
    bool hasLoadedData() override { return current_ != nullptr; }
    engine::Value getString(const std::string& key) override;
    engine::Value getNumber(const std::string& key) override;
    engine::Value getBoolean(const std::string& key) override;
    engine::Value getTable(const std::string& key) override;
    /// Without a channel id: callback(false) at once. Otherwise it becomes the pending callback
    /// (replacing an earlier one) and the channel is asked for.
    void fetch(std::function<void(bool success)> callback) override;
    /// false without a fetched record; else {hadData, valuesChanged, hasDeltaness = true}.
    engine::Value apply() override;

    /// The channel handler: the plug-in's answer to a channel request (contents text or nil).
    void onChannelLoaded(const engine::Value& contents);
    /// The merged record of channel contents, or null (with the reason in `error`) when they are
    /// not a JSON list of valid records.
    static engine::TablePtr mergeChannelContents(const std::string& contents, std::string* error = nullptr);

    std::optional<double> channelId() const { return channelId_; }

private:
    void start();
    void trackAlias();
    void onUserInfo(const engine::Value& user);

    engine::Value plugin_;
    bool onSubstitute_ = false;
    bool available_ = false;
    engine::TablePtr current_;
    engine::TablePtr fetched_;
    std::function<void(bool)> pendingFetch_;
    std::optional<double> channelId_;
    /// The listener definition of the social profile signal.
    engine::Value userInfoListener_;
    RuntimeListener notificationListener_{"notification"};
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace qv
