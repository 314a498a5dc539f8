#pragma once
// The player's named balances ("credits"): coins, diamonds, each ingredient's stock, each
// utensil, each book unlock, the ad removal and the offers' allowances. A name that has no balance
// reads as 0. The balances are held in memory for the run, loaded once from the document
// "QVCreditsFile.json" of the table-to-disk store (documents folder) and always saved whole.
//
// Every setCredits (and so every addCredits and removeCredits) posts, through the shared
// notification centre, the signal {"QVCredits", "creditsChanged", name} with one record
// {name, previousValue, newValue, saved}. addCredits and removeCredits also log the analytics
// event "qv_credits_changed" while the change log is on.
//
// The balances are saved by every change made without notSave, by saveCredits, on the runtime's
// "applicationSuspend" and "applicationExit" and on the signal "kQVCommitDataToDisk".
//
// Published as the global `QVCredits` (the typed accessor below), made on first use; making it
// runs `init`, which adds the starting balances of the game's configuration module
// "QVCreditsConfig" that the stored balances lack.

#include "engine/core/Value.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVRuntimeListener.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Runtime;
}

namespace qv {

inline constexpr const char* kQVCreditsFileName = "QVCreditsFile.json";
inline constexpr const char* kQVCreditsConfigName = "QVCreditsConfig";
inline constexpr const char* kQVCreditsChangedEvent = "qv_credits_changed";

class QVCreditsModule {
public:
    /// Registers the save listeners (the current runtime's system events, when there is one, and
    /// the commit signal), then runs init.
    QVCreditsModule();
    ~QVCreditsModule();
    QVCreditsModule(const QVCreditsModule&) = delete;
    QVCreditsModule& operator=(const QVCreditsModule&) = delete;

    /// The program's module (`QVCredits`), made on first use; it listens to the current
    /// runtime's system events from the first use after that runtime was made.
    static QVCreditsModule& shared();
    /// Drops the program's module so that its next use loads the document again (tests, a
    /// restarted library).
    static void resetShared();

    /// The balance of `name`; 0 when it has none (no entry is made). A stored value that is not a
    /// number is given back as it stands.
    engine::Value getCredits(const std::string& name);
    /// Stores `quantity` (unchecked) as the balance of `name`, saves unless notSave, then posts
    /// the change signal.
    void setCredits(const std::string& name, const engine::Value& quantity, bool notSave = false);
    /// Adds `quantity` (nil counts as 1) and gives the new balance. A balance that is not a number
    /// stops with the assertion "ERROR : QVCredits : addCredits - credits currentValue not found".
    double addCredits(const std::string& name, const engine::Value& quantity = {}, bool notSave = false);
    /// addCredits with the negated quantity (nil counts as 1).
    double removeCredits(const std::string& name, const engine::Value& quantity = {}, bool notSave = false);
    /// Removes the balance (it then reads as 0); saves unless notSave; no signal, no event.
    void deleteCredits(const std::string& name, bool notSave = false);
    /// Writes the whole balance table as the document.
    void saveCredits();
    /// Adds the configured starting balances that the table lacks and saves; without the
    /// configuration module prints "WARNING : QVCredits : init - QVCreditsConfig not found!".
    void init();
    void enableLogCreditsChanged() { logChanges_ = true; }
    void disableLogCreditsChanged() { logChanges_ = false; }
    bool logCreditsChanged() const { return logChanges_; }

    /// The balance table itself (loaded on first use).
    const engine::TablePtr& balances();

    // ---- changes saved together with other documents (the product catalogue's purchases) ----

    /// One balance change made in memory and not yet saved or announced.
    struct PendingChange {
        std::string name;
        engine::Value previousValue;
        double newValue = 0;
        double delta = 0;
    };
    /// Adds `quantity` in memory only (same assertion as addCredits) and gives the change, which
    /// the caller announces once it has saved.
    PendingChange stageAdd(const std::string& name, double quantity);
    /// Posts the change signal of a staged change and, when the change log is on, its event.
    void announce(const PendingChange& change, bool saved);
    /// Puts the balances of staged changes back as they were before them (last first), in memory
    /// only and without a signal: for a change whose documents could not be written.
    void unstage(const std::vector<PendingChange>& changes);

    /// Listens to this runtime's suspend and exit events instead of the one current at load.
    void listenTo(engine::Runtime& runtime);

private:
    /// Repairs the balances of a loaded document in place: a balance is a number of at most
    /// 2^53 either way (beyond, adding to it changes nothing); a larger number or a text that
    /// spells a number becomes the nearest such number, anything else (a record, a word, a truth
    /// value) is removed so the credit starts again at its starting balance. Negative and
    /// fractional balances are kept. Each repair is warned of. True when any was made (the
    /// caller keeps the document as stored aside).
    static bool repairBalances(const engine::TablePtr& table);
    bool writeDocument();
    void postSignal(const std::string& name, const engine::Value& previous, const engine::Value& next,
                    bool saved);
    void logChange(const std::string& name, const engine::Value& previous, double delta);

    engine::TablePtr balances_;
    bool logChanges_ = true;
    RuntimeListener systemEvents_{"system"};
    engine::Value commitListener_;
    // Held so that the centre outlives this unit at program exit, when it deregisters.
    std::shared_ptr<QVNotification> notifications_ = QVNotification::sharedPtr();
};

/// The global `QVCredits`.
inline QVCreditsModule& QVCredits() {
    return QVCreditsModule::shared();
}

} // namespace qv
