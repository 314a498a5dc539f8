/*
 * Keeps a key/value map in memory and announces its changes through the shared notification
 * centre. A write goes through writeLocalData to sendDataNotification, which finds the key's path,
 * and on to notifyWithPrefix, which posts the signal. Saving and restoring are separate steps on a
 * document in the documents folder, so memory and disk may differ until one of them is called.
 */
#include "qvlibrary/QVAsyncData.hpp"

#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVTableProxy.hpp"
#include "qvlibrary/QVTableToDisk.hpp"

namespace qv {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

std::string fileNameOf(const TablePtr& config) {
    return config->get("filename").stringOr(QVAsyncData::defaultFileName());
}

} // namespace

std::shared_ptr<AsyncDataStore> QVAsyncData::new_(const TablePtr& config) {
    return std::make_shared<AsyncDataStore>(config);
}

Value QVAsyncData::peekDataFile(const Value& key, const std::string& filename) {
    Value stored = QVTableToDisk::shared().read(filename.empty() ? defaultFileName() : filename,
                                                engine::files::Folder::Documents);
    // A missing document, or one that is not a table, counts as an empty map, so asking for a key
    // then gives nil.
    TablePtr map = stored.isTable() ? stored.asTable() : Table::make();
    if (key.isNil()) return Value(map);
    return map->get(key);
}

AsyncDataStore::AsyncDataStore(const TablePtr& config) {
    // A deep copy, because tidying and the paths added later by sendDataNotification change this
    // record and must not reach the caller's.
    config_ = config ? config->deepCopy() : Table::make();
    if (!config_->get("filename").isString()) config_->set("filename", QVAsyncData::defaultFileName());

    TablePtr notifications = config_->get("dataNotifications").tableOr();
    if (!notifications) notifications = Table::make();
    for (const auto& k : notifications->keys()) {
        const Value v = notifications->get(k);
        // Brings each path to list form: {score = true, coins = "wallet"} becomes {score =
        // {"score"}, coins = {"wallet"}}. Paths that are already lists stay as they are.
        if (v == Value(true))
            notifications->set(k, Value(Table::list({k})));
        else if (v.isString())
            notifications->set(k, Value(Table::list({v})));
    }
    config_->set("dataNotifications", Value(notifications));

    const Value prefix = config_->get("notificationsPrefix");
    // A single text becomes a list of one crumb; a value that is neither text nor list becomes an
    // empty list, which leaves signals with the key's path alone.
    if (prefix.isString())
        config_->set("notificationsPrefix", Value(Table::list({prefix})));
    else if (!engine::isList(prefix.tableOr()))
        config_->set("notificationsPrefix", Value(Table::make()));

    // Only real booleans are kept: a number or text here is replaced by the default.
    if (!config_->get("shouldNotifyNils").isBoolean()) config_->set("shouldNotifyNils", true);
    if (!config_->get("staticFields").isBoolean()) config_->set("staticFields", false);
}

Value AsyncDataStore::getLocalData(const Value& key) const {
    // The whole map is given read-only so that changes to its entries go through writeLocalData
    // and are announced.
    if (key.isNil()) return Value(QVTableProxy::newReadOnly(data_));
    return data_->get(key);
}

void AsyncDataStore::writeLocalData(const Value& key, const Value& value) {
    if (key.isNil()) return;
    const Value current = data_->get(key);
    // Equal plain values are dropped silently, as is nil for an absent key. A current record or
    // list is always announced, since callers hold it by reference and may have changed its
    // contents in place.
    if (!current.isTable() && current == value) return;
    data_->set(key, value);
    sendDataNotification(key);
}

void AsyncDataStore::clearLocalData() {
    // A new map replaces the old one, so whoever still holds the old table keeps its entries. The
    // saved document is untouched.
    data_ = Table::make();
    notifyAllCurrentData();
}

void AsyncDataStore::overwriteSavedData() {
    QVTableToDisk::shared().write(Value(data_ ? data_ : Table::make()), fileNameOf(config_),
                                  engine::files::Folder::Documents);
}

void AsyncDataStore::restoreLocalData() {
    // Keys with a path are first announced as cleared (unless nils are silenced), then again with
    // their restored values. Without a saved document the store stays empty.
    clearLocalData();
    Value stored = QVTableToDisk::shared().read(fileNameOf(config_), engine::files::Folder::Documents);
    if (!stored.isTable()) return;
    for (const auto& [k, v] : *stored.asTable())
        writeLocalData(k, v);
}

void AsyncDataStore::hibernateData() {
    // The order matters: clearing first would save an empty map over the data.
    overwriteSavedData();
    clearLocalData();
}

void AsyncDataStore::writeLocalDataAndSave(const Value& key, const Value& value) {
    // The save follows even when the write found nothing to change.
    writeLocalData(key, value);
    overwriteSavedData();
}

void AsyncDataStore::clearLocalDataAndSave() {
    clearLocalData();
    overwriteSavedData();
}

void AsyncDataStore::sendDataNotification(const Value& key) {
    TablePtr notifications = config_->get("dataNotifications").asTable();
    Value path = notifications->get(key);
    // A key without a path gets itself as path on its first announcement, and the path is kept so
    // that notifyAllCurrentData covers the key from then on. With staticFields set, such a key
    // stays silent.
    if (path.isNil() && !config_->get("staticFields").truthy()) {
        path = Value(Table::list({key}));
        notifications->set(key, path);
    }
    if (path.isNil()) return;
    const Value value = data_->get(key);
    // With shouldNotifyNils false, a removed or cleared key sends nothing.
    if (config_->get("shouldNotifyNils").truthy() || !value.isNil()) notifyWithPrefix(path, value, key);
}

void AsyncDataStore::notifyAllCurrentData() {
    TablePtr notifications = config_->get("dataNotifications").asTable();
    for (const auto& k : notifications->keys())
        sendDataNotification(k);
}

void AsyncDataStore::notifyWithPrefix(const Value& path, const Value& value, const Value& key) {
    // Built as a fresh list so the configured prefix and path stay unchanged: prefix {"game"} and
    // path {"player", "coins"} give {"game", "player", "coins"}. A path that is not a table is
    // added as one crumb.
    auto signal = Table::make();
    if (TablePtr prefix = config_->get("notificationsPrefix").tableOr())
        for (const auto& crumb : prefix->listValues())
            signal->push(crumb);
    if (TablePtr crumbs = path.tableOr())
        for (const auto& crumb : crumbs->listValues())
            signal->push(crumb);
    else if (!path.isNil())
        signal->push(path);
    QVNotification::shared().notify(Value(signal), {value, key});
}

} // namespace qv
