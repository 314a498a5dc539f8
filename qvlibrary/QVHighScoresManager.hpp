#pragma once
// A game's scores per category: the most recent scores, newest first (`scores`), and the best ones
// in the category's order (`highScores`), each capped at the category's size. Every added score is
// posted to the category's leaderboard on the game network first.
//
// Configuration (deep-copied): {categories = {name = {size (default 10), sort ("kSortDescending",
// the default, "kSortAscending", or a function (a, b) -> whether a comes first), leaderboard (a
// leaderboard key, or {id, key}: the field `key` of a record score is posted to `id`),
// initialScores}}, filename (the lists live in that table-to-disk document), settingsKey (else the
// settings key, default "kHighScoresSettingsKey")}. A category the configuration does not list
// has the defaults alone.
//
// The stored value is {category = {scores, highScores}}; a category enters it the first time it
// is read.

#include "engine/core/Value.hpp"

#include <memory>
#include <string>

namespace qv {

inline constexpr const char* kHighScoresSettingsKey = "kHighScoresSettingsKey";

class QVHighScoresManager;
using QVHighScoresManagerPtr = std::shared_ptr<QVHighScoresManager>;

class QVHighScoresManager {
public:
    static QVHighScoresManagerPtr new_(const engine::TablePtr& config);

    /// The category's configuration completed in place with the defaults.
    engine::TablePtr getConfigForCategory(const std::string& category);
    /// The stored lists, created from the initial scores (and stored) when missing.
    engine::TablePtr getInfoForCategory(const std::string& category);
    engine::TablePtr getScoresForCategory(const std::string& category);
    engine::TablePtr getHighScoresForCategory(const std::string& category);
    /// Posts the score, then records it in both lists and stores them.
    void addScoreToCategory(const std::string& category, const engine::Value& score);
    /// Back to the initial scores.
    void resetCategory(const std::string& category);

private:
    engine::TablePtr readStored() const;
    void writeStored(const engine::TablePtr& stored) const;
    engine::TablePtr initialState(const std::string& category);
    void sortScores(const engine::TablePtr& list, const engine::TablePtr& categoryConfig) const;

    engine::TablePtr config_;
};

} // namespace qv
