/*
 * Forwards analytics events and purchases to a plug-in and logs the query of a deferred app link
 * as an analytics event. The constructor loads the client, then the plug-in, runs init and last
 * asks for the link, whose answer comes back through onDeferredAppLink. shared keeps the one
 * instance in a slot that resetShared empties.
 */
#include "qvlibrary/QVNatives/QVFacebookAppEvents.hpp"

#include "qvlibrary/QVFB.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVNativePluginLoader.hpp"
#include "qvlibrary/QVOmniata.hpp"
#include "qvlibrary/QVPluginWrappers/QVBackEndPluginSubstitutes.hpp"

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {
std::shared_ptr<QVFacebookAppEvents>& sharedSlot() {
    static std::shared_ptr<QVFacebookAppEvents> module;
    return module;
}
} // namespace

QVFacebookAppEvents::QVFacebookAppEvents() {
    QVFB::load();
    // The flag telling plug-in from substitute is dropped, as both take the same calls.
    plugin_ = QVNativePluginLoader::loadPlugin(
                  PluginRequest{kAppEventsPluginName, {"init", "logPurchase", "fetchDeferredAppLink", "track"}})
                  .first;
    QVNativePluginLoader::call(plugin_, "init");
    // The handler holds a bare this and the plug-in may answer after the object is gone, so it
    // tests the flag, which the destructor clears, before touching any member.
    std::weak_ptr<bool> alive = alive_;
    QVNativePluginLoader::call(plugin_, "fetchDeferredAppLink",
                               {Value([this, alive](const Args& args) -> Args {
                                   if (!alive.expired() && *alive.lock()) onDeferredAppLink(args.empty() ? Value() : args[0]);
                                   return {};
                               })});
}

QVFacebookAppEvents::~QVFacebookAppEvents() {
    *alive_ = false;
}

const std::shared_ptr<QVFacebookAppEvents>& QVFacebookAppEvents::shared() {
    auto& slot = sharedSlot();
    if (!slot) slot = std::make_shared<QVFacebookAppEvents>();
    registerOnceWith(QVAnalytics::shared(), slot);
    return slot;
}

void QVFacebookAppEvents::resetShared() {
    sharedSlot().reset();
}

void QVFacebookAppEvents::track(const std::string& eventName, const TablePtr& parameters) {
    if (configQV().debug) return;
    const std::string text = encodeEventParameters(parameters, false);
    QVNativePluginLoader::call(plugin_, "track", {Value(eventName), Value(text)});
}

void QVFacebookAppEvents::logPurchase(const std::string& productId, double price, const std::string& currencyCode,
                                      const TablePtr&) {
    QVNativePluginLoader::call(plugin_, "logPurchase", {Value(productId), Value(price), Value(currencyCode)});
}

TablePtr QVFacebookAppEvents::parseQuery(const std::string& query) {
    auto pairs = Table::make();
    std::size_t start = 0;
    // For a=1&&b=x=y the items are a=1, an empty one and b=x=y, giving a the value 1 and b the
    // value x=y. start moves past each separator, and after the last item to query.size() + 1,
    // which ends the loop.
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        const std::string item = query.substr(start, end - start);
        const std::size_t equals = item.find('=');
        if (equals != std::string::npos && equals > 0) pairs->set(item.substr(0, equals), item.substr(equals + 1));
        start = end + 1;
    }
    return pairs;
}

void QVFacebookAppEvents::onDeferredAppLink(const Value& link) {
    const TablePtr record = link.tableOr();
    const Value query = record ? record->get("query") : Value();
    if (!query.isString()) return;
    QVAnalytics::shared().logEvent("qv_attribution", parseQuery(query.asString()));
}

} // namespace qv
