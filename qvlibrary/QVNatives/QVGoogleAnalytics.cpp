/*
 * Passes web analytics calls to a native plug-in, one method per plug-in operation. make picks the
 * tracker for the current store. The operations all go through call, which does nothing without a
 * plug-in, so neither they nor their callers need a test of their own. Arguments are passed by
 * position, and a nil one keeps its place.
 */
#include "qvlibrary/QVNatives/QVGoogleAnalytics.hpp"

#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVNativePluginLoader.hpp"
#include "qvlibrary/QVPluginWrappers/QVAnalyticsPluginSubstitutes.hpp"
#include "qvlibrary/QVWPWrappers/QVGAWrapper.hpp"

namespace qv {

using engine::Args;
using engine::Value;

QVGoogleAnalytics::QVGoogleAnalytics(Value plugin) : plugin_(std::move(plugin)) {}

Value QVGoogleAnalytics::findPlugin() {
    return QVNativePluginLoader::findPlugin(kGoogleAnalyticsPluginName, true);
}

// The store is tested first, so on microsoft the plug-in is neither looked up nor reported
// missing. An unknown store compares unequal and gets the plug-in tracker.
std::unique_ptr<WebAnalyticsTracker> QVGoogleAnalytics::make() {
    if (QVConfigSelectorByStore::shared().getCurrentStore() == "microsoft") return std::make_unique<QVGAWrapper>();
    return std::make_unique<QVGoogleAnalytics>(findPlugin());
}

// Gives the first result, or nil when there is no plug-in, no such function or no result.
Value QVGoogleAnalytics::call(const char* operation, const Args& args) {
    if (plugin_.isNil()) return {};
    Args results = QVNativePluginLoader::call(plugin_, operation, args);
    return results.empty() ? Value() : results.front();
}

void QVGoogleAnalytics::newTracker(const Value& propertyId) {
    call("newTracker", {propertyId});
}
void QVGoogleAnalytics::setScreenName(const Value& screenName) {
    call("setScreenName", {screenName});
}
void QVGoogleAnalytics::sendViewHit() {
    call("sendViewHit", {});
}
void QVGoogleAnalytics::dispatchLocalHits() {
    call("dispatchLocalHits", {});
}
// The one operation whose answer is passed back; it is nil without a plug-in, which is not the
// same as false.
Value QVGoogleAnalytics::isDryRunEnabled() {
    return call("isDryRunEnabled", {});
}
void QVGoogleAnalytics::setDryRun(const Value& enabled) {
    call("setDryRun", {enabled});
}
void QVGoogleAnalytics::setLocalDispatchPeriod(const Value& seconds) {
    call("setLocalDispatchPeriod", {seconds});
}
void QVGoogleAnalytics::setAppOptOut(const Value& optOut) {
    call("setAppOptOut", {optOut});
}
void QVGoogleAnalytics::setSampleRate(const Value& rate) {
    call("setSampleRate", {rate});
}
void QVGoogleAnalytics::setSessionTimeout(const Value& timeout) {
    call("setSessionTimeout", {timeout});
}
void QVGoogleAnalytics::sendSocialHit(const Value& network, const Value& action, const Value& target) {
    call("sendSocialHit", {network, action, target});
}
// value comes second here but last in sendEventHit. The parameters all have the same type, so the
// compiler does not notice a swapped pair.
void QVGoogleAnalytics::sendTimingHit(const Value& category, const Value& value, const Value& name,
                                      const Value& label) {
    call("sendTimingHit", {category, value, name, label});
}
void QVGoogleAnalytics::sendEventHit(const Value& category, const Value& action, const Value& label,
                                     const Value& value) {
    call("sendEventHit", {category, action, label, value});
}
void QVGoogleAnalytics::sendPurchaseHit(const Value& productId, const Value& price, const Value& currencyCode) {
    call("sendPurchaseHit", {productId, price, currencyCode});
}
void QVGoogleAnalytics::sendErrorHit(const Value& description) {
    call("sendErrorHit", {description});
}

} // namespace qv
