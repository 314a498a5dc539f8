#pragma once
// The async data store: a key/value document in memory whose every change is announced as a
// signal of the shared notification centre (crumbs: the store's prefix followed by the key's path,
// arguments: the value and the key), saved as one JSON document through the table-to-disk store
// and restored from it on demand.

#include "engine/core/Value.hpp"

#include <memory>
#include <string>

namespace qv {

class AsyncDataStore;

struct QVAsyncData {
    /// "qvasyncdata.json"
    static const char* defaultFileName() { return "qvasyncdata.json"; }
    /// A new store over a tidied deep copy of `config` {filename, dataNotifications,
    /// notificationsPrefix, shouldNotifyNils, staticFields}; nothing is read from disk yet.
    static std::shared_ptr<AsyncDataStore> new_(const engine::TablePtr& config = nullptr);
    /// The saved document (default "qvasyncdata.json") without a store: with no key the whole map
    /// (an empty map when there is none), else that key's value.
    static engine::Value peekDataFile(const engine::Value& key = {}, const std::string& filename = {});
};

class AsyncDataStore {
public:
    explicit AsyncDataStore(const engine::TablePtr& config);

    /// With no key a read-only view of the whole map; else the key's value (records by reference).
    engine::Value getLocalData(const engine::Value& key = {}) const;
    /// Stores and announces the value when the current one is a record or list, or differs.
    void writeLocalData(const engine::Value& key, const engine::Value& value);
    /// Empties the map, then announces every key that has a path.
    void clearLocalData();
    /// The live map that overwriteSavedData saves.
    const engine::TablePtr& localData() const { return data_; }
    /// Writes the whole map as the document `filename` in the documents folder.
    void overwriteSavedData();
    /// clearLocalData, then writes each entry of the saved document with writeLocalData.
    void restoreLocalData();
    /// overwriteSavedData, then clearLocalData.
    void hibernateData();
    void writeLocalDataAndSave(const engine::Value& key, const engine::Value& value);
    void clearLocalDataAndSave();
    /// Announces one key.
    void sendDataNotification(const engine::Value& key);
    /// Announces every key of `dataNotifications`.
    void notifyAllCurrentData();
    /// Posts the signal of the prefix followed by `path` with (value, key).
    void notifyWithPrefix(const engine::Value& path, const engine::Value& value, const engine::Value& key);

    /// The tidied configuration (`config`).
    const engine::TablePtr& config() const { return config_; }

private:
    engine::TablePtr config_;
    engine::TablePtr data_ = engine::Table::make();
};

} // namespace qv
