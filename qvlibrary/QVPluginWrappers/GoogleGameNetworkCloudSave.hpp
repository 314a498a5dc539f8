#pragma once
// The cloud-save backend of the Google Play store, over the engine's game-network service (the
// network QVGameNetwork set up): the archive is saved as the player's cloud data and loaded back
// from it. It can work in a build whose game-network configuration ("QVGameNetworkConfig") holds
// the text `googlePlayGamesAppId`, and works right now while the player is signed in to the
// network. Its module "qvlibrary.QVPluginWrappers.GoogleGameNetworkCloudSave" gives a new one.

#include "qvlibrary/QVCloudSave.hpp"

namespace engine {
class GameNetwork;
}

namespace qv {

class GoogleGameNetworkCloudSave : public CloudSaveBackend, public engine::Object {
public:
    std::string_view typeName() const override { return "GoogleGameNetworkCloudSave"; }
    /// Over `library`; null: the network QVGameNetwork uses (none in the simulator, where saves
    /// go nowhere and loads answer without success).
    explicit GoogleGameNetworkCloudSave(engine::GameNetwork* library = nullptr) : library_(library) {}

    /// Asks the network to keep the archive as the player's cloud data; the network's answer
    /// is not waited for.
    void save(const std::string& data) override;
    /// Asks the network for the player's cloud data; `callback` (required) gets success when the
    /// network answered without an error, and the data it answered.
    void load(std::function<void(bool success, const std::string& data)> callback) override;
    bool isAvailableForThisPlatform() override;
    /// Whether the player is signed in to the game network.
    bool isAvailable() override;

private:
    engine::GameNetwork* network() const;

    engine::GameNetwork* library_;
};

} // namespace qv
