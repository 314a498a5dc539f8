#include "qvlibrary/QVTagsManager.hpp"

namespace qv {

engine::TablePtr QVTagsManager::apply() {
    return engine::Table::make();
}

void QVTagsManager::fetch(const std::function<void(const engine::TablePtr&)>& onFinish,
                          const std::function<void()>&) {
    if (onFinish) onFinish(engine::Table::make());
}

void QVTagsManager::logFetchApplyAnalytics(const engine::TablePtr&, const engine::TablePtr&) {}

engine::TablePtr& QVTagsManager::tags() {
    static engine::TablePtr tags = engine::Table::make();
    return tags;
}

engine::Value QVTagsManager::getTag(const std::string& name) {
    return tags()->get(name);
}

} // namespace qv
