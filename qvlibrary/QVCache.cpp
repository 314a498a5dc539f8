/*
 * Implements first-in, first-out pools and an owner's map from id to pool. Taking or adding by id
 * goes through getCacheForId, which makes a missing pool, while the cleanup calls work on existing
 * pools alone.
 */
#include "qvlibrary/QVCache.hpp"

#include <algorithm>

namespace qv {

bool CachePool::addObjectToCache(const engine::Value& object) {
    // Checked before the capacity, so a full pool still answers true for an object it holds: with
    // size 2 and a, b pooled, adding b gives true and adding c gives false.
    if (std::find(objects_.begin(), objects_.end(), object) != objects_.end()) return true;
    if (objects_.size() >= size_) return false;
    objects_.push_back(object);
    return true;
}

engine::Value CachePool::getObjectFromCache() {
    if (objects_.empty()) return {};
    engine::Value oldest = objects_.front();
    objects_.erase(objects_.begin());
    return oldest;
}

void CachePool::cleanupCache(const CacheCleanup& callback) {
    // Emptied first, so a callback that pools an object again finds room.
    std::vector<engine::Value> pooled;
    pooled.swap(objects_);
    if (callback)
        for (const auto& object : pooled)
            callback(object);
}

CachePoolPtr CacheOwner::addCacheForId(const engine::Value& id, std::size_t size) {
    auto pool = std::make_shared<CachePool>(size);
    // A replaced pool is not cleaned up, and it lives on for whoever still holds its pointer.
    caches[id] = pool;
    return pool;
}

CachePoolPtr CacheOwner::getCacheForId(const engine::Value& id) {
    auto found = caches.find(id);
    if (found != caches.end()) return found->second;
    return addCacheForId(id, kDefaultCacheSize);
}

engine::Value CacheOwner::getObjectFromCacheId(const engine::Value& id) {
    return getCacheForId(id)->getObjectFromCache();
}

bool CacheOwner::addObjectToCacheId(const engine::Value& id, const engine::Value& object) {
    return getCacheForId(id)->addObjectToCache(object);
}

void CacheOwner::cleanupCacheId(const engine::Value& id, const CacheCleanup& callback) {
    auto found = caches.find(id);
    if (found != caches.end()) found->second->cleanupCache(callback);
}

void CacheOwner::cleanupAllCaches(const CacheCleanup& callback) {
    for (auto& [id, pool] : caches)
        pool->cleanupCache(callback);
}

CachePoolPtr QVCache::newCache(const engine::Value&, std::size_t size) {
    return std::make_shared<CachePool>(size);
}

void QVCache::addCaches(CacheOwner& owner) {
    // Drops the owner's pools without running a cleanup callback on their objects.
    owner.caches.clear();
}

} // namespace qv
