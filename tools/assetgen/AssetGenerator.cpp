// Build-time generator of the game's placeholder assets.
//
// From one manifest of the asset catalogue it writes, into the resource folder:
// - every sprite sheet as a PNG (each frame drawn as what it shows, by the manifest's "art" rules;
//   see Art.hpp) and its descriptor as JSON in the engine's image-sheet options form
//   ({frames = {{name, x, y, width, height [, sourceX, sourceY, sourceWidth, sourceHeight]}},
//   sheetContentWidth, sheetContentHeight}), frames in byte-wise order of their names;
// - the stand-alone images (masks as grey images: white shows, a black border hides; pictures by
//   the art rules matched against the file's name); an image with "frames" [name, x, y, width,
//   height (, style)] is a sheet whose descriptor lives in the code: each frame drawn at its place;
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
#include "tools/assetgen/Art.hpp"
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
    Json hints; // the frame's own style, when the manifest gives one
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
        const bool hinted = f.is_array() && !f.empty() && f.back().is_object();
        const std::size_t fields = f.is_array() ? f.size() - (hinted ? 1 : 0) : 0;
        if (!f.is_array() || (fields != 3 && fields != 7))
            throw Failure(where + ": a frame is [name, width, height] or [name, width, height, sourceX, "
                                  "sourceY, sourceWidth, sourceHeight], with its style as an optional last record");
        if (hinted) frame.hints = f.back();
        frame.name = f[0].get<std::string>();
        frame.width = f[1].get<int>();
        frame.height = f[2].get<int>();
        if (fields == 7) {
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

struct Canvas {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    Canvas(int width, int height) {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) throw Failure("cairo cannot make a surface");
        cr = cairo_create(surface);
    }
    ~Canvas() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
};

/// Copies the outer rows and columns of a drawn frame `n` pixels outwards into its padding, so a
/// piece that is stretched, tiled or clamped at its edges samples its own edge there, not the
/// transparent gap.
void extrude(cairo_surface_t* surface, int x, int y, int w, int h, int n) {
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int sw = cairo_image_surface_get_width(surface), sh = cairo_image_surface_get_height(surface);
    auto px = [&](int px, int py) -> std::uint32_t& {
        return *reinterpret_cast<std::uint32_t*>(data + py * stride + px * 4);
    };
    // The rows above and below first, then the columns beside over the grown height (corners too).
    for (int k = 1; k <= n; ++k)
        for (int i = 0; i < w; ++i) {
            if (y - k >= 0) px(x + i, y - k) = px(x + i, y);
            if (y + h - 1 + k < sh) px(x + i, y + h - 1 + k) = px(x + i, y + h - 1);
        }
    for (int row = std::max(0, y - n); row < std::min(sh, y + h + n); ++row)
        for (int k = 1; k <= n; ++k) {
            if (x - k >= 0) px(x - k, row) = px(x, row);
            if (x + w - 1 + k < sw) px(x + w - 1 + k, row) = px(x + w - 1, row);
        }
    cairo_surface_mark_dirty(surface);
}

/// The style of a frame: the art rules for its name and sheet, its own hints, and its name as the
/// seed of a colour where the style gives none.
Json frameStyle(const Json& rules, const std::string& module, const std::string& name, const Json& hints) {
    Json style = assetgen::styleFor(rules, module, name, hints);
    if (!style.contains("seed")) style["seed"] = module + "/" + name;
    return style;
}

void drawSheet(const Sheet& sheet, const Json& rules, const assetgen::Fonts& fonts, const fs::path& png) {
    Canvas canvas(sheet.width, sheet.height);
    for (const Frame& f : sheet.frames) {
        const Json style = frameStyle(rules, sheet.module, f.name, f.hints);
        assetgen::paintFrame(canvas.cr, f.x, f.y, f.width, f.height, style, fonts);
    }
    // Pieces that are stretched, tiled or clamped reach into their padding; a frame alone in its
    // sheet fills all of it.
    for (const Frame& f : sheet.frames) {
        const Json style = frameStyle(rules, sheet.module, f.name, f.hints);
        if (!style.value("bleed", false)) continue;
        const int n = sheet.frames.size() == 1 ? sheet.padding : std::min(1, sheet.padding / 2);
        if (n > 0) extrude(canvas.surface, f.x, f.y, f.width, f.height, n);
    }
    assetgen::writePng(canvas.surface, png);
}

// ---- stand-alone images -----------------------------------------------------------------------

void drawImage(const Json& entry, const Json& rules, const assetgen::Fonts& fonts, const fs::path& png) {
    const int w = entry.at("width").get<int>(), h = entry.at("height").get<int>();
    const std::string file = entry.at("file").get<std::string>();
    Canvas canvas(w, h);
    if (entry.value("mask", false)) {
        Json style = entry.value("style", Json::object());
        style["kind"] = "greymask";
        assetgen::paintFrame(canvas.cr, 0, 0, w, h, style, fonts);
    } else if (entry.contains("frames")) {
        // A sheet whose frames stand where its descriptor in the code says.
        std::vector<std::pair<Json, SDL_Rect>> drawn;
        for (const Json& f : entry.at("frames")) {
            const Json hints = f.size() > 5 && f.at(5).is_object() ? f.at(5) : Json::object();
            const Json style = frameStyle(rules, file, f.at(0).get<std::string>(), hints);
            const SDL_Rect r{f.at(1).get<int>(), f.at(2).get<int>(), f.at(3).get<int>(), f.at(4).get<int>()};
            assetgen::paintFrame(canvas.cr, r.x, r.y, r.w, r.h, style, fonts);
            drawn.emplace_back(style, r);
        }
        // These sheets leave at least 2 pixels between frames: a stretched piece reaches 1 into them.
        for (const auto& [style, r] : drawn)
            if (style.value("bleed", false)) extrude(canvas.surface, r.x, r.y, r.w, r.h, 1);
    } else {
        const Json style = frameStyle(rules, file, fs::path(file).stem().string(), entry.value("style", Json::object()));
        assetgen::paintFrame(canvas.cr, 0, 0, w, h, style, fonts);
    }
    assetgen::writePng(canvas.surface, png);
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

void savePng(SDL_Surface* s, const fs::path& path) {
    fs::create_directories(path.parent_path());
    if (IMG_SavePNG(s, path.string().c_str()) != 0) throw Failure("cannot write " + path.string() + ": " + IMG_GetError());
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
        rules_ = manifest.value("art", Json::object()).value("rules", Json::array());
        assetgen::Fonts fonts(o_.fonts);
        fonts_ = &fonts;
        std::set<std::string> modules;
        for (const Json& entry : manifest.at("sheets")) {
            Sheet sheet = readSheet(entry);
            if (!modules.insert(sheet.module).second) throw Failure("sheet " + sheet.module + " given twice");
            makeSheet(sheet);
        }
        for (const Json& entry : manifest.value("images", Json::array())) makeFile(entry, [&](const fs::path& to) {
            drawImage(entry, rules_, fonts, to);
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
        fonts_ = nullptr;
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
        drawSheet(sheet, rules_, *fonts_, outPng);
        writeJson(descriptorJson(sheet), outJson);
    }

    Options o_;
    Json rules_;
    const assetgen::Fonts* fonts_ = nullptr;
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
