#pragma once
// The placeholder pictures of the asset generator, drawn with cairo.
//
// Every frame is drawn as what it shows, by one of a small vocabulary of drawing kinds
// (button, nine-part panel piece, kitchen scene, fruit, oval, bottle, bowl, pan, star, coin,
// diamond, bar, soft dot, mascot part, tutorial mask, loading spinner ...); any of them may be
// drawn coated ("coat": batter or crumbs over the picture's own shape). Which kind draws a frame, and with
// which colours, comes from the manifest: its "art" rules map frame names (glob patterns, also
// matched against the sheet's module) to a style, and a frame may carry a style of its own as a
// trailing record. A frame shows a word only when its style gives one ("word").
#include <cairo.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <string>

namespace assetgen {

using Json = nlohmann::ordered_json;

/// The faces the words are drawn in (DejaVu, loaded from the font folder through FreeType).
class Fonts {
public:
    explicit Fonts(const std::filesystem::path& folder);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;
    cairo_font_face_t* bold() const { return bold_; }

private:
    void* library_ = nullptr;
    void* face_ = nullptr;
    cairo_font_face_t* bold_ = nullptr;
};

/// The style of one frame: every rule of `rules` whose "match" pattern (or any of its list of
/// patterns) fits the frame's name
/// (and whose optional "sheet" pattern fits the module) merged in order, then the frame's own
/// `hints`; the "match" and "sheet" keys are left out.
Json styleFor(const Json& rules, const std::string& module, const std::string& name, const Json& hints);

/// True when `text` fits the glob `pattern` ("*" any run, "?" one character).
bool globMatch(const std::string& pattern, const std::string& text);

/// The word a style shows, empty for none.
std::string wordOf(const Json& style);

/// Draws one picture of `width` by `height` at (x, y) of the surface behind `cr`, clipped to that
/// rectangle. With `words` false the word of the style is left out (the tests compare with it).
void paintFrame(cairo_t* cr, double x, double y, int width, int height, const Json& style, const Fonts& fonts,
                bool words = true);

/// Called with every word drawn (tests watch what is written).
void setWordObserver(std::function<void(const std::string&)> observer);

/// Writes the surface as a PNG; throws std::runtime_error on failure.
void writePng(cairo_surface_t* surface, const std::filesystem::path& path);

} // namespace assetgen
