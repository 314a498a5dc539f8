#pragma once
// Pools of reusable objects, each with a capacity: free-standing pools (QVCache::newCache), or
// pools by id on an owner (a CacheOwner, set up by QVCache::addCaches). Pooled objects are held
// strongly until they are taken out or the pool is cleaned up; cleaning up leaves the pool usable.

#include "engine/core/Value.hpp"

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace qv {

/// Called with each pooled object when a pool is cleaned up.
using CacheCleanup = std::function<void(const engine::Value& object)>;

class CachePool : public engine::Object {
public:
    explicit CachePool(std::size_t size) : size_(size) {}
    std::string_view typeName() const override { return "QVCache"; }

    /// True without change when the object is already pooled; false when the pool is full;
    /// otherwise the object is appended and the result is true.
    bool addObjectToCache(const engine::Value& object);
    /// Removes and gives the oldest pooled object; nil when the pool is empty.
    engine::Value getObjectFromCache();
    /// Calls `callback` with each pooled object, oldest first, then empties the pool.
    void cleanupCache(const CacheCleanup& callback = {});

    const std::vector<engine::Value>& objects() const { return objects_; }
    std::size_t size() const { return size_; }

private:
    std::vector<engine::Value> objects_;
    std::size_t size_;
};
using CachePoolPtr = std::shared_ptr<CachePool>;

/// Capacity of a pool made on demand for an id.
inline constexpr std::size_t kDefaultCacheSize = 10;

/// What an owner of pools by id carries (the owner operations of QVCache).
class CacheOwner {
public:
    virtual ~CacheOwner() = default;

    /// A new empty pool under the id, replacing any pool that was there.
    CachePoolPtr addCacheForId(const engine::Value& id, std::size_t size = kDefaultCacheSize);
    /// The pool under the id, made with capacity 10 when there is none.
    CachePoolPtr getCacheForId(const engine::Value& id);
    engine::Value getObjectFromCacheId(const engine::Value& id);
    bool addObjectToCacheId(const engine::Value& id, const engine::Value& object);
    /// Cleans up the pool under the id; nothing (and no pool made) when there is none.
    void cleanupCacheId(const engine::Value& id, const CacheCleanup& callback = {});
    /// Cleans up every pool of the owner.
    void cleanupAllCaches(const CacheCleanup& callback = {});

    /// The pools by id.
    std::unordered_map<engine::Value, CachePoolPtr, engine::ValueHash> caches;
};

struct QVCache {
    /// A new empty pool with that capacity (the owner is not used).
    static CachePoolPtr newCache(const engine::Value& owner, std::size_t size);
    /// Gives the owner an empty set of pools (replacing any it had).
    static void addCaches(CacheOwner& owner);
};

} // namespace qv
