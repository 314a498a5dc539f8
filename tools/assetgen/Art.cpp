#include "tools/assetgen/Art.hpp"

#include "game/assets/RecipientShape.hpp"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace assetgen {

namespace {

constexpr double kPi = std::numbers::pi;

std::function<void(const std::string&)>& wordObserver() {
    static std::function<void(const std::string&)> observer;
    return observer;
}

// ---- colours ----------------------------------------------------------------------------------

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

Rgba rgb(int r, int g, int b, double a = 1) { return {r / 255.0, g / 255.0, b / 255.0, a}; }

/// "#rrggbb" or "#rrggbbaa"; anything else gives `fallback`.
Rgba parseColour(const Json& value, Rgba fallback) {
    if (!value.is_string()) return fallback;
    const std::string s = value.get<std::string>();
    if (s.size() != 7 && s.size() != 9) return fallback;
    if (s[0] != '#') return fallback;
    auto hex = [&](std::size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16); };
    try {
        return rgb(hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) / 255.0 : 1.0);
    } catch (const std::exception&) {
        return fallback;
    }
}

/// Darker below 1 (towards black), lighter above 1 (towards white).
Rgba shade(Rgba c, double f) {
    if (f <= 1) return {c.r * f, c.g * f, c.b * f, c.a};
    const double t = std::min(1.0, f - 1);
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

Rgba withAlpha(Rgba c, double a) { return {c.r, c.g, c.b, a}; }

void source(cairo_t* cr, Rgba c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// ---- style access -----------------------------------------------------------------------------

struct Style {
    const Json& j;
    Rgba colour(const char* key, Rgba fallback) const { return parseColour(j.value(key, Json()), fallback); }
    double number(const char* key, double fallback) const {
        auto it = j.find(key);
        return it != j.end() && it->is_number() ? it->get<double>() : fallback;
    }
    std::string text(const char* key, const std::string& fallback = "") const {
        auto it = j.find(key);
        return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
    }
    bool flag(const char* key) const {
        auto it = j.find(key);
        return it != j.end() && it->is_boolean() && it->get<bool>();
    }
};

// ---- paths ------------------------------------------------------------------------------------

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::max(0.0, std::min({r, w / 2, h / 2}));
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
}

void fillWith(cairo_t* cr, Rgba c) {
    source(cr, c);
    cairo_fill_preserve(cr);
}

void strokeWith(cairo_t* cr, Rgba c, double width) {
    source(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

/// How the frame being drawn outlines its shapes: the shade of the fill the outline takes and a
/// factor on its width. A pale picture shown on a pale ground (an ingredient on the recipe page's
/// cream cell) asks for a darker, wider outline through its style ("outlineShade",
/// "outlineWidth"); paintFrame sets it for the frame's drawing.
struct OutlineLook {
    double shade = 0.55, width = 1;
};
OutlineLook& outlineLook() {
    static thread_local OutlineLook look;
    return look;
}

/// Fills the current path with `c` and outlines it in a darker shade.
void fillOutlined(cairo_t* cr, Rgba c, double line = 1.5) {
    fillWith(cr, c);
    strokeWith(cr, shade(c, outlineLook().shade), line * outlineLook().width);
}

void verticalGradient(cairo_t* cr, double y0, double y1, Rgba top, Rgba bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

void shine(cairo_t* cr, double cx, double cy, double rx, double ry) {
    ellipse(cr, cx, cy, rx, ry);
    source(cr, rgb(255, 255, 255, 0.35));
    cairo_fill(cr);
}

void star(cairo_t* cr, double cx, double cy, double outer, double inner) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? inner : outer;
        const double a = -kPi / 2 + i * kPi / 5;
        if (i == 0) cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// ---- words ------------------------------------------------------------------------------------

/// How a word is fitted into its box: on one line or, with `lines` 2, broken at the space nearest
/// its middle onto two; when the letters at the size the box's height allows are too wide, they
/// are first narrowed down to `condense` of their width and only then made smaller.
struct WordFit {
    int lines = 1;
    double condense = 1;
};

/// Draws `word` centred in the box, as large as fits (at most `maxSize`), white with a dark rim
/// unless `ink` is given.
void drawWord(cairo_t* cr, const Fonts& fonts, const std::string& word, double x, double y, double w,
              double h, double maxSize, Rgba ink, Rgba rim, WordFit fit = {}) {
    if (word.empty() || w < 4 || h < 4) return;
    if (wordObserver()) wordObserver()(word);
    std::vector<std::string> lines{word};
    if (fit.lines == 2) {
        std::size_t best = std::string::npos;
        for (std::size_t i = word.find(' '); i != std::string::npos; i = word.find(' ', i + 1))
            if (best == std::string::npos ||
                std::abs(double(i) - word.size() / 2.0) < std::abs(double(best) - word.size() / 2.0))
                best = i;
        if (best != std::string::npos) lines = {word.substr(0, best), word.substr(best + 1)};
    }
    const double lineHeight = h / double(lines.size());
    cairo_save(cr);
    cairo_set_font_face(cr, fonts.bold());
    double size = std::min(maxSize, lineHeight * 0.72), narrow = 1;
    // The widest line's extents at a size; every line is drawn at the same size.
    auto widest = [&]() {
        double width = 0;
        for (const std::string& line : lines) {
            cairo_text_extents_t e;
            cairo_text_extents(cr, line.c_str(), &e);
            width = std::max(width, e.width);
        }
        return width;
    };
    for (;;) {
        cairo_set_font_size(cr, size);
        const double width = widest();
        if (width * narrow <= w * 0.9 || size <= 5) break;
        if (narrow > fit.condense) {
            narrow = std::max(fit.condense, w * 0.9 / width);
            continue;
        }
        size = std::max(5.0, size * 0.9);
    }
    // The lines' capitals share one height, so that a line without ascenders does not ride higher.
    cairo_text_extents_t capitals;
    cairo_text_extents(cr, "H", &capitals);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, std::max(1.5, size / 6));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        cairo_text_extents_t e;
        cairo_text_extents(cr, lines[i].c_str(), &e);
        const double top = y + lineHeight * double(i);
        const double ty = lines.size() == 1 ? top + (lineHeight - e.height) / 2 - e.y_bearing
                                            : top + (lineHeight - capitals.height) / 2 - capitals.y_bearing;
        cairo_save(cr);
        cairo_translate(cr, x + w / 2, ty);
        cairo_scale(cr, narrow, 1);
        cairo_move_to(cr, -e.width / 2 - e.x_bearing, 0);
        cairo_text_path(cr, lines[i].c_str());
        cairo_restore(cr);
    }
    source(cr, rim);
    cairo_stroke_preserve(cr);
    source(cr, ink);
    cairo_fill(cr);
    cairo_restore(cr);
}

// ---- glyph icons (drawn inside buttons and pictures) ----------------------------------------------

void icon(cairo_t* cr, const std::string& name, double cx, double cy, double s, Rgba ink) {
    if (name.empty()) return;
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const Rgba rim = rgb(40, 40, 40, 0.8);
    auto strokeBoth = [&](double width) {
        source(cr, rim);
        cairo_set_line_width(cr, width + 2);
        cairo_stroke_preserve(cr);
        source(cr, ink);
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
    };
    auto fillBoth = [&]() {
        source(cr, rim);
        cairo_set_line_width(cr, 2);
        cairo_stroke_preserve(cr);
        source(cr, ink);
        cairo_fill(cr);
    };
    const double r = s / 2;
    if (name == "cross") {
        cairo_move_to(cr, cx - r * 0.6, cy - r * 0.6);
        cairo_line_to(cr, cx + r * 0.6, cy + r * 0.6);
        cairo_move_to(cr, cx + r * 0.6, cy - r * 0.6);
        cairo_line_to(cr, cx - r * 0.6, cy + r * 0.6);
        strokeBoth(s * 0.18);
    } else if (name == "plus") {
        cairo_move_to(cr, cx - r * 0.65, cy);
        cairo_line_to(cr, cx + r * 0.65, cy);
        cairo_move_to(cr, cx, cy - r * 0.65);
        cairo_line_to(cr, cx, cy + r * 0.65);
        strokeBoth(s * 0.2);
    } else if (name == "pause") {
        cairo_rectangle(cr, cx - r * 0.5, cy - r * 0.6, r * 0.35, r * 1.2);
        cairo_rectangle(cr, cx + r * 0.15, cy - r * 0.6, r * 0.35, r * 1.2);
        fillBoth();
    } else if (name == "play" || name == "right" || name == "left" || name == "up") {
        // A filled triangle, its point along (ax, ay): right for play, left, or up.
        const double ax = name == "up" ? 0 : name == "left" ? -1 : 1, ay = name == "up" ? -1 : 0;
        const double px = -ay, py = ax; // across the point's way
        cairo_move_to(cr, cx - ax * r * 0.45 - px * r * 0.6, cy - ay * r * 0.45 - py * r * 0.6);
        cairo_line_to(cr, cx + ax * r * 0.6, cy + ay * r * 0.6);
        cairo_line_to(cr, cx - ax * r * 0.45 + px * r * 0.6, cy - ay * r * 0.45 + py * r * 0.6);
        cairo_close_path(cr);
        fillBoth();
    } else if (name == "back") {
        cairo_move_to(cr, cx + r * 0.6, cy);
        cairo_line_to(cr, cx - r * 0.5, cy);
        cairo_move_to(cr, cx - r * 0.1, cy - r * 0.45);
        cairo_line_to(cr, cx - r * 0.55, cy);
        cairo_line_to(cr, cx - r * 0.1, cy + r * 0.45);
        strokeBoth(s * 0.16);
    } else if (name == "gear") {
        for (int i = 0; i < 8; ++i) {
            const double a = i * kPi / 4;
            cairo_move_to(cr, cx + r * 0.3 * std::cos(a), cy + r * 0.3 * std::sin(a));
            cairo_line_to(cr, cx + r * 0.75 * std::cos(a), cy + r * 0.75 * std::sin(a));
        }
        strokeBoth(s * 0.16);
        ellipse(cr, cx, cy, r * 0.5, r * 0.5);
        fillBoth();
        ellipse(cr, cx, cy, r * 0.18, r * 0.18);
        source(cr, rim);
        cairo_fill(cr);
    } else if (name == "question") {
        cairo_arc(cr, cx, cy - r * 0.25, r * 0.32, -kPi, kPi * 0.4);
        cairo_line_to(cr, cx, cy + r * 0.25);
        strokeBoth(s * 0.15);
        ellipse(cr, cx, cy + r * 0.6, s * 0.08, s * 0.08);
        fillBoth();
    } else if (name == "home") {
        cairo_move_to(cr, cx - r * 0.7, cy);
        cairo_line_to(cr, cx, cy - r * 0.7);
        cairo_line_to(cr, cx + r * 0.7, cy);
        cairo_line_to(cr, cx + r * 0.5, cy);
        cairo_line_to(cr, cx + r * 0.5, cy + r * 0.65);
        cairo_line_to(cr, cx - r * 0.5, cy + r * 0.65);
        cairo_line_to(cr, cx - r * 0.5, cy);
        cairo_close_path(cr);
        fillBoth();
    } else if (name == "check") {
        cairo_move_to(cr, cx - r * 0.6, cy);
        cairo_line_to(cr, cx - r * 0.15, cy + r * 0.5);
        cairo_line_to(cr, cx + r * 0.65, cy - r * 0.5);
        strokeBoth(s * 0.18);
    } else if (name == "heart") {
        cairo_move_to(cr, cx, cy + r * 0.65);
        cairo_curve_to(cr, cx - r * 1.1, cy - r * 0.1, cx - r * 0.5, cy - r * 0.9, cx, cy - r * 0.35);
        cairo_curve_to(cr, cx + r * 0.5, cy - r * 0.9, cx + r * 1.1, cy - r * 0.1, cx, cy + r * 0.65);
        cairo_close_path(cr);
        fillBoth();
    } else if (name == "letter") {
        cairo_rectangle(cr, cx - r * 0.7, cy - r * 0.45, r * 1.4, r * 0.9);
        fillBoth();
        cairo_move_to(cr, cx - r * 0.7, cy - r * 0.45);
        cairo_line_to(cr, cx, cy + r * 0.1);
        cairo_line_to(cr, cx + r * 0.7, cy - r * 0.45);
        source(cr, rim);
        cairo_set_line_width(cr, std::max(1.0, s * 0.05));
        cairo_stroke(cr);
    } else if (name == "camera" || name == "share" || name == "save") {
        if (name == "camera") {
            roundedRect(cr, cx - r * 0.7, cy - r * 0.4, r * 1.4, r * 0.95, r * 0.15);
            fillBoth();
            ellipse(cr, cx, cy + r * 0.07, r * 0.28, r * 0.28);
            source(cr, rim);
            cairo_fill(cr);
        } else if (name == "share") {
            const double p[3][2] = {{cx + r * 0.5, cy - r * 0.5}, {cx - r * 0.5, cy}, {cx + r * 0.5, cy + r * 0.5}};
            cairo_move_to(cr, p[0][0], p[0][1]);
            cairo_line_to(cr, p[1][0], p[1][1]);
            cairo_line_to(cr, p[2][0], p[2][1]);
            strokeBoth(s * 0.08);
            for (const auto& q : p) {
                ellipse(cr, q[0], q[1], r * 0.2, r * 0.2);
                fillBoth();
            }
        } else {
            cairo_move_to(cr, cx, cy - r * 0.6);
            cairo_line_to(cr, cx, cy + r * 0.2);
            cairo_move_to(cr, cx - r * 0.35, cy - r * 0.1);
            cairo_line_to(cr, cx, cy + r * 0.25);
            cairo_line_to(cr, cx + r * 0.35, cy - r * 0.1);
            cairo_move_to(cr, cx - r * 0.6, cy + r * 0.6);
            cairo_line_to(cr, cx + r * 0.6, cy + r * 0.6);
            strokeBoth(s * 0.12);
        }
    } else if (name == "star") {
        star(cr, cx, cy, r * 0.8, r * 0.35);
        fillBoth();
    } else if (name == "flame") {
        cairo_move_to(cr, cx, cy - r * 0.8);
        cairo_curve_to(cr, cx + r * 0.8, cy - r * 0.1, cx + r * 0.6, cy + r * 0.7, cx, cy + r * 0.7);
        cairo_curve_to(cr, cx - r * 0.6, cy + r * 0.7, cx - r * 0.8, cy - r * 0.1, cx, cy - r * 0.8);
        cairo_close_path(cr);
        fillBoth();
    } else if (name == "knife") {
        cairo_move_to(cr, cx - r * 0.7, cy + r * 0.6);
        cairo_line_to(cr, cx + r * 0.5, cy - r * 0.6);
        cairo_line_to(cr, cx + r * 0.7, cy - r * 0.4);
        cairo_line_to(cr, cx - r * 0.5, cy + r * 0.7);
        cairo_close_path(cr);
        fillBoth();
    } else if (name == "spiral") {
        cairo_arc(cr, cx, cy, r * 0.6, 0, 1.6 * kPi);
        strokeBoth(s * 0.1);
        cairo_move_to(cr, cx + r * 0.6, cy - r * 0.25);
        cairo_line_to(cr, cx + r * 0.6, cy + r * 0.05);
        cairo_line_to(cr, cx + r * 0.3, cy - r * 0.05);
        strokeBoth(s * 0.1);
    } else if (name == "down") {
        cairo_move_to(cr, cx - r * 0.5, cy);
        cairo_line_to(cr, cx, cy + r * 0.6);
        cairo_line_to(cr, cx + r * 0.5, cy);
        cairo_move_to(cr, cx, cy - r * 0.7);
        cairo_line_to(cr, cx, cy + r * 0.55);
        strokeBoth(s * 0.14);
    } else if (name == "stack") {
        for (int i = 0; i < 3; ++i) {
            roundedRect(cr, cx - r * 0.7 + i * r * 0.1, cy - r * 0.6 + i * r * 0.45, r * 1.4 - i * r * 0.2, r * 0.3,
                        r * 0.12);
            fillBoth();
        }
    } else if (name == "video") {
        roundedRect(cr, cx - r * 0.75, cy - r * 0.5, r * 1.5, r * 1.0, r * 0.15);
        fillBoth();
        cairo_move_to(cr, cx - r * 0.2, cy - r * 0.3);
        cairo_line_to(cr, cx + r * 0.35, cy);
        cairo_line_to(cr, cx - r * 0.2, cy + r * 0.3);
        cairo_close_path(cr);
        source(cr, rim);
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    cairo_restore(cr);
}

// ---- the drawing kinds --------------------------------------------------------------------------

struct Ctx {
    cairo_t* cr;
    double w, h;
    Style s;
    const Fonts& fonts;
    bool words;
};

Rgba mainColour(const Ctx& c, Rgba fallback) { return c.s.colour("colour", fallback); }

void word(const Ctx& c, double x, double y, double w, double h, double maxSize = 40) {
    if (!c.words) return;
    const std::string text = wordOf(c.s.j);
    if (text.empty()) return;
    drawWord(c.cr, c.fonts, text, x, y, w, h, c.s.number("wordSize", maxSize),
             c.s.colour("ink", rgb(255, 255, 255)), c.s.colour("inkRim", rgb(60, 40, 30, 0.9)),
             WordFit{int(c.s.number("wordLines", 1)), c.s.number("wordCondense", 1)});
}

/// How light a colour looks, 0 (black) to 1 (white): the relative luminance of its sRGB value.
double lightness(Rgba c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

/// The colour darkened just enough for white words on it to stand out at least 3.5 : 1.
Rgba darkEnoughForWhite(Rgba c) {
    while (lightness(c) > 0.25) c = shade(c, 0.95);
    return c;
}

/// A rounded, shaded button; a pressed state is darker and sits lower. Its face is dark enough
/// for the white label laid on it to read, and its glare is a thin band along the face's top
/// edge, above the label's band across the middle. A "matte" button (a small pill
/// the game writes its price across) has no light top and no glare.
void button(const Ctx& c) {
    constexpr double kLitTop = 1.12;
    cairo_t* cr = c.cr;
    const bool pressed = c.s.flag("pressed");
    Rgba col = darkEnoughForWhite(mainColour(c, rgb(70, 150, 220)));
    if (pressed) col = shade(col, 0.78);
    const bool round = c.s.text("shape") == "round";
    const double depth = std::max(2.0, std::round(c.h * 0.08));
    const double inset = 1;
    const double fw = c.w - 2 * inset, fh = c.h - 2 * inset - depth;
    const double top = inset + (pressed ? depth * 0.6 : 0);
    const double radius = round ? std::min(fw, fh) / 2 : std::min(fw, fh) * 0.3;
    auto face = [&](double y) {
        if (round) ellipse(cr, c.w / 2, y + fh / 2, fw / 2, fh / 2);
        else roundedRect(cr, inset, y, fw, fh, radius);
    };
    face(inset + depth);
    source(cr, shade(col, 0.55));
    cairo_fill(cr);
    const bool matte = c.s.flag("matte");
    face(top);
    verticalGradient(cr, top, top + fh, shade(col, matte ? 1 : kLitTop), shade(col, 0.9));
    cairo_fill_preserve(cr);
    strokeWith(cr, shade(col, 0.5), 1.2);
    if (!pressed && !matte) shine(cr, c.w / 2, top + fh * 0.15, fw * 0.34, fh * 0.08);
    const std::string glyph = c.s.text("icon");
    const double glyphSize = std::min(fw, fh) * (wordOf(c.s.j).empty() ? 0.75 : 0.55);
    if (!glyph.empty()) {
        const bool beside = !wordOf(c.s.j).empty();
        icon(cr, glyph, beside ? inset + fh * 0.55 : c.w / 2, top + fh / 2, glyphSize, c.s.colour("ink", rgb(255, 255, 255)));
        if (beside) word(c, inset + fh, top, fw - fh, fh);
    } else {
        word(c, inset + 2, top, fw - 4, fh);
    }
}

/// A piece of a nine-part panel: a part of one large rounded box (rim, face and a light inner
/// line), cut so that edge pieces are the same along their length and corners meet them.
void panel(const Ctx& c) {
    cairo_t* cr = c.cr;
    const std::string role = c.s.text("role", "corner");
    const Rgba rim = c.s.colour("colour", rgb(200, 120, 60));
    const Rgba face = c.s.colour("face", rgb(255, 250, 240));
    const double border = c.s.number("border", 8);
    double radius = c.s.number("radius", 16);
    const double big = 4096;
    // The piece shows the top-left part of the box; other roles are the same turned over.
    cairo_save(cr);
    bool horizontalEdge = false, verticalEdge = false, cap = false;
    if (role == "topright" || role == "right") {
        cairo_translate(cr, c.w, 0);
        cairo_scale(cr, -1, 1);
    } else if (role == "botleft" || role == "bottom") {
        cairo_translate(cr, 0, c.h);
        cairo_scale(cr, 1, -1);
    } else if (role == "botright") {
        cairo_translate(cr, c.w, c.h);
        cairo_scale(cr, -1, -1);
    }
    if (role == "top" || role == "bottom") horizontalEdge = true;
    if (role == "left" || role == "right") verticalEdge = true;
    if (role == "end" || role == "middle") cap = true;
    double x0 = 0, y0 = 0, bw = big, bh = big;
    if (horizontalEdge) x0 = -big / 2;
    if (verticalEdge) y0 = -big / 2;
    // A corner's arc ends inside its piece, so its last column and row are the edges'.
    radius = std::min(radius, std::min(c.w, c.h) - 2);
    if (cap) {
        bh = c.h;
        radius = std::min(radius, c.h / 2);
        if (role == "middle") x0 = -big / 2;
    }
    roundedRect(cr, x0, y0, bw, bh, radius);
    source(cr, shade(rim, 0.6));
    cairo_fill(cr);
    roundedRect(cr, x0 + 1, y0 + 1, bw - 2, bh - 2, radius - 1);
    source(cr, rim);
    cairo_fill(cr);
    roundedRect(cr, x0 + border, y0 + border, bw - 2 * border, bh - 2 * border, std::max(0.0, radius - border));
    source(cr, shade(face, 1.5));
    cairo_fill(cr);
    roundedRect(cr, x0 + border + 1, y0 + border + 1, bw - 2 * border - 2, bh - 2 * border - 2,
                std::max(0.0, radius - border - 1));
    source(cr, face);
    cairo_fill(cr);
    cairo_restore(cr);
}

/// A whole box, card or holder: a rounded rim around a face, with its word.
void box(const Ctx& c) {
    cairo_t* cr = c.cr;
    const Rgba rim = mainColour(c, rgb(190, 130, 80));
    const Rgba face = c.s.colour("face", shade(rim, 1.7));
    const double radius = c.s.number("radius", std::min(c.w, c.h) * 0.18);
    const double border = c.s.number("border", std::max(2.0, std::min(c.w, c.h) * 0.08));
    roundedRect(cr, 0.5, 0.5, c.w - 1, c.h - 1, radius);
    fillWith(cr, rim);
    strokeWith(cr, shade(rim, 0.55), 1);
    roundedRect(cr, border, border, c.w - 2 * border, c.h - 2 * border, std::max(0.0, radius - border));
    source(cr, face);
    cairo_fill_preserve(cr);
    // Bands across the face where light words stand on it: "bandTop" and "bandBottom" are their
    // heights from the face's top and bottom edges, "band" their colour.
    cairo_save(cr);
    cairo_clip(cr);
    const Rgba band = c.s.colour("band", shade(rim, 0.6));
    for (const bool top : {true, false}) {
        const double height = c.s.number(top ? "bandTop" : "bandBottom", 0);
        if (height <= 0) continue;
        cairo_rectangle(cr, 0, top ? border : c.h - border - height, c.w, height);
        source(cr, band);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    cairo_new_path(cr);
    const std::string glyph = c.s.text("icon");
    if (!glyph.empty())
        icon(cr, glyph, c.w / 2, c.h / 2, std::min(c.w, c.h) * 0.6, c.s.colour("iconColour", rim));
    word(c, border, border, c.w - 2 * border, c.h - 2 * border);
}

/// A speech balloon with its tail at the bottom.
void balloon(const Ctx& c) {
    cairo_t* cr = c.cr;
    const Rgba col = mainColour(c, rgb(255, 255, 255));
    const double tail = std::min(c.h * 0.18, 16.0);
    roundedRect(cr, 1, 1, c.w - 2, c.h - 2 - tail, std::min(c.w, c.h) * 0.2);
    cairo_move_to(cr, c.w * 0.4, c.h - 2 - tail - 1);
    cairo_line_to(cr, c.w * 0.5, c.h - 1);
    cairo_line_to(cr, c.w * 0.6, c.h - 2 - tail - 1);
    cairo_close_path(cr);
    fillOutlined(cr, col, 1.5);
    cairo_new_path(cr);
}

/// A kitchen scene: the wall, a band of tiles, a counter at the bottom, and for some a window.
void scene(const Ctx& c) {
    cairo_t* cr = c.cr;
    const Rgba wall = c.s.colour("wall", rgb(246, 226, 190));
    const Rgba tile = c.s.colour("tile", rgb(250, 250, 245));
    const Rgba counter = c.s.colour("counter", rgb(170, 110, 60));
    const double counterTop = c.h * (1 - c.s.number("counter", 0.28));
    const double tilesTop = c.h * (1 - c.s.number("tiles", 0.5));
    cairo_rectangle(cr, 0, 0, c.w, c.h);
    verticalGradient(cr, 0, c.h, shade(wall, 1.1), shade(wall, 0.92));
    cairo_fill(cr);
    if (c.s.flag("window")) {
        const double ww = c.w * 0.28, wh = c.h * 0.3, wx = c.w * 0.62, wy = c.h * 0.08;
        roundedRect(cr, wx, wy, ww, wh, 4);
        fillWith(cr, rgb(170, 215, 245));
        strokeWith(cr, rgb(255, 255, 255), 5);
        cairo_move_to(cr, wx + ww / 2, wy);
        cairo_line_to(cr, wx + ww / 2, wy + wh);
        strokeWith(cr, rgb(255, 255, 255), 4);
    }
    if (c.s.flag("shelf")) {
        cairo_rectangle(cr, c.w * 0.08, c.h * 0.3, c.w * 0.4, 6);
        source(cr, shade(counter, 0.9));
        cairo_fill(cr);
    }
    const double step = c.s.number("tileSize", 24);
    for (double y = tilesTop; y < counterTop; y += step)
        for (double x = std::fmod(y / step, 2) * step / 2 - step; x < c.w; x += step) {
            cairo_rectangle(cr, x + 1, y + 1, step - 2, step - 2);
            source(cr, tile);
            cairo_fill(cr);
        }
    cairo_rectangle(cr, 0, counterTop, c.w, c.h - counterTop);
    verticalGradient(cr, counterTop, c.h, shade(counter, 1.15), shade(counter, 0.8));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, counterTop, c.w, std::max(3.0, c.h * 0.02));
    source(cr, shade(counter, 1.35));
    cairo_fill(cr);
}

/// A repeating piece: wooden planks or a table top (the same in every column, so tiles meet),
/// or a wall tile with its grout.
void tile(const Ctx& c) {
    cairo_t* cr = c.cr;
    const Rgba col = mainColour(c, rgb(180, 120, 70));
    const std::string pattern = c.s.text("pattern", "planks");
    if (pattern == "walltile") {
        cairo_rectangle(cr, 0, 0, c.w, c.h);
        source(cr, shade(col, 0.85));
        cairo_fill(cr);
        cairo_rectangle(cr, 1, 1, c.w - 2, c.h - 2);
        source(cr, col);
        cairo_fill(cr);
        return;
    }
    if (pattern == "gradient") {
        cairo_rectangle(cr, 0, 0, c.w, c.h);
        verticalGradient(cr, 0, c.h, shade(col, 1.2), shade(col, 0.85));
        cairo_fill(cr);
        return;
    }
    cairo_rectangle(cr, 0, 0, c.w, c.h);
    verticalGradient(cr, 0, c.h, shade(col, 1.1), shade(col, 0.85));
    cairo_fill(cr);
    const double plank = c.s.number("plank", std::max(6.0, c.h / 5));
    for (double y = plank; y < c.h; y += plank) {
        cairo_rectangle(cr, 0, std::round(y), c.w, 1);
        source(cr, shade(col, 0.7));
        cairo_fill(cr);
    }
    cairo_rectangle(cr, 0, 0, c.w, std::min(3.0, c.h));
    source(cr, shade(col, 1.3));
    cairo_fill(cr);
}

/// A round fruit or vegetable with a top (stem and leaf), or a bulb (onion, garlic).
void fruit(const Ctx& c) {
    cairo_t* cr = c.cr;
    const Rgba col = mainColour(c, rgb(220, 50, 40));
    const Rgba top = c.s.colour("colour2", rgb(70, 160, 60));
    const double topH = c.h * 0.18;
    const double rx = c.w / 2 - 1.5, ry = (c.h - topH) / 2 - 1.5;
    const double cx = c.w / 2, cy = topH + ry + 1;
    if (c.s.text("shape") == "bulb") {
        cairo_move_to(cr, cx, 1);
        cairo_curve_to(cr, cx + rx * 0.3, topH, cx + rx * 1.05, cy - ry * 0.4, cx + rx * 0.9, cy + ry * 0.5);
        cairo_curve_to(cr, cx + rx * 0.7, cy + ry, cx - rx * 0.7, cy + ry, cx - rx * 0.9, cy + ry * 0.5);
        cairo_curve_to(cr, cx - rx * 1.05, cy - ry * 0.4, cx - rx * 0.3, topH, cx, 1);
        cairo_close_path(cr);
        fillOutlined(cr, col);
        cairo_new_path(cr);
        shine(cr, cx - rx * 0.35, cy - ry * 0.2, rx * 0.2, ry * 0.3);
        return;
    }
    ellipse(cr, cx, cy, rx, ry);
    fillOutlined(cr, col);
    cairo_new_path(cr);
    shine(cr, cx - rx * 0.4, cy - ry * 0.35, rx * 0.25, ry * 0.2);
    // The top: a stem and a leaf.
    cairo_move_to(cr, cx, topH + 3);
    cairo_line_to(cr, cx, 1.5);
    strokeWith(cr, shade(top, 0.6), std::max(1.5, c.w * 0.04));
    ellipse(cr, cx + c.w * 0.1, topH * 0.6, c.w * 0.12, std::max(1.5, topH * 0.35));
    fillOutlined(cr, top, 1);
    cairo_new_path(cr);
}

/// An oval: an egg, a potato, a bean; with an inner colour (a yolk) when the style gives one.
void oval(const Ctx& c) {
    cairo_t* cr = c.cr;
    const Rgba col = mainColour(c, rgb(250, 248, 240));
    ellipse(cr, c.w / 2, c.h / 2, c.w / 2 - 1.5, c.h / 2 - 1.5);
    fillOutlined(cr, col);
    cairo_new_path(cr);
    if (c.s.j.contains("inner")) {
        const double f = c.s.number("innerSize", 0.42);
        ellipse(cr, c.w / 2, c.h / 2, c.w * f / 2, c.h * f / 2);
        fillOutlined(cr, c.s.colour("inner", rgb(250, 190, 30)), 1);
        cairo_new_path(cr);
    }
    if (c.s.flag("spots"))
        for (int i = 0; i < 5; ++i) {
            ellipse(cr, c.w * (0.25 + 0.12 * i), c.h * (0.35 + 0.1 * (i % 3)), c.w * 0.04, c.h * 0.04);
            source(cr, shade(col, 0.7));
            cairo_fill(cr);
        }
    shine(cr, c.w * 0.35, c.h * 0.3, c.w * 0.15, c.h * 0.12);
}

/// A bottle, jar, can or carton: a body, a neck or lid in the second colour, and a label.
void bottle(const Ctx& c) {
    cairo_t* cr = c.cr;
    const Rgba col = mainColour(c, rgb(200, 60, 40));
    const Rgba cap = c.s.colour("colour2", rgb(240, 240, 240));
    const std::string shape = c.s.text("shape", "bottle");
    const double w = c.w, h = c.h;
    if (shape == "shaker") {
        // A squat shaker: a glass body showing what it holds, a domed cap pierced with holes.
        roundedRect(cr, w * 0.12, h * 0.3, w * 0.76, h * 0.68, w * 0.18);
        fillOutlined(cr, rgb(215, 235, 245, 0.9));
        cairo_new_path(cr);
        roundedRect(cr, w * 0.18, h * 0.45, w * 0.64, h * 0.5, w * 0.14);
        source(cr, col);
        cairo_fill(cr);
        cairo_move_to(cr, w * 0.14, h * 0.32);
        cairo_curve_to(cr, w * 0.14, h * 0.06, w * 0.86, h * 0.06, w * 0.86, h * 0.32);
        cairo_close_path(cr);
        fillOutlined(cr, cap);
        cairo_new_path(cr);
        for (int i = 0; i < 5; ++i) {
            ellipse(cr, w * (0.3 + 0.1 * i), h * (0.2 - 0.04 * (i % 2)), 1.5, 1.5);
            source(cr, rgb(40, 40, 40));
            cairo_fill(cr);
        }
        shine(cr, w * 0.3, h * 0.6, w * 0.06, h * 0.15);
        return;
    }
    if (shape == "jar" || shape == "can") {
        roundedRect(cr, 1.5, h * 0.16, w - 3, h * 0.84 - 1.5, std::min(w, h) * (shape == "jar" ? 0.16 : 0.06));
        fillOutlined(cr, col);
        cairo_new_path(cr);
        roundedRect(cr, w * 0.06, 1.5, w * 0.88, h * 0.18, 3);
        fillOutlined(cr, cap, 1);
        cairo_new_path(cr);
    } else if (shape == "sack") {
        cairo_move_to(cr, w * 0.2, h * 0.2);
        cairo_line_to(cr, w * 0.8, h * 0.2);
        cairo_curve_to(cr, w * 1.02, h * 0.5, w, h * 0.95, w * 0.85, h - 1.5);
        cairo_line_to(cr, w * 0.15, h - 1.5);
        cairo_curve_to(cr, 0, h * 0.95, -w * 0.02, h * 0.5, w * 0.2, h * 0.2);
        cairo_close_path(cr);
        fillOutlined(cr, col);
        cairo_new_path(cr);
        cairo_move_to(cr, w * 0.3, h * 0.2);
        cairo_line_to(cr, w * 0.4, 1.5);
        cairo_line_to(cr, w * 0.6, 1.5);
        cairo_line_to(cr, w * 0.7, h * 0.2);
        cairo_close_path(cr);
        fillOutlined(cr, shade(col, 0.9), 1);
        cairo_new_path(cr);
        cairo_rectangle(cr, w * 0.28, h * 0.18, w * 0.44, h * 0.06);
        source(cr, cap);
        cairo_fill(cr);
    } else if (shape == "carton") {
        cairo_move_to(cr, w * 0.15, h * 0.25);
        cairo_line_to(cr, w * 0.5, h * 0.05);
        cairo_line_to(cr, w * 0.85, h * 0.25);
        cairo_line_to(cr, w * 0.85, h - 1.5);
        cairo_line_to(cr, w * 0.15, h - 1.5);
        cairo_close_path(cr);
        fillOutlined(cr, col);
        cairo_new_path(cr);
    } else {
        const double neck = w * 0.3;
        cairo_move_to(cr, w / 2 - neck / 2, h * 0.12);
        cairo_line_to(cr, w / 2 + neck / 2, h * 0.12);
        cairo_line_to(cr, w / 2 + neck / 2, h * 0.3);
        cairo_curve_to(cr, w - 1.5, h * 0.36, w - 1.5, h * 0.4, w - 1.5, h * 0.45);
        cairo_line_to(cr, w - 1.5, h - 4);
        cairo_curve_to(cr, w - 1.5, h - 1.5, w - 1.5, h - 1.5, w - 4, h - 1.5);
        cairo_line_to(cr, 4, h - 1.5);
        cairo_curve_to(cr, 1.5, h - 1.5, 1.5, h - 1.5, 1.5, h - 4);
        cairo_line_to(cr, 1.5, h * 0.45);
        cairo_curve_to(cr, 1.5, h * 0.4, 1.5, h * 0.36, w / 2 - neck / 2, h * 0.3);
        cairo_close_path(cr);
        fillOutlined(cr, col);
        cairo_new_path(cr);
        roundedRect(cr, w / 2 - neck * 0.6, 1.5, neck * 1.2, h * 0.13, 2);
        fillOutlined(cr, cap, 1);
        cairo_new_path(cr);
    }
    if (shape != "sack") {
        cairo_rectangle(cr, w * 0.12, h * 0.55, w * 0.76, h * 0.22);
        source(cr, withAlpha(c.s.colour("label", rgb(255, 250, 235)), 0.9));
        cairo_fill(cr);
    }
    shine(cr, w * 0.3, h * 0.5, w * 0.07, h * 0.15);
}

/// A block (cheese, butter, chocolate, bread, meat): a rounded slab with a lighter top face.
void block(const Ctx& c) {
    cairo_t* cr = c.cr;
    const Rgba col = mainColour(c, rgb(250, 200, 60));
    const double r = c.s.number("roundness", 0.2) * std::min(c.w, c.h);
    roundedRect(cr, 1.5, 1.5, c.w - 3, c.h - 3, r);
    fillOutlined(cr, col);
    cairo_new_path(cr);
    roundedRect(cr, 4, 4, c.w - 8, (c.h - 8) * 0.35, std::max(0.0, r - 3));
    source(cr, shade(col, 1.25));
    cairo_fill(cr);
    if (c.s.flag("holes"))
        for (int i = 0; i < 4; ++i) {
            ellipse(cr, c.w * (0.2 + 0.2 * i), c.h * (0.55 + 0.15 * (i % 2)), c.w * 0.05, c.h * 0.06);
            source(cr, shade(col, 0.8));
            cairo_fill(cr);
        }
    if (c.s.flag("grid")) {
        for (int i = 1; i < 4; ++i) {
            cairo_move_to(cr, c.w * i / 4, 3);
            cairo_line_to(cr, c.w * i / 4, c.h - 3);
        }
        cairo_move_to(cr, 3, c.h / 2);
        cairo_line_to(cr, c.w - 3, c.h / 2);
        strokeWith(cr, shade(col, 0.7), 1);
    }
    if (!c.s.text("colour2").empty()) {
        // A topping or inner layer in the second colour.
        roundedRect(cr, c.w * 0.15, c.h * 0.15, c.w * 0.7, c.h * 0.3, r * 0.5);
        source(cr, c.s.colour("colour2", col));
        cairo_fill(cr);
    }
}

/// A wooden board seen from above: one even face of wood with a darker rim and a few faint grain
/// lines along it, no lighter band, so that what lies on it, and the gaps between its cut pieces,
/// show against the same plain wood everywhere.
void board(const Ctx& c) {
    cairo_t* cr = c.cr;
    const Rgba col = mainColour(c, rgb(216, 168, 104));
    const double r = c.s.number("roundness", 0.06) * std::min(c.w, c.h);
    roundedRect(cr, 1.5, 1.5, c.w - 3, c.h - 3, r);
    fillOutlined(cr, col);
    cairo_new_path(cr);
    cairo_save(cr);
    roundedRect(cr, 5, 5, c.w - 10, c.h - 10, std::max(0.0, r - 4));
    cairo_clip(cr);
    const int lines = std::max(3, int(c.h / 28));
    for (int i = 0; i < lines; ++i) {
        const double y = c.h * (i + 0.5) / lines, wave = c.h * 0.012 * (i % 2 ? 1 : -1);
        cairo_move_to(cr, 0, y);
        cairo_curve_to(cr, c.w * 0.3, y + wave, c.w * 0.6, y - wave, c.w, y + wave * 0.5);
    }
    strokeWith(cr, withAlpha(shade(col, 0.86), 0.7), 1);
    cairo_restore(cr);
    cairo_new_path(cr);
    roundedRect(cr, 5, 5, c.w - 10, c.h - 10, std::max(0.0, r - 4));
    strokeWith(cr, withAlpha(shade(col, 1.08), 0.8), 1.5);
    cairo_new_path(cr);
}

/// A long piece (carrot, celery, sausage, cinnamon stick), tapered when the style says so, with
/// a green top in the second colour.
void stick(const Ctx& c) {
    cairo_t* cr = c.cr;
    const Rgba col = mainColour(c, rgb(240, 130, 40));
    const bool across = c.w >= c.h;
    cairo_save(cr);
    double L = c.w, T = c.h;
    if (!across) {
        cairo_translate(cr, c.w, 0);
        cairo_rotate(cr, kPi / 2);
        L = c.h;
        T = c.w;
    }
    const bool taper = c.s.flag("taper");
    const bool topped = c.s.j.contains("colour2");
    const double start = topped ? L * 0.18 : 1.5;
    if (taper) {
        cairo_move_to(cr, start, 1.5);
        cairo_line_to(cr, L - 1.5, T / 2);
        cairo_line_to(cr, start, T - 1.5);
        cairo_close_path(cr);
    } else {
        roundedRect(cr, start, 1.5, L - start - 1.5, T - 3, T / 2 - 1.5);
    }
    fillOutlined(cr, col);
    cairo_new_path(cr);
    if (topped) {
        const Rgba top = c.s.colour("colour2", col);
        for (int i = 0; i < 3; ++i) {
            ellipse(cr, start * 0.55, T * (0.25 + 0.25 * i), start * 0.5, T * 0.14);
            fillOutlined(cr, top, 1);
            cairo_new_path(cr);
        }
    }
    for (int i = 1; i < 4; ++i) {
        const double x = start + (L - start) * i / 5;
        cairo_move_to(cr, x, T * 0.3);
        cairo_line_to(cr, x + 2, T * 0.45);
    }
    strokeWith(cr, shade(col, 0.7), 1);
    cairo_restore(cr);
}

/// Leaves (lettuce, parsley, rosemary): overlapping rounds in greens.
void leafy(const Ctx& c) {
    cairo_t* cr = c.cr;
    const Rgba col = mainColour(c, rgb(110, 190, 70));
    const double pts[6][3] = {{0.3, 0.45, 0.3}, {0.7, 0.45, 0.3}, {0.5, 0.3, 0.3},
                              {0.35, 0.68, 0.28}, {0.65, 0.68, 0.28}, {0.5, 0.55, 0.3}};
    for (int i = 0; i < 6; ++i) {
        ellipse(cr, c.w * pts[i][0], c.h * pts[i][1], c.w * pts[i][2] * 0.95, c.h * pts[i][2] * 0.95);
        fillOutlined(cr, shade(col, 0.85 + 0.06 * i), 1.2);
        cairo_new_path(cr);
    }
}

/// A heap of small pieces (minced meat, beans, dice, crumbs, noodles, chopped vegetables).
void heap(const Ctx& c) {
    cairo_t* cr = c.cr;
    const Rgba col = mainColour(c, rgb(200, 90, 80));
    const Rgba col2 = c.s.colour("colour2", shade(col, 0.8));
    const std::uint32_t seed = std::uint32_t(c.w * 131 + c.h * 7);
    std::uint32_t state = seed | 1u;
    auto next = [&] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (state % 1000) / 1000.0;
    };
    const double piece = std::max(4.0, std::min(c.w, c.h) * c.s.number("piece", 0.22));
    for (int i = 0; i < 22; ++i) {
        const double a = next() * 2 * kPi, d = std::sqrt(next()) * 0.5;
        const double x = c.w / 2 + std::cos(a) * d * (c.w - piece), y = c.h * 0.55 + std::sin(a) * d * (c.h * 0.85 - piece);
        if (c.s.text("shape") == "dice") roundedRect(cr, x - piece / 2, y - piece / 2, piece, piece, piece * 0.2);
        else ellipse(cr, x, y, piece / 2, piece / 2.4);
        fillOutlined(cr, i % 3 ? col : col2, 1);
        cairo_new_path(cr);
    }
}

/// A ring (an onion ring, a doughnut) or a round slice (tomato, onion, sausage): a disc with a
/// hole or with seeds.
void ring(const Ctx& c) {
    cairo_t* cr = c.cr;
    const Rgba col = mainColour(c, rgb(230, 180, 90));
    const double cx = c.w / 2, cy = c.h / 2, rx = c.w / 2 - 1.5, ry = c.h / 2 - 1.5;
    ellipse(cr, cx, cy, rx, ry);
    if (!c.s.flag("solid")) {
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        ellipse(cr, cx, cy, rx * 0.42, ry * 0.42);
    }
    fillOutlined(cr, col);
    cairo_new_path(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    if (c.s.j.contains("colour2")) {
        ellipse(cr, cx, cy, rx * 0.75, ry * 0.75);
        if (!c.s.flag("solid")) {
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            ellipse(cr, cx, cy, rx * 0.42, ry * 0.42);
        }
        source(cr, c.s.colour("colour2", col));
        cairo_fill(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    }
}

/// The recipient shape of a rule's "shape" word ("pan", "tray"; any other a bowl), whose
/// proportions the game shares to lay food in the opening.
game::recipientShape::Shape recipientShapeOf(const std::string& shape) {
    if (shape == "pan") return game::recipientShape::Shape::Pan;
    if (shape == "tray") return game::recipientShape::Shape::Tray;
    return game::recipientShape::Shape::Bowl;
}

/// An open box seen from the side (a fryer, a crate): its walls reach the frame's left and right
/// sides and its floor lies on the frame's bottom; a see-through inside (a fryer's front, whose
/// oil shows what fries in it) replaces the body's colour there.
void sideBox(const Ctx& c, Rgba col, Rgba inside) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h;
    const double wall = std::max(3.0, std::min(w, h) * c.s.number("wall", 0.1));
    const double rim = std::max(3.0, std::min(h * 0.12, 12.0));
    auto outline = [&](double inset, double topY) {
        cairo_new_path(cr);
        cairo_rectangle(cr, inset, topY, w - 2 * inset, h - inset - topY);
    };
    outline(0.75, 0.75);
    verticalGradient(cr, 0, h, shade(col, 1.2), shade(col, 0.8));
    cairo_fill_preserve(cr);
    strokeWith(cr, shade(col, 0.5), 1.5);
    outline(wall, rim);
    source(cr, inside);
    if (inside.a < 1) cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    if (c.s.j.contains("content")) {
        const double level = c.s.number("level", 0.5);
        cairo_save(cr);
        outline(wall, rim);
        cairo_clip(cr);
        cairo_rectangle(cr, 0, h - (h - rim) * level, w, h);
        source(cr, c.s.colour("content", inside));
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_rectangle(cr, 0, 0, w, rim);
    source(cr, shade(col, 1.25));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, rim - 1, w, 1);
    source(cr, shade(col, 0.5));
    cairo_fill(cr);
    if (c.s.flag("basket")) {
        for (double x = wall + 8; x < w - wall; x += 10) {
            cairo_move_to(cr, x, rim);
            cairo_line_to(cr, x, h - wall);
        }
        strokeWith(cr, rgb(120, 120, 120, 0.6), 1);
    }
}

/// An open recipient seen in three-quarter view, from the front and a little above: the rim is
/// an ellipse (a tray's a rounded oblong) across the top of the frame (`openingShare` of its
/// height), through which the inside shows down to its floor; the outer wall below the rim's
/// ends reaches the frame's bottom (bowls curve, pans slant, trays stand straight). What lies in
/// it is drawn over the opening, between the far rim and the front rim. A "content" fills it to
/// "level" (0 the floor, 1 the rim) with its surface seen from above. Boxes (fryers, crates)
/// stay a side view; "view": "top" draws a mixing bowl or pan from straight above.
void container(const Ctx& c) {
    cairo_t* cr = c.cr;
    const Rgba col = mainColour(c, rgb(70, 130, 210));
    const Rgba inside = c.s.colour("inside", shade(col, 0.6));
    const std::string shape = c.s.text("shape", "bowl");
    const double w = c.w, h = c.h;
    if (c.s.text("view") == "top") {
        ellipse(cr, w / 2, h / 2, w / 2 - 1.5, h / 2 - 1.5);
        fillOutlined(cr, col, 2);
        cairo_new_path(cr);
        ellipse(cr, w / 2, h / 2, w * 0.42, h * 0.42);
        source(cr, inside);
        cairo_fill(cr);
        shine(cr, w * 0.3, h * 0.2, w * 0.12, h * 0.05);
        return;
    }
    if (shape == "box") {
        sideBox(c, col, inside);
        return;
    }
    namespace rs = game::recipientShape;
    const double open = h * rs::openingShare(recipientShapeOf(shape));
    const double cx = w / 2, cy = open / 2, rx = w / 2 - 0.75, ry = open / 2 - 0.75;
    const double rim = rs::rimWidth(w, h), rimY = rs::rimInsetYShare;
    const bool tray = shape == "tray";
    const double corner = std::min(open, w) * 0.25;
    // The outer wall: from the rim's ends down to the floor on the frame's bottom.
    cairo_new_path(cr);
    if (tray) {
        roundedRect(cr, 0.75, 0.75, w - 1.5, h - 1.5, corner);
    } else {
        const double slant = shape == "pan" ? std::min(w * 0.1, (h - cy) * 0.6) : 0;
        cairo_move_to(cr, 0.75, cy);
        if (shape == "pan") {
            cairo_line_to(cr, slant, h - 0.75);
            cairo_line_to(cr, w - slant, h - 0.75);
            cairo_line_to(cr, w - 0.75, cy);
        } else {
            cairo_curve_to(cr, 0.75, cy + (h - cy) * 0.7, w * 0.2, h - 0.75, w * 0.35, h - 0.75);
            cairo_line_to(cr, w * 0.65, h - 0.75);
            cairo_curve_to(cr, w * 0.8, h - 0.75, w - 0.75, cy + (h - cy) * 0.7, w - 0.75, cy);
        }
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc_negative(cr, 0, 0, 1, 0, kPi);
        cairo_restore(cr);
        cairo_close_path(cr);
    }
    verticalGradient(cr, cy, h, shade(col, 1.15), shade(col, 0.75));
    cairo_fill_preserve(cr);
    strokeWith(cr, shade(col, 0.5), 1.5);
    // The rim's outline, and the opening inside it (both begin a path unless told to add to it).
    auto rimPath = [&](bool fresh = true) {
        if (fresh) cairo_new_path(cr);
        if (tray) roundedRect(cr, 0.75, 0.75, w - 1.5, open, corner);
        else ellipse(cr, cx, cy, rx, ry);
    };
    auto openingPath = [&](bool fresh = true) {
        if (fresh) cairo_new_path(cr);
        if (tray) roundedRect(cr, rim, rim * rimY, w - 2 * rim, open - 2 * rim * rimY, corner * 0.8);
        else ellipse(cr, cx, cy, rx - rim, ry - rim * rimY);
    };
    // The opening, its inner wall darker towards the far rim, and the floor seen from above.
    openingPath();
    verticalGradient(cr, 0, open, shade(inside, 0.55), shade(inside, 0.9));
    cairo_fill(cr);
    const double floorRx = (rx - rim) * (tray ? 0.9 : shape == "pan" ? 0.8 : 0.55);
    const double floorRy = (ry - rim * rimY) * (tray ? 0.8 : shape == "pan" ? 0.62 : 0.42);
    const double floorCy = cy + (ry - rim * rimY - floorRy) * 0.8;
    cairo_new_path(cr);
    if (tray) roundedRect(cr, cx - floorRx, floorCy - floorRy, 2 * floorRx, 2 * floorRy, corner * 0.6);
    else ellipse(cr, cx, floorCy, floorRx, floorRy);
    source(cr, shade(inside, 1.05));
    cairo_fill(cr);
    if (c.s.j.contains("content")) {
        // The surface rises from the floor to the rim with the level.
        const double level = std::clamp(c.s.number("level", 0.5), 0.0, 1.0);
        const double sRx = floorRx + (rx - rim - floorRx) * level, sRy = floorRy + (ry - rim * rimY - floorRy) * level;
        const double sCy = floorCy + (cy - floorCy) * level;
        cairo_save(cr);
        openingPath();
        cairo_clip(cr);
        cairo_new_path(cr);
        if (tray) roundedRect(cr, cx - sRx, sCy - sRy, 2 * sRx, 2 * sRy, corner * 0.6);
        else ellipse(cr, cx, sCy, sRx, sRy);
        const Rgba content = c.s.colour("content", inside);
        fillWith(cr, content);
        strokeWith(cr, shade(content, 0.8), 1.5);
        shine(cr, cx - sRx * 0.3, sCy - sRy * 0.35, sRx * 0.2, sRy * 0.18);
        cairo_restore(cr);
    }
    // The rim: a band round the opening, lit on its front.
    rimPath();
    openingPath(false);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    verticalGradient(cr, 0, open, shade(col, 0.95), shade(col, 1.3));
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    rimPath();
    strokeWith(cr, shade(col, 0.5), 1.5);
    openingPath();
    strokeWith(cr, shade(col, 0.6), 1);
}

/// An appliance: a box with a window or door (oven), a stand with a head (mixer), a jar (blender).
void appliance(const Ctx& c) {
    cairo_t* cr = c.cr;
    const Rgba col = mainColour(c, rgb(200, 200, 205));
    const std::string part = c.s.text("part", "box");
    const double w = c.w, h = c.h;
    if (part == "jar") {
        // A glass jar: clear walls at the sides, its floor at the bottom.
        cairo_move_to(cr, 1.5, 1.5);
        cairo_line_to(cr, w - 1.5, 1.5);
        cairo_line_to(cr, w * 0.85, h - 1.5);
        cairo_line_to(cr, w * 0.15, h - 1.5);
        cairo_close_path(cr);
        fillWith(cr, rgb(200, 230, 245, c.s.number("glass", 0.45)));
        strokeWith(cr, rgb(120, 150, 170), 2.5);
        shine(cr, w * 0.25, h * 0.45, w * 0.05, h * 0.3);
        return;
    }
    if (part == "mix") {
        // What a jar holds, up to this frame's top: its sides follow the jar's walls, which come
        // "floorInset" inside the frame's sides at its bottom (the jar's floor) and "taper" wider
        // for each unit higher up, and its surface is seen from above as a lighter oval.
        const double inset = c.s.number("floorInset", 0), taper = c.s.number("taper", 0);
        auto wall = [&](double y) { return std::clamp(inset - taper * (h - y), 0.0, w / 3); };
        const double sy = std::min(h * 0.12, 8.0);
        cairo_move_to(cr, wall(sy), sy);
        cairo_line_to(cr, wall(h), h);
        cairo_line_to(cr, w - wall(h), h);
        cairo_line_to(cr, w - wall(sy), sy);
        cairo_close_path(cr);
        verticalGradient(cr, sy, h, shade(col, 0.95), shade(col, 0.72));
        cairo_fill(cr);
        ellipse(cr, w / 2, sy, w / 2 - wall(sy), sy - 0.5);
        verticalGradient(cr, 0, 2 * sy, shade(col, 1.2), shade(col, 1.05));
        cairo_fill(cr);
        // A few bubbles on the surface, from the blades' stirring.
        for (int i = 0; i < 3; ++i) {
            ellipse(cr, w * (0.3 + 0.2 * i), sy + (i - 1) * sy * 0.3, std::max(1.5, w * 0.025),
                    std::max(1.0, sy * 0.2));
            fillWith(cr, shade(col, 1.35));
        }
        return;
    }
    if (part == "jarback") {
        // The far wall of a glass jar seen through its front picture, which the game draws a
        // little right of and below this one: no outline of its own (the front's is the jar's
        // only one), a tint that fades out towards its sides so that no edge of it shows through
        // the front, and the blades standing on the floor under the front's middle.
        const double left = w * 0.07, right = w, mid = w * 0.58;
        cairo_pattern_t* tint = cairo_pattern_create_linear(left, 0, right, 0);
        cairo_pattern_add_color_stop_rgba(tint, 0, 0.6, 0.75, 0.82, 0);
        cairo_pattern_add_color_stop_rgba(tint, (mid - left) / (right - left), 0.6, 0.75, 0.82,
                                          c.s.number("glass", 0.35));
        cairo_pattern_add_color_stop_rgba(tint, 1, 0.6, 0.75, 0.82, 0);
        cairo_move_to(cr, left, h * 0.03);
        cairo_line_to(cr, right, h * 0.03);
        cairo_line_to(cr, w * 0.94, h);
        cairo_line_to(cr, w * 0.22, h);
        cairo_close_path(cr);
        cairo_set_source(cr, tint);
        cairo_fill(cr);
        cairo_pattern_destroy(tint);
        const double bx = mid, by = h * 0.9;
        cairo_move_to(cr, bx - w * 0.16, by + h * 0.03);
        cairo_line_to(cr, bx + w * 0.16, by - h * 0.03);
        cairo_move_to(cr, bx - w * 0.14, by - h * 0.025);
        cairo_line_to(cr, bx + w * 0.14, by + h * 0.025);
        strokeWith(cr, rgb(150, 155, 165), std::max(2.0, h * 0.025));
        ellipse(cr, bx, by, w * 0.035, w * 0.035);
        fillOutlined(cr, rgb(110, 110, 118), 1);
        cairo_new_path(cr);
        return;
    }
    if (part == "head") {
        roundedRect(cr, 1.5, 1.5, w - 3, h * 0.45, h * 0.2);
        fillOutlined(cr, col);
        cairo_new_path(cr);
        cairo_rectangle(cr, w * 0.45, h * 0.45, w * 0.1, h * 0.5);
        fillOutlined(cr, rgb(170, 170, 175));
        cairo_new_path(cr);
        return;
    }
    if (part == "whole") {
        // A stand mixer seen from the side: a foot, a column at the back, the head reaching over
        // a steel bowl, and the whisk hanging from the head into it.
        roundedRect(cr, w * 0.04, h * 0.86, w * 0.92, h * 0.12, h * 0.05);
        fillOutlined(cr, shade(col, 0.9));
        cairo_new_path(cr);
        roundedRect(cr, w * 0.06, h * 0.3, w * 0.22, h * 0.6, w * 0.08);
        fillOutlined(cr, col);
        cairo_new_path(cr);
        const double wx = w * 0.64;
        cairo_move_to(cr, wx, h * 0.36);
        cairo_line_to(cr, wx, h * 0.52);
        strokeWith(cr, rgb(150, 150, 158), std::max(2.0, w * 0.03));
        ellipse(cr, wx, h * 0.6, w * 0.07, h * 0.1);
        strokeWith(cr, rgb(150, 150, 158), std::max(1.5, w * 0.015));
        cairo_move_to(cr, w * 0.4, h * 0.56);
        cairo_line_to(cr, w * 0.88, h * 0.56);
        cairo_curve_to(cr, w * 0.88, h * 0.8, w * 0.78, h * 0.86, w * 0.64, h * 0.86);
        cairo_curve_to(cr, w * 0.5, h * 0.86, w * 0.4, h * 0.8, w * 0.4, h * 0.56);
        cairo_close_path(cr);
        verticalGradient(cr, h * 0.56, h * 0.86, rgb(225, 228, 235), rgb(150, 152, 160));
        cairo_fill_preserve(cr);
        strokeWith(cr, rgb(100, 100, 108), 1.5);
        cairo_move_to(cr, w * 0.06, h * 0.2);
        cairo_curve_to(cr, w * 0.06, h * 0.06, w * 0.2, h * 0.04, w * 0.4, h * 0.06);
        cairo_line_to(cr, w * 0.8, h * 0.14);
        cairo_curve_to(cr, w * 0.94, h * 0.17, w * 0.94, h * 0.34, w * 0.8, h * 0.36);
        cairo_line_to(cr, w * 0.2, h * 0.38);
        cairo_curve_to(cr, w * 0.1, h * 0.38, w * 0.06, h * 0.32, w * 0.06, h * 0.2);
        cairo_close_path(cr);
        fillOutlined(cr, col);
        cairo_new_path(cr);
        shine(cr, w * 0.3, h * 0.14, w * 0.14, h * 0.04);
        ellipse(cr, w * 0.17, h * 0.22, w * 0.04, w * 0.04);
        fillOutlined(cr, rgb(200, 200, 205), 1);
        cairo_new_path(cr);
        return;
    }
    if (part == "burner") {
        // A burner seen from the front: the black grate's bars over the ring of the flame.
        roundedRect(cr, 1.5, h * 0.55, w - 3, h * 0.45 - 1.5, h * 0.08);
        fillOutlined(cr, col);
        cairo_new_path(cr);
        ellipse(cr, w / 2, h * 0.55, w * 0.34, h * 0.12);
        fillOutlined(cr, rgb(40, 40, 44), 1.5);
        cairo_new_path(cr);
        for (int i = 0; i < 5; ++i) {
            const double x = w * (0.2 + 0.15 * i);
            cairo_move_to(cr, x, h * 0.42);
            cairo_line_to(cr, x, h * 0.6);
        }
        cairo_move_to(cr, w * 0.14, h * 0.43);
        cairo_line_to(cr, w * 0.86, h * 0.43);
        strokeWith(cr, rgb(30, 30, 34), std::max(2.0, h * 0.03));
        for (int i = 0; i < 4; ++i) {
            ellipse(cr, w * (0.2 + 0.2 * i), h * 0.78, h * 0.07, h * 0.07);
            fillOutlined(cr, rgb(230, 230, 235), 1);
            cairo_new_path(cr);
        }
        return;
    }
    if (part == "base") {
        roundedRect(cr, 1.5, h * 0.72, w - 3, h * 0.28 - 1.5, 6);
        fillOutlined(cr, col);
        cairo_new_path(cr);
        roundedRect(cr, w * 0.12, h * 0.05, w * 0.2, h * 0.7, 5);
        fillOutlined(cr, shade(col, 0.95));
        cairo_new_path(cr);
        return;
    }
    const std::string door = c.s.text("door", "window");
    if (door == "flap") {
        // An oven door let down: its inner side seen from above, hanging from the top of the
        // frame, the handle at its far edge.
        cairo_move_to(cr, w * 0.04, 1.5);
        cairo_line_to(cr, w * 0.96, 1.5);
        cairo_line_to(cr, w - 1.5, h * 0.42);
        cairo_line_to(cr, 1.5, h * 0.42);
        cairo_close_path(cr);
        verticalGradient(cr, 0, h * 0.42, shade(col, 0.8), shade(col, 1.1));
        cairo_fill_preserve(cr);
        strokeWith(cr, shade(col, 0.5), 1.5);
        roundedRect(cr, w * 0.2, h * 0.44, w * 0.6, h * 0.06, h * 0.03);
        fillOutlined(cr, rgb(220, 220, 226), 1);
        cairo_new_path(cr);
        return;
    }
    roundedRect(cr, 1.5, 1.5, w - 3, h - 3, std::min(w, h) * 0.08);
    verticalGradient(cr, 0, h, shade(col, 1.15), shade(col, 0.85));
    cairo_fill_preserve(cr);
    strokeWith(cr, shade(col, 0.5), 1.5);
    if (door == "open") {
        cairo_rectangle(cr, w * 0.08, h * 0.12, w * 0.84, h * 0.62);
        source(cr, rgb(40, 30, 30));
        cairo_fill(cr);
        cairo_rectangle(cr, w * 0.05, h * 0.8, w * 0.9, h * 0.16);
        fillOutlined(cr, shade(col, 0.9));
        cairo_new_path(cr);
    } else if (door == "window" || door == "heat") {
        // The window: "glass" below 1 lets what is inside show through.
        roundedRect(cr, w * 0.12, h * 0.2, w * 0.76, h * 0.5, 6);
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        fillWith(cr, door == "heat" ? rgb(250, 140, 40, c.s.number("glass", 1)) : rgb(60, 50, 50, c.s.number("glass", 1)));
        cairo_restore(cr);
        strokeWith(cr, shade(col, 0.6), 2);
        cairo_rectangle(cr, w * 0.2, h * 0.08, w * 0.6, h * 0.05);
        source(cr, shade(col, 0.6));
        cairo_fill(cr);
    } else if (door == "fridge") {
        // A refrigerator: the freezer door above, the larger door below, a handle on each.
        cairo_move_to(cr, w * 0.06, h * 0.34);
        cairo_line_to(cr, w * 0.94, h * 0.34);
        strokeWith(cr, shade(col, 0.6), 2);
        for (const double y : {0.1, 0.42}) {
            roundedRect(cr, w * 0.78, h * y, w * 0.07, h * 0.18, w * 0.035);
            fillOutlined(cr, rgb(190, 190, 198), 1);
            cairo_new_path(cr);
        }
        shine(cr, w * 0.25, h * 0.6, w * 0.06, h * 0.22);
    } else if (door == "stove") {
        // A cooker's front: a strip of knobs along the top, the oven door with its window and
        // handle below.
        cairo_rectangle(cr, 1.5, 1.5, w - 3, h * 0.18);
        source(cr, shade(col, 0.8));
        cairo_fill(cr);
        for (int i = 0; i < 5; ++i) {
            ellipse(cr, w * (0.18 + 0.16 * i), h * 0.1, std::min(w, h) * 0.04, std::min(w, h) * 0.04);
            fillOutlined(cr, rgb(40, 40, 44), 1);
            cairo_new_path(cr);
        }
        roundedRect(cr, w * 0.1, h * 0.26, w * 0.8, h * 0.66, 8);
        fillOutlined(cr, shade(col, 1.08), 2);
        cairo_new_path(cr);
        roundedRect(cr, w * 0.2, h * 0.42, w * 0.6, h * 0.36, 6);
        fillWith(cr, rgb(50, 40, 40));
        strokeWith(cr, shade(col, 0.6), 2);
        roundedRect(cr, w * 0.25, h * 0.3, w * 0.5, h * 0.05, h * 0.025);
        fillOutlined(cr, rgb(220, 220, 226), 1);
        cairo_new_path(cr);
    } else if (door == "knobs") {
        for (int i = 0; i < 3; ++i) {
            ellipse(cr, w * (0.3 + 0.2 * i), h * 0.2, std::min(w, h) * 0.05, std::min(w, h) * 0.05);
            fillOutlined(cr, rgb(60, 60, 60), 1);
            cairo_new_path(cr);
        }
    }
}

/// A five-pointed star, gold, or greyed when empty.
void starKind(const Ctx& c) {
    const Rgba col = c.s.flag("empty") ? rgb(170, 160, 150) : mainColour(c, rgb(255, 205, 40));
    const double r = std::min(c.w, c.h) / 2 - 1;
    star(c.cr, c.w / 2, c.h / 2 + r * 0.06, r, r * 0.45);
    fillOutlined(c.cr, col, 1.2);
    cairo_new_path(c.cr);
}

/// A coin: gold disc with a rim; "spin" (0 to 1) narrows it as it turns.
void coin(const Ctx& c) {
    cairo_t* cr = c.cr;
    const Rgba col = mainColour(c, rgb(250, 200, 40));
    const double spin = c.s.number("spin", 0);
    const double sx = std::max(0.2, std::fabs(std::cos(spin * kPi)));
    const double r = std::min(c.w, c.h) / 2 - 1;
    ellipse(cr, c.w / 2, c.h / 2, r * sx, r);
    fillOutlined(cr, col, 1.2);
    cairo_new_path(cr);
    ellipse(cr, c.w / 2, c.h / 2, r * 0.68 * sx, r * 0.68);
    strokeWith(cr, shade(col, 0.7), std::max(1.0, r * 0.1));
    shine(cr, c.w / 2 - r * 0.3 * sx, c.h / 2 - r * 0.35, r * 0.2 * sx, r * 0.15);
}

/// A diamond: a cut gem with facets.
void diamond(const Ctx& c) {
    cairo_t* cr = c.cr;
    const Rgba col = mainColour(c, rgb(80, 200, 240));
    const double w = c.w, h = c.h, s = c.s.number("sparkle", 0);
    cairo_move_to(cr, w * 0.25, h * 0.12);
    cairo_line_to(cr, w * 0.75, h * 0.12);
    cairo_line_to(cr, w - 1, h * 0.38);
    cairo_line_to(cr, w / 2, h - 1);
    cairo_line_to(cr, 1, h * 0.38);
    cairo_close_path(cr);
    fillOutlined(cr, col, 1.2);
    cairo_new_path(cr);
    cairo_move_to(cr, 1, h * 0.38);
    cairo_line_to(cr, w - 1, h * 0.38);
    cairo_move_to(cr, w * 0.35, h * 0.38);
    cairo_line_to(cr, w / 2, h - 1);
    cairo_line_to(cr, w * 0.65, h * 0.38);
    strokeWith(cr, shade(col, 0.6), 1);
    cairo_move_to(cr, w * 0.25, h * 0.12);
    cairo_line_to(cr, w * 0.35, h * 0.38);
    cairo_line_to(cr, w * 0.5, h * 0.12);
    cairo_line_to(cr, w * 0.65, h * 0.38);
    cairo_line_to(cr, w * 0.75, h * 0.12);
    cairo_line_to(cr, w - 1, h * 0.38);
    cairo_line_to(cr, 1, h * 0.38);
    cairo_close_path(cr);
    source(cr, shade(col, 1.35));
    cairo_fill(cr);
    if (s > 0) {
        star(cr, w * (0.3 + 0.4 * s), h * 0.25, std::min(w, h) * 0.2, std::min(w, h) * 0.05);
        source(cr, rgb(255, 255, 255));
        cairo_fill(cr);
    }
}

/// A bar: "base" is its trough, "fill" a gradient along it, "top" its frame with a clear inside,
/// "target" a gradient whose middle is the place to aim for: a plain green middle ("core", the
/// share of each half, default 0.125), then yellow and orange, red ("colour2") at both ends.
void bar(const Ctx& c) {
    cairo_t* cr = c.cr;
    const std::string part = c.s.text("part", "fill");
    const Rgba col = mainColour(c, rgb(120, 200, 80));
    const double r = std::min(c.w, c.h) / 2 - 1;
    if (part == "target") {
        const double core = std::clamp(c.s.number("core", 0.125), 0.0, 0.9);
        const Rgba end = c.s.colour("colour2", rgb(217, 72, 59));
        struct Stop {
            double fromMiddle;
            Rgba colour;
        };
        const Stop stops[] = {{0, col},
                              {core, col},
                              {core + 0.02, rgb(156, 204, 60)},
                              {0.42, rgb(240, 200, 48)},
                              {0.8, rgb(232, 138, 42)},
                              {1, end}};
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, c.w, 0);
        for (const Stop& s : stops)
            for (double side : {-1.0, 1.0}) {
                const double at = 0.5 + side * s.fromMiddle / 2;
                cairo_pattern_add_color_stop_rgba(p, at, s.colour.r, s.colour.g, s.colour.b, 1);
            }
        cairo_rectangle(cr, 0, 0, c.w, c.h);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        cairo_rectangle(cr, 0, 0, c.w, c.h * 0.3);
        source(cr, rgb(255, 255, 255, 0.25));
        cairo_fill(cr);
        return;
    }
    if (part == "fill") {
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, c.w, 0);
        const Rgba end = c.s.colour("colour2", shade(col, 0.7));
        cairo_pattern_add_color_stop_rgba(p, 0, col.r, col.g, col.b, 1);
        cairo_pattern_add_color_stop_rgba(p, 1, end.r, end.g, end.b, 1);
        if (c.s.flag("vertical")) {
            cairo_pattern_destroy(p);
            p = cairo_pattern_create_linear(0, c.h, 0, 0);
            cairo_pattern_add_color_stop_rgba(p, 0, col.r, col.g, col.b, 1);
            cairo_pattern_add_color_stop_rgba(p, 1, end.r, end.g, end.b, 1);
        }
        cairo_rectangle(cr, 0, 0, c.w, c.h);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        cairo_rectangle(cr, 0, 0, c.w, c.h * 0.3);
        source(cr, rgb(255, 255, 255, 0.25));
        cairo_fill(cr);
        return;
    }
    roundedRect(cr, 0.75, 0.75, c.w - 1.5, c.h - 1.5, r);
    if (part == "base") {
        fillWith(cr, rgb(70, 50, 40));
        strokeWith(cr, rgb(40, 30, 25), 1.5);
        return;
    }
    const double t = std::max(2.0, std::min(c.w, c.h) * 0.14);
    roundedRect(cr, t, t, c.w - 2 * t, c.h - 2 * t, std::max(0.0, r - t));
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    fillWith(cr, mainColour(c, rgb(150, 100, 60)));
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    strokeWith(cr, rgb(60, 40, 30), 1);
}

/// A soft dot (particles): a round fading out from its centre.
void dot(const Ctx& c) {
    const Rgba col = mainColour(c, rgb(255, 255, 255));
    const double r = std::min(c.w, c.h) / 2;
    cairo_pattern_t* p = cairo_pattern_create_radial(c.w / 2, c.h / 2, 0, c.w / 2, c.h / 2, r);
    cairo_pattern_add_color_stop_rgba(p, 0, col.r, col.g, col.b, 1);
    cairo_pattern_add_color_stop_rgba(p, c.s.number("core", 0.45), col.r, col.g, col.b, 0.8);
    cairo_pattern_add_color_stop_rgba(p, 1, col.r, col.g, col.b, 0);
    cairo_rectangle(c.cr, 0, 0, c.w, c.h);
    cairo_set_source(c.cr, p);
    cairo_fill(c.cr);
    cairo_pattern_destroy(p);
}

/// The guided tutorial's mask: a dark translucent field with a clear hole in the middle, a circle
/// or a rounded rectangle, its edge soft. The field reaches every edge, so stretched and clamped
/// at its edges it darkens the whole screen around the hole.
void mask(const Ctx& c) {
    cairo_t* cr = c.cr;
    const Rgba field = c.s.colour("colour", rgb(0, 0, 0, 0.7));
    cairo_rectangle(cr, 0, 0, c.w, c.h);
    source(cr, field);
    cairo_fill(cr);
    const double margin = c.s.number("margin", 4);
    const double feather = c.s.number("feather", 3);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    // The soft edge: rings of growing clearness towards the hole.
    const int steps = 6;
    for (int i = 0; i <= steps; ++i) {
        const double grow = feather * (1 - double(i) / steps);
        const double x = margin - grow + feather, y = margin - grow + feather;
        const double w = c.w - 2 * x, h = c.h - 2 * y;
        if (c.s.text("hole") == "circle") ellipse(cr, c.w / 2, c.h / 2, w / 2, h / 2);
        else roundedRect(cr, x, y, w, h, std::min(w, h) * 0.2);
        cairo_set_source_rgba(cr, 0, 0, 0, i == steps ? 1.0 : 1.0 / (steps + 1));
        cairo_fill(cr);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

/// A grey mask image: white shows, black hides (a black border of 4 pixels, white inside).
/// "shape": "jar" shows the inside of a jar instead: wide at the top, narrowing to the floor as
/// the jar painter draws it, from 5 % to 95 % of the height.
void greyMask(const Ctx& c) {
    cairo_rectangle(c.cr, 0, 0, c.w, c.h);
    source(c.cr, rgb(0, 0, 0));
    cairo_fill(c.cr);
    if (c.s.text("shape") == "jar") {
        cairo_move_to(c.cr, 0, c.h * 0.05);
        cairo_line_to(c.cr, c.w, c.h * 0.05);
        cairo_line_to(c.cr, c.w * 0.85, c.h * 0.95);
        cairo_line_to(c.cr, c.w * 0.15, c.h * 0.95);
        cairo_close_path(c.cr);
        source(c.cr, rgb(255, 255, 255));
        cairo_fill(c.cr);
        return;
    }
    if (c.w > 8 && c.h > 8) {
        cairo_rectangle(c.cr, 4, 4, c.w - 8, c.h - 8);
        source(c.cr, rgb(255, 255, 255));
        cairo_fill(c.cr);
    }
}

/// A part of the mascot, or the whole figure ("part": "model").
void mascotPart(cairo_t* cr, const std::string& part, double w, double h) {
    const Rgba skin = rgb(250, 215, 180), hair = rgb(150, 80, 40), shirt = rgb(230, 90, 80), dark = rgb(50, 35, 30);
    const Rgba apron = rgb(255, 255, 250), trousers = rgb(70, 90, 140);
    auto blob = [&](double x, double y, double bw, double bh, double r, Rgba col) {
        roundedRect(cr, x, y, bw, bh, r);
        fillOutlined(cr, col, 1.2);
        cairo_new_path(cr);
    };
    if (part == "body") blob(1.5, 1.5, w - 3, h - 3, w * 0.3, shirt);
    else if (part == "legs") {
        blob(w * 0.1, 1.5, w * 0.36, h - 3, w * 0.15, trousers);
        blob(w * 0.54, 1.5, w * 0.36, h - 3, w * 0.15, trousers);
    } else if (part == "apron") {
        cairo_move_to(cr, w * 0.25, 1.5);
        cairo_line_to(cr, w * 0.75, 1.5);
        cairo_line_to(cr, w * 0.75, h * 0.3);
        cairo_line_to(cr, w - 1.5, h * 0.35);
        cairo_line_to(cr, w * 0.9, h - 1.5);
        cairo_line_to(cr, w * 0.1, h - 1.5);
        cairo_line_to(cr, 1.5, h * 0.35);
        cairo_line_to(cr, w * 0.25, h * 0.3);
        cairo_close_path(cr);
        fillOutlined(cr, apron, 1.2);
        cairo_new_path(cr);
    } else if (part == "head") {
        ellipse(cr, w / 2, h / 2, w / 2 - 1.5, h / 2 - 1.5);
        fillOutlined(cr, skin, 1.2);
        cairo_new_path(cr);
    } else if (part == "hair") {
        cairo_move_to(cr, 1.5, h - 1.5);
        cairo_curve_to(cr, 1.5, -h * 0.2, w - 1.5, -h * 0.2, w - 1.5, h - 1.5);
        cairo_curve_to(cr, w * 0.6, h * 0.5, w * 0.4, h * 0.5, 1.5, h - 1.5);
        cairo_close_path(cr);
        fillOutlined(cr, hair, 1.2);
        cairo_new_path(cr);
    } else if (part == "lock" || part == "ponytail") {
        ellipse(cr, w / 2, h / 2, w / 2 - 1.5, h / 2 - 1.5);
        fillOutlined(cr, hair, 1.2);
        cairo_new_path(cr);
    } else if (part == "arm") blob(1.5, 1.5, w - 3, h - 3, w * 0.45, shirt);
    else if (part == "forearm" || part == "hand") blob(1.5, 1.5, w - 3, h - 3, w * 0.45, skin);
    else if (part == "eye") {
        ellipse(cr, w / 2, h / 2, w * 0.3, h * 0.45);
        fillOutlined(cr, rgb(255, 255, 255), 1);
        cairo_new_path(cr);
        ellipse(cr, w / 2, h * 0.55, w * 0.16, h * 0.3);
        source(cr, dark);
        cairo_fill(cr);
    } else if (part == "eyeclosed") {
        cairo_arc(cr, w / 2, h * 0.3, w * 0.3, kPi * 0.2, kPi * 0.8);
        strokeWith(cr, dark, 2);
    } else if (part == "brow" || part == "browangry") {
        cairo_move_to(cr, w * 0.15, part == "brow" ? h * 0.6 : h * 0.3);
        cairo_line_to(cr, w * 0.85, part == "brow" ? h * 0.4 : h * 0.7);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        strokeWith(cr, hair, 3);
    } else if (part == "smile" || part == "angry") {
        if (part == "smile") cairo_arc(cr, w / 2, h * 0.1, w * 0.32, kPi * 0.2, kPi * 0.8);
        else cairo_arc_negative(cr, w / 2, h * 0.95, w * 0.3, -kPi * 0.2, -kPi * 0.8);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        strokeWith(cr, dark, 2);
    } else if (part == "happy") {
        cairo_move_to(cr, w * 0.2, h * 0.25);
        cairo_line_to(cr, w * 0.8, h * 0.25);
        cairo_curve_to(cr, w * 0.8, h * 0.9, w * 0.2, h * 0.9, w * 0.2, h * 0.25);
        cairo_close_path(cr);
        fillOutlined(cr, rgb(180, 50, 60), 1);
        cairo_new_path(cr);
    } else if (part == "surprise") {
        ellipse(cr, w / 2, h / 2, w * 0.18, h * 0.35);
        fillOutlined(cr, rgb(180, 50, 60), 1);
        cairo_new_path(cr);
    }
}

/// The whole mascot: the parts at the places its "layout" gives ([part, centre x, centre y, width,
/// height] in pixels about the figure's centre), the places where the mascot's skeleton puts them.
void mascotModel(const Ctx& c) {
    auto layout = c.s.j.find("layout");
    if (layout == c.s.j.end() || !layout->is_array()) return;
    for (const Json& e : *layout) {
        if (!e.is_array() || e.size() != 5 || !e[0].is_string()) continue;
        const double w = e[3].get<double>(), h = e[4].get<double>();
        cairo_save(c.cr);
        cairo_translate(c.cr, c.w / 2 + e[1].get<double>() - w / 2, c.h / 2 + e[2].get<double>() - h / 2);
        mascotPart(c.cr, e[0].get<std::string>(), w, h);
        cairo_restore(c.cr);
    }
}

void mascot(const Ctx& c) {
    if (c.s.text("part") == "model") mascotModel(c);
    else mascotPart(c.cr, c.s.text("part", "body"), c.w, c.h);
}

/// A served dish: food heaped on a plate in its colours ("shape": "mound", "cake", "glass",
/// "stack"), or the plate alone.
void dish(const Ctx& c) {
    cairo_t* cr = c.cr;
    const Rgba col = mainColour(c, rgb(220, 160, 80));
    const Rgba col2 = c.s.colour("colour2", shade(col, 0.7));
    const std::string shape = c.s.text("shape", "mound");
    const double w = c.w, h = c.h;
    if (shape == "plate" || c.s.flag("plate")) {
        const double py = shape == "plate" ? h / 2 : h * 0.82, ph = shape == "plate" ? h / 2 - 1.5 : h * 0.16;
        ellipse(cr, w / 2, py, w / 2 - 1.5, ph);
        fillOutlined(cr, rgb(250, 250, 250), 1.5);
        cairo_new_path(cr);
        ellipse(cr, w / 2, py, w * 0.34, ph * 0.62);
        strokeWith(cr, rgb(215, 215, 220), 1.5);
        if (shape == "plate") return;
    }
    const double top = h * 0.05, bottom = c.s.flag("plate") ? h * 0.85 : h - 1.5;
    if (shape == "cake") {
        roundedRect(cr, w * 0.12, top + (bottom - top) * 0.25, w * 0.76, (bottom - top) * 0.75, w * 0.05);
        fillOutlined(cr, col);
        cairo_new_path(cr);
        ellipse(cr, w / 2, top + (bottom - top) * 0.27, w * 0.38, (bottom - top) * 0.13);
        fillOutlined(cr, col2, 1.2);
        cairo_new_path(cr);
    } else if (shape == "glass") {
        cairo_move_to(cr, w * 0.28, top);
        cairo_line_to(cr, w * 0.72, top);
        cairo_line_to(cr, w * 0.64, bottom);
        cairo_line_to(cr, w * 0.36, bottom);
        cairo_close_path(cr);
        fillOutlined(cr, col);
        cairo_new_path(cr);
        cairo_rectangle(cr, w * 0.28, top, w * 0.44, (bottom - top) * 0.15);
        source(cr, col2);
        cairo_fill(cr);
    } else if (shape == "stack") {
        const double layers = 4, lh = (bottom - top) / layers;
        for (int i = 0; i < int(layers); ++i) {
            roundedRect(cr, w * (0.12 + 0.02 * (i % 2)), top + i * lh, w * (0.76 - 0.04 * (i % 2)), lh * 0.95, lh * 0.4);
            fillOutlined(cr, i % 2 ? col2 : col, 1.2);
            cairo_new_path(cr);
        }
    } else {
        cairo_move_to(cr, w * 0.1, bottom);
        cairo_curve_to(cr, w * 0.1, top, w * 0.9, top, w * 0.9, bottom);
        cairo_close_path(cr);
        fillOutlined(cr, col);
        cairo_new_path(cr);
        for (int i = 0; i < 6; ++i) {
            ellipse(cr, w * (0.25 + 0.1 * i), top + (bottom - top) * (0.45 + 0.12 * (i % 3)), w * 0.05, h * 0.05);
            source(cr, col2);
            cairo_fill(cr);
        }
    }
    shine(cr, w * 0.35, top + (bottom - top) * 0.35, w * 0.08, h * 0.05);
}

std::uint32_t fnv1a(const std::string& text);

// ---- served dishes ------------------------------------------------------------------------------

/// A repeatable run of numbers in [0, 1) for the scattered parts of a dish (seeds, crumbs).
struct Scatter {
    std::uint32_t state;
    explicit Scatter(std::uint32_t seed) : state(seed | 1u) {}
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (state % 10000) / 10000.0;
    }
};

void blob(cairo_t* cr, double cx, double cy, double rx, double ry, Rgba col, double line = 1.2) {
    ellipse(cr, cx, cy, rx, ry);
    fillOutlined(cr, col, line);
    cairo_new_path(cr);
}

/// A wavy line of sauce from (x0, y) to (x1, y): `waves` loops of height `depth`.
void sauceLine(cairo_t* cr, double x0, double x1, double y, double depth, int waves, Rgba col, double width) {
    cairo_move_to(cr, x0, y);
    const double step = (x1 - x0) / waves;
    for (int i = 0; i < waves; ++i) {
        const double a = x0 + step * i;
        cairo_curve_to(cr, a + step * 0.25, y - depth, a + step * 0.75, y + depth, a + step, y);
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    strokeWith(cr, shade(col, 0.7), width + 2);
    cairo_move_to(cr, x0, y);
    for (int i = 0; i < waves; ++i) {
        const double a = x0 + step * i;
        cairo_curve_to(cr, a + step * 0.25, y - depth, a + step * 0.75, y + depth, a + step, y);
    }
    strokeWith(cr, col, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

/// A serving bowl seen from a little above: its body below the rim, and the rim's opening, whose
/// inside the caller fills (the clip is left on the opening when `clipInside`).
void servingBowl(cairo_t* cr, double cx, double rimY, double rx, double ry, double depth, Rgba col, Rgba food,
                 bool clipInside) {
    cairo_move_to(cr, cx - rx, rimY);
    cairo_curve_to(cr, cx - rx, rimY + depth * 0.8, cx - rx * 0.55, rimY + depth, cx - rx * 0.4,
                   rimY + depth);
    cairo_line_to(cr, cx + rx * 0.4, rimY + depth);
    cairo_curve_to(cr, cx + rx * 0.55, rimY + depth, cx + rx, rimY + depth * 0.8, cx + rx, rimY);
    cairo_close_path(cr);
    fillOutlined(cr, col);
    cairo_new_path(cr);
    shine(cr, cx - rx * 0.55, rimY + depth * 0.4, rx * 0.12, depth * 0.2);
    blob(cr, cx, rimY, rx, ry, shade(col, 1.15));
    ellipse(cr, cx, rimY + 1, rx * 0.9, ry * 0.8);
    fillOutlined(cr, food, 1);
    cairo_new_path(cr);
    if (clipInside) {
        ellipse(cr, cx, rimY + 1, rx * 0.9, ry * 0.8);
        cairo_clip(cr);
    }
}

/// Scattered round bits in the ellipse about (cx, cy).
void bits(cairo_t* cr, Scatter& r, double cx, double cy, double rx, double ry, int count, double size,
          Rgba col, bool square = false) {
    for (int i = 0; i < count; ++i) {
        const double a = r.next() * 2 * kPi, d = std::sqrt(r.next());
        const double x = cx + std::cos(a) * d * rx, y = cy + std::sin(a) * d * ry;
        const double s = size * (0.75 + 0.5 * r.next());
        if (square)
            roundedRect(cr, x - s / 2, y - s / 2, s, s * 0.85, s * 0.2);
        else
            ellipse(cr, x, y, s / 2, s / 2.3);
        fillOutlined(cr, col, 0.8);
        cairo_new_path(cr);
    }
}

/// Leaves of a salad: overlapping green ovals about (cx, cy).
void leaves(cairo_t* cr, Scatter& r, double cx, double cy, double rx, double ry, int count, double size) {
    const Rgba greens[] = {rgb(120, 200, 70), rgb(80, 170, 60), rgb(160, 215, 90)};
    for (int i = 0; i < count; ++i) {
        const double a = r.next() * 2 * kPi, d = std::sqrt(r.next());
        const double x = cx + std::cos(a) * d * rx, y = cy + std::sin(a) * d * ry;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, r.next() * kPi);
        blob(cr, 0, 0, size, size * 0.55, greens[i % 3], 1);
        cairo_move_to(cr, -size * 0.8, 0);
        cairo_line_to(cr, size * 0.8, 0);
        strokeWith(cr, rgb(70, 140, 50), 0.8);
        cairo_restore(cr);
    }
}

/// A long bun seen from the side, its top split open along its length (a hot-dog bun).
void longBun(cairo_t* cr, double x, double y, double w, double h, Rgba crust) {
    roundedRect(cr, x, y, w, h, h / 2);
    fillOutlined(cr, crust);
    cairo_new_path(cr);
    roundedRect(cr, x + h * 0.3, y + h * 0.12, w - h * 0.6, h * 0.36, h * 0.18);
    source(cr, rgb(250, 228, 170));
    cairo_fill(cr);
}

/// A round bun half: the top dome with seeds, or the flat bottom.
void burgerBun(cairo_t* cr, double cx, double y, double w, double h, bool top, Scatter& r) {
    const Rgba crust = rgb(216, 152, 80);
    if (top) {
        cairo_move_to(cr, cx - w / 2, y + h);
        cairo_curve_to(cr, cx - w / 2, y - h * 0.15, cx + w / 2, y - h * 0.15, cx + w / 2, y + h);
        cairo_close_path(cr);
        fillOutlined(cr, crust);
        cairo_new_path(cr);
        for (int i = 0; i < 9; ++i)
            blob(cr, cx - w * 0.32 + w * 0.64 * r.next(), y + h * (0.25 + 0.45 * r.next()), w * 0.025,
                 h * 0.05, rgb(252, 244, 214), 0.6);
        shine(cr, cx - w * 0.2, y + h * 0.3, w * 0.12, h * 0.12);
    } else {
        roundedRect(cr, cx - w / 2, y, w, h, h * 0.45);
        fillOutlined(cr, crust);
        cairo_new_path(cr);
    }
}

/// A glass standing on the plate, filled to `level` with `drink`.
void drinkGlass(cairo_t* cr, double x0, double top, double x1, double bottom, double level, Rgba drink) {
    const double inset = (x1 - x0) * 0.12;
    cairo_move_to(cr, x0, top);
    cairo_line_to(cr, x1, top);
    cairo_line_to(cr, x1 - inset, bottom);
    cairo_line_to(cr, x0 + inset, bottom);
    cairo_close_path(cr);
    source(cr, rgb(230, 240, 250, 0.55));
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    const double fill = bottom - (bottom - top) * level;
    cairo_rectangle(cr, x0, fill, x1 - x0, bottom - fill);
    source(cr, drink);
    cairo_fill(cr);
    ellipse(cr, (x0 + x1) / 2, fill, (x1 - x0) / 2, 4);
    source(cr, shade(drink, 1.15));
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_move_to(cr, x0, top);
    cairo_line_to(cr, x1, top);
    cairo_line_to(cr, x1 - inset, bottom);
    cairo_line_to(cr, x0 + inset, bottom);
    cairo_close_path(cr);
    strokeWith(cr, rgb(150, 165, 180), 1.5);
    ellipse(cr, (x0 + x1) / 2, top, (x1 - x0) / 2, 4);
    strokeWith(cr, rgb(150, 165, 180), 1.2);
    cairo_rectangle(cr, x0 + (x1 - x0) * 0.12, top + 6, (x1 - x0) * 0.08, (bottom - top) * 0.6);
    source(cr, rgb(255, 255, 255, 0.4));
    cairo_fill(cr);
}

/// A round cake seen from a little above: its side, its top, and a topping of `top` drawn by the
/// caller; gives the top's centre.
void roundCake(cairo_t* cr, double cx, double topY, double rx, double ry, double side, Rgba sponge,
               Rgba icing) {
    cairo_move_to(cr, cx - rx, topY);
    cairo_line_to(cr, cx - rx, topY + side);
    cairo_curve_to(cr, cx - rx, topY + side + ry * 1.3, cx + rx, topY + side + ry * 1.3, cx + rx,
                   topY + side);
    cairo_line_to(cr, cx + rx, topY);
    cairo_close_path(cr);
    fillOutlined(cr, sponge);
    cairo_new_path(cr);
    blob(cr, cx, topY, rx, ry, icing);
}

/// One piece of fried chicken: a golden, knobbly drumstick with its bone.
void drumstick(cairo_t* cr, double x, double y, double len, double angle, Rgba crust) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    roundedRect(cr, len * 0.45, -len * 0.07, len * 0.45, len * 0.14, len * 0.07);
    fillOutlined(cr, rgb(250, 244, 230), 1);
    cairo_new_path(cr);
    blob(cr, len * 0.92, -len * 0.07, len * 0.08, len * 0.07, rgb(250, 244, 230), 1);
    blob(cr, len * 0.92, len * 0.07, len * 0.08, len * 0.07, rgb(250, 244, 230), 1);
    cairo_move_to(cr, len * 0.55, 0);
    cairo_curve_to(cr, len * 0.3, -len * 0.32, -len * 0.1, -len * 0.3, -len * 0.1, 0);
    cairo_curve_to(cr, -len * 0.1, len * 0.3, len * 0.3, len * 0.32, len * 0.55, 0);
    cairo_close_path(cr);
    fillOutlined(cr, crust);
    cairo_new_path(cr);
    for (int i = 0; i < 5; ++i)
        blob(cr, len * (0.05 + 0.08 * i), len * (i % 2 ? -0.1 : 0.08), len * 0.05, len * 0.04,
             shade(crust, 0.85), 0.6);
    cairo_restore(cr);
}

/// A line of sauce squeezed along a layer (ketchup, mustard on a hot dog): a wave across the
/// frame, as thick as a third of its height.
void squiggle(const Ctx& c) {
    const double depth = c.h * 0.28, width = std::max(3.0, c.h * 0.3);
    const int waves = std::max(2, int(c.w / 34));
    sauceLine(c.cr, width, c.w - width, c.h / 2, depth, waves, mainColour(c, rgb(208, 40, 32)), width);
}

/// The top of a long bun: its crust arched over the frame, lighter along its crown.
void bunTop(const Ctx& c) {
    cairo_t* cr = c.cr;
    const Rgba crust = mainColour(c, rgb(216, 152, 80));
    const double w = c.w, h = c.h;
    cairo_move_to(cr, 2, h - 2);
    cairo_curve_to(cr, 2, h * 0.1, w * 0.12, 2, w * 0.25, 2);
    cairo_line_to(cr, w * 0.75, 2);
    cairo_curve_to(cr, w * 0.88, 2, w - 2, h * 0.1, w - 2, h - 2);
    cairo_close_path(cr);
    fillOutlined(cr, crust);
    cairo_new_path(cr);
    roundedRect(cr, w * 0.12, h * 0.18, w * 0.76, h * 0.28, h * 0.14);
    source(cr, shade(crust, 1.18));
    cairo_fill(cr);
}

/// The front half of a shell that holds a filling (a jacket potato's skin): a half oval whose
/// straight lip runs along the frame's top, so what lies above the lip stays in sight.
void halfShell(const Ctx& c) {
    cairo_t* cr = c.cr;
    const Rgba skin = mainColour(c, rgb(200, 150, 80));
    const double w = c.w, h = c.h;
    cairo_move_to(cr, 2, h * 0.12);
    cairo_curve_to(cr, 2, h * 1.05, w - 2, h * 1.05, w - 2, h * 0.12);
    cairo_curve_to(cr, w * 0.7, h * 0.3, w * 0.3, h * 0.3, 2, h * 0.12);
    cairo_close_path(cr);
    fillOutlined(cr, skin);
    cairo_new_path(cr);
    Scatter r(fnv1a("shell"));
    for (int i = 0; i < 6; ++i)
        blob(cr, w * (0.2 + 0.6 * r.next()), h * (0.45 + 0.35 * r.next()), w * 0.03, h * 0.04,
             shade(skin, 0.8), 0.6);
    shine(cr, w * 0.3, h * 0.55, w * 0.12, h * 0.08);
}

/// A few round slices (olive rings) lying in a row along the frame's lower part.
void slices(const Ctx& c) {
    cairo_t* cr = c.cr;
    const Rgba col = mainColour(c, rgb(60, 70, 40));
    const int n = std::max(2, int(c.s.number("count", 3)));
    const double r = std::min(c.h * 0.45, c.w / (n * 2.6));
    for (int i = 0; i < n; ++i) {
        const double x = c.w * (i + 0.5) / n, y = c.h - r - 2 - (i % 2) * c.h * 0.1;
        ellipse(cr, x, y, r, r * 0.8);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        ellipse(cr, x, y, r * 0.4, r * 0.32);
        fillOutlined(cr, col, 1);
        cairo_new_path(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    }
}

/// A finished dish as served, named by the style's "food": drawn as what it is, filling the frame.
void servedFood(const Ctx& c) {
    cairo_t* cr = c.cr;
    const std::string food = c.s.text("food", "stew");
    const double w = c.w, h = c.h, cx = w / 2;
    Scatter r(fnv1a(food));
    if (food == "hotdog") {
        // The bun split open, the sausage lying in it, ketchup and mustard waving along it.
        const double bunY = h * 0.34, bunH = h * 0.4;
        longBun(cr, w * 0.06, bunY - bunH * 0.32, w * 0.88, bunH, rgb(216, 152, 80));
        roundedRect(cr, w * 0.01, bunY - bunH * 0.12, w * 0.98, bunH * 0.42, bunH * 0.21);
        fillOutlined(cr, rgb(176, 64, 48));
        cairo_new_path(cr);
        shine(cr, w * 0.3, bunY - bunH * 0.02, w * 0.16, bunH * 0.06);
        sauceLine(cr, w * 0.12, w * 0.88, bunY + bunH * 0.02, bunH * 0.14, 7, rgb(208, 40, 32), 4);
        sauceLine(cr, w * 0.16, w * 0.84, bunY + bunH * 0.1, bunH * 0.1, 9, rgb(240, 192, 32), 3);
        roundedRect(cr, w * 0.04, bunY + bunH * 0.42, w * 0.92, bunH * 0.58, bunH * 0.29);
        fillOutlined(cr, rgb(206, 140, 70));
        cairo_new_path(cr);
        shine(cr, w * 0.3, bunY + bunH * 0.6, w * 0.18, bunH * 0.08);
    } else if (food == "burger" || food == "veggieburger") {
        const bool veggie = food == "veggieburger";
        const double bw = w * 0.92, top = h * 0.08, bottom = h * 0.92;
        const double layer = (bottom - top) / 7;
        burgerBun(cr, cx, bottom - layer * 1.2, bw * 0.94, layer * 1.2, false, r);
        roundedRect(cr, cx - bw / 2, bottom - layer * 2.3, bw, layer * 1.2, layer * 0.5);
        fillOutlined(cr, veggie ? rgb(150, 90, 50) : rgb(122, 58, 26));
        cairo_new_path(cr);
        if (veggie)
            bits(cr, r, cx, bottom - layer * 1.7, bw * 0.42, layer * 0.3, 10, layer * 0.35, rgb(200, 60, 40));
        roundedRect(cr, cx - bw * 0.46, bottom - layer * 2.9, bw * 0.92, layer * 0.6, layer * 0.25);
        fillOutlined(cr, veggie ? rgb(255, 244, 208) : rgb(248, 200, 64));
        cairo_new_path(cr);
        if (!veggie) {
            roundedRect(cr, cx - bw * 0.44, bottom - layer * 3.5, bw * 0.88, layer * 0.6, layer * 0.3);
            fillOutlined(cr, rgb(224, 48, 42));
            cairo_new_path(cr);
        }
        sauceLine(cr, cx - bw * 0.5, cx + bw * 0.5, bottom - layer * (veggie ? 3.0 : 3.6), layer * 0.3, 6,
                  rgb(130, 206, 80), layer * 0.55);
        burgerBun(cr, cx, top, bw * 0.96, bottom - layer * (veggie ? 3.1 : 3.7) - top, true, r);
    } else if (food == "friedegg") {
        cairo_move_to(cr, w * 0.08, h * 0.55);
        cairo_curve_to(cr, w * 0.02, h * 0.1, w * 0.5, h * 0.0, w * 0.7, h * 0.12);
        cairo_curve_to(cr, w * 1.0, h * 0.2, w * 1.0, h * 0.8, w * 0.7, h * 0.9);
        cairo_curve_to(cr, w * 0.4, h * 1.0, w * 0.14, h * 0.95, w * 0.08, h * 0.55);
        cairo_close_path(cr);
        fillOutlined(cr, rgb(251, 247, 236));
        cairo_new_path(cr);
        blob(cr, w * 0.48, h * 0.46, w * 0.17, h * 0.2, rgb(248, 184, 32), 1.5);
        shine(cr, w * 0.44, h * 0.4, w * 0.06, h * 0.06);
    } else if (food == "omelet") {
        // A folded half moon, golden with browned spots, herbs over it.
        cairo_move_to(cr, w * 0.06, h * 0.45);
        cairo_curve_to(cr, w * 0.1, h * 1.02, w * 0.9, h * 1.02, w * 0.94, h * 0.45);
        cairo_close_path(cr);
        fillOutlined(cr, rgb(248, 210, 80));
        cairo_new_path(cr);
        cairo_move_to(cr, w * 0.06, h * 0.45);
        cairo_curve_to(cr, w * 0.3, h * 0.25, w * 0.7, h * 0.25, w * 0.94, h * 0.45);
        cairo_curve_to(cr, w * 0.7, h * 0.55, w * 0.3, h * 0.55, w * 0.06, h * 0.45);
        cairo_close_path(cr);
        fillOutlined(cr, rgb(250, 224, 110));
        cairo_new_path(cr);
        bits(cr, r, cx, h * 0.7, w * 0.3, h * 0.12, 7, w * 0.04, rgb(220, 160, 60));
        leaves(cr, r, cx, h * 0.42, w * 0.28, h * 0.05, 6, w * 0.035);
    } else if (food == "salad" || food == "caesarsalad" || food == "chickensalad") {
        servingBowl(cr, cx, h * 0.38, w * 0.48, h * 0.2, h * 0.58, rgb(250, 250, 250), rgb(110, 180, 60),
                    false);
        leaves(cr, r, cx, h * 0.34, w * 0.36, h * 0.18, 26, w * 0.07);
        if (food == "salad") {
            for (int i = 0; i < 5; ++i)
                blob(cr, cx + w * (r.next() - 0.5) * 0.55, h * (0.22 + 0.22 * r.next()), w * 0.045, h * 0.05,
                     rgb(224, 48, 42));
        } else if (food == "caesarsalad") {
            bits(cr, r, cx, h * 0.32, w * 0.3, h * 0.12, 9, w * 0.06, rgb(230, 180, 90), true);
            bits(cr, r, cx, h * 0.3, w * 0.32, h * 0.13, 12, w * 0.025, rgb(250, 246, 220));
        } else {
            bits(cr, r, cx, h * 0.3, w * 0.3, h * 0.12, 10, w * 0.07, rgb(176, 96, 40), true);
            sauceLine(cr, cx - w * 0.28, cx + w * 0.28, h * 0.3, h * 0.04, 5, rgb(120, 50, 30), 3);
            bits(cr, r, cx, h * 0.32, w * 0.3, h * 0.12, 4, w * 0.05, rgb(224, 48, 42));
        }
    } else if (food == "stew" || food == "chili" || food == "soup" || food == "macncheese" ||
               food == "mash") {
        Rgba inside = rgb(224, 176, 128), bowl = rgb(250, 250, 250);
        if (food == "chili") inside = rgb(160, 48, 32), bowl = rgb(240, 200, 120);
        if (food == "soup") inside = rgb(248, 232, 192), bowl = rgb(120, 170, 220);
        if (food == "macncheese") inside = rgb(248, 210, 80), bowl = rgb(220, 90, 60);
        if (food == "mash") inside = rgb(248, 240, 200);
        const double rimY = h * 0.42;
        cairo_save(cr);
        servingBowl(cr, cx, rimY, w * 0.48, h * 0.18, h * 0.54, bowl, inside, true);
        if (food == "stew") {
            bits(cr, r, cx, rimY, w * 0.36, h * 0.12, 12, w * 0.08, rgb(140, 70, 40), true);
            bits(cr, r, cx, rimY, w * 0.36, h * 0.12, 8, w * 0.05, rgb(200, 160, 110));
            leaves(cr, r, cx, rimY, w * 0.3, h * 0.1, 5, w * 0.025);
        } else if (food == "chili") {
            bits(cr, r, cx, rimY, w * 0.38, h * 0.13, 24, w * 0.06, rgb(120, 40, 30));
            bits(cr, r, cx, rimY, w * 0.38, h * 0.13, 12, w * 0.04, rgb(110, 70, 40), true);
        } else if (food == "soup") {
            for (int i = 0; i < 10; ++i) {
                const double x = cx + w * (r.next() - 0.5) * 0.7, y = rimY + h * (r.next() - 0.5) * 0.22;
                cairo_move_to(cr, x, y);
                cairo_curve_to(cr, x + 6, y - 4, x + 12, y + 4, x + 18, y);
                strokeWith(cr, rgb(250, 246, 230), 3);
            }
            bits(cr, r, cx, rimY, w * 0.36, h * 0.12, 8, w * 0.05, rgb(240, 128, 32), true);
            bits(cr, r, cx, rimY, w * 0.36, h * 0.12, 8, w * 0.05, rgb(230, 200, 150), true);
            leaves(cr, r, cx, rimY, w * 0.3, h * 0.1, 5, w * 0.025);
        } else if (food == "macncheese") {
            for (int i = 0; i < 22; ++i) {
                const double x = cx + w * (r.next() - 0.5) * 0.8, y = rimY + h * (r.next() - 0.5) * 0.3;
                cairo_arc(cr, x, y, w * 0.03, kPi * 0.1, kPi * 0.95);
                strokeWith(cr, rgb(224, 160, 32), 3);
            }
        } else {
            // The mash rises in a mound over the rim.
            cairo_restore(cr);
            cairo_save(cr);
            cairo_move_to(cr, cx - w * 0.42, rimY + 2);
            cairo_curve_to(cr, cx - w * 0.3, rimY - h * 0.45, cx + w * 0.3, rimY - h * 0.45, cx + w * 0.42,
                           rimY + 2);
            cairo_close_path(cr);
            fillOutlined(cr, inside);
            cairo_new_path(cr);
            for (int i = 0; i < 4; ++i) {
                cairo_arc(cr, cx + w * (i - 1.5) * 0.14, rimY - h * (0.1 + 0.06 * (i % 2)), w * 0.07,
                          kPi * 1.1, kPi * 1.9);
                strokeWith(cr, rgb(216, 192, 144), 1.5);
            }
            blob(cr, cx + w * 0.05, rimY - h * 0.26, w * 0.09, h * 0.05, rgb(250, 220, 90));
            leaves(cr, r, cx, rimY - h * 0.12, w * 0.2, h * 0.08, 5, w * 0.025);
        }
        cairo_restore(cr);
    } else if (food == "meatballs") {
        // Meatballs in a pool of tomato sauce, parsley over them.
        cairo_move_to(cr, w * 0.05, h * 0.62);
        cairo_curve_to(cr, w * 0.05, h * 0.2, w * 0.95, h * 0.2, w * 0.95, h * 0.62);
        cairo_curve_to(cr, w * 0.95, h * 1.0, w * 0.05, h * 1.0, w * 0.05, h * 0.62);
        cairo_close_path(cr);
        fillOutlined(cr, rgb(200, 50, 40));
        cairo_new_path(cr);
        const double balls[][2] = {{0.25, 0.7},  {0.5, 0.76},  {0.75, 0.7},
                                   {0.36, 0.48}, {0.64, 0.48}, {0.5, 0.3}};
        for (const auto& b : balls) {
            blob(cr, w * b[0], h * b[1], w * 0.12, w * 0.11, rgb(130, 60, 36));
            shine(cr, w * (b[0] - 0.04), h * b[1] - w * 0.04, w * 0.035, w * 0.025);
        }
        leaves(cr, r, cx, h * 0.55, w * 0.3, h * 0.2, 7, w * 0.025);
    } else if (food == "spaghetti") {
        const double cy = h * 0.58;
        for (int i = 0; i < 26; ++i) {
            const double a = r.next() * 2 * kPi, rr = 0.3 + 0.7 * r.next();
            cairo_save(cr);
            cairo_translate(cr, cx + std::cos(a) * w * 0.12, cy + std::sin(a) * h * 0.1);
            cairo_scale(cr, w * 0.34 * rr, h * 0.3 * rr);
            cairo_arc(cr, 0, 0, 1, a, a + kPi * 1.2);
            cairo_restore(cr);
            strokeWith(cr, i % 2 ? rgb(244, 220, 128) : rgb(232, 200, 100), 3);
        }
        cairo_move_to(cr, cx - w * 0.3, h * 0.45);
        cairo_curve_to(cr, cx - w * 0.25, h * 0.15, cx + w * 0.25, h * 0.15, cx + w * 0.3, h * 0.45);
        cairo_curve_to(cr, cx + w * 0.15, h * 0.6, cx - w * 0.15, h * 0.6, cx - w * 0.3, h * 0.45);
        cairo_close_path(cr);
        fillOutlined(cr, c.s.colour("colour2", rgb(200, 50, 40)));
        cairo_new_path(cr);
        if (c.s.flag("balls"))
            for (int i = 0; i < 4; ++i) {
                blob(cr, cx + w * (i - 1.5) * 0.13, h * (0.36 - 0.06 * (i % 2)), w * 0.07, w * 0.065,
                     rgb(130, 60, 36));
                shine(cr, cx + w * (i - 1.5) * 0.13 - w * 0.02, h * (0.33 - 0.06 * (i % 2)), w * 0.02,
                      w * 0.015);
            }
        else
            bits(cr, r, cx, h * 0.36, w * 0.2, h * 0.08, 14, w * 0.03, rgb(140, 60, 40), true);
        leaves(cr, r, cx, h * 0.3, w * 0.06, h * 0.03, 3, w * 0.03);
    } else if (food == "layercake" || food == "bundt" || food == "lavacake" || food == "carrotcake") {
        const Rgba sponge = c.s.colour("colour", rgb(240, 216, 160)),
                   icing = c.s.colour("colour2", rgb(255, 244, 240));
        if (food == "bundt") {
            roundCake(cr, cx, h * 0.32, w * 0.46, h * 0.2, h * 0.42, sponge, shade(sponge, 1.08));
            for (int i = 0; i < 8; ++i) {
                cairo_move_to(cr, cx + w * 0.46 * std::cos(kPi * (0.1 + i * 0.11)) * 0.99,
                              h * 0.32 + h * 0.2 * std::sin(kPi * (0.1 + i * 0.11)));
                cairo_rel_line_to(cr, 0, h * 0.4);
                strokeWith(cr, shade(sponge, 0.8), 1.5);
            }
            blob(cr, cx, h * 0.32, w * 0.14, h * 0.06, shade(sponge, 0.6));
            cairo_move_to(cr, cx - w * 0.4, h * 0.3);
            for (int i = 0; i <= 8; ++i)
                cairo_line_to(cr, cx - w * 0.4 + w * 0.1 * i, h * (0.36 + (i % 2) * 0.12));
            strokeWith(cr, icing, 4);
            bits(cr, r, cx, h * 0.5, w * 0.08, h * 0.02, 3, w * 0.06, rgb(200, 60, 40));
        } else if (food == "lavacake") {
            roundCake(cr, cx, h * 0.3, w * 0.3, h * 0.14, h * 0.38, sponge, shade(sponge, 1.2));
            cairo_move_to(cr, cx - w * 0.1, h * 0.3);
            cairo_curve_to(cr, cx - w * 0.15, h * 0.7, cx - w * 0.45, h * 0.8, cx - w * 0.4, h * 0.92);
            cairo_curve_to(cr, cx - w * 0.1, h * 0.98, cx + w * 0.1, h * 0.9, cx + w * 0.05, h * 0.3);
            cairo_close_path(cr);
            fillOutlined(cr, icing);
            cairo_new_path(cr);
            for (int i = 0; i < 6; ++i)
                blob(cr, cx + w * (r.next() - 0.5) * 0.4, h * (0.22 + 0.1 * r.next()), w * 0.015, w * 0.015,
                     rgb(255, 255, 255), 0.3);
            blob(cr, cx + w * 0.28, h * 0.82, w * 0.06, h * 0.06, rgb(200, 30, 50));
        } else {
            roundCake(cr, cx, h * 0.3, w * 0.46, h * 0.18, h * 0.48, sponge, icing);
            cairo_move_to(cr, cx - w * 0.46, h * 0.52);
            cairo_curve_to(cr, cx - w * 0.46, h * 0.52 + h * 0.2, cx + w * 0.46, h * 0.52 + h * 0.2,
                           cx + w * 0.46, h * 0.52);
            strokeWith(cr, icing, 4);
            for (int i = 0; i < 7; ++i) {
                const double a = kPi * (0.08 + i * 0.14);
                cairo_move_to(cr, cx + w * 0.46 * std::cos(a), h * 0.3 + h * 0.18 * std::sin(a) - 1);
                cairo_rel_line_to(cr, 0, h * (0.06 + 0.05 * (i % 2)));
                strokeWith(cr, icing, 5);
            }
            if (food == "carrotcake") {
                for (int i = 0; i < 5; ++i)
                    blob(cr, cx + w * (i - 2) * 0.14, h * (0.28 + 0.04 * (i % 2)), w * 0.05, h * 0.025,
                         rgb(240, 128, 32));
            } else {
                for (int i = 0; i < 6; ++i) {
                    const double a = i * kPi / 3;
                    blob(cr, cx + w * 0.3 * std::cos(a), h * 0.3 + h * 0.11 * std::sin(a), w * 0.035,
                         w * 0.03, rgb(240, 138, 176));
                }
                blob(cr, cx, h * 0.28, w * 0.05, w * 0.045, rgb(208, 40, 60));
            }
        }
    } else if (food == "muffin") {
        cairo_move_to(cr, cx - w * 0.34, h * 0.45);
        cairo_line_to(cr, cx + w * 0.34, h * 0.45);
        cairo_line_to(cr, cx + w * 0.26, h * 0.96);
        cairo_line_to(cr, cx - w * 0.26, h * 0.96);
        cairo_close_path(cr);
        fillOutlined(cr, rgb(120, 170, 230));
        cairo_new_path(cr);
        for (int i = 1; i < 8; ++i) {
            cairo_move_to(cr, cx - w * 0.34 + w * 0.68 * i / 8, h * 0.47);
            cairo_line_to(cr, cx - w * 0.26 + w * 0.52 * i / 8, h * 0.95);
        }
        strokeWith(cr, rgb(80, 120, 190), 1.2);
        cairo_move_to(cr, cx - w * 0.44, h * 0.5);
        cairo_curve_to(cr, cx - w * 0.5, h * 0.0, cx + w * 0.5, h * 0.0, cx + w * 0.44, h * 0.5);
        cairo_close_path(cr);
        fillOutlined(cr, rgb(216, 160, 80));
        cairo_new_path(cr);
        bits(cr, r, cx, h * 0.3, w * 0.3, h * 0.14, 10, w * 0.06, rgb(58, 74, 176));
        shine(cr, cx - w * 0.15, h * 0.2, w * 0.1, h * 0.05);
    } else if (food == "juice" || food == "eggnog" || food == "mousse") {
        const double gx0 = w * 0.18, gx1 = w * 0.82;
        if (food == "juice") {
            drinkGlass(cr, gx0, h * 0.08, gx1, h * 0.96, 0.8, rgb(240, 138, 42));
            cairo_move_to(cr, cx + w * 0.1, h * 0.7);
            cairo_line_to(cr, cx + w * 0.3, h * 0.0 + 2);
            strokeWith(cr, rgb(79, 178, 74), 4);
            blob(cr, gx1 - 2, h * 0.12, w * 0.12, h * 0.07, rgb(216, 52, 43));
        } else if (food == "eggnog") {
            drinkGlass(cr, gx0, h * 0.12, gx1, h * 0.97, 0.82, rgb(255, 240, 200));
            blob(cr, cx, h * 0.14, w * 0.3, h * 0.06, rgb(255, 255, 250));
            bits(cr, r, cx, h * 0.14, w * 0.2, h * 0.03, 8, w * 0.04, rgb(160, 100, 50));
            cairo_move_to(cr, cx - w * 0.05, h * 0.14);
            cairo_line_to(cr, cx + w * 0.2, h * 0.0 + 2);
            strokeWith(cr, rgb(150, 90, 40), 5);
        } else {
            drinkGlass(cr, gx0, h * 0.22, gx1, h * 0.98, 0.85, rgb(106, 58, 26));
            cairo_move_to(cr, cx - w * 0.3, h * 0.25);
            cairo_curve_to(cr, cx - w * 0.3, h * 0.05, cx + w * 0.3, h * 0.05, cx + w * 0.3, h * 0.25);
            cairo_close_path(cr);
            fillOutlined(cr, rgb(255, 244, 240));
            cairo_new_path(cr);
            blob(cr, cx, h * 0.08, w * 0.07, w * 0.07, rgb(200, 30, 50));
            bits(cr, r, cx, h * 0.2, w * 0.2, h * 0.03, 8, w * 0.03, rgb(90, 50, 20), true);
        }
    } else if (food == "pancakes") {
        const double pw = w * 0.9;
        for (int i = 0; i < 5; ++i) {
            const double y = h * (0.82 - i * 0.12);
            blob(cr, cx, y, pw / 2, h * 0.1, rgb(232, 176, 96));
            ellipse(cr, cx, y - h * 0.02, pw / 2 - 3, h * 0.08);
            source(cr, rgb(240, 196, 120));
            cairo_fill(cr);
        }
        cairo_move_to(cr, cx - pw * 0.35, h * 0.3);
        cairo_curve_to(cr, cx - pw * 0.5, h * 0.5, cx - pw * 0.4, h * 0.6, cx - pw * 0.42, h * 0.7);
        cairo_line_to(cr, cx + pw * 0.3, h * 0.5);
        cairo_curve_to(cr, cx + pw * 0.3, h * 0.3, cx, h * 0.26, cx - pw * 0.35, h * 0.3);
        source(cr, rgb(170, 90, 30, 0.75));
        cairo_fill(cr);
        for (int i = 0; i < 5; ++i) {
            cairo_save(cr);
            cairo_translate(cr, cx + w * (i - 2) * 0.1, h * 0.3);
            cairo_rotate(cr, (i - 2) * 0.3);
            blob(cr, 0, 0, w * 0.07, h * 0.05, rgb(250, 240, 200));
            cairo_arc(cr, 0, 0, w * 0.07, kPi * 1.1, kPi * 1.9);
            strokeWith(cr, rgb(217, 52, 43), 2.5);
            cairo_restore(cr);
        }
    } else if (food == "cheesebread") {
        for (int i = 0; i < 9; ++i) {
            const int row = i < 4 ? 0 : i < 7 ? 1 : 2, col = row == 0 ? i : row == 1 ? i - 4 : i - 7;
            const int inRow = row == 0 ? 4 : row == 1 ? 3 : 2;
            const double x = cx + (col - (inRow - 1) / 2.0) * w * 0.22, y = h * (0.75 - row * 0.22);
            blob(cr, x, y, w * 0.13, h * 0.13, rgb(240, 200, 96));
            ellipse(cr, x - w * 0.02, y - h * 0.03, w * 0.08, h * 0.06);
            source(cr, rgb(250, 224, 140));
            cairo_fill(cr);
            bits(cr, r, x, y, w * 0.08, h * 0.08, 3, w * 0.02, rgb(200, 140, 60));
        }
    } else if (food == "pie") {
        cairo_move_to(cr, cx - w * 0.48, h * 0.42);
        cairo_line_to(cr, cx - w * 0.4, h * 0.9);
        cairo_curve_to(cr, cx - w * 0.2, h * 1.0, cx + w * 0.2, h * 1.0, cx + w * 0.4, h * 0.9);
        cairo_line_to(cr, cx + w * 0.48, h * 0.42);
        cairo_close_path(cr);
        fillOutlined(cr, rgb(200, 110, 60));
        cairo_new_path(cr);
        ellipse(cr, cx, h * 0.42, w * 0.48, h * 0.3);
        fillOutlined(cr, rgb(232, 176, 96));
        cairo_new_path(cr);
        cairo_save(cr);
        ellipse(cr, cx, h * 0.42, w * 0.44, h * 0.27);
        cairo_clip(cr);
        for (int i = -4; i <= 4; ++i) {
            cairo_move_to(cr, cx + i * w * 0.1 - w * 0.2, h * 0.1);
            cairo_line_to(cr, cx + i * w * 0.1 + w * 0.2, h * 0.75);
            cairo_move_to(cr, cx + i * w * 0.1 + w * 0.2, h * 0.1);
            cairo_line_to(cr, cx + i * w * 0.1 - w * 0.2, h * 0.75);
        }
        strokeWith(cr, rgb(200, 130, 60), 3);
        cairo_restore(cr);
        ellipse(cr, cx, h * 0.42, w * 0.48, h * 0.3);
        strokeWith(cr, rgb(216, 152, 80), 7);
        cairo_new_path(cr);
    } else if (food == "meatloaf") {
        roundedRect(cr, w * 0.06, h * 0.3, w * 0.88, h * 0.62, h * 0.12);
        fillOutlined(cr, rgb(138, 74, 42));
        cairo_new_path(cr);
        roundedRect(cr, w * 0.06, h * 0.26, w * 0.88, h * 0.2, h * 0.1);
        fillOutlined(cr, rgb(208, 40, 32));
        cairo_new_path(cr);
        for (int i = 1; i < 4; ++i) {
            cairo_move_to(cr, w * (0.06 + 0.22 * i), h * 0.3);
            cairo_line_to(cr, w * (0.06 + 0.22 * i), h * 0.92);
        }
        strokeWith(cr, rgb(90, 44, 24), 2);
        bits(cr, r, cx, h * 0.65, w * 0.36, h * 0.2, 12, w * 0.03, rgb(110, 56, 30));
        leaves(cr, r, cx, h * 0.3, w * 0.3, h * 0.05, 4, w * 0.04);
    } else if (food == "fries") {
        const Rgba gold = rgb(240, 200, 96);
        for (int i = 0; i < 22; ++i) {
            const double x = cx + w * (r.next() - 0.5) * 0.8, y = h * (0.35 + 0.5 * r.next());
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_rotate(cr, (r.next() - 0.5) * 2.4);
            roundedRect(cr, -w * 0.16, -h * 0.035, w * 0.32, h * 0.07, 2);
            fillOutlined(cr, i % 3 ? gold : shade(gold, 0.88), 1);
            cairo_new_path(cr);
            cairo_restore(cr);
        }
        for (int i = 0; i < 4; ++i) {
            const double x = cx + w * (r.next() - 0.5) * 0.6, y = h * (0.3 + 0.4 * r.next());
            cairo_move_to(cr, x - w * 0.1, y);
            cairo_line_to(cr, x + w * 0.1, y - h * 0.05);
            strokeWith(cr, rgb(70, 120, 60), 2);
            for (int k = 0; k < 5; ++k) {
                cairo_move_to(cr, x - w * 0.08 + k * w * 0.04, y - k * h * 0.01);
                cairo_rel_line_to(cr, w * 0.02, -h * 0.05);
                cairo_move_to(cr, x - w * 0.08 + k * w * 0.04, y - k * h * 0.01);
                cairo_rel_line_to(cr, w * 0.02, h * 0.04);
            }
            strokeWith(cr, rgb(90, 138, 80), 1.5);
        }
    } else if (food == "onionrings" || food == "donuts") {
        const bool donuts = food == "donuts";
        const int n = donuts ? 3 : 6;
        for (int i = 0; i < n; ++i) {
            const double x =
                donuts ? cx + (i == 2 ? 0 : (i ? 1 : -1) * w * 0.22) : cx + w * (i % 3 - 1) * 0.3;
            const double y = donuts ? (i == 2 ? h * 0.32 : h * 0.66) : h * (i < 3 ? 0.68 : 0.38);
            const double rx = donuts ? w * 0.28 : w * 0.2, ry = donuts ? h * 0.22 : h * 0.2;
            ellipse(cr, x, y, rx, ry);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            ellipse(cr, x, y - ry * 0.05, rx * 0.4, ry * 0.35);
            fillOutlined(cr, donuts ? rgb(224, 168, 96) : rgb(232, 192, 112));
            cairo_new_path(cr);
            if (donuts) {
                ellipse(cr, x, y - ry * 0.1, rx * 0.85, ry * 0.75);
                ellipse(cr, x, y - ry * 0.05, rx * 0.45, ry * 0.4);
                source(cr, rgb(240, 138, 176));
                cairo_fill(cr);
                const Rgba sprinkles[] = {rgb(255, 255, 255), rgb(80, 160, 230), rgb(250, 220, 60)};
                for (int k = 0; k < 10; ++k) {
                    const double a = r.next() * 2 * kPi, d = 0.55 + 0.25 * r.next();
                    cairo_move_to(cr, x + std::cos(a) * rx * d, y - ry * 0.1 + std::sin(a) * ry * d);
                    cairo_rel_line_to(cr, 3, 1.5);
                    strokeWith(cr, sprinkles[k % 3], 2);
                }
            } else {
                bits(cr, r, x, y, rx * 0.8, ry * 0.7, 6, rx * 0.15, rgb(216, 160, 80));
            }
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        }
    } else if (food == "mushrooms") {
        for (int i = 0; i < 9; ++i) {
            const int row = i < 4 ? 0 : i < 7 ? 1 : 2, col = row == 0 ? i : row == 1 ? i - 4 : i - 7;
            const int inRow = row == 0 ? 4 : row == 1 ? 3 : 2;
            const double x = cx + (col - (inRow - 1) / 2.0) * w * 0.22, y = h * (0.76 - row * 0.22);
            blob(cr, x, y, w * 0.12, h * 0.12, rgb(216, 160, 80));
            bits(cr, r, x, y, w * 0.08, h * 0.08, 6, w * 0.025, rgb(180, 120, 50));
        }
        blob(cr, cx + w * 0.3, h * 0.3, w * 0.12, h * 0.08, rgb(250, 244, 230));
    } else if (food == "chicken") {
        drumstick(cr, w * 0.1, h * 0.65, w * 0.55, -0.4, rgb(192, 120, 48));
        drumstick(cr, w * 0.3, h * 0.8, w * 0.6, -0.05, rgb(200, 130, 56));
        drumstick(cr, w * 0.25, h * 0.4, w * 0.5, -0.6, rgb(184, 112, 44));
    } else if (food == "carrots") {
        for (int i = 0; i < 7; ++i) {
            cairo_save(cr);
            cairo_translate(cr, cx + w * (i - 3) * 0.1, h * (0.6 + 0.08 * (i % 2)));
            cairo_rotate(cr, (i - 3) * 0.12 + 0.4);
            cairo_move_to(cr, -w * 0.2, -h * 0.08);
            cairo_line_to(cr, w * 0.22, 0);
            cairo_line_to(cr, -w * 0.2, h * 0.08);
            cairo_close_path(cr);
            fillOutlined(cr, rgb(240, 128, 32));
            cairo_new_path(cr);
            shine(cr, -w * 0.06, -h * 0.03, w * 0.08, h * 0.015);
            cairo_restore(cr);
        }
        leaves(cr, r, cx, h * 0.45, w * 0.3, h * 0.1, 7, w * 0.03);
    } else if (food == "jacketpotato") {
        blob(cr, cx, h * 0.62, w * 0.46, h * 0.3, rgb(200, 150, 80));
        blob(cr, cx, h * 0.5, w * 0.36, h * 0.16, rgb(248, 240, 200));
        cairo_move_to(cr, cx - w * 0.3, h * 0.48);
        cairo_curve_to(cr, cx - w * 0.2, h * 0.1, cx + w * 0.2, h * 0.1, cx + w * 0.3, h * 0.48);
        cairo_close_path(cr);
        fillOutlined(cr, rgb(252, 250, 240));
        cairo_new_path(cr);
        bits(cr, r, cx, h * 0.35, w * 0.2, h * 0.08, 10, w * 0.05, rgb(248, 200, 64));
        leaves(cr, r, cx, h * 0.28, w * 0.15, h * 0.05, 4, w * 0.025);
        shine(cr, cx - w * 0.3, h * 0.72, w * 0.08, h * 0.04);
    } else if (food == "peppers" || food == "stuffedmushrooms") {
        const bool peppers = food == "peppers";
        const int n = peppers ? 3 : 4;
        for (int i = 0; i < n; ++i) {
            const double x = peppers ? cx + (i - 1) * w * 0.3 : cx + (i % 2 ? 1 : -1) * w * 0.22;
            const double y = peppers ? h * (0.55 + 0.1 * (i % 2)) : h * (i < 2 ? 0.7 : 0.38);
            const double rx = peppers ? w * 0.17 : w * 0.22, ry = peppers ? h * 0.36 : h * 0.22;
            if (peppers) {
                cairo_move_to(cr, x - rx, y - ry * 0.3);
                cairo_curve_to(cr, x - rx * 1.1, y + ry, x + rx * 1.1, y + ry, x + rx, y - ry * 0.3);
                cairo_close_path(cr);
                fillOutlined(cr, rgb(217, 52, 43));
                cairo_new_path(cr);
                blob(cr, x, y - ry * 0.3, rx, ry * 0.3, rgb(248, 200, 64));
                bits(cr, r, x, y - ry * 0.35, rx * 0.7, ry * 0.2, 5, rx * 0.25, rgb(240, 160, 32));
                roundedRect(cr, x - 3, y - ry * 0.75, 6, ry * 0.4, 3);
                fillOutlined(cr, rgb(70, 150, 60), 1);
                cairo_new_path(cr);
            } else {
                blob(cr, x, y, rx, ry, rgb(200, 160, 112));
                blob(cr, x, y - ry * 0.15, rx * 0.75, ry * 0.6, rgb(244, 224, 144));
                bits(cr, r, x, y - ry * 0.15, rx * 0.5, ry * 0.35, 5, rx * 0.18, rgb(106, 138, 42));
                blob(cr, x, y - ry * 0.35, rx * 0.22, ry * 0.22, rgb(60, 70, 40));
            }
        }
    } else if (food == "toast") {
        cairo_move_to(cr, w * 0.1, h * 0.96);
        cairo_line_to(cr, w * 0.1, h * 0.3);
        cairo_curve_to(cr, w * 0.0, h * 0.0, w * 1.0, h * 0.0, w * 0.9, h * 0.3);
        cairo_line_to(cr, w * 0.9, h * 0.96);
        cairo_close_path(cr);
        fillOutlined(cr, rgb(190, 120, 56));
        cairo_new_path(cr);
        cairo_move_to(cr, w * 0.17, h * 0.9);
        cairo_line_to(cr, w * 0.17, h * 0.32);
        cairo_curve_to(cr, w * 0.1, h * 0.1, w * 0.9, h * 0.1, w * 0.83, h * 0.32);
        cairo_line_to(cr, w * 0.83, h * 0.9);
        cairo_close_path(cr);
        fillOutlined(cr, rgb(184, 122, 58), 1);
        cairo_new_path(cr);
        for (int i = 0; i < 5; ++i) {
            cairo_move_to(cr, w * 0.22, h * (0.36 + 0.11 * i));
            cairo_curve_to(cr, w * 0.4, h * (0.33 + 0.11 * i), w * 0.6, h * (0.39 + 0.11 * i), w * 0.78,
                           h * (0.36 + 0.11 * i));
            strokeWith(cr, rgb(150, 90, 40), 1.5);
        }
        blob(cr, w * 0.7, h * 0.25, w * 0.08, h * 0.05, rgb(200, 140, 70));
    } else if (food == "bake") {
        roundedRect(cr, w * 0.02, h * 0.3, w * 0.96, h * 0.66, h * 0.1);
        fillOutlined(cr, rgb(240, 240, 244));
        cairo_new_path(cr);
        roundedRect(cr, w * 0.07, h * 0.36, w * 0.86, h * 0.5, h * 0.08);
        fillOutlined(cr, rgb(220, 170, 100), 1);
        cairo_new_path(cr);
        bits(cr, r, cx, h * 0.6, w * 0.36, h * 0.18, 10, w * 0.1, rgb(240, 200, 96), true);
        for (int i = 0; i < 4; ++i) {
            roundedRect(cr, w * (0.14 + 0.02 * (i % 2)), h * (0.42 + 0.1 * i), w * 0.7, h * 0.09, h * 0.045);
            fillOutlined(cr, rgb(176, 64, 48), 1);
            cairo_new_path(cr);
        }
        leaves(cr, r, cx, h * 0.6, w * 0.36, h * 0.16, 6, w * 0.03);
    } else if (food == "cutlet") {
        cairo_move_to(cr, w * 0.08, h * 0.55);
        cairo_curve_to(cr, w * 0.05, h * 0.15, w * 0.7, h * 0.05, w * 0.9, h * 0.35);
        cairo_curve_to(cr, w * 1.0, h * 0.6, w * 0.8, h * 0.95, w * 0.45, h * 0.92);
        cairo_curve_to(cr, w * 0.2, h * 0.9, w * 0.1, h * 0.8, w * 0.08, h * 0.55);
        cairo_close_path(cr);
        fillOutlined(cr, rgb(214, 150, 70));
        cairo_new_path(cr);
        cairo_move_to(cr, w * 0.2, h * 0.5);
        cairo_curve_to(cr, w * 0.2, h * 0.25, w * 0.65, h * 0.2, w * 0.78, h * 0.4);
        cairo_curve_to(cr, w * 0.85, h * 0.65, w * 0.6, h * 0.78, w * 0.4, h * 0.75);
        cairo_curve_to(cr, w * 0.25, h * 0.72, w * 0.2, h * 0.65, w * 0.2, h * 0.5);
        cairo_close_path(cr);
        fillOutlined(cr, rgb(200, 72, 58));
        cairo_new_path(cr);
        for (int i = 0; i < 5; ++i)
            blob(cr, w * (0.3 + 0.1 * i), h * (0.42 + 0.1 * (i % 2)), w * 0.08, h * 0.07, rgb(248, 232, 160),
                 0.8);
        leaves(cr, r, w * 0.5, h * 0.45, w * 0.15, h * 0.08, 3, w * 0.035);
    } else {
        servingBowl(cr, cx, h * 0.42, w * 0.48, h * 0.18, h * 0.54, rgb(250, 250, 250),
                    c.s.colour("colour", rgb(220, 160, 80)), false);
    }
}

/// A finished dish, named by the style's "food", as the win screen shows it. With "plate" (a
/// recipe's icon) the dish lies on a plate of its own within the frame, drawn smaller by the same
/// drawing, so a recipe's picture is its dish at any size.
void served(const Ctx& c) {
    if (!c.s.flag("plate")) {
        servedFood(c);
        return;
    }
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h;
    ellipse(cr, w / 2, h * 0.8, w / 2 - 1.5, h * 0.18);
    fillOutlined(cr, rgb(250, 250, 250), 1.5);
    cairo_new_path(cr);
    ellipse(cr, w / 2, h * 0.8, w * 0.34, h * 0.11);
    strokeWith(cr, rgb(215, 215, 220), 1.5);
    // The dish keeps about the proportions it has on the win screen (the tall glasses narrow,
    // the rest a little wider than high), standing on the plate's middle. It is drawn larger and
    // scaled down, so its lines and specks keep their proportions rather than growing thick.
    const std::string food = c.s.text("food", "stew");
    const double aspect = food == "mousse" || food == "eggnog" ? 0.63 : 1.3, k = 2.5;
    double bw = w * 0.9, bh = bw / aspect;
    if (bh > h * 0.86) bh = h * 0.86, bw = bh * aspect;
    cairo_save(cr);
    cairo_translate(cr, (w - bw) / 2, h * 0.88 - bh);
    cairo_scale(cr, 1 / k, 1 / k);
    servedFood(Ctx{cr, bw * k, bh * k, c.s, c.fonts, c.words});
    cairo_restore(cr);
}

/// A book cover (the recipe books and packs): a board with a spine and a star on it.
void book(const Ctx& c) {
    cairo_t* cr = c.cr;
    const Rgba col = mainColour(c, rgb(200, 70, 60));
    roundedRect(cr, 1.5, 1.5, c.w - 3, c.h - 3, std::min(c.w, c.h) * 0.08);
    fillOutlined(cr, col);
    cairo_new_path(cr);
    cairo_rectangle(cr, 1.5, 1.5, std::max(3.0, c.w * 0.12), c.h - 3);
    source(cr, shade(col, 0.7));
    cairo_fill(cr);
    if (c.s.flag("locked")) {
        // The title plate with the book's name, and a padlock under it.
        roundedRect(cr, c.w * 0.2, c.h * 0.1, c.w * 0.7, c.h * 0.3, 6);
        fillOutlined(cr, rgb(255, 246, 220), 2);
        cairo_new_path(cr);
        word(c, c.w * 0.23, c.h * 0.12, c.w * 0.64, c.h * 0.26);
        const double lx = c.w * 0.55, lw = c.w * 0.3, ly = c.h * 0.6, lh = c.h * 0.26;
        cairo_arc(cr, lx, ly, lw * 0.3, kPi, 2 * kPi);
        strokeWith(cr, rgb(120, 120, 128), std::max(3.0, lw * 0.12));
        roundedRect(cr, lx - lw / 2, ly, lw, lh, 5);
        fillOutlined(cr, rgb(240, 190, 50), 1.5);
        cairo_new_path(cr);
        ellipse(cr, lx, ly + lh * 0.4, lw * 0.08, lw * 0.08);
        source(cr, rgb(70, 50, 30));
        cairo_fill(cr);
        cairo_rectangle(cr, lx - lw * 0.03, ly + lh * 0.4, lw * 0.06, lh * 0.35);
        cairo_fill(cr);
        return;
    }
    roundedRect(cr, c.w * 0.25, c.h * 0.2, c.w * 0.6, c.h * 0.6, 4);
    strokeWith(cr, shade(col, 1.5), 2);
    star(cr, c.w * 0.55, c.h * 0.5, std::min(c.w, c.h) * 0.17, std::min(c.w, c.h) * 0.08);
    source(cr, rgb(255, 215, 60));
    cairo_fill(cr);
    word(c, c.w * 0.2, c.h * 0.7, c.w * 0.7, c.h * 0.25);
}

/// A rank badge: a rosette with ribbons; its word is the rank.
void badge(const Ctx& c) {
    cairo_t* cr = c.cr;
    const Rgba col = mainColour(c, rgb(200, 150, 60));
    const double r = std::min(c.w, c.h * 1.1) * 0.4;
    cairo_move_to(cr, c.w / 2 - r * 0.6, c.h * 0.5);
    cairo_line_to(cr, c.w / 2 - r * 0.9, c.h - 1.5);
    cairo_line_to(cr, c.w / 2 - r * 0.2, c.h * 0.8);
    cairo_line_to(cr, c.w / 2 + r * 0.2, c.h * 0.8);
    cairo_line_to(cr, c.w / 2 + r * 0.9, c.h - 1.5);
    cairo_line_to(cr, c.w / 2 + r * 0.6, c.h * 0.5);
    cairo_close_path(cr);
    fillOutlined(cr, rgb(200, 60, 60), 1.2);
    cairo_new_path(cr);
    star(cr, c.w / 2, c.h * 0.42, r, r * 0.82);
    fillOutlined(cr, col, 1.5);
    cairo_new_path(cr);
    ellipse(cr, c.w / 2, c.h * 0.42, r * 0.66, r * 0.66);
    source(cr, shade(col, 1.3));
    cairo_fill(cr);
    word(c, c.w / 2 - r * 0.6, c.h * 0.42 - r * 0.55, r * 1.2, r * 1.1);
}

/// An arrow pointing right, or left ("icon": "left").
void arrow(const Ctx& c) {
    cairo_t* cr = c.cr;
    const Rgba col = mainColour(c, rgb(250, 170, 40));
    cairo_save(cr);
    if (c.s.text("direction") == "left") {
        cairo_translate(cr, c.w, 0);
        cairo_scale(cr, -1, 1);
    }
    cairo_move_to(cr, 1.5, c.h * 0.32);
    cairo_line_to(cr, c.w * 0.5, c.h * 0.32);
    cairo_line_to(cr, c.w * 0.5, 1.5);
    cairo_line_to(cr, c.w - 1.5, c.h / 2);
    cairo_line_to(cr, c.w * 0.5, c.h - 1.5);
    cairo_line_to(cr, c.w * 0.5, c.h * 0.68);
    cairo_line_to(cr, 1.5, c.h * 0.68);
    cairo_close_path(cr);
    fillOutlined(cr, col, 1.5);
    cairo_new_path(cr);
    cairo_restore(cr);
}

/// A pointing hand, the finger up.
void hand(const Ctx& c) {
    cairo_t* cr = c.cr;
    const Rgba skin = mainColour(c, rgb(250, 215, 180));
    const bool pressing = c.s.flag("pressed");
    const double dy = pressing ? c.h * 0.06 : 0;
    roundedRect(cr, c.w * 0.38, 1.5 + dy, c.w * 0.22, c.h * 0.55, c.w * 0.11);
    fillOutlined(cr, skin, 1.2);
    cairo_new_path(cr);
    roundedRect(cr, c.w * 0.15, c.h * 0.4 + dy, c.w * 0.7, c.h * 0.42 - dy, c.w * 0.2);
    fillOutlined(cr, skin, 1.2);
    cairo_new_path(cr);
    cairo_rectangle(cr, c.w * 0.2, c.h * 0.82, c.w * 0.6, c.h * 0.18 - 1.5);
    fillOutlined(cr, rgb(80, 140, 220), 1.2);
    cairo_new_path(cr);
}

/// A clock or timer dial with its ticks, or a hand / needle filling the frame lengthwise.
void dial(const Ctx& c) {
    cairo_t* cr = c.cr;
    const Rgba col = mainColour(c, rgb(250, 250, 245));
    if (c.s.text("part") == "needle") {
        const bool up = c.h >= c.w;
        cairo_save(cr);
        double L = up ? c.h : c.w, T = up ? c.w : c.h;
        if (!up) {
            cairo_translate(cr, 0, c.h);
            cairo_rotate(cr, -kPi / 2);
        }
        cairo_move_to(cr, T / 2, 0.5);
        cairo_line_to(cr, T - 0.5, L - T / 2);
        cairo_arc(cr, T / 2, L - T / 2, T / 2 - 0.5, 0, kPi);
        cairo_close_path(cr);
        fillOutlined(cr, c.s.colour("colour", rgb(200, 50, 40)), 1);
        cairo_new_path(cr);
        cairo_restore(cr);
        return;
    }
    const double r = std::min(c.w, c.h) / 2 - 1.5;
    ellipse(cr, c.w / 2, c.h / 2, r, r);
    fillOutlined(cr, col, 2);
    cairo_new_path(cr);
    for (int i = 0; i < 12; ++i) {
        const double a = i * kPi / 6;
        cairo_move_to(cr, c.w / 2 + r * 0.78 * std::cos(a), c.h / 2 + r * 0.78 * std::sin(a));
        cairo_line_to(cr, c.w / 2 + r * 0.92 * std::cos(a), c.h / 2 + r * 0.92 * std::sin(a));
    }
    strokeWith(cr, rgb(90, 80, 70), std::max(1.0, r * 0.06));
}

/// A line: solid, dotted, a dashed guide or an ornamental rule.
void line(const Ctx& c) {
    cairo_t* cr = c.cr;
    const Rgba col = mainColour(c, rgb(150, 100, 60));
    const std::string style = c.s.text("pattern", "solid");
    const double t = std::min(c.h, c.s.number("thickness", c.h));
    if (style == "dotted") {
        for (double x = t / 2; x < c.w; x += t * 2) {
            ellipse(cr, x, c.h / 2, t / 2, t / 2);
            source(cr, col);
            cairo_fill(cr);
        }
    } else if (style == "ornament") {
        cairo_move_to(cr, 2, c.h / 2);
        cairo_line_to(cr, c.w - 2, c.h / 2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        strokeWith(cr, col, std::max(1.5, c.h * 0.2));
        cairo_move_to(cr, c.w / 2, 1);
        cairo_line_to(cr, c.w / 2 + c.h / 2 - 1, c.h / 2);
        cairo_line_to(cr, c.w / 2, c.h - 1);
        cairo_line_to(cr, c.w / 2 - c.h / 2 + 1, c.h / 2);
        cairo_close_path(cr);
        source(cr, col);
        cairo_fill(cr);
    } else {
        cairo_rectangle(cr, 0, (c.h - t) / 2, c.w, t);
        source(cr, col);
        cairo_fill(cr);
    }
}

/// A framed picture (help pages, pause hints): a light card holding a glyph.
void picture(const Ctx& c) {
    cairo_t* cr = c.cr;
    const Rgba col = mainColour(c, rgb(120, 180, 230));
    roundedRect(cr, 1.5, 1.5, c.w - 3, c.h - 3, 8);
    fillOutlined(cr, rgb(255, 252, 240), 2);
    cairo_new_path(cr);
    roundedRect(cr, 6, 6, c.w - 12, c.h - 12, 6);
    source(cr, shade(col, 1.6));
    cairo_fill(cr);
    if (!c.s.j.contains("layers")) icon(cr, c.s.text("icon", "star"), c.w / 2, c.h / 2, std::min(c.w, c.h) * 0.6, col);
    word(c, 6, c.h * 0.72, c.w - 12, c.h * 0.25);
}

/// A word alone (a title logo): large letters on a ribbon.
void logo(const Ctx& c) {
    cairo_t* cr = c.cr;
    const Rgba col = mainColour(c, rgb(230, 90, 60));
    roundedRect(cr, 2, c.h * 0.18, c.w - 4, c.h * 0.64, c.h * 0.2);
    fillOutlined(cr, col, 2);
    cairo_new_path(cr);
    word(c, 6, c.h * 0.18, c.w - 12, c.h * 0.64, 80);
}

/// Nothing: a frame that is never seen.
// ---- cooking figures ------------------------------------------------------------------------------

/// The outline of an egg standing upright in a `w` by `h` box at (x, y): narrower at the top.
void eggPath(cairo_t* cr, double x, double y, double w, double h) {
    const double cx = x + w / 2;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, y);
    cairo_curve_to(cr, x + w * 0.95, y, x + w, y + h * 0.62, x + w, y + h * 0.66);
    cairo_curve_to(cr, x + w, y + h * 0.9, x + w * 0.78, y + h, cx, y + h);
    cairo_curve_to(cr, x + w * 0.22, y + h, x, y + h * 0.9, x, y + h * 0.66);
    cairo_curve_to(cr, x, y + h * 0.62, x + w * 0.05, y, cx, y);
    cairo_close_path(cr);
}

/// A zigzag from (x0, y) to (x1, y): the broken edge of a shell.
void zigzag(cairo_t* cr, double x0, double x1, double y, double depth, int teeth) {
    for (int i = 0; i <= teeth * 2; ++i) {
        const double x = x0 + (x1 - x0) * i / (teeth * 2);
        cairo_line_to(cr, x, y + ((i % 2) ? -depth : depth));
    }
}

/// Egg white with its yolk, a soft blob centred at (cx, cy).
void eggWhiteAndYolk(cairo_t* cr, double cx, double cy, double rx, double ry, Rgba white, Rgba yolk) {
    cairo_new_sub_path(cr);
    for (int i = 0; i <= 16; ++i) {
        const double a = i * kPi / 8, wobble = 1 + 0.08 * std::sin(a * 3);
        const double x = cx + std::cos(a) * rx * wobble, y = cy + std::sin(a) * ry * wobble;
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    fillWith(cr, white);
    strokeWith(cr, rgb(220, 210, 190), 1);
    ellipse(cr, cx - rx * 0.1, cy - ry * 0.1, std::min(rx, ry) * 0.5, std::min(rx, ry) * 0.5);
    fillOutlined(cr, yolk, 1);
    cairo_new_path(cr);
    shine(cr, cx - rx * 0.25, cy - ry * 0.3, rx * 0.12, ry * 0.1);
}

/// An egg and what becomes of it, each part drawn where the whole egg stands in the frame, so
/// the parts of one sheet line up: "whole", the two shell halves "left" and "right" (split
/// down the middle along a jagged crack), "fill" (the white and the yolk that fall out),
/// "crack" with "stage" 1 to 4 (an egg hitting something: cracked, dented, leaking, crushed)
/// and "splash" (a splat of white and yolk). The shell takes "shellWidth" and "shellHeight" of
/// the frame (0.66 and 0.74); a "shaded" whole egg is lit from its upper left.
void egg(const Ctx& c) {
    cairo_t* cr = c.cr;
    const Rgba shell = mainColour(c, rgb(251, 247, 236));
    const Rgba yolk = c.s.colour("inner", rgb(248, 184, 32));
    const Rgba white = rgb(255, 255, 250, 0.95);
    const std::string part = c.s.text("part", "whole");
    const double ew = c.w * c.s.number("shellWidth", 0.66), eh = c.h * c.s.number("shellHeight", 0.74);
    const double ex = (c.w - ew) / 2, ey = (c.h - eh) / 2;
    const double cx = c.w / 2;
    if (part == "whole") {
        eggPath(cr, ex, ey, ew, eh);
        if (c.s.flag("shaded")) {
            // Lit from the upper left: the shell darkens towards its lower right, so that it reads
            // as round on a ground as pale as itself.
            cairo_pattern_t* light = cairo_pattern_create_radial(ex + ew * 0.36, ey + eh * 0.3, 0, ex + ew * 0.36,
                                                                 ey + eh * 0.3, std::max(ew, eh) * 0.8);
            const Rgba lit = shade(shell, 1.1), dark = shade(shell, 0.72);
            cairo_pattern_add_color_stop_rgba(light, 0, lit.r, lit.g, lit.b, lit.a);
            cairo_pattern_add_color_stop_rgba(light, 1, dark.r, dark.g, dark.b, dark.a);
            cairo_set_source(cr, light);
            cairo_fill_preserve(cr);
            cairo_pattern_destroy(light);
            strokeWith(cr, shade(shell, outlineLook().shade), 1.5 * outlineLook().width);
        } else {
            fillOutlined(cr, shell);
        }
        cairo_new_path(cr);
        shine(cr, ex + ew * 0.32, ey + eh * 0.3, ew * 0.12, eh * 0.14);
        return;
    }
    if (part == "left" || part == "right") {
        // One half: the egg clipped to its side of a jagged line, its inside shown at the edge.
        cairo_save(cr);
        const bool left = part == "left";
        cairo_move_to(cr, left ? 0 : c.w, 0);
        cairo_line_to(cr, cx, 0);
        for (int i = 0; i <= 8; ++i) cairo_line_to(cr, cx + ((i % 2) ? 4 : -4), ey + eh * i / 8);
        cairo_line_to(cr, cx, c.h);
        cairo_line_to(cr, left ? 0 : c.w, c.h);
        cairo_close_path(cr);
        cairo_clip(cr);
        eggPath(cr, ex, ey, ew, eh);
        fillOutlined(cr, shell);
        cairo_new_path(cr);
        eggPath(cr, ex + ew * 0.12, ey + eh * 0.1, ew * 0.76, eh * 0.82);
        source(cr, shade(shell, 0.88));
        cairo_fill(cr);
        cairo_restore(cr);
        return;
    }
    if (part == "fill") {
        eggWhiteAndYolk(cr, cx, c.h / 2, c.w * 0.4, c.h * 0.3, white, yolk);
        return;
    }
    if (part == "splash") {
        // A flat splat with drops flung around it.
        eggWhiteAndYolk(cr, cx, c.h * 0.72, c.w * 0.46, c.h * 0.2, white, yolk);
        for (int i = 0; i < 6; ++i) {
            const double a = kPi + i * kPi / 5;
            ellipse(cr, cx + std::cos(a) * c.w * 0.42, c.h * 0.6 + std::sin(a) * c.h * 0.35, 3, 3);
            source(cr, i % 2 ? yolk : white);
            cairo_fill(cr);
        }
        return;
    }
    // An egg striking an edge: each stage lower, flatter and more broken than the one before.
    const int stage = std::clamp(int(c.s.number("stage", 1)), 1, 4);
    const double squash = 1 - 0.16 * (stage - 1);
    const double sh = eh * squash, sy = ey + eh - sh;
    eggPath(cr, ex - (1 - squash) * ew * 0.3, sy, ew * (1 + (1 - squash) * 0.6), sh);
    fillOutlined(cr, shell);
    cairo_new_path(cr);
    cairo_move_to(cr, ex + ew * 0.1, sy + sh * 0.55);
    zigzag(cr, ex + ew * 0.1, ex + ew * 0.9, sy + sh * 0.55, 2 + stage, 3 + stage);
    strokeWith(cr, rgb(120, 100, 80), 1.2);
    if (stage >= 3) {
        // Yolk and white running out of the crack and down the shell.
        for (int i = 0; i < stage - 1; ++i) {
            const double x = ex + ew * (0.25 + 0.25 * i);
            roundedRect(cr, x - 4, sy + sh * 0.5, 8, sh * 0.5 + (stage - 2) * 6, 4);
            source(cr, i % 2 ? white : yolk);
            cairo_fill(cr);
        }
    }
    if (stage == 4) eggWhiteAndYolk(cr, cx, c.h - 8, c.w * 0.42, 6, white, yolk);
}

/// The potato ricer, in parts drawn to line up: "base" (a perforated cup, its handle to the
/// right), "lever" (the upper handle, hinged at its left end), "top" (the plunger: a plate on
/// a rod), "fail" (the cup jammed, potato squeezed out over its rim) and "mash" (riced potato
/// heaped in a bowl).
void ricer(const Ctx& c) {
    cairo_t* cr = c.cr;
    const Rgba metal = mainColour(c, rgb(176, 178, 186));
    const Rgba potato = c.s.colour("colour2", rgb(246, 232, 170));
    const std::string part = c.s.text("part", "base");
    const double w = c.w, h = c.h;
    auto cup = [&](double x, double y, double cw, double chh) {
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + cw, y);
        cairo_line_to(cr, x + cw * 0.88, y + chh);
        cairo_line_to(cr, x + cw * 0.12, y + chh);
        cairo_close_path(cr);
        verticalGradient(cr, y, y + chh, shade(metal, 1.2), shade(metal, 0.8));
        cairo_fill_preserve(cr);
        strokeWith(cr, shade(metal, 0.5), 1.5);
        for (int row = 0; row < 3; ++row)
            for (int i = 0; i < 5; ++i) {
                ellipse(cr, x + cw * (0.22 + 0.14 * i), y + chh * (0.35 + 0.22 * row), 1.6, 1.6);
                source(cr, rgb(60, 60, 66));
                cairo_fill(cr);
            }
    };
    if (part == "base" || part == "fail") {
        const double cw = w * 0.58, top = part == "fail" ? h * 0.25 : 3;
        cup(2, top, cw, h - top - 2);
        roundedRect(cr, cw - 4, top, w - cw + 2, std::max(6.0, h * 0.12), 3);
        fillOutlined(cr, shade(metal, 0.9), 1.2);
        cairo_new_path(cr);
        if (part == "fail") {
            // Potato bursting over the rim and dripping down the sides.
            for (int i = 0; i < 7; ++i) {
                ellipse(cr, 2 + cw * (0.05 + 0.15 * i), top - 2 + (i % 2) * 4, cw * 0.12, h * 0.14);
                fillOutlined(cr, potato, 1);
                cairo_new_path(cr);
            }
            for (double x : {0.0, cw - 6}) {
                roundedRect(cr, x, top, 8, h * 0.45, 4);
                fillOutlined(cr, potato, 1);
                cairo_new_path(cr);
            }
        }
        return;
    }
    if (part == "lever") {
        ellipse(cr, 7, h / 2, 6, 6);
        fillOutlined(cr, shade(metal, 0.7), 1);
        cairo_new_path(cr);
        roundedRect(cr, 6, h / 2 - 4, w - 8, 8, 4);
        fillOutlined(cr, metal, 1.2);
        cairo_new_path(cr);
        roundedRect(cr, w * 0.6, h / 2 - 6, w * 0.4 - 2, 12, 6);
        fillOutlined(cr, rgb(60, 60, 66), 1);
        cairo_new_path(cr);
        return;
    }
    if (part == "top") {
        cairo_rectangle(cr, w / 2 - 3, 2, 6, h - 10);
        fillOutlined(cr, metal, 1);
        cairo_new_path(cr);
        roundedRect(cr, w * 0.22, h - 10, w * 0.56, 8, 3);
        fillOutlined(cr, shade(metal, 0.85), 1.2);
        cairo_new_path(cr);
        return;
    }
    if (part == "mash") {
        // Strands of riced potato in a heap.
        for (int row = 0; row < 4; ++row)
            for (int i = 0; i < 9 - row * 2; ++i) {
                const double x = w * (0.1 + 0.1 * (i + row)), y = h - 4 - row * h * 0.2;
                roundedRect(cr, x, y - h * 0.22, w * 0.09, h * 0.26, 3);
                fillOutlined(cr, i % 2 ? potato : shade(potato, 0.93), 0.8);
                cairo_new_path(cr);
            }
    }
}

/// A wooden spoon standing on its bowl: the handle up the frame, the bowl at its foot.
void spoon(const Ctx& c) {
    cairo_t* cr = c.cr;
    const Rgba wood = mainColour(c, rgb(196, 146, 90));
    const double w = c.w, h = c.h;
    roundedRect(cr, w * 0.38, 1.5, w * 0.24, h * 0.78, w * 0.12);
    fillOutlined(cr, wood, 1.2);
    cairo_new_path(cr);
    ellipse(cr, w / 2, h * 0.86, w / 2 - 1.5, h * 0.13 - 1);
    fillOutlined(cr, shade(wood, 0.95), 1.2);
    cairo_new_path(cr);
    ellipse(cr, w / 2, h * 0.86, w * 0.3, h * 0.08);
    source(cr, shade(wood, 0.8));
    cairo_fill(cr);
}

/// A strip of sticky tape: see-through, its short ends torn in small teeth, a faint sheen along it.
void tape(const Ctx& c) {
    cairo_t* cr = c.cr;
    const Rgba col = mainColour(c, rgb(244, 234, 184, 0.8));
    const double w = c.w, h = c.h, tooth = std::max(2.0, h / 6);
    cairo_move_to(cr, tooth, 1);
    cairo_line_to(cr, w - tooth, 1);
    for (int i = 1; i <= 6; ++i) cairo_line_to(cr, w - ((i % 2) ? 0.5 : tooth), 1 + (h - 2) * i / 6);
    cairo_line_to(cr, tooth, h - 1);
    for (int i = 5; i >= 0; --i) cairo_line_to(cr, (i % 2) ? 0.5 : tooth, 1 + (h - 2) * i / 6);
    cairo_close_path(cr);
    fillWith(cr, col);
    strokeWith(cr, shade(withAlpha(col, 0.9), 0.8), 0.8);
    cairo_rectangle(cr, tooth, h * 0.2, w - 2 * tooth, h * 0.18);
    source(cr, rgb(255, 255, 255, 0.35));
    cairo_fill(cr);
}

/// The timing gauge: a half dial standing on the frame's bottom edge, red at both ends, yellow
/// between and green in an upright wedge, which is where the tap counts.
void gauge(const Ctx& c) {
    cairo_t* cr = c.cr;
    const double r = std::min(c.w / 2, c.h) - 1.5, cx = c.w / 2, cy = c.h - 0.5;
    struct Band {
        double from, to;
        Rgba colour;
    };
    const Band bands[] = {{-90, -45, rgb(217, 72, 59)}, {-45, -10, rgb(240, 200, 48)}, {-10, 10, rgb(79, 178, 74)},
                          {10, 45, rgb(240, 200, 48)},   {45, 90, rgb(217, 72, 59)}};
    for (const Band& b : bands) {
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, r, (b.from - 90) * kPi / 180, (b.to - 90) * kPi / 180);
        cairo_close_path(cr);
        source(cr, b.colour);
        cairo_fill(cr);
    }
    cairo_arc(cr, cx, cy, r, kPi, 2 * kPi);
    cairo_close_path(cr);
    strokeWith(cr, rgb(70, 50, 40), 2);
    ellipse(cr, cx, cy, r * 0.3, r * 0.3);
    fillOutlined(cr, rgb(90, 70, 60), 1);
    cairo_new_path(cr);
}

/// A loading spinner: a whole round dial in the middle of the frame, eight dots around its face
/// and a hand; "stage" (0 to 3) turns the hand a quarter a stage, and the dots it has passed
/// since the top are lit, so the frames played in turn sweep it round.
void spinner(const Ctx& c) {
    cairo_t* cr = c.cr;
    const Rgba col = mainColour(c, rgb(250, 250, 245));
    const Rgba lit = c.s.colour("colour2", rgb(240, 138, 42));
    const double r = std::min(c.w, c.h) / 2 - 2.5, cx = c.w / 2, cy = c.h / 2;
    const int stage = int(c.s.number("stage", 0));
    ellipse(cr, cx, cy, r, r);
    fillOutlined(cr, col, std::max(1.0, r * 0.1));
    cairo_new_path(cr);
    for (int i = 0; i < 8; ++i) {
        const double a = -kPi / 2 + i * kPi / 4;
        const bool on = i <= 2 * stage + 1;
        ellipse(cr, cx + r * 0.68 * std::cos(a), cy + r * 0.68 * std::sin(a), r * 0.13, r * 0.13);
        source(cr, on ? lit : shade(col, 0.78));
        cairo_fill(cr);
    }
    const double a = -kPi / 2 + (2 * stage + 1) * kPi / 4;
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + r * 0.5 * std::cos(a), cy + r * 0.5 * std::sin(a));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    strokeWith(cr, rgb(90, 80, 70), std::max(1.5, r * 0.14));
    ellipse(cr, cx, cy, r * 0.12, r * 0.12);
    source(cr, rgb(90, 80, 70));
    cairo_fill(cr);
}

/// A coat over what was drawn (batter, crumbs, a glaze): the coat's colour laid over the
/// picture's own shape, its shading still showing through, with crumbs of a darker and a lighter
/// shade spread over it. `piece` is the picture drawn, whose coverage bounds the coat.
void coat(const Ctx& c, cairo_pattern_t* piece) {
    cairo_t* cr = c.cr;
    const Rgba col = c.s.colour("coat", rgb(232, 196, 136));
    cairo_push_group(cr);
    cairo_rectangle(cr, 0, 0, c.w, c.h);
    source(cr, withAlpha(col, 0.82));
    cairo_fill(cr);
    // Crumbs at places drawn from a fixed sequence, so the picture is the same on every run.
    std::uint32_t state = 2463534242u ^ std::uint32_t(c.w * 131 + c.h);
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (state & 0xffff) / 65535.0;
    };
    const double size = std::max(1.2, std::min(c.w, c.h) * 0.035);
    const int crumbs = int(c.w * c.h / (size * size * 14));
    for (int i = 0; i < crumbs; ++i) {
        const double x = next() * c.w, y = next() * c.h, s = size * (0.6 + next() * 0.8);
        ellipse(cr, x, y, s, s * 0.8);
        source(cr, i % 3 == 0 ? shade(col, 1.12) : shade(col, 0.72));
        cairo_fill(cr);
    }
    shine(cr, c.w * 0.35, c.h * 0.28, c.w * 0.14, c.h * 0.1);
    cairo_pattern_t* layer = cairo_pop_group(cr);
    cairo_set_source(cr, layer);
    cairo_mask(cr, piece);
    cairo_pattern_destroy(layer);
}

void none(const Ctx&) {}

using Painter = void (*)(const Ctx&);

const std::map<std::string, Painter>& painters();

/// The small scene a picture shows: its style's "layers", each a style of its own drawn in the
/// part "at" [x, y, width, height] of the frame (fractions of its size), turned by "rotate"
/// degrees about that part's centre. A layer shows no word but the frame's own, where it says
/// "showWord"; "icon" draws one of the symbols of the buttons.
void drawLayers(const Ctx& c) {
    auto layers = c.s.j.find("layers");
    if (layers == c.s.j.end() || !layers->is_array()) return;
    for (const Json& layer : *layers) {
        const Json at = layer.value("at", Json::array({0, 0, 1, 1}));
        if (!at.is_array() || at.size() != 4) continue;
        const double lx = at[0].get<double>() * c.w, ly = at[1].get<double>() * c.h;
        const double lw = at[2].get<double>() * c.w, lh = at[3].get<double>() * c.h;
        if (lw < 1 || lh < 1) continue;
        Json style = layer;
        style.erase("at");
        const bool withWord = layer.value("showWord", false);
        if (withWord) style["word"] = wordOf(c.s.j);
        else style.erase("word");
        cairo_save(c.cr);
        cairo_translate(c.cr, lx + lw / 2, ly + lh / 2);
        cairo_rotate(c.cr, layer.value("rotate", 0.0) * kPi / 180);
        cairo_translate(c.cr, -lw / 2, -lh / 2);
        if (layer.contains("icon") && !layer.contains("kind")) {
            icon(c.cr, layer.value("icon", std::string("star")), lw / 2, lh / 2, std::min(lw, lh),
                 parseColour(layer.value("colour", Json()), rgb(90, 70, 60)));
        } else {
            auto found = painters().find(layer.value("kind", std::string("box")));
            if (found != painters().end())
                found->second(Ctx{c.cr, lw, lh, Style{style}, c.fonts, c.words && withWord});
        }
        cairo_new_path(c.cr);
        cairo_restore(c.cr);
    }
}

const std::map<std::string, Painter>& painters() {
    static const std::map<std::string, Painter> table = {
        {"appliance", appliance},
        {"arrow", arrow},
        {"badge", badge},
        {"balloon", balloon},
        {"bar", bar},
        {"block", block},
        {"board", board},
        {"book", book},
        {"bottle", bottle},
        {"box", box},
        {"button", button},
        {"coin", coin},
        {"container", container},
        {"diamond", diamond},
        {"dial", dial},
        {"dish", dish},
        {"dot", dot},
        {"egg", egg},
        {"fruit", fruit},
        {"gauge", gauge},
        {"greymask", greyMask},
        {"hand", hand},
        {"heap", heap},
        {"leafy", leafy},
        {"line", line},
        {"logo", logo},
        {"mascot", mascot},
        {"mask", mask},
        {"none", none},
        {"oval", oval},
        {"panel", panel},
        {"picture", picture},
        {"ricer", ricer},
        {"ring", ring},
        {"scene", scene},
        {"served", served},
        {"halfshell", halfShell},
        {"slices", slices},
        {"squiggle", squiggle},
        {"buntop", bunTop},
        {"spinner", spinner},
        {"spoon", spoon},
        {"star", starKind},
        {"stick", stick},
        {"tape", tape},
        {"tile", tile},
    };
    return table;
}

std::uint32_t fnv1a(const std::string& text) {
    std::uint32_t h = 2166136261u;
    for (unsigned char ch : text) {
        h ^= ch;
        h *= 16777619u;
    }
    return h;
}

} // namespace

// ---- public -----------------------------------------------------------------------------------

Fonts::Fonts(const std::filesystem::path& folder) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("FreeType does not start");
    library_ = library;
    FT_Face face = nullptr;
    const std::string file = (folder / "DejaVuSans-Bold.ttf").string();
    if (FT_New_Face(library, file.c_str(), 0, &face) != 0) throw std::runtime_error("cannot open the face " + file);
    face_ = face;
    bold_ = cairo_ft_font_face_create_for_ft_face(face, 0);
}

Fonts::~Fonts() {
    if (bold_) cairo_font_face_destroy(bold_);
    if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

bool globMatch(const std::string& pattern, const std::string& text) {
    std::size_t p = 0, t = 0, star = std::string::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = t;
        } else if (star != std::string::npos) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

Json styleFor(const Json& rules, const std::string& module, const std::string& name, const Json& hints) {
    Json style = Json::object();
    // A rule's "match" is one pattern, or a list of them of which any may fit.
    auto fits = [&name](const Json& match) {
        if (match.is_string()) return globMatch(match.get<std::string>(), name);
        if (!match.is_array()) return false;
        for (const Json& one : match)
            if (one.is_string() && globMatch(one.get<std::string>(), name)) return true;
        return false;
    };
    for (const Json& rule : rules) {
        if (rule.contains("match") && !fits(rule.at("match"))) continue;
        if (rule.contains("sheet") && !globMatch(rule.at("sheet").get<std::string>(), module)) continue;
        for (auto it = rule.begin(); it != rule.end(); ++it)
            if (it.key() != "match" && it.key() != "sheet") style[it.key()] = it.value();
    }
    if (hints.is_object())
        for (auto it = hints.begin(); it != hints.end(); ++it) style[it.key()] = it.value();
    return style;
}

std::string wordOf(const Json& style) {
    auto it = style.find("word");
    return it != style.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void setWordObserver(std::function<void(const std::string&)> observer) { wordObserver() = std::move(observer); }

void paintFrame(cairo_t* cr, double x, double y, int width, int height, const Json& style, const Fonts& fonts,
                bool words) {
    Json effective = style;
    const std::string kind = style.value("kind", std::string("box"));
    auto found = painters().find(kind);
    if (found == painters().end()) throw std::runtime_error("no drawing kind \"" + kind + "\"");
    if (!effective.contains("colour") && kind == "box") {
        // A box without a colour of its own takes a warm one of its name's hash.
        const std::uint32_t h = fnv1a(style.value("seed", std::string()));
        char buf[8];
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x", 150 + int(h & 0x5f), 110 + int((h >> 8) & 0x5f),
                      90 + int((h >> 16) & 0x5f));
        effective["colour"] = buf;
    }
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_clip(cr);
    cairo_new_path(cr);
    double w = width, h = height;
    if (effective.value("turn", 0) == 90) {
        // A picture shown turned a quarter to the left: drawn a quarter to the right.
        cairo_translate(cr, w, 0);
        cairo_rotate(cr, kPi / 2);
        std::swap(w, h);
    }
    const Ctx ctx{cr, w, h, Style{effective}, fonts, words};
    struct OutlineScope {
        OutlineLook saved = outlineLook();
        ~OutlineScope() { outlineLook() = saved; }
    } outlineScope;
    outlineLook() = {ctx.s.number("outlineShade", 0.55), ctx.s.number("outlineWidth", 1)};
    // A coated picture is drawn aside first: its coverage is where the coat goes.
    const bool coated = effective.contains("coat");
    if (coated) cairo_push_group(cr);
    found->second(ctx);
    drawLayers(ctx);
    if (coated) {
        cairo_pattern_t* piece = cairo_pop_group(cr);
        cairo_set_source(cr, piece);
        cairo_paint(cr);
        coat(ctx, piece);
        cairo_pattern_destroy(piece);
    }
    cairo_restore(cr);
}

void writePng(cairo_surface_t* surface, const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    cairo_surface_flush(surface);
    if (cairo_surface_write_to_png(surface, path.string().c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace assetgen
