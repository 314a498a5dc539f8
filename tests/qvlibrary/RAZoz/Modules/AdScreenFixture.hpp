/*
 * Builds the screen environment before each test and dismantles it afterwards. Files and the
 * assets folder are set up first, then the runtime, then the parts that load from it or dispatch
 * to it. Much of this state belongs to the whole process, so teardown must restore or clear it for
 * later suites. Tests drive the result by injecting taps and stepping the clock.
 */
#pragma once
// A landscape headless screen for the full-screen ad views (visible area 480 x 320, 10 ms frames),
// with the library's close-button image in a temporary assets folder, timers, program-wide events,
// a fresh back-key stack and the browser switched off; the URLs opened since the set-up.

#include "engine/display/Runtime.hpp"
#include "engine/display/Texture.hpp"
#include "engine/files/Files.hpp"
#include "engine/services/Device.hpp"
#include "engine/services/System.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVPausableTimer.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "tests/engine/display/ImageTestFiles.hpp"
#include "tests/support/RuntimeDriving.hpp"
#include "tests/support/TempDir.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace adtest {

class AdScreenFixture : public ::testing::Test {
public:
    void SetUp() override {
        engine::files::configure({dir.path().string(), (dir.path() / "data").string()});
        std::filesystem::create_directories(dir.path() / "qvlibrary" / "QVAssets");
        graphicstest::writePng(dir.file("qvlibrary/QVAssets/QVClose_button.png"), 44, 44,
                               [](int, int) -> Uint32 { return 0xFF0000FF; });
        previousAssets = qv::configQV().libAssetsFolder;
        qv::configQV().libAssetsFolder = "qvlibrary/QVAssets/";
        engine::RuntimeOptions options;
        // Content and pixel sizes are equal, so one content unit is one pixel.
        options.contentWidth = options.pixelWidth = 480;
        options.contentHeight = options.pixelHeight = 320;
        options.fps = 100;
        runtime = std::make_unique<engine::Runtime>(options);
        qv::QVScreenDimensions::load(*runtime);
        qv::QVStyle::load();
        qv::QVTimer::installTimerFunctions();
        engine::Runtime* rt = runtime.get();
        // The function holds a raw pointer to the runtime, so teardown puts the previous dispatch
        // back before it destroys the runtime.
        previousDispatch = qv::setRuntimeEventDispatch([rt](const engine::TablePtr& e) { rt->dispatchEvent(e); });
        // A back-key stack left by an earlier suite listens on that suite's ended runtime.
        qv::QVBackKeyListeners::resetShared();
        engine::System::shared().setBrowserLaunchEnabled(false);
        // The list of opened URLs is shared and may already have entries, so its length is kept as
        // a starting index.
        urlsBefore = engine::System::shared().openedUrls().size();
    }

    void TearDown() override {
        qv::QVBackKeyListeners::resetShared();
        qv::QVTimer::cancelAll();
        qv::QVPausableTimer::cancelAllTimers();
        qv::setRuntimeEventDispatch(previousDispatch);
        qv::QVStyle::resetDefaultStyleSheet();
        qv::QVScreenDimensions::unload();
        runtime.reset();
        engine::TextureCache::instance().clear();
        qv::configQV().libAssetsFolder = previousAssets;
        engine::device::configure({});
        // Must follow the configure call, so that the reload sees the default device settings.
        qv::QVDevices::reload();
    }

    void advanceBy(double ms) { testsupport::stepUntil(*runtime, runtime->clock().now() + ms); }
    double now() const { return runtime->clock().now(); }
    // Both touches are injected without advancing the clock, so timed effects of a tap need
    // advanceBy afterwards.
    void tap(double x, double y) {
        runtime->injectTouch("began", x, y, 1);
        runtime->injectTouch("ended", x, y, 1);
    }
    // Aims 22 units in from the top right corner, the middle of a 44 by 44 button there: (458, 22)
    // when the right edge is 480 and the top 0.
    void tapCloseButton() { tap(qv::screenRight() - 22, qv::screenTop() + 22); }
    std::vector<std::string> openedSince() const {
        std::vector<std::string> urls;
        const auto& all = engine::System::shared().openedUrls();
        // With 3 URLs before the test and 5 now, this returns those at indexes 3 and 4.
        for (std::size_t i = urlsBefore; i < all.size(); ++i) urls.push_back(all[i].url);
        return urls;
    }

    // Declared before the runtime, so it is destroyed after it.
    testsupport::TempDir dir;
    std::unique_ptr<engine::Runtime> runtime;
    std::optional<std::string> previousAssets;
    qv::RuntimeEventDispatch previousDispatch;
    std::size_t urlsBefore = 0;
};

} // namespace adtest
