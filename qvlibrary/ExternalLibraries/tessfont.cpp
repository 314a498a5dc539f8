/*
 * Turns a bitmap-font description into lookup tables and image sheets, then builds groups of
 * scaled glyph images from them. Parsing fills the font record line by line, loading adds a sheet
 * to the pages that have glyph frames, and a text object reads both through its font pointer. A
 * layout throws the old children away and rebuilds them in one pass over the text, with pens for
 * the place in the line and in the word. The current line and word live just for that pass.
 * Alignment and colour can change later without a rebuild, since they walk the children the last
 * layout left.
 */
#include "qvlibrary/ExternalLibraries/tessfont.hpp"

#include "engine/display/Shapes.hpp"
#include "engine/files/Files.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <utf8.h>

namespace qv {

using engine::Table;
using engine::TablePtr;
using engine::Value;

// ---- UTF-8 -------------------------------------------------------------------------------------

int utf8AnnouncedLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 could only start overlong forms, and bytes above 0xF4 would go beyond
    // 0x10FFFF, so both fall through to 0, as continuation bytes do.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The views in the result point into `text`, which has to outlive them. Taking the first byte
// unconditionally guarantees progress even on a stray continuation byte. The bytes E2 82 AC give
// one character with code 0x20AC; 41 80 also gives one character, but 0x41 announces one byte and
// two were found, so its code stays 0.
std::vector<Utf8Char> utf8Characters(std::string_view text) {
    std::vector<Utf8Char> out;
    std::size_t i = 0;
    auto isContinuation = [&](std::size_t k) { return (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80; };
    while (i < text.size()) {
        std::size_t start = i++;
        while (i < text.size() && isContinuation(i))
            ++i;
        Utf8Char ch;
        ch.bytes = text.substr(start, i - start);
        int announced = utf8AnnouncedLength(static_cast<unsigned char>(text[start]));
        // A matching length is not enough: E0 80 80 has the three bytes it announces but is
        // overlong, so is_valid refuses it.
        if (announced > 0 && static_cast<std::size_t>(announced) == ch.bytes.size() &&
            utf8::is_valid(ch.bytes.begin(), ch.bytes.end())) {
            auto it = ch.bytes.begin();
            ch.code = utf8::next(it, ch.bytes.end());
        }
        out.push_back(ch);
    }
    return out;
}

// ---- the font record ---------------------------------------------------------------------------

namespace {

std::optional<double> toNumber(const Value& v) {
    if (v.isNumber()) return v.asNumber();
    if (!v.isString()) return std::nullopt;
    const std::string& s = v.asString();
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    // The whole text has to be a number: "12px" stops at 'p' and gives nothing, so callers use
    // their fallback instead of 12.
    if (end == s.c_str() || *end != '\0') return std::nullopt;
    return d;
}

double pairNumber(const TablePtr& pairs, const char* key, double fallback = 0) {
    return toNumber(pairs->get(key)).value_or(fallback);
}

bool isKeyChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
// '\r' counts as blank so that a line ending in CRLF does not carry it into its last unquoted
// value.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// One description line: its tag and its pairs.
std::string parseLine(std::string_view line, const TablePtr& pairs) {
    // Values are stored as texts and converted on use. `char id=65 x=10` returns the tag "char"
    // and sets id to "65" and x to "10".
    std::size_t i = 0;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    std::size_t tagStart = i;
    while (i < line.size() && isKeyChar(line[i]))
        ++i;
    std::string tag(line.substr(tagStart, i - tagStart));
    while (true) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        std::size_t keyStart = i;
        while (i < line.size() && isKeyChar(line[i]))
            ++i;
        // A key must touch its '='. At `x =5` or `a1=5` reading stops, and the pairs found before
        // it are kept.
        if (i == keyStart || i >= line.size() || line[i] != '=') break;
        std::string key(line.substr(keyStart, i - keyStart));
        ++i; // '='
        std::string value;
        if (i < line.size() && line[i] == '"') {
            std::size_t close = line.find('"', i + 1);
            // An unclosed quote takes the rest of the line as its value.
            if (close == std::string_view::npos) close = line.size();
            value = std::string(line.substr(i + 1, close - i - 1));
            i = close < line.size() ? close + 1 : close;
        } else {
            std::size_t valueStart = i;
            while (i < line.size() && !isBlank(line[i]))
                ++i;
            value = std::string(line.substr(valueStart, i - valueStart));
        }
        pairs->set(key, value);
    }
    return tag;
}

// Returns 0xFFFFFFFF, which lies outside the code point range, as the mark for "no usable code".
std::uint32_t codeOf(const TablePtr& pairs, const char* key) {
    double d = pairNumber(pairs, key, -1);
    // The negated comparison also catches NaN, which strtod can produce from the text "nan". A
    // missing key arrives as -1 and is refused here too.
    if (!(d >= 0) || d > 0x10FFFF) return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(d);
}

} // namespace

// The numeric keys answer 0, not nil, when `info` lacks them, because number() falls back to 0.
Value BitmapFont::get(std::string_view key) const {
    if (key == "info") return info;
    if (key == "base" || key == "lineHeight" || key == "size" || key == "outline" || key == "lineFillerY")
        return number(key);
    return {};
}

double BitmapFont::number(std::string_view key, double fallback) const {
    return toNumber(info->get(std::string(key))).value_or(fallback);
}

// The pointer aims into the map: it stays good while other entries are added, but not after its
// own entry is erased or the font is gone.
const BitmapFont::Char* BitmapFont::character(std::uint32_t code) const {
    auto it = chars.find(code);
    return it == chars.end() ? nullptr : &it->second;
}

const BitmapFont::Sprite* BitmapFont::sprite(std::uint32_t code) const {
    auto it = sprites.find(code);
    return it == sprites.end() ? nullptr : &it->second;
}

// Uses find at both levels, so a lookup adds no empty entries and a missing pair stays distinct
// from an amount of 0.
std::optional<double> BitmapFont::kerning(std::uint32_t first, std::uint32_t second) const {
    auto a = kernings.find(first);
    if (a == kernings.end()) return std::nullopt;
    auto b = a->second.find(second);
    if (b == a->second.end()) return std::nullopt;
    return b->second;
}

Value BitmapGlyph::get(std::string_view key) const {
    // An unmarked glyph answers nil, not false.
    if (key == "unchangeableColor") return unchangeableColor ? Value(true) : Value();
    return Image::get(key);
}

// Line order matters. A page line copies scaleW and scaleH from what has been merged into `info`
// so far, so the common line has to come first; it also empties the page's frame list, so it has
// to precede the chars that use the page.
BitmapFontPtr tessfont::parse(std::string_view description) {
    auto font = std::make_shared<BitmapFont>();
    std::size_t pos = 0;
    // The `<=` lets an empty description or a trailing newline yield one last empty line, whose
    // empty tag matches no branch. After the last line `pos` is size + 1, which ends the loop.
    while (pos <= description.size()) {
        std::size_t end = description.find('\n', pos);
        if (end == std::string_view::npos) end = description.size();
        std::string_view line = description.substr(pos, end - pos);
        pos = end + 1;
        auto pairs = Table::make();
        std::string tag = parseLine(line, pairs);
        if (tag == "info" || tag == "common") {
            for (const auto& [k, v] : *pairs)
                font->info->set(k, v);
        } else if (tag == "page") {
            double id = pairNumber(pairs, "id", -1);
            // Limits how far an id can grow the page list. A missing, negative or NaN id skips the
            // line.
            if (!(id >= 0) || id > 4096) continue;
            auto index = static_cast<std::size_t>(id);
            // Pages may arrive out of order. Gaps are filled with empty pages, which load() passes
            // over because they have no frames.
            if (font->spritesheets.size() <= index) font->spritesheets.resize(index + 1);
            auto& page = font->spritesheets[index];
            page.file = pairs->get("file").stringOr("");
            page.frames.clear();
            page.sheetContentWidth = font->number("scaleW");
            page.sheetContentHeight = font->number("scaleH");
        } else if (tag == "char") {
            std::uint32_t code = codeOf(pairs, "id");
            if (code == 0xFFFFFFFFu) continue;
            pairs->set("letter", static_cast<double>(code));
            BitmapFont::Char ch;
            ch.pairs = pairs;
            ch.x = pairNumber(pairs, "x");
            ch.y = pairNumber(pairs, "y");
            ch.width = pairNumber(pairs, "width");
            ch.height = pairNumber(pairs, "height");
            ch.xoffset = pairNumber(pairs, "xoffset");
            ch.yoffset = pairNumber(pairs, "yoffset");
            ch.xadvance = pairNumber(pairs, "xadvance");
            double page = pairNumber(pairs, "page");
            // Unlike a page line with a bad id, a char with an unusable page number is kept and
            // assigned to page 0.
            ch.page = (page >= 0 && page <= 4096) ? static_cast<int>(page) : 0;
            // When a code is defined twice, the earlier sprite must go first, or a second
            // definition without area would still draw the old glyph. The old frame stays in the
            // page's list, so the numbers of the other frames do not shift.
            font->sprites.erase(code);
            if (ch.drawable()) {
                auto index = static_cast<std::size_t>(ch.page);
                if (font->spritesheets.size() <= index) font->spritesheets.resize(index + 1);
                auto& frames = font->spritesheets[index].frames;
                engine::SheetFrame frame;
                frame.x = ch.x;
                frame.y = ch.y;
                frame.width = ch.width;
                frame.height = ch.height;
                frames.push_back(frame);
                // Both numbers are 1-based, and the size is read after the push: the third frame
                // on page 0 is stored as {1, 3}.
                font->sprites[code] = {ch.page + 1, static_cast<int>(frames.size())};
            }
            // Characters without area, such as a typical space, are stored as well, because layout
            // needs their xadvance.
            font->chars[code] = ch;
        } else if (tag == "kerning") {
            std::uint32_t first = codeOf(pairs, "first"), second = codeOf(pairs, "second");
            if (first == 0xFFFFFFFFu || second == 0xFFFFFFFFu) continue;
            font->kernings[first][second] = pairNumber(pairs, "amount");
        }
    }
    if (font->chars.empty()) return nullptr;
    return font;
}

// `path` is joined to the file names by plain concatenation, so a folder has to be given with its
// trailing separator.
BitmapFontPtr tessfont::load(const std::string& fntFile, const std::string& path) {
    const std::string full = engine::files::pathFor(path + fntFile, engine::files::Folder::Resource);
    engine::files::Result error;
    auto contents = engine::files::readFile(full, &error);
    if (!contents) throw std::runtime_error("tessfont: cannot read the font description " + full);
    auto font = parse(*contents);
    if (!font) return nullptr;
    for (std::size_t i = 0; i < font->spritesheets.size(); ++i) {
        auto& page = font->spritesheets[i];
        // No glyph refers to such a page, so its image is not requested and its sheet stays null.
        if (page.frames.empty()) continue;
        // The frames keep their list order, since the frame numbers in `sprites` count along it.
        auto frames = Table::make();
        for (const auto& f : page.frames)
            frames->push(Table::of({{"x", f.x}, {"y", f.y}, {"width", f.width}, {"height", f.height}}));
        auto options = Table::of({{"frames", frames}});
        if (page.sheetContentWidth > 0 && page.sheetContentHeight > 0) {
            options->set("sheetContentWidth", page.sheetContentWidth);
            options->set("sheetContentHeight", page.sheetContentHeight);
        }
        page.sheet = engine::ImageSheet::load(path + page.file, options, engine::files::Folder::Resource);
        if (!page.sheet)
            throw std::runtime_error("tessfont: cannot load the page image " + path + page.file + " of " +
                                     full);
    }
    return font;
}

// ---- the text object ---------------------------------------------------------------------------

namespace {

// Gives no colour unless the value is a table of exactly 3 or 4 numbers; the glyph then stays
// unmarked and takes the text's colour.
std::optional<engine::Color> colorOf(const Value& v) {
    auto t = v.tableOr();
    if (!t) return std::nullopt;
    std::vector<double> components;
    for (const auto& c : t->listValues()) {
        if (!c.isNumber()) return std::nullopt;
        components.push_back(c.asNumber());
    }
    if (components.size() != 3 && components.size() != 4) return std::nullopt;
    return engine::colorFromComponents(components);
}

std::string textOf(const Value& v) {
    if (v.isNil()) return {};
    return v.toString();
}

double alignAnchor(const std::string& align) {
    if (align == "center") return 0.5;
    if (align == "right") return 1;
    return 0;
}

} // namespace

// The open word is not part of the line until placeWord inserts it, so the wrapping tests add
// wordWidth() to this.
double BitmapString::lineWidth() const {
    return currentLine_ ? currentLine_->localBounds().width() : 0;
}
double BitmapString::wordWidth() const {
    return currentWord_ ? currentWord_->localBounds().width() : 0;
}

// Makes the new line current but leaves the pens alone, so callers must reset linePen_ themselves.
// Taking off the bounds' minimum puts the fresh line's top edge at lineHeight * s * linesMade_:
// with lineHeight 40 and s 0.5, the third line starts at 40.
void BitmapString::newLine() {
    if (!rawFont_) return;
    const double s = scale_;
    auto line = std::make_shared<engine::Group>();
    // The absolute value is needed because a description can hold a negative size.
    const double fillerHeight = std::abs(rawFont_->number("size")) * s;
    auto filler = std::make_shared<engine::Rect>(1, fillerHeight);
    filler->setVisible(false);
    filler->setPosition(0.5, rawFont_->number("lineFillerY") * s + fillerHeight / 2);
    line->insert(filler);
    engine::Bounds b = line->localBounds();
    line->setPosition(-b.xMin, rawFont_->number("lineHeight") * s * linesMade_ - b.yMin);
    insert(line);
    ++linesMade_;
    currentLine_ = line;
}

// The previous word is simply let go here, so it has to be placed first if it is to be shown.
void BitmapString::newWord() {
    currentWord_ = std::make_shared<engine::Group>();
}

// Glyphs sit in their word relative to the baseline, and this converts to line coordinates: the
// word's left edge goes to linePen_ and its top to base * scale_ + wordTop_. With base 20, scale
// 0.5 and a highest glyph at yoffset 4, wordTop_ is -8 and the word's top lands at 10 - 8 = 2.
void BitmapString::placeWord(bool lineBreak) {
    if (!currentLine_ || !currentWord_) return;
    engine::Bounds b = currentWord_->localBounds();
    double bx = b.empty() ? 0 : b.xMin, by = b.empty() ? 0 : b.yMin;
    currentWord_->setPosition(linePen_ - bx, rawFont_->number("base") * scale_ + wordTop_ - by);
    currentLine_->insert(currentWord_);
    if (lineBreak) {
        newLine();
        linePen_ = 0;
        wordPen_ = 0;
    }
}

// Rebuilds the children from the stored values. The group's own scale is held at 1 while widths
// are measured and put back at the end, when the anchor is applied again over the new children.
// With no font, or a base that is not positive, the backing rectangle is the sole child.
void BitmapString::layout() {
    laidOut_ = true;
    const double ax = anchorX(), ay = anchorY(), sx = xScale(), sy = yScale();
    setXScale(1);
    setYScale(1);
    while (numChildren() > 0)
        remove(numChildren());
    linesMade_ = 0;
    scale_ = 0;
    currentLine_.reset();
    currentWord_.reset();

    const double base = rawFont_ ? rawFont_->number("base") : 0;
    if (rawFont_ && base > 0) {
        const BitmapFont& font = *rawFont_;
        // With base 32, a size of 33 gives a scale of 1, and a size of 32 gives 31/32, about 0.97.
        const double s = (rawSize_.value_or(base) - 1) / base;
        const double outline = font.number("outline");
        scale_ = s;
        newLine();
        newWord();
        linePen_ = wordPen_ = wordTop_ = 0;
        std::optional<std::uint32_t> previous;
        std::size_t byteCount = 0;
        // The count starts at 1 because newLine() puts the filler rectangle into the line first.
        auto lineHoldsWord = [&] { return currentLine_->numChildren() > 1; };
        // The word is placed at the old linePen_ before its advance is added. After a line break
        // placeWord has already zeroed both pens, so the addition leaves linePen_ at 0.
        auto closeWord = [&](bool lineBreak) {
            placeWord(lineBreak);
            newWord();
            wordTop_ = 0;
            linePen_ += wordPen_;
            wordPen_ = 0;
        };
        for (const auto& ch : utf8Characters(rawText_)) {
            byteCount += ch.bytes.size();
            const std::uint32_t code = ch.code;
            if (code == 32 || code == 10) {
                const auto* c = font.character(code);
                // A blank moves the pen but makes no glyph, so its advance does not count in
                // wordWidth() and cannot push the word over the limit.
                wordPen_ += (c ? c->xadvance : 0) * s;
                // The finished word is still unplaced, so starting a line here moves it whole.
                // With a limit of 100, a line of 70 and a word of 40 make 110 and wrap. A line
                // holding just its filler is not left, as moving the word would gain no room.
                if (rawMaxWidth_ && lineHoldsWord() && lineWidth() + wordWidth() > *rawMaxWidth_) {
                    newLine();
                    linePen_ = 0;
                }
                previous = code;
                closeWord(code == 10);
                continue;
            }
            // Code 0 marks malformed bytes. They are skipped, yet byteCount already includes them,
            // so later colour positions stay right.
            const auto* c = code == 0 ? nullptr : font.character(code);
            if (!c) continue; // characters the font lacks take no room
            if (c->drawable()) {
                const auto* sp = font.sprite(code);
                engine::ImageSheetPtr sheet;
                if (sp && sp->spritesheet >= 1 &&
                    static_cast<std::size_t>(sp->spritesheet) <= font.spritesheets.size())
                    sheet = font.spritesheets[sp->spritesheet - 1].sheet;
                // The sheet is null when the font was parsed but not loaded. No glyph is made
                // then, but the advance below still moves the pen.
                if (sheet) {
                    auto glyph = std::make_shared<BitmapGlyph>(sheet, sp->frame, c->width, c->height);
                    glyph->setXScale(s);
                    glyph->setYScale(s);
                    // Checks the limit before the glyph joins the word: 60 placed, 30 in the word
                    // and 15 for the glyph exceed 100. If the line already holds words, the open
                    // word moves down; if not, the word is longer than a line and is cut.
                    // Requiring a glyph in the word lets a single glyph wider than the limit be
                    // placed anyway.
                    if (rawMaxWidth_ && currentWord_->numChildren() > 0 &&
                        lineWidth() + wordWidth() + c->width * s > *rawMaxWidth_) {
                        if (!lineHoldsWord()) {
                            closeWord(true); // the word is split before this glyph
                        } else {
                            newLine(); // the unplaced word moves to a new line
                            // wordPen_ is kept, since the glyphs already in the word were
                            // positioned up to it.
                            linePen_ = 0;
                        }
                    }
                    // `previous` changes on a blank or an inserted glyph, so kerning looks past
                    // other characters that draw nothing.
                    if (previous)
                        if (auto k = font.kerning(*previous, code)) wordPen_ += *k * s;
                    const double gx = c->xoffset * s + wordPen_;
                    // Measured from the baseline with y growing downwards: yoffset 4, base 20 and
                    // s 0.5 give -8, which is above it.
                    const double gy = (c->yoffset - base) * s;
                    glyph->setPosition(gx + c->width * s / 2, gy + c->height * s / 2);
                    wordTop_ = std::min(wordTop_, gy);
                    if (colorForCharacter_) {
                        // byteCount already includes this character. In "aé" the "é" takes bytes 2
                        // and 3, so its colour is looked up under 3.
                        if (auto color = colorOf(colorForCharacter_->get(static_cast<double>(byteCount)))) {
                            glyph->setFillColor(*color);
                            // Without the mark, the recolour() at the end of the layout would
                            // overwrite this colour.
                            glyph->unchangeableColor = true;
                        }
                    }
                    currentWord_->insert(glyph);
                    previous = code;
                }
            }
            // Half the outline widens the step: xadvance 10, outline 2 and s 0.5 move the pen by
            // 5.5.
            wordPen_ += (c->xadvance + outline * 0.5) * s;
        }
        // No blank follows the last word to close it, so its limit test and placing happen here.
        if (rawMaxWidth_ && lineWidth() + wordWidth() > *rawMaxWidth_) {
            newLine();
            linePen_ = 0;
            wordPen_ = 0;
        }
        placeWord(false);
    }

    // The invisible backing rectangle, centred vertically on the lines.
    engine::Bounds lines = localBounds();
    const double w = rawMaxWidth_.value_or(lines.width());
    const double h = rawMaxHeight_.value_or(lines.height());
    auto backing = std::make_shared<engine::Rect>(w, h);
    backing->setVisible(false);
    backing->setAlpha(0);
    backing->setY(lines.empty() ? 0 : lines.center().y);
    // Has to be inserted last, because backing() returns the last child.
    insert(backing);

    currentLine_.reset();
    currentWord_.reset();
    applyAlign();
    recolour(*this);
    setAnchor(ax, ay);
    setXScale(sx);
    setYScale(sy);
}

// Puts the chosen fraction of each line's width at x = 0. A line with bounds 0 to 80 gets x = -40
// when centred and -80 when right-aligned. The backing rectangle gets the same effect from its
// horizontal anchor at x = 0.
void BitmapString::applyAlign() {
    const double a = alignAnchor(rawAlign_);
    for (const auto& child : children()) {
        child->setAnchorX(a);
        if (auto line = std::dynamic_pointer_cast<engine::Group>(child)) {
            engine::Bounds b = line->localBounds();
            if (b.empty()) continue;
            line->setX(-(b.xMin + a * b.width()));
        } else {
            child->setX(0);
        }
    }
}

// Descends through lines and words to the glyphs. BitmapGlyph must be tested before Image, its
// base class, or marked glyphs would lose their own colour in the Image branch.
void BitmapString::recolour(engine::Group& group) {
    for (const auto& child : group.children()) {
        if (auto glyph = std::dynamic_pointer_cast<BitmapGlyph>(child)) {
            if (!glyph->unchangeableColor) glyph->setFillColor(rawColor_);
        } else if (auto image = std::dynamic_pointer_cast<engine::Image>(child)) {
            image->setFillColor(rawColor_);
        } else if (auto g = std::dynamic_pointer_cast<engine::Group>(child)) {
            recolour(*g);
        } else if (auto shape = std::dynamic_pointer_cast<engine::Shape>(child)) {
            shape->setFillColor(rawColor_);
        }
    }
}

void BitmapString::setText(const std::string& text) {
    // laidOut_ is needed because the stored text starts empty: a first call with "" must still
    // build the children.
    if (laidOut_ && text == rawText_) return;
    rawText_ = text;
    layout();
}

void BitmapString::setFont(BitmapFontPtr font) {
    rawFont_ = std::move(font);
    layout();
}

void BitmapString::setSize(double size) {
    rawSize_ = size;
    layout();
}

void BitmapString::setAlign(const std::string& align) {
    // Wrapping does not depend on the alignment, so moving the existing lines is enough.
    rawAlign_ = align;
    applyAlign();
}

void BitmapString::setFillColor(const std::vector<double>& components) {
    // Any other number of components leaves the colour unchanged.
    if (components.size() < 3 || components.size() > 4) return;
    rawColor_ = engine::Color{static_cast<float>(components[0]), static_cast<float>(components[1]),
                              static_cast<float>(components[2]),
                              components.size() == 4 ? static_cast<float>(components[3]) : 1.0f};
    recolour(*this);
}

std::vector<engine::GroupPtr> BitmapString::lines() const {
    std::vector<engine::GroupPtr> out;
    for (const auto& child : children())
        if (auto g = std::dynamic_pointer_cast<engine::Group>(child)) out.push_back(g);
    return out;
}

engine::DisplayObjectPtr BitmapString::backing() const {
    return numChildren() ? child(numChildren()) : nullptr;
}

Value BitmapString::get(std::string_view key) const {
    if (key == "text") return rawText_;
    if (key == "font" && rawFont_) return Value(std::static_pointer_cast<engine::Object>(rawFont_));
    if (key == "size" && rawSize_) return *rawSize_;
    if (key == "align") return rawAlign_;
    if (key == "maxWidth" && rawMaxWidth_) return *rawMaxWidth_;
    if (key == "maxHeight" && rawMaxHeight_) return *rawMaxHeight_;
    if (key == "color")
        return Table::list(
            {double(rawColor_.r), double(rawColor_.g), double(rawColor_.b), double(rawColor_.a)});
    return Group::get(key);
}

bool BitmapString::set(std::string_view key, const Value& value) {
    if (key == "text") {
        setText(textOf(value));
        return true;
    }
    if (key == "font") {
        setFont(value.asObjectOf<BitmapFont>());
        return true;
    }
    if (key == "size") {
        if (!value.isNumber()) return false;
        setSize(value.asNumber());
        return true;
    }
    if (key == "align") {
        setAlign(value.stringOr("left"));
        return true;
    }
    // Stored values without a setter are stored (they apply at the next layout).
    if (key == "maxWidth" && rawMaxWidth_ && value.isNumber()) {
        rawMaxWidth_ = value.asNumber();
        return true;
    }
    if (key == "maxHeight" && rawMaxHeight_ && value.isNumber()) {
        rawMaxHeight_ = value.asNumber();
        return true;
    }
    // maxWidth and maxHeight also end up here when no limit is stored or the new value is not a
    // number.
    return Group::set(key, value);
}

// Fills the fields directly instead of calling the setters, so that one layout serves them all.
// Anchor and character colours have to be set before it, as layout reads them.
BitmapStringPtr tessfont::newString(const TablePtr& params) {
    auto object = std::make_shared<BitmapString>();
    object->setAnchorChildren(true);
    object->setAnchor(0.5, 0.5);
    TablePtr p = params ? params : Table::make();
    object->rawFont_ = p->get("font").asObjectOf<BitmapFont>();
    object->rawText_ = textOf(p->get("text"));
    // Without a numeric fontSize the font's base is used, so the scale becomes (base - 1) / base.
    if (p->get("fontSize").isNumber())
        object->rawSize_ = p->get("fontSize").asNumber();
    else if (object->rawFont_)
        object->rawSize_ = object->rawFont_->number("base");
    object->rawAlign_ = p->get("align").stringOr("left");
    double width = p->get("width").numberOr(0), height = p->get("height").numberOr(0);
    // A width or height of 0, or one left out, means no limit.
    if (width != 0) object->rawMaxWidth_ = width;
    if (height != 0) object->rawMaxHeight_ = height;
    object->colorForCharacter_ = p->get("colorForCharacter").tableOr();
    object->layout();
    if (p->get("x").isNumber()) object->setX(p->get("x").asNumber());
    if (p->get("y").isNumber()) object->setY(p->get("y").asNumber());
    if (auto parent = p->get("parent").asObjectOf<engine::Group>()) parent->insert(object);
    return object;
}

} // namespace qv
