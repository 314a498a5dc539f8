/*
 * Runs the engine's window loop for a limited number of frames and checks its printed summary and
 * the system events the program receives. The start callback builds the starter stage, queues SDL
 * input before any frame is drawn and adds a listener that records event types. One run clicks
 * Play and the other presses Escape. Where no dummy video driver is available, the tests skip
 * instead of failing.
 */
#include "engine/display/Runtime.hpp"
#include "engine/platform/DisplayTree.hpp"
#include "engine/platform/Run.hpp"
#include "tests/game/Start/StarterStage.hpp"
#include "tests/support/TempDir.hpp"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sstream>

using namespace engine;
using namespace engine::platform;
using game::buildStarterStage;

namespace {

// The window loop on SDL's dummy video driver: a window that nobody sees, real SDL events.
class WindowBackendTest : public ::testing::Test {
protected:
    // Must be set before run() starts SDL's video, which picks its driver then; the 1 overrides a
    // value already in the environment.
    void SetUp() override { SDL_setenv("SDL_VIDEODRIVER", "dummy", 1); }
    testsupport::TempDir dir;
};

// SDL_Event is a union whose members begin with the type, so setting e.type also types the button
// event. The fields not set here stay zero.
SDL_Event click(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

TEST_F(WindowBackendTest, ACountedRunDrawsItsFramesAndDeliversClicks) {
    // Shared, because the listener writes to it from inside run() while the test reads it after
    // run() has returned.
    auto seen = std::make_shared<std::vector<std::string>>();
    AppStart start = [seen](Runtime& runtime) {
        buildStarterStage(runtime);
        // A click on Play: content (160, 300) is pixel (100, 187.5) in a 200 x 300 window.
        SDL_Event down = click(SDL_MOUSEBUTTONDOWN, 100, 188);
        // The scale is 200 / 320 = 0.625, so pixel row 188 is content row 300.8, well inside the
        // button's 272 to 328.
        SDL_Event up = click(SDL_MOUSEBUTTONUP, 100, 188);
        // SDL copies the event into its queue, so the local variables may go out of scope before
        // the loop reads them.
        SDL_PushEvent(&down);
        SDL_PushEvent(&up);
        Runtime* rt = &runtime;
        runtime.addEventListener("system", Value([seen, rt](const Args& args) {
                                     std::string type = args.at(0)["type"].toString();
                                     seen->push_back(type);
                                     // Looked for only at the exit, when the counted frames have
                                     // run; "cooking" in the record therefore shows that the click
                                     // reached the button.
                                     if (type == "applicationExit" &&
                                         findVisible(rt->stage(), "Let's cook!", false))
                                         seen->push_back("cooking");
                                     return Args{};
                                 }));
    };
    std::ostringstream out, err;
    int code = run({"--frames", "3", "--size", "200x300", "--data-dir", dir.file("data")}, AppDefinition{"Pottlebrook", start, "", "", {}, "", "", {}}, out, err);
    if (code == 1 && err.str().find("cannot open a window") != std::string::npos)
        GTEST_SKIP() << "no dummy video driver: " << err.str();
    ASSERT_EQ(code, 0) << err.str();
    EXPECT_EQ(out.str(), "window: 3 frames drawn at 200x300 pixels\n");
    EXPECT_EQ(*seen, (std::vector<std::string>{"applicationStart", "applicationExit", "cooking"}));
}

TEST_F(WindowBackendTest, EscapeThatNobodyHandlesClosesTheWindow) {
    auto seen = std::make_shared<std::vector<std::string>>();
    AppStart start = [seen](Runtime& runtime) {
        buildStarterStage(runtime);
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.keysym.sym = SDLK_ESCAPE;
            SDL_PushEvent(&e);
        }
        runtime.addEventListener("system", Value([seen](const Args& args) {
                                     seen->push_back(args.at(0)["type"].toString());
                                     return Args{};
                                 }));
    };
    std::ostringstream out, err;
    // The limit of 100 frames ends the run even if Escape were ignored; the printed count would
    // then differ.
    int code = run({"--frames", "100", "--size", "200x300", "--data-dir", dir.file("data")}, AppDefinition{"Pottlebrook", start, "", "", {}, "", "", {}}, out, err);
    if (code == 1 && err.str().find("cannot open a window") != std::string::npos)
        GTEST_SKIP() << "no dummy video driver: " << err.str();
    ASSERT_EQ(code, 0) << err.str();
    // The key events wait in the queue before the first frame, so the loop ends with none drawn,
    // and applicationExit is still sent.
    EXPECT_EQ(out.str(), "window: 0 frames drawn at 200x300 pixels\n");
    EXPECT_EQ(*seen, (std::vector<std::string>{"applicationStart", "applicationExit"}));
}

} // namespace
