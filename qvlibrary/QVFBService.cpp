#include "qvlibrary/QVFBService.hpp"

#include "qvlibrary/QVAsyncData.hpp"

namespace qv {

using engine::Table;
using engine::TablePtr;
using engine::Value;

std::shared_ptr<QVFBService> QVFBService::new_(const TablePtr& config) {
    return std::make_shared<QVFBService>(config);
}

QVFBService::QVFBService(const TablePtr& config) {
    config_ = config ? config->deepCopy() : Table::make();
    if (!config_->get("filename").isString()) config_->set("filename", kDefaultFilename);
    const Value prefix = config_->get("notificationsPrefix");
    if (!prefix.isString() && !engine::isList(prefix.tableOr())) config_->set("notificationsPrefix", kDefaultPrefix);

    // The store announces exactly the four data keys, a key without value included.
    auto notifications = Table::make();
    for (const char* key : kDataKeys)
        notifications->set(key, true);
    auto storeConfig = Table::of({{"filename", config_->get("filename")},
                                  {"notificationsPrefix", config_->get("notificationsPrefix")},
                                  {"dataNotifications", Value(notifications)},
                                  {"shouldNotifyNils", true},
                                  {"staticFields", true}});
    store_ = QVAsyncData::new_(storeConfig);
}

void QVFBService::start() {
    started_ = true;
    store_->restoreLocalData();
}

void QVFBService::stop() {
    started_ = false;
    store_->hibernateData();
}

void QVFBService::broadcastCurrentState() {
    store_->notifyAllCurrentData();
}

} // namespace qv
