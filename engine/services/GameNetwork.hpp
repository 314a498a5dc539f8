#pragma once
// The game network (sign-in, leaderboards, achievements, the player's cloud data) and the social
// network's login on a desktop: substitutes that record every request and answer as the real
// services would, each configurable to fail. Answers come on the event thread from update(now),
// which the runtime calls each frame, never inside the call that asked.
//
// Listing for tests and the scenario runner: GameNetwork::requests(), scores(), achievements()
// and SocialLogin::requests() here.
//
// Game-network answers are {name = "gameNetwork", type = <the request's type>, data, isError,
// errorCode, errorMessage}; types: "init", "login", "logout", "setHighScore", "unlockAchievement",
// "resetAchievements", "loadAchievements", "showLeaderboards", "showAchievements",
// "saveCloudData", "loadCloudData". Unlocked achievements, posted scores and the cloud data are
// kept in "game-network.json" in the data folder.
//
// The settings file "game-network-substitute.json" in the data folder (read by init and by the
// first social login) makes them fail: {"fail": true} or {"fail": ["login", "setHighScore"]},
// {"loginCancelled": true}, {"social": {"login": "cancel" | "fail", "requestsFail": true}}; and
// {"unanswered": ["unlockAchievement"]} records requests of those types but never answers them
// (a network that drops the request).
//
// Social answers go to the listener given to SocialLogin::setListener: {name = "fbconnect",
// type = "session", phase = "login" | "loginFailed" | "loginCancelled" | "logout", token,
// expiration, isError}, {type = "request", response, isError} and {type = "dialog", response,
// didComplete, isError}. A call given a sequence number (above 0) echoes it in its answer as
// `sequence`, so a client can tell a late answer from the answer it waits for.

#include "engine/core/Value.hpp"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

struct GameNetworkRequest {
    std::string type; // the answer's type, e.g. "setHighScore"
    TablePtr data;    // what was asked (category, value, identifier, ...)
};

class GameNetwork {
public:
    /// `folder` holds "game-network.json"; empty means the data folder.
    explicit GameNetwork(std::string folder = {});

    static GameNetwork& shared();

    /// Reads "game-network-substitute.json" (its settings replace those of the setters; missing:
    /// nothing changes; malformed: a warning).
    void loadSettings();

    /// `provider` is "gamecenter" or "google". Game Center signs the player in with its init;
    /// the other needs login.
    void init(const std::string& provider, Value listener = {});
    bool isInitialised() const { return initialised_; }
    void login(Value listener = {}, bool userInitiated = true);
    void logout(Value listener = {});
    bool isConnected() const { return connected_; }

    void submitScore(const std::string& category, double value, Value listener = {});
    /// An empty category shows every leaderboard; timeScope is "Week", "Today", "AllTime" or "".
    void showLeaderboards(const std::string& category = {}, const std::string& timeScope = {},
                          Value listener = {});
    void unlockAchievement(const std::string& identifier, double percentComplete = 100,
                           bool showsCompletionBanner = false, Value listener = {});
    void resetAchievements(Value listener = {});
    /// data = list of {identifier, percentComplete, isCompleted}.
    void loadAchievements(Value listener = {});
    void showAchievements(Value listener = {});

    /// Stores the player's cloud data (a text) / answers it as data ("" when none was saved).
    void saveCloudData(const std::string& data, Value listener = {});
    void loadCloudData(Value listener = {});

    void update(double nowMs);

    // Configuration.
    /// Every request fails (not signed in, network error) / one type of request fails.
    void setFailing(bool failing) { failAll_ = failing; }
    void setFailing(const std::string& type, bool failing);
    /// Whether a sign-in succeeds (default) or the player cancels it.
    void setLoginCancelled(bool cancelled) { loginCancelled_ = cancelled; }
    /// Requests of one type are recorded but never answered (nor carried out).
    void setUnanswered(const std::string& type, bool unanswered);

    // Records.
    const std::vector<GameNetworkRequest>& requests() const { return requests_; }
    /// Posted scores per category, in posting order.
    std::map<std::string, std::vector<double>> scores() const;
    /// Achievement identifier -> percent complete.
    std::map<std::string, double> achievements() const;
    std::string cloudData() const;

private:
    void ask(const std::string& type, TablePtr data, Value listener, std::function<Value()> onSuccess,
             bool needsSignIn);
    void answer(Value listener, const std::string& type, Value data, bool isError,
                const std::string& message);
    void ensureLoaded() const;
    void save() const;
    std::string filePath() const;

    std::string folder_;
    std::string provider_;
    bool initialised_ = false;
    bool connected_ = false;
    bool failAll_ = false;
    bool loginCancelled_ = false;
    std::set<std::string> failing_;
    std::set<std::string> unanswered_;
    std::vector<GameNetworkRequest> requests_;
    std::vector<std::function<void()>> pending_;
    mutable bool loaded_ = false;
    mutable TablePtr state_;
};

class SocialLogin {
public:
    /// `folder` holds the settings file; empty means the data folder.
    explicit SocialLogin(std::string folder = {}) : folder_(std::move(folder)) {}
    static SocialLogin& shared();

    /// Reads the "social" part of "game-network-substitute.json".
    void loadSettings();

    enum class LoginAnswer { Approve, Cancel, Fail };

    void setListener(Value listener) { listener_ = std::move(listener); }
    void login(const std::vector<std::string>& permissions = {}, double sequence = 0);
    void logout(double sequence = 0);
    /// {token, expiration, grantedPermissions} while logged in, else null.
    TablePtr getCurrentAccessToken() const;
    bool isLoggedIn() const { return loggedIn_; }
    /// Graph-style request; answers {type = "request", response = <JSON text>, isError}.
    void request(const std::string& path, const std::string& httpMethod = "GET",
                 const TablePtr& params = nullptr, double sequence = 0);
    /// Dialogs ("feed", "send", "requests"): answers `callback` (or the listener) with
    /// {type = "dialog", didComplete, isError}.
    void showDialog(const std::string& action, const TablePtr& params = nullptr, Value callback = {},
                    double sequence = 0);

    void update(double nowMs);

    // Configuration.
    void setLoginAnswer(LoginAnswer answer) {
        settingsLoaded_ = true;
        loginAnswer_ = answer;
    }
    void setRequestsFailing(bool failing) {
        settingsLoaded_ = true;
        requestsFailing_ = failing;
    }
    /// The response text of a request path (default: "me" gives a player record, others "{}").
    void setResponse(const std::string& path, const std::string& responseJson) {
        responses_[path] = responseJson;
    }

    struct Request {
        std::string call;   // "login", "logout", "request", "showDialog"
        std::string detail; // path or action
        TablePtr params;
    };
    const std::vector<Request>& requests() const { return requests_; }

private:
    void send(Value listener, TablePtr event, double sequence);

    std::string folder_;
    bool settingsLoaded_ = false;
    Value listener_;
    bool loggedIn_ = false;
    std::string token_;
    std::vector<std::string> permissions_;
    LoginAnswer loginAnswer_ = LoginAnswer::Approve;
    bool requestsFailing_ = false;
    std::map<std::string, std::string> responses_;
    std::vector<Request> requests_;
    std::vector<std::function<void()>> pending_;
    long tokens_ = 0;
};

} // namespace engine
