#pragma once
// The desktop's native key store "QVNPersistence": a plug-in with retrieveKey(key), which answers
// the stored text (nothing when the key was never stored), and storeKey(key, value), which keeps a
// text, a number or a boolean under the key (nil removes it). A device keeps these entries in its
// own secure store; here they live in "native-key-store.json" in the documents folder, written
// whole after every change (a file that is unreadable or not a JSON object counts as empty and is
// replaced by the next write).
//
// registerPlugin() puts it into the plug-in registry under "QVNPersistence" unless a plug-in of
// that name is registered already (a test's own stays).

#include "engine/core/Value.hpp"

#include <string>

namespace engine::keystore {

inline constexpr const char* kPluginName = "QVNPersistence";
inline constexpr const char* kFileName = "native-key-store.json";

/// The stored value of the key, or nil.
Value retrieveKey(const std::string& key);
/// Stores the value under the key (nil removes it); false when the file could not be written.
bool storeKey(const std::string& key, const Value& value);

/// Registers the plug-in (a table of the two functions) unless one of that name is registered.
void registerPlugin();

} // namespace engine::keystore
