/*
 * Plays the part of a game network and a social login inside the process: requests are logged and
 * recorded, and their answers wait in pending_ until update() runs them. GameNetwork needs init()
 * and then a sign-in before its other requests succeed; ask() checks this when the request is
 * made, while effects and listener calls follow in update(). Scores, achievements and cloud data
 * live in one table, loaded on first use and written back as JSON after a change. SocialLogin
 * keeps its session in memory. A settings file in the data folder can make either one fail or
 * cancel.
 */
#include "engine/services/GameNetwork.hpp"

#include "engine/core/Events.hpp"
#include "engine/core/Json.hpp"
#include "engine/core/Log.hpp"
#include "engine/files/Files.hpp"
#include "engine/services/SystemPaths.hpp"

#include <algorithm>
#include <cstdio>
#include <random>

namespace engine {

namespace {

constexpr const char* kFileName = "game-network.json";
constexpr const char* kSettingsFile = "game-network-substitute.json";

/// The settings record, or null (with a warning when the file is there but unreadable).
TablePtr readSettings(const std::string& folder) {
    const std::string path = services::pathInDataFolder(kSettingsFile, folder);
    if (!files::exists(path)) return nullptr;
    auto text = files::readFile(path);
    // A failed read is given the shape of a failed decode, so one check below covers both.
    auto decoded = text ? json::decode(*text) : json::DecodeResult{{}, 0, "unreadable file"};
    if (!decoded.ok() || !decoded.value.isTable()) {
        log::warning("GameNetwork: ignoring " + path + ": " +
                     (decoded.ok() ? "not a JSON object" : decoded.error));
        return nullptr;
    }
    return decoded.value.asTable();
}

// Creates the child when it is absent or when something other than a table sits under the key. The
// child is shared with its parent, so pushing into the result changes the state that save()
// writes.
TablePtr subTable(const TablePtr& t, const char* key) {
    TablePtr sub = t->get(key).tableOr();
    if (!sub) {
        sub = Table::make();
        t->set(key, sub);
    }
    return sub;
}

} // namespace

// --- GameNetwork -------------------------------------------------------------------------------

GameNetwork::GameNetwork(std::string folder) : folder_(std::move(folder)) {}

GameNetwork& GameNetwork::shared() {
    static GameNetwork network;
    return network;
}

std::string GameNetwork::filePath() const {
    return services::pathInDataFolder(kFileName, folder_);
}

void GameNetwork::ensureLoaded() const {
    if (loaded_) return;
    // Set before reading, so a damaged file is warned about once and not read again. state_ then
    // starts as an empty table and is non-null on each way out.
    loaded_ = true;
    state_ = Table::make();
    const std::string path = filePath();
    if (!files::exists(path)) return;
    auto text = files::readFile(path);
    auto decoded = text ? json::decode(*text) : json::DecodeResult{{}, 0, "unreadable file"};
    if (!decoded.ok() || !decoded.value.isTable()) {
        log::warning("GameNetwork: ignoring " + path + ": " +
                     (decoded.ok() ? "not a JSON object" : decoded.error));
        return;
    }
    state_ = decoded.value.asTable();
    // Dropping an entry of the wrong type, such as "scores": 5, lets the rest of the file be used.
    // The cloud data needs no such step, as cloudData() falls back to an empty text.
    for (const char* key : {"achievements", "scores"}) {
        if (state_->has(key) && !state_->get(key).isTable()) state_->remove(key);
    }
}

void GameNetwork::save() const {
    // A save that comes first must load the file before it overwrites it.
    ensureLoaded();
    std::string error;
    auto text = json::encode(state_, {2, true}, &error);
    if (!text || !files::writeFile(filePath(), *text)) {
        // An empty error means the encoding worked and the write failed. Either way the change
        // remains in memory.
        log::warning("GameNetwork: cannot save " + filePath() + (error.empty() ? "" : ": " + error));
    }
}

void GameNetwork::loadSettings() {
    // Without a file the settings made through the setters stay.
    TablePtr settings = readSettings(folder_);
    if (!settings) return;
    // Once a file is found it replaces the sets, so names given to setFailing() or setUnanswered()
    // before init() are lost.
    failing_.clear();
    Value fail = settings->get("fail");
    // A list names the request types to fail, as in ["login", "setHighScore"]; another kind of
    // value is a yes or no for all of them.
    if (fail.isTable()) {
        for (const auto& type : fail.asTable()->listValues()) {
            if (type.isString()) failing_.insert(type.asString());
        }
    } else {
        failAll_ = fail.truthy();
    }
    loginCancelled_ = settings->get("loginCancelled").truthy();
    unanswered_.clear();
    if (TablePtr unanswered = settings->get("unanswered").tableOr()) {
        for (const auto& type : unanswered->listValues()) {
            if (type.isString()) unanswered_.insert(type.asString());
        }
    }
}

// ask() looks at this set when a request is made, so an answer already queued still arrives.
void GameNetwork::setUnanswered(const std::string& type, bool unanswered) {
    if (unanswered)
        unanswered_.insert(type);
    else
        unanswered_.erase(type);
}

// Counts for requests made from now on; queued ones keep the outcome decided when they were asked.
void GameNetwork::setFailing(const std::string& type, bool failing) {
    if (failing)
        failing_.insert(type);
    else
        failing_.erase(type);
}

// Callers report a failure with data set to false, while nil data leaves the field out. Without a
// listener no event is built, though the request's effect has already taken place.
void GameNetwork::answer(Value listener, const std::string& type, Value data, bool isError,
                         const std::string& message) {
    if (listener.isNil()) return;
    auto event = makeEvent("gameNetwork", {{"type", type}, {"isError", isError}});
    if (!data.isNil()) event->set("data", data);
    if (isError) {
        event->set("errorCode", 1);
        event->set("errorMessage", message);
    }
    callListener(listener, "gameNetwork", event);
}

// Common path of the requests that need a network already set up. onSuccess makes the change and
// gives the event's data; it runs in update(), just before the listener is called.
void GameNetwork::ask(const std::string& type, TablePtr data, Value listener,
                      std::function<Value()> onSuccess, bool needsSignIn) {
    // Recorded ahead of the checks, so failed and unanswered requests are listed too.
    requests_.push_back({type, data ? data : Table::make()});
    log::info("GameNetwork: " + type);
    // Leaves the request on record, but neither its effect nor an answer follows.
    if (unanswered_.count(type)) return;
    std::string failure;
    // The first reason that fits is reported. login() sets connected_ in update(), so a first
    // login() followed at once by submitScore() still gets "not signed in" for the score.
    if (failAll_ || failing_.count(type))
        failure = "The game network could not be reached.";
    else if (!initialised_)
        failure = "The game network is not initialised.";
    else if (needsSignIn && !connected_)
        failure = "The player is not signed in.";
    // The failure text is copied into the action, so the outcome is fixed now even if the sign-in
    // state changes before update().
    pending_.push_back([this, type, listener, onSuccess = std::move(onSuccess), failure] {
        if (!failure.empty()) {
            answer(listener, type, false, true, failure);
            return;
        }
        // Requests without an effect of their own, such as showLeaderboards(), answer with true.
        Value result = onSuccess ? onSuccess() : Value(true);
        answer(listener, type, result, false, "");
    });
}

void GameNetwork::init(const std::string& provider, Value listener) {
    // Has to come first, as the file can decide that this very init fails.
    loadSettings();
    provider_ = provider;
    requests_.push_back({"init", Table::of({{"provider", provider}})});
    log::info("GameNetwork: init " + provider);
    const bool fails = failAll_ || failing_.count("init");
    // Set at once and not in update(), so login() may directly follow init(). A failed init leaves
    // an earlier success standing.
    if (!fails) initialised_ = true;
    pending_.push_back([this, listener, fails] {
        if (fails) {
            answer(listener, "init", false, true, "The game network could not be reached.");
            return;
        }
        // Game Center signs the player in as part of its set-up.
        if (provider_ == "gamecenter" && !loginCancelled_) connected_ = true;
        answer(listener, "init", true, false, "");
    });
}

void GameNetwork::login(Value listener, bool userInitiated) {
    requests_.push_back({"login", Table::of({{"userInitiated", userInitiated}})});
    log::info("GameNetwork: login");
    std::string failure;
    if (failAll_ || failing_.count("login"))
        failure = "The game network could not be reached.";
    else if (!initialised_)
        failure = "The game network is not initialised.";
    else if (loginCancelled_)
        failure = "The player cancelled the sign-in.";
    pending_.push_back([this, listener, failure] {
        if (!failure.empty()) {
            // A failed or cancelled login also ends a sign-in made earlier.
            connected_ = false;
            answer(listener, "login", false, true, failure);
            return;
        }
        connected_ = true;
        answer(listener, "login", true, false, "");
    });
}

// Has no failure case. The player stays signed in until update() runs, so a request made right
// after this call still passes the check in ask().
void GameNetwork::logout(Value listener) {
    requests_.push_back({"logout", Table::make()});
    log::info("GameNetwork: logout");
    pending_.push_back([this, listener] {
        connected_ = false;
        answer(listener, "logout", true, false, "");
    });
}

// The request type is "setHighScore", the name to use in the settings file or with setFailing().
void GameNetwork::submitScore(const std::string& category, double value, Value listener) {
    auto data = Table::of({{"category", category}, {"value", value}});
    ask(
        "setHighScore", data, std::move(listener),
        [this, category, value, data]() -> Value {
            ensureLoaded();
            // A category keeps its scores in order of submission, not just the best: 100 and then
            // 80 for "easy" are stored as {"scores": {"easy": [100, 80]}}.
            TablePtr list = subTable(subTable(state_, "scores"), category.c_str());
            list->push(value);
            save();
            return data;
        },
        true);
}

void GameNetwork::showLeaderboards(const std::string& category, const std::string& timeScope,
                                   Value listener) {
    auto data = Table::make();
    if (!category.empty()) data->set("category", category);
    if (!timeScope.empty()) data->set("timeScope", timeScope);
    ask("showLeaderboards", data, std::move(listener), {}, true);
}

void GameNetwork::unlockAchievement(const std::string& identifier, double percentComplete,
                                    bool showsCompletionBanner, Value listener) {
    auto data = Table::of({{"identifier", identifier},
                           {"percentComplete", percentComplete},
                           {"showsCompletionBanner", showsCompletionBanner}});
    ask(
        "unlockAchievement", data, std::move(listener),
        [this, identifier, percentComplete]() -> Value {
            ensureLoaded();
            TablePtr achievements = subTable(state_, "achievements");
            // With 60 stored, a report of 40 leaves 60 and one of 150 gives 100, which counts as
            // completed. An unknown achievement starts at 0, so a negative report stores 0.
            double before = achievements->get(identifier).numberOr(0);
            // A network never takes progress back.
            double now = std::max(before, std::min(100.0, percentComplete));
            achievements->set(identifier, now);
            save();
            return Table::of(
                {{"identifier", identifier}, {"percentComplete", now}, {"isCompleted", now >= 100}});
        },
        true);
}

void GameNetwork::resetAchievements(Value listener) {
    ask(
        "resetAchievements", nullptr, std::move(listener),
        [this]() -> Value {
            ensureLoaded();
            // A fresh table is the way to lower progress that unlockAchievement() would keep;
            // scores and cloud data stay.
            state_->set("achievements", Table::make());
            save();
            return true;
        },
        true);
}

void GameNetwork::loadAchievements(Value listener) {
    ask(
        "loadAchievements", nullptr, std::move(listener),
        [this]() -> Value {
            auto list = Table::make();
            // Read when update() runs, so unlocks queued earlier in the same round are included.
            // The map sorts by identifier, and the list follows that order.
            for (const auto& [id, percent] : achievements()) {
                list->push(Table::of(
                    {{"identifier", id}, {"percentComplete", percent}, {"isCompleted", percent >= 100}}));
            }
            return list;
        },
        true);
}

void GameNetwork::showAchievements(Value listener) {
    ask("showAchievements", nullptr, std::move(listener), {}, true);
}

void GameNetwork::saveCloudData(const std::string& data, Value listener) {
    // The record holds just the size in bytes; the text itself travels in the lambda.
    ask(
        "saveCloudData", Table::of({{"size", static_cast<double>(data.size())}}), std::move(listener),
        [this, data]() -> Value {
            ensureLoaded();
            // There is one slot, so a new save replaces the old text.
            state_->set("cloudData", data);
            save();
            return true;
        },
        true);
}

// Succeeds with an empty text when nothing has been saved.
void GameNetwork::loadCloudData(Value listener) {
    ask(
        "loadCloudData", nullptr, std::move(listener), [this]() -> Value { return cloudData(); }, true);
}

void GameNetwork::update(double) {
    // The queue is taken out first because listeners may make new requests: those land in the
    // emptied pending_ and wait for the next update(), and the loop does not walk a container that
    // is growing.
    auto due = std::move(pending_);
    pending_.clear();
    for (auto& action : due)
        action();
}

// Entries of the wrong type are skipped, yet a category whose list holds no number still appears,
// with an empty vector.
std::map<std::string, std::vector<double>> GameNetwork::scores() const {
    ensureLoaded();
    std::map<std::string, std::vector<double>> out;
    if (TablePtr scores = state_->get("scores").tableOr()) {
        for (const auto& [category, list] : *scores) {
            if (!category.isString() || !list.isTable()) continue;
            auto& values = out[category.asString()];
            for (const auto& v : list.asTable()->listValues()) {
                if (v.isNumber()) values.push_back(v.asNumber());
            }
        }
    }
    return out;
}

std::map<std::string, double> GameNetwork::achievements() const {
    ensureLoaded();
    std::map<std::string, double> out;
    if (TablePtr a = state_->get("achievements").tableOr()) {
        for (const auto& [id, percent] : *a) {
            // One bad entry in the file does not spoil the others.
            if (id.isString() && percent.isNumber()) out[id.asString()] = percent.asNumber();
        }
    }
    return out;
}

std::string GameNetwork::cloudData() const {
    ensureLoaded();
    return state_->get("cloudData").stringOr("");
}

// --- SocialLogin -------------------------------------------------------------------------------

SocialLogin& SocialLogin::shared() {
    static SocialLogin login;
    return login;
}

void SocialLogin::loadSettings() {
    // Set even when no settings are found, so login() looks for the file once.
    settingsLoaded_ = true;
    TablePtr settings = readSettings(folder_);
    TablePtr social = settings ? settings->get("social").tableOr() : nullptr;
    if (!social) return;
    // Expects a shape like {"social": {"login": "cancel", "requestsFail": true}}. Words other than
    // "cancel" and "fail" leave loginAnswer_ as it was.
    std::string login = social->get("login").stringOr("approve");
    if (login == "cancel")
        loginAnswer_ = LoginAnswer::Cancel;
    else if (login == "fail")
        loginAnswer_ = LoginAnswer::Fail;
    requestsFailing_ = social->get("requestsFail").truthy();
}

void SocialLogin::send(Value listener, TablePtr event, double sequence) {
    // A sequence of zero or less is left off the event.
    if (sequence > 0) event->set("sequence", sequence);
    // The listener is copied into the action, so the event goes to the one chosen when the request
    // was made.
    pending_.push_back([listener, event] {
        if (!listener.isNil()) callListener(listener, "fbconnect", event);
    });
}

void SocialLogin::login(const std::vector<std::string>& permissions, double sequence) {
    if (!settingsLoaded_) loadSettings();
    auto list = Table::make();
    for (const auto& p : permissions)
        list->push(p);
    requests_.push_back({"login", "", Table::of({{"permissions", list}})});
    log::info("SocialLogin: login");
    auto event = makeEvent("fbconnect", {{"type", "session"}});
    // The listener sees a cancelled login as no error and a failed one as an error. Neither
    // touches a session that is already open.
    switch (loginAnswer_) {
    case LoginAnswer::Cancel:
        event->set("phase", "loginCancelled");
        event->set("isError", false);
        break;
    case LoginAnswer::Fail:
        event->set("phase", "loginFailed");
        event->set("isError", true);
        event->set("response", "The login could not be completed.");
        break;
    case LoginAnswer::Approve: {
        char buffer[48];
        // The buffer holds the longest number: 17 characters of text, up to 20 for a 64-bit long
        // and the closing zero make 38 of 48.
        std::snprintf(buffer, sizeof buffer, "substitute-token-%ld", ++tokens_);
        std::string token = buffer;
        double expiration = services::systemEpochSeconds() + 60 * 24 * 3600;
        event->set("phase", "login");
        event->set("isError", false);
        event->set("token", token);
        event->set("expiration", expiration);
        // Queued ahead of the event that send() adds, so the session is open when the listener
        // runs and getCurrentAccessToken() gives the new token there.
        pending_.push_back([this, token, permissions] {
            loggedIn_ = true;
            token_ = token;
            permissions_ = permissions;
        });
        break;
    }
    }
    send(listener_, event, sequence);
}

void SocialLogin::logout(double sequence) {
    requests_.push_back({"logout", "", Table::make()});
    log::info("SocialLogin: logout");
    // Queued before the event, as in login(), so the listener finds the session already closed.
    pending_.push_back([this] {
        loggedIn_ = false;
        token_.clear();
        permissions_.clear();
    });
    send(listener_, makeEvent("fbconnect", {{"type", "session"}, {"phase", "logout"}, {"isError", false}}), sequence);
}

// Null while no session is open, which includes the time between a first login() and the next
// update(). The permissions asked for at login all count as granted.
TablePtr SocialLogin::getCurrentAccessToken() const {
    if (!loggedIn_) return nullptr;
    auto granted = Table::make();
    for (const auto& p : permissions_)
        granted->push(p);
    return Table::of({{"token", token_},
                      {"expiration", services::systemEpochSeconds() + 60 * 24 * 3600},
                      {"grantedPermissions", granted}});
}

void SocialLogin::request(const std::string& path, const std::string& httpMethod, const TablePtr& params,
                          double sequence) {
    // The deep copy keeps the record as it was asked, even if the caller changes params later.
    requests_.push_back({"request", httpMethod + " " + path, params ? params->deepCopy() : Table::make()});
    log::info("SocialLogin: request " + httpMethod + " " + path);
    auto event = makeEvent("fbconnect", {{"type", "request"}});
    // Decided at the time of the call, so a request sent before update() has completed the login
    // gets "Not logged in.", a reason that outranks requestsFailing_.
    if (requestsFailing_ || !loggedIn_) {
        event->set("isError", true);
        event->set("response", loggedIn_ ? "The request could not be completed." : "Not logged in.");
    } else {
        std::string response = "{}";
        // A response prepared for the path wins, then the built-in profile for "me", then an empty
        // object.
        if (auto it = responses_.find(path); it != responses_.end())
            response = it->second;
        else if (path == "me")
            response = R"({"id":"100000000000001","name":"Player"})";
        event->set("isError", false);
        event->set("response", response);
    }
    send(listener_, event, sequence);
}

void SocialLogin::showDialog(const std::string& action, const TablePtr& params, Value callback,
                             double sequence) {
    requests_.push_back({"showDialog", action, params ? params->deepCopy() : Table::make()});
    log::info("SocialLogin: dialog " + action);
    auto event = makeEvent("fbconnect", {{"type", "dialog"}});
    // requestsFailing_ alone decides the outcome; a dialog does not need a login.
    event->set("isError", requestsFailing_);
    event->set("didComplete", !requestsFailing_);
    event->set("response", requestsFailing_ ? "" : "{}");
    // A callback given for this dialog takes the place of the general listener.
    send(callback.isNil() ? listener_ : callback, event, sequence);
}

void SocialLogin::update(double) {
    // Emptied before the loop, as in GameNetwork::update(), so a request made by a listener waits
    // for the next round.
    auto due = std::move(pending_);
    pending_.clear();
    for (auto& action : due)
        action();
}

} // namespace engine
