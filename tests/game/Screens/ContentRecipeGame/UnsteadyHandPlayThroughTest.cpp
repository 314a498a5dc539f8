// Every recipe of the four books, cooked by the player of RecipePlayer.hpp with a seeded unsteady
// hand, as a person plays: touch points up to 8 units off, timed taps and lifts up to 60 ms early
// or late, drags up to 20 % faster or slower, stirring circles about a point up to 8 units from
// the guide's centre. Every recipe must be won. At the end the share of "Perfect" steps of each
// minigame kind is printed.
//
// One seed per recipe; POTTLEBROOK_HAND_SEEDS (a count) plays more, and POTTLEBROOK_HAND_UNITS
// sets how far touch points and circles miss.

#include "tests/game/Screens/ContentRecipeGame/RecipePlayer.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <map>

namespace {

using gametest::BookRecipe;

struct Play {
    std::size_t recipe;
    std::uint32_t seed;
};

double envNumber(const char* name, double fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    return (end && *end == 0 && value >= 0) ? value : fallback;
}

std::vector<Play> plays() {
    const int seeds = std::max(1, int(envNumber("POTTLEBROOK_HAND_SEEDS", 1)));
    std::vector<Play> all;
    for (std::size_t r = 0; r < gametest::allBookRecipes().size(); ++r)
        for (int s = 0; s < seeds; ++s)
            all.push_back({r, std::uint32_t(7919 * (r + 1) + 104729 * s)});
    return all;
}

void PrintTo(const Play& play, std::ostream* os) {
    *os << gametest::allBookRecipes()[play.recipe].name << " seed " << play.seed;
}

class UnsteadyHandPlayThroughTest : public gametest::RecipePlayer, public ::testing::WithParamInterface<Play> {
protected:
    const BookRecipe& recipe() const override { return gametest::allBookRecipes()[GetParam().recipe]; }
    gametest::HandSlack slack() const override {
        const double units = envNumber("POTTLEBROOK_HAND_UNITS", 8);
        return {units, 60, 0.2, units, GetParam().seed};
    }

    struct Tally {
        int perfect = 0, steps = 0;
    };
    static std::map<std::string, Tally>& tallies() {
        static std::map<std::string, Tally> byKind;
        return byKind;
    }
    static int& recipesLost() {
        static int lost = 0;
        return lost;
    }

    static void TearDownTestSuite() {
        if (tallies().empty()) return;
        std::cout << "Perfect steps by minigame kind, with an unsteady hand (" << recipesLost() << " recipes lost):\n";
        for (const auto& [kind, tally] : tallies())
            std::cout << "  " << kind << ": " << tally.perfect << " of " << tally.steps << " ("
                      << (tally.steps ? 100 * tally.perfect / tally.steps : 0) << " %)\n";
        tallies().clear();
        recipesLost() = 0;
    }
};

TEST_P(UnsteadyHandPlayThroughTest, IsWon) {
    const BookRecipe& cooked = recipe();
    ASSERT_TRUE(level) << cooked.name;
    ASSERT_TRUE(page);
    const std::vector<gametest::PlayedStep> steps = cook();
    std::string graded;
    for (const gametest::PlayedStep& step : steps) {
        Tally& tally = tallies()[gametest::kindName(step.kind)];
        ++tally.steps;
        if (step.grade == "Perfect") ++tally.perfect;
        graded += std::string(graded.empty() ? "" : ", ") + gametest::kindName(step.kind) + " " + step.grade;
    }
    if (!won()) ++recipesLost();
    ASSERT_TRUE(won()) << cooked.name << " is lost; its steps: " << graded;
    ASSERT_TRUE(run && run->results);
    EXPECT_EQ(steps.size(), run->results->length()) << "every step graded";
}

INSTANTIATE_TEST_SUITE_P(AllBooks, UnsteadyHandPlayThroughTest, ::testing::ValuesIn(plays()), [](const auto& info) {
    return std::string(gametest::allBookRecipes()[info.param.recipe].name) + "_" + std::to_string(info.param.seed);
});

} // namespace
