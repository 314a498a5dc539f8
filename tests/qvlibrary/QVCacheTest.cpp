/*
 * Exercises a pool of objects by itself and through an owner that keeps pools under ids. The first
 * two tests fill a small pool past or up to its capacity and empty it again, once by taking
 * objects out and once by a cleanup. The last test leads one owner through creation, cleanup,
 * replacement and reset of its pools, so each step builds on what the steps before it left.
 */
#include "qvlibrary/QVCache.hpp"

#include <gtest/gtest.h>

using engine::Table;
using engine::Value;

namespace {

TEST(QVCacheTest, PoolIsFirstInFirstOutWithACapacity) {
    auto pool = qv::QVCache::newCache(Value(), 2);
    // The tables are all empty yet count as different objects; if they compared equal, b would
    // pass as already pooled and the size would stay 1.
    const Value a(Table::make()), b(Table::make()), c(Table::make());
    EXPECT_TRUE(pool->addObjectToCache(a));
    EXPECT_TRUE(pool->addObjectToCache(b));
    EXPECT_FALSE(pool->addObjectToCache(c));
    EXPECT_TRUE(pool->addObjectToCache(a)); // already pooled: nothing changes
    EXPECT_EQ(pool->objects().size(), 2u);
    EXPECT_EQ(pool->getObjectFromCache(), a);
    EXPECT_EQ(pool->getObjectFromCache(), b);
    EXPECT_TRUE(pool->getObjectFromCache().isNil());
}

TEST(QVCacheTest, CleanupCallsBackInPoolOrderAndLeavesThePoolUsable) {
    auto pool = qv::QVCache::newCache(Value(), 3);
    pool->addObjectToCache("x");
    pool->addObjectToCache("y");
    std::vector<Value> seen;
    pool->cleanupCache([&](const Value& v) { seen.push_back(v); });
    EXPECT_EQ(seen, (std::vector<Value>{"x", "y"}));
    EXPECT_TRUE(pool->objects().empty());
    // size() is the capacity, not the number of pooled objects, so it is still 3 after the
    // cleanup.
    EXPECT_EQ(pool->size(), 3u);
    EXPECT_TRUE(pool->addObjectToCache("z"));
    pool->cleanupCache();
    EXPECT_TRUE(pool->objects().empty());
}

TEST(QVCacheTest, PoolsById) {
    qv::CacheOwner owner;
    qv::QVCache::addCaches(owner);
    EXPECT_TRUE(owner.getObjectFromCacheId("bullets").isNil());
    // Asking for an object under an unknown id gave nil but also made the pool, with the default
    // capacity.
    ASSERT_EQ(owner.caches.count(Value("bullets")), 1u);
    EXPECT_EQ(owner.caches.at(Value("bullets"))->size(), qv::kDefaultCacheSize);

    owner.addCacheForId("sparks", 1);
    EXPECT_TRUE(owner.addObjectToCacheId("sparks", 1));
    EXPECT_FALSE(owner.addObjectToCacheId("sparks", 2));
    EXPECT_TRUE(owner.addObjectToCacheId("bullets", 3));

    // A cleanup, unlike a get, must not create the pool it is asked for.
    owner.cleanupCacheId("nothing");
    EXPECT_EQ(owner.caches.count(Value("nothing")), 0u);

    std::vector<Value> cleaned;
    owner.cleanupAllCaches([&](const Value& v) { cleaned.push_back(v); });
    // One object from each pool: 1 from sparks and 3 from bullets, as 2 was refused.
    EXPECT_EQ(cleaned.size(), 2u);
    EXPECT_TRUE(owner.getObjectFromCacheId("sparks").isNil());

    // A new pool under an id replaces the old one.
    owner.addObjectToCacheId("bullets", 4);
    auto fresh = owner.addCacheForId("bullets", 5);
    EXPECT_TRUE(fresh->objects().empty());
    EXPECT_EQ(owner.getCacheForId("bullets"), fresh);
    // A second addCaches on the same owner drops the pools it had.
    qv::QVCache::addCaches(owner);
    EXPECT_TRUE(owner.caches.empty());
}

} // namespace
