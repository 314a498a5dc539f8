// Build-time generator of the game's placeholder assets.
//
// From one manifest of the asset catalogue it writes, into the resource folder:
// - every sprite sheet as a PNG (each frame a flat rectangle of the sheet's colour, outlined and
//   labelled with its name) and its descriptor as JSON in the engine's image-sheet options form
//   ({frames = {{name, x, y, width, height [, sourceX, sourceY, sourceWidth, sourceHeight]}},
//   sheetContentWidth, sheetContentHeight}), frames in byte-wise order of their names;
// - the stand-alone images (masks as grey images: white shows, a black border hides); an image
//   with "frames" [name, x, y, width, height (, "emblem" | "outline")] is a sheet whose descriptor
//   lives in the code: each frame drawn at its place, labelled, as a neutral emblem of rings, or
//   (an overlay) as its edge only;
// - every sound as a short Ogg Vorbis tone (loops hold a whole number of cycles, so they repeat
//   without a click; effects fade in and out);
// - the fonts, as copies of DejaVu faces, and the bitmap fonts (NAME.fnt, text form, with its
//   page NAME.png) rendered from a DejaVu face;
// - the skeleton and emitter files the manifest describes.
// Real assets in the source tree take precedence: a sheet whose image and descriptor both lie
// in the source tree is copied instead of drawn, and a sheet with only one of the two stops the
// generator. Any other generated file is replaced by a source file of the same path.
//
// Usage: pottlebrook_assetgen --manifest FILE --source DIR --out DIR --fonts DIR
// The output is deterministic: the same manifest and sources give the same bytes.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include "tools/assetgen/OggVorbisWriter.hpp"
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <numbers>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Options {
    fs::path manifest, source, out, fonts;
};

std::uint32_t fnv1a(const std::string& text) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Failure("cannot read " + path.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw Failure("cannot write " + path.string());
}

void copyFile(const fs::path& from, const fs::path& to) {
    fs::create_directories(to.parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

/// "assets.General.Tiles-sheet" -> "assets/General/Tiles-sheet".
std::string moduleToPath(const std::string& module) {
    std::string path = module;
    std::replace(path.begin(), path.end(), '.', '/');
    return path;
}

bool validFrameName(const std::string& name) {
    if (name.size() < 4 || name.size() > 32) return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// ---- sheets ---------------------------------------------------------------------------------

struct Frame {
    std::string name;
    int width = 0, height = 0;
    bool trimmed = false;
    int sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
    int x = 0, y = 0;
};

struct Sheet {
    std::string module;
    int padding = 2;
    std::vector<Frame> frames;
    int width = 0, height = 0;
};

Sheet readSheet(const Json& entry) {
    Sheet sheet;
    sheet.module = entry.at("module").get<std::string>();
    sheet.padding = entry.value("padding", 2);
    const std::string where = "sheet " + sheet.module;
    if (sheet.module.rfind("assets.", 0) != 0 || sheet.module.size() < 6 ||
        sheet.module.substr(sheet.module.size() - 6) != "-sheet")
        throw Failure(where + ": module path must start with \"assets.\" and end with \"-sheet\"");
    std::set<std::string> names;
    for (const Json& f : entry.at("frames")) {
        Frame frame;
        if (!f.is_array() || (f.size() != 3 && f.size() != 7))
            throw Failure(where + ": a frame is [name, width, height] or [name, width, height, sourceX, "
                                  "sourceY, sourceWidth, sourceHeight]");
        frame.name = f[0].get<std::string>();
        frame.width = f[1].get<int>();
        frame.height = f[2].get<int>();
        if (f.size() == 7) {
            frame.trimmed = true;
            frame.sourceX = f[3].get<int>();
            frame.sourceY = f[4].get<int>();
            frame.sourceWidth = f[5].get<int>();
            frame.sourceHeight = f[6].get<int>();
        }
        const std::string fw = where + " frame \"" + frame.name + "\"";
        if (!validFrameName(frame.name)) throw Failure(fw + ": a name is 4 to 32 letters, digits or underscores");
        if (!names.insert(frame.name).second) throw Failure(fw + ": name given twice");
        if (frame.width < 1 || frame.height < 1) throw Failure(fw + ": size must be at least 1 by 1");
        if (frame.trimmed) {
            if (frame.sourceX < 0 || frame.sourceY < 0 || frame.sourceWidth < 1 || frame.sourceHeight < 1)
                throw Failure(fw + ": bad source rectangle");
            // A stored rectangle may reach up to 2 units past its picture on the right or bottom.
            if (frame.sourceX + frame.width > frame.sourceWidth + 2 ||
                frame.sourceY + frame.height > frame.sourceHeight + 2)
                throw Failure(fw + ": stored rectangle reaches more than 2 units past its picture");
        }
        sheet.frames.push_back(frame);
    }
    if (sheet.frames.empty()) throw Failure(where + ": no frames");
    std::sort(sheet.frames.begin(), sheet.frames.end(),
              [](const Frame& a, const Frame& b) { return a.name < b.name; });
    return sheet;
}

/// Shelf packing: tallest frames first, rows left to right, `padding` around every frame.
void pack(Sheet& sheet) {
    const int pad = sheet.padding;
    std::vector<Frame*> order;
    double area = 0;
    int widest = 0;
    for (Frame& f : sheet.frames) {
        order.push_back(&f);
        area += double(f.width + pad) * (f.height + pad);
        widest = std::max(widest, f.width);
    }
    std::stable_sort(order.begin(), order.end(), [](const Frame* a, const Frame* b) {
        if (a->height != b->height) return a->height > b->height;
        return a->name < b->name;
    });
    const int width = std::max(widest + 2 * pad, int(std::ceil(std::sqrt(area) * 1.15)) + pad);
    int x = pad, y = pad, rowHeight = 0, usedWidth = 0;
    for (Frame* f : order) {
        if (x > pad && x + f->width + pad > width) {
            x = pad;
            y += rowHeight + pad;
            rowHeight = 0;
        }
        f->x = x;
        f->y = y;
        x += f->width + pad;
        usedWidth = std::max(usedWidth, x);
        rowHeight = std::max(rowHeight, f->height);
    }
    sheet.width = usedWidth;
    sheet.height = y + rowHeight + pad;
}

Json descriptorJson(const Sheet& sheet) {
    Json frames = Json::array();
    for (const Frame& f : sheet.frames) {
        Json j;
        j["name"] = f.name;
        j["x"] = f.x;
        j["y"] = f.y;
        j["width"] = f.width;
        j["height"] = f.height;
        if (f.trimmed) {
            j["sourceX"] = f.sourceX;
            j["sourceY"] = f.sourceY;
            j["sourceWidth"] = f.sourceWidth;
            j["sourceHeight"] = f.sourceHeight;
        }
        frames.push_back(j);
    }
    Json d;
    d["frames"] = frames;
    d["sheetContentWidth"] = sheet.width;
    d["sheetContentHeight"] = sheet.height;
    return d;
}

SDL_Color sheetColour(const std::string& key) {
    const std::uint32_t h = fnv1a(key);
    // Light, saturated-enough colours so the dark labels stay readable.
    return SDL_Color{Uint8(110 + (h & 0x7f)), Uint8(110 + ((h >> 8) & 0x7f)), Uint8(110 + ((h >> 16) & 0x7f)), 255};
}

struct Surface {
    SDL_Surface* s = nullptr;
    explicit Surface(SDL_Surface* surface) : s(surface) {
        if (!s) throw Failure(std::string("SDL: ") + SDL_GetError());
    }
    ~Surface() { SDL_FreeSurface(s); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
};

Uint32 mapColour(SDL_Surface* s, SDL_Color c) {
    return SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a);
}

void outline(SDL_Surface* s, SDL_Rect r, Uint32 colour) {
    SDL_Rect edges[4] = {{r.x, r.y, r.w, 1}, {r.x, r.y + r.h - 1, r.w, 1}, {r.x, r.y, 1, r.h},
                         {r.x + r.w - 1, r.y, 1, r.h}};
    for (SDL_Rect& e : edges) SDL_FillRect(s, &e, colour);
}

void label(SDL_Surface* target, TTF_Font* font, const std::string& text, SDL_Rect box) {
    if (!font || box.w < 3 || box.h < 3) return;
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{30, 30, 30, 255});
    if (!rendered) return;
    SDL_Rect clip{box.x + 1, box.y + 1, box.w - 2, box.h - 2};
    SDL_SetClipRect(target, &clip);
    SDL_Rect at{box.x + std::max(1, (box.w - rendered->w) / 2), box.y + (box.h - rendered->h) / 2, rendered->w,
                rendered->h};
    SDL_BlitSurface(rendered, nullptr, target, &at);
    SDL_SetClipRect(target, nullptr);
    SDL_FreeSurface(rendered);
}

void savePng(SDL_Surface* s, const fs::path& path) {
    fs::create_directories(path.parent_path());
    if (IMG_SavePNG(s, path.string().c_str()) != 0) throw Failure("cannot write " + path.string() + ": " + IMG_GetError());
}

void drawSheet(const Sheet& sheet, TTF_Font* font, const fs::path& png) {
    Surface surface(SDL_CreateRGBSurfaceWithFormat(0, sheet.width, sheet.height, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_FillRect(surface.s, nullptr, SDL_MapRGBA(surface.s->format, 0, 0, 0, 0));
    const SDL_Color fill = sheetColour(sheet.module);
    const SDL_Color edge{Uint8(fill.r / 2), Uint8(fill.g / 2), Uint8(fill.b / 2), 255};
    for (const Frame& f : sheet.frames) {
        SDL_Rect r{f.x, f.y, f.width, f.height};
        SDL_FillRect(surface.s, &r, mapColour(surface.s, fill));
        outline(surface.s, r, mapColour(surface.s, edge));
        label(surface.s, font, f.name, r);
    }
    savePng(surface.s, png);
}

// ---- stand-alone images -----------------------------------------------------------------------

void drawImage(const Json& entry, TTF_Font* font, const fs::path& png) {
    const int w = entry.at("width").get<int>(), h = entry.at("height").get<int>();
    const bool mask = entry.value("mask", false);
    Surface surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    if (mask) {
        // Grey levels are the mask's coverage: a black border of 4 pixels, white inside.
        SDL_FillRect(surface.s, nullptr, SDL_MapRGBA(surface.s->format, 0, 0, 0, 255));
        SDL_Rect inside{4, 4, std::max(0, w - 8), std::max(0, h - 8)};
        SDL_FillRect(surface.s, &inside, SDL_MapRGBA(surface.s->format, 255, 255, 255, 255));
    } else if (entry.contains("frames")) {
        // A sheet whose frames stand where its descriptor in the code says: each frame a labelled
        // rectangle, an "emblem" frame a neutral emblem of rings instead of a label.
        const std::string file = entry.at("file").get<std::string>();
        const SDL_Color fill = sheetColour(file);
        const SDL_Color edge{Uint8(fill.r / 2), Uint8(fill.g / 2), Uint8(fill.b / 2), 255};
        SDL_FillRect(surface.s, nullptr, SDL_MapRGBA(surface.s->format, 0, 0, 0, 0));
        for (const Json& f : entry.at("frames")) {
            SDL_Rect r{f.at(1).get<int>(), f.at(2).get<int>(), f.at(3).get<int>(), f.at(4).get<int>()};
            const std::string kind = f.size() > 5 ? f.at(5).get<std::string>() : "";
            if (kind != "outline") SDL_FillRect(surface.s, &r, mapColour(surface.s, fill));
            outline(surface.s, r, mapColour(surface.s, edge));
            if (kind == "outline") {
                // An overlay: only its edge, so what lies under it stays visible.
                outline(surface.s, SDL_Rect{r.x + 1, r.y + 1, r.w - 2, r.h - 2}, mapColour(surface.s, edge));
            } else if (kind == "emblem") {
                for (int ring = 1; 4 * ring < std::min(r.w, r.h) / 2; ++ring)
                    outline(surface.s, SDL_Rect{r.x + 4 * ring, r.y + 4 * ring, r.w - 8 * ring, r.h - 8 * ring},
                            mapColour(surface.s, ring % 2 ? SDL_Color{255, 255, 255, 255} : edge));
            } else {
                label(surface.s, font, f.at(0).get<std::string>(), r);
            }
        }
    } else {
        const std::string file = entry.at("file").get<std::string>();
        const SDL_Color fill = sheetColour(file);
        SDL_FillRect(surface.s, nullptr, mapColour(surface.s, fill));
        outline(surface.s, SDL_Rect{0, 0, w, h},
                SDL_MapRGBA(surface.s->format, fill.r / 2, fill.g / 2, fill.b / 2, 255));
        label(surface.s, font, fs::path(file).stem().string(), SDL_Rect{0, 0, w, h});
    }
    savePng(surface.s, png);
}

// ---- bitmap fonts -----------------------------------------------------------------------------

/// A bitmap font from a TrueType face: the printable ASCII glyphs rendered white on one page
/// (NAME.png beside NAME.fnt), one cell of the face's height per glyph, and the text description.
void drawBitmapFont(const Json& entry, const fs::path& faces, const fs::path& fnt) {
    const int size = entry.value("size", 24);
    TTF_Font* face = TTF_OpenFont((faces / entry.at("face").get<std::string>()).string().c_str(), size);
    if (!face) throw Failure("cannot open the face " + entry.at("face").get<std::string>());
    constexpr int kPageWidth = 512, kGap = 2;
    const int cell = TTF_FontHeight(face);
    struct Glyph {
        Uint16 code;
        SDL_Surface* image;
        int x, y, advance;
    };
    std::vector<Glyph> glyphs;
    int x = 0, y = 0;
    for (Uint16 code = 32; code < 127; ++code) {
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_GlyphMetrics(face, code, &minx, &maxx, &miny, &maxy, &advance) != 0) continue;
        SDL_Surface* image = code == ' ' ? nullptr : TTF_RenderGlyph_Blended(face, code, SDL_Color{255, 255, 255, 255});
        const int w = image ? image->w : 0;
        if (x + w > kPageWidth) {
            x = 0;
            y += cell + kGap;
        }
        glyphs.push_back({code, image, x, y, advance});
        x += w + kGap;
    }
    const int pageHeight = y + cell + kGap;
    Surface page(SDL_CreateRGBSurfaceWithFormat(0, kPageWidth, pageHeight, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_FillRect(page.s, nullptr, SDL_MapRGBA(page.s->format, 0, 0, 0, 0));
    const std::string pageFile = fnt.stem().string() + ".png";
    std::string text = "info face=\"" + fnt.stem().string() + "\" size=" + std::to_string(size) +
                       " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=" +
                       std::to_string(kGap) + "," + std::to_string(kGap) + " outline=0\n";
    text += "common lineHeight=" + std::to_string(TTF_FontLineSkip(face)) + " base=" + std::to_string(TTF_FontAscent(face)) +
            " scaleW=" + std::to_string(kPageWidth) + " scaleH=" + std::to_string(pageHeight) + " pages=1 packed=0\n";
    text += "page id=0 file=\"" + pageFile + "\"\n";
    text += "chars count=" + std::to_string(glyphs.size()) + "\n";
    for (Glyph& g : glyphs) {
        const int w = g.image ? g.image->w : 0, h = g.image ? g.image->h : 0;
        if (g.image) {
            SDL_SetSurfaceBlendMode(g.image, SDL_BLENDMODE_NONE);
            SDL_Rect at{g.x, g.y, w, h};
            SDL_BlitSurface(g.image, nullptr, page.s, &at);
            SDL_FreeSurface(g.image);
        }
        text += "char id=" + std::to_string(g.code) + " x=" + std::to_string(g.x) + " y=" + std::to_string(g.y) +
                " width=" + std::to_string(w) + " height=" + std::to_string(h) + " xoffset=0 yoffset=0 xadvance=" +
                std::to_string(g.advance) + " page=0 chnl=15\n";
    }
    TTF_CloseFont(face);
    savePng(page.s, fnt.parent_path() / pageFile);
    writeText(fnt, text);
}

// ---- sounds ---------------------------------------------------------------------------------

constexpr long kSampleRate = 22050;

/// The samples of a placeholder sound: a tone whose pitch comes from the file name. Loops last
/// a whole number of cycles of each partial and start at phase 0, so their end meets their start;
/// effects rise over 5 ms and fall over their last 60 ms, so they start and end at silence.
std::vector<float> toneFor(const std::string& name, const std::string& kind) {
    const std::uint32_t h = fnv1a(name);
    const bool music = kind == "music";
    const bool loop = music || kind == "loop";
    const double seconds = music ? 2.0 : loop ? 1.0 : 0.3;
    const long count = long(seconds * kSampleRate);
    double base = 220.0 + double(h % 440u);
    std::vector<double> partials{base};
    if (music) partials.push_back(base * 1.5);
    if (loop)
        for (double& f : partials) f = std::max(1.0, std::round(f * seconds)) / seconds;
    std::vector<float> samples(std::size_t(count), 0.0f);
    for (long i = 0; i < count; ++i) {
        double v = 0;
        for (double f : partials) v += std::sin(2 * std::numbers::pi * f * double(i) / kSampleRate);
        v *= 0.3 / double(partials.size());
        if (!loop) {
            const double t = double(i) / kSampleRate, left = seconds - t;
            v *= std::min({1.0, t / 0.005, left / 0.06});
        }
        samples[std::size_t(i)] = float(v);
    }
    return samples;
}

void writeOgg(const std::vector<float>& samples, std::uint32_t serial, const fs::path& path) {
    std::string bytes = assetgen::encodeOggVorbis(samples, kSampleRate, serial);
    if (bytes.empty()) throw Failure("the vorbis encoder refused its settings");
    writeText(path, bytes);
}

// ---- skeleton and emitter files ---------------------------------------------------------------

void writeJson(const Json& value, const fs::path& path) {
    writeText(path, value.dump(1) + "\n");
}

// ---- the run --------------------------------------------------------------------------------

class Generator {
public:
    explicit Generator(Options options) : o_(std::move(options)) {}

    void run() {
        const Json manifest = Json::parse(readText(o_.manifest));
        font_ = TTF_OpenFont((o_.fonts / "DejaVuSans.ttf").string().c_str(), 9);
        if (!font_) throw Failure("cannot open the label font in " + o_.fonts.string());
        std::set<std::string> modules;
        for (const Json& entry : manifest.at("sheets")) {
            Sheet sheet = readSheet(entry);
            if (!modules.insert(sheet.module).second) throw Failure("sheet " + sheet.module + " given twice");
            makeSheet(sheet);
        }
        for (const Json& entry : manifest.value("images", Json::array())) makeFile(entry, [&](const fs::path& to) {
            drawImage(entry, font_, to);
        });
        for (const Json& entry : manifest.value("sounds", Json::array())) makeFile(entry, [&](const fs::path& to) {
            const std::string file = entry.at("file").get<std::string>();
            writeOgg(toneFor(file, entry.value("kind", "effect")), fnv1a(file), to);
        });
        for (const Json& entry : manifest.value("fonts", Json::array())) makeFile(entry, [&](const fs::path& to) {
            copyFile(o_.fonts / entry.at("face").get<std::string>(), to);
        });
        for (const Json& entry : manifest.value("bitmapFonts", Json::array())) makeFile(entry, [&](const fs::path& to) {
            drawBitmapFont(entry, o_.fonts, to);
        });
        for (const char* kind : {"skeletons", "emitters"})
            for (const Json& entry : manifest.value(kind, Json::array())) makeFile(entry, [&](const fs::path& to) {
                writeJson(entry.at("content"), to);
            });
        TTF_CloseFont(font_);
        font_ = nullptr;
    }

private:
    /// A file of the manifest: the source tree's file of the same path when there is one, else
    /// the generated one.
    template <typename Make>
    void makeFile(const Json& entry, Make make) {
        const std::string file = entry.at("file").get<std::string>();
        if (file.empty() || file.front() == '/' || file.find("..") != std::string::npos)
            throw Failure("file \"" + file + "\" leaves the resource folder");
        const fs::path source = o_.source / file;
        const fs::path target = o_.out / file;
        if (fs::is_regular_file(source))
            copyFile(source, target);
        else
            make(target);
    }

    void makeSheet(Sheet& sheet) {
        const std::string rel = moduleToPath(sheet.module);
        const fs::path srcPng = o_.source / (rel + ".png"), srcJson = o_.source / (rel + ".json");
        const fs::path outPng = o_.out / (rel + ".png"), outJson = o_.out / (rel + ".json");
        const bool hasPng = fs::is_regular_file(srcPng), hasJson = fs::is_regular_file(srcJson);
        if (hasPng != hasJson)
            throw Failure("sheet " + sheet.module + ": " + (hasPng ? srcPng : srcJson).string() +
                          " is there without its " + (hasPng ? "descriptor " + srcJson.string() : "image " + srcPng.string()));
        if (hasPng) {
            copyFile(srcPng, outPng);
            copyFile(srcJson, outJson);
            return;
        }
        pack(sheet);
        drawSheet(sheet, font_, outPng);
        writeJson(descriptorJson(sheet), outJson);
    }

    Options o_;
    TTF_Font* font_ = nullptr;
};

Options parseArgs(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--manifest") o.manifest = argv[i + 1];
        else if (key == "--source") o.source = argv[i + 1];
        else if (key == "--out") o.out = argv[i + 1];
        else if (key == "--fonts") o.fonts = argv[i + 1];
        else throw Failure("unknown option " + key);
    }
    if (o.manifest.empty() || o.source.empty() || o.out.empty() || o.fonts.empty())
        throw Failure("usage: pottlebrook_assetgen --manifest FILE --source DIR --out DIR --fonts DIR");
    return o;
}

} // namespace

int main(int argc, char** argv) {
    try {
        Options options = parseArgs(argc, argv);
        if (TTF_Init() != 0) throw Failure(std::string("SDL_ttf: ") + TTF_GetError());
        Generator(options).run();
        TTF_Quit();
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "pottlebrook_assetgen: " << e.what() << "\n";
        return 1;
    }
}
