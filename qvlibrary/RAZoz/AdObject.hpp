#pragma once
// An ad object: what an ad-network module hands back for a prepared ad, once the mediation has
// told it which network prepared it. The module keeps its own state of the ad in `payload` (a
// display group, a record); the mediation reads and writes only `network` and `screen`.
//
// The network is held weakly: network objects stay loaded for the whole run, and a module that
// keeps its prepared ad objects must not keep its own network alive through them.

#include "engine/core/Value.hpp"

#include <memory>
#include <optional>
#include <string>

namespace qv {

class Network;
using NetworkPtr = std::shared_ptr<Network>;

class AdObject : public engine::Object {
public:
    AdObject() = default;
    explicit AdObject(engine::Value payload, std::optional<std::string> screen = std::nullopt)
        : payload(std::move(payload)), screen(std::move(screen)) {}

    std::string_view typeName() const override { return "adObject"; }
    /// "network" (the network object, nil when gone), "screen", "payload".
    engine::Value get(std::string_view key) const override;

    /// The network that prepared it (null before convertTable, or once the network is gone).
    NetworkPtr network() const { return network_.lock(); }
    /// The printable form: "{ adObject: <identity>; <network's printable form> }", or "network nil"
    /// in the second place when it has no network.
    std::string describe() const;

    /// What the module keeps of the prepared ad.
    engine::Value payload;
    /// The screen the ad was prepared for; an ad without one may show on every screen that lists
    /// its network.
    std::optional<std::string> screen;

    /// Makes the record an ad object of `network` and gives it back. A null network stops with
    /// the assertion "Must have network when creating an AdObject".
    static std::shared_ptr<AdObject> convertTable(const std::shared_ptr<AdObject>& adObject,
                                                  const NetworkPtr& network);

private:
    std::weak_ptr<Network> network_;
};

using AdObjectPtr = std::shared_ptr<AdObject>;

/// The identity of an object in printable forms ("0x..." of its address).
std::string identityOf(const void* object);

} // namespace qv
