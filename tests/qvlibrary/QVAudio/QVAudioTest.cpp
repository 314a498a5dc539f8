/*
 * Drives the sound manager against an audio engine in memory, with short silent WAV files in a
 * temporary directory. Sounds are described by tables, and the manager knows a sound by the
 * identity of its table, not by its contents. playSound gives back nothing when a play is refused
 * and a channel when it was tried; the tests then ask the audio engine about that channel. The
 * sound and music switches live in the settings store, so a second manager made in the same test
 * stands for the next session. Further tests at the end change the device settings to reach
 * platform-specific behaviour.
 */
#include "qvlibrary/QVAudio/QVAudio.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/files/Files.hpp"
#include "engine/services/Device.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVDevices.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "tests/engine/services/ToneWav.hpp"
#include "tests/qvlibrary/LogCapture.hpp"
#include "tests/support/TempDir.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <set>

using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVAudio;

namespace {

class QVAudioTest : public ::testing::Test {
protected:
    // The order matters: the manager reads the stored switches and sends its session-start hits
    // while it is being constructed, so the directories, the settings and both analytics hooks
    // have to be ready before makeManager().
    void SetUp() override {
        engine::files::configure({temp.path().string() + "/res", temp.path().string() + "/data"});
        testsupport::writeFile(temp.path() / "res/sfx.wav", silentWav(500));
        testsupport::writeFile(temp.path() / "res/music.wav", silentWav(2000));
        // The settings object is shared, so switches stored by an earlier test would otherwise
        // carry over into this one.
        qv::QVSettingsFile::resetShared();
        // Setting a hook returns the one it replaces, which TearDown puts back. Hits are flattened
        // to "category|action|label" so that they compare as plain strings.
        previousHit = qv::setEventHitFunction(
            [this](const std::string& category, const std::string& action, const std::string& label,
                   const Value&) { hits.push_back(category + "|" + action + "|" + label); });
        previousLog = qv::setLogEventFunction([this](const std::string& name, const TablePtr& parameters) {
            events.emplace_back(name, parameters);
        });
        makeManager();
    }
    void TearDown() override {
        // The manager goes first, while the hooks it may call still point at this fixture.
        manager.reset();
        qv::setEventHitFunction(previousHit);
        qv::setLogEventFunction(previousLog);
        qv::QVSettingsFile::resetShared();
    }
    void makeManager() {
        // The old manager is destroyed before the new one is built, so that two never listen to
        // the same notifications or share the audio engine.
        manager.reset();
        manager = std::make_unique<QVAudio>(audio);
        // The manager asks for the time through this function, so a test moves time just by
        // assigning to clock, in milliseconds.
        manager->setClock([this] { return clock; });
    }
    // Each call makes a new table, so two effects with the same file are still two different
    // sounds. Fields in extra are added last and win over the defaults.
    static TablePtr effect(TablePtr extra = nullptr) {
        auto record = Table::of({{"file", "sfx.wav"}});
        if (extra)
            for (const auto& [k, v] : *extra)
                record->set(k, v);
        return record;
    }
    static TablePtr music() {
        return Table::of({{"file", "music.wav"}, {"isBackground", true}, {"loops", -1}});
    }
    /// Which entry of `entries` a started sound plays.
    int entryPlayed(const std::optional<QVAudio::Started>& started, const std::vector<TablePtr>& entries) {
        // The result is 0 if nothing started, the position counted from 1 if the channel's owner
        // is one of the entries, and -1 if it is some other record.
        if (!started || started->channel == 0) return 0;
        auto owner = manager->channelOwner(started->channel);
        // Compares pointers, because the entries often have identical contents.
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == owner) return static_cast<int>(i + 1);
        return -1;
    }

    testsupport::TempDir temp;
    qvtest::LogCapture log;
    engine::Runtime runtime;
    engine::Audio audio{engine::AudioOptions{false}};
    // Declared after audio, which it refers to, so that it is also destroyed before it.
    std::unique_ptr<QVAudio> manager;
    double clock = 0;
    std::vector<std::string> hits;
    std::vector<std::pair<std::string, TablePtr>> events;
    qv::EventHitFunction previousHit;
    qv::LogEventFunction previousLog;
};

TEST_F(QVAudioTest, MinimumIntervalThrottlesPlays) {
    auto sound = effect(Table::of({{"minimumInterval", 100}}));
    manager->loadSound(sound);
    std::vector<bool> started;
    // With an interval of 100, 80 - 0 is too soon, 1000 - 80 is enough, 1050 - 1000 = 50 is too
    // soon and 1101 - 1000 = 101 is enough. The last one also shows that a refused play does not
    // count as a play: measured from 1050 only 51 ms would have passed.
    for (double at : {80.0, 1000.0, 1050.0, 1101.0}) {
        clock = at;
        started.push_back(manager->playSound(sound).has_value());
    }
    // At 80 the last play time counts as 0; 1050 is within 100 ms of 1000.
    EXPECT_EQ(started, (std::vector<bool>{false, true, false, true}));
}

TEST_F(QVAudioTest, SwitchingEffectsOffStopsLoadedEffectsButNotTheMarkedOnes) {
    auto plain = effect();
    auto kept = effect(Table::of({{"dontStopSoundWhenDisablingSfx", true}}));
    auto song = music();
    for (const auto& record : {plain, kept, song})
        manager->loadSound(record);
    auto a = manager->playSound(plain);
    auto b = manager->playSound(kept);
    auto c = manager->playSound(song);
    ASSERT_TRUE(a && b && c);
    // Drops the two session-start hits sent when SetUp made the manager.
    hits.clear();

    manager->setEnableSfx(false);
    EXPECT_FALSE(audio.isChannelActive(a->channel));
    EXPECT_TRUE(audio.isChannelActive(b->channel));
    EXPECT_TRUE(audio.isChannelActive(c->channel));
    EXPECT_EQ(qv::QVSettings().read(qv::kQVSfxEnabled), Value(false));
    EXPECT_EQ(hits, std::vector<std::string>{"QV-Audio|SFX State changed|Disabled"});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, "qv_change_sfx");
    EXPECT_EQ(events[0].second->get("qv_sfx"), Value(false));

    // Effects no longer start; music does.
    EXPECT_FALSE(manager->playSound(plain));
    // Stopped first, so that the play after it is a fresh start and not a sound still running.
    manager->stopSound(song);
    EXPECT_TRUE(manager->playSound(song));

    // The next session starts with the stored switch.
    hits.clear();
    // The settings are not reset here, so the new manager finds the switch that
    // setEnableSfx(false) stored.
    makeManager();
    EXPECT_FALSE(manager->isSfxEnabled);
    EXPECT_TRUE(manager->isBgmEnabled);
    EXPECT_EQ(hits, (std::vector<std::string>{"QV-Audio|BGM on Session Start|Enabled",
                                              "QV-Audio|SFX on Session Start|Disabled"}));
}

TEST_F(QVAudioTest, SettingASwitchToItsValueDoesNothingUnlessForced) {
    hits.clear();
    manager->setEnableBgm(true);
    EXPECT_TRUE(hits.empty());
    EXPECT_TRUE(events.empty());
    // The switch is on by default without being stored. A call that changes nothing must not write
    // it either, whereas the forced call below stores it, sends a hit and logs an event.
    EXPECT_TRUE(qv::QVSettings().read(qv::kQVBgmEnabled).isNil());
    manager->setEnableBgm(true, true);
    EXPECT_EQ(qv::QVSettings().read(qv::kQVBgmEnabled), Value(true));
    EXPECT_EQ(hits, std::vector<std::string>{"QV-Audio|BGM State changed|Enabled"});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, "qv_change_bgm");
    EXPECT_EQ(events[0].second->get("qv_bgm"), Value(true));

    // With the analytics gate closed the hit goes, the logged event stays.
    manager->setAudioEventLog(false);
    EXPECT_EQ(qv::QVSettings().read(qv::kLogEventSettingsKey), Value(false));
    hits.clear();
    manager->setEnableBgm(false);
    EXPECT_TRUE(hits.empty());
    // One event from the forced call and one from this change.
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(QVAudioTest, SequentialPlaylistPlaysInOrderAndStopStartsAgain) {
    std::vector<TablePtr> entries{effect(), effect(), effect()};
    auto playlist = Table::list({entries[0], entries[1], entries[2]});
    playlist->set("mode", "sequentialLoop");
    for (const auto& e : entries)
        manager->loadSound(e);
    std::vector<int> order;
    // Four plays over three entries show the wrap from the third back to the first.
    for (int i = 0; i < 4; ++i)
        order.push_back(entryPlayed(manager->playSound(playlist), entries));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 1}));
    auto stopped = manager->stopSound(playlist);
    ASSERT_TRUE(stopped);
    // The current entry (the first) still plays on the channels of its two starts.
    EXPECT_EQ(stopped->count, 2);
    // Without the reset by stopSound the playlist would go on with entry 2.
    EXPECT_EQ(entryPlayed(manager->playSound(playlist), entries), 1);
    // A playlist without a position stops nothing.
    manager->stopSound(playlist);
    auto again = manager->stopSound(playlist);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->count, 0);
    EXPECT_FALSE(again->success);
}

TEST_F(QVAudioTest, RandomPlaylistNeverRepeatsAndOneEntryPlaysThatEntry) {
    // A fixed seed makes the random order the same on each run.
    qv::seedSharedRandom(7);
    std::vector<TablePtr> entries{effect(), effect(), effect()};
    auto playlist = Table::list({entries[0], entries[1], entries[2]});
    std::set<int> seen;
    int last = 0;
    for (int i = 0; i < 60; ++i) {
        // Frees the channels, so that 60 starts do not run out of them. Unlike stopSound on the
        // playlist, it must leave the memory of the last entry alone, or repeats could occur.
        manager->stopAll();
        int played = entryPlayed(manager->playSound(playlist), entries);
        ASSERT_GE(played, 1);
        // last begins at 0, which no played entry can equal, so the first round passes by itself.
        EXPECT_NE(played, last);
        seen.insert(played);
        last = played;
    }
    EXPECT_EQ(seen.size(), 3u);

    // With one entry the rule against repeats cannot hold, so that entry has to play each time.
    std::vector<TablePtr> single{effect()};
    auto one = Table::list({single[0]});
    for (int i = 0; i < 3; ++i) {
        manager->stopAll();
        EXPECT_EQ(entryPlayed(manager->playSound(one), single), 1);
    }
}

TEST_F(QVAudioTest, EndlessMusicEntryKeepsReplaying) {
    qv::seedSharedRandom(3);
    std::vector<TablePtr> entries{music(), music()};
    auto playlist = Table::list({entries[0], entries[1]});
    // Only this first choice is random. With two entries, the usual rule against repeats would
    // switch entry on every play, so four equal results show that endless music is treated
    // differently.
    int first = entryPlayed(manager->playSound(playlist), entries);
    manager->stopAll();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(entryPlayed(manager->playSound(playlist), entries), first);
        manager->stopAll();
    }
}

TEST_F(QVAudioTest, MutedGroupsDoNotStart) {
    auto a = effect();
    auto b = effect();
    auto group = Table::list({a, b});
    manager->loadSoundGroup(group);
    EXPECT_TRUE(manager->soundIsLoaded(a));
    auto playing = manager->playSound(a);
    ASSERT_TRUE(playing);
    // The second argument set to true mutes the group but lets what is already playing run on. The
    // call without it, further down, stops those channels as well.
    manager->muteGroup(group, true);
    EXPECT_TRUE(audio.isChannelActive(playing->channel));
    EXPECT_EQ(manager->isGroupMuted(group), std::optional<bool>(true));
    // Muting covers each member of the group, not just the one that was playing.
    EXPECT_FALSE(manager->playSound(b));
    manager->unmuteGroup(group);
    // An unmuted group has no state at all, so the answer is empty and not false.
    EXPECT_EQ(manager->isGroupMuted(group), std::nullopt);
    EXPECT_TRUE(manager->playSound(b));
    manager->muteGroup(group);
    EXPECT_FALSE(audio.isChannelActive(playing->channel));
    EXPECT_EQ(audio.usedChannels(), 0);
}

TEST_F(QVAudioTest, ChannelListsAreTriedInOrder) {
    auto blocker = effect(Table::of({{"channel", 3}}));
    auto sound = effect(Table::of({{"channel", Table::list({3, 4})}}));
    auto first = manager->playSound(blocker);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->channel, 3);
    // The list is 3, 4 and the blocker holds channel 3, so the sound moves on to 4.
    auto second = manager->playSound(sound);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->channel, 4);
    EXPECT_EQ(manager->channelOwner(4), sound);
}

TEST_F(QVAudioTest, FailedStartGivesChannelZeroAndNoOwner) {
    auto missing = Table::of({{"file", "absent.wav"}});
    auto started = manager->playSound(missing);
    // A missing file still gives a result, with channel 0. An empty result is kept for plays that
    // were refused, so callers have to check both.
    ASSERT_TRUE(started);
    EXPECT_EQ(started->channel, 0);
    EXPECT_TRUE(log.contains("WARNING : QVAudio : playSound - playing sound was not loaded (will load sound "
                             "file: 'absent.wav')"));
    EXPECT_TRUE(manager->channelOwner(0) == nullptr);
    EXPECT_FALSE(manager->soundIsLoaded(missing));
    // loadSound reports the failure with null and leaves the record unloaded, so a later call may
    // try again.
    EXPECT_TRUE(manager->loadSound(missing) == nullptr);
    EXPECT_FALSE(manager->soundIsLoaded(missing));
}

TEST_F(QVAudioTest, VideoAdsPauseAndResume) {
    auto sound = effect();
    auto playing = manager->playSound(sound);
    ASSERT_TRUE(playing);
    qv::QVNotification::shared().notify(qv::kRAZozWillStartVideo);
    EXPECT_TRUE(manager->temporarilyDisabled);
    EXPECT_TRUE(audio.isChannelPaused(playing->channel));
    // While the video runs, new sounds are refused and the music switch reads as off.
    EXPECT_FALSE(manager->playSound(effect()));
    EXPECT_FALSE(manager->getEnableBgm());
    qv::QVNotification::shared().notify(qv::kRAZozDidStopVideo);
    EXPECT_FALSE(manager->temporarilyDisabled);
    EXPECT_TRUE(audio.isChannelPlaying(playing->channel));

    // A second start finds the channels paused already and remembers none.
    qv::QVNotification::shared().notify(qv::kRAZozWillStartVideo);
    qv::QVNotification::shared().notify(qv::kRAZozWillStartVideo);
    qv::QVNotification::shared().notify(qv::kRAZozDidStopVideo);
    EXPECT_TRUE(audio.isChannelPaused(playing->channel));
}

TEST_F(QVAudioTest, SuspendPausesWhatPlaysAndResumeResumesExactlyThat) {
    auto a = manager->playSound(effect());
    auto b = manager->playSound(effect());
    ASSERT_TRUE(a && b);
    // The record was a temporary, so it is fetched back through the channel it owns. Pausing it by
    // hand before the suspend is what the test turns on: the suspend finds only the other channel
    // playing and resumes only that one.
    manager->pauseSound(manager->channelOwner(b->channel));
    runtime.injectSystem("applicationSuspend");
    EXPECT_TRUE(audio.isChannelPaused(a->channel));
    runtime.injectSystem("applicationResume");
    EXPECT_TRUE(audio.isChannelPlaying(a->channel));
    EXPECT_TRUE(audio.isChannelPaused(b->channel));
}

TEST_F(QVAudioTest, FadesAndDisposal) {
    auto sound = effect(Table::of({{"fadein", 100}, {"fadeout", 200}}));
    auto started = manager->playSound(sound, 0.5);
    ASSERT_TRUE(started);
    // A fade-in starts at volume 0 and the requested 0.5 becomes the channel's maximum, which it
    // reaches after the 100 ms of the fade.
    EXPECT_DOUBLE_EQ(audio.getVolume(started->channel), 0);
    EXPECT_DOUBLE_EQ(audio.getMaxVolume(started->channel), 0.5);
    // Fades follow the audio engine's own time, which is moved by update() and not by the
    // fixture's clock.
    audio.update(audio.now() + 100);
    EXPECT_DOUBLE_EQ(audio.effectiveVolume(started->channel), 0.5);

    // Stopping a record with fadeout fades it and forgets the owner at once.
    auto stopped = manager->stopSound(sound);
    ASSERT_TRUE(stopped);
    // No channel was stopped on the spot, so the count is 0 although a fade was started. The
    // channel stays active until the 200 ms are over; 250 is past that.
    EXPECT_EQ(stopped->count, 0);
    EXPECT_TRUE(manager->channelOwner(started->channel) == nullptr);
    EXPECT_TRUE(audio.isChannelActive(started->channel));
    audio.update(audio.now() + 250);
    EXPECT_FALSE(audio.isChannelActive(started->channel));
    EXPECT_TRUE(manager->soundIsLoaded(sound));

    auto plain = effect();
    manager->playSound(plain);
    // The second argument also disposes of the loaded sound. The stop above did not pass it, and
    // that record stayed loaded.
    auto result = manager->stopSound(plain, true);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->count, 1);
    EXPECT_FALSE(manager->soundIsLoaded(plain));
}

TEST_F(QVAudioTest, StoppingByKindAndChannelOperations) {
    auto a = effect();
    auto song = music();
    manager->loadSound(a);
    manager->loadSound(song);
    auto sa = manager->playSound(a, 0.4);
    auto ss = manager->playSound(song);
    ASSERT_TRUE(sa && ss);
    EXPECT_EQ(manager->pauseSound(a), std::optional<int>(1));
    EXPECT_TRUE(audio.isChannelPaused(sa->channel));
    EXPECT_EQ(manager->resumeSound(a), std::optional<int>(1));
    // Asks for 1, but the sound was started at 0.4 and that remains its ceiling.
    manager->setSoundVolume(a, 1);
    // The start volume still caps it.
    EXPECT_DOUBLE_EQ(audio.effectiveVolume(sa->channel), 0.4);
    EXPECT_EQ(manager->pauseAllChannels().count, 2);
    EXPECT_EQ(manager->resumeAllChannels().count, 2);
    // Only the music stops. The effect is then the one channel left, which is why stopAll() below
    // counts 1.
    auto bgm = manager->stopBgm();
    EXPECT_EQ(bgm.count, 1);
    EXPECT_TRUE(audio.isChannelActive(sa->channel));
    auto all = manager->stopAll();
    EXPECT_EQ(all.count, 1);
    EXPECT_TRUE(all.success);
    manager->playSound(a);
    // Channel 31 plays nothing and adds nothing to the count. The effect, started again with all
    // channels free, is back on its former channel.
    auto stopped = manager->stopChannels({sa->channel, 31});
    EXPECT_EQ(stopped.count, 1);
    EXPECT_TRUE(manager->channelOwner(sa->channel) == nullptr);
}

TEST_F(QVAudioTest, ProgrammingErrorsAndMissingArguments) {
    // Returns the text of the AssertionError, or an empty string if none was thrown, so a call
    // that wrongly succeeds shows up as a mismatch. Other exceptions pass through.
    auto message = [](auto&& call) {
        try {
            call();
        } catch (const qv::AssertionError& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    EXPECT_EQ(message([&] { manager->loadSound(Value(3)); }),
              "ERROR : QVAudio : loadSound - soundInfo is not a table!");
    EXPECT_EQ(message([&] {
                  manager->loadSound(Table::of({{"loops", 1}}));
              }),
              "ERROR : QVAudio : loadSound - sound.file not found!");
    EXPECT_EQ(message([&] { manager->stopWithFadeOut(effect(), Value("slow")); }),
              "ERROR : QVAudio : fadeOutSound - number expected got string instead in 'time' argument!");
    EXPECT_EQ(message([&] { manager->loadSoundGroup(Value("sfx")); }),
              "QVAudio : Trying to load invalid Sound Group, expected table got string 'sfx'");

    // From here on the mistakes are mild ones: they are logged and answered with null or an empty
    // result, and nothing is thrown.
    EXPECT_TRUE(manager->loadSound(Table::list({effect()})) == nullptr);
    EXPECT_TRUE(log.contains("QVAudio : WARNING : Trying to load an array of sounds, skipped."));
    EXPECT_TRUE(manager->loadSound(Value()) == nullptr);
    EXPECT_TRUE(log.contains("QVAudio : WARNING : Trying to load nil sound"));
    EXPECT_FALSE(manager->playSound(nullptr));
    EXPECT_TRUE(log.contains("WARNING : QVAudio : playSound - soundInfo is nil!"));
    EXPECT_FALSE(manager->stopSound(nullptr));
    EXPECT_TRUE(log.contains("QVAudio : WARNING : Trying to stop nil sound"));
    manager->loadSoundGroup(Value());
    EXPECT_TRUE(log.contains("WARNING : QVAudio : Trying to load nil Sound Group"));
    manager->stopGroup(nullptr);
    EXPECT_TRUE(log.contains("WARNING : QVAudio : Trying to stop nil Sound Group"));

    auto sound = effect();
    EXPECT_TRUE(manager->loadSound(sound) != nullptr);
    // Null also means that the sound was loaded already, so it cannot be read as a failure by
    // itself; soundIsLoaded tells the two apart.
    EXPECT_TRUE(manager->loadSound(sound) == nullptr);
}

} // namespace

// Android before version 5 plays effects that name a media type through the older media
// interface: "sfx" as preloaded event sounds, "sound" by file name, both without a channel.
class QVAudioOldMediaTest : public QVAudioTest {
protected:
    void SetUp() override {
        // The device settings are global to the process, so they are kept for TearDown and changed
        // before the base SetUp builds the manager.
        saved = engine::device::settings();
        engine::device::DeviceSettings old = saved;
        old.setPlatform("android");
        old.platformVersion = "4.4.2";
        engine::device::configure(old);
        // QVDevices has to be reloaded after each change of the device settings to take on the new
        // platform.
        qv::QVDevices::reload();
        QVAudioTest::SetUp();
    }
    void TearDown() override {
        // The manager is taken down while the old platform is still in force; the real settings
        // come back after that.
        QVAudioTest::TearDown();
        engine::device::configure(saved);
        qv::QVDevices::reload();
        // A sound played by name belongs to no manager or channel here, so it is stopped
        // separately in case a test ended early.
        engine::media::stopSound();
    }
    engine::device::DeviceSettings saved;
};

TEST_F(QVAudioOldMediaTest, EffectsWithAMediaTypeGoThroughTheOlderInterface) {
    auto tap = effect(Table::of({{"mediaAPIType", "sfx"}}));
    manager->loadSound(tap);
    EXPECT_TRUE(log.contains("QVAudio : loading sound with old media api : sfx.wav"));
    EXPECT_TRUE(manager->soundIsLoaded(tap));
    EXPECT_FALSE(manager->playSound(tap).has_value()) << "no channel is given back";
    // The event sound does occupy a channel of the audio engine, although the caller is not told
    // which.
    EXPECT_EQ(audio.usedChannels(), 1) << "the event sound plays";

    auto voice = effect(Table::of({{"mediaAPIType", "sound"}}));
    manager->loadSound(voice);
    EXPECT_FALSE(manager->soundIsLoaded(voice)) << "a sound played by name is never loaded";
    EXPECT_FALSE(manager->playSound(voice).has_value());
    EXPECT_TRUE(engine::media::isSoundPlaying());
    auto stopped = manager->stopSound(voice);
    ASSERT_TRUE(stopped.has_value());
    // The count is 1 even without a channel, so the caller can still see that something was
    // stopped.
    EXPECT_EQ(stopped->count, 1);
    EXPECT_FALSE(engine::media::isSoundPlaying());

    // Background records and records without a media type still play on channels.
    auto started = manager->playSound(music());
    ASSERT_TRUE(started.has_value());
    EXPECT_GT(started->channel, 0);
}

// Does not use the fixture, because the platform and the other app's audio have to be set before
// the manager is constructed.
TEST(QVAudioSessionTest, OnIosOtherAppsAudioSilencesThisSessionWithoutChangingTheSwitches) {
    testsupport::TempDir temp;
    engine::files::configure({temp.path().string() + "/res", temp.path().string() + "/data"});
    qv::QVSettingsFile::resetShared();
    auto saved = engine::device::settings();
    engine::device::DeviceSettings ios = saved;
    ios.setPlatform("iphone os");
    ios.otherAudioIsPlaying = true;
    engine::device::configure(ios);
    qv::QVDevices::reload();
    {
        qvtest::LogCapture log;
        engine::Runtime runtime;
        engine::Audio audio{engine::AudioOptions{false}};
        QVAudio manager(audio);
        // Both getters report off for this session, while the switch read from the settings below
        // stays on.
        EXPECT_FALSE(manager.getEnableBgm());
        EXPECT_FALSE(manager.getEnableSfx());
        EXPECT_EQ(engine::device::audioSessionMode(), "ambient");
        EXPECT_TRUE(qv::QVSettings().read("kQVBgmEnabled", true).truthy()) << "the stored switch is kept";
    }
    engine::device::configure(saved);
    qv::QVDevices::reload();
    qv::QVSettingsFile::resetShared();
}
