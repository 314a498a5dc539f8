#pragma once
// What the interstitial and rewarded-video managers share about impressions: the native key store
// "QVNPersistence" (loaded through the native plug-in loader, with its printing substitute when
// the plug-in is missing, whose every answer is nothing), a new impression identifier stored
// there under "impressionUniqueId", and the report of a tap on the ad.

#include "engine/core/Value.hpp"

#include <string>

namespace qv {

inline constexpr const char* kNativeKeyStorePlugin = "QVNPersistence";
inline constexpr const char* kImpressionUniqueIdKey = "impressionUniqueId";
inline constexpr const char* kImpressionClickedKey = "impressionClicked";

struct AdImpressions {
    /// The key store's value of the key, or nil.
    static engine::Value retrieveKey(const std::string& key);
    static void storeKey(const std::string& key, const engine::Value& value);
    /// A new identifier (QVUtil::generateUniqueString), stored under "impressionUniqueId".
    static std::string newImpressionId();
    /// Logs "qv_ads_impression_clicked" with {"qv_impression_id": lastImpressionId} and asks the
    /// key store for "impressionClicked" (the native side's mark; the answer is not used here).
    static void reportClick(const std::string& lastImpressionId);
    /// Forgets the loaded key store (a restarted library, tests).
    static void reset();
};

} // namespace qv
