#pragma once
// The library's older trials refiller ("qvlibrary.old.QVTrialsManager-v1", loaded by its
// versioned name): one program-wide allowance held in a named credit, which grows by a fixed step
// for every full period of wall-clock time passed, up to a maximum. It only refills; the game
// spends the trials on the credit itself. The module is the one manager.
//
// Params of `init` (the caller's record gains the missing keys): trialsCredit "kCreditTrial",
// trialsForUpdate 1, maxTrials 50, updateTime 10 (seconds, above 0). The time of the last refill
// (or of the first init), in whole epoch seconds, is the record {lastUpdateTime} under the
// settings key "kTrialsManagerKey"; a stored record without a number there counts as none.

#include "engine/core/Value.hpp"

#include <optional>

namespace qv {

class ModuleRegistry;

inline constexpr const char* kQVTrialsManagerv1ModuleName = "qvlibrary.old.QVTrialsManager-v1";
inline constexpr const char* kTrialsManagerKey = "kTrialsManagerKey";

class QVTrialsManagerv1 {
public:
    static QVTrialsManagerv1& shared();
    static void resetShared();
    /// Registers the loader of "qvlibrary.old.QVTrialsManager-v1".
    static void registerModule(ModuleRegistry& registry);

    /// Fills the defaults and keeps the params; stores {lastUpdateTime = now} (saved at once) only
    /// when there is no record. An updateTime that is not a number above 0 stops with an assertion.
    void init(const engine::TablePtr& params = nullptr);
    /// Refills for the whole periods since the last refill, which moves to now (what is left of a
    /// period is dropped). Nothing before a full period has passed.
    void check();
    /// Adds trialsForUpdate x multipleUpdates (one period without it), never past maxTrials; a
    /// balance at or above the maximum is left as it is.
    void update(std::optional<double> multipleUpdates = std::nullopt);
    /// Seconds until the next refill is due (0 or less once due).
    double timeToUpdate();
    bool isMaxed();
    /// 0 when maxed, else one updateTime per missing trial.
    double timeToFullTrials();

    /// The params `init` kept (null before init).
    const engine::TablePtr& params() const { return params_; }

private:
    const engine::TablePtr& kept(const char* operation) const;
    double lastUpdateTime();
    double balance() const;

    engine::TablePtr params_;
};

} // namespace qv
