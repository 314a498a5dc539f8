/*
 * Merges the built-in default files, walks an ordered provider list to answer typed lookups, and
 * runs one fetch round or apply pass over the same list. The constructor fixes that order, and
 * lookups, fetches, applies and analytics all follow it. The defaults must stay last, because
 * their getters raise an assertion where a lookup expects nil to move on. The data layer table is
 * kept in memory, mirrored to disk by persistent pushes and replayed into the tag manager during
 * construction.
 */
#include "qvlibrary/QVTagsManager.hpp"

#include "engine/core/Log.hpp"
#include "qvlibrary/QVAnalytics.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVNatives/QVGTM.hpp"
#include "qvlibrary/QVOmniata.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVTable.hpp"
#include "qvlibrary/QVTableToDisk.hpp"
#include "qvlibrary/QVTableToFile.hpp"
#include "qvlibrary/QVTimer.hpp"

#include <cmath>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

std::unique_ptr<QVTagsManager>& sharedSlot() {
    static std::unique_ptr<QVTagsManager> manager;
    return manager;
}

std::string typeText(const Value& value) {
    return std::string(value.typeName());
}

} // namespace

// ---- the defaults --------------------------------------------------------------------------

const TablePtr& QVTagsDefaults::values() {
    // The table is created before the config is read, so a missing file list or a failure part way
    // leaves a table that later calls return as it is, without another try.
    if (values_) return values_;
    values_ = Table::make();
    const TablePtr config = requireConfig("QVTagsManagerConfig");
    const TablePtr files = config ? config->get("fileList").tableOr() : nullptr;
    if (!files) return values_;
    for (const Value& file : files->listValues()) {
        if (!file.isString()) continue;
        const Value document = QVTableToFile::sharedPtr()->read(file.asString(), engine::files::Folder::Resource);
        if (const TablePtr record = document.tableOr()) QVTable::merge(values_, QVTable::copy(record));
    }
    return values_;
}

Value QVTagsDefaults::typed(const std::string& key, engine::ValueType type) {
    const Value value = values()->get(key);
    // A missing key is nil, which matches none of the asked types, so it raises here too.
    if (value.type() != type)
        raiseAssertion("Default value for '" + key + "' with wrong type. Expected '" +
                       std::string(engine::typeName(type)) + "', got '" + typeText(value) + "'");
    return value;
}

void QVTagsDefaults::fetch(std::function<void(bool)> callback) {
    // The answer comes through a zero-delay timer instead of inside this call, and it is always
    // false because the defaults have nothing to fetch.
    QVTimer::start(0, Value([callback](const Args&) -> Args {
                       if (callback) callback(false);
                       return {};
                   }));
}

// ---- loading -------------------------------------------------------------------------------

QVTagsManager::QVTagsManager() {
    gtm_ = std::make_shared<QVGTM>();
    defaults_ = std::make_shared<QVTagsDefaults>();
    // The position in this list is the precedence in lookups. The providers are set up before the
    // data layer is pushed, so the tag manager has had its initGTM call when the stored pairs
    // arrive.
    providers_ = {QVOmniata::shared(), gtm_, defaults_};
    for (const auto& provider : providers_)
        provider->initGTM();
    pushDataLayer();
}

QVTagsManager::~QVTagsManager() = default;

QVTagsManager& QVTagsManager::shared() {
    auto& slot = sharedSlot();
    // The slot is filled only once the constructor has returned, so code running inside it still
    // gets null from sharedOrNull. If the constructor throws, the slot stays empty and the next
    // call tries again.
    if (!slot) slot = std::make_unique<QVTagsManager>();
    return *slot;
}
QVTagsManager* QVTagsManager::sharedOrNull() {
    return sharedSlot().get();
}
void QVTagsManager::resetShared() {
    // References obtained earlier from shared() are dangling after this.
    sharedSlot().reset();
}

void QVTagsManager::pushDataLayer() {
    dataLayer_ = QVTableToDisk::shared().read(kPersistentDataLayerFile, engine::files::Folder::Documents).tableOr();
    // No readable table on disk means starting with an empty layer, so dataLayer_ is never null
    // once the manager is built.
    if (!dataLayer_) dataLayer_ = Table::make();
    for (const auto& [key, value] : *dataLayer_) {
        // A stored pair the tag manager would refuse is left out (the file is outside input).
        if (!key.isString() || !QVGTM::isPushableValue(value)) {
            sendErrorHit("QVTagsManager: the data layer holds an invalid pair under '" + key.toString() + "'");
            // The refused pair is only skipped for the push; it stays in dataLayer_.
            continue;
        }
        gtm_->pushValue(key.asString(), value);
    }
}

// ---- lookups -------------------------------------------------------------------------------

Value QVTagsManager::lookup(const std::string& key, Value (RemoteConfigProvider::*getter)(const std::string&)) {
    for (const auto& provider : providers_) {
        if (!provider->hasLoadedData()) continue;
        Value value = ((*provider).*getter)(key);
        // Only nil moves on to the next provider: a boolean false or a number 0 from an earlier
        // provider is an answer and hides the later ones.
        if (!value.isNil()) return value;
    }
    return {};
}

Value QVTagsManager::getNumber(const std::string& key) {
    return lookup(key, &RemoteConfigProvider::getNumber);
}
Value QVTagsManager::getBoolean(const std::string& key) {
    return lookup(key, &RemoteConfigProvider::getBoolean);
}
Value QVTagsManager::getString(const std::string& key) {
    return lookup(key, &RemoteConfigProvider::getString);
}

Value QVTagsManager::getTableWithoutDefault(const std::string& key) {
    for (const auto& provider : providers_) {
        if (provider == defaults_ || !provider->hasLoadedData()) continue;
        const Value table = provider->getTable(key);
        if (table.isTable()) return table;
    }
    return {};
}

std::shared_ptr<TableView> QVTagsManager::getTable(const std::string& key) {
    // Read first, so a missing default table raises even when a provider has a remote one.
    const TablePtr defaults = defaults_->getTable(key).tableOr();
    const Value remoteValue = getTableWithoutDefault(key);
    const TablePtr remote = remoteValue.isTable() ? remoteValue.asTable() : defaults;
    auto view = QVTableProxy::new_(defaults);
    // The view keeps the two tables chosen now and does not ask the providers again. With no
    // remote table both are the defaults, so the types agree and no error hit is sent.
    view->setLookup([key, remote, defaults](TableView&, const Value& k) -> Value {
        const Value v = remote->get(k);
        const Value d = defaults->get(k);
        // With a default of 5, a remote 7 is answered as 7, while a remote "7" or an absent entry
        // sends the error hit and gives 5. A key unknown to the defaults, or one whose default is
        // false, passes the remote value through whatever its type, nil included.
        if (v.type() == d.type() || d.isNil() || d == Value(false)) return v;
        sendErrorHit("QVTagsManager: GTM table '" + key + "' has value with wrong type in key '" + k.toString() +
                     "'. Expected '" + typeText(d) + "' got '" + typeText(v) + "'");
        return d;
    });
    view->setWriteHandler(&QVTableProxy::readOnlyNewIndex);
    return view;
}

std::vector<std::pair<Value, Value>> QVTagsManager::remotePairs(const std::string& key) {
    const auto view = getTable(key);
    const TablePtr remote = getTableWithoutDefault(key).tableOr();
    std::vector<std::pair<Value, Value>> pairs;
    if (!remote) return pairs;
    for (const auto& [k, v] : *remote) {
        (void)v;
        // Reading through the view replaces a mistyped remote value by its default. Keys found
        // only in the defaults are not listed.
        pairs.emplace_back(k, view->read(k));
    }
    return pairs;
}

// ---- the data layer ------------------------------------------------------------------------

void QVTagsManager::pushValue(const std::string& key, const Value& value) {
    gtm_->pushValue(key, value);
}

void QVTagsManager::pushPersistentValue(const Value& key, const Value& value) {
    if (key.isNil() || value.isNil()) {
        if (configQV().debug)
            engine::log::info("QVTagsManager :: WARNING :: Trying to push with invalid key or value to data layer (key "
                              "type = " +
                              typeText(key) + ", value type = " + typeText(value) + ")");
        return;
    }
    // Refused before it is stored: a stored pair is pushed again at every start.
    assertThat(QVGTM::isPushableValue(value), "Trying to push an invalid value type to GTM");
    dataLayer_->set(key, value);
    QVTableToDisk::shared().write(Value(dataLayer_), kPersistentDataLayerFile, engine::files::Folder::Documents);
    gtm_->pushValue(key.toString(), value);
}

// ---- fetch and apply -----------------------------------------------------------------------

void QVTagsManager::fetch() {
    fetch(FetchParams{});
}

void QVTagsManager::fetch(FetchParams params) {
    struct Fetch {
        FetchParams params;
        TablePtr results = Table::make();
        std::size_t answers = 0;
        std::size_t expected = 0;
        TimerHandlePtr timer;
        bool over = false;
    };
    auto state = std::make_shared<Fetch>();
    state->params = std::move(params);
    state->expected = providers_.size();
    auto finishIfComplete = [](const std::shared_ptr<Fetch>& s) {
        // Answers that arrive before the timer exists are counted but cannot finish the round, so
        // onFinish never runs while providers are still being asked. The over flag lets just one
        // of onFinish and onTimeout happen.
        if (s->over || !s->timer || s->answers < s->expected) return;
        s->over = true;
        QVTimer::cancel(s->timer);
        if (s->params.onFinish) s->params.onFinish(s->results);
    };
    for (const auto& provider : providers_) {
        const std::string name = provider->name();
        provider->fetch([state, name, finishIfComplete](bool success) {
            state->results->set(name, success);
            // Failures count as answers too, so onFinish means that everyone replied, not that
            // everyone succeeded. Each provider must call back exactly once, since a second call
            // would be counted as another provider's answer.
            ++state->answers;
            finishIfComplete(state);
        });
    }
    state->timer = QVTimer::start(state->params.fetchTimeout, Value([state](const Args&) -> Args {
                                      if (state->over) return {};
                                      state->over = true;
                                      if (state->params.onTimeout) state->params.onTimeout();
                                      return {};
                                  }));
    // Covers the case where every provider answered synchronously in the loop above; no later
    // answer would then trigger the check.
    finishIfComplete(state);
}

TablePtr QVTagsManager::apply() {
    auto results = Table::make();
    for (const auto& provider : providers_)
        results->set(provider->name(), provider->apply());
    return results;
}

std::string QVTagsManager::remoteConfigStatus(bool fetched, const Value& applyResult) {
    const std::string freshness = fetched ? "fresh" : "old";
    // A nil or false apply result, such as the nil from the defaults, gives "default" even after a
    // successful fetch.
    if (!applyResult.truthy()) return "default";
    const TablePtr result = applyResult.tableOr();
    if (!result || !result->get("hasDeltaness").truthy()) return freshness;
    // Fetched, with hadData true and valuesChanged false, gives "fresh unchanged". If
    // valuesChanged is true or hadData is not, the result is "fresh new", or "old from cache" when
    // nothing was fetched.
    if (result->get("hadData") == Value(true) && !result->get("valuesChanged").truthy())
        return freshness + " unchanged";
    return freshness + (fetched ? " new" : " from cache");
}

void QVTagsManager::logFetchApplyAnalytics(const TablePtr& fetchResult, const TablePtr& applyResults) {
    for (const auto& provider : providers_) {
        const std::string name = provider->name();
        // A null result table, or a provider without an entry in it, is reported as not fetched.
        const bool fetched = fetchResult && fetchResult->get(name) == Value(true);
        const Value applied = applyResults ? applyResults->get(name) : Value();
        QVAnalytics::shared().logEvent(
            "qv_remote_config",
            Table::of({{"qv_remote_config_fetch", fetched ? 1 : 0},
                       {"qv_remote_config_status", remoteConfigStatus(fetched, applied)}}),
            name);
    }
}

} // namespace qv
