#pragma once
// Downloads a JSON document and keeps the last good copy of each address, so that a caller gets
// the cached copy when the network or the server fails. The copy is the table-to-disk document
// "QVRemoteJson-<hex SHA-256 of the address>.json" in the caller's folder (default: the temporary
// folder), replaced whole by every good download and never expired.
//
// A good download is a 2xx answer whose body decodes to a value other than null and false. Any
// other outcome answers from the cache: `success(copy)` when there is one, else `error()`. The
// answer always comes later, from the network's update, never during `download`.
//
// Addresses are https; plain http only for a loopback host (a local test server).

#include "engine/core/Value.hpp"

#include <string>

namespace engine::data {
class Network;
}

namespace qv {

struct QVRemoteJson {
    /// params: {url, callbacks = {success(result), error()}, baseDirectory ("DocumentsDirectory",
    /// "CachesDirectory" or "TemporaryDirectory")}; either callback may be missing. A missing url, one that is not a string, or an address that is neither https
    /// nor loopback http stops with an AssertionError. `network` defaults to the program's.
    static void download(const engine::TablePtr& params, engine::data::Network* network = nullptr);
    /// The cache document's name for an address.
    static std::string cacheName(const std::string& url);
};

} // namespace qv
