#include "engine/display/DrawingMode.hpp"
#include "engine/display/Renderer.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/services/Physics.hpp"

#include <gtest/gtest.h>

using namespace engine;

TEST(PhysicsDrawTest, HybridModeOutlinesTheBodiesOverTheDisplay) {
    Runtime runtime;
    Physics physics;
    physics.start();
    auto shelf = newRect(&runtime.stage(), 160, 400, 200, 20);
    shelf->setVisible(false); // only the body's outline can show
    ASSERT_TRUE(physics.attachBody(shelf, "static"));
    auto renderer = Renderer::headless(320, 480);
    auto lit = [&] {
        for (int y = 386; y <= 414; ++y) {
            auto p = renderer->pixel(160, y);
            if (p[0] > 40 || p[1] > 40 || p[2] > 40) return true;
        }
        return false;
    };

    renderer->render(runtime);
    EXPECT_FALSE(lit()) << "bodies are not drawn in the default mode";

    setDrawingMode(DrawingMode::Hybrid);
    renderer->render(runtime);
    EXPECT_TRUE(lit()) << "the shelf's outline is drawn at y 390..410";
    setDrawingMode(DrawingMode::Default);
}
