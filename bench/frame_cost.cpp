// Frame cost of the engine against plain SDL, both drawn with the headless software renderer.
//
// - Sprites/N: a stage of 500 rotated, alpha-modulated N x N animated sprites (N = 64 and 4) and
//   50 text objects, updated (frame step: clock, timers, transitions, sprite animation, an
//   enterFrame listener turning every sprite) and drawn; beside it a raw SDL loop doing the same
//   work by hand (SDL_RenderGeometry quads and SDL_RenderCopy texts).
// - RecyclingList: a 1000-row recycling list of the library (background images and a text per
//   row) dragged by a finger 15 units a frame; beside it a raw SDL loop drawing the same rows at
//   the same places, rasterising a row's text when it comes into view.
//
// Each case runs 5 repetitions of a fixed number of frames, engine and raw alternating (a
// repetition of each, one after the other); the ratio engine / raw of every repetition and their
// median are printed after the run (target: at most 1.10). The ratios are of the CPU time the
// frames took on the benchmark's thread: on a shared machine the wall-clock time of a repetition
// also holds the time other programs had the processor, which falls on one side of a ratio only.
// The wall-clock ratios follow on a line of their own.
//
// Both sides of the sprite case set up their pictures (the sheet's texture, the texts' rasters)
// before the timed frames: the engine by drawing its stage once.

#include "bench/BenchImages.hpp"
#include "engine/core/Log.hpp"
#include "engine/display/Renderer.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/display/Sprite.hpp"
#include "engine/display/Text.hpp"
#include "engine/files/Files.hpp"
#include "qvlibrary/QVTableView.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kSprites = 500;
constexpr int kTexts = 50;
constexpr int kWidth = 320, kHeight = 480;
constexpr int kFrames = 4;
constexpr int kRows = 1000;
constexpr double kRowHeight = 60;
constexpr double kListTextSize = 16;
constexpr int kRepetitions = 5;

std::filesystem::path benchDir() {
    auto dir = std::filesystem::temp_directory_path() / "pottlebrook-bench-frame-cost";
    std::filesystem::create_directories(dir);
    return dir;
}

using benchsupport::writeSolidPng;

// A (4 size) x size sheet of four size x size frames, written once into a temporary folder,
// which is also the resource folder (with the list's row images).
std::string sheetPath(int size) {
    static std::map<int, std::string> paths;
    if (auto it = paths.find(size); it != paths.end()) return it->second;
    auto dir = benchDir();
    std::string path = (dir / ("sheet" + std::to_string(size) + ".png")).string();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size * kFrames, size, 32, SDL_PIXELFORMAT_RGBA32);
    const int half = size / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size * kFrames; ++x) {
            auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            const int lx = x % size;
            p[0] = Uint8(x * 64 / size);
            p[1] = Uint8(y * 256 / size);
            p[2] = Uint8(60 * (x / size));
            p[3] = Uint8(
                (lx - half) * (lx - half) + (y - half) * (y - half) < half * half * 1000 / 1024 ? 255 : 90);
        }
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    writeSolidPng((dir / "row.png").string(), 320, 60, 0x204080FF);
    writeSolidPng((dir / "rowOver.png").string(), 320, 60, 0xFFA000FF);
    files::configure({dir.string(), (dir / "data").string()});
    paths[size] = path;
    return path;
}

struct Placement {
    double x, y, rotation, speed, alpha;
};

Placement placement(int i) {
    return {double((i * 37) % kWidth), double((i * 53) % kHeight), double(i * 7 % 360), 1 + (i % 5) * 0.5,
            0.3 + (i % 7) * 0.1};
}

std::string label(int i) {
    return "Order " + std::to_string(i) + ": soup";
}

// Seconds per frame of each repetition, by case ("Sprites/64 engine", ...): CPU time of the
// thread and wall-clock time.
struct Repetitions {
    std::vector<double> cpu, wall;
};
std::map<std::string, Repetitions>& repetitions() {
    static std::map<std::string, Repetitions> r;
    return r;
}

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Times the benchmark loop of `state`, `frame` being one frame, and records it.
template <class Frame>
void timeFrames(benchmark::State& state, const std::string& name, Frame&& frame) {
    const double cpuStart = threadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        frame();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const double cpu = threadCpuSeconds() - cpuStart;
    if (state.iterations() > 0) {
        Repetitions& r = repetitions()[name];
        r.cpu.push_back(cpu / double(state.iterations()));
        r.wall.push_back(took.count() / double(state.iterations()));
    }
}

void EngineSprites(benchmark::State& state) {
    log::setConsoleEnabled(false);
    const int size = int(state.range(0));
    const std::string path = sheetPath(size);
    Runtime runtime(RuntimeOptions{double(kWidth), double(kHeight), kWidth, kHeight, 60});
    auto sheet =
        ImageSheet::load(path, Table::of({{"width", size}, {"height", size}, {"numFrames", kFrames}}));
    std::vector<SpritePtr> sprites;
    std::vector<double> speeds;
    for (int i = 0; i < kSprites; ++i) {
        auto s = newSprite(nullptr, sheet, Table::of({{"start", 1}, {"count", kFrames}, {"time", 400}}));
        Placement p = placement(i);
        s->setPosition(p.x, p.y);
        s->setRotation(p.rotation);
        s->setAlpha(p.alpha);
        s->play();
        sprites.push_back(s);
        speeds.push_back(p.speed);
    }
    for (int i = 0; i < kTexts; ++i) {
        TextOptions o;
        o.text = label(i);
        o.x = 60 + (i % 5) * 50;
        o.y = 20 + i * 9;
        o.fontSize = 12;
        newText(nullptr, o);
    }
    runtime.addEventListener("enterFrame", Value([&](const Args&) -> Args {
                                 for (std::size_t i = 0; i < sprites.size(); ++i)
                                     sprites[i]->rotate(speeds[i]);
                                 return {};
                             }));
    auto renderer = Renderer::headless(kWidth, kHeight);
    renderer->render(runtime); // the sheet's texture and the texts' rasters, as raw makes them beforehand
    timeFrames(state, "Sprites/" + std::to_string(size) + " engine", [&] {
        runtime.step();
        renderer->render(runtime);
    });
    benchmark::DoNotOptimize(renderer->pixel(10, 10));
}

void RawSdlSprites(benchmark::State& state) {
    const int size = int(state.range(0));
    const std::string path = sheetPath(size);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    SDL_Surface* sheetSurface = IMG_Load(path.c_str());
    SDL_Texture* sheet = SDL_CreateTextureFromSurface(r, sheetSurface);
    SDL_SetTextureBlendMode(sheet, SDL_BLENDMODE_BLEND);
    if (!TTF_WasInit()) TTF_Init();
    TTF_Font* font = TTF_OpenFont(fontFileFor(kSystemFont).c_str(), 12);
    struct TextItem {
        SDL_Texture* texture;
        SDL_Rect rect;
    };
    std::vector<TextItem> texts;
    for (int i = 0; i < kTexts; ++i) {
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, label(i).c_str(), SDL_Color{255, 255, 255, 255});
        SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        texts.push_back({t, SDL_Rect{60 + (i % 5) * 50 - s->w / 2, 20 + i * 9 - s->h / 2, s->w, s->h}});
        SDL_FreeSurface(s);
    }
    std::vector<Placement> items;
    for (int i = 0; i < kSprites; ++i)
        items.push_back(placement(i));
    double clock = 0;
    const double frameMs = 1000.0 / 60;
    const double h = size / 2.0;
    timeFrames(state, "Sprites/" + std::to_string(size) + " raw", [&] {
        clock += frameMs;
        const int frame = int(clock / 100) % kFrames;
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (Placement& p : items) {
            p.rotation += p.speed;
            const double rad = p.rotation * M_PI / 180, c = std::cos(rad), s = std::sin(rad);
            const double cx[4] = {-h, h, h, -h}, cy[4] = {-h, -h, h, h};
            const float u0 = float(frame) / kFrames, u1 = float(frame + 1) / kFrames;
            const float us[4] = {u0, u1, u1, u0}, vs[4] = {0, 0, 1, 1};
            SDL_Vertex v[4];
            const Uint8 a = Uint8(std::lround(p.alpha * 255));
            for (int k = 0; k < 4; ++k) {
                v[k].position = {float(p.x + c * cx[k] - s * cy[k]), float(p.y + s * cx[k] + c * cy[k])};
                v[k].color = {255, 255, 255, a};
                v[k].tex_coord = {us[k], vs[k]};
            }
            const int idx[6] = {0, 1, 2, 0, 2, 3};
            SDL_RenderGeometry(r, sheet, v, 4, idx, 6);
        }
        for (const TextItem& t : texts)
            SDL_RenderCopy(r, t.texture, nullptr, &t.rect);
    });
    for (auto& t : texts)
        SDL_DestroyTexture(t.texture);
    TTF_CloseFont(font);
    SDL_DestroyTexture(sheet);
    SDL_FreeSurface(sheetSurface);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
}

qv::RecyclingListPtr makeList() {
    TablePtr data = Table::make();
    for (int i = 1; i <= kRows; ++i)
        data->push("Order " + std::to_string(i));
    return qv::QVTableView::newList(Table::of({{"data", data},
                                               {"default", "row.png"},
                                               {"over", "rowOver.png"},
                                               {"bgWidth", 320},
                                               {"bgHeight", 60},
                                               {"onRelease", Value([](const Args&) { return Args{}; })}}));
}

// The finger goes up 15 units a frame from y = 300 and starts again every 600 frames.
struct Finger {
    int frame = 0;
    double y = 300;
};

void EngineRecyclingList(benchmark::State& state) {
    log::setConsoleEnabled(false);
    sheetPath(64);
    Runtime runtime(RuntimeOptions{double(kWidth), double(kHeight), kWidth, kHeight, 60});
    qv::QVTableView::reset();
    qv::RecyclingListPtr list = makeList();
    auto renderer = Renderer::headless(kWidth, kHeight);
    Finger finger;
    runtime.injectTouch("began", 160, finger.y);
    timeFrames(state, "RecyclingList engine", [&] {
        if (++finger.frame == 600) {
            runtime.injectTouch("cancelled", 160, finger.y);
            finger = {};
            list->listItems()->setY(0);
            list->refill();
            runtime.injectTouch("began", 160, finger.y);
        }
        finger.y -= 15;
        runtime.injectTouch("moved", 160, finger.y);
        runtime.step();
        renderer->render(runtime);
    });
    runtime.injectTouch("cancelled", 160, finger.y);
    benchmark::DoNotOptimize(renderer->pixel(10, 10));
    list->cleanUp();
    qv::QVTableView::reset();
}

void RawSdlRecyclingList(benchmark::State& state) {
    sheetPath(64);
    const auto dir = benchDir();
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    SDL_Surface* rowSurface = IMG_Load((dir / "row.png").string().c_str());
    SDL_Texture* rowTexture = SDL_CreateTextureFromSurface(r, rowSurface);
    if (!TTF_WasInit()) TTF_Init();
    TTF_Font* font = TTF_OpenFont(fontFileFor(kSystemFontBold).c_str(), int(kListTextSize));
    struct RowText {
        SDL_Texture* texture;
        int w, h;
    };
    std::map<int, RowText> shown; // by row index, while in view
    Finger finger;
    double offset = 0; // the list's y
    timeFrames(state, "RecyclingList raw", [&] {
        if (++finger.frame == 600) {
            finger = {};
            offset = 0;
        }
        finger.y -= 15;
        offset -= 15;
        const double top = std::max(-offset, 0.0);
        const int first = std::max(0, int(top / kRowHeight));
        const int last = std::min(kRows - 1, int((top + kHeight) / kRowHeight));
        for (auto it = shown.begin(); it != shown.end();) {
            if (it->first < first || it->first > last) {
                SDL_DestroyTexture(it->second.texture);
                it = shown.erase(it);
            } else {
                ++it;
            }
        }
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (int i = first; i <= last; ++i) {
            const int y = int(std::lround(offset + i * kRowHeight));
            SDL_Rect bg{0, y, 320, 60};
            SDL_RenderCopy(r, rowTexture, nullptr, &bg);
            auto it = shown.find(i);
            if (it == shown.end()) {
                SDL_Surface* s = TTF_RenderUTF8_Blended(font, ("Order " + std::to_string(i + 1)).c_str(),
                                                        SDL_Color{255, 255, 255, 255});
                SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
                SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
                it = shown.emplace(i, RowText{t, s->w, s->h}).first;
                SDL_FreeSurface(s);
            }
            SDL_Rect text{20, y + 24 - it->second.h / 2, it->second.w, it->second.h};
            SDL_RenderCopy(r, it->second.texture, nullptr, &text);
        }
    });
    for (auto& [i, t] : shown)
        SDL_DestroyTexture(t.texture);
    TTF_CloseFont(font);
    SDL_DestroyTexture(rowTexture);
    SDL_FreeSurface(rowSurface);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
}

// Each case: a repetition of the engine, then one of raw, kRepetitions times, a fixed number of
// frames each. The two of a repetition run one after the other, so that a change in the load of
// the machine falls on both of them and not on one side of the ratio only.
void registerCases() {
    struct Case {
        const char* engineName;
        void (*engine)(benchmark::State&);
        const char* rawName;
        void (*raw)(benchmark::State&);
        int size; // the sprites' size; 0: no argument
        int frames;
    };
    const Case cases[] = {
        {"EngineSprites", EngineSprites, "RawSdlSprites", RawSdlSprites, 64, 40},
        {"EngineSprites", EngineSprites, "RawSdlSprites", RawSdlSprites, 4, 400},
        {"EngineRecyclingList", EngineRecyclingList, "RawSdlRecyclingList", RawSdlRecyclingList, 0, 600}};
    for (const Case& c : cases) {
        for (int i = 0; i < kRepetitions; ++i) {
            for (bool engine : {true, false}) {
                auto* b = benchmark::RegisterBenchmark(engine ? c.engineName : c.rawName,
                                                       engine ? c.engine : c.raw);
                if (c.size > 0) b->Arg(c.size);
                b->Iterations(c.frames)->Unit(benchmark::kMillisecond);
            }
        }
    }
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    registerCases();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (const char* name : {"Sprites/64", "Sprites/4", "RecyclingList"}) {
        const Repetitions& engineRuns = repetitions()[std::string(name) + " engine"];
        const Repetitions& rawRuns = repetitions()[std::string(name) + " raw"];
        const std::size_t n = std::min(engineRuns.cpu.size(), rawRuns.cpu.size());
        if (n == 0) continue;
        auto print = [&](const char* label, const std::vector<double>& engine, const std::vector<double>& raw,
                         const char* what) {
            std::vector<double> ratios;
            std::printf("%s %s:", label, name);
            for (std::size_t i = 0; i < n; ++i) {
                ratios.push_back(engine[i] / raw[i]);
                std::printf(" %.3f", ratios.back());
            }
            std::printf("; median %.3f (engine %.3f ms, raw %.3f ms a frame, %s)\n", median(ratios),
                        median(engine) * 1e3, median(raw) * 1e3, what);
        };
        print("frame cost engine/raw", engineRuns.cpu, rawRuns.cpu, "CPU time; target at most 1.10");
        print("  wall clock engine/raw", engineRuns.wall, rawRuns.wall, "wall clock");
    }
    benchmark::Shutdown();
    return 0;
}
