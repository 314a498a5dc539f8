/*
 * Checks how an ad object is bound to a network and how the storage groups ad objects by that
 * network. Conversion comes first, since the storage refuses an ad object without a network.
 * Adding and removing then update the set kept for the network and run the matching observer list,
 * which the tests watch through recorded tags.
 */
#include "qvlibrary/RAZoz/AdObjectStorage.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "tests/qvlibrary/RAZoz/AdTestSupport.hpp"

#include <gtest/gtest.h>

using qv::AdObject;
using qv::AdObjectPtr;
using qv::AdObjectStorage;

namespace {

// Makes a new object on each call, so two calls for one network give two distinct ad objects.
AdObjectPtr adOf(const qv::NetworkPtr& network) {
    return AdObject::convertTable(std::make_shared<AdObject>(), network);
}

TEST(AdObjectTest, ConvertingSetsTheNetworkAndThePrintableFormNamesBoth) {
    auto network = adtest::scriptedNetwork("mopub-2");
    auto record = std::make_shared<AdObject>();
    EXPECT_EQ(record->describe(), "{ adObject: " + qv::identityOf(record.get()) + "; network nil }");
    // The record is changed in place and the same pointer comes back.
    EXPECT_EQ(AdObject::convertTable(record, network), record);
    EXPECT_EQ(record->network(), network);
    EXPECT_EQ(network->describe(), "network mopub-2: " + qv::identityOf(network.get()));
    EXPECT_EQ(record->describe(),
              "{ adObject: " + qv::identityOf(record.get()) + "; network mopub-2: " + qv::identityOf(network.get()) +
                  " }");
    try {
        AdObject::convertTable(record, nullptr);
        FAIL() << "expected an assertion";
    } catch (const qv::AssertionError& e) {
        EXPECT_STREQ(e.what(), "Must have network when creating an AdObject");
    }
}

TEST(AdObjectStorageTest, ObserversHearEveryAdditionAndRemovalInRegistrationOrder) {
    auto a = adtest::scriptedNetwork("A");
    auto storage = AdObjectStorage::new_();
    std::vector<std::string> heard;
    auto observer = [&heard](std::string tag) {
        return [&heard, tag](AdObjectStorage&, const AdObjectPtr& ad) {
            // Reads the network during removal too, so an ad object must keep its network while
            // the remove observers run.
            heard.push_back(tag + ":" + ad->network()->name());
        };
    };
    storage->callbacks.add = {observer("add1"), observer("add2")};
    storage->callbacks.remove = {observer("remove")};

    auto held = adOf(a);
    auto neverAdded = adOf(a);
    storage->add(held);
    storage->remove(neverAdded); // observers run although the pool did not hold it
    EXPECT_FALSE(storage->isNetworkEmpty(a));
    storage->remove(held);
    // The first "remove:A" comes from the ad object that was never added, the second from the held
    // one.
    EXPECT_EQ(heard, (std::vector<std::string>{"add1:A", "add2:A", "remove:A", "remove:A"}));
}

TEST(AdObjectStorageTest, EmptinessPerNetworkAndTheNetworksThatHoldAds) {
    auto a = adtest::scriptedNetwork("A");
    auto b = adtest::scriptedNetwork("B");
    auto c = adtest::scriptedNetwork("C");
    auto storage = AdObjectStorage::new_();
    EXPECT_TRUE(storage->isEmpty());
    EXPECT_TRUE(storage->isNetworkEmpty(a));

    auto first = adOf(a);
    storage->add(first);
    storage->add(first); // a set: once
    storage->add(adOf(c));
    EXPECT_FALSE(storage->isEmpty());
    EXPECT_EQ(storage->getStorageForNetwork(a).size(), 1u);
    EXPECT_EQ(storage->getNetworksSetWithStorageFromArray({a, b, c}), (qv::NetworkSet{a, c}));

    storage->remove(first);
    storage->remove(storage->getStorageForNetwork(c).front());
    EXPECT_TRUE(storage->isEmpty());
    // The emptied sets stay in the map.
    ASSERT_EQ(storage->storage().size(), 2u);
    // A and C still have entries, now empty, so the result depends on what a set holds and not on
    // whether an entry exists.
    EXPECT_TRUE(storage->getNetworksSetWithStorageFromArray({a, b, c}).empty());

    EXPECT_THROW(storage->add(std::make_shared<AdObject>()), qv::AssertionError);
}

} // namespace
