#pragma once
// The remote tags: configuration values read by key from three providers asked in a fixed order,
// the analytics service's channel ("omniata", QVOmniata), the tag manager ("gtm", QVGTM) and the
// built-in defaults ("default": the JSON files that QVTagsManagerConfig.fileList names in the
// resource folder, merged in list order, later files winning, once at the first lookup).
//
// A lookup walks the providers that have data and answers the first value of the asked type; the
// defaults come last and stop the caller with an AssertionError when the key is missing there or
// has another type ("Default value for '<key>' with wrong type. Expected '<type>', got
// '<type>'"). Callers that need a fallback catch it, as the version gate does.
//
// The manager also fetches and applies the providers' data (the library's start applies first
// and fetches after, so a channel record fetched in one run is in force from the next start),
// reports the outcome as "qv_remote_config" events, and keeps a data layer of key and value pairs
// ("QVPersistentDataLayer.json") pushed into the tag manager at every load.

#include "engine/core/Value.hpp"
#include "qvlibrary/QVTableProxy.hpp"
#include "qvlibrary/RemoteConfigProvider.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv {

class QVGTM;

inline constexpr const char* kPersistentDataLayerFile = "QVPersistentDataLayer.json";
inline constexpr double kDefaultTagsFetchTimeout = 5000;

/// The "default" provider: the merged built-in default files.
class QVTagsDefaults : public RemoteConfigProvider {
public:
    std::string name() const override { return "default"; }
    void initGTM() override {}
    bool hasLoadedData() override { return true; }
    engine::Value getString(const std::string& key) override { return typed(key, engine::ValueType::String); }
    engine::Value getNumber(const std::string& key) override { return typed(key, engine::ValueType::Number); }
    engine::Value getBoolean(const std::string& key) override { return typed(key, engine::ValueType::Boolean); }
    engine::Value getTable(const std::string& key) override { return typed(key, engine::ValueType::Table); }
    /// callback(false) on the next frame.
    void fetch(std::function<void(bool success)> callback) override;
    engine::Value apply() override { return {}; }

    /// The merged defaults (read at the first call).
    const engine::TablePtr& values();

private:
    engine::Value typed(const std::string& key, engine::ValueType type);
    engine::TablePtr values_;
};

class QVTagsManager {
public:
    /// Loads the providers, calls their initGTM in order and pushes the data layer.
    QVTagsManager();
    ~QVTagsManager();

    /// The program's manager, loaded on first use.
    static QVTagsManager& shared();
    static QVTagsManager* sharedOrNull();
    /// Forgets the program's manager (a new run; tests).
    static void resetShared();

    engine::Value getNumber(const std::string& key);
    engine::Value getBoolean(const std::string& key);
    engine::Value getString(const std::string& key);
    /// The channel's table, else the tag manager's, else nil.
    engine::Value getTableWithoutDefault(const std::string& key);
    /// A read-only view of the remote table over the default table: an entry whose remote value
    /// has another type than the default entry (a default that is absent or false excepted)
    /// answers the default entry and sends the error hit "QVTagsManager: GTM table '<tag>' has
    /// value with wrong type in key '<key>'. Expected '<type>' got '<type>'". The default table
    /// must exist (the defaults' assertion otherwise).
    std::shared_ptr<TableView> getTable(const std::string& key);
    /// Every key of the remote table (empty when none), in its order, with the view's value.
    std::vector<std::pair<engine::Value, engine::Value>> remotePairs(const std::string& key);

    /// Pushes the pair into the tag manager's data layer (text or number values only).
    void pushValue(const std::string& key, const engine::Value& value);
    /// Stores the pair in the data layer file and pushes it. Without key or value: nothing (a
    /// warning in debug builds). A value that is neither text nor number stops the caller with
    /// the tag manager's assertion before anything is stored.
    void pushPersistentValue(const engine::Value& key, const engine::Value& value);

    struct FetchParams {
        std::function<void(const engine::TablePtr& results)> onFinish;
        std::function<void()> onTimeout;
        double fetchTimeout = kDefaultTagsFetchTimeout;
    };
    /// Asks every provider; onFinish({name = success}) when all answered within the time-out,
    /// else onTimeout() once. Applies nothing.
    void fetch(FetchParams params);
    void fetch();
    /// Each provider's apply, in order: {name = result}.
    engine::TablePtr apply();
    /// One "qv_remote_config" event per provider, to the analytics module of its name.
    void logFetchApplyAnalytics(const engine::TablePtr& fetchResult, const engine::TablePtr& applyResults);
    /// The event's status text for a provider's fetch success and apply result.
    static std::string remoteConfigStatus(bool fetched, const engine::Value& applyResult);

    const std::vector<std::shared_ptr<RemoteConfigProvider>>& providers() const { return providers_; }
    QVGTM& gtm() { return *gtm_; }
    QVTagsDefaults& defaults() { return *defaults_; }

private:
    engine::Value lookup(const std::string& key, engine::Value (RemoteConfigProvider::*getter)(const std::string&));
    void pushDataLayer();

    std::shared_ptr<QVGTM> gtm_;
    std::shared_ptr<QVTagsDefaults> defaults_;
    std::vector<std::shared_ptr<RemoteConfigProvider>> providers_;
    engine::TablePtr dataLayer_;
};

} // namespace qv
