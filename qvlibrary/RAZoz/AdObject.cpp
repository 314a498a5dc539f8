/*
 * Ties a prepared ad to its network and gives both a printable form. The link is weak, so each
 * read has to allow for a network that is gone.
 */
#include "qvlibrary/RAZoz/AdObject.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/RAZoz/AdNetworkModule.hpp"

#include <cstdio>

namespace qv {

std::string identityOf(const void* object) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", object);
    return text;
}

engine::Value AdObject::get(std::string_view key) const {
    if (key == "network") return engine::Value(network());
    if (key == "screen") return screen ? engine::Value(*screen) : engine::Value();
    if (key == "payload") return payload;
    return {};
}

std::string AdObject::describe() const {
    // Locking once keeps the network alive from the null test through the describe() call.
    const NetworkPtr owner = network();
    return "{ adObject: " + identityOf(this) + "; " + (owner ? owner->describe() : std::string("network nil")) +
           " }";
}

AdObjectPtr AdObject::convertTable(const AdObjectPtr& adObject, const NetworkPtr& network) {
    assertThat(network != nullptr, "Must have network when creating an AdObject");
    assertThat(adObject != nullptr, "Must have an ad object when creating an AdObject");
    // Changes the passed object in place and returns the same pointer; a later call with another
    // network replaces the link.
    adObject->network_ = network;
    return adObject;
}

} // namespace qv
