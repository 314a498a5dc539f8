#pragma once
// Plays one of the game's sound effects by its catalogue key (kSFXPopup, kSFXBoxSlide, ...); an
// unknown key plays nothing.

#include <string>

namespace game {

void playSoundEffect(const std::string& key);

} // namespace game
