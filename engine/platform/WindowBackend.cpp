// The SDL2 window backend: a resizable, HiDPI-aware window; mouse and fingers as touches, keys,
// text input and window state as engine input; real time drives the runtime at its frame rate and
// every frame is drawn through the Renderer.

#include "engine/platform/WindowBackend.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Renderer.hpp"
#include "engine/display/Texture.hpp"
#include "engine/files/Files.hpp"
#include "engine/platform/AppExit.hpp"
#include "engine/platform/AppServices.hpp"
#include "engine/platform/LaunchUrl.hpp"
#include "engine/platform/Run.hpp"
#include "engine/platform/SdlInput.hpp"
#include "engine/services/Audio.hpp"
#include "engine/services/Device.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <ostream>
#include <string>

namespace engine::platform {

namespace {

struct Geometry {
    int windowWidth = 0, windowHeight = 0, pixelWidth = 0, pixelHeight = 0;
};

// The device facts report the drawable's size.
void reportPixelSize(int width, int height) {
    device::DeviceSettings facts = device::settings();
    facts.pixelWidth = width;
    facts.pixelHeight = height;
    device::configure(facts);
}

Geometry measure(SDL_Window* window, SDL_Renderer* renderer) {
    Geometry g;
    SDL_GetWindowSize(window, &g.windowWidth, &g.windowHeight);
    if (SDL_GetRendererOutputSize(renderer, &g.pixelWidth, &g.pixelHeight) != 0)
        SDL_GetWindowSizeInPixels(window, &g.pixelWidth, &g.pixelHeight);
    g.pixelWidth = std::max(1, g.pixelWidth);
    g.pixelHeight = std::max(1, g.pixelHeight);
    reportPixelSize(g.pixelWidth, g.pixelHeight);
    return g;
}

bool isSet(const char* name) {
    const char* value = SDL_getenv(name);
    return value && *value;
}

// The video drivers SDL may choose from when the user names none (SDL_VIDEODRIVER). SDL falls back
// to drivers that show nothing ("offscreen", "dummy" and its "evdev" variant): the program would
// then play to an invisible window, drawing in software as fast as it can, and never end. Those
// are left out, so that without a display the window cannot be opened and the program says so.
// Wayland is left out too where it cannot be reached (no WAYLAND_DISPLAY and no XDG_RUNTIME_DIR,
// where its client library would print a complaint of its own).
std::string displayDrivers() {
    std::string list;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string name = SDL_GetVideoDriver(i);
        if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
        if (name == "wayland" && !isSet("WAYLAND_DISPLAY") && !isSet("XDG_RUNTIME_DIR")) continue;
        list += (list.empty() ? "" : ",") + name;
    }
    return list;
}

// Opens SDL's video; fills `reason` (one line) when it cannot be opened.
bool openVideo(std::string& reason) {
    const char* named = SDL_GetHint(SDL_HINT_VIDEODRIVER); // the hint, or else SDL_VIDEODRIVER
    const bool chosen = named && *named;
    if (!chosen) {
        const std::string drivers = displayDrivers();
        if (drivers.empty()) {
            reason = "no display found";
            return false;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    const bool opened = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) == 0;
    if (!opened) {
        const char* display = isSet("WAYLAND_DISPLAY") ? "WAYLAND_DISPLAY"
                              : isSet("DISPLAY")       ? "DISPLAY"
                                                       : nullptr;
        if (chosen)
            reason = SDL_GetError();
        else if (display)
            reason = std::string("the display ") + SDL_getenv(display) + " cannot be opened";
        else
            reason = "no display found";
        std::replace(reason.begin(), reason.end(), '\n', ' ');
    }
    if (!chosen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    return opened;
}

} // namespace

GameWindow openGameWindow(const AppDefinition& app, int width, int height) {
    GameWindow opened;
    // Touches come as finger events and clicks as mouse events; SDL must not make one from the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // The click that brings the window into focus is a click like any other: a player who clicks
    // a button of a window in the background means that button.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The window's class on X11 and its application id on Wayland, which a desktop matches with
    // the launcher's StartupWMClass; a class the user set in the environment is kept.
    if (!app.windowClass.empty()) {
        SDL_setenv("SDL_VIDEO_X11_WMCLASS", app.windowClass.c_str(), 0);
        SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", app.windowClass.c_str(), 0);
    }
    if (std::string reason; !openVideo(reason)) {
        opened.error = "pottlebrook: cannot open a window (" + reason +
                       "); to play without one, run: pottlebrook --headless --demo";
        return opened;
    }
    opened.window =
        SDL_CreateWindow(app.windowTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                         height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!opened.window) {
        opened.error = std::string("pottlebrook: cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
        return opened;
    }
    if (!app.windowIcon.empty()) {
        const std::string path = files::pathFor(app.windowIcon);
        if (SDL_Surface* icon = IMG_Load(path.c_str())) {
            SDL_SetWindowIcon(opened.window, icon);
            SDL_FreeSurface(icon);
        } else {
            log::warning("pottlebrook: the window's icon " + path + " cannot be read: " + IMG_GetError());
        }
    }
    opened.renderer =
        SDL_CreateRenderer(opened.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!opened.renderer) opened.renderer = SDL_CreateRenderer(opened.window, -1, SDL_RENDERER_SOFTWARE);
    if (!opened.renderer) {
        opened.error = std::string("pottlebrook: cannot draw in the window: ") + SDL_GetError();
        SDL_DestroyWindow(opened.window);
        opened.window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
        return opened;
    }
    // Text input runs only while a text field has the keyboard focus (the field's focus starts
    // and stops it), so typing letters elsewhere gives key events alone.
    SDL_StopTextInput();
    // Making the renderer may hide and show the window again; those are not the app going to
    // the background, so the window events of the start are dropped (the caller measures the size).
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_WINDOWEVENT);
    return opened;
}

void closeGameWindow(GameWindow& opened) {
    if (opened.renderer) {
        Texture::releaseRenderer(opened.renderer);
        SDL_DestroyRenderer(opened.renderer);
    }
    if (opened.window) SDL_DestroyWindow(opened.window);
    if (opened.renderer || opened.window) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
    opened = GameWindow{};
}

int runWindow(const LaunchSettings& s, const AppDefinition& app, std::ostream& out, std::ostream& err) {
    // In a window sound reaches the device and ends as the device plays it.
    Audio::setDefaultOptions(AudioOptions{});
    GameWindow opened = openGameWindow(app, s.width > 0 ? s.width : defaultWindowWidth(),
                                       s.height > 0 ? s.height : defaultWindowHeight());
    if (!opened.window) {
        err << opened.error << std::endl;
        return 1;
    }
    SDL_Window* window = opened.window;
    SDL_Renderer* sdl = opened.renderer;

    Geometry g = measure(window, sdl);
    SdlInputTranslator input;
    input.setWindowGeometry(g.windowWidth, g.windowHeight, g.pixelWidth, g.pixelHeight);
    long framesDrawn = 0;
    int code = 0;
    {
        Runtime runtime(runtimeOptionsFor(g.pixelWidth, g.pixelHeight));
        Renderer renderer(sdl);
        // A counted run steps one frame of the clock per frame drawn, however fast the machine;
        // its frames then show every picture too, so what it draws follows the clock alone.
        renderer.setWaitsForPictures(s.frames > 0);
        // The runtime passes the drawable's pixels per content unit on to the artwork choice
        // ("-ipad", "-ipadhd") when it is made and on every resize.

        AppServices services(runtime);

        clearExitRequest();
        if (app.firstStage) runtime.guarded([&] { app.firstStage(runtime); }, "app start");
        runtime.injectSystem("applicationStart");
        if (!s.openUrl.empty()) deliverLaunchUrl(runtime, s.openUrl);

        const double frameMs = runtime.frameMs();
        const double ticksPerMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0;
        Uint64 last = SDL_GetPerformanceCounter();
        double due = 0; // real time not yet played as frames
        bool running = true;
        while (running) {
            SDL_Event event;
            while (running && SDL_PollEvent(&event)) {
                for (const auto& a : input.translate(event)) {
                    switch (a.kind) {
                    case InputAction::Kind::Touch: {
                        Point p = runtime.pixelToContent(a.x, a.y);
                        runtime.injectTouch(a.phase, p.x, p.y, a.touchId);
                        break;
                    }
                    case InputAction::Kind::Key: {
                        bool handled = runtime.injectKey(a.name, a.phase).truthy();
                        // The default back action, as on a phone: an unhandled release leaves.
                        if (!handled && a.name == "back" && a.phase == "up") requestExit();
                        break;
                    }
                    case InputAction::Kind::Text:
                        runtime.injectText(a.name);
                        break;
                    case InputAction::Kind::System:
                        runtime.injectSystem(a.name);
                        break;
                    case InputAction::Kind::Resize: {
                        g = measure(window, sdl);
                        input.setWindowGeometry(g.windowWidth, g.windowHeight, g.pixelWidth, g.pixelHeight);
                        runtime.resize(g.pixelWidth, g.pixelHeight);
                        break;
                    }
                    case InputAction::Kind::Quit:
                        running = false;
                        break;
                    }
                }
                if (exitRequested()) running = false;
            }
            if (exitRequested()) {
                runtime.injectSystem("applicationExit");
                break;
            }
            if (!running) break;

            Uint64 now = SDL_GetPerformanceCounter();
            double elapsed = static_cast<double>(now - last) / ticksPerMs;
            last = now;
            if (input.suspended()) {
                // In the background the app gets no frames, and no burst of them on return.
                due = 0;
                SDL_Delay(50);
                continue;
            }
            if (s.frames > 0) {
                // A counted run steps exactly one frame per drawn frame.
                runtime.step();
            } else {
                // At most a quarter second is caught up after a stall.
                due = std::min(due + elapsed, 250.0);
                while (due >= frameMs && !exitRequested()) {
                    runtime.step();
                    due -= frameMs;
                }
            }
            renderer.render(runtime);
            ++framesDrawn;
            const bool lastFrame = s.frames > 0 && framesDrawn >= s.frames;
            // The window's picture is read back from the renderer before it is presented (after,
            // what the renderer holds is undefined).
            if (lastFrame && !s.capturePath.empty() && !renderer.savePng(s.capturePath)) {
                err << "pottlebrook: cannot write the window's picture " << s.capturePath << std::endl;
                code = 1;
            }
            SDL_RenderPresent(sdl);
            if (lastFrame) {
                runtime.injectSystem("applicationExit");
                break;
            }
            // Without vertical sync, sleep until the next frame is due.
            double waitMs =
                frameMs - due - static_cast<double>(SDL_GetPerformanceCounter() - last) / ticksPerMs;
            if (s.frames == 0 && waitMs > 1) SDL_Delay(static_cast<Uint32>(waitMs));
        }
    }
    closeGameWindow(opened);
    if (s.frames > 0)
        out << "window: " << framesDrawn << " frames drawn at " << g.pixelWidth << "x" << g.pixelHeight
            << " pixels" << std::endl;
    return code;
}

} // namespace engine::platform
