/*
 * Owns the single set of interactions by id and the private centre on which they listen. The first
 * call to shared() loads the usage document and builds the interactions from the config module;
 * perform and reset then find one by id and pass the work to it.
 */
#include "qvlibrary/QVInteractionManager.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVRequire.hpp"

namespace qv {

using engine::TablePtr;
using engine::Value;

namespace {

std::unique_ptr<QVInteractionManager>& slot() {
    static std::unique_ptr<QVInteractionManager> s;
    return s;
}

void noSuchInteraction(const std::string& id) {
    printWarning("QVInteractionManager :: WARNING :: no such interaction \"" + id + "\".");
}

} // namespace

QVInteractionManager& QVInteractionManager::shared() {
    auto& s = slot();
    if (!s) {
        QVInteractionUsageData::document();
        // Stored in the slot before init() runs, so code reached from init() that calls shared()
        // gets this instance, perhaps half filled, and does not build another.
        s = std::make_unique<QVInteractionManager>();
        s->init();
    }
    return *s;
}

QVInteractionManager* QVInteractionManager::sharedOrNull() {
    return slot().get();
}

// Both go together: interactions that outlived the document would keep recording into tables it no
// longer holds.
void QVInteractionManager::resetShared() {
    slot().reset();
    QVInteractionUsageData::resetShared();
}

// The reference is good only until resetShared() destroys the manager.
QVNotification& QVInteractionManager::notificationCenter() {
    return *shared().centre;
}

const std::shared_ptr<QVNotification>& QVInteractionManager::notificationCenterPtr() {
    return shared().centre;
}

void QVInteractionManager::addInteraction(const std::string& id, const TablePtr& config) {
    QVInteractionPtr made = QVInteraction::new_(id, config);
    // Uses the same table and observer that init registered. Were the old interaction left
    // listening, one event would be recorded twice, as both share the usage table of this id.
    if (auto old = interaction(id)) centre->deregister(Value(old->notificationListener), Value(old));
    interactions[id] = made;
    made->init(centre);
}

void QVInteractionManager::init() {
    const TablePtr module = require(configQV().libConfigPath + "QVInteractionConfig").tableOr();
    const TablePtr all = module ? module->get("interactions").tableOr() : nullptr;
    // Without an interactions table the manager stays empty and usable.
    if (!all) return;
    for (const auto& [id, config] : *all)
        if (TablePtr table = config.tableOr()) addInteraction(id.toString(), table);
}

QVInteractionPtr QVInteractionManager::interaction(const std::string& id) const {
    auto it = interactions.find(id);
    return it == interactions.end() ? nullptr : it->second;
}

// True means that the criteria held and performAction was called, not that anything was shown.
bool QVInteractionManager::perform(const std::string& id, const TablePtr& params) {
    QVInteractionPtr found = shared().interaction(id);
    if (!found) {
        noSuchInteraction(id);
        return false;
    }
    if (!found->criteriaAreMet()) return false;
    found->performAction(params);
    return true;
}

void QVInteractionManager::reset(const std::string& id) {
    if (QVInteractionPtr found = shared().interaction(id)) found->reset();
    else noSuchInteraction(id);
}

} // namespace qv
