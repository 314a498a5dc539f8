/*
 * Follows the shared loading screen through its life: shown alone, shown on the way to a scene,
 * replaced, hidden, and ended by a scene change that works or fails. A request for a scene loads
 * that scene at once, fills the bar over the load time, changes scene and only then removes the
 * loading group. Recording scenes note when they are made, created and entered and with which
 * parameters, and the tests compare that with what is on the stage. Screen, scene registry and
 * device settings are shared state, so the fixture resets or restores them around a test.
 */
#include "qvlibrary/QVLoadingScreen.hpp"

#include "engine/display/Image.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"
#include "engine/display/Texture.hpp"
#include "engine/scene/Scenes.hpp"
#include "engine/services/Device.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "tests/qvlibrary/DisplayFixture.hpp"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::LaunchImageChoice;
using qv::QVLoadingScreen;

namespace {

// One frame at 60 per second, used to stop a few frames short of a deadline or to go one past it.
constexpr double kFrame = 1000.0 / 60;

class QVLoadingScreenTest : public qvdisplaytest::DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        // The device settings are global, so they are kept here and put back in TearDown. Android
        // is the starting platform because gotoSceneWithLoading goes through the loading screen
        // only on mobile ones.
        savedDevice = engine::device::settings();
        setDevice("android");
        QVLoadingScreen::resetShared();
        // Both scenes come from one factory, which tells them apart by the name it is handed.
        for (const char* name : {"kitchen", "pantry"})
            engine::Scenes::shared().registerScene(
                name,
                [this](const std::string& made, const TablePtr& params) { return makeScene(made, params); });
    }
    void TearDown() override {
        QVLoadingScreen::resetShared();
        // The factories capture this fixture, so they have to leave the shared registry before it
        // is destroyed.
        for (const char* name : {"kitchen", "pantry"})
            engine::Scenes::shared().unregisterScene(name);
        engine::device::configure(savedDevice);
        qv::QVDevices::reload();
        DisplayFixture::TearDown();
    }

    static void setDevice(const std::string& platformName, const std::string& model = "") {
        // Starting from the current settings changes only platform and model. The reload has to
        // come after configure, so that the qv library's own device data follows the new settings.
        auto settings = engine::device::settings();
        settings.platform = platformName;
        settings.model = model;
        engine::device::configure(settings);
        qv::QVDevices::reload();
    }

    // A scene that records "made <name>" and its events "<name>:<event>", with the params records.
    engine::ScenePtr makeScene(const std::string& name, const TablePtr& params) {
        // Each recorded step adds one entry to both vectors, so params_[i] belongs to calls[i]
        // until a test clears calls. After that only the last entries still match.
        calls.push_back("made " + name);
        params_.push_back(params);
        auto scene = std::make_shared<engine::Scene>();
        for (const char* event :
             {engine::kSceneCreateEvent, engine::kSceneEnterEvent, engine::kSceneExitEvent})
            scene->addEventListener(event, Value([this, name, event](const Args& args) {
                                        calls.push_back(name + ":" + event);
                                        params_.push_back(args[0].asTable()->get("params").tableOr());
                                        // The hook runs after the event is recorded and is empty
                                        // unless a test sets it.
                                        if (onEvent) onEvent(name + ":" + event);
                                        return Args{};
                                    }));
        return scene;
    }

    // Null while no loading screen is shown; many tests use this as their check that it has gone.
    engine::GroupPtr loadingGroup() const { return QVLoadingScreen::shared().loadingGroup(); }
    // The bar is the last child whether or not a launch image lies below it. Children count from
    // 1, so numChildren() is the index of the last one.
    engine::GroupPtr barGroup() const {
        auto group = loadingGroup();
        return group ? std::dynamic_pointer_cast<engine::Group>(group->child(group->numChildren())) : nullptr;
    }
    template <class T>
    std::shared_ptr<T> barChild(int index) const {
        // Needs a loading screen on show, because the result of barGroup() is used unchecked.
        // Child 1 is the frame, 2 the track, 3 the fill and 4 the text; asking for the wrong type
        // gives null.
        return std::dynamic_pointer_cast<T>(barGroup()->child(index));
    }
    engine::ImagePtr background() const {
        auto group = loadingGroup();
        // Without a launch image child 1 is the bar group, so the cast fails and the result is
        // null.
        return group ? std::dynamic_pointer_cast<engine::Image>(group->child(1)) : nullptr;
    }
    void writeLaunchImage(const std::string& name) {
        qvdisplaytest::writePng(resource(name), 8, 8, [](int, int) -> Uint32 { return 0x808080FF; });
    }
    engine::TexturePtr textureOf(const std::string& name) const {
        // Textures are compared by pointer, so the cache is asked for the very object that the
        // shown image should hold.
        return engine::TextureCache::instance().find(engine::resolvePath(name));
    }
    static void expectGrey(engine::Color color, float grey) {
        EXPECT_FLOAT_EQ(color.r, grey);
        EXPECT_FLOAT_EQ(color.g, grey);
        EXPECT_FLOAT_EQ(color.b, grey);
    }

    engine::device::DeviceSettings savedDevice;
    std::vector<std::string> calls;
    std::vector<TablePtr> params_;
    std::function<void(const std::string&)> onEvent;
};

TEST_F(QVLoadingScreenTest, DefaultBarSitsBelowTheCentreFadesInAndFillsFromTheLeftInFiveSeconds) {
    // Something already on the stage, to show that the loading group is placed above it.
    auto earlier = engine::newRect(nullptr, 160, 240, 320, 480);
    QVLoadingScreen::shared().showLoadingScreen();

    ASSERT_TRUE(loadingGroup());
    EXPECT_EQ(runtime.stage().child(runtime.stage().numChildren()), loadingGroup())
        << "the loading screen lies above what was there";
    EXPECT_EQ(loadingGroup()->numChildren(), 1) << "no launch image: the bar alone";
    auto bar = barGroup();
    ASSERT_TRUE(bar);
    ASSERT_EQ(bar->numChildren(), 4);

    auto frame = barChild<engine::RoundedRect>(1);
    auto track = barChild<engine::RoundedRect>(2);
    auto fill = barChild<engine::RoundedRect>(3);
    auto tip = barChild<engine::Text>(4);
    ASSERT_TRUE(frame && track && fill && tip);
    struct Expected {
        engine::RoundedRect* shape;
        double x, width, height;
        float grey;
    };
    // Shapes are placed by their centres. On the 320 x 480 stage x 160 is the middle, and y 340
    // lies 100 below the centre at 240. The fill starts 10 wide at x 62, which puts its left edge
    // at 57, close to the track's at 160 - 100 = 60.
    for (const Expected& e : std::vector<Expected>{{frame.get(), 160, 204, 20, 0.86f},
                                                   {track.get(), 160, 200, 15, 1.0f},
                                                   {fill.get(), 62, 10, 15, 0.86f}}) {
        EXPECT_DOUBLE_EQ(e.shape->x(), e.x);
        EXPECT_DOUBLE_EQ(e.shape->y(), 340);
        EXPECT_DOUBLE_EQ(e.shape->width(), e.width);
        EXPECT_DOUBLE_EQ(e.shape->height(), e.height);
        EXPECT_DOUBLE_EQ(e.shape->cornerRadius(), 8);
        expectGrey(e.shape->fill().color, e.grey);
    }
    EXPECT_EQ(tip->text(), "Loading...");
    EXPECT_DOUBLE_EQ(tip->fontSize(), 11);
    EXPECT_DOUBLE_EQ(tip->x(), 160);
    EXPECT_DOUBLE_EQ(tip->y(), 340);
    expectGrey(tip->fillColor(), 0.29f);

    EXPECT_DOUBLE_EQ(bar->alpha(), 0);
    // The fade is well under way after 125 ms and over by 275 ms.
    runtime.advance(125);
    EXPECT_GT(bar->alpha(), 0.3);
    EXPECT_LT(bar->alpha(), 0.7);
    runtime.advance(150);
    EXPECT_DOUBLE_EQ(bar->alpha(), 1);

    // 275 ms have passed, so this reaches 2500 ms, half of the default load time. Width and centre
    // change together: (10 + 200) / 2 = 105 and (62 + 160) / 2 = 111. Moving the centre along is
    // what makes the fill grow from its left end.
    runtime.advance(2500 - 275);
    EXPECT_NEAR(fill->width(), 105, 2);
    EXPECT_NEAR(fill->x(), 111, 1);
    // One frame past 5000 ms, so that the fill has reached its exact end values.
    runtime.advance(2500 + kFrame);
    EXPECT_DOUBLE_EQ(fill->width(), 200);
    EXPECT_DOUBLE_EQ(fill->x(), 160);
    // Without a target the screen stays when the bar is full.
    runtime.advance(10000);
    EXPECT_EQ(loadingGroup(), bar->parent());
    EXPECT_EQ(engine::Scenes::shared().getCurrentSceneName(), "");
}

TEST_F(QVLoadingScreenTest, GoingToASceneLoadsItAheadAndChangesWithTheSameParamsWhenTheBarIsFull) {
    TablePtr params =
        Table::of({{"barX", 100}, {"barY", 50}, {"loadTime", 1000}, {"textFont", engine::kSystemFontBold}});
    QVLoadingScreen::shared().gotoSceneWithLoading("kitchen", params);
    engine::GroupPtr shown = loadingGroup();
    ASSERT_TRUE(shown);
    EXPECT_EQ(QVLoadingScreen::shared().target(), "kitchen");
    EXPECT_EQ(calls, std::vector<std::string>{"made kitchen"}) << "loaded ahead, its view not built";
    // Pointers are compared here and below: the scene gets the caller's own table, both when it is
    // made and with its events.
    EXPECT_EQ(params_.at(0), params);
    auto fill = barChild<engine::RoundedRect>(3);
    // The fill starts 98 to the left of barX, just as 62 is 98 to the left of the default 160.
    EXPECT_DOUBLE_EQ(fill->x(), 100 - 98);
    EXPECT_DOUBLE_EQ(fill->y(), 50);
    EXPECT_EQ(barChild<engine::Text>(4)->font(), engine::kSystemFontBold);

    // Three frames short of the load time nothing has changed yet. The four frames that follow end
    // one frame past it, which brackets the moment of the change.
    runtime.advance(1000 - 3 * kFrame);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_TRUE(shown->parent());

    runtime.advance(4 * kFrame);
    EXPECT_EQ(calls, (std::vector<std::string>{"made kitchen", "kitchen:create", "kitchen:enter"}));
    EXPECT_EQ(params_.at(1), params);
    EXPECT_EQ(params_.at(2), params);
    EXPECT_EQ(engine::Scenes::shared().getCurrentSceneName(), "kitchen");
    EXPECT_FALSE(shown->parent()) << "the loading group is removed after the change";
    EXPECT_FALSE(loadingGroup());
    EXPECT_FALSE(QVLoadingScreen::shared().target());
    EXPECT_EQ(runtime.stage().numChildren(), 1) << "only the scene layer is left";
}

// The change comes first, so the new scene enters behind the loading screen.
TEST_F(QVLoadingScreenTest, TheLoadingGroupStaysOnTheStageWhileTheNewSceneEnters) {
    engine::GroupPtr shown;
    bool onStageWhileEntering = false;
    // The hook refers to the two locals above. `shown` is filled in only after
    // gotoSceneWithLoading returns, which is early enough because the scene enters during the
    // advance.
    onEvent = [&](const std::string& what) {
        if (what == "kitchen:enter") onStageWhileEntering = shown && shown->parent() != nullptr;
    };
    QVLoadingScreen::shared().gotoSceneWithLoading("kitchen", Table::of({{"loadTime", 100}}));
    shown = loadingGroup();
    runtime.advance(200);
    EXPECT_TRUE(onStageWhileEntering);
    EXPECT_FALSE(shown->parent());
}

TEST_F(QVLoadingScreenTest, OffTheMobilePlatformsTheSceneChangesAtOnce) {
    for (const char* name : {"win", "mac os x", "tvos"}) {
        SCOPED_TRACE(name);
        setDevice(name);
        calls.clear();
        TablePtr params = Table::of({{"loadTime", 100}});
        // No advance follows this call: the scene has already entered when it returns.
        QVLoadingScreen::shared().gotoSceneWithLoading("kitchen", params);
        EXPECT_FALSE(loadingGroup());
        EXPECT_EQ(engine::Scenes::shared().getCurrentSceneName(), "kitchen");
        // params_ is not cleared between the rounds, so the last entry is the one that belongs to
        // this change.
        EXPECT_EQ(params_.back(), params);
        EXPECT_EQ(calls.back(), "kitchen:enter");
        // Without a target there is nothing to change to.
        QVLoadingScreen::shared().gotoSceneWithLoading(std::nullopt, params);
        EXPECT_FALSE(loadingGroup());
        // Leaves kitchen, so that going there on the next platform is a real change again.
        engine::Scenes::shared().gotoScene("pantry");
    }
    for (const char* name : {"iphone os", "winphone"}) {
        SCOPED_TRACE(name);
        setDevice(name);
        QVLoadingScreen::shared().gotoSceneWithLoading("kitchen");
        EXPECT_TRUE(loadingGroup());
        // Hidden in each round, so that the next platform's check cannot be met by a screen left
        // over from this one.
        QVLoadingScreen::shared().hideLoadingScreen();
    }
}

TEST_F(QVLoadingScreenTest, HidingRemovesTheScreenAtOnceAndNoChangeFollows) {
    auto earlier = engine::newRect(nullptr, 160, 240, 10, 10);
    // Nothing shown: nothing happens.
    QVLoadingScreen::shared().hideLoadingScreen();
    EXPECT_EQ(runtime.stage().numChildren(), 1);

    QVLoadingScreen::shared().gotoSceneWithLoading("kitchen", Table::of({{"loadTime", 500}}));
    engine::GroupPtr shown = loadingGroup();
    // The pointers kept here hold the group and the fill alive after their removal, so their state
    // can still be read.
    auto fill = barChild<engine::RoundedRect>(3);
    // Halfway through the load time, with both the fill and the scene change still pending.
    runtime.advance(250);
    QVLoadingScreen::shared().hideLoadingScreen();
    EXPECT_FALSE(shown->parent());
    EXPECT_FALSE(loadingGroup());
    const double widthAtHide = fill->width();
    runtime.advance(2000);
    // The scene was loaded ahead, but without a create or enter event it was never shown.
    EXPECT_EQ(calls, std::vector<std::string>{"made kitchen"});
    EXPECT_EQ(engine::Scenes::shared().getCurrentSceneName(), "");
    EXPECT_DOUBLE_EQ(fill->width(), widthAtHide) << "the fill animations were cancelled";
    EXPECT_EQ(runtime.stage().numChildren(), 1);
    QVLoadingScreen::shared().hideLoadingScreen();
}

TEST_F(QVLoadingScreenTest, AScreenShownWithoutATargetNeverChangesTheScene) {
    auto& screen = QVLoadingScreen::shared();
    // After a completed change...
    screen.gotoSceneWithLoading("kitchen", Table::of({{"loadTime", 100}}));
    runtime.advance(200);
    ASSERT_EQ(engine::Scenes::shared().getCurrentSceneName(), "kitchen");
    calls.clear();
    // The target of the finished change has to be forgotten by now, or this screen would change
    // the scene once more when its bar is full.
    screen.showLoadingScreen(Table::of({{"loadTime", 100}}));
    runtime.advance(500);
    EXPECT_TRUE(loadingGroup());
    EXPECT_TRUE(calls.empty());
    screen.hideLoadingScreen();

    // ...and in place of a change still under way: that change does not follow either, and
    // only one loading screen is on the stage.
    const int before = runtime.stage().numChildren();
    screen.gotoSceneWithLoading("pantry", Table::of({{"loadTime", 300}}));
    runtime.advance(100);
    screen.showLoadingScreen(Table::of({{"loadTime", 100}}));
    EXPECT_EQ(runtime.stage().numChildren(), before + 1);
    runtime.advance(1000);
    // The list was cleared above, so this entry is pantry being loaded ahead; no create or enter
    // followed when its load time ran out.
    EXPECT_EQ(calls, std::vector<std::string>{"made pantry"});
    EXPECT_EQ(engine::Scenes::shared().getCurrentSceneName(), "kitchen");
    EXPECT_TRUE(loadingGroup());
    screen.hideLoadingScreen();
    EXPECT_EQ(runtime.stage().numChildren(), before);
}

TEST_F(QVLoadingScreenTest, ANewChangeReplacesTheOneUnderWay) {
    auto& screen = QVLoadingScreen::shared();
    const int before = runtime.stage().numChildren();
    screen.gotoSceneWithLoading("kitchen", Table::of({{"loadTime", 300}}));
    engine::GroupPtr first = loadingGroup();
    runtime.advance(100);
    screen.gotoSceneWithLoading("pantry", Table::of({{"loadTime", 300}}));
    EXPECT_FALSE(first->parent());
    EXPECT_EQ(runtime.stage().numChildren(), before + 1);
    // Far beyond both load times of 300 ms, so kitchen would have entered by now if its change
    // were still pending.
    runtime.advance(1000);
    EXPECT_EQ(engine::Scenes::shared().getCurrentSceneName(), "pantry");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "kitchen:enter"), 0);
    EXPECT_FALSE(loadingGroup());
}

TEST_F(QVLoadingScreenTest, AChangeThatFailsStillRemovesTheLoadingScreen) {
    // A target without a scene: the change is refused with a warning, the screen goes all the same.
    QVLoadingScreen::shared().gotoSceneWithLoading("cellar", Table::of({{"loadTime", 100}}));
    // Held before the advance, because loadingGroup() no longer returns this group once the screen
    // is gone.
    engine::GroupPtr shown = loadingGroup();
    runtime.advance(200);
    EXPECT_FALSE(shown->parent());
    EXPECT_FALSE(loadingGroup());
    EXPECT_TRUE(logged("Scenes: no scene is registered under the name 'cellar'"));

    // A scene whose entry throws: the error is reported by the frame step, the screen goes.
    engine::Scenes::shared().registerScene("cellar", [](const std::string&, const TablePtr&) {
        auto scene = std::make_shared<engine::Scene>();
        // The exception breaks off the change in the middle of the enter event, so removing the
        // screen must not depend on the change returning normally.
        scene->addEventListener(engine::kSceneEnterEvent, Value([](const Args&) -> Args {
                                    throw std::runtime_error("cellar is flooded");
                                }));
        return scene;
    });
    QVLoadingScreen::shared().gotoSceneWithLoading("cellar", Table::of({{"loadTime", 100}}));
    shown = loadingGroup();
    runtime.advance(200);
    EXPECT_FALSE(shown->parent());
    engine::Scenes::shared().unregisterScene("cellar");
}

TEST_F(QVLoadingScreenTest, ASceneMayShowItsOwnLoadingScreenWhileItEnters) {
    // The new screen opens inside the change, before the old group is removed. The removal must
    // therefore take the group that the change started with and not whichever one is current by
    // then, or the scene would lose its own screen.
    onEvent = [](const std::string& what) {
        if (what == "kitchen:enter") QVLoadingScreen::shared().showLoadingScreen();
    };
    QVLoadingScreen::shared().gotoSceneWithLoading("kitchen", Table::of({{"loadTime", 100}}));
    engine::GroupPtr first = loadingGroup();
    runtime.advance(200);
    EXPECT_FALSE(first->parent());
    ASSERT_TRUE(loadingGroup());
    EXPECT_NE(loadingGroup(), first);
    EXPECT_EQ(loadingGroup()->parent().get(), &runtime.stage());
}

TEST_F(QVLoadingScreenTest, LaunchImagesFollowOrientationPlatformAndScreen) {
    // launchImagesFor takes the platform as an argument, so records with a flag or two set are
    // enough and the device settings play no part.
    qv::Platform android, winphone, iphone, ipad, desktop;
    android.android = true;
    winphone.winphone = true;
    iphone.ios = true;
    ipad.ios = true;
    ipad.iPad = true;
    desktop.win = true;
    using Files = std::vector<std::string>;
    struct Case {
        const char* what;
        // A reference, so the platform records above have to outlive the list of cases.
        const qv::Platform& platform;
        double width, height, scale;
        Files files;
        double firstWidth, firstHeight, rotation;
    };
    // Android and Windows Phone try the tall picture first on a screen longer than 480, so 533
    // does and 480 does not. An iPhone does so only at exactly 568; at 600 it falls back to the
    // 480 picture. Scale 0.5 selects the @2x files, while 0.75 does not. In landscape, phones turn
    // their portrait picture by -90, while the iPad has a landscape picture of its own and needs
    // no turn. The desktop gets the iPad files.
    const std::vector<Case> cases = {
        {"android tall",
         android,
         320,
         568,
         1,
         {"Default-568h@2x.png", "Default.png", "Default~iphone.png"},
         320,
         568,
         0},
        {"android exactly 480", android, 320, 480, 1, {"Default.png", "Default~iphone.png"}, 320, 480, 0},
        {"winphone tall",
         winphone,
         320,
         533,
         1,
         {"Default-568h@2x.png", "Default.png", "Default~iphone.png"},
         320,
         568,
         0},
        {"iphone 568", iphone, 320, 568, 0.5, {"Default-568h@2x.png", "Default@2x~iphone.png"}, 320, 568, 0},
        {"iphone retina", iphone, 320, 480, 0.5, {"Default@2x~iphone.png"}, 320, 480, 0},
        {"iphone", iphone, 320, 480, 1, {"Default~iphone.png"}, 320, 480, 0},
        {"iphone taller than 568", iphone, 320, 600, 1, {"Default~iphone.png"}, 320, 480, 0},
        {"ipad retina",
         ipad,
         360,
         480,
         0.5,
         {"Default-Portrait@2x~ipad.png", "Default@2x~ipad.png", "Default@2x~iphone.png"},
         360,
         480,
         0},
        {"ipad",
         ipad,
         360,
         480,
         1,
         {"Default-Portrait~ipad.png", "Default~ipad.png", "Default~iphone.png"},
         360,
         480,
         0},
        {"desktop",
         desktop,
         320,
         480,
         1,
         {"Default-Portrait~ipad.png", "Default~ipad.png", "Default~iphone.png"},
         360,
         480,
         0},
        {"android landscape wide",
         android,
         568,
         320,
         1,
         {"Default-568h@2x.png", "Default.png"},
         320,
         568,
         -90},
        {"android landscape 480", android, 480, 320, 1, {"Default.png"}, 320, 480, -90},
        {"iphone landscape 568", iphone, 568, 320, 0.5, {"Default-568h@2x.png"}, 320, 568, -90},
        {"iphone landscape retina", iphone, 480, 320, 0.5, {"Default@2x~iphone.png"}, 320, 480, -90},
        {"iphone landscape", iphone, 480, 320, 1, {"Default~iphone.png"}, 320, 480, -90},
        {"ipad landscape retina", ipad, 480, 360, 0.5, {"Default-Landscape@2x~ipad.png"}, 480, 360, 0},
        {"ipad landscape", ipad, 480, 360, 0.75, {"Default-Landscape~ipad.png"}, 480, 360, 0},
        {"square counts as portrait",
         android,
         480,
         480,
         1,
         {"Default.png", "Default~iphone.png"},
         320,
         480,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LaunchImageChoice choice = QVLoadingScreen::launchImagesFor(c.platform, c.width, c.height, c.scale);
        Files files;
        // Candidates stand in the order in which they are tried, so the comparison checks their
        // order as well as their names.
        for (const auto& candidate : choice.candidates)
            files.push_back(candidate.file);
        EXPECT_EQ(files, c.files);
        ASSERT_FALSE(choice.candidates.empty());
        EXPECT_DOUBLE_EQ(choice.candidates[0].width, c.firstWidth);
        EXPECT_DOUBLE_EQ(choice.candidates[0].height, c.firstHeight);
        EXPECT_DOUBLE_EQ(choice.rotation, c.rotation);
    }
}

TEST_F(QVLoadingScreenTest, TheFirstLaunchImageThatLoadsIsTheBackground) {
    // Portrait Android 320 x 480: the tall image is not tried, the first missing one is skipped.
    writeLaunchImage("Default-568h@2x.png");
    writeLaunchImage("Default~iphone.png");
    QVLoadingScreen::shared().showLoadingScreen();
    // The launch image and the bar; with no picture found there would be the bar alone.
    ASSERT_EQ(loadingGroup()->numChildren(), 2);
    auto image = background();
    ASSERT_TRUE(image);
    // Both written files would load, so this also shows that the tall one is not among the
    // candidates at a height of 480.
    EXPECT_EQ(image->texture(), textureOf("Default~iphone.png"));
    EXPECT_DOUBLE_EQ(image->width(), 320);
    EXPECT_DOUBLE_EQ(image->height(), 480);
    EXPECT_DOUBLE_EQ(image->x(), qv::centerX());
    EXPECT_DOUBLE_EQ(image->y(), qv::centerY());
    QVLoadingScreen::shared().hideLoadingScreen();

    // A file that is there but is no picture is skipped like a missing one.
    std::ofstream(resource("Default.png")) << "not a picture";
    QVLoadingScreen::shared().showLoadingScreen();
    ASSERT_TRUE(background());
    EXPECT_EQ(background()->texture(), textureOf("Default~iphone.png"));
    QVLoadingScreen::shared().hideLoadingScreen();

    // A taller screen tries the tall image first.
    runtime.resize(320, 568);
    QVLoadingScreen::shared().showLoadingScreen();
    ASSERT_TRUE(background());
    EXPECT_EQ(background()->texture(), textureOf("Default-568h@2x.png"));
    EXPECT_DOUBLE_EQ(background()->height(), 568);
    EXPECT_DOUBLE_EQ(background()->y(), qv::centerY());
    QVLoadingScreen::shared().hideLoadingScreen();

    // A landscape screen turns the phone picture across it.
    runtime.resize(960, 480);
    QVLoadingScreen::shared().showLoadingScreen();
    ASSERT_TRUE(background());
    EXPECT_EQ(background()->texture(), textureOf("Default-568h@2x.png"));
    EXPECT_DOUBLE_EQ(background()->rotation(), -90);
}

TEST_F(QVLoadingScreenTest, LoadingTheModuleAddsTheOperationsToTheSceneLibrary) {
    auto& registry = qv::ModuleRegistry::shared();
    const std::string path = qv::configQV().libPath + "QVLoadingScreen";
    auto& scenes = engine::Scenes::shared();
    // The scene library is one shared object that may still carry these functions, so they are
    // cleared first; otherwise the checks below could pass without the module having added
    // anything.
    for (const char* name : {"gotoSceneWithLoading", "showLoadingScreen", "hideLoadingScreen"})
        scenes.set(name, Value());
    // Forgetting the path makes the next require run the module again instead of handing back an
    // earlier result.
    registry.forget(path);
    QVLoadingScreen::registerModules(registry);

    EXPECT_TRUE(qv::require(path).truthy());
    Value library = qv::require(qv::kSceneLibraryModule);
    ASSERT_TRUE(library.isObject());
    EXPECT_EQ(library.asObject(), engine::Scenes::sharedPtr()) << "\"scene\" is the engine's scene library";
    engine::Object& object = *library.asObject();
    for (const char* name : {"gotoSceneWithLoading", "showLoadingScreen", "hideLoadingScreen"})
        EXPECT_TRUE(object.get(name).isFunction()) << name;

    TablePtr params = Table::of({{"loadTime", 100}});
    // Called through the library's own entries with generic values, the way a script would, and
    // expected to act on the same shared screen as the C++ calls.
    object.get("gotoSceneWithLoading").call({Value("kitchen"), Value(params)});
    EXPECT_EQ(QVLoadingScreen::shared().target(), "kitchen");
    object.get("hideLoadingScreen").call({});
    EXPECT_FALSE(loadingGroup());
    object.get("showLoadingScreen").call({Value(params)});
    EXPECT_TRUE(loadingGroup());
    EXPECT_FALSE(QVLoadingScreen::shared().target());
    // Wrong argument types count as absent.
    object.get("gotoSceneWithLoading").call({Value(7), Value("no params")});
    EXPECT_TRUE(loadingGroup());
    EXPECT_FALSE(QVLoadingScreen::shared().target());
    // Past the default 5000 ms, since the unusable parameters could not shorten the load time. A
    // full bar without a target changes nothing.
    runtime.advance(6000);
    EXPECT_EQ(engine::Scenes::shared().getCurrentSceneName(), "");
}

TEST_F(QVLoadingScreenTest, ParametersOfTheWrongTypeFallBackToTheDefaults) {
    QVLoadingScreen::shared().showLoadingScreen(
        Table::of({{"barX", "left"}, {"barY", Value(Table::make())}, {"loadTime", "soon"}, {"textFont", 3}}));
    auto fill = barChild<engine::RoundedRect>(3);
    // The same place as in the default test, 160 - 98 = 62, so barX fell back on its own default
    // and not on 0.
    EXPECT_DOUBLE_EQ(fill->x(), 160 - 98);
    EXPECT_DOUBLE_EQ(fill->y(), 340);
    EXPECT_EQ(barChild<engine::Text>(4)->font(), engine::kSystemFont);
    // Again three frames short of the end and then one past it, which shows that the load time is
    // the default 5000 ms.
    runtime.advance(5000 - 3 * kFrame);
    EXPECT_LT(fill->width(), 200);
    runtime.advance(4 * kFrame);
    EXPECT_DOUBLE_EQ(fill->width(), 200);
}

} // namespace
