#pragma once
// The older media interface some platforms (Android before version 5) play short effects and
// plain sounds through: preloaded event sounds that play without a channel, and one sound at a
// time played by file name. On the desktop both go through the sound service (engine::Audio), so
// the library's code paths for those platforms can be run and tested here.

#include "engine/services/Audio.hpp"

#include <memory>
#include <string>

namespace engine::media {

/// A preloaded short effect (null when the file cannot be loaded, with a warning).
class ShortSound : public Object {
public:
    std::string_view typeName() const override { return "shortSound"; }
    const AudioHandlePtr& handle() const { return handle_; }

private:
    friend std::shared_ptr<ShortSound> newShortSound(const std::string& path);
    AudioHandlePtr handle_;
};
using ShortSoundPtr = std::shared_ptr<ShortSound>;

ShortSoundPtr newShortSound(const std::string& path);
/// Plays an event sound on a free channel; false when it could not start.
bool playShortSound(const ShortSoundPtr& sound);

/// Plays a file by name, replacing the sound this interface played before; false when the file
/// cannot be played.
bool playSound(const std::string& path);
/// Stops, pauses or resumes the sound played by name (nothing when none is playing).
void stopSound();
void pauseSound();
void resumeSound();
/// Whether the sound played by name is still playing.
bool isSoundPlaying();

} // namespace engine::media
