#pragma once
// The program's one sound manager (`QVAudio`) over the engine's audio.
//
// Screens, minigames and widgets hand it records of the game's sound catalogue (`SoundInfo`:
// file, isBackground, loops, duration, channel, fadein, fadeout, minimumInterval,
// mediaAPIType, dontStopSoundWhenDisablingSfx) and groups of them, and ask it to load, play,
// pause, resume, stop and mute them. A record whose list part holds records is a playlist, played
// in order ("sequentialLoop") or at random without repeating the last entry.
//
// The player's two switches, background music and sound effects, live in the settings file
// under "kQVBgmEnabled" and "kQVSfxEnabled"; changing one sends the "QV-Audio" hit (when
// "kLogEventSettingsKey" allows) and logs "qv_change_bgm" {qv_bgm} or "qv_change_sfx" {qv_sfx}.
// While a video ad plays ("kRAZozWillStartVideo" .. "kRAZozDidStopVideo" on the shared
// notification centre) and while the app is suspended, the sounds that were playing are paused,
// and resumed afterwards.

#include "engine/core/Value.hpp"
#include "engine/services/Audio.hpp"
#include "engine/services/Media.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVRuntimeListener.hpp"
#include "qvlibrary/QVTable.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Runtime;
}

namespace qv {

inline constexpr const char* kQVBgmEnabled = "kQVBgmEnabled";
inline constexpr const char* kQVSfxEnabled = "kQVSfxEnabled";
inline constexpr const char* kLogEventSettingsKey = "kLogEventSettingsKey";
inline constexpr const char* kRAZozWillStartVideo = "kRAZozWillStartVideo";
inline constexpr const char* kRAZozDidStopVideo = "kRAZozDidStopVideo";

class QVAudio {
public:
    /// A started sound: channel 0 means the start failed.
    struct Started {
        int channel = 0;
        int source = 0;
    };
    /// Channels stopped (or changed) and success.
    struct Count {
        int count = 0;
        bool success = true;
    };

    /// Loads the manager over an engine audio: reads the analytics gate and the two switches,
    /// registers the video-ad listeners and the system-event listener of the current runtime,
    /// and sets the master volume to 1.
    explicit QVAudio(engine::Audio& audio);
    ~QVAudio();
    QVAudio(const QVAudio&) = delete;
    QVAudio& operator=(const QVAudio&) = delete;

    /// The program's manager (the global `QVAudio`), over engine::Audio::current().
    static QVAudio& shared();

    bool initEnableBgm();
    bool getEnableBgm() const { return isBgmEnabled && !temporarilyDisabled; }
    void setEnableBgm(bool enabled, bool force = false);
    bool initEnableSfx();
    bool getEnableSfx() const { return isSfxEnabled && !temporarilyDisabled; }
    void setEnableSfx(bool enabled, bool force = false);

    /// Plays a record or a playlist; nullopt when it was skipped (nothing given, throttled,
    /// switched off, muted).
    std::optional<Started> playSound(const engine::TablePtr& sound,
                                     std::optional<double> volume = std::nullopt,
                                     std::optional<double> pitch = std::nullopt,
                                     const engine::Value& onComplete = {});
    std::optional<Count> stopSound(const engine::TablePtr& sound, bool shouldDispose = false);
    /// Pauses / resumes every channel the record owns; gives the count.
    std::optional<int> pauseSound(const engine::TablePtr& sound);
    std::optional<int> resumeSound(const engine::TablePtr& sound);
    /// Sets the volume of every channel the record owns (its start volume still caps it).
    void setSoundVolume(const engine::TablePtr& sound, double volume);
    /// `time` must be a number of milliseconds, else qv::AssertionError.
    std::optional<Count> stopWithFadeOut(const engine::TablePtr& sound, const engine::Value& time,
                                         bool shouldDispose = false);
    void resumeGroup(const engine::TablePtr& group);
    void pauseGroup(const engine::TablePtr& group);
    void stopGroup(const engine::TablePtr& group, bool shouldDispose = false);
    Count stopBgm(bool shouldDispose = false);
    Count stopSfx(bool shouldDispose = false);
    Count stopAll(bool shouldDispose = false);
    bool soundIsLoaded(const engine::TablePtr& sound) const;
    /// Loads a record; gives the loaded sound, null when nothing was loaded (already loaded,
    /// nothing given, a playlist). Not a record, or no `file`: qv::AssertionError.
    engine::AudioHandlePtr loadSound(const engine::Value& sound);
    /// Loads every member; nil is a warning, anything but a record an error. The members are
    /// decoded in the background (see engine::Audio::loadInBackground).
    void loadSoundGroup(const engine::Value& group);
    void muteGroup(const engine::TablePtr& group, bool keepPlaying = false);
    void unmuteGroup(const engine::TablePtr& group);
    /// True when muted, nullopt otherwise (and when nothing is given).
    std::optional<bool> isGroupMuted(const engine::TablePtr& group) const;
    Count stopChannels(const std::vector<int>& channels);
    Count pauseChannels(const std::vector<int>& channels);
    Count resumeChannels(const std::vector<int>& channels);
    Count pauseAllChannels();
    Count resumeAllChannels();
    void setAudioEventLog(bool enabled);
    void rewindSound(const engine::TablePtr& sound);

    /// The members of a group: its list entries and its record keys that hold a true value.
    static std::vector<engine::TablePtr> groupMembers(const engine::TablePtr& group);
    /// A record whose list part holds records.
    static bool isPlaylist(const engine::TablePtr& sound);

    /// The record that owns a channel, or null.
    engine::TablePtr channelOwner(int channel) const;
    /// Replaces the clock of the minimum interval (default: the current runtime's engine clock).
    void setClock(std::function<double()> clock) { clock_ = std::move(clock); }

    // Public fields.
    std::vector<engine::TablePtr> mutedGroups;
    bool isBgmEnabled = true;
    bool isSfxEnabled = true;
    bool temporarilyDisabled = false;

private:
    engine::AudioHandlePtr loadSound(const engine::Value& sound, bool inBackground);
    double now() const;
    bool gateOpen() const { return logGate_; }
    void sendHit(const std::string& action, bool enabled) const;
    bool isMember(const engine::TablePtr& group, const engine::TablePtr& sound) const;
    engine::AudioHandlePtr loadedHandle(const engine::TablePtr& sound) const;
    void forgetLoaded(const engine::TablePtr& sound);
    std::vector<int> ownedChannels(const engine::TablePtr& sound) const;
    std::vector<int> pausePlaying();
    void onSystem(const engine::TablePtr& event);

    engine::Audio& audio_;
    std::vector<std::pair<engine::TablePtr, engine::AudioHandlePtr>> loaded_;
    // iOS: another app's audio was playing when the manager started (this session is silent).
    bool otherAudioAtStart_ = false;
    // Effects loaded through the older media interface (Android before version 5).
    std::vector<std::pair<engine::TablePtr, engine::media::ShortSoundPtr>> shortSounds_;
    std::vector<std::pair<int, engine::TablePtr>> owners_;
    WeakDictionary positions_;
    WeakDictionary lastPlays_;
    bool logGate_ = true;
    std::vector<int> videoPaused_;
    std::vector<int> suspendPaused_;
    engine::Value videoStart_, videoStop_;
    RuntimeListener systemEvents_{"system"};
    // Held so that the centre outlives this unit at program exit, when it deregisters.
    std::shared_ptr<QVNotification> notifications_ = QVNotification::sharedPtr();
    std::function<double()> clock_;
};

} // namespace qv
