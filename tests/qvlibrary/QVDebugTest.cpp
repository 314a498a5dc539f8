#include "qvlibrary/QVDebug.hpp"

#include "engine/core/Events.hpp"
#include "engine/display/DrawMode.hpp"
#include "engine/display/Runtime.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <regex>

namespace {

class QVDebugTest : public ::testing::Test {
protected:
    void SetUp() override {
        runtime = std::make_unique<engine::Runtime>(engine::RuntimeOptions{});
        qv::QVDebug::resetShared();
        savedDebug_ = qv::configQV().debug;
    }
    void TearDown() override {
        qv::QVDebug::resetShared();
        engine::setDrawMode(engine::DrawMode::Default);
        qv::configQV().debug = savedDebug_;
        runtime.reset();
    }
    bool key(const std::string& name, const std::string& phase = "up") {
        return qv::QVDebug::shared().onKey(engine::makeEvent("key", {{"keyName", name}, {"phase", phase}}));
    }
    std::unique_ptr<engine::Runtime> runtime;

private:
    bool savedDebug_ = false;
};

TEST_F(QVDebugTest, WithoutTheDebugFlagNothingIsCreated) {
    qv::configQV().debug = false;
    const std::size_t before = runtime->stage().numChildren();
    qv::QVDebug::shared().setEnabled(true);
    EXPECT_FALSE(qv::QVDebug::shared().currentDisplayLine);
    EXPECT_FALSE(qv::QVDebug::shared().isEnabled);
    EXPECT_EQ(runtime->stage().numChildren(), before);
}

TEST_F(QVDebugTest, TheLineShowsTheDocumentedTextsAndRefreshesOnFrames) {
    qv::configQV().debug = true;
    auto& debug = qv::QVDebug::shared();
    debug.setEnabled(true);
    debug.setEnabled(true); // subscribed once
    ASSERT_TRUE(debug.currentDisplayLine);
    EXPECT_TRUE(debug.currentDisplayLine->isVisible());
    EXPECT_EQ(debug.buildText->text(), "Simulator");
    EXPECT_EQ(debug.textureText->text(), "T: 150.50 MiB");
    EXPECT_EQ(debug.heapText->text(), "L: 0 KiB");
    EXPECT_EQ(debug.fpsText->text(), "fps");
    runtime->step();
    EXPECT_TRUE(std::regex_match(debug.fpsText->text(), std::regex("[0-9]{2,}/[0-9]{2,}/[0-9]{2,} fps")))
        << debug.fpsText->text();
    EXPECT_TRUE(std::regex_match(debug.textureText->text(), std::regex("T: [0-9]+\\.[0-9]{2} MiB")));
    EXPECT_TRUE(std::regex_match(debug.heapText->text(), std::regex("L: [0-9]+\\.[0-9]{2} KiB")));
    debug.setEnabled(false);
    EXPECT_FALSE(debug.currentDisplayLine->isVisible());
}

TEST_F(QVDebugTest, DebugKeysSwitchTheDrawingModesOnRelease) {
    qv::configQV().debug = true;
    qv::QVDebug::shared().setEnabled(true);
    // The device's keys: the volume keys on Android, "v" and "n" elsewhere; "m" everywhere.
    const auto& mapping = qv::QVDebug::shared().keyMapping();
    const std::string v = mapping->get("wireframe").toString(), n = mapping->get("physicsHybrid").toString();
    EXPECT_EQ(v, qv::platform().android ? "volumeUp" : "v");
    EXPECT_EQ(n, qv::platform().android ? "volumeDown" : "n");
    EXPECT_FALSE(key(v, "down"));
    EXPECT_EQ(engine::drawMode(), engine::DrawMode::Default);
    EXPECT_TRUE(key(v));
    EXPECT_EQ(engine::drawMode(), engine::DrawMode::Wireframe);
    EXPECT_TRUE(key(n));
    EXPECT_EQ(engine::drawMode(), engine::DrawMode::Hybrid);
    EXPECT_TRUE(key(n));
    EXPECT_EQ(engine::drawMode(), engine::DrawMode::Default);
    EXPECT_FALSE(key("x"));
    // Through the runtime's key event.
    runtime->dispatchEvent(engine::makeEvent("key", {{"keyName", v}, {"phase", "up"}}));
    EXPECT_EQ(engine::drawMode(), engine::DrawMode::Wireframe);
    EXPECT_TRUE(key("m"));
    EXPECT_TRUE(qv::QVDebug::shared().fakeNavigationBar);
    EXPECT_TRUE(key("m"));
    EXPECT_FALSE(qv::QVDebug::shared().fakeNavigationBar);
}

} // namespace
