#pragma once
// A counter of lives held within [minLives, maxLives]. Every change is sent as the program-wide
// event "lives" with phase "changed" (and `increased`), and every arrival at, or attempt below,
// the lower bound with phase "ended", "changed" first. It keeps nothing on disk.
//
// Params of `new_` (the caller's record gains the missing keys): lives 1, maxLives infinity,
// minLives 0. `initialLives` is the `lives` parameter itself, not brought within the bounds, and
// `resetLives` returns to it. Construction sets the lives through `setLives`, so a start outside
// the bounds is announced, and a start at the lower bound sends "ended" at once.

#include "engine/core/Value.hpp"

#include <memory>

namespace qv {

inline constexpr const char* kLivesEvent = "lives";
inline constexpr const char* kLivesEventPhaseChanged = "changed";
inline constexpr const char* kLivesEventPhaseEnded = "ended";

class QVGameLivesManager : public engine::Object {
public:
    /// A manager, already announced to the listeners of "lives" (see above).
    static std::shared_ptr<QVGameLivesManager> new_(const engine::TablePtr& params = nullptr);
    std::string_view typeName() const override { return "QVGameLivesManager"; }

    /// The value held within the bounds; "changed" when it differs, then "ended" when it is the
    /// lower bound.
    void setLives(double value);
    void increaseLives(double value = 1);
    void decreaseLives(double value = 1);
    void resetLives();

    double lives() const { return lives_; }
    double initialLives() const { return initialLives_; }
    double maxLives() const { return maxLives_; }
    double minLives() const { return minLives_; }

    /// Use new_; the manager must be held by a shared_ptr before it sends events.
    explicit QVGameLivesManager(const engine::TablePtr& params);

private:
    void dispatch(const char* phase, const engine::Value& increased = {});

    double initialLives_ = 1, lives_ = 1, maxLives_ = 0, minLives_ = 0;
};

} // namespace qv
