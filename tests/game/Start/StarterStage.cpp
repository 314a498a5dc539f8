/*
 * Builds a one-screen program from plain display objects: a background over the window, a title,
 * and a button whose tap adds one status text. Positions are taken from the screen metrics at
 * build time, and on a resize only the background is laid out again. The listeners hold weak
 * references to the background and the stage, so they keep neither alive. The demo script finds
 * the button and the answer by their visible texts, so those strings must change together.
 */
#include "tests/game/Start/StarterStage.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"

#include <memory>

namespace game {

using namespace engine;

namespace {

// Makes the background cover the whole window (the letterbox area included).
void coverScreen(Rect& background, const ScreenMetrics& m) {
    background.setWidth(m.screenWidth());
    background.setHeight(m.screenHeight());
    // The position is the rectangle's centre, so half the size is added to the left and top edges:
    // a left edge of -20 with a width of 360 puts the centre at 160.
    background.setPosition(m.screenLeft() + m.screenWidth() / 2, m.screenTop() + m.screenHeight() / 2);
}

} // namespace

void buildStarterStage(Runtime& runtime) {
    Stage& stage = runtime.stage();
    const ScreenMetrics& m = runtime.metrics();

    auto background = newRect(&stage, m.centerX(), m.centerY(), m.contentWidth(), m.contentHeight());
    background->setName("background");
    background->setFillColor(Color{0.98f, 0.92f, 0.80f, 1});
    coverScreen(*background, m);
    // A strong pointer in the listener would keep the background alive after its removal. With the
    // weak one, a resize after that finds nothing and does nothing.
    std::weak_ptr<Rect> weakBackground = background;
    Runtime* rt = &runtime;
    runtime.addEventListener("resize", Value([weakBackground, rt](const Args&) {
                                 if (auto bg = weakBackground.lock()) coverScreen(*bg, rt->metrics());
                                 return Args{};
                             }));

    TextOptions title;
    title.text = "Pottlebrook";
    title.x = m.centerX();
    // Heights are fractions of the content height: with 480 units the title stands at 150, the
    // button at 300 and the status text at 390.
    title.y = m.contentHeight() * 0.3125;
    title.font = kSystemFontBold;
    title.fontSize = 40;
    title.align = TextAlign::Center;
    auto titleText = newText(&stage, title);
    titleText->setName("title");
    titleText->setFillColor(Color{0.40f, 0.22f, 0.10f, 1});

    const double buttonY = m.contentHeight() * 0.625;
    auto button = newRect(&stage, m.centerX(), buttonY, 160, 56, 12);
    button->setName("playButton");
    button->setFillColor(Color{0.20f, 0.55f, 0.25f, 1});
    button->setStrokeColor(Color{0.10f, 0.30f, 0.12f, 1});
    button->setStrokeWidth(3);

    TextOptions play;
    play.text = "Play";
    play.x = m.centerX();
    play.y = buttonY;
    play.font = kSystemFontBold;
    play.fontSize = 26;
    play.align = TextAlign::Center;
    // The label has the button's centre but no listener of its own; the tap belongs to the button.
    auto playText = newText(&stage, play);
    playText->setName("playLabel");
    playText->setFillColor(Color{1, 1, 1, 1});

    // The answer to Play appears once, below the button.
    std::weak_ptr<Stage> weakStage = std::static_pointer_cast<Stage>(stage.self());
    // Worked out now and captured by value, so the status text appears where the layout stood when
    // the stage was built.
    const double statusX = m.centerX(), statusY = m.contentHeight() * 0.8125;
    button->addEventListener("tap", Value([weakStage, statusX, statusY](const Args&) {
                                 auto s = weakStage.lock();
                                 if (!s) return Args{Value(true)};
                                 // The stage itself remembers that the answer was given: a child
                                 // named "status" comes from an earlier tap, and a further tap
                                 // adds no second text. Every path of the listener returns true,
                                 // so the tap counts as handled either way.
                                 for (const auto& child : s->children())
                                     if (child->name() == "status") return Args{Value(true)};
                                 TextOptions status;
                                 status.text = "Let's cook!";
                                 status.x = statusX;
                                 status.y = statusY;
                                 status.fontSize = 24;
                                 status.align = TextAlign::Center;
                                 auto text = newText(s.get(), status);
                                 text->setName("status");
                                 text->setFillColor(Color{0.40f, 0.22f, 0.10f, 1});
                                 return Args{Value(true)};
                             }));
}

engine::platform::AppDefinition starterApp() {
    engine::platform::AppDefinition app;
    app.windowTitle = "Pottlebrook";
    app.firstStage = buildStarterStage;
    // The pieces are joined into one string with nothing between them, so each needs its own
    // newline or two commands would run together on one line.
    app.demoScenario = "# The built-in demo: the first screen, then a tap on Play.\n"
                       "wait 500\n"
                       "screenshot demo-1-start\n"
                       "expect \"Play\"\n"
                       "tap \"Play\"\n"
                       "wait 500\n"
                       "expect \"Let's cook!\"\n"
                       "screenshot demo-2-play\n";
    return app;
}

} // namespace game
