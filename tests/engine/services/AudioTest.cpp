#include "engine/services/Audio.hpp"

#include "engine/core/BackgroundJob.hpp"
#include "engine/core/Log.hpp"
#include "tests/engine/services/ToneWav.hpp"
#include "tests/support/TempDir.hpp"
#include "tools/assetgen/OggVorbisWriter.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using engine::Args;
using engine::Audio;
using engine::AudioOptions;
using engine::PlayOptions;
using engine::TablePtr;
using engine::Value;

struct Completion {
    int calls = 0;
    TablePtr event;
    Value listener() {
        return Value([this](const Args& args) {
            ++calls;
            event = args.at(0).asTable();
            return Args{};
        });
    }
};

class AudioTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // The dummy driver stands in for a sound card on machines without one.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::log::setConsoleEnabled(false);
        engine::log::setSink([this](engine::log::Level level, std::string_view line) {
            if (level == engine::log::Level::Warning) warnings.emplace_back(line);
        });
        testsupport::writeFile(dir.path() / "tone.wav", toneWav(1000));
        AudioOptions options;
        options.openDevice = GetParam();
        // The engine clock alone ends a sound (as in every headless run), so what these tests see
        // does not depend on how fast the device's thread plays.
        options.endOnMixerReport = false;
        audio = std::make_unique<Audio>(options);
        ASSERT_EQ(audio->hasDevice(), GetParam()) << "the dummy audio driver opens everywhere";
        audio->update(0);
        tone = audio->loadSound(dir.file("tone.wav"));
        ASSERT_TRUE(tone);
    }
    void TearDown() override {
        audio.reset();
        engine::log::setSink(nullptr);
        engine::log::setConsoleEnabled(true);
    }

    testsupport::TempDir dir;
    std::vector<std::string> warnings;
    std::unique_ptr<Audio> audio;
    engine::AudioHandlePtr tone;
};

TEST_P(AudioTest, PlayAnswersAChannelFromOneAndCompletesThroughUpdate) {
    Completion done;
    PlayOptions options;
    options.onComplete = done.listener();
    auto result = audio->play(tone, options);
    ASSERT_GE(result.channel, 1);
    EXPECT_TRUE(audio->isChannelPlaying(result.channel));
    EXPECT_NEAR(tone->duration(), 1000, 1);

    audio->update(900);
    EXPECT_EQ(done.calls, 0);
    EXPECT_TRUE(audio->isChannelActive(result.channel));

    audio->update(1001);
    ASSERT_EQ(done.calls, 1);
    EXPECT_EQ(done.event->get("name"), Value("audio"));
    EXPECT_EQ(done.event->get("channel"), Value(result.channel));
    EXPECT_EQ(done.event->get("completed"), Value(true));
    EXPECT_EQ(done.event->get("handle"), Value(tone));
    EXPECT_FALSE(audio->isChannelActive(result.channel));

    audio->update(3000);
    EXPECT_EQ(done.calls, 1) << "a sound completes once";
}

TEST_P(AudioTest, StopReportsNotCompletedOnTheNextUpdateOnly) {
    Completion done;
    PlayOptions options;
    options.onComplete = done.listener();
    int channel = audio->play(tone, options).channel;
    EXPECT_EQ(audio->stop(channel), 1);
    EXPECT_EQ(done.calls, 0) << "listeners run on the frame step, not inside stop()";
    EXPECT_FALSE(audio->isChannelActive(channel));
    audio->update(10);
    ASSERT_EQ(done.calls, 1);
    EXPECT_EQ(done.event->get("completed"), Value(false));
    EXPECT_EQ(audio->stop(channel), 0);
}

TEST_P(AudioTest, LoopsDurationAndPauseFollowTheEngineClock) {
    PlayOptions looped;
    looped.loops = 1;
    int twice = audio->play(tone, looped).channel;
    PlayOptions endless;
    endless.loops = -1;
    int forever = audio->play(tone, endless).channel;
    PlayOptions limited;
    limited.loops = -1;
    limited.duration = 300;
    int shortened = audio->play(tone, limited).channel;
    int paused = audio->play(tone).channel;

    audio->update(200);
    EXPECT_EQ(audio->pause(paused), 1);
    EXPECT_TRUE(audio->isChannelPaused(paused));
    audio->update(301);
    EXPECT_FALSE(audio->isChannelActive(shortened));
    audio->update(1500);
    EXPECT_TRUE(audio->isChannelActive(twice));
    audio->update(5000);
    EXPECT_FALSE(audio->isChannelActive(twice));
    EXPECT_TRUE(audio->isChannelActive(forever));
    EXPECT_TRUE(audio->isChannelPaused(paused)) << "a paused sound does not run out";

    EXPECT_EQ(audio->resume(paused), 1);
    audio->update(5799);
    EXPECT_TRUE(audio->isChannelPlaying(paused));
    audio->update(5800); // 200 ms before the pause + 800 ms after it
    EXPECT_FALSE(audio->isChannelActive(paused));
}

TEST_P(AudioTest, MissingFileWarnsAndGivesNoHandle) {
    EXPECT_EQ(audio->loadSound(dir.file("nothing.wav")), nullptr);
    EXPECT_EQ(audio->loadMusic(""), nullptr);
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings.front().find("nothing.wav"), std::string::npos);
    EXPECT_EQ(audio->play(nullptr).channel, 0);
}

TEST_P(AudioTest, OggVorbisSoundsKnowTheirLengthAndEndOnTime) {
    // 0.75 s of a 440 Hz tone at 22050 samples per second.
    std::vector<float> samples(16538);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = float(0.3 * std::sin(i * 440.0 * 6.283185307 / 22050));
    testsupport::writeFile(dir.path() / "tone.ogg", assetgen::encodeOggVorbis(samples, 22050, 7));
    auto handle = audio->loadSound(dir.file("tone.ogg"));
    ASSERT_TRUE(handle);
    EXPECT_NEAR(handle->duration(), 750, 1);

    Completion done;
    PlayOptions options;
    options.onComplete = done.listener();
    int channel = audio->play(handle, options).channel;
    audio->update(700);
    EXPECT_TRUE(audio->isChannelActive(channel));
    audio->update(760);
    EXPECT_EQ(done.calls, 1);
}

TEST_P(AudioTest, SoundsDecodedInTheBackgroundPlayAndEndAsLoadedOnes) {
    std::vector<float> samples(16538); // 0.75 s at 22050 samples per second
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = float(0.3 * std::sin(i * 440.0 * 6.283185307 / 22050));
    testsupport::writeFile(dir.path() / "tone.ogg", assetgen::encodeOggVorbis(samples, 22050, 7));
    auto handle = audio->loadInBackground(dir.file("tone.ogg"), false);
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->path(), dir.file("tone.ogg"));
    EXPECT_NEAR(handle->duration(), 750, 1) << "asking the length waits for the decoding";
    EXPECT_TRUE(handle->isDecoded());

    auto music = audio->loadInBackground(dir.file("tone.ogg"), true);
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->isStream());
    EXPECT_NEAR(music->duration(), 750, 1);
    Completion done;
    PlayOptions options;
    options.onComplete = done.listener();
    const int channel = audio->play(music, options).channel;
    ASSERT_GT(channel, 0);
    audio->update(700);
    EXPECT_TRUE(audio->isChannelActive(channel));
    audio->update(760);
    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(audio->loadInBackground(dir.file("nothing.ogg"), false), nullptr) << "a missing file, at once";
}

// A sound played while it is still decoding: play() gives its channel at once, the channel counts
// as playing, and the sound starts at the first update that finds it decoded, its length and its
// length limit counted from then. The workers are kept busy so that the decoding waits until the
// test asks for it.
TEST_P(AudioTest, ASoundPlayedWhileDecodingStartsWhenItIsDecoded) {
    std::vector<float> samples(16538); // 0.75 s at 22050 samples per second
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = float(0.3 * std::sin(i * 440.0 * 6.283185307 / 22050));
    testsupport::writeFile(dir.path() / "tone.ogg", assetgen::encodeOggVorbis(samples, 22050, 7));
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::vector<engine::BackgroundJobPtr> blockers;
    for (int i = 0; i < 4; ++i) {
        blockers.push_back(std::make_shared<engine::BackgroundJob>([released] { released.wait(); }));
        engine::BackgroundJob::start(blockers.back());
    }
    struct Release {
        std::promise<void>& p;
        ~Release() { p.set_value(); }
    } releaseAtEnd{release};

    struct Case {
        double limit; // the duration option, -1 for none
        double endsAt;
    };
    // Played at 100, decoded while the clock reads 300, started by the update at 400 (each case
    // 2 s after the one before).
    double t0 = 0;
    for (const Case c : {Case{-1, 400 + 750}, Case{500, 400 + 500}}) {
        SCOPED_TRACE(c.limit);
        auto handle = audio->loadInBackground(dir.file("tone.ogg"), false);
        ASSERT_TRUE(handle);
        audio->update(t0 + 100);
        Completion done;
        PlayOptions options;
        options.onComplete = done.listener();
        options.duration = c.limit;
        const int channel = audio->play(handle, options).channel;
        ASSERT_GT(channel, 0);
        EXPECT_FALSE(handle->isDecoded());
        audio->update(t0 + 300);
        EXPECT_TRUE(audio->isChannelActive(channel));
        EXPECT_NEAR(handle->duration(), 750, 1); // decodes it here
        audio->update(t0 + 400);
        audio->update(t0 + c.endsAt - 10);
        EXPECT_TRUE(audio->isChannelActive(channel));
        EXPECT_EQ(done.calls, 0);
        audio->update(t0 + c.endsAt + 10);
        EXPECT_EQ(done.calls, 1);
        EXPECT_FALSE(audio->isChannelActive(channel));
        t0 += 2000;
    }
}

TEST_P(AudioTest, ABackgroundSoundThatDoesNotDecodeIsReportedAndEndsAtOnce) {
    testsupport::writeFile(dir.path() / "broken.wav", "RIFF not really a sound");
    auto handle = audio->loadInBackground(dir.file("broken.wav"), false);
    ASSERT_TRUE(handle) << "only the decoding finds the fault";
    EXPECT_EQ(handle->duration(), 0);
    if (audio->hasDevice()) {
        bool reported = false;
        for (const auto& w : warnings)
            reported = reported || w.find("broken.wav") != std::string::npos;
        EXPECT_TRUE(reported);
    }
    Completion done;
    PlayOptions options;
    options.onComplete = done.listener();
    audio->play(handle, options);
    audio->update(10);
    EXPECT_EQ(done.calls, 1);
}

TEST_P(AudioTest, DisposingOrClosingWhileSoundsDecodeIsSafe) {
    std::vector<engine::AudioHandlePtr> handles;
    for (int i = 0; i < 20; ++i)
        handles.push_back(audio->loadInBackground(dir.file("tone.wav"), i % 2 == 1));
    audio->dispose(handles.front());
    EXPECT_TRUE(handles.front()->isDisposed());
    audio.reset(); // the rest are released with the service, decoded or not
    for (auto& h : handles)
        EXPECT_TRUE(h->isDisposed());
}

// A sound disposed of while a worker decodes it: the disposal returns at once, its channel ends
// (not completed) on the next update, the decoding runs to its end on its own and frees what it
// made, and the service still plays and closes. The file is a named pipe, so the worker stays in
// the middle of the decoding until the test writes the sound, after the disposal; a disposal
// that waited for the decoding would never return. (With the device only: without one, the
// silent decoding opens the file a second time.)
TEST_P(AudioTest, DisposingASoundWhileItDecodesNeverWaitsForTheDecoding) {
    if (!audio->hasDevice()) GTEST_SKIP() << "the decoding reads the pipe once only with the device";
    const std::string pipe = dir.file("arriving.wav");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    auto handle = audio->loadInBackground(pipe, false);
    ASSERT_TRUE(handle);
    Completion done;
    PlayOptions options;
    options.onComplete = done.listener();
    const int channel = audio->play(handle, options).channel;
    ASSERT_GT(channel, 0);
    // Opening the writing end returns once the worker has opened the reading end.
    const int writer = ::open(pipe.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    EXPECT_FALSE(handle->isDecoded());
    audio->dispose(handle);
    EXPECT_TRUE(handle->isDisposed());
    EXPECT_FALSE(audio->isChannelActive(channel));
    const std::string wav = toneWav(20); // less than a pipe holds: written whole at once
    EXPECT_EQ(::write(writer, wav.data(), wav.size()), static_cast<ssize_t>(wav.size()));
    ::close(writer);
    audio->update(10);
    ASSERT_EQ(done.calls, 1);
    EXPECT_EQ(done.event->get("completed"), Value(false));
    EXPECT_EQ(audio->play(handle).channel, 0) << "a disposed sound does not play";
    handle.reset();
    // The next sound decodes, plays and ends as ever; closing the service waits for nothing the
    // frame thread started.
    auto next = audio->loadInBackground(dir.file("tone.wav"), false);
    ASSERT_TRUE(next);
    EXPECT_NEAR(next->duration(), 1000, 1);
    Completion second;
    options.onComplete = second.listener();
    ASSERT_TRUE(audio->play(next, options));
    audio->update(1000);
    EXPECT_EQ(second.calls, 0);
    audio->update(1020);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(second.event->get("completed"), Value(true));
    audio.reset();
}

TEST_P(AudioTest, UnreadableFileWarnsAndGivesNoHandleWithADevice) {
    testsupport::writeFile(dir.path() / "broken.wav", "RIFF not really a sound");
    auto handle = audio->loadSound(dir.file("broken.wav"));
    if (audio->hasDevice()) {
        EXPECT_EQ(handle, nullptr);
    } else if (handle) {
        EXPECT_EQ(handle->duration(), 0) << "silent mode cannot tell, and the sound ends at once";
    }
}

TEST_P(AudioTest, VolumesAreClampedAndTheMaximumCaps) {
    struct Case {
        double volume, maxVolume, master, effective;
    };
    const Case cases[] = {
        {0.5, 1, 1, 0.5},   {1.5, 1, 1, 1},     {-1, 1, 1, 0},
        {0.8, 0.3, 1, 0.3}, {0.8, 2, 0.5, 0.4}, {1, 0.5, -3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.volume << " max " << c.maxVolume << " master " << c.master);
        EXPECT_TRUE(audio->setVolume(c.volume, 3));
        EXPECT_TRUE(audio->setMaxVolume(c.maxVolume, 3));
        EXPECT_TRUE(audio->setVolume(c.master));
        EXPECT_GE(audio->getVolume(3), 0);
        EXPECT_LE(audio->getVolume(3), 1);
        EXPECT_LE(audio->getMaxVolume(3), 1);
        EXPECT_DOUBLE_EQ(audio->effectiveVolume(3), c.effective);
    }
    EXPECT_FALSE(audio->setVolume(0.5, 99));
    EXPECT_FALSE(audio->setMaxVolume(0.5, -1));
}

TEST_P(AudioTest, ReservedChannelsAreLeftOutOfTheFreeChannelSearch) {
    EXPECT_EQ(audio->reserveChannels(2), 2);
    EXPECT_EQ(audio->findFreeChannel(), 3);
    EXPECT_EQ(audio->play(tone).channel, 3);
    EXPECT_EQ(audio->findFreeChannel(), 4);
    EXPECT_EQ(audio->findFreeChannel(10), 10);

    PlayOptions onOne;
    onOne.channel = 1;
    EXPECT_EQ(audio->play(tone, onOne).channel, 1) << "a reserved channel plays when asked by number";
    EXPECT_EQ(audio->play(tone, onOne).channel, 0) << "a busy channel refuses a second start";
    onOne.channel = audio->totalChannels() + 1;
    EXPECT_EQ(audio->play(tone, onOne).channel, 0);
    EXPECT_EQ(audio->usedChannels(), 2);

    for (int i = 0; i < audio->totalChannels(); ++i)
        audio->play(tone);
    EXPECT_EQ(audio->findFreeChannel(), 0);
    EXPECT_EQ(audio->play(tone).channel, 0);
    EXPECT_EQ(audio->freeChannels(), 1) << "only reserved channel 2 is left";
}

TEST_P(AudioTest, FadesRunOnTheEngineClock) {
    PlayOptions options;
    options.fadeIn = 1000;
    options.loops = -1;
    int in = audio->play(tone, options).channel;
    Completion done;
    PlayOptions plain;
    plain.loops = -1;
    plain.onComplete = done.listener();
    int out = audio->play(tone, plain).channel;
    audio->setVolume(0.8, out);

    audio->update(500);
    EXPECT_NEAR(audio->getVolume(in), 0.5, 1e-9);
    EXPECT_EQ(audio->fadeOut(out, 200), 1);
    audio->update(600);
    EXPECT_NEAR(audio->getVolume(out), 0.4, 1e-9);
    EXPECT_EQ(done.calls, 0);
    audio->update(700);
    EXPECT_FALSE(audio->isChannelActive(out));
    ASSERT_EQ(done.calls, 1);
    EXPECT_EQ(done.event->get("completed"), Value(false));
    EXPECT_NEAR(audio->getVolume(out), 0.8, 1e-9) << "the channel's volume comes back after a fade-out";

    audio->update(1000);
    EXPECT_NEAR(audio->getVolume(in), 1, 1e-9);
    EXPECT_EQ(audio->fade(in, 400, 0.2), 1);
    audio->update(1200);
    EXPECT_NEAR(audio->getVolume(in), 0.6, 1e-9);
    audio->update(2000);
    EXPECT_NEAR(audio->getVolume(in), 0.2, 1e-9);
    EXPECT_TRUE(audio->isChannelActive(in)) << "fading to a volume does not stop";
}

TEST_P(AudioTest, PitchChangesHowLongASoundLasts) {
    EXPECT_FALSE(audio->setPitch(5, 2)) << "nothing plays on source 5";
    auto result = audio->play(tone);
    ASSERT_TRUE(audio->setPitch(result.source, 2));
    EXPECT_DOUBLE_EQ(audio->getPitch(result.source), 2);
    audio->update(499);
    EXPECT_TRUE(audio->isChannelActive(result.channel));
    audio->update(501);
    EXPECT_FALSE(audio->isChannelActive(result.channel));

    auto slow = audio->play(tone);
    audio->update(1001);
    ASSERT_TRUE(audio->setPitch(slow.source, 0.5)); // half of the sound is left: 1000 ms at half speed
    audio->update(1999);
    EXPECT_TRUE(audio->isChannelActive(slow.channel));
    audio->update(2002);
    EXPECT_FALSE(audio->isChannelActive(slow.channel));
}

TEST_P(AudioTest, DisposeStopsItsChannelsAndRewindRestarts) {
    Completion done;
    PlayOptions options;
    options.onComplete = done.listener();
    int channel = audio->play(tone, options).channel;
    audio->update(800);
    EXPECT_TRUE(audio->rewind(tone));
    audio->update(1500);
    EXPECT_TRUE(audio->isChannelActive(channel)) << "rewound at 800, so it lasts until 1800";
    audio->dispose(tone);
    EXPECT_TRUE(tone->isDisposed());
    EXPECT_FALSE(audio->isChannelActive(channel));
    audio->update(1600);
    ASSERT_EQ(done.calls, 1);
    EXPECT_EQ(done.event->get("completed"), Value(false));
    EXPECT_EQ(audio->play(tone).channel, 0);
    EXPECT_FALSE(audio->rewindChannel(channel));
}

TEST_P(AudioTest, AListenerMayStartTheNextSound) {
    int second = 0;
    PlayOptions options;
    options.onComplete = Value([&](const Args&) {
        second = audio->play(tone).channel;
        return Args{};
    });
    int first = audio->play(tone, options).channel;
    audio->update(1000);
    EXPECT_GE(second, 1);
    EXPECT_TRUE(audio->isChannelPlaying(second));
    if (second != first) {
        EXPECT_FALSE(audio->isChannelActive(first));
    }
}

TEST_P(AudioTest, AChildForkedWhileSoundsPlayNeverWaitsForTheAudioThread) {
    // The device's thread mixes the endless tone under the device's lock; a process forked at any
    // moment (as the kill tests fork) must find that lock free, since it has no such thread.
    PlayOptions endless;
    endless.loops = -1;
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(audio->play(tone, endless));
    for (int fork = 0; fork < 40; ++fork) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::alarm(30); // a child that waits for good fails instead of hanging the run
            const auto played = audio->play(tone);
            audio->stop(played.channel);
            audio->update(10);
            std::_Exit(played ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "fork " << fork << ", status " << status;
    }
}

TEST(AudioEndingTest, InAWindowTheMixersReportEndsASoundHeadlessOnlyTheEngineClockDoes) {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::log::setConsoleEnabled(false);
    testsupport::TempDir dir;
    testsupport::writeFile(dir.path() / "tone.wav", toneWav(1000));
    for (const bool report : {true, false}) {
        AudioOptions options;
        options.endOnMixerReport = report;
        Audio audio(options);
        ASSERT_TRUE(audio.hasDevice());
        audio.update(0);
        const int channel = audio.play(audio.loadSound(dir.file("tone.wav"))).channel;
        ASSERT_GE(channel, 1);
        audio.waitForMixer(); // the start has reached the mixer
        // The mixer reports the channel as run out, as it does once the device has played it
        // (on a busy machine that may be long before the engine clock gets there, or long after).
        Mix_HaltChannel(channel - 1);
        audio.update(10);
        EXPECT_EQ(audio.isChannelPlaying(channel), !report) << "mixer's report followed: " << report;
        audio.update(1000);
        EXPECT_FALSE(audio.isChannelActive(channel)) << "mixer's report followed: " << report;
    }
    engine::log::setConsoleEnabled(true);
}

/// The audio devices SDL has open now (the mixer's among them).
std::vector<SDL_AudioDeviceID> openAudioDevices() {
    std::vector<SDL_AudioDeviceID> ids;
    for (SDL_AudioDeviceID id = 1; id <= 32; ++id)
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) ids.push_back(id);
    return ids;
}

// The device's thread holds the device's lock for as long as it mixes a buffer. Here the test
// holds it instead: every call of the frame thread must still return, since it only hands its
// mixer calls on, and once the lock is free the mixer does what was asked, in the order asked (a
// disposed sound's samples are freed only after its channel has stopped). The calls run on a
// thread of their own, so that a call that waits for the lock fails the test instead of hanging it.
TEST_P(AudioTest, TheFrameThreadNeverWaitsForTheMixersLock) {
    if (!audio->hasDevice()) GTEST_SKIP() << "without a device nothing reaches a mixer";
    auto disposed = audio->loadSound(dir.file("tone.wav"));
    ASSERT_TRUE(disposed);
    const std::vector<SDL_AudioDeviceID> devices = openAudioDevices();
    ASSERT_FALSE(devices.empty());

    struct Channels {
        int looping = 0, stopped = 0, paused = 0, resumed = 0, pitched = 0, ofDisposed = 0;
    };
    for (const SDL_AudioDeviceID id : devices)
        SDL_LockAudioDevice(id);
    auto calls = std::async(std::launch::async, [&] {
        // Each on a channel of its own (a stopped channel would be the next one found free).
        int next = 0;
        const auto playEndless = [&](const engine::AudioHandlePtr& handle) {
            PlayOptions endless;
            endless.loops = -1;
            endless.channel = ++next;
            return audio->play(handle, endless).channel;
        };
        Channels c;
        c.looping = playEndless(tone);
        c.stopped = playEndless(tone);
        audio->stop(c.stopped);
        c.paused = playEndless(tone);
        audio->pause(c.paused);
        c.resumed = playEndless(tone);
        audio->pause(c.resumed);
        audio->resume(c.resumed);
        c.pitched = playEndless(tone);
        audio->setPitch(c.pitched, 2);
        c.ofDisposed = playEndless(disposed);
        audio->dispose(disposed);
        audio->setVolume(0.5, c.looping);
        audio->setVolume(0.5); // the master volume: every channel
        audio->update(10);
        return c;
    });
    const bool returned = calls.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    for (const SDL_AudioDeviceID id : devices)
        SDL_UnlockAudioDevice(id);
    ASSERT_TRUE(returned) << "a call of the frame thread waited for the device's lock";
    const Channels c = calls.get();
    for (const int channel : {c.looping, c.stopped, c.paused, c.resumed, c.pitched, c.ofDisposed})
        ASSERT_GT(channel, 0);
    disposed.reset();

    audio->waitForMixer();
    EXPECT_EQ(Mix_Playing(c.looping - 1), 1);
    EXPECT_EQ(Mix_Volume(c.looping - 1, -1), MIX_MAX_VOLUME / 4);
    EXPECT_EQ(Mix_Playing(c.stopped - 1), 0);
    EXPECT_EQ(Mix_Paused(c.paused - 1), 1);
    EXPECT_EQ(Mix_Playing(c.resumed - 1), 1);
    EXPECT_EQ(Mix_Paused(c.resumed - 1), 0);
    EXPECT_EQ(Mix_Playing(c.pitched - 1), 1) << "restarted under the pitch effect";
    EXPECT_EQ(Mix_Playing(c.ofDisposed - 1), 0);
    EXPECT_TRUE(warnings.empty());
}

// A mixer call that fails is not logged on the command thread (the log belongs to the frame
// thread): its warning reaches the log at the next update. The mixer is given fewer channels
// behind the service's back here, so that the pitch effect cannot be set on channel 5.
TEST_P(AudioTest, AFailedMixerCallIsLoggedByTheNextUpdate) {
    if (!audio->hasDevice()) GTEST_SKIP() << "without a device nothing reaches a mixer";
    PlayOptions onFive;
    onFive.channel = 5;
    onFive.loops = -1;
    ASSERT_TRUE(audio->play(tone, onFive));
    audio->waitForMixer();
    Mix_AllocateChannels(2);
    EXPECT_TRUE(audio->setPitch(5, 2));
    audio->waitForMixer();
    EXPECT_TRUE(warnings.empty()) << "the failure has happened, but only the frame step logs it";
    audio->update(10);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("audio: cannot change the pitch: "), std::string::npos) << warnings[0];
    audio->update(20);
    EXPECT_EQ(warnings.size(), 1u) << "reported once";
    Mix_AllocateChannels(audio->totalChannels());
}

TEST(AudioEndingTest, TheProgramWideAudioIsSilentUnlessTheProgramAsksForTheDevice) {
    // Tests, scenarios and the demo get this one: nothing they check waits on a sound card.
    Audio audio(Audio::defaultOptions());
    EXPECT_FALSE(audio.hasDevice());
}

INSTANTIATE_TEST_SUITE_P(DeviceAndSilent, AudioTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "DummyDevice" : "Silent"; });

} // namespace
