#include "qvlibrary/QVVibrate.hpp"

#include "engine/services/Device.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "tests/qvlibrary/EconomyFixture.hpp"

#include <gtest/gtest.h>

using engine::Value;
using qv::QVVibrate;

namespace {

class QVVibrateTest : public qvtest::EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        engine::device::clearVibrations();
        QVVibrate::init();
    }
    void TearDown() override {
        engine::device::clearVibrations();
        EconomyFixture::TearDown();
    }
    /// What a restart does: the settings are read again and the module loads anew.
    void restartModule() {
        restart();
        QVVibrate::init();
    }
};

TEST_F(QVVibrateTest, AFreshInstallVibratesAndTheSwitchOffSurvivesARestart) {
    QVVibrate::vibrate();
    EXPECT_EQ(engine::device::vibrationCount(), 1);
    QVVibrate::setEnabled(false);
    QVVibrate::vibrate();
    restartModule();
    EXPECT_FALSE(QVVibrate::getEnabled());
    QVVibrate::vibrate();
    EXPECT_EQ(engine::device::vibrationCount(), 1);
    QVVibrate::setEnabled(true);
    QVVibrate::vibrate();
    EXPECT_EQ(engine::device::vibrationCount(), 2);
}

TEST_F(QVVibrateTest, TheCurrentValueIsWrittenOnlyWithForce) {
    QVVibrate::setEnabled(true);
    EXPECT_TRUE(qv::QVSettingsFile::shared().read(qv::kQVVibrateEnabledKey).isNil());
    QVVibrate::setEnabled(true, true);
    EXPECT_EQ(qv::QVSettingsFile::shared().read(qv::kQVVibrateEnabledKey), Value(true));
}

} // namespace
