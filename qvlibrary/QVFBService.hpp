#pragma once
// The social-network data service: keeps the player's social data (profile, received app
// requests, profile pictures, friends) in an async-data document that survives restarts, each key
// announced on the service's prefix followed by its name ("kFacebookService", "userInfo" ...),
// fetches it through the social-network client (QVFB) and turns the client's logins and logouts
// into one signal, {prefix, "loggedIn"} with (logged in, "loggedIn").
//
// A fetched value is stored (saved and announced) when it is a text, number or boolean, or a
// record without `isError` that has an entry (any record without `isError` for the friends list);
// anything else changes nothing.

#include "engine/core/Value.hpp"

#include <memory>
#include <set>
#include <string>

namespace qv {

class AsyncDataStore;

class QVFBService : public std::enable_shared_from_this<QVFBService> {
public:
    static constexpr const char* kDefaultFilename = "qvfbservice.json";
    static constexpr const char* kDefaultPrefix = "kFacebookService";
    /// The four keys of the store; only these are ever announced.
    static constexpr const char* kDataKeys[] = {"userInfo", "inboundRequests", "pictures", "friendsList"};

    /// A service over a copy of `config` {filename, notificationsPrefix} (a missing or odd field
    /// takes its default); not started.
    static std::shared_ptr<QVFBService> new_(const engine::TablePtr& config = nullptr);
    explicit QVFBService(const engine::TablePtr& config);
    ~QVFBService();

    /// Listens to the client's logins and logouts, restores the stored data (every key announced
    /// empty, then with its saved value) and reconnects when the player had logged in (unless
    /// QVFBConfig sets `dontReconnectOnStart`).
    void start();
    /// Stops listening; saves the store, then empties it (every key is announced empty). Nothing
    /// for a service that is not started.
    void stop();
    /// Logs in with the basic permission; logs out.
    void connect();
    void disconnect();
    /// Drops pictures whose file is gone, then announces every key with its current value.
    void broadcastCurrentState();
    bool started() const { return started_; }

    /// params {disconnectOnFailure}
    void fetchUserInfo(const engine::TablePtr& params = nullptr);
    /// params {filterDuplicatedRequests}
    void fetchInboundRequests(const engine::TablePtr& params = nullptr);
    /// params {userId, width = 40, height = 40, ignoreSessionCache}
    void fetchPicture(const engine::TablePtr& params = nullptr);
    /// params {fields}: must be a table.
    void fetchUserFriendsList(const engine::TablePtr& params);
    void sendRequest(const engine::TablePtr& request, const engine::Value& callback = {});
    void deleteRequest(const engine::TablePtr& request, const engine::Value& callback = {},
                       bool doNotDeleteLocal = false);
    void deleteAllInboundRequests();

    const engine::TablePtr& config() const { return config_; }
    AsyncDataStore& store() { return *store_; }

    /// The shared service of "QVFBServiceSingleton": default configuration, started on first use.
    static std::shared_ptr<QVFBService> singleton();
    static void resetSingleton();

private:
    void storeValue(const std::string& key, const engine::Value& value, bool emptyAllowed = false);
    void postLoggedIn(bool loggedIn);
    void onLoginFinished(const engine::Value& request, const engine::Value& event);
    void onLogoutBegan();
    engine::TablePtr removeDuplicates(const engine::TablePtr& requests);

    engine::TablePtr config_;
    std::shared_ptr<AsyncDataStore> store_;
    bool started_ = false;
    engine::Value listenerDefinition_;
    std::set<std::string> picturesFetched_;
};

} // namespace qv
