/*
 * Keeps nothing between calls: each one asks the bridge again, and a non-text answer becomes an
 * empty text.
 */
#include "qvlibrary/QVWPWrappers/SystemInfoWrapper.hpp"

#include "qvlibrary/QVWPWrappers/WPBridge.hpp"

namespace qv {

std::string SystemInfoWrapper::getAnonId() {
    engine::Value id = WPBridge::call("WP8-getAnonId");
    return id.isString() ? id.asString() : std::string();
}

} // namespace qv
