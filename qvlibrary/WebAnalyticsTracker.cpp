/*
 * Turns every tracker call into at most one log line and keeps no state, so the methods can run in
 * any order and a setter changes no later line or answer. A method first checks the arguments
 * whose type it insists on, then builds its text and hands it to print(), which adds the common
 * prefix. Arguments without such a check pass through text() or number(), where an unfit value
 * becomes empty text instead of an error.
 */
#include "qvlibrary/WebAnalyticsTracker.hpp"

#include "engine/core/Log.hpp"
#include "qvlibrary/QVAssert.hpp"

namespace qv {

using engine::Value;

namespace {

void print(const std::string& line) {
    engine::log::info("QVAnalytics :: debug :: " + line);
}
std::string text(const Value& v) {
    return v.isString() ? v.asString() : std::string();
}
std::string number(const Value& v) {
    // A nil or text argument gives empty text here, so optional numbers need no check by the
    // caller.
    return v.isNumber() ? engine::formatNumber(v.asNumber()) : std::string();
}
// Raises an error that names the operation when the condition is false, so nothing is printed for
// a rejected call.
void require(bool condition, const char* operation, const char* what) {
    if (!condition) raiseError("PrintingAnalyticsTracker", operation, what);
}

} // namespace

void PrintingAnalyticsTracker::newTracker(const Value& propertyId) {
    require(propertyId.isString(), "newTracker", "id must be text");
    // The tracking id is a setting: it stays out of the console.
    print("Creating new tracker with id: ***");
}
void PrintingAnalyticsTracker::setScreenName(const Value& screenName) {
    // Numbers are accepted beside text, which is why the line is built with toString() and not
    // with text().
    require(screenName.isString() || screenName.isNumber(), "setScreenName", "name must be text or a number");
    print("Setting screen name: " + screenName.toString());
}
void PrintingAnalyticsTracker::sendViewHit() {
    print("Sending view hit");
}
void PrintingAnalyticsTracker::dispatchLocalHits() {
    print("Dispatching local hits");
}
Value PrintingAnalyticsTracker::isDryRunEnabled() {
    print("Is dry run enabled ? yes");
    // The answer is fixed, whatever setDryRun() was given, because this tracker has nothing it
    // could send.
    return Value(true);
}
void PrintingAnalyticsTracker::setDryRun(const Value& enabled) {
    print("Setting dry run to " + enabled.toString());
}
void PrintingAnalyticsTracker::setLocalDispatchPeriod(const Value& seconds) {
    require(seconds.isNumber(), "setLocalDispatchPeriod", "period must be a number");
    print("Setting dispatch period: " + number(seconds));
}
void PrintingAnalyticsTracker::setAppOptOut(const Value& optOut) {
    print("Setting opt out to " + optOut.toString());
}
void PrintingAnalyticsTracker::setSampleRate(const Value& rate) {
    require(rate.isNumber(), "setSampleRate", "rate must be a number");
    print("Setting sample rate to " + number(rate));
}
void PrintingAnalyticsTracker::sendSocialHit(const Value& network, const Value& action, const Value& target) {
    print("Sending social hit - " + text(network) + " " + text(action) + " " + text(target));
}
void PrintingAnalyticsTracker::sendTimingHit(const Value& category, const Value& value, const Value& name,
                                             const Value& label) {
    print("Sending timing hit - " + text(category) + " " + number(value) + " " + text(name) + " " + text(label));
}
void PrintingAnalyticsTracker::sendEventHit(const Value& category, const Value& action, const Value& label,
                                            const Value& value) {
    // The separators stay when a part is empty: category "menu", action "open", a nil label and
    // value 3 print "menu open  3", with two spaces before the number.
    print("Sending event hit - " + text(category) + " " + text(action) + " " + text(label) + " " + number(value));
}
void PrintingAnalyticsTracker::sendPurchaseHit(const Value& productId, const Value& price,
                                               const Value& currencyCode) {
    // The check has to come first, because the product id is then read with asString() directly,
    // without the fallback of text(). Price and currency are optional and may print as empty text.
    require(productId.isString(), "sendPurchaseHit", "product id must be text");
    print("Sending purchase hit: " + productId.asString() + " - " + number(price) + " " + text(currencyCode));
}
void PrintingAnalyticsTracker::sendErrorHit(const Value& description) {
    print("Sending error hit: " + text(description));
}

} // namespace qv
