#pragma once
// The analytics screen name of the screen now shown ("Ingame", "EndGame", "RecipeBook" ...):
// recorded by the analytics facade when it is loaded. Tests put a recorder in its place.

#include <functional>
#include <string>

namespace game::ScreenName {

/// Records the name (and sends a screen view) through the recorder when one is set, else the
/// analytics facade; nothing when neither is there.
void set(const std::string& name);

using Recorder = std::function<void(const std::string& name)>;
/// Replaces the recorder (null puts the facade back); gives the previous one.
Recorder setRecorder(Recorder recorder);

} // namespace game::ScreenName
