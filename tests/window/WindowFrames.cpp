// The game's window draws what the headless picture shows. Under an X display the program's
// window is opened (with its class and icon, checked through X), and the game is played from a
// scenario by the headless driver at the window's size; at each `screenshot NAME` of the scenario
// the same moment is drawn twice, by the headless software renderer (NAME.png) and by the window's
// renderer (NAME-window.png, read back from the window before it is presented). The two come from
// different rasterisers, so edges and smoothing differ by a pixel; what the window must not show
// is a mark the headless picture lacks: a pixel darker or lighter than every pixel around the same
// place in the headless picture, in a line (a stray edge, a separator drawn elsewhere) or in a
// cluster (a seam between the pieces of a panel or a button).
//
//   pottlebrook_window_frames RESOURCES WORK WIDTHxHEIGHT SCENARIO
//
// Exits 0 when every check passes, 1 otherwise (its reasons printed), 2 on bad arguments.

#include "engine/display/Renderer.hpp"
#include "engine/files/Files.hpp"
#include "engine/platform/CommandLine.hpp"
#include "engine/platform/HeadlessDriver.hpp"
#include "engine/platform/Scenario.hpp"
#include "engine/platform/ScenarioRunner.hpp"
#include "engine/platform/WindowBackend.hpp"
#include "engine/services/Audio.hpp"
#include "engine/services/Device.hpp"
#include "game/Start/GameStart.hpp"
#include "game/config.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

// A window pixel is a mark where one of its channels lies this far outside the range of that
// channel over the pixels around the same place in the headless picture (as far on each side as
// a content unit spans pixels): a pixel the headless picture has nowhere near, not an edge a
// pixel or a texel off (the headless renderer picks the nearest texel of a scaled picture, the
// window's smooths between texels) or a smoothing step between two colours it has.
constexpr int kOutside = 40;
// Marks this long in one row or column are a line the headless picture lacks.
constexpr int kLine = 6;
// Marks in a square of this side (pixels) that hold this many make a seam mark.
constexpr int kClusterSide = 4;
constexpr int kClusterMarks = 4;

struct Picture {
    int width = 0, height = 0;
    std::vector<Uint8> rgba;
    const Uint8* at(int x, int y) const { return rgba.data() + (std::size_t(y) * width + x) * 4; }
};

bool load(const std::string& path, Picture& picture) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return false;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return false;
    picture.width = s->w;
    picture.height = s->h;
    picture.rgba.resize(std::size_t(s->w) * s->h * 4);
    for (int y = 0; y < s->h; ++y)
        std::copy_n(static_cast<const Uint8*>(s->pixels) + std::size_t(y) * s->pitch, std::size_t(s->w) * 4,
                    picture.rgba.data() + std::size_t(y) * s->w * 4);
    SDL_FreeSurface(s);
    return true;
}

struct Marks {
    int width = 0, height = 0;
    std::vector<char> marked;
    long count = 0;
    bool at(int x, int y) const { return marked[std::size_t(y) * width + x] != 0; }
};

Marks findMarks(const Picture& window, const Picture& headless, int reach) {
    Marks m{window.width, window.height, std::vector<char>(std::size_t(window.width) * window.height, 0), 0};
    for (int y = 0; y < window.height; ++y) {
        for (int x = 0; x < window.width; ++x) {
            const Uint8* w = window.at(x, y);
            bool outside = false;
            for (int c = 0; c < 3 && !outside; ++c) {
                int low = 255, high = 0;
                for (int dy = -reach; dy <= reach; ++dy)
                    for (int dx = -reach; dx <= reach; ++dx) {
                        const int hx = std::clamp(x + dx, 0, window.width - 1);
                        const int hy = std::clamp(y + dy, 0, window.height - 1);
                        const int v = headless.at(hx, hy)[c];
                        low = std::min(low, v);
                        high = std::max(high, v);
                    }
                outside = w[c] < low - kOutside || w[c] > high + kOutside;
            }
            if (outside) {
                m.marked[std::size_t(y) * m.width + x] = 1;
                ++m.count;
            }
        }
    }
    return m;
}

// The lines and seam marks among the marks, one line of text each (at most a few of each kind).
std::vector<std::string> describeFaults(const Marks& m) {
    std::vector<std::string> faults;
    auto runs = [&](bool rows) {
        const int outer = rows ? m.height : m.width, inner = rows ? m.width : m.height;
        int reported = 0;
        for (int a = 0; a < outer && reported < 4; ++a) {
            int begin = -1;
            for (int b = 0; b <= inner; ++b) {
                const bool on = b < inner && (rows ? m.at(b, a) : m.at(a, b));
                if (on && begin < 0) begin = b;
                if (!on && begin >= 0) {
                    if (b - begin >= kLine && reported++ < 4) {
                        char text[160];
                        if (rows)
                            std::snprintf(text, sizeof text, "a line at y = %d from x %d to %d", a, begin, b - 1);
                        else
                            std::snprintf(text, sizeof text, "a line at x = %d from y %d to %d", a, begin, b - 1);
                        faults.emplace_back(text);
                    }
                    begin = -1;
                }
            }
        }
    };
    runs(true);
    runs(false);
    int clusters = 0;
    for (int y = 0; y + kClusterSide <= m.height && clusters < 4; y += kClusterSide)
        for (int x = 0; x + kClusterSide <= m.width && clusters < 4; x += kClusterSide) {
            int n = 0;
            for (int dy = 0; dy < kClusterSide; ++dy)
                for (int dx = 0; dx < kClusterSide; ++dx)
                    n += m.at(x + dx, y + dy);
            if (n >= kClusterMarks) {
                char text[160];
                std::snprintf(text, sizeof text, "a mark of %d pixels at %d,%d", n, x, y);
                faults.emplace_back(text);
                ++clusters;
            }
        }
    return faults;
}

// The window's class and icon as X holds them: what a desktop matches with the launcher.
bool checkWindowIdentity(SDL_Window* window, const engine::platform::AppDefinition& app) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        std::printf("window: FAIL the window is not an X window\n");
        return false;
    }
    Display* display = info.info.x11.display;
    const Window id = info.info.x11.window;
    bool ok = true;
    XClassHint hint{};
    if (!XGetClassHint(display, id, &hint)) {
        std::printf("window: FAIL the window has no class\n");
        ok = false;
    } else {
        const std::string name = hint.res_name ? hint.res_name : "", cls = hint.res_class ? hint.res_class : "";
        std::printf("window: class %s.%s\n", name.c_str(), cls.c_str());
        if (cls != app.windowClass) {
            std::printf("window: FAIL the window's class is \"%s\", the launcher's \"%s\"\n", cls.c_str(),
                        app.windowClass.c_str());
            ok = false;
        }
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    Picture icon;
    if (!load(engine::files::pathFor(app.windowIcon), icon)) {
        std::printf("window: FAIL the icon %s cannot be read\n", app.windowIcon.c_str());
        return false;
    }
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display, "_NET_WM_ICON", False);
    if (XGetWindowProperty(display, id, property, 0, 2, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) != Success ||
        items < 2) {
        std::printf("window: FAIL the window has no icon\n");
        ok = false;
    } else {
        const auto* size = reinterpret_cast<const unsigned long*>(data);
        std::printf("window: icon %lux%lu\n", size[0], size[1]);
        if (long(size[0]) != icon.width || long(size[1]) != icon.height) {
            std::printf("window: FAIL the window's icon is %lux%lu, the launcher's %dx%d\n", size[0], size[1],
                        icon.width, icon.height);
            ok = false;
        }
    }
    if (data) XFree(data);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    using namespace engine::platform;
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s RESOURCES WORK WIDTHxHEIGHT SCENARIO\n", argv[0]);
        return 2;
    }
    const std::string resources = argv[1], work = argv[2], size = argv[3], scenarioPath = argv[4];
    auto parsed = parseCommandLine({"--headless", "--script", scenarioPath, "--size", size, "--resources",
                                    resources, "--data-dir", work + "/data", "--screenshots", work});
    if (!parsed.ok) {
        std::fprintf(stderr, "window-frames: %s\n", parsed.error.c_str());
        return 2;
    }
    const LaunchSettings& s = parsed.settings;
    game::loadConfig();
    setLaunchSettings(s);
    engine::files::configure({s.resourcesDir, s.dataDir});
    engine::device::DeviceSettings facts;
    facts.platform = s.platform;
    facts.store = s.store;
    facts.pixelWidth = s.width;
    facts.pixelHeight = s.height;
    engine::device::configure(facts);
    const AppDefinition app = game::gameApp();
    auto script = engine::files::readFile(scenarioPath);
    auto scenario = parseScenario(script ? *script : "", app.urlScheme);
    if (!script || !scenario.ok()) {
        std::cerr << formatScenarioErrors(scenario.errors, scenarioPath) << "window-frames: bad scenario\n";
        return 2;
    }

    GameWindow window = openGameWindow(app, s.width, s.height);
    if (!window.window) {
        std::printf("window: FAIL %s\n", window.error.c_str());
        return 1;
    }
    bool ok = checkWindowIdentity(window.window, app);
    int pixelWidth = 0, pixelHeight = 0;
    SDL_GetRendererOutputSize(window.renderer, &pixelWidth, &pixelHeight);
    if (pixelWidth != s.width || pixelHeight != s.height) {
        std::printf("window: FAIL the window draws %dx%d pixels, not %dx%d\n", pixelWidth, pixelHeight, s.width,
                    s.height);
        ok = false;
    }
    SDL_RendererInfo rendererInfo{};
    SDL_GetRendererInfo(window.renderer, &rendererInfo);
    std::printf("window: %dx%d pixels, drawn by SDL's \"%s\" renderer\n", pixelWidth, pixelHeight,
                rendererInfo.name);

    HeadlessOptions options;
    options.pixelWidth = s.width;
    options.pixelHeight = s.height;
    options.screenshotsDir = work;
    int code = 0;
    {
        HeadlessDriver driver(options);
        driver.start(app.firstStage);
        engine::Renderer windowRenderer(window.renderer);
        windowRenderer.setWaitsForPictures(true);
        for (const ScenarioCommand& command : scenario.commands) {
            code = runScenario(driver, {command}, scenarioPath, std::cout, std::cerr);
            if (code != 0) break;
            if (command.op != ScenarioOp::Screenshot) continue;
            const std::string name = command.text;
            const std::string framePath = work + "/" + name + "-window.png";
            windowRenderer.render(driver.runtime());
            const bool saved = windowRenderer.savePng(framePath);
            SDL_RenderPresent(window.renderer);
            Picture frame, headless;
            if (!saved || !load(framePath, frame) || !load(work + "/" + name + ".png", headless) ||
                frame.width != headless.width || frame.height != headless.height) {
                std::printf("%s: FAIL the two pictures cannot be read or differ in size\n", name.c_str());
                ok = false;
                continue;
            }
            const int reach = std::max(1, int(std::ceil(driver.runtime().metrics().pixelsPerUnit())));
            const Marks marks = findMarks(frame, headless, reach);
            const auto faults = describeFaults(marks);
            std::printf("%s: %ld pixels the headless picture has nowhere near, %zu faults\n", name.c_str(),
                        marks.count, faults.size());
            for (const auto& f : faults)
                std::printf("%s: FAIL the window shows %s\n", name.c_str(), f.c_str());
            if (!faults.empty()) ok = false;
        }
        if (!driver.exited()) driver.runtime().injectSystem("applicationExit");
    }
    closeGameWindow(window);
    if (code != 0) return 1;
    std::printf("window-frames: %s\n", ok ? "the window draws what the headless picture shows" : "FAIL");
    return ok ? 0 : 1;
}
