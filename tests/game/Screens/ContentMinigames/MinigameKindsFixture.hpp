#pragma once
// The recipe-run fixture with what the tests of the hold, turn-off, assemble and dip kinds
// share: step builders with the shipped thresholds and a push of a lone minigame by its path
// whose end callback records the points.

#include "game/RecipesData/RecipeGrading.hpp"
#include "tests/game/Screens/RecipeRunFixture.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace gametest {

class MinigameKindsFixture : public RecipeRunFixture {
protected:
    /// Pushes and starts a lone minigame of the step's kind.
    template <class Content>
    std::shared_ptr<Content> pushKind(const game::RecipesData::MinigameStepPtr& step) {
        failOnErrors();
        step->minigameEndCallback = [this](double points) { ended.push_back(points); };
        auto content = stack->pushContentAndStart(engine::Value(step->minigameFile()), {engine::Value(step)});
        return std::dynamic_pointer_cast<Content>(content);
    }

    /// A hold step onto the frying pan with {5, 20}; each goal one seasonings entry.
    static game::RecipesData::MinigameStepPtr holdStep(std::vector<double> goals, double growRate = 1,
                                                       std::optional<double> startDelay = std::nullopt,
                                                       bool dontPermitFail = false) {
        game::RecipesData::HoldStep hold;
        hold.recipient = "utensil_fryingpan";
        hold.growRate = growRate;
        hold.startDelay = startDelay;
        hold.resultsForPercentDifference = game::RecipesData::ResultThresholds{5, 20};
        std::vector<game::RecipesData::HoldEntry> entries;
        for (double goal : goals) {
            game::RecipesData::HoldEntry entry;
            entry.typeName = "seasonings";
            entry.particleName = "salt";
            entry.goalPercent = goal;
            entries.push_back(entry);
        }
        hold.steps = entries;
        auto step = std::make_shared<game::RecipesData::MinigameStep>("Season egg", hold);
        if (dontPermitFail) step->dontPermitFail = true;
        return step;
    }

    /// An error thrown in a frame, timer or listener fails the test (the runtime only logs it).
    void failOnErrors() {
        if (listening_) return;
        listening_ = true;
        driver->runtime().addEventListener("unhandledError", engine::Value([](const engine::Args& args) {
                                               engine::TablePtr event = args.empty() ? nullptr : args[0].tableOr();
                                               ADD_FAILURE() << (event ? event->get("errorMessage").stringOr("") : "")
                                                             << "\n"
                                                             << (event ? event->get("stackTrace").stringOr("") : "");
                                               return engine::Args{engine::Value(true)};
                                           }));
    }

    /// A dip step into the green bowl: `count` mushrooms, limits of base 5 at 0.6 (15 s, perfect
    /// 7.5, fail 4.5) unless given.
    static game::RecipesData::MinigameStepPtr dipStep(int count, std::optional<game::RecipesData::TimeLimits> limits = {}) {
        game::RecipesData::DipStep dip;
        dip.timeLimits = limits ? *limits : game::RecipesData::timeLimitsFor(5, game::RecipesData::normalMultiplier);
        dip.recipientName = "utensil_bowlgreen";
        std::vector<game::RecipesData::DipEntry> entries;
        for (int i = 0; i < count; ++i) entries.push_back({std::string("drag_mushroom01"), std::string("drag_mushroom02")});
        dip.steps = entries;
        return std::make_shared<game::RecipesData::MinigameStep>("Dip into mixture", dip);
    }

    /// A turn-off step of one element with {5, 20}, goal 80 and 0.5 a tick unless given.
    static game::RecipesData::MinigameStepPtr turnOffStep(const std::string& action, std::vector<std::string> element,
                                                          double goal = 80, double growRate = 0.5) {
        game::RecipesData::TurnOffStep turnOff;
        turnOff.minigameAction = action;
        turnOff.steps = std::vector<std::vector<std::string>>{std::move(element)};
        turnOff.goalPercent = goal;
        turnOff.growRate = growRate;
        turnOff.resultsForPercentDifference = game::RecipesData::ResultThresholds{5, 20};
        if (action == "blender") turnOff.blenderType = "juice";
        return std::make_shared<game::RecipesData::MinigameStep>("Cook", turnOff);
    }

    /// The points a step kind reports for raw points (the result rule without forgiveness).
    static double reported(double raw) { return raw >= 1 || raw < 0 ? raw : raw * 0.9; }

private:
    bool listening_ = false;
};

} // namespace gametest
