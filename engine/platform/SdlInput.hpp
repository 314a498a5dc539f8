#pragma once
// Translation of SDL events into the engine's inputs: touches (mouse = touch 0, fingers from 1),
// key events by the engine's key names, text input, and application suspend, resume and exit.
//
// The translator holds no window: the window's size in points and its drawable size in pixels are
// given to it, and it answers touch positions in pixels; the backend maps pixels to content units
// with the runtime's metrics. Feeding it made-up SDL events is how the table is tested.

#include <SDL.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine::platform {

struct InputAction {
    enum class Kind { Touch, Key, Text, System, Resize, Quit };
    Kind kind = Kind::Touch;
    std::string phase;   // touch: began, moved, ended, cancelled; key: down, up
    double x = 0, y = 0; // touch: position in drawable pixels
    int touchId = 0;     // touch: 0 for the mouse, 1, 2 ... for fingers
    std::string name;    // key: key name; text: the UTF-8 text; system: the system event type
};

/// The engine's key name for an SDL key, or nullopt for keys the engine does not report.
/// Escape and AC_BACK are "back" (Backspace is not: it is "deleteBack", which edits text, as Delete
/// is "deleteForward"); letters and digits by their lower-case character; volume keys "volumeUp" /
/// "volumeDown"; the arrows "left", "right", "up", "down"; Home and End "home" and "end".
std::optional<std::string> keyNameFor(SDL_Keycode key);

class SdlInputTranslator {
public:
    /// The window's size in points (mouse coordinates) and in drawable pixels (HiDPI).
    void setWindowGeometry(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);

    /// The inputs one SDL event gives (often none, sometimes several).
    std::vector<InputAction> translate(const SDL_Event& event);

    bool suspended() const { return suspended_; }
    bool mouseDown() const { return mouseDown_; }

private:
    int fingerTouchId(SDL_FingerID finger, bool create);
    InputAction touch(std::string phase, double px, double py, int id);
    std::optional<InputAction> systemChange(bool suspend);

    int windowWidth_ = 1, windowHeight_ = 1, pixelWidth_ = 1, pixelHeight_ = 1;
    bool mouseDown_ = false;
    bool suspended_ = false;
    std::map<SDL_FingerID, int> fingers_;
    std::map<int, double> lastX_, lastY_; // last position of each touch id, for cancelling
};

} // namespace engine::platform
