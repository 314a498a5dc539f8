#pragma once
// Text objects: a text in a font at a size, one colour, aligned left, center or right, broken
// into lines at "\n" and, with a box width, wrapped at word boundaries (a word longer than the
// width is broken between characters). Sizes are content units; the text is rasterised with
// SDL_ttf at the display's pixel density and drawn as one textured quad.
//
// Fonts: "native.systemFont" (and no font) is DejaVu Sans, "native.systemFontBold" DejaVu Sans
// Bold; any other name is a font file: an absolute path, or a name in the resource folder (tried
// as given, then with ".ttf" and ".otf"). A font that cannot be found falls back to DejaVu Sans
// with a warning naming it. Opened fonts are cached per (file, pixel size).
//
// The box: with a width, the text is width wide and aligned inside it; without, the box is as
// wide as the longest line. With a height, the box is that high (lines below it are cut);
// without, it is as high as the lines. The geometry is centred on the origin like every object.

#include "engine/display/DisplayObject.hpp"
#include "engine/display/Texture.hpp"
#include "engine/files/Files.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Group;

inline constexpr const char* kSystemFont = "native.systemFont";
inline constexpr const char* kSystemFontBold = "native.systemFontBold";
/// The size of a text made without one (content units).
inline constexpr double kDefaultFontSize = 14;

enum class TextAlign { Left, Center, Right };
/// "left", "center" (or "centre"), "right"; anything else is Left.
TextAlign textAlignFromName(std::string_view name);
const char* textAlignName(TextAlign align);

/// The font file a font name stands for (see the header comment).
std::string fontFileFor(const std::string& fontName, files::Folder folder = files::Folder::Resource);

struct TextOptions {
    std::string text;
    double x = 0, y = 0;
    double width = 0, height = 0; // 0: fit the text
    std::string font;             // "" = kSystemFont
    double fontSize = kDefaultFontSize;
    TextAlign align = TextAlign::Left;
    files::Folder folder = files::Folder::Resource;
};

/// The measured box of a text in content units, and its lines after wrapping.
struct TextLayout {
    double width = 0, height = 0;
    double lineHeight = 0;
    std::vector<std::string> lines;
    std::vector<double> lineWidths;
};

class Text : public DisplayObject {
public:
    explicit Text(TextOptions options);

    std::string_view typeName() const override { return "text"; }

    const std::string& text() const { return options_.text; }
    void setText(std::string text);
    double fontSize() const { return options_.fontSize; }
    void setFontSize(double size);
    const std::string& font() const { return options_.font; }
    void setFont(std::string font);
    TextAlign align() const { return options_.align; }
    void setAlign(TextAlign align);
    /// The box width the text wraps at (0: no box, one line per "\n").
    double boxWidth() const { return options_.width; }

    bool setFillColor(const std::vector<double>& components);
    void setFillColor(Color c) { color_ = c; }
    Color fillColor() const { return color_; }

    double width() const override { return layout().width; }
    double height() const override { return layout().height; }
    Bounds localBounds() const override;
    void draw(Canvas& canvas, const DrawState& state) const override;

    /// The lines and sizes as laid out now.
    const TextLayout& layout() const;

    /// Embossed text: a highlight copy one content unit below right and a shadow copy one unit
    /// above left, drawn under the text, so it looks pressed into the background.
    struct Emboss {
        Color highlight{1, 1, 1, 1};
        Color shadow{0, 0, 0, 1};
    };
    bool isEmbossed() const { return emboss_.has_value(); }
    void setEmbossed(bool embossed);
    /// Sets the emboss colours (and makes the text embossed).
    void setEmbossColor(const Emboss& colors) { emboss_ = colors; }
    /// From a record {highlight = {r, g, b, a}, shadow = {r, g, b, a}} (components 0..1, 3 or 4 of
    /// them; a missing part keeps its colour). False when a given colour is not such a list.
    bool setEmbossColor(const TablePtr& colors);
    std::optional<Emboss> emboss() const { return emboss_; }

    /// Adds "text", "size" and "fontSize", "align", "font", "fill"; "text", "size", "fontSize",
    /// "align" can be set.
    Value get(std::string_view key) const override;
    bool set(std::string_view key, const Value& value) override;

private:
    void invalidate();
    void ensureRaster(double pixelsPerUnit) const;

    TextOptions options_;
    Color color_;
    mutable bool layoutValid_ = false;
    mutable TextLayout layout_;
    mutable TexturePtr raster_;
    mutable double rasterScale_ = 0;
    std::optional<Emboss> emboss_;
};

using TextPtr = std::shared_ptr<Text>;

/// Lays a text out (without making an object): its box in content units and its lines.
TextLayout measureText(const std::string& text, const std::string& font, double fontSize,
                       double wrapWidth = 0, files::Folder folder = files::Folder::Resource);

/// A new text, inserted into `parent` (nullptr: the current runtime's stage, when there is one).
TextPtr newText(Group* parent, const TextOptions& options);
/// A new text from a parameter record {text, x, y, width, height, font, fontSize, align, parent}.
TextPtr newText(const TablePtr& params);

/// The program's text constructor: by default newText(params). The library may replace it (a
/// bitmap-font text, say); every later makeText() call reaches the replacement.
using TextConstructor = std::function<DisplayObjectPtr(const TablePtr& params)>;
TextConstructor& textConstructor();
void resetTextConstructor();
DisplayObjectPtr makeText(const TablePtr& params);

/// Reads a font's file on a worker, ahead of its first use: the first text measured or drawn in
/// it then opens the face from memory on the frame thread instead of reading the file there.
void prefetchFont(const std::string& fontName, files::Folder folder = files::Folder::Resource);

/// Closes every cached font (tests; the program ends with them open).
void closeCachedFonts();

} // namespace engine
