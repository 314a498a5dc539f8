#pragma once
// Sound on SDL_mixer: sounds and streams played on numbered channels.
//
// Channels are numbered from 1 (a start that answers channel 0 has failed); inside they map onto
// the mixer's 0-based channels. Volumes are 0..1: a channel plays at min(volume, maxVolume) times
// the master volume. Fades, durations and the end of a sound are timed on the engine clock
// (milliseconds), which update(now) advances once a frame. With a window the mixer's own "channel
// finished" report (from the audio thread, in real time) can end a sound earlier, and both reach
// the listener once; headless, a sound's life follows the engine clock alone, so a run driven by
// that clock sees the same sounds playing however busy the machine is. onComplete listeners run
// only inside update(), on the event thread.
//
// Threads. The event (frame) thread makes every call of the service and reads only the service's
// own record of its channels, so every answer comes at once. Between opening the device and
// closing it (both wait for the device by nature) it never calls the mixer itself: SDL_mixer's
// calls take the device's lock, which the device's audio thread holds while it mixes a buffer.
// Opening the device starts a command thread (MixerCommands), and each mixer call (a start, a
// halt, a volume, a pause, the pitch effect's state, the free of a sound's samples) is appended
// to its queue and run there in the order given; the mixer's warnings are logged by the next
// update(). The audio thread mixes, runs the pitch effect (whose state only the command thread
// and it share) and reports channels that ran out; workers decode sounds loaded in the
// background. Destroying the service runs what is queued, stops the command thread and closes
// the device.
//
// Without an audio device (or when asked to) the service runs silent: every call answers as if it
// worked, channel numbers still come back and sounds end after their length on the engine clock.
// The program-wide Audio (current()) is silent unless the program asks for a device
// (setDefaultOptions: the window run does). A missing or unreadable file is a warning and gives
// no handle, never a crash.

#include "engine/core/BackgroundJob.hpp"
#include "engine/core/Value.hpp"
#include "engine/services/MixerCommands.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace engine {

class Audio;

/// A loaded sound or stream. Disposing it (or destroying the Audio) releases its samples.
class AudioHandle : public Object {
public:
    ~AudioHandle() override;
    std::string_view typeName() const override { return "audioHandle"; }
    const std::string& path() const { return path_; }
    bool isStream() const { return stream_; }
    /// Length of one pass in ms (0 when unknown). Waits for a decoding in the background.
    double duration() const;
    bool isDisposed() const { return disposed_; }
    /// False while the sound is still being decoded in the background.
    bool isDecoded() const;
    Value get(std::string_view key) const override;

private:
    friend class Audio;
    /// Makes sure the decoding has ended (it runs here when no worker has begun it) and takes its
    /// result; a failed one is reported now, on the caller's thread.
    void settle() const;
    Mix_Chunk* chunk() const {
        if (decoding_) settle();
        return chunk_;
    }
    /// Frees the samples. It never waits for a decoding: one not begun is dropped, one running is
    /// left to free what it decodes (see Decoding).
    void release();

    /// What a decoding in the background makes, shared by the handle and the job.
    struct Decoding;

    std::string path_;
    bool stream_ = false;
    bool disposed_ = false;
    // Taken from the decoding once it has settled (or filled in at once for a load in the
    // foreground).
    mutable double durationMs_ = 0;
    mutable Mix_Chunk* chunk_ = nullptr;
    mutable int frames_ = 0; // sample frames in chunk_ (device format)
    mutable std::string failure_;
    mutable std::shared_ptr<BackgroundJob> decoding_;
    mutable std::shared_ptr<Decoding> result_;
};
using AudioHandlePtr = std::shared_ptr<AudioHandle>;

struct AudioOptions {
    /// Open the audio device; false runs silent (as if no device were there).
    bool openDevice = true;
    /// Let the mixer's report that a channel ran out end the sound (real time). False: a sound
    /// ends only when the engine clock has passed its length, whatever the device has played.
    bool endOnMixerReport = true;
    int channels = 32;
    int frequency = 44100;
    int chunkSize = 1024;
};

struct PlayOptions {
    int channel = 0;      // 0 = the first free channel that is not reserved
    int loops = 0;        // repetitions after the first pass; -1 = endless
    double fadeIn = 0;    // ms; starts silent and fades to the channel's volume
    double duration = -1; // ms; stops the sound after this long (< 0: no limit)
    Value onComplete; // function or table listener; event {name="audio", channel, handle, completed, phase}
};

/// The result of a start: channel 0 means it failed.
struct PlayResult {
    int channel = 0;
    int source = 0; // the playing source (one per channel), for setPitch
    explicit operator bool() const { return channel > 0; }
};

class Audio {
public:
    explicit Audio(const AudioOptions& options = {});
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    /// The Audio alive now; makes a program-wide default one when none is alive, with the
    /// default options.
    static Audio& current();
    /// The options of the program-wide default Audio; silent (no device) unless set. Set before
    /// the first current() to take effect.
    static void setDefaultOptions(const AudioOptions& options);
    static AudioOptions defaultOptions();
    /// Whether an Audio is alive.
    static bool hasCurrent();

    /// True when sound really reaches a device (false in the silent mode).
    bool hasDevice() const { return device_; }
    int totalChannels() const { return static_cast<int>(channels_.size()); }

    // --- Loading --------------------------------------------------------------------------------
    /// Loads a whole sound; nullptr (and a warning) when the file is missing or unreadable.
    AudioHandlePtr loadSound(const std::string& path);
    /// Loads music meant to be streamed. It is decoded whole as well, so it plays on channels
    /// like a sound.
    AudioHandlePtr loadMusic(const std::string& path);
    /// As loadSound or loadMusic, but the file is decoded on a worker thread: the handle comes
    /// back at once (nullptr only for a missing file). Played before it is decoded, the sound
    /// starts at the first update() that finds it decoded, its times (length limit, fade) counted
    /// from then, so the caller never waits; what asks for the length (duration) waits for it, or
    /// decodes it itself when no worker has begun. A file that turns out unreadable is reported
    /// when it starts and plays as a sound of no length.
    AudioHandlePtr loadInBackground(const std::string& path, bool stream);
    /// Stops every channel playing it (their listeners get completed = false) and frees it.
    void dispose(const AudioHandlePtr& handle);

    // --- Playing --------------------------------------------------------------------------------
    PlayResult play(const AudioHandlePtr& handle, const PlayOptions& options = {});
    /// Stops one channel, or every channel for 0; gives the number stopped.
    int stop(int channel = 0);
    /// Pauses / resumes one channel, or every channel for 0; gives the number changed.
    int pause(int channel = 0);
    int resume(int channel = 0);
    /// Restarts a channel's sound from its beginning; false when the channel plays nothing.
    bool rewindChannel(int channel);
    /// Restarts every channel playing the handle; false when none does.
    bool rewind(const AudioHandlePtr& handle);
    /// Fades a channel (0: every playing channel) to silence over ms, then stops it; gives the count.
    int fadeOut(int channel, double ms);
    /// Fades a channel's volume (0: every playing channel) to `volume` over ms; gives the count.
    int fade(int channel, double ms, double volume);

    // --- Volume ---------------------------------------------------------------------------------
    /// Channel volume (channel 0: the master volume), clamped to 0..1. False for a bad channel.
    bool setVolume(double volume, int channel = 0);
    double getVolume(int channel = 0) const;
    /// Caps a channel's volume (channel 0: every channel), clamped to 0..1.
    bool setMaxVolume(double volume, int channel = 0);
    double getMaxVolume(int channel) const;
    /// The volume the channel really plays at: min(volume, max) times master.
    double effectiveVolume(int channel) const;

    /// Pitch of a playing source: 1 is normal, 2 an octave up (and twice as fast). Clamped to
    /// 0.25..4. False when the source plays nothing.
    bool setPitch(int source, double pitch);
    double getPitch(int source) const;

    // --- Channels -------------------------------------------------------------------------------
    /// Keeps channels 1..count out of the free-channel search (they play only when asked by number).
    int reserveChannels(int count);
    int reservedChannels() const { return reserved_; }
    /// The first channel from `start` on that plays nothing and is not reserved; 0 when none.
    int findFreeChannel(int start = 1) const;
    /// Active = playing or paused.
    bool isChannelActive(int channel) const;
    bool isChannelPlaying(int channel) const;
    bool isChannelPaused(int channel) const;
    int freeChannels() const;
    int usedChannels() const;
    /// The handle a channel plays (null when none).
    AudioHandlePtr channelHandle(int channel) const;

    /// Advances fades, durations and sound ends to `nowMs` and delivers finished sounds'
    /// listeners. The runtime calls it once a frame with the engine clock.
    void update(double nowMs);
    double now() const { return now_; }
    /// Waits until the mixer has run every call given so far (at once without a device). For
    /// tests that look at the mixer itself; the program never needs it.
    void waitForMixer();

    // Implementation types, defined in Audio.cpp.
    struct Channel;
    struct FinishQueue;

private:
    AudioHandlePtr load(const std::string& path, bool stream, bool inBackground);
    bool valid(int channel) const { return channel >= 1 && channel <= totalChannels(); }
    Channel& ch(int channel) { return *channels_[static_cast<std::size_t>(channel - 1)]; }
    const Channel& ch(int channel) const { return *channels_[static_cast<std::size_t>(channel - 1)]; }
    /// Queues a mixer call (only with the device).
    void toMixer(MixerCommands::Command command);
    /// Logs the warnings of the mixer calls run since the last time.
    void logMixerWarnings();
    void startMixer(int channel, int loops);
    void pauseMixer(int channel, bool paused);
    /// Moves the channel's times (its sound's start, its end, its fade) later.
    static void shiftTimes(Channel& c, double by);
    /// Starts a channel whose sound was still decoding when it was played, now that it is decoded.
    void startDecoded(int channel);
    void halt(int channel);
    void finish(int channel, bool completed);
    void applyVolume(int channel);
    double channelVolumeAt(const Channel& c, double now) const;
    void drainFinished();
    /// Waits for the decodings that disposed sounds left running (they free the mixer's samples).
    static void awaitAbandonedDecodings();
    void deliver();
    static void onMixerChannelFinished(int mixChannel);
    // Fork handlers: the command thread is out of its queue and the device's thread out of the
    // mixer across a fork; the child goes silent and never waits for either.
    static void holdDeviceForFork();
    static void releaseDeviceAfterFork();
    static void loseDeviceInForkedChild();
    static void pitchEffect(int mixChannel, void* stream, int len, void* udata);

    bool device_ = false;
    bool endOnMixerReport_ = true;
    bool sdlInit_ = false;
    int outChannels_ = 2;
    int frequency_ = 44100;
    double now_ = 0;
    double master_ = 1;
    int reserved_ = 0;
    std::uint64_t serial_ = 0;
    std::vector<std::unique_ptr<Channel>> channels_;
    std::vector<std::weak_ptr<AudioHandle>> handles_;
    std::unique_ptr<FinishQueue> finished_;
    std::unique_ptr<MixerCommands> commands_; // with the device only
    struct Pending {
        Value listener;
        TablePtr event;
    };
    std::vector<Pending> pending_;
};

} // namespace engine
