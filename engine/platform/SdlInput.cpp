/*
 * Turns SDL events into the engine's input actions, with no window of its own. The caller sets the
 * window geometry first and again after each resize, as positions are scaled by it; then each
 * event is passed to translate, which returns its actions in the order they must be delivered.
 * Between events the translator remembers the pressed mouse button, the id of each finger that is
 * down, the last position of each touch and whether the application is suspended. That memory lets
 * it drop moves and releases without a beginning, cancel touches when the window goes away, and
 * report a suspend or resume just once.
 */
#include "engine/platform/SdlInput.hpp"

#include <algorithm>

namespace engine::platform {

std::optional<std::string> keyNameFor(SDL_Keycode key) {
    // SDL's letter and digit key codes are consecutive character codes, so the offset from the
    // first gives the character: SDLK_c is 2 past SDLK_a and gives "c".
    if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>('a' + (key - SDLK_a)));
    if (key >= SDLK_0 && key <= SDLK_9) return std::string(1, static_cast<char>('0' + (key - SDLK_0)));
    switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return "back";
    case SDLK_VOLUMEUP:
        return "volumeUp";
    case SDLK_VOLUMEDOWN:
        return "volumeDown";
    case SDLK_MENU:
        return "menu";
    case SDLK_BACKSPACE:
        return "deleteBack";
    case SDLK_DELETE:
        return "deleteForward";
    case SDLK_HOME:
        return "home";
    case SDLK_END:
        return "end";
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return "enter";
    case SDLK_TAB:
        return "tab";
    case SDLK_SPACE:
        return "space";
    case SDLK_UP:
        return "up";
    case SDLK_DOWN:
        return "down";
    case SDLK_LEFT:
        return "left";
    case SDLK_RIGHT:
        return "right";
    default:
        return std::nullopt;
    }
}

// Sizes below 1 are raised to 1, because translate divides by the window's width and height.
void SdlInputTranslator::setWindowGeometry(int windowWidth, int windowHeight, int pixelWidth,
                                           int pixelHeight) {
    windowWidth_ = std::max(1, windowWidth);
    windowHeight_ = std::max(1, windowHeight);
    pixelWidth_ = std::max(1, pixelWidth);
    pixelHeight_ = std::max(1, pixelHeight);
}

// Gives the id a finger already has, or with create set assigns a new one. Without create an
// unknown finger gives -1, which cannot clash with a real id, since fingers count from 1 and the
// mouse is 0.
int SdlInputTranslator::fingerTouchId(SDL_FingerID finger, bool create) {
    auto it = fingers_.find(finger);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    // The smallest free id from 1, so ids stay small and are reused as fingers lift.
    int id = 1;
    // If ids 1 and 3 are in use, 1 is found taken and 2 is given. The loop ends because the map
    // holds a finite number of ids.
    for (;;) {
        bool taken = false;
        for (const auto& entry : fingers_)
            if (entry.second == id) taken = true;
        if (!taken) break;
        ++id;
    }
    fingers_[finger] = id;
    return id;
}

// Builds a touch action and records its position under its id, so that a later cancel, whose event
// carries no position, can be reported where the touch last was.
InputAction SdlInputTranslator::touch(std::string phase, double px, double py, int id) {
    lastX_[id] = px;
    lastY_[id] = py;
    InputAction action;
    action.kind = InputAction::Kind::Touch;
    action.phase = std::move(phase);
    action.x = px;
    action.y = py;
    action.touchId = id;
    return action;
}

// Several SDL events can tell of the same change, such as minimized and hidden; only the one that
// changes the state gives an action.
std::optional<InputAction> SdlInputTranslator::systemChange(bool suspend) {
    if (suspend == suspended_) return std::nullopt;
    suspended_ = suspend;
    InputAction action;
    action.kind = InputAction::Kind::System;
    action.name = suspend ? "applicationSuspend" : "applicationResume";
    return action;
}

std::vector<InputAction> SdlInputTranslator::translate(const SDL_Event& event) {
    std::vector<InputAction> out;
    // Mouse coordinates are in window points; the drawable may have more pixels (HiDPI).
    const double sx = static_cast<double>(pixelWidth_) / windowWidth_;
    // In a window 600 points high with 1200 pixels, sy is 2, so a click at y 100 becomes pixel
    // 200.
    const double sy = static_cast<double>(pixelHeight_) / windowHeight_;

    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        // Mouse events that SDL makes from a finger are skipped, since that finger already arrives
        // as finger events and would count twice.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
        mouseDown_ = true;
        out.push_back(touch("began", event.button.x * sx, event.button.y * sy, 0));
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
        out.push_back(touch("moved", event.motion.x * sx, event.motion.y * sy, 0));
        break;
    case SDL_MOUSEBUTTONUP:
        // Without a press on record, for example after the touch was cancelled by hiding the
        // window, the release gives nothing.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || !mouseDown_)
            break;
        mouseDown_ = false;
        out.push_back(touch("ended", event.button.x * sx, event.button.y * sy, 0));
        break;

    // Finger positions are fractions of the window.
    case SDL_FINGERDOWN: {
        int id = fingerTouchId(event.tfinger.fingerId, true);
        out.push_back(touch("began", event.tfinger.x * pixelWidth_, event.tfinger.y * pixelHeight_, id));
        break;
    }
    case SDL_FINGERMOTION: {
        int id = fingerTouchId(event.tfinger.fingerId, false);
        // The finger has no id when its touch was already cancelled, so its remaining moves are
        // dropped.
        if (id < 0) break;
        out.push_back(touch("moved", event.tfinger.x * pixelWidth_, event.tfinger.y * pixelHeight_, id));
        break;
    }
    case SDL_FINGERUP: {
        int id = fingerTouchId(event.tfinger.fingerId, false);
        if (id < 0) break;
        // The id was read before this, so the ended touch still carries it while the next finger
        // down may take it again.
        fingers_.erase(event.tfinger.fingerId);
        out.push_back(touch("ended", event.tfinger.x * pixelWidth_, event.tfinger.y * pixelHeight_, id));
        break;
    }

    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (event.key.repeat) break; // a held key is one press
        auto name = keyNameFor(event.key.keysym.sym);
        if (!name) break;
        InputAction action;
        action.kind = InputAction::Kind::Key;
        action.name = *name;
        action.phase = event.type == SDL_KEYDOWN ? "down" : "up";
        out.push_back(std::move(action));
        break;
    }
    case SDL_TEXTINPUT: {
        InputAction action;
        action.kind = InputAction::Kind::Text;
        action.name = event.text.text;
        // Only text with at least one byte becomes an action.
        if (!action.name.empty()) out.push_back(std::move(action));
        break;
    }

    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            // A touch in progress is lost when the window goes away.
            if (mouseDown_) {
                mouseDown_ = false;
                out.push_back(touch("cancelled", lastX_[0], lastY_[0], 0));
            }
            for (const auto& entry : fingers_)
                out.push_back(touch("cancelled", lastX_[entry.second], lastY_[entry.second], entry.second));
            // Cleared only after the loop has read every id; later moves and releases of these
            // fingers then find none. The cancels come before the suspend action, so the
            // application sees its touches end first.
            fingers_.clear();
            if (auto a = systemChange(true)) out.push_back(*a);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            if (auto a = systemChange(false)) out.push_back(*a);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            // The action carries no size: the receiver measures the window and calls
            // setWindowGeometry, and until then positions are scaled by the old size.
            InputAction action;
            action.kind = InputAction::Kind::Resize;
            out.push_back(action);
            break;
        }
        default:
            break;
        }
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        if (auto a = systemChange(true)) out.push_back(*a);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        if (auto a = systemChange(false)) out.push_back(*a);
        break;

    case SDL_QUIT:
    case SDL_APP_TERMINATING: {
        // The exit notice goes ahead of Quit, so the application hears of it before the receiver
        // stops its loop.
        InputAction exit;
        exit.kind = InputAction::Kind::System;
        exit.name = "applicationExit";
        out.push_back(exit);
        InputAction quit;
        quit.kind = InputAction::Kind::Quit;
        out.push_back(quit);
        break;
    }
    default:
        break;
    }
    return out;
}

} // namespace engine::platform
