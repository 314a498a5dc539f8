// Frame cost of the engine against plain SDL: a stage of 500 rotated, alpha-modulated 64 x 64
// animated sprites and 50 text objects, updated (frame step: clock, timers, transitions, sprite
// animation, an enterFrame listener turning every sprite) and drawn with the headless software
// renderer; beside it a raw SDL loop doing the same work by hand (SDL_RenderGeometry quads and
// SDL_RenderCopyEx texts). Prints the ratio engine / raw (target: at most 1.15).

#include "engine/core/Log.hpp"
#include "engine/display/Renderer.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/display/Sprite.hpp"
#include "engine/display/Text.hpp"
#include "engine/files/Files.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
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

// A 256 x 64 sheet of four 64 x 64 frames, written once into a temporary folder.
std::string sheetPath() {
    static std::string path;
    if (!path.empty()) return path;
    auto dir = std::filesystem::temp_directory_path() / "pottlebrook-bench-frame-cost";
    std::filesystem::create_directories(dir);
    path = (dir / "sheet.png").string();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64 * kFrames, 64, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64 * kFrames; ++x) {
            auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = Uint8(x);
            p[1] = Uint8(y * 4);
            p[2] = Uint8(60 * (x / 64));
            p[3] = Uint8(((x % 64) - 32) * ((x % 64) - 32) + (y - 32) * (y - 32) < 1000 ? 255 : 90);
        }
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    files::configure({dir.string(), (dir / "data").string()});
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

void EngineFrame(benchmark::State& state) {
    log::setConsoleEnabled(false);
    const std::string path = sheetPath();
    Runtime runtime(RuntimeOptions{double(kWidth), double(kHeight), kWidth, kHeight, 60});
    auto sheet = ImageSheet::load(path, Table::of({{"width", 64}, {"height", 64}, {"numFrames", kFrames}}));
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
    for (auto _ : state) {
        runtime.step();
        renderer->render(runtime);
    }
    benchmark::DoNotOptimize(renderer->pixel(10, 10));
}
BENCHMARK(EngineFrame)->Unit(benchmark::kMillisecond);

void RawSdlFrame(benchmark::State& state) {
    const std::string path = sheetPath();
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
    for (auto _ : state) {
        clock += frameMs;
        const int frame = int(clock / 100) % kFrames;
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (Placement& p : items) {
            p.rotation += p.speed;
            const double rad = p.rotation * M_PI / 180, c = std::cos(rad), s = std::sin(rad);
            const double cx[4] = {-32, 32, 32, -32}, cy[4] = {-32, -32, 32, 32};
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
            SDL_RenderCopyEx(r, t.texture, nullptr, &t.rect, 0, nullptr, SDL_FLIP_NONE);
    }
    for (auto& t : texts)
        SDL_DestroyTexture(t.texture);
    TTF_CloseFont(font);
    SDL_DestroyTexture(sheet);
    SDL_FreeSurface(sheetSurface);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
}
BENCHMARK(RawSdlFrame)->Unit(benchmark::kMillisecond);

// Remembers each benchmark's time per iteration so main() can print the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                perIteration[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> perIteration;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto engine = reporter.perIteration.find("EngineFrame");
    auto raw = reporter.perIteration.find("RawSdlFrame");
    if (engine != reporter.perIteration.end() && raw != reporter.perIteration.end() && raw->second > 0)
        std::printf("frame cost engine/raw: %.3f (target at most 1.15)\n", engine->second / raw->second);
    benchmark::Shutdown();
    return 0;
}
