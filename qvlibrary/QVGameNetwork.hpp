#pragma once
// The game network: achievements and leaderboards on the platform's game network through the
// engine's game-network library (Game Center on the "apple" store, Google Play game services on
// the "google" store; other stores get no network).
//
// Configuration "QVGameNetworkConfig": {achievements = {key = {gamecenterID, gpgsID}},
// leaderboards = {key = {gamecenterID, gpgsID, multiplier (scores sent to Google Play game
// services are multiplied by it, default 1)}}}.
//
// Loading it keeps the leaderboards, merges the configured achievements into the settings record
// "kGameNetworkAchievementsKey" (key -> {gamecenterID, gpgsID, unlocked, sent, showBanner}; stored
// values win over a changed configuration, missing fields are added, records of keys that left the
// configuration stay) and sets the network up: Game Center synchronises when its set-up answers
// without an error; Google Play game services asks for a sign-in once its set-up answers and
// synchronises when that succeeds. Synchronising sends every unlocked achievement again whose
// unlock the network has not answered (`sent`).
//
// In the simulator every operation is inert: nothing is read, stored or sent, and isConnected()
// gives nil.

#include "engine/core/Value.hpp"

#include <string>

namespace engine {
class GameNetwork;
}

namespace qv {

inline constexpr const char* kGameNetworkAchievementsKey = "kGameNetworkAchievementsKey";

class QVGameNetwork {
public:
    /// The network loaded from the current configuration (loaded on first use).
    static QVGameNetwork& shared();
    /// Reads the configuration again and sets the network up (what loading the module does), over
    /// `library` (default: the engine's program-wide game network).
    static QVGameNetwork& load(engine::GameNetwork* library = nullptr);
    static void resetShared();

    /// True in the simulator: nothing is done.
    bool isInert() const { return library_ == nullptr; }
    /// The engine's game network it works over (null when inert).
    engine::GameNetwork* library() const { return library_; }
    /// "gamecenter", "google" or "" (no network).
    const std::string& networkInUse() const { return network_; }

    /// The library's immediate answer whether the player is signed in (nil when inert).
    engine::Value isConnected() const;
    /// A sign-in started by the player; `callback(event)` gets the library's answer.
    void login(engine::Value callback = {});
    /// A sign-out; `callback({})` 1 ms later, without waiting for the library.
    void logout(engine::Value callback = {});
    void showAchievements();
    /// Unlocks a configured achievement by key and sends it when not yet answered; extraCallback()
    /// after the network's answer.
    void unlockAchievement(const std::string& id, engine::Value extraCallback = {}, bool showBanner = false);
    /// The configured achievements table.
    engine::TablePtr getAchievementsArray() const { return configured_; }
    engine::TablePtr getAchievArray() const { return getAchievementsArray(); }
    /// The record's `unlocked` flag; nil for a key that is not configured.
    engine::Value isAchievementUnlocked(const std::string& id) const;
    engine::Value isAchievUnlocked(const std::string& id) const { return isAchievementUnlocked(id); }
    /// On Game Center: forgets unlocks and acknowledgements and asks the network to reset.
    void resetAchievements();
    /// Sends a score to a configured leaderboard (a missing or unknown board is an assertion).
    void postHighScore(const engine::Value& boardID, const engine::Value& score);
    /// One leaderboard for the week on Game Center, else the list of all leaderboards.
    void showLeaderboard(const engine::Value& boardID = {});
    /// Kept for older callers; does nothing.
    void loadAchievements() {}

    /// The configured leaderboards by name (an empty record when none are configured).
    const engine::TablePtr& leaderboards() const { return leaderboards_; }
    /// The stored achievement records.
    engine::TablePtr achievements() const;

private:
    void init();
    void loadRecords();
    void writeRecords();
    void synchronise();
    void answerSignIn(const engine::Value& event);

    engine::GameNetwork* library_ = nullptr;
    std::string network_;
    engine::TablePtr leaderboards_ = engine::Table::make();
    engine::TablePtr configured_ = engine::Table::make();
    engine::TablePtr records_ = engine::Table::make();
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace qv
