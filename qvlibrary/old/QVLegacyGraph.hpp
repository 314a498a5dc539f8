#pragma once
// What the older social-network clients share on top of the Graph endpoint: the path of a
// next-page address, and the downloaded pictures with the cache of their files.

#include "engine/core/Value.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace engine::data {
class Network;
}

namespace qv {

/// The part of a next-page address after the configured Graph endpoint (QVFBConfig.graphBaseUrl);
/// nothing for an address elsewhere, or for no endpoint, so only pages of the endpoint are read.
std::optional<std::string> graphPathAfterBase(const std::string& address);

/// Content units to device pixels on one axis of the current runtime's display, to the nearest
/// whole number (a value that is not a number is given back as it is).
engine::Value devicePixels(const engine::Value& units, bool horizontal);

/// Calls a picture callback in a protected call: one that raises prints
/// "Failed in downloadPictureCallback callback: " with its message.
void protectedPictureCallback(const engine::Value& callback, const engine::Value& result);

/// Pictures of a list of users, one after another in list order: `getPicture` gets for each
/// user {userId = the entry's id, requestParams, callback}; each answer appends {user = the entry,
/// picture = the file record or nothing}, and the next user is served on the next frame. After
/// the last user `callback` receives the list (at once for an empty list).
void picturesOfUsers(const engine::TablePtr& users, const engine::Value& requestParams, const engine::Value& callback,
                     std::function<void(const engine::TablePtr& params)> getPicture);

/// Pictures downloaded into the temporary folder, each file kept by its address: a second fetch
/// of an address gives the kept file record {filename, baseDirectory} at once while the file
/// exists. Only a 2xx answer is kept; any other answer, or a network error, gives nil.
class PictureDownloads {
public:
    using Done = std::function<void(const engine::Value& fileRecord)>;

    /// Fetches `address` (http or https only) into `fileName`; `invalidate` drops the kept file
    /// record first. `network` null: the program's.
    void fetch(const std::string& address, const std::string& fileName, bool invalidate, Done done,
               engine::data::Network* network = nullptr);
    void clear() { files_.clear(); }

private:
    std::map<std::string, engine::TablePtr> files_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace qv
