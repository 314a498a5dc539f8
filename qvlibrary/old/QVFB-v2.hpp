#pragma once
// The second version of the library's social-network client ("qvlibrary.old.QVFB-v2", loaded by
// its versioned name "QVFB-v2"). Its core (QVFB-v2.cpp): one queue with one request in flight
// and a time-out on it; a first login asking for "basic_info" only before anything else runs
// while nobody is logged in; the permissions every operation needs, and one more login per
// request that asks for the missing ones; the processors that turn Graph answers into results
// (pages followed, entries filtered); the in-memory caches. Its Graph operations (posts and
// dialogs, the user and friends, scores, app requests, pictures) are in QVFB-v2Operations.cpp.
//
// Every operation takes one params record (null: empty); "me" is the logged-in user. Callbacks
// run after the next waiting request has started, in a protected call: one that raises prints
// "Failed on request callback" with its message and the queue goes on.
//
// Configuration (QVFBConfig, else the global `configQVFB`, else empty; read at load): appId,
// timeoutTime (ms, 300000 by default), graphBaseUrl (the Graph endpoint whose prefix is cut from
// next-page addresses). Tokens never reach the console or the hits.
//
// Where this client differs from a plain reading of its original behaviour, on purpose:
// - pages of a list are appended in page order and an entry a filter rejects leaves no gap;
// - a login that times out counts as failed for the request that waited for it ({isError =
//   true}, no new login); a caller of that login itself still receives the empty event;
// - an id put into a path is "me" or one or more of [0-9_], else the operation fails with no
//   request; names and values in the paths the client builds are percent-encoded;
// - a picture file is named by the hash of its address (plus its .png, .jpg or .jpeg extension)
//   and kept only after a 2xx answer.

#include "engine/core/Value.hpp"
#include "qvlibrary/old/QVLegacyGraph.hpp"
#include "qvlibrary/old/QVLegacySocialPlugin.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::data {
class Network;
}

namespace qv {

class ModuleRegistry;

inline constexpr const char* kQVFBv2ModuleName = "qvlibrary.old.QVFB-v2";

class QVFBv2 {
public:
    enum RequestTypes { FB_LOGIN = 1, FB_LOGOUT = 2, FB_REQUEST = 3, FB_SHOW_DIALOG = 4 };
    static constexpr double kDefaultTimeoutTime = 300000;
    using Callback = std::function<void(const engine::Value& result)>;
    /// (event, processResponseParams) -> finished; false: it started a follow-up request.
    using Processor = bool (QVFBv2::*)(const engine::TablePtr& event, const engine::Value& params);

    struct Request {
        int type = FB_REQUEST;
        std::vector<std::string> permissions;
        std::string path;
        std::string httpMethod; ///< empty: the plug-in's default
        engine::TablePtr params;
        std::string action;
        Callback callback;
        Processor processResponse = nullptr;
        engine::Value processResponseParams;
        bool cleanbuffer = false;
        bool queuePush = false;
        bool permissionsAsked = false;
        engine::Value timeoutTimer;
        /// A login made for another request: the request that waits for it.
        std::shared_ptr<Request> waiting;
    };
    using RequestPtr = std::shared_ptr<Request>;

    static const std::vector<std::string>& defaultPermissions();
    /// The permission set of an operation by its name (empty: it needs none).
    static std::vector<std::string> getPermissionsForRequest(const std::string& operation);

    static QVFBv2& shared();
    static void resetShared();
    /// Registers the loader of "qvlibrary.old.QVFB-v2".
    static void registerModule(ModuleRegistry& registry);

    /// A client over `plugin`, downloading pictures through `network` (the program's when null).
    explicit QVFBv2(LegacySocialPluginPtr plugin, engine::data::Network* network = nullptr);
    ~QVFBv2();
    QVFBv2(const QVFBv2&) = delete;
    QVFBv2& operator=(const QVFBv2&) = delete;

    // ---- the core -------------------------------------------------------------------------------
    void login(const engine::TablePtr& params = nullptr);
    void logout(const engine::TablePtr& params = nullptr);
    void getPermissions(const engine::TablePtr& params = nullptr);
    bool isLoggedIn() const { return loggedIn_; }
    bool didLogin() const;

    void makeRequest(const RequestPtr& request);
    bool hasPermissionsForRequest(const std::string& operation) const;
    engine::TablePtr getCacheForId(const std::string& id);
    const std::optional<std::string>& userAccessToken() const { return userAccessToken_; }
    const RequestPtr& currentRequest() const { return current_; }
    std::size_t waitingCount() const { return queue_.size(); }
    double timeoutTime() const { return timeoutTime_; }

    bool processResponse(const engine::TablePtr& event, const engine::Value& params);
    bool processResponseData(const engine::TablePtr& event, const engine::Value& params);
    bool processResponseDataWithFilters(const engine::TablePtr& event, const engine::Value& filters);
    bool processPostToWallResponse(const engine::TablePtr& event, const engine::Value& params);

    // ---- the Graph operations (QVFB-v2Operations.cpp) ------------------------------------------
    void postToWall(const engine::TablePtr& params);
    void postPhotoToWall(const engine::TablePtr& params);
    void showDialog(const engine::TablePtr& params);
    void showMessageDialog(const engine::TablePtr& params);
    void showRequestDialog(const engine::TablePtr& params);
    void postPhotoToUserAlbum(const engine::TablePtr& params);
    void getPlatformInfo();
    void getUserInfo(const engine::TablePtr& params);
    void getUserFriends(const engine::TablePtr& params);
    void getUserFriendsWithApp(const engine::TablePtr& params);
    void setScore(const engine::TablePtr& params);
    void getScore(const engine::TablePtr& params);
    void deleteScore(const engine::TablePtr& params);
    void getReceivedRequests(const engine::TablePtr& params);
    void deleteRequest(const engine::TablePtr& params);
    void getPicture(const engine::TablePtr& params);
    void getUserListPictures(const engine::TablePtr& params);

    /// The module's value: the record of its operations, each taking one params record
    /// (isLoggedIn and didLogin take none).
    static engine::TablePtr moduleRecord();

private:
    void onEvent(const engine::TablePtr& event);
    void finishCurrentRequest(const engine::TablePtr& event);
    void armTimeout(const RequestPtr& request);
    static void cancelTimeout(Request& request);
    void hand(const RequestPtr& request);
    Callback continuation(const RequestPtr& waiting);
    void fail(const RequestPtr& request);
    /// The login step of the operations that put the token into their path.
    void withPermissions(const std::string& operation, std::function<void()> make, std::function<void()> failed);
    /// setScore (score in the path) or deleteScore (method=delete).
    void scorePost(const engine::TablePtr& params, const std::string& operation, bool remove);
    void pictureAddress(const engine::TablePtr& params, std::function<void(const engine::TablePtr& data)> then);

    LegacySocialPluginPtr plugin_;
    engine::data::Network* network_;
    std::string appId_;
    double timeoutTime_ = kDefaultTimeoutTime;
    bool loggedIn_ = false;
    std::optional<std::string> userAccessToken_;
    RequestPtr current_;
    std::vector<RequestPtr> queue_; // the end runs next
    std::map<std::string, engine::Value> currentPermissions_;
    engine::TablePtr responseDataBuffer_;
    std::map<std::string, engine::TablePtr> fbCache_;
    PictureDownloads pictures_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace qv
