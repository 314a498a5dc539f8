#pragma once
// An allowance that refills over real time, kept in a credit: every whole period of `updateTime`
// seconds since the last update moves the credit by `trialsForUpdate`, held between `minTrials`
// and `maxTrials`. Only the last update instant (whole seconds of the operating system's clock) is
// stored by the manager, through an exchangeable persistence model; the balance itself is an
// ordinary credit of QVCredits.
//
// The params record given to `new_` gains the missing defaults in place, and the setters change
// it: persistenceModel (a TrialsPersistenceModelFactory; default the settings-file model), key
// "kTrialsManagerDefaultKey", trialsCredit "kCreditTrial", trialsForUpdate 1, maxTrials 50,
// minTrials 0, updateTime 10. An updateTime of 0 or less is a programming error.

#include "engine/core/Value.hpp"
#include "qvlibrary/QVTrialsManager/QVTrialsPersistenceModel.hpp"

#include <memory>
#include <optional>
#include <string>

namespace qv {

inline constexpr const char* kTrialsManagerDefaultCredit = "kCreditTrial";

class QVTrialsManager {
public:
    /// A manager over `params` (absent counts as an empty record), which gains the defaults; the
    /// persistence model is made at once. `init` is not called.
    static std::shared_ptr<QVTrialsManager> new_(const engine::TablePtr& params = nullptr);

    /// Sets the last update instant to now and saves, only when the model has none.
    void init();
    /// Applies the whole periods that have passed since the last update (dontSave concerns only
    /// the credit; the instant is always saved).
    void check(bool dontSave = false);
    /// Moves the balance by times x trialsForUpdate, kept within the bounds.
    void update(double times = 1, bool dontSave = false);
    /// updateTime - (now - last update), in seconds.
    double timeToUpdate();
    /// The model's instant, or nil.
    engine::Value getLastUpdateTime();
    /// The credit's balance (0 for a credit never set).
    double getCurrentTrials();
    /// Adds to the credit without any bound; gives the new balance.
    double addCurrentTrials(double amount = 1);

    double getMaxTrials() const;
    void setMaxTrials(const engine::Value& maxTrials);
    double getMinTrials() const;
    void setMinTrials(const engine::Value& minTrials);
    double getTrialsForUpdate() const;
    void setTrialsForUpdate(const engine::Value& trialsForUpdate);
    double getUpdateTime() const;
    /// A number above 0; anything else stops with an assertion.
    void setUpdateTime(const engine::Value& updateTime);

    /// maxTrials <= balance
    bool isMaxed();
    /// balance <= minTrials
    bool isMin();
    /// Seconds until the balance reaches `trials` (not counting the part of the current period
    /// already passed); infinity when it never does.
    double timeToTrials(double trials);
    double timeToMinTrials();
    double timeToMaxTrials();
    double timeToFullTrials();

    struct NegativeTime {
        bool negative = false; ///< the wall clock stands before the last update
        double gap = 0;        ///< |diff|
        double diff = 0;       ///< now - last update
    };
    /// Whether the wall clock stands before the last update; with shouldFix the instant then
    /// becomes now and is saved.
    NegativeTime checkForNegativeTime(bool shouldFix = false);

    const engine::TablePtr& params() const { return params_; }
    const std::shared_ptr<TrialsPersistenceModel>& persistenceModel() const { return model_; }

private:
    std::string credit() const;
    double number(const char* field) const;
    /// The period, checked: a programming error unless it is above 0.
    double checkedUpdateTime(const char* operation) const;
    long long lastUpdateOrNow();

    engine::TablePtr params_;
    std::shared_ptr<TrialsPersistenceModel> model_;
};

} // namespace qv
