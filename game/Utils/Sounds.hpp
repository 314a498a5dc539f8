#pragma once
// Plays (or stops) one of the game's sound effects by its catalogue key (kSFXPopup, kSFXBoxSlide, ...); an
// unknown key plays nothing.

#include <string>

namespace game {

void playSoundEffect(const std::string& key);
/// Stops every channel playing the sound effect of that key.
void stopSoundEffect(const std::string& key);

} // namespace game
