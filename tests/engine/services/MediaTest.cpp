#include "engine/services/Media.hpp"

#include "engine/core/Log.hpp"
#include "tests/engine/services/ToneWav.hpp"
#include "tests/support/TempDir.hpp"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class MediaTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setConsoleEnabled(false);
        testsupport::writeFile(dir.path() / "tap.wav", toneWav(100));
        testsupport::writeFile(dir.path() / "song.wav", toneWav(1000));
        audio = std::make_unique<Audio>(AudioOptions{.openDevice = false});
        audio->update(0);
    }
    void TearDown() override {
        media::stopSound();
        audio.reset();
        log::setConsoleEnabled(true);
    }
    testsupport::TempDir dir;
    std::unique_ptr<Audio> audio;
};

TEST_F(MediaTest, ShortSoundsArePreloadedAndPlayWithoutAChannelOfTheirOwn) {
    auto tap = media::newShortSound(dir.file("tap.wav"));
    ASSERT_TRUE(tap);
    EXPECT_TRUE(media::playShortSound(tap));
    EXPECT_TRUE(media::playShortSound(tap)) << "an effect can overlap itself";
    EXPECT_EQ(audio->usedChannels(), 2);
    EXPECT_FALSE(media::newShortSound(dir.file("missing.wav")));
    EXPECT_FALSE(media::playShortSound(nullptr));
}

TEST_F(MediaTest, ASoundPlayedByNameReplacesThePreviousOneAndStops) {
    ASSERT_TRUE(media::playSound(dir.file("song.wav")));
    EXPECT_TRUE(media::isSoundPlaying());
    ASSERT_TRUE(media::playSound(dir.file("tap.wav")));
    EXPECT_EQ(audio->usedChannels(), 1) << "the first sound was stopped";
    media::pauseSound();
    EXPECT_FALSE(media::isSoundPlaying());
    media::resumeSound();
    EXPECT_TRUE(media::isSoundPlaying());
    audio->update(200); // the 100 ms sound has ended
    EXPECT_FALSE(media::isSoundPlaying());
    media::stopSound(); // harmless when it already ended
    EXPECT_FALSE(media::playSound(dir.file("missing.wav")));
}

} // namespace
