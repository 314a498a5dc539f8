#pragma once
// Bitmap fonts: reads ".fnt" font descriptions in the AngelCode bitmap-font text format with
// their page images, and lays texts out with them as display groups of glyph images.
//
// A description is one record per line: a tag ("info", "common", "page", "char", "kerning"; other
// tags are ignored) followed by key=value pairs, a value being a double-quoted text or a run of
// non-blank characters. The "info" and "common" pairs are merged into `info`; each "page" names a
// page image; each "char" gives a glyph's rectangle on its page and its metrics; each "kerning"
// the advance correction of a pair of code points.
//
// The text object (BitmapString) is a group holding one group per line (its filler rectangle
// first, then its words, each a group of glyph images) and, last, an invisible backing rectangle.
// Its children are anchored as one block by its anchor (the centre by default). The size scales
// the glyphs by (size - 1) / base, so a size equal to the font's base draws slightly smaller than
// the font's pixels. Glyphs given a colour of their own through `colorForCharacter` keep it when
// the whole text is recoloured with setFillColor.

#include "engine/core/Value.hpp"
#include "engine/display/Geometry.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Image.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

/// The characters of a UTF-8 text as the bitmap fonts read them: each is a lead byte with the
/// continuation bytes (0x80..0xBF) that follow it (a stray continuation run counts as one
/// character). `code` is the code point, or 0 when the byte length differs from what the lead byte
/// announces or the sequence is malformed.
struct Utf8Char {
    std::string_view bytes;
    std::uint32_t code = 0;
};
std::vector<Utf8Char> utf8Characters(std::string_view text);
/// How many bytes a lead byte announces: 1 below 0x80, 2 for 0xC2..0xDF, 3 for 0xE0..0xEF, 4 for
/// 0xF0..0xF4, 0 for any other byte.
int utf8AnnouncedLength(unsigned char lead);

/// A loaded bitmap font (the font record).
class BitmapFont : public engine::Object {
public:
    struct Page {
        std::string file;
        /// Glyph rectangles in page pixels, in file order.
        std::vector<engine::SheetFrame> frames;
        double sheetContentWidth = 0, sheetContentHeight = 0;
        /// The image sheet of the page image (null for a page without drawable glyphs).
        engine::ImageSheetPtr sheet;
    };
    struct Char {
        /// Every pair of the char line, plus `letter` (the code point).
        engine::TablePtr pairs;
        double x = 0, y = 0, width = 0, height = 0, xoffset = 0, yoffset = 0, xadvance = 0;
        int page = 0;
        bool drawable() const { return width > 0 && height > 0; }
    };
    struct Sprite {
        int spritesheet = 0; ///< 1-based page index
        int frame = 0;       ///< 1-based index in the page's frames
    };

    std::string_view typeName() const override { return "bitmapFont"; }
    /// "info" (the merged record), "base", "lineHeight", "size", "outline", "lineFillerY".
    engine::Value get(std::string_view key) const override;

    /// A numeric pair of `info` (texts are converted); `fallback` when absent or not a number.
    double number(std::string_view key, double fallback = 0) const;
    const Char* character(std::uint32_t code) const;
    const Sprite* sprite(std::uint32_t code) const;
    /// The kerning amount of a pair, if any.
    std::optional<double> kerning(std::uint32_t first, std::uint32_t second) const;

    engine::TablePtr info = engine::Table::make();
    std::vector<Page> spritesheets;
    std::map<std::uint32_t, Char> chars;
    std::map<std::uint32_t, Sprite> sprites;
    std::map<std::uint32_t, std::map<std::uint32_t, double>> kernings;
};
using BitmapFontPtr = std::shared_ptr<BitmapFont>;

/// A glyph image; `unchangeableColor` marks one tinted by a per-character colour.
class BitmapGlyph : public engine::Image {
public:
    using engine::Image::Image;
    bool unchangeableColor = false;
    engine::Value get(std::string_view key) const override;
};

/// The text object of a bitmap font.
class BitmapString : public engine::Group {
public:
    BitmapString() = default;
    std::string_view typeName() const override { return "bitmapString"; }

    const std::string& text() const { return rawText_; }
    /// Lays the text out again unless it equals the text shown.
    void setText(const std::string& text);
    const BitmapFontPtr& font() const { return rawFont_; }
    /// Stores the font and lays the text out again.
    void setFont(BitmapFontPtr font);
    std::optional<double> size() const { return rawSize_; }
    /// Stores the size and lays the text out again.
    void setSize(double size);
    const std::string& align() const { return rawAlign_; }
    /// Aligns the lines ("left", "center", "right"; anything else acts as "left") without a new
    /// layout.
    void setAlign(const std::string& align);
    /// 3 or 4 components; passes the colour to every glyph not marked unchangeableColor.
    void setFillColor(const std::vector<double>& components);
    engine::Color color() const { return rawColor_; }
    std::optional<double> maxWidth() const { return rawMaxWidth_; }
    std::optional<double> maxHeight() const { return rawMaxHeight_; }
    /// Colours by byte position (1-based position of a character's last byte).
    void setColorForCharacter(engine::TablePtr colors) { colorForCharacter_ = std::move(colors); }

    /// Layout steps: start a new line / a new empty word.
    void newLine();
    void newWord();
    const engine::GroupPtr& currentLine() const { return currentLine_; }
    const engine::GroupPtr& currentWord() const { return currentWord_; }

    /// The line groups of the last layout, top to bottom.
    std::vector<engine::GroupPtr> lines() const;
    /// The backing rectangle (the last child).
    engine::DisplayObjectPtr backing() const;
    /// The scale factor of the last layout ((size - 1) / base; 0 without a font).
    double glyphScale() const { return scale_; }

    /// "text", "font", "size", "align", "color", "maxWidth", "maxHeight" read the stored values
    /// (when they hold one); "text", "font", "size", "align" assign through the setters,
    /// "maxWidth" and "maxHeight" are stored when they hold a value; the rest is the group's.
    engine::Value get(std::string_view key) const override;
    bool set(std::string_view key, const engine::Value& value) override;

private:
    friend struct tessfont;
    void layout();
    void applyAlign();
    void recolour(engine::Group& group);
    void placeWord(bool lineBreak);
    double lineWidth() const;
    double wordWidth() const;

    std::string rawText_;
    bool laidOut_ = false;
    BitmapFontPtr rawFont_;
    std::optional<double> rawSize_;
    std::string rawAlign_ = "left";
    engine::Color rawColor_{1, 1, 1, 1};
    std::optional<double> rawMaxWidth_, rawMaxHeight_;
    engine::TablePtr colorForCharacter_;

    engine::GroupPtr currentLine_, currentWord_;
    int linesMade_ = 0;
    double scale_ = 0;
    double linePen_ = 0, wordPen_ = 0, wordTop_ = 0;
};
using BitmapStringPtr = std::shared_ptr<BitmapString>;

/// The unit "ExternalLibraries.tessfont".
struct tessfont {
    /// Reads the description `path` + `fntFile` from the resource folder and the page images from
    /// `path` + each page's file. Null (the "false" result) when the description holds no char
    /// line. Throws std::runtime_error when the description cannot be read or a page image with
    /// glyphs cannot be loaded.
    static BitmapFontPtr load(const std::string& fntFile, const std::string& path = {});
    /// Parses description text (what load reads); page images are not loaded.
    static BitmapFontPtr parse(std::string_view description);
    /// A new text object: `font` (a font record), `text`, `x`, `y`, `parent`, `width`, `height`,
    /// `fontSize`, `align`, `colorForCharacter`.
    static BitmapStringPtr newString(const engine::TablePtr& params);
    /// Does nothing (kept for callers that release the unit).
    static void destroy() {}
};

} // namespace qv
