/*
 * Turns a sound key into its catalogue record and hands that to the shared audio object; a null
 * record ends the call.
 */
#include "game/Utils/Sounds.hpp"

#include "game/QVConfig/QVAudioConfig.hpp"
#include "qvlibrary/QVAudio/QVAudio.hpp"

namespace game {

void playSoundEffect(const std::string& key) {
    if (engine::TablePtr record = sound(key)) qv::QVAudio::shared().playSound(record);
}

void stopSoundEffect(const std::string& key) {
    if (engine::TablePtr record = sound(key)) qv::QVAudio::shared().stopSound(record);
}

} // namespace game
