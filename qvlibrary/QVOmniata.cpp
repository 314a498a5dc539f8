/*
 * Connects the game to the Omniata analytics plugin: it sends events, purchases and load reports,
 * and receives channel contents that serve as remote settings. The constructor loads the plugin,
 * sets the channel handler and calls start, which turns the service on only when a key and a user
 * identifier are found; until then the event methods return without sending. Channel data passes
 * through two stages: a delivery is checked, merged and saved as fetched_, and apply makes it
 * current_, from which the typed getters read. A fetch needs initGTM first, which finds the
 * channel and loads both stages from disk.
 */
#include "qvlibrary/QVOmniata.hpp"

#include "engine/core/Json.hpp"
#include "engine/core/Log.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVBuildSettingsInfo.hpp"
#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVNativeInfo.hpp"
#include "qvlibrary/QVNativePluginLoader.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVPluginWrappers/DummyOmniata.hpp"
#include "qvlibrary/QVPluginWrappers/QVBackEndPluginSubstitutes.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVTable.hpp"
#include "qvlibrary/QVTableToDisk.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "qvlibrary/QVVersion.hpp"

#include <cmath>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// The slot is kept apart from shared() so that sharedOrNull can look at it without building the
// module.
std::shared_ptr<QVOmniata>& sharedSlot() {
    static std::shared_ptr<QVOmniata> module;
    return module;
}
// Held outside the module, so a source can be set before the module exists and stays set after
// resetShared.
std::function<Value()>& lastIAPRequestIdSource() {
    static std::function<Value()> source;
    return source;
}

// The outermost record is level 1, so seven more levels may be nested inside it; a table at level
// 9 is refused.
constexpr int kMaxChannelDepth = 8;

std::string currentStoreName() {
    return QVConfigSelectorByStore::shared().getCurrentStore().value_or("");
}

Value readDocument(const char* name) {
    return QVTableToDisk::shared().read(name, engine::files::Folder::Documents);
}
void writeDocument(const TablePtr& record, const char* name) {
    QVTableToDisk::shared().write(Value(record), name, engine::files::Folder::Documents);
}

// A channel value: a text, a finite number, a boolean, or an object (text keys) or list of such
// values, nested at most kMaxChannelDepth levels.
bool isChannelValue(const Value& value, int depth, std::string& error);

// Works in turn with isChannelValue, which adds one level for each nested table. An empty table
// counts as an object, since nothing in it tells the two kinds apart. The first failure ends the
// walk and leaves its reason in error.
bool isChannelRecord(const TablePtr& record, int depth, std::string& error) {
    if (depth > kMaxChannelDepth) {
        error = "records nested deeper than 8 levels";
        return false;
    }
    const bool list = record->isList() && !record->empty();
    for (const auto& [key, value] : *record) {
        if (!list && !key.isString()) {
            error = "a key that is not text";
            return false;
        }
        if (!isChannelValue(value, depth, error)) return false;
    }
    return true;
}

bool isChannelValue(const Value& value, int depth, std::string& error) {
    if (value.isString() || value.isBoolean()) return true;
    if (value.isNumber()) {
        if (std::isfinite(value.asNumber())) return true;
        error = "a number that is not finite";
        return false;
    }
    if (value.isTable()) return isChannelRecord(value.asTable(), depth + 1, error);
    error = std::string("a value of type ") + std::string(value.typeName());
    return false;
}

// Values are not converted: a number stored as the text "12" gives nil when a number is asked for.
// A missing record and a number that is not finite give nil too.
Value typed(const TablePtr& record, const std::string& key, engine::ValueType type) {
    if (!record) return {};
    const Value value = record->get(key);
    if (value.type() != type) return {};
    if (value.isNumber() && !std::isfinite(value.asNumber())) return {};
    return value;
}

} // namespace

// Checks the values before it changes anything, so a refused table stays as it was. With
// booleansAsNumbers the caller's own table is rewritten: {won: true, level: 3} becomes {won: 1,
// level: 3} and stays so after the call. Null or empty parameters, and a failed encoding, give an
// empty object.
std::string encodeEventParameters(const TablePtr& parameters, bool booleansAsNumbers) {
    if (!parameters || parameters->empty()) return "{}";
    for (const auto& [key, value] : *parameters) {
        (void)key;
        if (!value.isString() && !value.isNumber() && !value.isBoolean())
            raiseAssertion("parameters contents must be {number,string,boolean}, not " + std::string(value.typeName()));
    }
    if (booleansAsNumbers) {
        // The replacements are collected first, so the table is not written to while it is being
        // walked.
        std::vector<std::pair<Value, Value>> replaced;
        for (const auto& [key, value] : *parameters)
            if (value.isBoolean()) replaced.emplace_back(key, Value(value.asBoolean() ? 1 : 0));
        for (const auto& [key, value] : replaced)
            parameters->set(key, value);
    }
    const auto text = engine::json::encode(Value(parameters));
    return text.value_or("{}");
}

// ---- loading -------------------------------------------------------------------------------

QVOmniata::QVOmniata() {
    auto [plugin, substituted] = QVNativePluginLoader::loadPlugin(PluginRequest{
        kOmniataPluginName,
        {"init", "track", "trackLoad", "trackRevenue", "channel", "setChannelCallback", "enablePushNotifications"},
        {"init"}});
    plugin_ = plugin;
    onSubstitute_ = substituted;
    // In a debug build on the simulator, with the setting on, the dummy takes the substitute's
    // place. Clearing onSubstitute_ makes fetch ask the dummy for the channel instead of taking
    // the timer path.
    if (substituted && configQV().debug && platform().simulator && configQV().omniataOnSimulator) {
        plugin_ = Value(DummyOmniata::make());
        onSubstitute_ = false;
    }
    // The plugin may call back after this object is gone. The weak token expires with the object,
    // so a late call does not touch it; unlike shared_from_this, this also works inside the
    // constructor.
    std::weak_ptr<bool> alive = alive_;
    QVNativePluginLoader::call(plugin_, "setChannelCallback",
                               {Value([this, alive](const Args& args) -> Args {
                                   if (!alive.expired()) onChannelLoaded(args.empty() ? Value() : args[0]);
                                   return {};
                               })});
    // Comes after the handler is set, so a channel delivery that follows init finds it in place.
    start();
}

QVOmniata::~QVOmniata() {
    *alive_ = false;
    notificationListener_.stop();
    // The centre holds a plain function firmly, so it has to be removed here or it would stay
    // registered. The member is a table only if start ran to its end.
    if (userInfoListener_.isTable()) QVNotification::shared().deregister(userInfoListener_);
}

const std::shared_ptr<QVOmniata>& QVOmniata::shared() {
    auto& slot = sharedSlot();
    // The slot is still empty while the constructor runs, so code reached from there must not call
    // shared(), which would begin building a second module.
    if (!slot) slot = std::make_shared<QVOmniata>();
    registerOnceWith(QVAnalytics::shared(), slot);
    return slot;
}
QVOmniata* QVOmniata::sharedOrNull() {
    return sharedSlot().get();
}
void QVOmniata::resetShared() {
    // Drops only this reference; the module lives on while another holder has one.
    sharedSlot().reset();
}
void QVOmniata::setLastIAPRequestIdSource(std::function<Value()> source) {
    lastIAPRequestIdSource() = std::move(source);
}

// Each early return leaves available_ false, which keeps the event methods silent. The key is
// looked up by environment, then by store, so a debug build reads the "development" table and then
// the current store's entry.
void QVOmniata::start() {
    const TablePtr config = requireConfig("QVAnalyticsConfig");
    const TablePtr keys = config ? config->get("omniataApiKey").tableOr() : nullptr;
    if (!keys) return; // no service configured: unavailable, silently
    const std::string environment = configQV().debug ? "development" : "production";
    const std::string store = currentStoreName();
    const TablePtr byStore = keys->get(environment).tableOr();
    Value key = byStore ? byStore->get(store) : Value();
    // Only a debug build on the simulator can go on without a configured key; elsewhere a missing
    // key is reported and ends the start.
    if (!key.isString() && configQV().debug && platform().simulator) key = Value("SIMULATOR");
    if (!key.isString() || key.asString().empty()) {
        sendErrorHit("Omniata: Missing ApiKey for environment '" + environment + "' in store '" + store + "'.");
        return;
    }
    Value userId;
    if (platform().simulator) userId = Value("SIMULATOR");
    else if (auto id = QVNativeInfo::shared().getDeviceId(); id && !id->empty()) userId = Value(*id);
    if (userId.isNil()) return;

    QVNativePluginLoader::call(plugin_, "init", {key, userId, config->get("omniataOrganization")});
    std::weak_ptr<bool> alive = alive_;
    notificationListener_.setListener(Value([this, alive](const Args& args) -> Args {
        const TablePtr event = args.empty() ? nullptr : args[0].tableOr();
        // Other notification types pass through this listener too; only a remote registration
        // carries the push token wanted here.
        if (alive.expired() || !event || event->get("type") != Value("remoteRegistration")) return {};
        const Value token = event->get("token");
        if (token.isString() && !token.asString().empty()) enablePushNotifications(token);
        return {};
    }));
    notificationListener_.followCurrentRuntime();
    // The social data service's {"kFacebookService", "userInfo"} signal: (centre, user record, key).
    const Value onUser([this, alive](const Args& args) -> Args {
        if (!alive.expired() && args.size() > 1) onUserInfo(args[1]);
        return {};
    });
    // The nested tables spell out the signal's path. The definition is kept in a member because
    // the destructor needs the same one to find the listener again.
    userInfoListener_ = Value(Table::of({{"kFacebookService", Value(Table::of({{"userInfo", onUser}}))}}));
    QVNotification::shared().register_(userInfoListener_);
    // Set last, once init has been called and both listeners are in place.
    available_ = true;
}

void QVOmniata::onUserInfo(const Value& user) {
    const TablePtr record = user.tableOr();
    if (!record) return;
    auto parameters = Table::make();
    // Lets through only text and finite numbers, because encodeEventParameters raises an assertion
    // on a table or nil. A user with only a minimum age of 21 thus gives age_min 21 and no
    // age_max.
    auto put = [&](const char* name, const Value& value) {
        if (value.isString() || (value.isNumber() && std::isfinite(value.asNumber()))) parameters->set(name, value);
    };
    put("gender", record->get("gender"));
    if (const TablePtr range = record->get("age_range").tableOr()) {
        put("age_min", range->get("min"));
        put("age_max", range->get("max"));
    }
    put("fb_id", record->get("id"));
    track("om_user", parameters);
}

// ---- events --------------------------------------------------------------------------------

void QVOmniata::track(const std::string& eventName, const TablePtr& parameters) {
    if (!available_) return;
    // The encoding turns booleans in the caller's table into 1 and 0, so a caller that reuses the
    // table sees the numbers.
    QVNativePluginLoader::call(plugin_, "track", {Value(eventName), Value(encodeEventParameters(parameters, true))});
}

void QVOmniata::logPurchase(const std::string& productId, double price, const std::string& currencyCode,
                            const TablePtr&) {
    if (!available_) return;
    auto parameters = Table::of({{"product_id", productId}});
    // An empty std::function throws when called, so the source is tested first. The identifier is
    // added only when the source gives text.
    if (auto& source = lastIAPRequestIdSource()) {
        const Value id = source();
        if (id.isString()) parameters->set("qv_iap_id", id);
    }
    QVNativePluginLoader::call(plugin_, "trackRevenue",
                               {Value(price), Value(currencyCode), Value(encodeEventParameters(parameters, true))});
}

void QVOmniata::trackLoad(const TablePtr& userParameters) {
    if (!available_) return;
    const Value& settings = QVBuildSettingsInfo::get();
    auto parameters = Table::make();
    parameters->set("om_bundle_version", settings.isTable() ? settings.asTable()->get("version") : Value());
    parameters->set("is_first_app_run", QVVersion::isFirstSession() ? 1 : 0);
    parameters->set("om_install_timestamp", QVVersion::getInstallTime());
    parameters->set("om_install_local_datetime", QVVersion::getInstallLocalDateTime());
    // Copied in last, so a caller's value replaces a standard one of the same name. As the copy
    // goes into a new table, the caller's booleans are left alone.
    if (userParameters)
        for (const auto& [key, value] : *userParameters)
            parameters->set(key, value);
    QVNativePluginLoader::call(plugin_, "trackLoad", {Value(encodeEventParameters(parameters, true))});
    trackAlias();
}

// Sends the device identifiers once and records that on disk. If a required identifier is missing,
// nothing is sent or recorded, so the next trackLoad tries again.
void QVOmniata::trackAlias() {
    const TablePtr sent = readDocument(kOmniataAliasEventFile).tableOr();
    if (sent && sent->get("sent") == Value(true)) return;
    auto parameters = Table::make();
    auto needed = [&](const char* name, const Value& id) {
        if (!id.isString() || id.asString().empty()) return false;
        parameters->set(name, id);
        return true;
    };
    const QVNativeInfo& info = QVNativeInfo::shared();
    if (platform().ios) {
        if (!needed("om_idfa", info.getAdvertisingId())) return;
    } else if (platform().android) {
        const auto deviceId = info.getDeviceId();
        if (!needed("om_android_id", deviceId ? Value(*deviceId) : Value())) return;
        // On the Google store both identifiers are required; other Android stores need only the
        // device identifier.
        if (QVStore().google && !needed("om_google_aid", info.getAdvertisingId())) return;
    } else {
        return;
    }
    track("om_alias", parameters);
    writeDocument(Table::of({{"sent", true}}), kOmniataAliasEventFile);
}

void QVOmniata::enablePushNotifications(const Value& deviceToken) {
    if (!available_ || deviceToken.isNil()) return;
    QVNativePluginLoader::call(plugin_, "enablePushNotifications", {deviceToken});
}

Value QVOmniata::getCurrentChannelData() const {
    return current_ ? Value(current_) : Value();
}

// ---- the channel ---------------------------------------------------------------------------

void QVOmniata::initGTM() {
    if (!available_) return;
    current_ = readDocument(kOmniataAppliedDataFile).tableOr();
    fetched_ = readDocument(kOmniataSavedDataFile).tableOr();
    // With nothing applied yet, the last saved delivery serves as the current data, and both
    // members then point to the same table.
    if (!current_) current_ = fetched_;

    const TablePtr config = requireConfig("QVTagsManagerConfig");
    TablePtr ids = config ? config->get("omniataChannelId").tableOr() : nullptr;
    if (configQV().debug && config)
        if (const TablePtr debugIds = config->get("debugOmniataChannelId").tableOr()) ids = debugIds;
    const Value id = ids ? ids->get(currentStoreName()) : Value();
    // Without a finite number channelId_ is not set here, and a fetch with no channel answers
    // false.
    if (id.isNumber() && std::isfinite(id.asNumber())) channelId_ = id.asNumber();
}

Value QVOmniata::getString(const std::string& key) {
    return typed(current_, key, engine::ValueType::String);
}
Value QVOmniata::getNumber(const std::string& key) {
    return typed(current_, key, engine::ValueType::Number);
}
Value QVOmniata::getBoolean(const std::string& key) {
    return typed(current_, key, engine::ValueType::Boolean);
}
Value QVOmniata::getTable(const std::string& key) {
    return typed(current_, key, engine::ValueType::Table);
}

void QVOmniata::fetch(std::function<void(bool)> callback) {
    if (!channelId_) {
        // Answered at once, before fetch returns, and without replacing a callback that is already
        // pending.
        if (callback) callback(false);
        return;
    }
    // There is one pending callback, so a second fetch takes the place of the first one's
    // callback.
    pendingFetch_ = std::move(callback);
    if (onSubstitute_) {
        // The printing substitute never answers: the handler runs on the next frame without
        // contents.
        std::weak_ptr<bool> alive = alive_;
        QVTimer::start(0, Value([this, alive](const Args&) -> Args {
                           if (!alive.expired()) onChannelLoaded(Value());
                           return {};
                       }));
        return;
    }
    // The answer comes through the channel callback set in the constructor, which leads to
    // onChannelLoaded.
    QVNativePluginLoader::call(plugin_, "channel", {Value(*channelId_)});
}

// Gives one table merged from the list's records, or null with the reason in error. One bad record
// discards the whole delivery, so no partly merged settings come out. On success error is set to
// empty text.
TablePtr QVOmniata::mergeChannelContents(const std::string& contents, std::string* error) {
    std::string reason;
    const auto decoded = engine::json::decode(contents);
    const TablePtr list = decoded.ok() ? decoded.value.tableOr() : nullptr;
    TablePtr merged;
    if (!decoded.ok()) {
        reason = "contents that are not JSON";
    } else if (!list || !list->isList()) {
        reason = "contents that are not a list of records";
    } else {
        merged = Table::make();
        const std::vector<Value> records = list->listValues();
        // Records are merged from last to first, and a bad record ends the loop by clearing
        // merged. Changing the direction would change the order in which records meet in the
        // merge.
        for (auto it = records.rbegin(); it != records.rend() && merged; ++it) {
            const TablePtr record = it->tableOr();
            if (!record || (record->isList() && !record->empty())) {
                reason = "a record that is not an object";
                merged = nullptr;
            } else if (!isChannelRecord(record, 1, reason)) {
                merged = nullptr;
            } else {
                QVTable::merge(merged, QVTable::copy(record));
            }
        }
    }
    if (error) *error = reason;
    return merged;
}

// Handles plugin deliveries as well as the timer's empty answer. Contents that are not text, or
// that fail the check, leave fetched_ and its file as they were and report false. Good contents do
// not touch current_, so the getters keep their values until apply.
void QVOmniata::onChannelLoaded(const Value& contents) {
    bool received = false;
    if (contents.isString()) {
        std::string error;
        if (TablePtr merged = mergeChannelContents(contents.asString(), &error)) {
            fetched_ = merged;
            writeDocument(fetched_, kOmniataSavedDataFile);
            received = true;
        } else {
            sendErrorHit("Omniata: channel contents dropped: " + error);
        }
    }
    // The pending callback stays: a later delivery calls it again.
    if (pendingFetch_) {
        // Called through a copy, because the callback may call fetch, which assigns pendingFetch_
        // while the function is still running.
        auto callback = pendingFetch_;
        callback(received);
    }
}

// Gives false when there is nothing to apply. The first apply without earlier data reports hadData
// false and has no valuesChanged member.
Value QVOmniata::apply() {
    if (!fetched_) return Value(false);
    const bool hadData = current_ != nullptr;
    auto result = Table::of({{"hadData", hadData}, {"hasDeltaness", true}});
    // The comparison must come before the assignment below, after which both members are the same
    // table. A later delivery builds a new table, so the applied data does not change under its
    // readers.
    if (hadData) result->set("valuesChanged", !QVTable::compare(fetched_, current_));
    current_ = fetched_;
    writeDocument(current_, kOmniataAppliedDataFile);
    return Value(result);
}

} // namespace qv
