/*
 * Checks the loading content on a started content stack: when it ends, what it leaves behind,
 * which launch image it picks and how its animation is built. Tests push it with a table of
 * parameters, advance the runtime's clock and compare the journal, into which the recorder
 * callbacks and the title module write in the order they run. Images are written into the resource
 * folder before the push, because a missing file changes which children the content gets. Device
 * settings, timers and the module registry outlive a test, so whatever is changed there has to be
 * put back.
 */
#include "qvlibrary/QVContents/QVContentLoading/QVContentLoading.hpp"

#include "engine/display/Image.hpp"
#include "engine/display/Texture.hpp"
#include "engine/services/Device.hpp"
#include "qvlibrary/QVContentStack/QVContentStack.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "qvlibrary/QVUnrequire.hpp"
#include "tests/qvlibrary/DisplayFixture.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVContentLoading;
using qv::QVContentStack;
using qv::QVContentStackPtr;

namespace {

class QVContentLoadingTest : public qvdisplaytest::DisplayFixture {
protected:
    QVContentLoadingTest() : DisplayFixture(100) {}

    void SetUp() override {
        DisplayFixture::SetUp();
        // Saved before setDevice changes it. Android is then the starting platform, which fixes
        // the list of launch images for tests that do not choose a device themselves.
        savedDevice = engine::device::settings();
        setDevice("android");
        qv::QVTimer::installTimerFunctions();
        QVContentStack::registerModules();
        stack = QVContentStack::new_();
        runtime.stage().insert(stack);
        stack->gameObject_start();
    }
    void TearDown() override {
        stack->gameObject_stop();
        stack.reset();
        // Recorder callbacks hold a pointer to this fixture, so no timer may be left waiting once
        // it is gone.
        qv::QVTimer::cancelAll();
        engine::device::configure(savedDevice);
        qv::QVDevices::reload();
        DisplayFixture::TearDown();
    }
    static void setDevice(const std::string& platformName, const std::string& model = "") {
        // Starts from the current settings, so fields not named here keep their values. QVDevices
        // is reloaded after the change so that it follows the new device.
        auto settings = engine::device::settings();
        settings.platform = platformName;
        settings.model = model;
        settings.simulator = false;
        engine::device::configure(settings);
        qv::QVDevices::reload();
    }
    void writeImage(const std::string& name, int w = 8, int h = 8) {
        // Names may contain folders, which must exist before the file can be written.
        std::filesystem::create_directories(std::filesystem::path(resource(name)).parent_path());
        // A plain grey picture is enough, since tests look at textures, sizes and positions and
        // never at pixels. The file's size does not decide the displayed size: an 8 x 8
        // Default.png is still shown 480 high.
        qvdisplaytest::writePng(resource(name), w, h, [](int, int) -> Uint32 { return 0x808080FF; });
    }
    /// A content module whose start hook writes into the journal how many contents the stack holds.
    TablePtr titleModule() {
        return QVContentStack::contentModule([this](const QVContentStackPtr&, const Args&) {
            auto content = std::make_shared<qv::QVContent>();
            qv::GameObjectCallbacks callbacks;
            callbacks.onStart = Value([this](const Args&) {
                titleStartedAt = runtime.clock().now();
                // The title itself is already counted when its start hook runs, hence the minus
                // one: a title alone on the stack writes "title over 0", one above a loading
                // content "title over 1".
                journal.push_back("title over " + std::to_string(stack->getAmountContents() - 1));
                return Args{};
            });
            qv::QVGameObject::addFeaturesTo(*content, callbacks);
            return content;
        });
    }
    std::shared_ptr<QVContentLoading> pushLoading(const TablePtr& params) {
        auto content = std::dynamic_pointer_cast<QVContentLoading>(
            stack->pushContentAndStart(Value(QVContentStack::loadingContentPath()), {Value(params)}));
        // A failed cast is recorded, but the null pointer is still returned, as ASSERT cannot be
        // used in a function with a result.
        EXPECT_TRUE(content);
        return content;
    }
    Value recorder(const std::string& entry) {
        // The entry is captured by value because the callback may run long after the argument is
        // gone. It returns no values, so when used as a builder it stands for one that builds
        // nothing.
        return Value([this, entry](const Args&) {
            journal.push_back(entry);
            return Args{};
        });
    }

    engine::device::DeviceSettings savedDevice;
    QVContentStackPtr stack;
    std::vector<std::string> journal;
    // A negative start value means a title that never started cannot pass the check for 5000 or
    // more.
    double titleStartedAt = -1;
};

TEST_F(QVContentLoadingTest, TheTitleFollowsAtFiveSecondsInTheSameTimerEvent) {
    // No loading time is passed, so this measures the default.
    stack->pushContentAndStartWithLoading(Value(titleModule()), {});
    auto loading = std::dynamic_pointer_cast<QVContentLoading>(stack->peekContent());
    ASSERT_TRUE(loading);
    // 4990 ends just short of five seconds, and the 20 that follow end at 5010. The title's own
    // time stamp must lie from 5000 up to but not including 5010, which leaves no room for a delay
    // between the loading's end and the title's start.
    runtime.advance(4990);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(loading->active);
    runtime.advance(20);
    // The loading content had left the stack when the title started: nothing is below it.
    EXPECT_EQ(journal, std::vector<std::string>{"title over 0"});
    EXPECT_GE(titleStartedAt, 5000);
    EXPECT_LT(titleStartedAt, 5010);
    EXPECT_EQ(stack->getAmountContents(), 1);
    EXPECT_FALSE(loading->active);
    EXPECT_EQ(loading->parent(), nullptr);
}

TEST_F(QVContentLoadingTest, WithoutALoadingTimeNothingIsEverCalledBack) {
    auto loading = pushLoading(Table::of({{"loadingTime", false}, {"callback", recorder("callback")}}));
    // The value false is kept as it is and not replaced by the default time.
    EXPECT_FALSE(loading->loadingTime);
    // One hour in milliseconds, far beyond the default of five seconds.
    runtime.advance(3600 * 1000.0);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(loading->active);
    EXPECT_EQ(stack->peekContent(), loading);
}

TEST_F(QVContentLoadingTest, CoveredByAnotherContentItStopsOnTimeAndLeavesWhenOnTop) {
    auto loading = pushLoading(Table::of({{"loadingTime", 1000}, {"callback", recorder("callback")}}));
    auto above = stack->pushContentAndStart(Value(titleModule()), {});
    // Starting the title wrote "title over 1"; clearing it leaves the callback as the one entry to
    // expect.
    journal.clear();
    runtime.advance(1010);
    EXPECT_EQ(journal, std::vector<std::string>{"callback"});
    // Ending and leaving are separate steps here: the content is inactive and has called back, yet
    // it stays on the stack while something covers it.
    EXPECT_FALSE(loading->active);
    EXPECT_EQ(stack->getAmountContents(), 2); // still below the other one
    // Popping the title brings the finished loading content to the top, where it leaves too, so
    // the count drops from 2 to 0 in one call.
    stack->popContent();
    EXPECT_EQ(stack->getAmountContents(), 0);
    EXPECT_EQ(loading->parent(), nullptr);
}

TEST_F(QVContentLoadingTest, TheAnimationIsOneLoopOfFiveStepsBelowTheCentre) {
    // Without the sheet image there would be no animation to examine.
    writeImage("qvlibrary/QVAssets/QVContentLoading/QVContentLoading-sheet.png", 86, 110);
    auto loading = pushLoading(Table::of({{"loadingTime", false}}));
    auto sprite = std::dynamic_pointer_cast<engine::Sprite>(loading->loadingObject);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->sequence(), "loop");
    EXPECT_EQ(sprite->numFrames(), 5);
    EXPECT_TRUE(sprite->isPlaying());
    EXPECT_DOUBLE_EQ(sprite->x(), qv::centerX());
    // A larger y is further down, so the animation sits 100 below the centre.
    EXPECT_DOUBLE_EQ(sprite->y(), qv::centerY() + 100);
    // Frames are numbered from 1, so the name loading4 and frame 4 mean the same frame.
    EXPECT_EQ(sprite->sheet()->frameIndex("loading4"), 4);
    EXPECT_DOUBLE_EQ(sprite->sheet()->frame(4)->y, 84);
    // 140 ms a step: the fifth step shows loading4 again, then the loop starts over.
    std::vector<int> shown;
    // The frame is read before the clock moves, so the readings fall at 0, 140, 280, 420, 560 and
    // 700. Five steps of 140 last 700, which makes the sixth reading the first step again.
    for (int step = 0; step < 6; ++step) {
        shown.push_back(sprite->sheetFrame());
        runtime.advance(140);
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 4, 1}));
    // The touch blocker is the lowest child, the animation the highest.
    EXPECT_EQ(loading->child(loading->numChildren()), loading->loadingObject);
}

TEST_F(QVContentLoadingTest, LaunchImagesFollowPlatformOrientationAndDensity) {
    qv::Platform android, iphone, ipad;
    android.android = true;
    iphone.ios = true;
    ipad.ios = true;
    ipad.iPad = true;
    // A file and its rotation: "@-90" marks a portrait image turned to lie across the screen.
    struct Case {
        const char* what;
        // A reference, so the platforms have to be declared before the table and outlive it.
        const qv::Platform& platform;
        double width, height, scale;
        std::vector<std::string> files;
    };
    // The order of files is the order of preference. In landscape the landscape images come first,
    // with the @2x one ahead at scale 0.5, and the 568h image appears only where the long side is
    // 568. Android lists both iPhone densities at either scale, while an iPhone lists the one for
    // its own scale. A landscape iPad gets a single candidate and no turned portrait image.
    const std::vector<Case> cases = {
        {"android landscape 568",
         android,
         568,
         320,
         1,
         {"Default-Landscape~ipad.png", "Default-568h@2x.png@-90", "Default.png@-90", "Default@2x~iphone.png@-90",
          "Default~iphone.png@-90"}},
        {"android landscape 480",
         android,
         480,
         320,
         1,
         {"Default-Landscape~ipad.png", "Default.png@-90", "Default@2x~iphone.png@-90", "Default~iphone.png@-90"}},
        {"android landscape high density",
         android,
         480,
         320,
         0.5,
         {"Default-Landscape@2x~ipad.png", "Default-Landscape~ipad.png", "Default.png@-90",
          "Default@2x~iphone.png@-90", "Default~iphone.png@-90"}},
        {"android portrait 480", android, 320, 480, 1, {"Default.png", "Default@2x~iphone.png", "Default~iphone.png"}},
        {"iphone landscape 568",
         iphone,
         568,
         320,
         0.5,
         {"Default-Landscape@2x~ipad.png", "Default-Landscape~ipad.png", "Default-568h@2x.png@-90",
          "Default@2x~iphone.png@-90"}},
        {"iphone retina", iphone, 320, 480, 0.5, {"Default@2x~iphone.png"}},
        {"iphone landscape", iphone, 480, 320, 1, {"Default-Landscape~ipad.png", "Default~iphone.png@-90"}},
        {"ipad landscape", ipad, 480, 360, 1, {"Default-Landscape~ipad.png"}},
        {"ipad landscape retina", ipad, 480, 360, 0.5, {"Default-Landscape@2x~ipad.png"}},
        {"ipad portrait retina",
         ipad,
         360,
         480,
         0.5,
         {"Default-Portrait@2x~ipad.png", "Default@2x~ipad.png", "Default@2x~iphone.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> files;
        for (const auto& candidate : QVContentLoading::splashChoiceFor(c.platform, c.width, c.height, c.scale))
            files.push_back(candidate.file + (candidate.rotation != 0 ? "@" + engine::formatNumber(candidate.rotation) : ""));
        // Comparing whole vectors checks the order too, which matters because the first image that
        // loads is the one shown.
        EXPECT_EQ(files, c.files);
    }
}

TEST_F(QVContentLoadingTest, TheFirstLaunchImageThatLoadsIsCentredAndTurnedOnlyWhenPortrait) {
    writeImage("qvlibrary/QVAssets/QVContentLoading/QVContentLoading-sheet.png", 86, 110);
    // Resized before the push, since the candidates depend on the screen's size. On Android at 568
    // x 320 the landscape and 568h images are tried first and are missing, so the choice falls
    // through to Default.png with its rotation of -90.
    runtime.resize(568, 320);
    // No landscape image and no tall one: the 320 x 480 one is shown, turned to lie across the
    // screen.
    writeImage("Default.png");
    auto loading = pushLoading(Table::of({{"loadingTime", false}}));
    auto image = std::dynamic_pointer_cast<engine::Image>(loading->background);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->texture(), engine::TextureCache::instance().find(engine::resolvePath("Default.png")));
    // Width and height are those before the turn: the 480 side ends up lying along the 568 of the
    // screen.
    EXPECT_DOUBLE_EQ(image->height(), 480);
    EXPECT_DOUBLE_EQ(image->rotation(), -90);
    EXPECT_DOUBLE_EQ(image->x(), qv::centerX());
    EXPECT_DOUBLE_EQ(image->y(), qv::centerY());

    // With the landscape image present the landscape screen shows it, upright.
    writeImage("Default-Landscape~ipad.png", 48, 36);
    // Default.png still exists, so this also shows that the landscape image is preferred when both
    // can be loaded. The earlier loading content stays below on the stack and does not affect the
    // new one.
    auto upright = pushLoading(Table::of({{"loadingTime", false}}));
    image = std::dynamic_pointer_cast<engine::Image>(upright->background);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->texture(),
              engine::TextureCache::instance().find(engine::resolvePath("Default-Landscape~ipad.png")));
    // The 48 x 36 file is shown at 480 x 360, covering the full height of 320 although not the
    // full width of 568.
    EXPECT_DOUBLE_EQ(image->width(), 480);
    EXPECT_DOUBLE_EQ(image->height(), 360);
    EXPECT_DOUBLE_EQ(image->rotation(), 0);
    EXPECT_DOUBLE_EQ(image->x(), qv::centerX());
    EXPECT_DOUBLE_EQ(image->y(), qv::centerY());
    // Removed so that the tablet below finds no landscape image.
    std::filesystem::remove(resource("Default-Landscape~ipad.png"));

    // A landscape tablet without its landscape image: no background, the animation still shows.
    setDevice("iphone os", "iPad");
    auto tablet = pushLoading(Table::of({{"loadingTime", false}}));
    // Default.png is still there, but it is not among the candidates of a landscape iPad, so
    // nothing stands in for the missing image.
    EXPECT_FALSE(tablet->background);
    EXPECT_TRUE(tablet->loadingObject);

    // A builder that gives nothing, or no background at all: only the blocker and the animation.
    for (const TablePtr& params : {Table::of({{"loadingTime", false}, {"customBackgroundBuilder", recorder("built")}}),
                                   Table::of({{"loadingTime", false}, {"disableBackground", true}})}) {
        auto bare = pushLoading(params);
        EXPECT_FALSE(bare->background);
        // The count of 2 shows that no empty placeholder is added for the background.
        EXPECT_EQ(bare->numChildren(), 2);
    }
    // One entry for two contents: the builder ran once, and the content with disableBackground had
    // no builder to call.
    EXPECT_EQ(journal, std::vector<std::string>{"built"});
}

TEST_F(QVContentLoadingTest, AStylesheetRegisteredAtItsPathReplacesTheLibrarys) {
    EXPECT_EQ(QVContentLoading::stylesheetPath(),
              qv::configQV().libPath + "QVContents.QVContentLoading.QVContentLoadingStylesheet");
    // The library's own, as registered with the content stack.
    EXPECT_EQ(qv::require(QVContentLoading::stylesheetPath())["imageSheet"],
              Value("qvlibrary/QVAssets/QVContentLoading/QVContentLoading-sheet.png"));
    EXPECT_EQ(qv::require(QVContentLoading::stylesheetPath())["sheetInfo"],
              Value(qv::configQV().libPath + "QVAssets.QVContentLoading.QVContentLoading-sheet"));

    // A game's stylesheet at that path, with a sheet of its own (two rows of four 20 x 10 steps).
    auto& registry = qv::ModuleRegistry::shared();
    const std::string path = QVContentLoading::stylesheetPath();
    const std::string descriptor = "assets.Loading.spinner-sheet";
    // Both steps are needed: the registration decides what a future load gives, while unrequire
    // drops the table that the require calls above have already loaded.
    registry.unregisterModule(path);
    qv::unrequire(path);
    // The factory runs when the module is required, so it keeps its own copy of the descriptor's
    // name.
    registry.registerModule(path, [descriptor](const std::string&) {
        return Value(Table::of({{"imageSheet", "assets/Loading/spinner-sheet.png"}, {"sheetInfo", descriptor}}));
    });
    registry.registerModule(descriptor, [](const std::string&) {
        auto frames = Table::make();
        // Frame n lies at x = 20 * (n - 1), so frame 4 starts at 60, and four frames of 20 fill
        // the sheet width of 80.
        for (int i = 0; i < 4; ++i)
            frames->push(Value(Table::of({{"x", 20 * i}, {"y", 0}, {"width", 20}, {"height", 10}})));
        return Value(Table::of({{"frames", Value(frames)}, {"sheetContentWidth", 80}, {"sheetContentHeight", 10}}));
    });
    writeImage("assets/Loading/spinner-sheet.png", 80, 10);
    QVContentStack::registerModules(); // the library's registration keeps the game's
    auto loading = pushLoading(Table::of({{"loadingTime", false}, {"disableBackground", true}}));
    auto sprite = std::dynamic_pointer_cast<engine::Sprite>(loading->loadingObject);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->sequence(), "loop");
    // Position 60 and width 20 come from the game's descriptor, which proves that the sheet
    // information was replaced along with the image.
    EXPECT_DOUBLE_EQ(sprite->sheet()->frame(4)->x, 60);
    EXPECT_DOUBLE_EQ(sprite->width(), 20);

    // The registry is shared by the process. The game's modules must go before registerModules()
    // runs again, because that call keeps whatever is already registered at a path, and later
    // tests would then load the game's stylesheet.
    for (const std::string& name : {path, descriptor}) {
        registry.unregisterModule(name);
        qv::unrequire(name);
    }
    QVContentStack::registerModules();
}

TEST_F(QVContentLoadingTest, HeldExtraContentIsBuiltOnceWhenAsked) {
    int builds = 0;
    // Counting the calls tells building once apart from building again and replacing the result,
    // which would look the same from the child list.
    auto extra = Value([&builds](const Args&) {
        ++builds;
        return Args{Value(std::make_shared<engine::Group>())};
    });
    auto loading = pushLoading(Table::of({{"loadingTime", false},
                                          {"disableBackground", true},
                                          {"dontLoadExtraContent", true},
                                          {"extraContentBuilder", extra}}));
    // With dontLoadExtraContent the builder is kept but not called during the push.
    EXPECT_EQ(builds, 0);
    // This test writes no sheet image, so there is no animation to count either.
    EXPECT_EQ(loading->numChildren(), 1); // the touch blocker
    loading->loadExtraContent(false);
    // The repeated call finds the extra content already built and must neither run the builder nor
    // add a second child.
    loading->loadExtraContent(false);
    EXPECT_EQ(builds, 1);
    // Child 2 is directly above the blocker, so the extra content is not covered by it.
    EXPECT_EQ(loading->child(2), loading->extraContent);
}

} // namespace
