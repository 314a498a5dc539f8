/*
 * Drives a scene library through loading, going to scenes, overlays, its module operations and a
 * change of runtime, checking the events, views and warnings that result. Scenes come from
 * recording factories, whose listeners append to shared lists in the order the library calls them,
 * so most tests compare one list of strings against an expected sequence. Loading makes a scene,
 * while going to it or showing it as an overlay also builds its view and sends its events. Tests
 * that care only about later steps clear the call list first; the list of event parameters keeps
 * growing, so they look at its last entry.
 */
#include "engine/scene/Scenes.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/display/Shapes.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

class ScenesTest : public testing::Test {
protected:
    void SetUp() override {
        log::setConsoleEnabled(false);
        // The line arrives as a string_view, so emplace_back stores a string of its own that
        // outlives the call.
        log::setSink([this](log::Level, std::string_view line) { warnings.emplace_back(line); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it has to be removed before the fixture is destroyed;
        // a later log line would otherwise write into a dead vector.
        log::setSink(nullptr);
        log::setConsoleEnabled(true);
    }

    /// Registers a scene that records its events as "<scene>:<event>" (and the params records).
    void addScene(const std::string& name) {
        // The factory only records and attaches listeners. It runs when the library makes the
        // scene, not at registration, so made_ counts real constructions.
        scenes->registerScene(name, [this](const std::string& made, const TablePtr& params) {
            made_.push_back(made);
            factoryParams.push_back(params);
            auto scene = std::make_shared<Scene>();
            for (const char* event : {kSceneCreateEvent, kSceneEnterEvent, kSceneExitEvent}) {
                // made and event are captured by value because the listener runs long after the
                // factory and this loop have ended.
                scene->addEventListener(event, Value([this, made, event](const Args& args) {
                                            TablePtr e = args[0].asTable();
                                            calls.push_back(made + ":" + event);
                                            // An entry is added for every event, even one without
                                            // params, so eventParams and calls share indexes until
                                            // a test clears calls.
                                            eventParams.push_back(e->get("params").tableOr());
                                            EXPECT_EQ(e->get("scene").asObject()->get("name").asString(),
                                                      made);
                                            return Args{};
                                        }));
            }
            return scene;
        });
    }

    // Declared before scenes, so the runtime exists before the library is made and is destroyed
    // after it.
    Runtime runtime;
    std::shared_ptr<Scenes> scenes = std::make_shared<Scenes>();
    std::vector<std::string> made_;
    std::vector<TablePtr> factoryParams;
    std::vector<std::string> calls;
    std::vector<TablePtr> eventParams;
    std::vector<std::string> warnings;
};

TEST_F(ScenesTest, LoadingAheadMakesTheSceneWithoutItsViewAndGoingToItBuildsAndShowsIt) {
    addScene("kitchen");
    TablePtr params = Table::of({{"level", 3}});

    ScenePtr loaded = scenes->loadScene("kitchen", params);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(made_, std::vector<std::string>{"kitchen"});
    EXPECT_EQ(factoryParams.at(0), params);
    // A scene that is only loaded has no view and has heard no event, and nothing has been put on
    // the stage, not even the scene layer.
    EXPECT_FALSE(loaded->view());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(scenes->getCurrentSceneName(), "");
    EXPECT_EQ(runtime.stage().numChildren(), 0);
    // Loading again neither makes it again nor builds it.
    EXPECT_EQ(scenes->loadScene("kitchen"), loaded);

    ScenePtr entered = scenes->gotoScene("kitchen", params);
    EXPECT_EQ(entered, loaded);
    EXPECT_EQ(made_.size(), 1u);
    // The create event waits for the first visit and comes before enter; both carry the params
    // given to gotoScene.
    EXPECT_EQ(calls, (std::vector<std::string>{"kitchen:create", "kitchen:enter"}));
    EXPECT_EQ(eventParams.at(0), params);
    EXPECT_EQ(eventParams.at(1), params);
    ASSERT_TRUE(entered->view());
    EXPECT_TRUE(entered->view()->isVisible());
    EXPECT_EQ(entered->view()->parent(), scenes->sceneLayer());
    EXPECT_EQ(scenes->getCurrentSceneName(), "kitchen");
    EXPECT_EQ(scenes->currentScene(), entered);
}

TEST_F(ScenesTest, ChangingScenesExitsTheOldOneAndBuildsEachViewOnce) {
    addScene("menu");
    addScene("kitchen");
    ScenePtr menu = scenes->gotoScene("menu");
    ScenePtr kitchen = scenes->gotoScene("kitchen", Table::of({{"dish", "soup"}}));
    scenes->gotoScene("menu");

    // The new scene is created before the old one exits, and enters after that. The return to menu
    // adds kitchen:exit and menu:enter but no second menu:create, since its view is kept.
    EXPECT_EQ(calls, (std::vector<std::string>{"menu:create", "menu:enter", "kitchen:create", "menu:exit",
                                               "kitchen:enter", "kitchen:exit", "menu:enter"}));
    // Index 3 is menu:exit and index 4 is kitchen:enter in the sequence above.
    EXPECT_FALSE(eventParams.at(3)) << "exit carries no params";
    EXPECT_EQ(eventParams.at(4)->get("dish").asString(), "soup");
    EXPECT_TRUE(menu->view()->isVisible());
    EXPECT_FALSE(kitchen->view()->isVisible());
    GroupPtr layer = scenes->sceneLayer();
    // Child indexes start at 1, so the topmost child has an index equal to numChildren().
    EXPECT_EQ(layer->indexOf(menu->view().get()), layer->numChildren()) << "the current view is on top";

    // Going to the current scene again re-enters it with the new parameters.
    calls.clear();
    TablePtr again = Table::of({{"retry", true}});
    scenes->gotoScene("menu", again);
    EXPECT_EQ(calls, (std::vector<std::string>{"menu:exit", "menu:enter"}));
    EXPECT_EQ(eventParams.back(), again);
    EXPECT_TRUE(menu->view()->isVisible());
}

TEST_F(ScenesTest, AnOverlayShowsOverTheCurrentSceneAndStaysOnTopUntilHidden) {
    addScene("kitchen");
    addScene("pantry");
    addScene("ads");
    ScenePtr kitchen = scenes->gotoScene("kitchen");
    calls.clear();
    TablePtr params = Table::of({{"frame", 1}});
    ScenePtr ads = scenes->showOverlay("ads", params);
    ASSERT_TRUE(ads);
    EXPECT_EQ(calls, (std::vector<std::string>{"ads:create", "ads:enter"})) << "the current scene hears nothing";
    EXPECT_EQ(eventParams.back(), params);
    EXPECT_EQ(scenes->getCurrentSceneName(), "kitchen");
    EXPECT_EQ(scenes->overlay(), ads);
    EXPECT_TRUE(kitchen->view()->isVisible());
    GroupPtr layer = scenes->sceneLayer();
    EXPECT_EQ(layer->indexOf(ads->view().get()), layer->numChildren());

    // A scene change beneath keeps the overlay on top; the current scene is no overlay of itself.
    ScenePtr pantry = scenes->gotoScene("pantry");
    // The pantry view joined the layer after the ads view, so the overlay has to be raised again
    // on each scene change.
    EXPECT_EQ(layer->indexOf(ads->view().get()), layer->numChildren());
    EXPECT_TRUE(pantry->view()->isVisible());
    calls.clear();
    // One scene cannot be current and overlay at once. Both directions are refused with a null
    // result and without any event.
    EXPECT_FALSE(scenes->showOverlay("pantry"));
    EXPECT_FALSE(scenes->gotoScene("ads"));
    EXPECT_TRUE(calls.empty());

    scenes->hideOverlay();
    EXPECT_EQ(calls, std::vector<std::string>{"ads:exit"});
    EXPECT_FALSE(ads->view()->isVisible());
    EXPECT_FALSE(scenes->overlay());
    scenes->hideOverlay(); // nothing to hide
    EXPECT_EQ(calls.size(), 1u);

    // Shown again: its view is not built again; a second overlay hides the first.
    calls.clear();
    scenes->showOverlay("ads");
    scenes->gotoScene("kitchen");
    scenes->showOverlay("pantry");
    // ads:enter comes from showing it, pantry:exit and kitchen:enter from the scene change,
    // ads:exit and pantry:enter from the second overlay. Pantry is accepted now because it is no
    // longer the current scene.
    EXPECT_EQ(calls, (std::vector<std::string>{"ads:enter", "pantry:exit", "kitchen:enter", "ads:exit", "pantry:enter"}));
    EXPECT_FALSE(ads->view()->isVisible());

    // The module value offers both operations.
    calls.clear();
    scenes->get("hideOverlay").call({});
    scenes->get("showOverlay").call({Value("ads")});
    EXPECT_EQ(calls, (std::vector<std::string>{"pantry:exit", "ads:enter"}));
}

TEST_F(ScenesTest, SceneViewsStayBelowWhatTheProgramPutsOnTheStage) {
    addScene("menu");
    auto before = newRect(nullptr, 0, 0, 10, 10);
    ScenePtr menu = scenes->gotoScene("menu");
    auto after = newRect(nullptr, 0, 0, 10, 10);
    // Index 1 is the bottom of the stage: the layer goes beneath even the rectangle that was there
    // before the first scene.
    EXPECT_EQ(runtime.stage().indexOf(scenes->sceneLayer().get()), 1);
    EXPECT_LT(runtime.stage().indexOf(scenes->sceneLayer().get()), runtime.stage().indexOf(before.get()));
    EXPECT_LT(runtime.stage().indexOf(before.get()), runtime.stage().indexOf(after.get()));
}

TEST_F(ScenesTest, HiddenSceneViewsTakeNoTouches) {
    addScene("menu");
    addScene("kitchen");
    ScenePtr menu = scenes->gotoScene("menu");
    auto button = newRect(menu->view().get(), 160, 240, 100, 100);
    int touches = 0;
    button->addEventListener("touch", Value([&touches](const Args&) {
                                 ++touches;
                                 return Args{Value(true)};
                             }));
    runtime.injectTouch("began", 160, 240);
    runtime.injectTouch("ended", 160, 240);
    // The listener counts both phases, one for began and one for ended.
    EXPECT_EQ(touches, 2);

    scenes->gotoScene("kitchen");
    runtime.injectTouch("began", 160, 240);
    runtime.injectTouch("ended", 160, 240);
    // The button still exists in the menu's view, but that view is now hidden, so the count stays
    // at 2.
    EXPECT_EQ(touches, 2);
}

TEST_F(ScenesTest, ANameThatCannotBeMadeWarnsAndChangesNothing) {
    addScene("menu");
    scenes->gotoScene("menu");
    calls.clear();
    scenes->registerScene("broken", [](const std::string&, const TablePtr&) { return ScenePtr(); });

    EXPECT_FALSE(scenes->gotoScene("nowhere"));
    EXPECT_FALSE(scenes->loadScene("nowhere"));
    EXPECT_FALSE(scenes->gotoScene("broken"));
    // The menu hears no exit, so a failed change must be detected before the current scene is
    // left.
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(scenes->getCurrentSceneName(), "menu");
    EXPECT_TRUE(scenes->currentScene()->view()->isVisible());
    // Each of the three failed calls warns once, so index 2 belongs to the broken factory.
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_EQ(warnings[0], "Scenes: no scene is registered under the name 'nowhere'");
    EXPECT_EQ(warnings[2], "Scenes: the factory of the scene 'broken' made no scene");
}

TEST_F(ScenesTest, AModuleValueAnswersItsOperationsAndCarriesAddedOnes) {
    addScene("menu");
    Value library(scenes);
    Object& object = *library.asObject();
    TablePtr params = Table::of({{"from", "module"}});

    Value gone = object.get("gotoScene").call1({Value("menu"), Value(params)});
    EXPECT_EQ(gone.asObject(), scenes->getScene("menu"));
    EXPECT_EQ(eventParams.back(), params);
    EXPECT_EQ(object.get("getCurrentSceneName").call1({}).asString(), "menu");
    // A scene that cannot be made reaches callers of the module as nil.
    EXPECT_TRUE(object.get("loadScene").call1({Value("nowhere")}).isNil());

    // Another unit adds an operation; the built-in ones stay.
    Value added([](const Args&) { return Args{Value(42)}; });
    EXPECT_TRUE(object.set("gotoSceneLater", added));
    EXPECT_EQ(object.get("gotoSceneLater").call1({}).asNumber(), 42);
    // A built-in name cannot be replaced: set answers false and gotoScene still returns a scene
    // object, not 42.
    EXPECT_FALSE(object.set("gotoScene", added));
    EXPECT_TRUE(object.get("gotoScene").call1({Value("menu")}).isObject());

    // The operations hold the library weakly.
    Value operation = object.get("gotoScene");
    library = Value();
    // Both the value and the fixture's pointer own the library, so both must let go before it
    // dies. The kept operation then returns no results, and object must not be used past this
    // point.
    scenes.reset();
    EXPECT_TRUE(operation.call({Value("menu")}).empty());
}

TEST_F(ScenesTest, ANewRuntimeForgetsTheMadeScenesButKeepsTheFactories) {
    addScene("menu");
    scenes->gotoScene("menu");
    {
        // While this runtime lives the library works on its stage, with no current scene and no
        // made scenes left over from the first.
        Runtime second;
        EXPECT_EQ(scenes->getCurrentSceneName(), "");
        EXPECT_FALSE(scenes->getScene("menu"));
        ScenePtr again = scenes->gotoScene("menu");
        ASSERT_TRUE(again);
        // The factory registered under the first runtime runs a second time, giving a new scene
        // whose view is on the new stage.
        EXPECT_EQ(made_.size(), 2u);
        EXPECT_EQ(again->view()->stage(), &second.stage());
    }
    EXPECT_FALSE(scenes->getScene("menu")) << "back on the first runtime, the scenes start afresh";
}

} // namespace
