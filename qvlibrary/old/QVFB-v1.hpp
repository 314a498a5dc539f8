#pragma once
// The first version of the library's social-network client ("qvlibrary.old.QVFB-v1", loaded by
// its versioned name "QVFB-v1"). Every login, logout, Graph request and dialog runs one at a time
// through one queue; a request made while nobody is logged in waits behind a login with the
// default permissions. Scores and achievements go straight to the Graph endpoint over HTTPS with
// the application's access token.
//
// Configuration (QVFBConfig, read at load): appId, appToken (the application access token, a
// setting), graphBaseUrl (the Graph endpoint, an https address; next-page addresses have it cut
// off). Tokens never reach the console: the dumps of requests, finished requests and events
// ("MAKING REQUEST OLD", "FINISH currentRequest", "FB LISTENER") are printed in debug builds only,
// with every token hidden.
//
// Where this client differs from a plain reading of its original behaviour, on purpose:
// - a login that fails, is cancelled, or a logout, hands each waiting request's callback the
//   login-state event instead of dropping it;
// - an id put into a path (a user id from an answer, an object id) is "me" or one or more of
//   [0-9_], else the operation fails without a request;
// - setScore calls back with true only for a 2xx answer without an error object, false
//   otherwise; completeAchievement's didComplete is true for a 2xx answer without an error
//   object or for the error code 3501 (already completed), false otherwise.
//
// The module's value is the record of its operations (login, logout, postToWall, postPhotoToWall,
// postPhotoToUserAlbum, showDialog, getPlatformInfo, getUserInfo, getUserFriends,
// getUserFriendsWithApp, likeObject, setScore, completeAchievement, didLogin), with the
// arguments of their time.

#include "engine/core/Value.hpp"
#include "qvlibrary/old/QVLegacySocialPlugin.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::data {
class Network;
}

namespace qv {

class ModuleRegistry;

inline constexpr const char* kQVFBv1ModuleName = "qvlibrary.old.QVFB-v1";

class QVFBv1 {
public:
    enum RequestTypes { FB_LOGIN = 1, FB_LOGOUT = 2, FB_REQUEST = 3, FB_SHOW_DIALOG = 4 };
    enum class Processor { None, Whole, List };
    using Callback = std::function<void(const engine::Value& result)>;

    struct Request {
        int type = FB_REQUEST;
        std::vector<std::string> permissions; ///< login only
        std::string path;
        std::string httpMethod; ///< empty: the plug-in's default
        engine::TablePtr params;
        std::string action;
        Callback callback;
        Processor processor = Processor::None;
        engine::TablePtr filters; ///< the list processor's filters
        bool cleanbuffer = false;
        /// The request as a record, for the debug dump.
        engine::TablePtr describe() const;
    };
    using RequestPtr = std::shared_ptr<Request>;

    static const std::vector<std::string>& defaultPermissions();

    /// The program's client, made on first use (its plug-in: the engine's social login).
    static QVFBv1& shared();
    static void resetShared();
    /// Registers the loader of "qvlibrary.old.QVFB-v1".
    static void registerModule(ModuleRegistry& registry);

    /// A client over `plugin`, sending its direct calls through `network` (the program's when
    /// null). Reads QVFBConfig now.
    explicit QVFBv1(LegacySocialPluginPtr plugin, engine::data::Network* network = nullptr);

    void login(Callback cb = {}, std::optional<std::vector<std::string>> permissions = std::nullopt);
    void logout(Callback cb = {});
    void postToWall(const engine::TablePtr& info, Callback cb = {}, const std::string& userId = "me");
    void postPhotoToWall(const engine::TablePtr& info, Callback cb = {}, const std::string& userId = "me");
    void postPhotoToUserAlbum(const std::string& description, const engine::Value& baseDir,
                              const std::string& fileName, Callback cb = {});
    void showDialog();
    void getPlatformInfo();
    void getUserInfo(Callback cb, const std::string& userId = "me");
    void getUserFriends(Callback cb, const std::string& userId = "me");
    void getUserFriendsWithApp(Callback cb, const std::string& userId = "me");
    void likeObject(const std::string& objectId, Callback cb = {});
    /// cb(posted).
    void setScore(const engine::Value& score, Callback cb = {});
    /// cb({didComplete}).
    void completeAchievement(const std::string& achievementURL, Callback cb = {});
    bool didLogin() const;

    /// Starts a request (see the header comment of the module).
    void makeRequest(const RequestPtr& request);

    bool loggedIn() const { return loggedIn_; }
    const std::string& userId() const { return userId_; }
    const RequestPtr& currentRequest() const { return current_; }
    std::size_t waitingCount() const { return queue_.size(); }
    const engine::Value& responseBuffer() const { return buffer_; }

    /// The module's value: the record of its operations.
    static engine::TablePtr moduleRecord();

private:
    void onEvent(const engine::TablePtr& event);
    void finishCurrentRequest();
    void failEverything(const engine::TablePtr& event);
    void handOverWaiting(const engine::TablePtr& event);
    void processList(const engine::Value& decoded);
    void startNext();
    RequestPtr graph(const std::string& path, const std::string& method, Processor processor, bool cleanbuffer);
    /// Learns the user id first when it is not known, then runs `then` with a usable one; nothing
    /// when none can be learned; `unusable` when the id cannot go into a path.
    void withUserId(std::function<void(const std::string& id)> then, std::function<void()> unusable);
    void post(const std::string& url, std::function<void(const engine::TablePtr& event)> done);

    LegacySocialPluginPtr plugin_;
    engine::data::Network* network_;
    std::string appId_;
    std::string appToken_;
    bool loggedIn_ = false;
    std::string userId_;
    RequestPtr current_;
    std::vector<RequestPtr> queue_; // a waiting request goes in at the front, the next comes off the end
    engine::Value buffer_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace qv
