/*
 * Hands the archive text to a game network and turns the network's answer table into a success
 * flag and a string. The calls work on the library given at construction or, without one, on the
 * one QVGameNetwork holds at that moment.
 */
#include "qvlibrary/QVPluginWrappers/GoogleGameNetworkCloudSave.hpp"

#include "engine/services/GameNetwork.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVGameNetwork.hpp"
#include "qvlibrary/QVRequire.hpp"

#include <memory>

namespace qv {

using engine::Args;
using engine::TablePtr;
using engine::Value;

engine::GameNetwork* GoogleGameNetworkCloudSave::network() const {
    return library_ ? library_ : QVGameNetwork::shared().library();
}

void GoogleGameNetworkCloudSave::save(const std::string& data) {
    if (engine::GameNetwork* net = network()) net->saveCloudData(data);
}

void GoogleGameNetworkCloudSave::load(std::function<void(bool success, const std::string& data)> callback) {
    if (!callback) raiseError("GoogleGameNetworkCloudSave", "load", "params.callback is required");
    engine::GameNetwork* net = network();
    if (!net) {
        // Here the callback runs before load returns, so callers must not count on a later answer.
        callback(false, std::string());
        return;
    }
    // Copies of the function value share this one callback and its captured state.
    auto done = std::make_shared<std::function<void(bool, const std::string&)>>(std::move(callback));
    net->loadCloudData(Value([done](const Args& a) -> Args {
        const TablePtr answer = a.empty() ? nullptr : a[0].tableOr();
        // A missing or non-table answer counts as a failure. An answer without an error whose
        // `data` is no text still succeeds, with an empty string.
        const bool success = answer && !answer->get("isError").truthy();
        const Value data = answer ? answer->get("data") : Value();
        (*done)(success, success && data.isString() ? data.asString() : std::string());
        return {};
    }));
}

bool GoogleGameNetworkCloudSave::isAvailableForThisPlatform() {
    // Looks at the configuration only; sign-in plays no part here.
    return requireConfig("QVGameNetworkConfig")->get("googlePlayGamesAppId").isString();
}

bool GoogleGameNetworkCloudSave::isAvailable() {
    if (library_) return library_->isConnected();
    return QVGameNetwork::shared().isConnected().truthy();
}

} // namespace qv
