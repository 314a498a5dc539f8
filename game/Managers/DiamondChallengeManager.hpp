#pragma once
// The diamond challenge: now and then, after a won recipe, one recipe that already holds a star
// is marked ("kDiamondChallengeData" {pack, level, diamondGoal}); cooking it again at or above
// the goal pays diamonds. When Make starts the challenge's recipe the challenge moves out of the
// settings into memory (`currentDiamondChallenge`) until the run's end.

#include "engine/core/Value.hpp"

#include <optional>

namespace game {

inline constexpr const char* kDiamondChallengeData = "kDiamondChallengeData";

struct DiamondChallenge {
    std::optional<double> pack;
    std::optional<double> level;
    std::optional<double> diamondGoal;
};

class DiamondChallengeManager {
public:
    /// Book, recipe and goal, each from the saved challenge when it has the field, else from
    /// memory; all absent when neither holds one.
    static DiamondChallenge getDiamondChallengePackAndLevel();
    /// Unless a challenge is saved: with chance kDiamondChallengeChance, one starred recipe drawn
    /// uniformly with a goal of kDiamondChallengeGoals is saved. Gives whether one was drawn.
    static bool drawNewDiamondChallenge();
    /// Moves the saved challenge (an empty record when none) into memory and removes it from the
    /// settings (which saves them).
    static void clearDiamondChallengeData();
    static void clearTempDiamondChallengeData();
    static void clearAllDiamondChallengeData();
    /// kDiamondChallengeReward diamonds.
    static double getDiamondReward();

    /// The challenge in memory (absent when none).
    static engine::TablePtr& currentDiamondChallenge();
};

} // namespace game
