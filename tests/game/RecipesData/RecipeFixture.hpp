#pragma once
// A registry holding every recipe script, and a tutorial test the case controls.

#include "game/RecipesData/RecipeLoader.hpp"
#include "qvlibrary/ModuleRegistry.hpp"

#include <gtest/gtest.h>

#include <string>

namespace game::RecipesData::testing {

class RecipeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        registerRecipeScripts(registry);
        setTutorialTest([this] { return tutorialPending; });
    }
    void TearDown() override { setTutorialTest(nullptr); }

    /// Loads "RecipesData." + name.
    RecipeScriptPtr load(const std::string& name) { return loadRecipeScript(game::paths().recipeDataPath + name, {}, registry); }

    qv::ModuleRegistry registry;
    bool tutorialPending = false;
};

} // namespace game::RecipesData::testing
