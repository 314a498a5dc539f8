/*
 * Lays out text with SDL_ttf, rasterises it in white and draws it as a tinted texture. Measuring
 * and drawing share process-wide caches of font files, opened fonts and pixel layouts, which
 * closeCachedFonts() empties together. Each Text keeps its layout in content units and its raster
 * at one pixel scale; setters drop whichever of these they make stale, and layout() and
 * ensureRaster() rebuild them on demand. The constructor function behind makeText() can be
 * replaced, and prefetchFont() starts reading a font file ahead of its first use.
 */
#include "engine/display/Text.hpp"

#include "engine/core/BackgroundJob.hpp"
#include "engine/core/Log.hpp"
#include "engine/display/Canvas.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Shapes.hpp"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <utf8.h>

namespace engine {

namespace {

const char* const kFontDir = "/usr/share/fonts/truetype/dejavu/";

// Opened fonts by file and pixel size. A null entry stands for a font that failed to open.
std::map<std::pair<std::string, int>, TTF_Font*>& fontCache() {
    static std::map<std::pair<std::string, int>, TTF_Font*> cache;
    return cache;
}

// The bytes of each font file, read once: a face opened at another size is parsed from memory
// instead of reading the file again. Kept as long as a font opened from them may be open. A file
// read ahead (prefetchFont) is read by a job, which the first opening settles.
struct FaceFile {
    // Shared with the reading job, so the job still has a valid place to write if this entry is
    // erased first.
    std::shared_ptr<std::optional<std::string>> bytes = std::make_shared<std::optional<std::string>>();
    BackgroundJobPtr reading;
};

std::map<std::string, FaceFile>& faceFiles() {
    static std::map<std::string, FaceFile> files;
    return files;
}

// The face file of a font file, read at once unless a job reads it already.
FaceFile& faceFile(const std::string& file) {
    auto& faces = faceFiles();
    auto face = faces.find(file);
    if (face == faces.end()) {
        face = faces.emplace(file, FaceFile{}).first;
        *face->second.bytes = files::readFile(file);
    }
    // The bytes may be looked at only once the job has settled; dropping it afterwards lets later
    // calls skip the wait.
    if (face->second.reading) {
        face->second.reading->settle();
        face->second.reading.reset();
    }
    return face->second;
}

// The pixel layouts of recently measured texts (a screen measures the same labels again while it
// fits them to their boxes, and again when it draws them), the oldest forgotten first.
class MeasureCache {
public:
    struct Key {
        // The pointer stands for both file and pixel size. It is compared by address only, so
        // entries must not outlive their font: a new font could get the same address.
        TTF_Font* font;
        std::string text;
        double wrapPixels;
        bool operator==(const Key&) const = default;
    };

    const TextLayout* find(const Key& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        // Splicing moves the entry to the front without copying it, and list iterators stay valid,
        // so index_ needs no change.
        order_.splice(order_.begin(), order_, it->second);
        return &it->second->second;
    }

    // The key must not be in the cache yet, or order_ would gain an entry that index_ does not
    // point to.
    void add(Key key, TextLayout layout) {
        if (index_.size() >= kCapacity) {
            // The index entry goes first, because its key is read from the list entry removed
            // next.
            index_.erase(order_.back().first);
            order_.pop_back();
        }
        order_.emplace_front(std::move(key), std::move(layout));
        index_.emplace(order_.front().first, order_.begin());
    }

    void clear() {
        index_.clear();
        order_.clear();
    }

private:
    static constexpr std::size_t kCapacity = 512;
    struct Hash {
        std::size_t operator()(const Key& k) const {
            return std::hash<std::string>()(k.text) ^ (std::hash<const void*>()(k.font) * 31) ^
                   (std::hash<double>()(k.wrapPixels) * 131);
        }
    };
    using Entry = std::pair<Key, TextLayout>;
    std::list<Entry> order_; // most recent first
    std::unordered_map<Key, std::list<Entry>::iterator, Hash> index_;
};

MeasureCache& measureCache() {
    static MeasureCache cache;
    return cache;
}

TTF_Font* openFont(const std::string& file, int pixelSize) {
    auto key = std::make_pair(file, pixelSize);
    auto& cache = fontCache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            log::warning(std::string("WARNING: text: SDL_ttf could not start: ") + TTF_GetError());
            return nullptr;
        }
        // Fonts live as long as the program; close them at its end so nothing is left open. The
        // caches are made first, so that they are still there when the handler runs.
        static bool registered = false;
        if (!registered) {
            registered = true;
            // fontCache() already exists, being used at the top of this function. Objects built
            // before a handler is registered are destroyed after it has run.
            faceFiles();
            measureCache();
            std::atexit([] { closeCachedFonts(); });
        }
    }
    const std::optional<std::string>& bytes = *faceFile(file).bytes;
    TTF_Font* font = nullptr;
    if (bytes) {
        // The stream reads the cached bytes in place without copying them. The argument 1 below
        // hands the stream to SDL_ttf, which closes it together with the font.
        SDL_RWops* source = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        if (source) font = TTF_OpenFontRW(source, 1, pixelSize);
    }
    if (!font) {
        const std::string reason = bytes ? TTF_GetError() : "the file cannot be read";
        log::warning("WARNING: could not open font \"" + file + "\": " + reason);
    }
    cache[key] = font; // a failure is remembered too, so it is reported once
    return font;
}

int textWidth(TTF_Font* font, const std::string& s) {
    // Empty text and a failed measure both count as zero width.
    if (s.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Splits a word wider than the line at character boundaries.
void breakLongWord(TTF_Font* font, const std::string& word, int maxWidth, std::vector<std::string>& lines,
                   std::string& line) {
    auto it = word.begin();
    std::string lineSoFar;
    while (it != word.end()) {
        auto start = it;
        // Steps over one whole UTF-8 character, so that a multi-byte character is not cut in two.
        try {
            utf8::next(it, word.end());
        } catch (const utf8::exception&) {
            it = start + 1; // invalid byte: take it alone
        }
        std::string candidate = lineSoFar + std::string(start, it);
        // A line takes at least one character even if that alone is too wide, so the loop always
        // moves on. With characters 10 wide and a limit of 25, "abcde" adds "ab" and "cd" and
        // leaves "e".
        if (!lineSoFar.empty() && textWidth(font, candidate) > maxWidth) {
            lines.push_back(lineSoFar);
            lineSoFar = std::string(start, it);
        } else {
            lineSoFar = candidate;
        }
    }
    // The remainder is not added to the lines: the caller goes on filling it with the following
    // words.
    line = lineSoFar;
}

// Lays out at a pixel scale; sizes in the result are in pixels.
TextLayout layoutPixelsAnew(TTF_Font* font, const std::string& text, double wrapPixels) {
    TextLayout out;
    out.lineHeight = TTF_FontLineSkip(font);
    std::size_t start = 0;
    // One round per paragraph. Empty text gives one empty line, and "a\n" gives "a" and an empty
    // line, so the height counts both.
    while (true) {
        std::size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        // Accepts Windows line ends, whose "\r" would otherwise be measured and drawn.
        if (!para.empty() && para.back() == '\r') para.pop_back();
        if (wrapPixels <= 0) {
            out.lines.push_back(para);
        } else {
            std::string line;
            std::size_t pos = 0;
            // Tells "no word yet" from a line that is empty because its first word is, as happens
            // with a leading space.
            bool any = false;
            // The bound is inclusive so that an empty paragraph, or the empty word after a
            // trailing space, still gets its round. Splitting at single spaces keeps repeated
            // ones: "a  b" yields "a", "" and "b", which join to the same text.
            while (pos <= para.size()) {
                std::size_t sp = para.find(' ', pos);
                std::string word = para.substr(pos, sp == std::string::npos ? std::string::npos : sp - pos);
                std::string candidate = any ? line + " " + word : word;
                if (!any || textWidth(font, candidate) <= wrapPixels) {
                    line = candidate;
                } else {
                    out.lines.push_back(line);
                    line = word;
                }
                any = true;
                // Only a line without spaces is broken inside, as wrapping between words cannot
                // shorten it.
                if (textWidth(font, line) > wrapPixels && line.find(' ') == std::string::npos) {
                    std::string rest;
                    breakLongWord(font, line, int(wrapPixels), out.lines, rest);
                    line = rest;
                }
                if (sp == std::string::npos) break;
                pos = sp + 1;
            }
            out.lines.push_back(line);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    // Measures the finished lines once more; the widths serve to align each line, and the largest
    // becomes the width of the text.
    for (const std::string& l : out.lines) {
        double w = textWidth(font, l);
        out.lineWidths.push_back(w);
        out.width = std::max(out.width, w);
    }
    out.height = out.lineHeight * double(out.lines.size());
    return out;
}

// The pixel layout of a text, from the recent measures when it was measured lately.
const TextLayout& layoutPixels(TTF_Font* font, const std::string& text, double wrapPixels) {
    MeasureCache::Key key{font, text, wrapPixels};
    auto& cache = measureCache();
    // The reference points into the cache, where a later measure may push the entry out, so
    // callers take a copy.
    if (const TextLayout* known = cache.find(key)) return *known;
    cache.add(key, layoutPixelsAnew(font, text, wrapPixels));
    return *cache.find(key);
}

int pixelSizeFor(double fontSize, double scale) {
    // Rounds to the nearest whole pixel but never below 1: size 12.5 at scale 2 gives 25.
    return std::max(1, int(std::lround(fontSize * scale)));
}

} // namespace

TextAlign textAlignFromName(std::string_view name) {
    if (name == "center" || name == "centre") return TextAlign::Center;
    if (name == "right") return TextAlign::Right;
    return TextAlign::Left;
}

const char* textAlignName(TextAlign align) {
    switch (align) {
    case TextAlign::Center:
        return "center";
    case TextAlign::Right:
        return "right";
    case TextAlign::Left:
        break;
    }
    return "left";
}

std::string fontFileFor(const std::string& fontName, files::Folder folder) {
    const std::string regular = std::string(kFontDir) + "DejaVuSans.ttf";
    if (fontName.empty() || fontName == kSystemFont) return regular;
    if (fontName == kSystemFontBold) return std::string(kFontDir) + "DejaVuSans-Bold.ttf";
    if (fontName.front() == '/') {
        // A missing absolute path is not tried with other extensions or in the folder; it goes
        // straight to the fallback below.
        if (files::exists(fontName)) return fontName;
    } else {
        // The name is tried as given first, then with each extension. Directories are passed over,
        // since one could bear the font's name.
        for (const char* ext : {"", ".ttf", ".otf"}) {
            std::string candidate = files::pathFor(fontName + ext, folder);
            if (files::exists(candidate) && !files::isDirectory(candidate)) return candidate;
        }
    }
    static std::set<std::string> warned;
    // insert() reports whether the name is new, so each missing font is warned about once however
    // often it is looked up.
    if (warned.insert(fontName).second)
        log::warning("WARNING: font \"" + fontName + "\" not found; using the system font");
    return regular;
}

TextLayout measureText(const std::string& text, const std::string& font, double fontSize, double wrapWidth,
                       files::Folder folder) {
    const double scale = std::max(1.0, artworkPixelScale());
    TTF_Font* f = openFont(fontFileFor(font, folder), pixelSizeFor(fontSize, scale));
    // Without a font the layout is empty: no lines and zero size.
    if (!f) return {};
    TextLayout px = layoutPixels(f, text, wrapWidth > 0 ? wrapWidth * scale : 0);
    TextLayout out = px;
    out.width = px.width / scale;
    out.height = px.height / scale;
    out.lineHeight = px.lineHeight / scale;
    for (double& w : out.lineWidths)
        w /= scale;
    return out;
}

Text::Text(TextOptions options) : options_(std::move(options)) {
    if (options_.fontSize <= 0) options_.fontSize = kDefaultFontSize;
    setPosition(options_.x, options_.y);
}

void Text::invalidate() {
    // For changes that affect the line breaks or the box. Changes to looks alone need less.
    layoutValid_ = false;
    raster_.reset();
}

void Text::setText(std::string text) {
    if (text == options_.text) return;
    options_.text = std::move(text);
    invalidate();
}
void Text::setFontSize(double size) {
    if (size <= 0 || size == options_.fontSize) return;
    options_.fontSize = size;
    invalidate();
}
void Text::setFont(std::string font) {
    options_.font = std::move(font);
    invalidate();
}
void Text::setAlign(TextAlign align) {
    // Alignment moves lines within the box but changes neither the breaks nor the size, so the
    // layout stays valid.
    options_.align = align;
    raster_.reset();
}

bool Text::setFillColor(const std::vector<double>& components) {
    auto c = colorFromComponents(components);
    if (!c) return false;
    // The raster is white and gets its colour as a tint in draw(), so a new colour needs no new
    // raster.
    color_ = *c;
    return true;
}

const TextLayout& Text::layout() const {
    if (!layoutValid_) {
        layout_ =
            measureText(options_.text, options_.font, options_.fontSize, options_.width, options_.folder);
        // A given width or height replaces the measured one, so lines are aligned within the
        // requested box and the bounds match it. lineWidths keeps the measured values.
        if (options_.width > 0) layout_.width = options_.width;
        if (options_.height > 0) layout_.height = options_.height;
        layoutValid_ = true;
    }
    return layout_;
}

Bounds Text::localBounds() const {
    const TextLayout& l = layout();
    return {-l.width / 2, -l.height / 2, l.width / 2, l.height / 2};
}

void Text::ensureRaster(double pixelsPerUnit) const {
    const double scale = std::max(1.0, pixelsPerUnit);
    // The raster suits one scale only; it is reused until the canvas scale changes or a setter
    // drops it.
    if (raster_ && std::abs(scale - rasterScale_) < 1e-6) return;
    // Dropped before the early returns below, so a failure leaves no raster of the wrong scale and
    // the next draw tries again.
    raster_.reset();
    rasterScale_ = scale;
    const TextLayout& box = layout();
    TTF_Font* font =
        openFont(fontFileFor(options_.font, options_.folder), pixelSizeFor(options_.fontSize, scale));
    if (!font || options_.text.empty()) return;
    // Laid out afresh at the canvas scale, which can differ from the artwork scale the box was
    // measured at.
    TextLayout px = layoutPixels(font, options_.text, options_.width > 0 ? options_.width * scale : 0);
    // Rounds up so a fraction of a pixel is not cut off: 50.2 units at scale 2 need 101 pixels.
    const int w = std::max(1, int(std::ceil(box.width * scale)));
    const int h = std::max(1, int(std::ceil(box.height * scale)));
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!target) return;
    SDL_FillRect(target, nullptr, 0);
    for (std::size_t i = 0; i < px.lines.size(); ++i) {
        if (px.lines[i].empty()) continue;
        SDL_Surface* line = TTF_RenderUTF8_Blended(font, px.lines[i].c_str(), SDL_Color{255, 255, 255, 255});
        if (!line) continue;
        // Offset from the left edge in pixels: a line of 120 in an image of 200 starts at 40 when
        // centred and at 80 when right-aligned.
        double x = 0;
        if (options_.align == TextAlign::Center)
            x = (w - px.lineWidths[i]) / 2;
        else if (options_.align == TextAlign::Right)
            x = w - px.lineWidths[i];
        SDL_Rect dst{int(std::lround(x)), int(std::lround(i * px.lineHeight)), line->w, line->h};
        // Copies colour and alpha unchanged. Blending onto the transparent target would darken the
        // smooth edges of the glyphs, and the tint could not undo that.
        SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(line, nullptr, target, &dst);
        SDL_FreeSurface(line);
    }
    raster_ = Texture::fromSurface(target, "text");
}

void Text::draw(Canvas& canvas, const DrawState& state) const {
    if (options_.text.empty()) return;
    ensureRaster(canvas.pixelsPerUnit());
    if (!raster_) return;
    const TextLayout& l = layout();
    const double x0 = -l.width / 2, y0 = -l.height / 2;
    // The quad takes its size from the raster, not the box, so rounding up does not squeeze the
    // glyphs: 101 pixels at scale 2 cover 50.5 units, although the box is 50.2 wide.
    const double x1 = x0 + raster_->width() / rasterScale_, y1 = y0 + raster_->height() / rasterScale_;
    const Affine& m = state.transform;
    auto drawAt = [&](double dx, double dy, Color tint) {
        Quad q{m.apply(Point{x0 + dx, y0 + dy}), m.apply(Point{x1 + dx, y0 + dy}),
               m.apply(Point{x1 + dx, y1 + dy}), m.apply(Point{x0 + dx, y1 + dy})};
        tint.a = float(tint.a * state.alpha);
        canvas.drawTexture(*raster_, raster_->region(), q, tint, blendMode());
    };
    // The emboss copies are drawn first, one content unit down-right and up-left, so the text
    // itself covers them except at its edges.
    if (emboss_) {
        drawAt(1, 1, emboss_->highlight);
        drawAt(-1, -1, emboss_->shadow);
    }
    drawAt(0, 0, color_);
}

void Text::setEmbossed(bool embossed) {
    if (!embossed)
        emboss_.reset();
    else if (!emboss_)
        emboss_ = Emboss{};
}

bool Text::setEmbossColor(const TablePtr& colors) {
    // Works on a copy, so a bad colour returns false with the current emboss untouched. A call
    // without a table still turns embossing on, with the current or default colours.
    Emboss e = emboss_.value_or(Emboss{});
    if (colors) {
        for (auto [key, target] : {std::pair{"highlight", &e.highlight}, std::pair{"shadow", &e.shadow}}) {
            Value given = colors->get(key);
            if (given.isNil()) continue;
            std::vector<double> components;
            // Anything but a table leaves no components, and an entry that is not a number becomes
            // -1; the checks below refuse both.
            if (given.isTable()) {
                for (const Value& v : given.asTable()->listValues())
                    components.push_back(v.numberOr(-1));
            }
            if (components.size() < 3 || components.size() > 4) return false;
            for (double c : components)
                if (c < 0) return false;
            *target = Color{float(components[0]), float(components[1]), float(components[2]),
                            float(components.size() == 4 ? components[3] : 1.0)};
        }
    }
    emboss_ = e;
    return true;
}

Value Text::get(std::string_view key) const {
    if (key == "text") return options_.text;
    if (key == "size" || key == "fontSize") return options_.fontSize;
    if (key == "align") return textAlignName(options_.align);
    if (key == "font") return options_.font.empty() ? std::string(kSystemFont) : options_.font;
    if (key == "fill") return Table::of({{"r", color_.r}, {"g", color_.g}, {"b", color_.b}, {"a", color_.a}});
    return DisplayObject::get(key);
}

bool Text::set(std::string_view key, const Value& value) {
    if (key == "text") {
        // A number is accepted and shown in its text form; other types are refused and the text
        // stays.
        if (value.isString())
            setText(value.asString());
        else if (value.isNumber())
            setText(value.toString());
        else
            return false;
        return true;
    }
    if (key == "size" || key == "fontSize") {
        if (!value.isNumber()) return false;
        setFontSize(value.asNumber());
        return true;
    }
    if (key == "align") {
        if (!value.isString()) return false;
        setAlign(textAlignFromName(value.asString()));
        return true;
    }
    return DisplayObject::set(key, value);
}

TextPtr newText(Group* parent, const TextOptions& options) {
    auto text = std::make_shared<Text>(options);
    insertIntoParentOrStage(parent, text);
    return text;
}

TextPtr newText(const TablePtr& params) {
    TextOptions o;
    Group* parent = nullptr;
    if (params) {
        Value t = params->get("text");
        // Numbers become text here too, and any other non-string value gives an empty text.
        o.text = t.isNumber() ? t.toString() : t.stringOr("");
        o.x = params->get("x").numberOr(0);
        o.y = params->get("y").numberOr(0);
        o.width = params->get("width").numberOr(0);
        o.height = params->get("height").numberOr(0);
        o.font = params->get("font").stringOr("");
        o.fontSize = params->get("fontSize").numberOr(kDefaultFontSize);
        o.align = textAlignFromName(params->get("align").stringOr("left"));
        if (auto g = params->get("parent").asObjectOf<Group>()) parent = g.get();
    }
    return newText(parent, o);
}

// Returned by reference so that callers can assign their own function; makeText() looks it up on
// each call, so a change takes effect at once.
TextConstructor& textConstructor() {
    static TextConstructor ctor = [](const TablePtr& params) -> DisplayObjectPtr { return newText(params); };
    return ctor;
}

void resetTextConstructor() {
    textConstructor() = [](const TablePtr& params) -> DisplayObjectPtr { return newText(params); };
}

DisplayObjectPtr makeText(const TablePtr& params) {
    auto& ctor = textConstructor();
    // An emptied slot falls back to the built-in text.
    return ctor ? ctor(params) : newText(params);
}

void prefetchFont(const std::string& fontName, files::Folder folder) {
    const std::string file = fontFileFor(fontName, folder);
    auto& faces = faceFiles();
    // A known file is already read or being read, so a second job would be wasted.
    if (faces.count(file)) return;
    // The entry is made before the job starts, so an opening in the meantime finds it and waits
    // instead of reading the file itself. The job holds its own share of the bytes.
    FaceFile& face = faces[file];
    face.reading = std::make_shared<BackgroundJob>([bytes = face.bytes, file] { *bytes = files::readFile(file); });
    BackgroundJob::start(face.reading);
}

void closeCachedFonts() {
    // The order matters: the layouts are keyed by font pointers and go first, and the fonts read
    // from the file bytes, so those are released last.
    measureCache().clear();
    for (auto& [key, font] : fontCache())
        if (font) TTF_CloseFont(font);
    fontCache().clear();
    // Unfinished reads are cancelled before their entries go; a later openFont() starts again from
    // empty caches.
    for (auto& [file, face] : faceFiles())
        if (face.reading) face.reading->cancel();
    faceFiles().clear();
}

} // namespace engine
