// Every screen reaches the edges of a window of any shape: opened in a wide and in a tall window,
// and opened at the landscape shape and then resized to those, the picture's outermost columns
// and rows are painted (a row in from the edge, past the dark outline of the heads-up bar's
// panels that the top edge cuts) (the book screen is rebuilt by a resize, a minigame keeps its layout and
// grows its walls).

#include "tests/support/PaintedEdges.hpp"

#include "game/Screens/ContentHome/ContentHome.hpp"
#include "game/Screens/ContentPackSelection/ContentPackSelection.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "tests/game/Screens/RecipeRunFixture.hpp"

#include <functional>
#include <gtest/gtest.h>

namespace {

class PaintedEdgesTest : public gametest::RecipeRunFixture {
protected:
    void onAppStart() override {
        registerRecipePage();
        game::ContentHome::registerModule(qv::ModuleRegistry::shared());
    }
    void TearDown() override {
        RecipeRunFixture::TearDown();
        const game::PathGlobals& p = game::paths();
        for (const std::string& name : {p.homeContentScriptFile, p.homeContentPath + "ScreenHomeStylesheet"})
            qv::unrequire(name);
    }
    void pushTitle() {
        const engine::Value path(game::paths().homeContentScriptFile);
        stack->pushContentAndStart(path);
    }
    void pushMinigame() {
        std::vector<engine::Value> args;
        args.emplace_back(addStep(3));
        const engine::Value path(game::paths().minigameAddContentScriptFile);
        stack->pushContentAndStart(path, args);
    }
    void pushBook() {
        const engine::Value path(game::ContentPackSelection::modulePath());
        stack->pushContentAndStart(path);
    }
};

TEST_F(PaintedEdgesTest, EveryScreenIsPaintedToTheEdgesOfWideAndTallWindows) {
    struct Screen {
        const char* name;
        std::function<void()> push;
    };
    const std::vector<Screen> screens{
        {"book",
         [this] { stack->pushContentAndStart(engine::Value(game::ContentPackSelection::modulePath())); }},
        {"minigame", [this] { pushMinigame(); }},
    };
    const std::vector<std::pair<int, int>> shapes{{1100, 600}, {720, 600}};
    for (const Screen& screen : screens)
        for (auto [width, height] : shapes) {
            for (bool fresh : {true, false}) {
                const std::string when = std::string(screen.name) + "-" + std::to_string(width) + "x" +
                                         std::to_string(height) + (fresh ? "-fresh" : "-resized");
                SCOPED_TRACE(when);
                driver->resize(fresh ? width : 480, fresh ? height : 320);
                screen.push();
                driver->wait(700);
                if (!fresh) {
                    driver->resize(width, height);
                    driver->wait(100);
                }
                ASSERT_TRUE(driver->screenshot(when));
                EXPECT_EQ(gametest::unpaintedEdges(driver->renderer(), {1}), std::vector<std::string>{});
                stack->popAllContents();
                driver->wait(100);
            }
        }
}

} // namespace
