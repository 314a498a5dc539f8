#include "engine/services/Audio.hpp"

#include "engine/core/Events.hpp"
#include "engine/core/Log.hpp"
#include "engine/files/Files.hpp"
#include "engine/services/MixerCommands.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#include <alsa/asoundlib.h>
#include <vorbis/vorbisfile.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <pthread.h>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

constexpr double kForever = std::numeric_limits<double>::infinity();
constexpr double kMinPitch = 0.25;
constexpr double kMaxPitch = 4.0;

double clamp01(double v) {
    if (!(v >= 0)) return 0; // NaN too
    return std::min(v, 1.0);
}

Audio* gCurrent = nullptr;
AudioOptions gDefaultOptions{.openDevice = false, .endOnMixerReport = false};
Audio* gDeviceOwner = nullptr;

// A process forked while the device is open (a test's child, say) has no audio thread, and the
// device's lock may be held for good: by the audio thread in the middle of mixing, or by the fork
// itself, which takes it so the thread is out of the mixer and its callbacks (SDL's locks are
// recursive, owned by a thread the child does not have, so the child cannot release them). The
// child's audio turns silent at once and never calls the mixer again: its sounds still end on
// time, its calls never wait, and it never closes the device (closing waits for the thread).
std::vector<SDL_AudioDeviceID> gOpenDevices; // SDL's ids of the devices open for the mixer
bool gLockedForFork = false;
bool gDeviceThreadLost = false;
// The mixer calls of the service with the device (null without one): the samples of a handle are
// freed through it. Read and set on the frame thread only.
MixerCommands* gCommands = nullptr;
MixerCommands* gHeldForFork = nullptr;

/// ALSA prints its own lines to stderr for every device it cannot open (several for a machine
/// without a sound card); the failure reaches the log once, as the mixer's error. SDL loads the
/// same library, so its handler is this one.
void quietAlsaError(const char*, int, const char*, int, const char*, ...) {}

/// Remembers the devices SDL has open now (the mixer opens its own, by an id it keeps).
void followOpenDevices() {
    gOpenDevices.clear();
    for (SDL_AudioDeviceID id = 1; id <= 32; ++id)
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) gOpenDevices.push_back(id);
}

} // namespace

// Reports of the mixer's audio thread, collected until the next update().
struct Audio::FinishQueue {
    std::mutex mutex;
    std::vector<std::pair<int, std::uint64_t>> entries; // mixer channel, serial playing then
    std::unique_ptr<std::atomic<std::uint64_t>[]> serials;
};

namespace {
std::mutex gQueueMutex; // guards gQueue itself (set and cleared with the device)
Audio::FinishQueue* gQueue = nullptr;
} // namespace

// The queue is taken before the device: the command thread never holds the queue while it is in
// the mixer, so it finishes the call it is in and then waits for the queue, and the fork goes on.
void Audio::holdDeviceForFork() {
    gLockedForFork = gDeviceOwner != nullptr;
    if (!gLockedForFork) return;
    gHeldForFork = gCommands;
    if (gHeldForFork) gHeldForFork->holdForFork();
    for (SDL_AudioDeviceID id : gOpenDevices)
        SDL_LockAudioDevice(id);
}

void Audio::releaseDeviceAfterFork() {
    if (!gLockedForFork) return;
    gLockedForFork = false;
    for (SDL_AudioDeviceID id : gOpenDevices)
        SDL_UnlockAudioDevice(id);
    if (gHeldForFork) gHeldForFork->releaseAfterFork();
    gHeldForFork = nullptr;
}

void Audio::loseDeviceInForkedChild() {
    if (!gLockedForFork) return;
    gLockedForFork = false;
    gDeviceThreadLost = true;
    // Nothing may reach the mixer's lock now: decoded samples are kept, never freed.
    gDeviceOwner->device_ = false;
    // The command thread does not exist here: its queue is let go of as it is, never run, joined
    // or destroyed (tearing down what a missing thread waits on may wait for good).
    (void)gDeviceOwner->commands_.release();
    gCommands = nullptr;
    gHeldForFork = nullptr;
    gDeviceOwner = nullptr;
    gOpenDevices.clear();
    gQueue = nullptr;
}

struct Audio::Channel {
    int number = 0;
    bool active = false;
    // Played while its sound was still decoding: the sound starts (and its times count) from the
    // first update that finds it decoded.
    bool waiting = false;
    double waitingSince = 0;
    bool paused = false;
    AudioHandlePtr handle;
    Value onComplete;
    std::uint64_t serial = 0;
    int loops = 0;
    double volume = 1;
    double maxVolume = 1;
    double pausedAt = 0;
    double stopAt = kForever; // duration limit
    // Progress through the sound, in ms of sound (content) time: contentAtSegment when the
    // current segment (pitch, start or resume) began at segmentStart, advancing at `pitch`.
    double segmentStart = 0;
    double contentAtSegment = 0;
    double pitch = 1;
    // Fade.
    bool fading = false;
    double fadeFrom = 0, fadeTo = 0, fadeStart = 0, fadeTime = 0;
    bool stopAfterFade = false;
    double volumeBeforeFadeOut = 1;
    // Whether the pitch effect resamples the sound playing now (the frame thread's own record).
    bool resampled = false;
    // The pitch effect's state, under effectMutex: written by commands on the command thread, read
    // by the effect on the audio thread; the frame thread never touches it.
    struct Effect {
        bool on = false;
        double cursor = 0;  // frame position in the chunk
        long loopsLeft = 0; // -1 = endless
        double pitch = 1;
        const Sint16* samples = nullptr;
        int frames = 0;
        int outChannels = 2;
        std::uint64_t serial = 0; // the serial of the play it resamples
    } effect;
    std::mutex effectMutex;
    // The serial of the play whose resampled sound the effect has run to its end (audio thread).
    std::atomic<std::uint64_t> effectEnded{0};

    double totalContent() const {
        if (!handle || loops < 0) return kForever;
        return handle->duration() * (loops + 1);
    }
    double contentAt(double now) const {
        double t = paused ? pausedAt : now;
        return contentAtSegment + std::max(0.0, t - segmentStart) * pitch;
    }
    double endTime() const {
        double total = totalContent();
        if (total == kForever) return kForever;
        return segmentStart + (total - contentAtSegment) / pitch;
    }
};

// --- AudioHandle ---------------------------------------------------------------------------------

// The result of a decoding in the background. The job fills it in and the handle takes it once
// the job is done. A handle let go of before then (disposed, or released with its service) marks
// it abandoned instead of waiting, and the decoding frees the samples it made itself: whoever is
// done last frees them, and the frame thread never waits for a decoding to let go of one.
struct AudioHandle::Decoding {
    std::mutex mutex;
    bool finished = false;
    bool abandoned = false;
    Mix_Chunk* chunk = nullptr;
    int frames = 0;
    double durationMs = 0;
    std::string failure;

    /// The decoding's end: hands over what it made, or frees it when nobody wants it any more.
    void publish(Mix_Chunk* made, int madeFrames, double ms, std::string fault) {
        bool unwanted;
        {
            std::lock_guard lock(mutex);
            finished = true;
            unwanted = abandoned;
            if (!unwanted) {
                chunk = made;
                frames = madeFrames;
                durationMs = ms;
                failure = std::move(fault);
            }
        }
        // Samples nobody took were never handed to the mixer, so no queued call can name them and
        // they need no place in the queue's order: they are freed here, on the worker (which may
        // wait for the mixer's lock; the frame thread never does), outside this lock, which the
        // frame thread may ask for. The service with the device waits for abandoned decodings
        // before it closes the device.
        if (unwanted && made && !gDeviceThreadLost) Mix_FreeChunk(made);
    }
};

namespace {
// The decodings that disposed sounds left running: the service with the device waits for them
// before it closes the device, since they may still free samples.
std::mutex gAbandonedMutex;
std::vector<std::weak_ptr<BackgroundJob>> gAbandoned;
// The service made when none is current. Declared after every program-wide record its destructor
// uses (the abandoned decodings, the finish queue's lock, the open devices): objects of the file are
// destroyed at exit in the reverse order of their declaration, so it goes before them.
std::unique_ptr<Audio> gDefault;
} // namespace

void Audio::awaitAbandonedDecodings() {
    std::vector<std::weak_ptr<BackgroundJob>> jobs;
    {
        std::lock_guard lock(gAbandonedMutex);
        jobs.swap(gAbandoned);
    }
    for (const auto& weak : jobs)
        if (auto job = weak.lock()) job->cancel(); // drops one not begun, waits for one running
}

AudioHandle::~AudioHandle() {
    release();
}

void AudioHandle::release() {
    if (decoding_) {
        std::shared_ptr<BackgroundJob> job = std::move(decoding_);
        std::shared_ptr<Decoding> result = std::move(result_);
        bool finished;
        {
            std::lock_guard lock(result->mutex);
            finished = result->finished;
            if (finished)
                chunk_ = std::exchange(result->chunk, nullptr);
            else
                result->abandoned = true;
        }
        if (!finished) {
            std::lock_guard lock(gAbandonedMutex);
            std::erase_if(gAbandoned, [](const auto& weak) { return weak.expired(); });
            gAbandoned.push_back(job);
        }
        // A job no worker has taken goes with the last reference to it, here.
    }
    if (Mix_Chunk* chunk = std::exchange(chunk_, nullptr); chunk && !gDeviceThreadLost) {
        // The mixer may still read the samples until the calls queued before this have run (the
        // halt of a channel that plays them, say), so the free goes after them.
        // (Without the queue no device is open, and nothing reads them.)
        if (gCommands)
            gCommands->push([chunk](MixerCommands::Warnings&) { Mix_FreeChunk(chunk); });
        else
            Mix_FreeChunk(chunk);
    }
}

void AudioHandle::settle() const {
    if (!decoding_) return;
    decoding_->settle();
    decoding_.reset();
    std::shared_ptr<Decoding> result = std::move(result_);
    {
        std::lock_guard lock(result->mutex);
        chunk_ = std::exchange(result->chunk, nullptr);
        frames_ = result->frames;
        durationMs_ = result->durationMs;
        failure_ = result->failure;
    }
    if (!failure_.empty()) log::warning(failure_);
}

bool AudioHandle::isDecoded() const {
    return !decoding_ || decoding_->done();
}

double AudioHandle::duration() const {
    settle();
    return durationMs_;
}

Value AudioHandle::get(std::string_view key) const {
    if (key == "path") return path_;
    if (key == "isStream") return stream_;
    if (key == "duration") return duration();
    return {};
}

// --- Audio ---------------------------------------------------------------------------------------

Audio::Audio(const AudioOptions& options) : finished_(std::make_unique<FinishQueue>()) {
    const int count = std::max(1, options.channels);
    for (int i = 0; i < count; ++i) {
        channels_.push_back(std::make_unique<Channel>());
        channels_.back()->number = i + 1;
    }
    finished_->serials = std::make_unique<std::atomic<std::uint64_t>[]>(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        finished_->serials[static_cast<std::size_t>(i)] = 0;
    frequency_ = options.frequency;
    endOnMixerReport_ = options.endOnMixerReport;

    if (options.openDevice) {
        if (gDeviceThreadLost) {
            // A forked child: the parent's device is not this process's to open again.
        } else if (gDeviceOwner) {
            log::warning("audio: the audio device is in use by another audio service; this one is silent");
        } else if (snd_lib_error_set_handler(&quietAlsaError); SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log::warning(std::string("audio: no audio device, sound is off: ") + SDL_GetError());
        } else {
            sdlInit_ = true;
            Mix_Init(MIX_INIT_OGG);
            if (Mix_OpenAudio(options.frequency, MIX_DEFAULT_FORMAT, 2, options.chunkSize) != 0) {
                log::warning(std::string("audio: cannot open the audio device, sound is off: ") +
                             Mix_GetError());
            } else {
                device_ = true;
                gDeviceOwner = this;
                followOpenDevices();
                static std::once_flag handlers;
                std::call_once(handlers, [] {
                    pthread_atfork(&Audio::holdDeviceForFork, &Audio::releaseDeviceAfterFork,
                                   &Audio::loseDeviceInForkedChild);
                });
                int freq = 0, chans = 0;
                Uint16 format = 0;
                if (Mix_QuerySpec(&freq, &format, &chans)) {
                    frequency_ = freq;
                    outChannels_ = chans;
                    if (format != AUDIO_S16SYS) outChannels_ = 0; // pitch effect needs 16-bit samples
                }
                Mix_AllocateChannels(count);
                Mix_ReserveChannels(0);
                {
                    std::lock_guard lock(gQueueMutex);
                    gQueue = finished_.get();
                }
                Mix_ChannelFinished(&Audio::onMixerChannelFinished);
                // From now on the frame thread only queues its mixer calls.
                commands_ = std::make_unique<MixerCommands>();
                gCommands = commands_.get();
            }
        }
    }
    gCurrent = this;
}

Audio::~Audio() {
    if (device_) {
        for (int c = 1; c <= totalChannels(); ++c)
            halt(c);
    }
    // Samples must go before the device closes, those that abandoned decodings free too.
    for (auto& weak : handles_) {
        if (auto h = weak.lock()) {
            h->release();
            h->disposed_ = true;
        }
    }
    if (device_) {
        // Every call queued so far (the halts and frees above too) reaches the mixer, then the
        // command thread stops.
        commands_->waitUntilIdle();
        logMixerWarnings();
        gCommands = nullptr;
        commands_.reset();
        Mix_ChannelFinished(nullptr);
        {
            std::lock_guard lock(gQueueMutex);
            gQueue = nullptr;
        }
    }
    if (device_ && !gDeviceThreadLost) awaitAbandonedDecodings();
    if (device_) {
        if (!gDeviceThreadLost) {
            Mix_CloseAudio();
            Mix_Quit();
        }
        gDeviceOwner = nullptr;
        gOpenDevices.clear();
    }
    if (sdlInit_ && !gDeviceThreadLost) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (gCurrent == this) gCurrent = gDefault && gDefault.get() != this ? gDefault.get() : nullptr;
}

Audio& Audio::current() {
    if (gCurrent) return *gCurrent;
    gDefault = std::make_unique<Audio>(gDefaultOptions);
    return *gDefault;
}

void Audio::setDefaultOptions(const AudioOptions& options) {
    gDefaultOptions = options;
}

AudioOptions Audio::defaultOptions() {
    return gDefaultOptions;
}

bool Audio::hasCurrent() {
    return gCurrent != nullptr;
}

void Audio::onMixerChannelFinished(int mixChannel) {
    std::lock_guard lock(gQueueMutex);
    if (!gQueue || mixChannel < 0) return;
    std::uint64_t serial = gQueue->serials[static_cast<std::size_t>(mixChannel)].load();
    std::lock_guard qlock(gQueue->mutex);
    gQueue->entries.emplace_back(mixChannel, serial);
}

// --- Loading -------------------------------------------------------------------------------------

namespace {
/// The length in ms of a WAV or Ogg Vorbis file, read without an audio device (0 when unknown).
double silentLengthMs(const std::string& full) {
    SDL_AudioSpec wavFormat{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(full.c_str(), &wavFormat, &buffer, &length)) {
        double ms = 0;
        const int bytesPerFrame = std::max(1, (SDL_AUDIO_BITSIZE(wavFormat.format) / 8) * wavFormat.channels);
        if (wavFormat.freq > 0) ms = 1000.0 * (length / bytesPerFrame) / wavFormat.freq;
        SDL_FreeWAV(buffer);
        return ms;
    }
    OggVorbis_File vorbis;
    if (ov_fopen(full.c_str(), &vorbis) != 0) return 0;
    double ms = 0;
    const vorbis_info* info = ov_info(&vorbis, -1);
    const ogg_int64_t frames = ov_pcm_total(&vorbis, -1);
    if (info && info->rate > 0 && frames > 0) ms = 1000.0 * double(frames) / double(info->rate);
    ov_clear(&vorbis);
    return ms;
}
} // namespace

AudioHandlePtr Audio::loadSound(const std::string& path) {
    return load(path, false, false);
}
AudioHandlePtr Audio::loadMusic(const std::string& path) {
    return load(path, true, false);
}

AudioHandlePtr Audio::loadInBackground(const std::string& path, bool stream) {
    return load(path, stream, true);
}

AudioHandlePtr Audio::load(const std::string& path, bool stream, bool inBackground) {
    if (path.empty()) {
        log::warning("audio: cannot load a sound without a file name");
        return nullptr;
    }
    std::string full = path;
    if (!files::exists(full) && path.front() != '/') full = files::pathFor(path, files::Folder::Resource);
    if (!files::exists(full) || files::isDirectory(full)) {
        log::warning("audio: sound file not found: " + path);
        return nullptr;
    }
    auto handle = std::make_shared<AudioHandle>();
    handle->path_ = path;
    handle->stream_ = stream;
    // The decoding writes only into its result, which it shares with the handle.
    auto result = std::make_shared<AudioHandle::Decoding>();
    const bool device = device_;
    const int bytesPerFrame = 2 * std::max(1, outChannels_ ? outChannels_ : 2);
    const int frequency = frequency_;
    auto decode = [result, full, path, device, bytesPerFrame, frequency] {
        if (device) {
            Mix_Chunk* chunk = Mix_LoadWAV(full.c_str());
            if (!chunk) {
                result->publish(nullptr, 0, 0,
                                "audio: cannot read sound file " + path + ": " + Mix_GetError());
                return;
            }
            const int frames = static_cast<int>(chunk->alen / static_cast<Uint32>(bytesPerFrame));
            result->publish(chunk, frames, 1000.0 * frames / frequency, {});
        } else {
            // Silent mode: the length is known for WAV and Ogg Vorbis files, so sounds still end
            // on time.
            result->publish(nullptr, 0, silentLengthMs(full), {});
        }
    };
    handle->result_ = result;
    handle->decoding_ = std::make_shared<BackgroundJob>(decode);
    if (inBackground) {
        BackgroundJob::start(handle->decoding_);
    } else {
        handle->settle(); // runs it here
        if (!handle->failure_.empty()) return nullptr;
    }
    handles_.erase(
        std::remove_if(handles_.begin(), handles_.end(), [](const auto& w) { return w.expired(); }),
        handles_.end());
    handles_.push_back(handle);
    return handle;
}

void Audio::dispose(const AudioHandlePtr& handle) {
    if (!handle || handle->disposed_) return;
    for (int c = 1; c <= totalChannels(); ++c) {
        if (ch(c).active && ch(c).handle == handle) finish(c, false);
    }
    handle->release();
    handle->disposed_ = true;
}

// --- Playing -------------------------------------------------------------------------------------

void Audio::toMixer(MixerCommands::Command command) {
    commands_->push(std::move(command));
}

void Audio::waitForMixer() {
    if (commands_) commands_->waitUntilIdle();
}

void Audio::logMixerWarnings() {
    if (!commands_) return;
    for (const std::string& warning : commands_->takeWarnings())
        log::warning(warning);
}

void Audio::startMixer(int channel, int loops) {
    Channel& c = ch(channel);
    if (!device_ || !c.handle || !c.handle->chunk()) return;
    // The serial is written just before the start, so the mixer's report of the channel's end
    // carries the serial of the sound that ended.
    toMixer([&serials = finished_->serials, channel, chunk = c.handle->chunk(), loops,
             serial = c.serial](MixerCommands::Warnings& warnings) {
        serials[static_cast<std::size_t>(channel - 1)] = serial;
        if (Mix_PlayChannel(channel - 1, chunk, loops) < 0) {
            warnings.push_back(std::string("audio: the mixer could not start channel ") +
                               std::to_string(channel) + ": " + Mix_GetError());
        }
    });
}

void Audio::halt(int channel) {
    if (!device_) return;
    // A halted channel's report carries serial 0, so update() ignores it. The mixer drops the
    // channel's effects with it, and the pitch effect lets go of the samples.
    toMixer([&serials = finished_->serials, &c = ch(channel)](MixerCommands::Warnings&) {
        serials[static_cast<std::size_t>(c.number - 1)] = 0;
        Mix_HaltChannel(c.number - 1);
        std::lock_guard lock(c.effectMutex);
        c.effect.on = false;
        c.effect.samples = nullptr;
    });
}

void Audio::pauseMixer(int channel, bool paused) {
    if (!device_) return;
    toMixer([channel, paused](MixerCommands::Warnings&) {
        if (paused) {
            // The mixer stamps a paused channel with SDL's clock and reads a stamp of 0 as "not
            // paused": a pause in SDL's first millisecond would be lost. This is the command
            // thread, so it may wait that millisecond out.
            while (SDL_GetTicks() == 0)
                SDL_Delay(1);
            Mix_Pause(channel - 1);
        } else {
            Mix_Resume(channel - 1);
        }
    });
}

PlayResult Audio::play(const AudioHandlePtr& handle, const PlayOptions& options) {
    if (!handle || handle->disposed_) {
        log::warning("audio: play - no sound given (or it was disposed)");
        return {};
    }
    int channel = options.channel;
    if (channel == 0) {
        channel = findFreeChannel(1);
        if (channel == 0) {
            log::warning("audio: play - no free channel");
            return {};
        }
    } else if (!valid(channel)) {
        log::warning("audio: play - no channel " + std::to_string(channel));
        return {};
    } else if (ch(channel).active) {
        log::warning("audio: play - channel " + std::to_string(channel) + " is busy");
        return {};
    }
    Channel& c = ch(channel);
    c.active = true;
    c.paused = false;
    c.handle = handle;
    c.onComplete = options.onComplete;
    c.serial = ++serial_;
    c.loops = std::max(-1, options.loops);
    c.segmentStart = now_;
    c.contentAtSegment = 0;
    c.pitch = 1;
    c.stopAt = options.duration >= 0 ? now_ + options.duration : kForever;
    c.fading = false;
    c.stopAfterFade = false;
    if (options.fadeIn > 0) {
        c.fading = true;
        c.fadeFrom = 0;
        c.fadeTo = c.volume;
        c.fadeStart = now_;
        c.fadeTime = options.fadeIn;
    }
    c.waiting = !handle->isDecoded();
    c.waitingSince = now_;
    applyVolume(channel);
    if (!c.waiting) startMixer(channel, c.loops);
    return {channel, channel};
}

void Audio::shiftTimes(Channel& c, double by) {
    c.segmentStart += by;
    c.waitingSince += by;
    if (c.stopAt != kForever) c.stopAt += by;
    if (c.fading) c.fadeStart += by;
}

void Audio::startDecoded(int channel) {
    Channel& c = ch(channel);
    c.waiting = false;
    // Its times start now, as if it had been paused until now.
    shiftTimes(c, now_ - c.waitingSince);
    const double pitch = c.pitch;
    c.pitch = 1;
    startMixer(channel, c.loops);
    applyVolume(channel);
    if (pitch != 1) setPitch(channel, pitch);
}

void Audio::finish(int channel, bool completed) {
    Channel& c = ch(channel);
    if (!c.active) return;
    halt(channel);
    if (c.onComplete.truthy()) {
        pending_.push_back({c.onComplete, makeEvent("audio", {{"channel", channel},
                                                              {"handle", Value(c.handle)},
                                                              {"source", channel},
                                                              {"completed", completed},
                                                              {"phase", "stopped"}})});
    }
    if (c.fading && c.stopAfterFade) c.volume = c.volumeBeforeFadeOut;
    c.active = false;
    c.paused = false;
    c.waiting = false;
    c.handle.reset();
    c.onComplete = Value();
    c.fading = false;
    c.stopAfterFade = false;
    c.pitch = 1;
    c.resampled = false;
    applyVolume(channel);
}

int Audio::stop(int channel) {
    int count = 0;
    for (int c = 1; c <= totalChannels(); ++c) {
        if ((channel == 0 || channel == c) && ch(c).active) {
            finish(c, false);
            ++count;
        }
    }
    return count;
}

int Audio::pause(int channel) {
    int count = 0;
    for (int n = 1; n <= totalChannels(); ++n) {
        Channel& c = ch(n);
        if ((channel == 0 || channel == n) && c.active && !c.paused) {
            c.paused = true;
            c.pausedAt = now_;
            pauseMixer(n, true);
            ++count;
        }
    }
    return count;
}

int Audio::resume(int channel) {
    int count = 0;
    for (int n = 1; n <= totalChannels(); ++n) {
        Channel& c = ch(n);
        if ((channel == 0 || channel == n) && c.active && c.paused) {
            c.paused = false;
            shiftTimes(c, now_ - c.pausedAt);
            pauseMixer(n, false);
            ++count;
        }
    }
    return count;
}

bool Audio::rewindChannel(int channel) {
    if (!valid(channel) || !ch(channel).active) return false;
    Channel& c = ch(channel);
    if (c.waiting) return true; // not started yet: it starts from its beginning anyway
    const bool wasPaused = c.paused;
    const double pitch = c.pitch;
    halt(channel);
    c.serial = ++serial_;
    c.segmentStart = now_;
    c.pausedAt = now_;
    c.contentAtSegment = 0;
    c.pitch = 1;
    c.resampled = false;
    startMixer(channel, c.loops);
    applyVolume(channel);
    if (pitch != 1) setPitch(channel, pitch);
    if (wasPaused) pauseMixer(channel, true);
    return true;
}

bool Audio::rewind(const AudioHandlePtr& handle) {
    if (!handle) return false;
    bool any = false;
    for (int n = 1; n <= totalChannels(); ++n) {
        if (ch(n).active && ch(n).handle == handle) any = rewindChannel(n) || any;
    }
    return any;
}

int Audio::fadeOut(int channel, double ms) {
    int count = 0;
    for (int n = 1; n <= totalChannels(); ++n) {
        Channel& c = ch(n);
        if ((channel != 0 && channel != n) || !c.active) continue;
        const double from = channelVolumeAt(c, now_);
        if (!(c.fading && c.stopAfterFade)) c.volumeBeforeFadeOut = c.fading ? c.fadeTo : c.volume;
        c.fading = true;
        c.stopAfterFade = true;
        c.fadeFrom = from;
        c.fadeTo = 0;
        c.fadeStart = now_;
        c.fadeTime = std::max(0.0, ms);
        ++count;
    }
    update(now_); // a fade of 0 ms ends at once
    return count;
}

int Audio::fade(int channel, double ms, double volume) {
    int count = 0;
    for (int n = 1; n <= totalChannels(); ++n) {
        Channel& c = ch(n);
        if ((channel != 0 && channel != n) || !c.active) continue;
        c.fadeFrom = channelVolumeAt(c, now_);
        c.fadeTo = clamp01(volume);
        c.fadeStart = now_;
        c.fadeTime = std::max(0.0, ms);
        c.fading = true;
        c.stopAfterFade = false;
        ++count;
    }
    update(now_);
    return count;
}

// --- Volume --------------------------------------------------------------------------------------

double Audio::channelVolumeAt(const Channel& c, double now) const {
    if (!c.fading) return c.volume;
    double t = c.paused ? c.pausedAt : now;
    double k = c.fadeTime <= 0 ? 1.0 : std::clamp((t - c.fadeStart) / c.fadeTime, 0.0, 1.0);
    return c.fadeFrom + (c.fadeTo - c.fadeFrom) * k;
}

void Audio::applyVolume(int channel) {
    if (!device_) return;
    const int volume = static_cast<int>(std::lround(effectiveVolume(channel) * MIX_MAX_VOLUME));
    toMixer([channel, volume](MixerCommands::Warnings&) { Mix_Volume(channel - 1, volume); });
}

bool Audio::setVolume(double volume, int channel) {
    if (channel == 0) {
        master_ = clamp01(volume);
        for (int n = 1; n <= totalChannels(); ++n)
            applyVolume(n);
        return true;
    }
    if (!valid(channel)) return false;
    Channel& c = ch(channel);
    c.volume = clamp01(volume);
    if (c.fading && !c.stopAfterFade) c.fading = false; // an explicit volume ends a volume fade
    applyVolume(channel);
    return true;
}

double Audio::getVolume(int channel) const {
    if (channel == 0) return master_;
    if (!valid(channel)) return 0;
    return channelVolumeAt(ch(channel), now_);
}

bool Audio::setMaxVolume(double volume, int channel) {
    if (channel == 0) {
        for (int n = 1; n <= totalChannels(); ++n) {
            ch(n).maxVolume = clamp01(volume);
            applyVolume(n);
        }
        return true;
    }
    if (!valid(channel)) return false;
    ch(channel).maxVolume = clamp01(volume);
    applyVolume(channel);
    return true;
}

double Audio::getMaxVolume(int channel) const {
    return valid(channel) ? ch(channel).maxVolume : 0;
}

double Audio::effectiveVolume(int channel) const {
    if (!valid(channel)) return 0;
    const Channel& c = ch(channel);
    return std::min(channelVolumeAt(c, now_), c.maxVolume) * master_;
}

// --- Pitch ---------------------------------------------------------------------------------------

void Audio::pitchEffect(int, void* stream, int len, void* udata) {
    auto* c = static_cast<Channel*>(udata);
    std::lock_guard lock(c->effectMutex);
    Channel::Effect& e = c->effect;
    auto* out = static_cast<Sint16*>(stream);
    const int chans = e.outChannels;
    const int outFrames = len / (2 * chans);
    if (!e.on || !e.samples || e.frames <= 0) return;
    for (int i = 0; i < outFrames; ++i) {
        if (e.cursor >= e.frames) {
            if (e.loopsLeft != 0) {
                e.cursor -= e.frames;
                if (e.loopsLeft > 0) --e.loopsLeft;
            } else {
                std::fill(out + i * chans, out + outFrames * chans, Sint16(0));
                c->effectEnded = e.serial;
                return;
            }
        }
        const int f0 = static_cast<int>(e.cursor);
        const int f1 = std::min(f0 + 1, e.frames - 1);
        const double t = e.cursor - f0;
        for (int k = 0; k < chans; ++k) {
            double a = e.samples[f0 * chans + k];
            double b = e.samples[f1 * chans + k];
            out[i * chans + k] = static_cast<Sint16>(a + (b - a) * t);
        }
        e.cursor += e.pitch;
    }
}

bool Audio::setPitch(int source, double pitch) {
    if (!valid(source) || !ch(source).active) return false;
    Channel& c = ch(source);
    pitch = std::isfinite(pitch) ? std::clamp(pitch, kMinPitch, kMaxPitch) : 1.0;
    if (c.waiting) {
        // Applied when the sound starts.
        c.pitch = pitch;
        return true;
    }
    const double content = c.contentAt(now_);
    c.contentAtSegment = content;
    c.segmentStart = c.paused ? c.pausedAt : now_;
    c.pitch = pitch;
    if (!device_ || !c.handle || !c.handle->chunk()) return true;
    if (outChannels_ == 0) {
        log::warning("audio: pitch needs 16-bit output; the sound plays at its own pitch");
        return true;
    }
    if (c.resampled) {
        // The effect resamples already: only its speed changes.
        toMixer([&c, pitch](MixerCommands::Warnings&) {
            std::lock_guard lock(c.effectMutex);
            c.effect.pitch = pitch;
        });
        return true;
    }
    if (pitch == 1) return true;
    // The mixer now only drives the channel; the effect writes the resampled sound and decides
    // where it ends, so the chunk loops for ever underneath. The effect starts where the sound
    // has got to.
    const double length = c.handle->duration();
    const double passes = length > 0 ? std::floor(content / length) : 0;
    const double within = length > 0 ? content - passes * length : 0;
    Channel::Effect start;
    start.on = true;
    start.samples = reinterpret_cast<const Sint16*>(c.handle->chunk()->abuf);
    start.frames = c.handle->frames_;
    start.outChannels = outChannels_;
    start.pitch = pitch;
    start.cursor = within * frequency_ / 1000.0;
    start.loopsLeft = c.loops < 0 ? -1 : std::max(0L, static_cast<long>(c.loops - passes));
    start.serial = c.serial;
    c.resampled = true;
    halt(source);
    startMixer(source, -1);
    applyVolume(source);
    toMixer([&c, start](MixerCommands::Warnings& warnings) {
        {
            std::lock_guard lock(c.effectMutex);
            c.effect = start;
        }
        if (!Mix_RegisterEffect(c.number - 1, &Audio::pitchEffect, nullptr, &c))
            warnings.push_back(std::string("audio: cannot change the pitch: ") + Mix_GetError());
    });
    if (c.paused) pauseMixer(source, true);
    return true;
}

double Audio::getPitch(int source) const {
    return valid(source) && ch(source).active ? ch(source).pitch : 1;
}

// --- Channels ------------------------------------------------------------------------------------

int Audio::reserveChannels(int count) {
    reserved_ = std::clamp(count, 0, totalChannels());
    return reserved_;
}

int Audio::findFreeChannel(int start) const {
    for (int n = std::max(start, reserved_ + 1); n <= totalChannels(); ++n) {
        if (!ch(n).active) return n;
    }
    return 0;
}

bool Audio::isChannelActive(int channel) const {
    return valid(channel) && ch(channel).active;
}
bool Audio::isChannelPlaying(int channel) const {
    return valid(channel) && ch(channel).active && !ch(channel).paused;
}
bool Audio::isChannelPaused(int channel) const {
    return valid(channel) && ch(channel).active && ch(channel).paused;
}

int Audio::freeChannels() const {
    int n = 0;
    for (const auto& c : channels_)
        n += c->active ? 0 : 1;
    return n;
}

int Audio::usedChannels() const {
    return totalChannels() - freeChannels();
}

AudioHandlePtr Audio::channelHandle(int channel) const {
    return valid(channel) ? ch(channel).handle : nullptr;
}

// --- The frame step ------------------------------------------------------------------------------

void Audio::drainFinished() {
    std::vector<std::pair<int, std::uint64_t>> entries;
    {
        std::lock_guard lock(finished_->mutex);
        entries.swap(finished_->entries);
    }
    // Headless the reports are dropped: the engine clock alone ends a sound there.
    if (!endOnMixerReport_) return;
    for (const auto& [mixChannel, serial] : entries) {
        const int n = mixChannel + 1;
        if (valid(n) && ch(n).active && serial != 0 && ch(n).serial == serial) finish(n, true);
    }
}

void Audio::update(double nowMs) {
    if (nowMs > now_) now_ = nowMs;
    logMixerWarnings();
    drainFinished();
    for (int n = 1; n <= totalChannels(); ++n) {
        Channel& c = ch(n);
        if (!c.active || c.paused) continue;
        if (c.waiting) {
            if (c.fading && c.stopAfterFade && c.fadeTime <= 0) {
                finish(n, false);
                continue;
            }
            if (!c.handle->isDecoded()) continue;
            startDecoded(n);
        }
        if (c.fading) {
            if (c.fadeTime <= 0 || now_ >= c.fadeStart + c.fadeTime) {
                c.volume = c.fadeTo;
                if (c.stopAfterFade) {
                    finish(n, false);
                    continue;
                }
                c.fading = false;
            }
            applyVolume(n);
        }
        if (now_ >= c.stopAt) {
            finish(n, true);
            continue;
        }
        if (now_ >= c.endTime() || (c.effectEnded == c.serial && endOnMixerReport_)) finish(n, true);
    }
    deliver();
}

void Audio::deliver() {
    for (int round = 0; round < 16 && !pending_.empty(); ++round) {
        std::vector<Pending> batch;
        batch.swap(pending_);
        for (auto& p : batch) {
            try {
                callListener(p.listener, "audio", p.event);
            } catch (const std::exception& e) {
                log::error(std::string("audio: onComplete listener failed: ") + e.what());
            }
        }
    }
}

} // namespace engine
