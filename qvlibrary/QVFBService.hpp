#pragma once
// The social-network data service: keeps the player's social data (profile, received app
// requests, profile pictures, friends) in an async-data document that survives restarts, each key
// announced on the service's prefix followed by its name ("kFacebookService", "userInfo" ...).
//
// This build has no social-network client yet, so the service offers what start-up needs: `new_`
// with its configuration, `start` (the cached data is restored and announced; there is no login
// to listen to or reconnect), `stop` (saved, then emptied) and `broadcastCurrentState`.

#include "engine/core/Value.hpp"

#include <memory>
#include <string>

namespace qv {

class AsyncDataStore;

class QVFBService {
public:
    static constexpr const char* kDefaultFilename = "qvfbservice.json";
    static constexpr const char* kDefaultPrefix = "kFacebookService";
    /// The four keys of the store; only these are ever announced.
    static constexpr const char* kDataKeys[] = {"userInfo", "inboundRequests", "pictures", "friendsList"};

    /// A service over a copy of `config` {filename, notificationsPrefix} (a missing or odd field
    /// takes its default); not started.
    static std::shared_ptr<QVFBService> new_(const engine::TablePtr& config = nullptr);
    explicit QVFBService(const engine::TablePtr& config);

    /// Restores the stored data: every key is announced empty, then with its saved value.
    void start();
    /// Saves the store, then empties it (every key is announced empty).
    void stop();
    /// Announces every key with its current value.
    void broadcastCurrentState();
    bool started() const { return started_; }

    const engine::TablePtr& config() const { return config_; }
    AsyncDataStore& store() { return *store_; }

private:
    engine::TablePtr config_;
    std::shared_ptr<AsyncDataStore> store_;
    bool started_ = false;
};

} // namespace qv
