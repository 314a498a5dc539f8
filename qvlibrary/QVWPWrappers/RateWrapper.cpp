/*
 * Counts each rating request before sending it, so the count rises even when no runtime receives
 * the event.
 */
#include "qvlibrary/QVWPWrappers/RateWrapper.hpp"

#include "qvlibrary/QVWPWrappers/WPBridge.hpp"

namespace qv {

namespace {
int gCalls = 0;
}

void RateWrapper::rate() {
    ++gCalls;
    WPBridge::call("WP8-rateApp");
}

int RateWrapper::rateCalls() {
    return gCalls;
}

} // namespace qv
