#pragma once
// The game's sound catalogue: every sound the game plays, by key, with its file and how the sound
// manager treats it, and the two groups that are loaded, paused and stopped together.
//
// The module "QVConfig.QVAudioConfig" is the record {sounds, groups}. `sounds` maps a key to a
// sound record or, for the two variant keys, to a list of three records of which a play picks
// one at random, never the one picked before. `groups` maps "kGeneralSoundGroup" and
// "kGameSoundGroup" to sets of the very records of `sounds` (record -> true); a variant list is
// no member, its three records are.

#include "engine/core/Value.hpp"

namespace qv {
class ModuleRegistry;
}

namespace game {

inline constexpr const char* kGeneralSoundGroup = "kGeneralSoundGroup";
inline constexpr const char* kGameSoundGroup = "kGameSoundGroup";

/// Builds the catalogue (a new one on each call).
engine::TablePtr makeQVAudioConfig();

/// The catalogue as loaded (built once, the same record for every caller).
engine::TablePtr audioConfig();
/// The entry of `sounds` under key (a record or a variant list); null for an unknown key.
engine::TablePtr sound(const std::string& key);
/// The group of that key; null for an unknown key.
engine::TablePtr soundGroup(const std::string& key);

/// Registers the module under libConfigPath + "QVAudioConfig".
void registerAudioConfigModule(qv::ModuleRegistry& registry);

} // namespace game
