/*
 * Keeps achievement records in the settings and passes unlocks, scores and screens on to the game
 * network of the current store. load creates the single instance, and init merges the configured
 * achievements with the stored ones before it starts the library. Unlocks are recorded locally
 * first and marked `sent` when the library answers; a sign-in without an error runs synchronise,
 * which sends the unsent ones. Library callbacks hold a weak copy of alive_, which tells them
 * whether the instance still exists.
 */
#include "qvlibrary/QVGameNetwork.hpp"

#include "engine/core/Log.hpp"
#include "engine/services/GameNetwork.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVTimer.hpp"

#include <memory>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kUnit = "QVGameNetwork";

std::unique_ptr<QVGameNetwork>& instance() {
    static std::unique_ptr<QVGameNetwork> network;
    return network;
}

bool answeredWithError(const Value& event) {
    return event.isTable() && event.asTable()->get("isError").truthy();
}

} // namespace

QVGameNetwork& QVGameNetwork::shared() {
    if (!instance()) return load();
    return *instance();
}

// Replaces any earlier instance, so references handed out before by shared() or load() are no
// longer valid. On the simulator library_ is not assigned, whatever is passed in.
QVGameNetwork& QVGameNetwork::load(engine::GameNetwork* library) {
    auto network = std::make_unique<QVGameNetwork>();
    if (!platform().simulator) network->library_ = library ? library : &engine::GameNetwork::shared();
    // Installed before init, so that a call to shared() during init finds this instance and does
    // not load another.
    instance() = std::move(network);
    instance()->init();
    return *instance();
}

void QVGameNetwork::resetShared() {
    instance().reset();
}

TablePtr QVGameNetwork::achievements() const {
    return records_;
}

// Stored values win over declared ones, and only nil fields are filled in. A stored {unlocked:
// true} under a declared {unlocked: false, gamecenterID: "x"} keeps true and gains the ID. Stored
// records that are no longer declared stay.
void QVGameNetwork::loadRecords() {
    const Value stored = QVSettings().read(kGameNetworkAchievementsKey);
    records_ = stored.isTable() ? stored.asTable() : Table::make();
    bool changed = false;
    for (const auto& [key, entry] : *configured_) {
        const TablePtr declared = entry.tableOr();
        TablePtr record = records_->get(key).tableOr();
        if (!record) {
            records_->set(key, declared ? declared->deepCopy() : Table::make());
            changed = true;
            continue;
        }
        if (!declared) continue;
        for (const auto& [field, value] : *declared)
            if (record->get(field).isNil()) {
                record->set(field, value.isTable() ? Value(value.asTable()->deepCopy()) : value);
                changed = true;
            }
    }
    if (changed) writeRecords();
}

void QVGameNetwork::writeRecords() {
    QVSettings().write(kGameNetworkAchievementsKey, Value(records_));
}

void QVGameNetwork::init() {
    if (isInert()) return;
    const TablePtr config = requireConfig("QVGameNetworkConfig");
    if (const TablePtr boards = config->get("leaderboards").tableOr()) leaderboards_ = boards->deepCopy();
    if (const TablePtr declared = config->get("achievements").tableOr()) configured_ = declared->deepCopy();
    // Must come before the library starts, as its callbacks walk records_.
    loadRecords();

    const std::string store = QVConfigSelectorByStore::shared().getCurrentStore().value_or("");
    std::weak_ptr<bool> alive = alive_;
    if (store == "apple") {
        // Set before the library's init because unlockAchievement picks the identifier field by
        // network_ and can run from the callback.
        network_ = "gamecenter";
        library_->init("gamecenter", Value([this, alive](const Args& args) -> Args {
                           if (!alive.expired() && !answeredWithError(args.empty() ? Value() : args[0])) synchronise();
                           return {};
                       }));
    } else if (store == "google") {
        network_ = "google";
        library_->init("google", Value([this, alive](const Args&) -> Args {
                           if (alive.expired()) return {};
                           library_->login(Value([this, alive](const Args& answer) -> Args {
                                               if (!alive.expired()) answerSignIn(answer.empty() ? Value() : answer[0]);
                                               return {};
                                           }),
                                           true);
                           return {};
                       }));
    }
}

void QVGameNetwork::answerSignIn(const Value& event) {
    if (!answeredWithError(event)) synchronise();
}

// Locked records are skipped because unlockAchievement would unlock them; those already sent are
// passed on too, but it does not send them again. The calls change fields of the inner records and
// add no key to records_ during the loop.
void QVGameNetwork::synchronise() {
    for (const auto& [key, entry] : *records_) {
        const TablePtr record = entry.tableOr();
        if (record && record->get("unlocked").truthy() && key.isString())
            unlockAchievement(key.asString(), Value(), record->get("showBanner").truthy());
    }
}

Value QVGameNetwork::isConnected() const {
    if (isInert()) return Value();
    return library_->isConnected();
}

void QVGameNetwork::login(Value callback) {
    if (isInert()) return;
    std::weak_ptr<bool> alive = alive_;
    // The caller's callback gets the event even when it is an error or this instance is gone; only
    // the part that uses `this` is guarded.
    library_->login(Value([this, alive, callback](const Args& args) -> Args {
                        const Value event = args.empty() ? Value() : args[0];
                        if (!alive.expired()) answerSignIn(event);
                        if (callback.isFunction()) callback.call({event});
                        return {};
                    }),
                    true);
}

void QVGameNetwork::logout(Value callback) {
    if (isInert()) return;
    library_->logout();
    if (callback.isFunction())
        QVTimer::start(1, Value([callback](const Args&) -> Args {
                           callback.call({Value(Table::make())});
                           return {};
                       }));
}

void QVGameNetwork::showAchievements() {
    if (isInert()) return;
    library_->showAchievements();
}

// An unlock leaves two marks: `unlocked` is saved at once, `sent` only from the library's answer.
// If no answer comes, the record stays unsent and the next synchronise tries again. An id without
// a record is ignored.
void QVGameNetwork::unlockAchievement(const std::string& id, Value extraCallback, bool showBanner) {
    if (isInert()) return;
    const TablePtr record = records_->get(id).tableOr();
    if (!record) return;
    record->set("showBanner", showBanner);
    if (!record->get("unlocked").truthy()) {
        record->set("unlocked", true);
        writeRecords();
    }
    if (!record->get("sent").truthy()) {
        // A record without a text identifier for this network stays unlocked but unsent.
        // extraCallback is not called then, nor for a record that was sent before.
        const char* field = network_ == "gamecenter" ? "gamecenterID" : network_ == "google" ? "gpgsID" : nullptr;
        const Value identifier = field ? record->get(field) : Value();
        if (identifier.isString()) {
            std::weak_ptr<bool> alive = alive_;
            library_->unlockAchievement(identifier.asString(), 100, showBanner,
                                        Value([this, alive, record, extraCallback](const Args&) -> Args {
                                            if (alive.expired()) return {};
                                            record->set("sent", true);
                                            writeRecords();
                                            if (extraCallback.isFunction()) extraCallback.call();
                                            return {};
                                        }));
        }
    }
    writeRecords();
}

// Nil, unlike false, means that there is no answer: the network is inert or the id has no record.
Value QVGameNetwork::isAchievementUnlocked(const std::string& id) const {
    if (isInert()) return Value();
    const TablePtr record = records_->get(id).tableOr();
    if (!record) return Value();
    return record->get("unlocked").truthy();
}

// Works in two stages: `sent` is cleared and saved at once, `unlocked` only when the library
// answers without an error. After a failed reset the unlocked achievements are therefore sent
// again by the next synchronise.
void QVGameNetwork::resetAchievements() {
    if (isInert() || network_ != "gamecenter") return;
    for (const auto& [key, entry] : *records_)
        if (const TablePtr record = entry.tableOr()) record->set("sent", false);
    writeRecords();
    std::weak_ptr<bool> alive = alive_;
    library_->resetAchievements(Value([this, alive](const Args& args) -> Args {
        if (alive.expired() || answeredWithError(args.empty() ? Value() : args[0])) return {};
        for (const auto& [key, entry] : *records_)
            if (const TablePtr record = entry.tableOr()) record->set("unlocked", false);
        writeRecords();
        return {};
    }));
}

void QVGameNetwork::postHighScore(const Value& boardID, const Value& score) {
    if (isInert()) return;
    // Tested before the board, so a nil score only warns, even with a nil or unknown boardID.
    if (score.isNil()) {
        printWarning("WARNING : QVGameNetwork : trying to post nil score to Game Center");
        return;
    }
    if (boardID.isNil()) raiseError(kUnit, "postHighScore", "boardID cannot be nil");
    const TablePtr board = leaderboards_->get(boardID).tableOr();
    if (!board) raiseError(kUnit, "postHighScore", "No leaderboard was found with boardID " + boardID.toString());
    if (!score.isNumber()) raiseError(kUnit, "postHighScore", "the score must be a number");
    if (network_ == "gamecenter" && board->get("gamecenterID").isString()) {
        library_->submitScore(board->get("gamecenterID").asString(), score.asNumber());
    } else if (network_ == "google" && board->get("gpgsID").isString()) {
        // Only this network's scores are scaled: 12.5 with multiplier 100 is submitted as 1250,
        // and without a multiplier as 12.5.
        library_->submitScore(board->get("gpgsID").asString(), score.asNumber() * board->get("multiplier").numberOr(1));
    }
}

void QVGameNetwork::showLeaderboard(const Value& boardID) {
    if (isInert()) return;
    // A nil or unknown board, a board without a gamecenterID and any network but "gamecenter" all
    // end in the general call below.
    const TablePtr board = boardID.isNil() ? nullptr : leaderboards_->get(boardID).tableOr();
    if (network_ == "gamecenter" && board && board->get("gamecenterID").isString()) {
        library_->showLeaderboards(board->get("gamecenterID").asString(), "Week");
        return;
    }
    library_->showLeaderboards();
}

} // namespace qv
