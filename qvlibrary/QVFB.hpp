#pragma once
// The social-network client. Every exchange with the backend (login, logout, Graph requests and
// dialogs) passes through one module-wide queue with exactly one request in flight at a time.
// The client logs the player in on demand (the basic permission first, then the extra permissions
// a request needs, after which the request is retried once), guards logins, logouts and Graph
// requests with a time-out, posts {"QVFB", "requestBegan", type} with (request) when a request is
// handed to the backend and {"QVFB", "requestFinished", type} with (request, event) after its
// callback ran, and keeps "kQVFBDidLogin" in the settings.
//
// Every exchange carries a sequence number through the backend. Backends that echo it (the
// simulator's DummyFacebook and the engine's desktop social login) have an answer with another
// number dropped, so a late answer to a timed-out request never finishes the next one; a backend
// that does not echo it is matched by event type only.
//
// The operations on top of the queue (profile, friends, permissions, scores, app requests, wall
// post, dialogs, pictures, score sync, the maker's page) are declared here too and live in
// QVFBOperations.cpp. Access tokens are never printed, logged or put in hits.

#include "engine/core/Value.hpp"
#include "engine/time/Timers.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv {

/// What a backend reports while the player is logged in.
struct AccessToken {
    std::string token;
    double expirationDate = 0;
    std::vector<std::string> grantedPermissions;
};

/// Receives every event of a backend: {type = "session" | "request" | "dialog", phase, isError,
/// response, sequence}.
using SocialPluginListener = std::function<void(const engine::TablePtr& event)>;

/// The contract of a social-network backend. `sequence` is the number of the exchange; a backend
/// whose echoesSequence() is true sends it back as the answer's `sequence`.
class SocialPlugin {
public:
    virtual ~SocialPlugin() = default;
    virtual std::optional<AccessToken> getCurrentAccessToken() = 0;
    virtual void login(const std::vector<std::string>& permissions, double sequence) = 0;
    virtual void logout(double sequence) = 0;
    virtual void request(const std::string& path, const std::string& httpMethod, const engine::TablePtr& params,
                         double sequence) = 0;
    virtual void showDialog(const std::string& action, const engine::TablePtr& params,
                            const engine::Value& callback, double sequence) = 0;
    virtual void setFBConnectListener(SocialPluginListener listener) = 0;
    virtual bool echoesSequence() const { return true; }
};

using FBCallback = std::function<void(const engine::Value& result)>;

/// One request of the queue. The queue owns it from submission until it finishes or fails. As a
/// value it reads its `type`, `path`, `httpMethod`, `action`, `params`, `analytics`,
/// `additionalPermissions` and `requestedPermissions`.
class FBRequest : public engine::Object {
public:
    std::string_view typeName() const override { return "FBRequest"; }
    engine::Value get(std::string_view key) const override;

    int type = 0;
    std::vector<std::string> permissions;
    std::string path;
    std::string httpMethod; ///< empty: the backend's default
    engine::TablePtr params;
    std::string action;
    FBCallback callback;
    /// The decoder run on a successful answer before the callback; false: it has continued the
    /// request (the next page), which is not finished now.
    std::function<bool(const engine::TablePtr& event, const engine::Value& processResponseParams)> processResponse;
    engine::Value processResponseParams;
    bool blockInterface = false;
    bool queuePush = false;
    bool cleanbuffer = false;
    std::string analytics;
    std::string omniataAnalytics;
    bool additionalPermissions = false;

    // Set by the queue.
    bool requestedPermissions = false;
    engine::Value timeoutTimer;
    double sequence = 0;
};
using FBRequestPtr = std::shared_ptr<FBRequest>;

/// What QVFB::login takes.
struct FBLoginParams {
    std::optional<std::vector<std::string>> permissions; ///< absent: the basic set
    FBCallback callback;
    bool blockInterface = false;
    bool queuePush = false;
    bool additionalPermissions = false;
};

struct QVFB {
    enum RequestTypes { FB_LOGIN = 1, FB_LOGOUT = 2, FB_REQUEST = 3, FB_SHOW_DIALOG = 4 };

    static constexpr const char* kDidLoginKey = "kQVFBDidLogin";
    static constexpr const char* kDataKey = "kQVFBData";
    static constexpr double kDefaultTimeoutTime = 30000;

    /// {"public_profile"}
    static const std::vector<std::string>& basicPermissions();
    /// The permission list an operation needs, by its name (empty for an unknown name).
    static std::vector<std::string> permissionsFor(const std::string& operation);
    /// The backend event type that answers a request type ("session", "request", "dialog").
    static const char* answerType(int requestType);

    /// Loads the module once: chooses the backend (DummyFacebook in the simulator, none on Windows
    /// Phone until its bridge registers one, the engine's social login elsewhere), hands it the
    /// listener and creates "kQVFBData" when absent.
    static void load();
    /// Puts a backend in place (null: none) and hands it the listener.
    static void useBackend(std::shared_ptr<SocialPlugin> backend);
    static SocialPlugin* backend();
    /// Forgets every module-wide state (queue, timers, page buffer, caches, backend): a restart.
    static void reset();

    using LoginParams = FBLoginParams;
    static void login(LoginParams params = {});
    static void logout(FBCallback callback = {});
    static std::optional<AccessToken> isLoggedIn();
    static std::optional<AccessToken> getAccessToken();
    static bool didLogin();
    /// Whether the backend's token grants every name (an empty list always passes).
    static bool hasPermissions(const std::vector<std::string>& names);

    /// Submits one request (nothing for null).
    static void makeRequest(const FBRequestPtr& request);
    /// A decoder's continuation: the current request (having taken its next path) loses
    /// `cleanbuffer`, the client becomes idle and the request is submitted again.
    static void continueCurrentRequest(const FBRequestPtr& request);
    /// The request in flight, or null.
    static FBRequestPtr currentRequest();
    static std::size_t waitingCount();
    /// The time-out of logins, logouts and Graph requests: QVFBConfig.timeoutTime or 30000 ms.
    static double timeoutTime();
    /// The shared page buffer of the paged decoder.
    static engine::TablePtr pageBuffer();

    // ---- operations (QVFBOperations.cpp); every params table may be null --------------------
    static void getPermissions(const engine::TablePtr& params);
    static void getUserInfo(const engine::TablePtr& params);
    static void getUserFriends(const engine::TablePtr& params);
    static void getUserFriendsWithApp(const engine::TablePtr& params);
    static void getUserFriendsWithoutApp(const engine::TablePtr& params);
    static void getScore(const engine::TablePtr& params);
    static void setScore(const engine::TablePtr& params);
    static void deleteScore(const engine::TablePtr& params);
    static void getReceivedRequests(const engine::TablePtr& params);
    static void deleteRequest(const engine::TablePtr& params);
    static void postPhotoToUserAlbum(const engine::TablePtr& params);
    static void getPlatformInfo();
    static void postToWall(const engine::TablePtr& params);
    static void postPhotoToWall(const engine::TablePtr& params);
    static void showDialog(const engine::TablePtr& params);
    static void showMessageDialog(const engine::TablePtr& params);
    static void showRequestDialog(const engine::TablePtr& params);
    static void showInviteFriendsWithoutAppDialog(const engine::TablePtr& params);
    static void getPicture(const engine::TablePtr& params);
    static void getUserListPictures(const engine::TablePtr& params);
    static void setEnableScoreSync(bool enabled, const engine::Value& callback);
    static bool getEnableScoreSync();
    static std::string getStoreName();
    static std::string getSupportedDevices();
    static void openQuivaneFBPage();

    // The decoders.
    static bool processResponse(const engine::TablePtr& event, const engine::Value& params);
    static bool processResponseData(const engine::TablePtr& event, const engine::Value& params);
    static bool processResponseDataWithFilters(const engine::TablePtr& event, const engine::Value& filters);
    static bool processPostToWallResponse(const engine::TablePtr& event, const engine::Value& params);

    /// The Graph base address (QVFBConfig.graphBaseUrl, always ending in "/"); empty when it is
    /// not an https address (plain http to 127.0.0.1 is allowed for tests).
    static std::string graphBaseUrl();
    static void setLoopbackHttpAllowedForTesting(bool allowed);
    /// The path of a next-page address: the Graph base cut off, "&" appended, a leading version
    /// segment removed; nothing when the address does not start with the Graph base.
    static std::optional<std::string> nextPagePath(const std::string& address);
    /// Percent-encodes a query name or value.
    static std::string percentEncode(const std::string& text);
    /// Forgets the operations' caches (part of reset()).
    static void resetOperations();
};

} // namespace qv
