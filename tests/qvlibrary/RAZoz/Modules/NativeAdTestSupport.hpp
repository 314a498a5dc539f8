#pragma once
// What the tests of the native ad adapters share: parameter records, the answers of prepares and
// banners, and a fixture that sets the device kind and clears the plug-in registry after each test.

#include "engine/display/Runtime.hpp"
#include "engine/services/Device.hpp"
#include "engine/services/Plugins.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVNativeInfo.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVTimer.hpp"
#include "qvlibrary/RAZoz/AdNetworkModule.hpp"
#include "tests/support/RuntimeDriving.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace adtest {

inline engine::TablePtr params(std::initializer_list<std::pair<const char*, engine::Value>> entries) {
    auto table = engine::Table::make();
    for (const auto& [key, value] : entries) table->set(key, value);
    return table;
}

inline qv::TypeCallbacks typeCallbacks(const char* type, qv::AdCallbacks callbacks = {}) {
    return {type, std::move(callbacks)};
}

/// What an answer of a prepare or a banner was.
struct Answers {
    std::vector<std::pair<bool, qv::AdObjectPtr>> prepared;
    std::vector<std::pair<bool, std::string>> banners;
    qv::AdAnswer prepare() {
        return [this](bool success, const qv::AdObjectPtr& ad) { prepared.emplace_back(success, ad); };
    }
    qv::BannerLoaded banner() {
        return [this](bool loaded, const std::string& name) { banners.emplace_back(loaded, name); };
    }
};

class NativeAdTest : public ::testing::Test {
protected:
    void SetUp() override { useDevice("android", false); }
    void TearDown() override {
        engine::plugins::clear();
        qv::QVBackKeyListeners::resetShared();
        qv::QVScreenDimensions::unload();
        engine::device::configure(engine::device::DeviceSettings{});
        qv::QVDevices::reload();
        qv::QVNativeInfo::reload();
    }
    /// An Android device of density 1 (phone, or a 10-inch tablet).
    void useDevice(const char* platformName, bool tablet) {
        engine::device::DeviceSettings settings;
        settings.platform = platformName;
        settings.approximateDpi = 160;
        settings.displayWidthInches = tablet ? 6 : 2;
        settings.displayHeightInches = tablet ? 8 : 3.5;
        if (tablet && std::string(platformName) == "iphone os") settings.model = "iPad";
        engine::device::configure(settings);
        qv::QVDevices::reload();
        qv::QVNativeInfo::reload();
    }
};

/// The fixture with a running engine: timers of the adapters fire as the test advances the clock.
class NativeAdRuntimeTest : public NativeAdTest {
protected:
    void SetUp() override {
        NativeAdTest::SetUp();
        // Content 480 by 320 over 960 by 640 pixels: one native unit is half a content unit.
        engine::RuntimeOptions options;
        options.fps = 100;
        options.contentWidth = 480;
        options.contentHeight = 320;
        options.pixelWidth = 960;
        options.pixelHeight = 640;
        runtime = std::make_unique<engine::Runtime>(options);
        qv::QVScreenDimensions::load(*runtime);
        qv::QVNativeInfo::reload();
        qv::QVTimer::installTimerFunctions();
        qv::QVBackKeyListeners::resetShared();
    }
    void TearDown() override {
        qv::QVTimer::cancelAll();
        runtime.reset();
        NativeAdTest::TearDown();
    }
    void advanceBy(double ms) { testsupport::stepUntil(*runtime, runtime->clock().now() + ms); }
    /// The device's advertising id, through the native-info plug-in (nil: none).
    void useAdvertisingId(engine::Value id) {
        engine::plugins::registerPlugin(qv::kNativeInfoPluginName, [id] {
            return engine::Value(engine::Table::of(
                {{"getAdvertisingId", engine::Value([id](const engine::Args&) { return engine::Args{id}; })}}));
        });
        qv::QVNativeInfo::reload();
    }
    std::unique_ptr<engine::Runtime> runtime;
};

} // namespace adtest
