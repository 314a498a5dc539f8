/*
 * Plays short sounds that the caller holds and may start repeatedly, and one named sound
 * remembered in a static record. Pausing, resuming and stopping the named sound go through
 * namedChannel, which first makes sure that its channel is still its own.
 */
#include "engine/services/Media.hpp"

namespace engine::media {

namespace {
// The one sound played by name: its handle and the channel it plays on.
struct NamedSound {
    AudioHandlePtr handle;
    int channel = 0;
};
NamedSound& named() {
    static NamedSound s;
    return s;
}
} // namespace

ShortSoundPtr newShortSound(const std::string& path) {
    AudioHandlePtr handle = Audio::current().loadSound(path);
    if (!handle) return nullptr;
    auto sound = std::shared_ptr<ShortSound>(new ShortSound());
    sound->handle_ = std::move(handle);
    return sound;
}

bool playShortSound(const ShortSoundPtr& sound) {
    if (!sound || !sound->handle()) return false;
    return static_cast<bool>(Audio::current().play(sound->handle()));
}

bool playSound(const std::string& path) {
    // The previous sound ends first, so it is gone even when the new one cannot be loaded.
    stopSound();
    Audio& audio = Audio::current();
    AudioHandlePtr handle = audio.loadSound(path);
    if (!handle) return false;
    PlayResult started = audio.play(handle);
    if (!started) return false;
    named() = NamedSound{std::move(handle), started.channel};
    return true;
}

namespace {
// The channel of the named sound while that sound still plays on it.
int namedChannel() {
    NamedSound& s = named();
    if (!s.handle || s.channel == 0 || !Audio::hasCurrent()) return 0;
    // A channel may have passed to another sound since; the differing handle then gives 0, and
    // stopSound does not cut off that other sound.
    if (Audio::current().channelHandle(s.channel) != s.handle) return 0;
    return s.channel;
}
} // namespace

void stopSound() {
    if (int channel = namedChannel()) Audio::current().stop(channel);
    // Cleared even when nothing was playing, which lets go of the handle.
    named() = NamedSound{};
}

void pauseSound() {
    if (int channel = namedChannel()) Audio::current().pause(channel);
}

void resumeSound() {
    if (int channel = namedChannel()) Audio::current().resume(channel);
}

bool isSoundPlaying() {
    int channel = namedChannel();
    return channel != 0 && Audio::current().isChannelPlaying(channel);
}

} // namespace engine::media
