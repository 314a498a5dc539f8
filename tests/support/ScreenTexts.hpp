#pragma once
// Checks of the words a screen shows, for tests that walk a screen's display tree once it has
// opened: textFaults lists every text that is a raw localisation key, an identifier or a file
// name, leaves the visible screen, runs out of the frame it stands on, stands inside the picture
// of a control it is not part of or on an icon, is crossed by a picture drawn between its frame
// and it (a line through its letters, the edge of another picture), overlaps another text or is
// covered by a picture drawn after it. The game's screens and the library's own screens are
// walked with it alike. What a clipping container (a scrolling list's window) or an image mask
// clips away is not drawn, so it is not checked: a text or picture wholly outside the clip is
// left out, and a picture partly outside it counts as far as the clip lets it through.
// readingFaults looks at the drawn frame itself: each text's ink against the pixels behind it,
// over the whole text and over each third of each letter's height (digits whose lower part
// stands on a dark border), and the height of its capitals. edgeFaults finds the buttons and
// panels that the edge of the visible screen cuts, holderFaults the holders (a counter's frame,
// icon and button) that run into each other. screenFaults gives them all. underBarFaults finds
// the panels and buttons that slide under the heads-up display's top bar.

#include "engine/display/Group.hpp"
#include "engine/display/Image.hpp"
#include "engine/display/Mask.hpp"
#include "engine/display/Renderer.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"
#include "engine/widget/Control.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVText.hpp"
#include "qvlibrary/QVWidget/Core/QVButton.hpp"

#include <SDL.h>
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

using engine::Bounds;
using engine::DisplayObjectPtr;

/// What is drawn, in drawing order: the visible texts and the visible pictures (images, shapes).
struct Drawn {
    DisplayObjectPtr object;
    Bounds bounds;
    bool text = false;
    std::string label;
};

/// Whether a group is one picture made of parts (a box of nine pieces, a tiled bar): pictures
/// only, no texts.
inline bool pictureOnly(const engine::Group& group) {
    for (const DisplayObjectPtr& child : group.children()) {
        if (std::dynamic_pointer_cast<engine::Text>(child)) return false;
        if (auto inner = std::dynamic_pointer_cast<engine::Group>(child); inner && !pictureOnly(*inner)) return false;
    }
    return !group.children().empty();
}

/// Where a text's letters are: a boxed text is as wide as its longest line, placed by its
/// alignment in the box.
inline Bounds letters(const engine::Text& text) {
    Bounds b = text.contentBounds();
    double widest = 0;
    for (double w : text.layout().lineWidths) widest = std::max(widest, w);
    const double scale = text.layout().width > 0 ? b.width() / text.layout().width : 1;
    const double spare = b.width() - widest * scale;
    if (text.boxWidth() <= 0 || spare <= 0) return b;
    if (text.align() == engine::TextAlign::Left) b.xMax -= spare;
    else if (text.align() == engine::TextAlign::Right) b.xMin += spare;
    else {
        b.xMin += spare / 2;
        b.xMax -= spare / 2;
    }
    return b;
}

inline double overlap(const Bounds& a, const Bounds& b) {
    const double w = std::min(a.xMax, b.xMax) - std::max(a.xMin, b.xMin);
    const double h = std::min(a.yMax, b.yMax) - std::max(a.yMin, b.yMin);
    return w > 0 && h > 0 ? w * h : 0;
}

/// The part of `b` inside `clip`; empty (xMax <= xMin) when they do not meet.
inline Bounds clipped(const Bounds& b, const Bounds& clip) {
    return {std::max(b.xMin, clip.xMin), std::max(b.yMin, clip.yMin), std::min(b.xMax, clip.xMax),
            std::min(b.yMax, clip.yMax)};
}

inline const Bounds kEverywhere{-1e18, -1e18, 1e18, 1e18};

/// Where an object's image mask lets it show, in content units (everywhere without one).
inline Bounds maskBounds(const engine::DisplayObject& object, const Bounds& everywhere) {
    auto mask = std::dynamic_pointer_cast<engine::ImageMask>(object.mask());
    if (!mask || !mask->image()) return everywhere;
    const engine::Affine m = object.contentTransform() * mask->imageToObject();
    const double w = mask->image()->width(), h = mask->image()->height();
    Bounds b{1e18, 1e18, -1e18, -1e18};
    for (const engine::Point corner : {engine::Point{0, 0}, engine::Point{w, 0}, engine::Point{0, h}, engine::Point{w, h}}) {
        const engine::Point p = m.apply(corner);
        b = {std::min(b.xMin, p.x), std::min(b.yMin, p.y), std::max(b.xMax, p.x), std::max(b.yMax, p.y)};
    }
    return clipped(b, everywhere);
}

/// Adds what `object` draws to `out`, in drawing order. `masked` is where the image masks of the
/// groups it lies in let it show: a text is cut to it too (a wheel's half-hidden years). `boxed`
/// is the clip of the containers it lies in: a text keeps its whole box when that clip cuts it,
/// so a word half cut off still has to fit its place. Whatever either clip hides whole is left
/// out.
inline void collect(const DisplayObjectPtr& object, std::vector<Drawn>& out, bool root = true,
                    Bounds masked = kEverywhere, Bounds boxed = kEverywhere) {
    if (!object || !object->isVisible() || object->alpha() <= 0) return;
    masked = maskBounds(*object, masked);
    auto add = [&](const Bounds& bounds, bool text, const std::string& label) {
        const Bounds unmasked = clipped(bounds, masked);
        const Bounds shown = clipped(unmasked, boxed);
        if (!(shown.xMax > shown.xMin && shown.yMax > shown.yMin)) return;
        out.push_back({object, text ? unmasked : shown, text, label});
    };
    if (auto shadow = std::dynamic_pointer_cast<qv::ShadowText>(object)) {
        // A shadow text is one text: its copies lie under it on purpose.
        add(object->contentBounds(), true, shadow->text());
        return;
    }
    if (auto text = std::dynamic_pointer_cast<engine::Text>(object)) {
        if (!text->text().empty()) add(letters(*text), true, text->text());
        return;
    }
    if (auto group = std::dynamic_pointer_cast<engine::Group>(object)) {
        if (!root && pictureOnly(*group)) {
            add(object->contentBounds(), false, "");
            return;
        }
        if (std::dynamic_pointer_cast<engine::ClipGroup>(object)) boxed = clipped(boxed, object->contentBounds());
        for (const DisplayObjectPtr& child : group->children()) collect(child, out, false, masked, boxed);
        return;
    }
    if (std::dynamic_pointer_cast<engine::Image>(object) || std::dynamic_pointer_cast<engine::Shape>(object))
        add(object->contentBounds(), false, "");
}

inline bool inside(const Bounds& inner, const Bounds& outer, double tolerance = 1) {
    return inner.xMin >= outer.xMin - tolerance && inner.xMax <= outer.xMax + tolerance &&
           inner.yMin >= outer.yMin - tolerance && inner.yMax <= outer.yMax + tolerance;
}

inline std::string describe(const Bounds& b) {
    std::ostringstream out;
    out << "(" << b.xMin << ", " << b.yMin << ", " << b.xMax << ", " << b.yMax << ")";
    return out.str();
}

/// A text that is a key, an identifier or a file name rather than words.
inline bool looksRaw(const std::string& label) {
    static const std::regex raw(R"((^|[^A-Za-z])(QV[A-Z ]|k[A-Z][a-z]+[A-Z])|\.(png|json|ttf)\b|-sheet\b)");
    return std::regex_search(label, raw);
}

/// One drawn picture of a runtime's stage, its pixels kept.
struct Frame {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    std::array<std::uint8_t, 4> at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
    static Frame of(engine::Renderer& renderer) {
        Frame f;
        SDL_Surface* s = renderer.surface();
        f.width = renderer.pixelWidth();
        f.height = renderer.pixelHeight();
        f.rgba.resize(static_cast<std::size_t>(f.width) * f.height * 4);
        for (int y = 0; y < f.height; ++y)
            std::memcpy(f.rgba.data() + static_cast<std::size_t>(y) * f.width * 4,
                        static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch,
                        static_cast<std::size_t>(f.width) * 4);
        return f;
    }
};

/// The engine text that draws a text's letters: the text itself, or a shadow text's main text.
inline std::shared_ptr<engine::Text> lettersOf(const DisplayObjectPtr& object) {
    if (auto shadow = std::dynamic_pointer_cast<qv::ShadowText>(object))
        return std::dynamic_pointer_cast<engine::Text>(shadow->main());
    return std::dynamic_pointer_cast<engine::Text>(object);
}

/// The drawn frame of the current runtime, and what hiding one object changes on it: it tells
/// where a text's ink and a picture's paint are, rather than their boxes (a text's box holds the
/// room over its capitals, an image's box its clear margin). Without a runtime it sees nothing.
class FrameProbe {
public:
    FrameProbe() : runtime_(engine::Runtime::currentOrNull()) {
        if (runtime_)
            renderer_ = engine::Renderer::headless(runtime_->metrics().pixelWidth(),
                                                   runtime_->metrics().pixelHeight());
        if (!renderer_) return;
        renderer_->render(*runtime_);
        with_ = Frame::of(*renderer_);
        toPixels_ = engine::contentToPixels(*runtime_);
    }
    bool sees() const { return renderer_ != nullptr; }

    /// A box of whole pixels; empty when x1 <= x0 or y1 <= y0.
    struct Pixels {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
    };
    /// The pixels of a box of content units, a pixel around it included, on the frame.
    Pixels pixelsOf(const Bounds& bounds) const {
        const Bounds box = toPixels_.apply(bounds);
        return {std::max(0, static_cast<int>(std::floor(box.xMin)) - 1),
                std::max(0, static_cast<int>(std::floor(box.yMin)) - 1),
                std::min(with_.width, static_cast<int>(std::ceil(box.xMax)) + 1),
                std::min(with_.height, static_cast<int>(std::ceil(box.yMax)) + 1)};
    }
    /// How much each pixel of `area` changes when `object` is hidden: the largest change of a
    /// colour component, row by row.
    std::vector<int> changes(const DisplayObjectPtr& object, Pixels area) {
        std::vector<int> out;
        area = {std::max(0, area.x0), std::max(0, area.y0), std::min(with_.width, area.x1),
                std::min(with_.height, area.y1)};
        if (!sees() || area.empty()) return out;
        const bool shown = object->isVisible();
        object->setVisible(false);
        renderer_->render(*runtime_);
        object->setVisible(shown);
        const Frame without = Frame::of(*renderer_);
        for (int y = area.y0; y < area.y1; ++y)
            for (int x = area.x0; x < area.x1; ++x) {
                const auto a = with_.at(x, y), b = without.at(x, y);
                int d = 0;
                for (int k = 0; k < 3; ++k)
                    d = std::max(d, std::abs(int(a[k]) - int(b[k])));
                out.push_back(d);
            }
        return out;
    }
    /// The box of a text's ink: the pixels its letters change by at least half the most they
    /// change any; empty when they change none.
    Pixels inkOf(const DisplayObjectPtr& text, const Bounds& bounds) {
        const auto letters = lettersOf(text);
        const Pixels area = pixelsOf(bounds);
        const std::vector<int> d = changes(letters ? DisplayObjectPtr(letters) : text, area);
        const int most = d.empty() ? 0 : *std::max_element(d.begin(), d.end());
        Pixels ink{area.x1, area.y1, area.x0, area.y0};
        if (most < 8) return {};
        const int w = area.x1 - area.x0;
        for (std::size_t i = 0; i < d.size(); ++i)
            if (d[i] * 2 >= most) {
                const int x = area.x0 + static_cast<int>(i) % w, y = area.y0 + static_cast<int>(i) / w;
                ink = {std::min(ink.x0, x), std::min(ink.y0, y), std::max(ink.x1, x + 1),
                       std::max(ink.y1, y + 1)};
            }
        return ink;
    }
    /// Whether `picture` shows within `area`: hiding it changes a few of its pixels markedly.
    bool paints(const DisplayObjectPtr& picture, const Pixels& area) {
        const std::vector<int> d = changes(picture, area);
        return std::count_if(d.begin(), d.end(), [](int c) { return c >= 24; }) >= 4;
    }

private:
    engine::Runtime* runtime_;
    std::unique_ptr<engine::Renderer> renderer_;
    Frame with_;
    engine::Affine toPixels_;
};

/// Whether an object is a control a player touches: a widget, or a button of the style factory
/// or of the skeletons.
inline bool touchable(const engine::DisplayObject& object) {
    return dynamic_cast<const engine::widget::Control*>(&object) ||
           dynamic_cast<const qv::QVButtonHost*>(&object);
}

/// Whether an object is a control a player touches or a panel (a box of the style factory).
inline bool controlOrPanel(const engine::DisplayObject& object) {
    return touchable(object) || dynamic_cast<const qv::Box*>(&object);
}

/// The innermost control a player touches that an object lies in (itself included), or null.
inline DisplayObjectPtr controlOf(const DisplayObjectPtr& object) {
    for (DisplayObjectPtr o = object; o; o = o->parent())
        if (touchable(*o)) return o;
    return nullptr;
}

/// Whether `object` lies in `group` (or is it).
inline bool liesIn(const engine::DisplayObject& object, const engine::DisplayObject& group) {
    for (const engine::DisplayObject* o = &object; o; o = o->parent().get())
        if (o == &group) return true;
    return false;
}

/// The first words shown inside an object, to name it by.
inline std::string wordsIn(const DisplayObjectPtr& object) {
    std::vector<Drawn> drawn;
    collect(object, drawn, false);
    for (const Drawn& d : drawn)
        if (d.text) return d.label;
    return "";
}

/// Every fault of the drawn texts of `root`, one line each. The pictures in `skip` are passed
/// over: no frame (a backdrop of a row of texts) and no cover (an overlay the texts show
/// through); those in `overlays` are laid over texts on purpose (a stamp slammed on a card):
/// they are neither a frame nor a cover of the texts under them. The pictures in `icons` show a
/// thing (an ingredient, a utensil): they are no frame, so a text standing on one is a fault.
inline std::vector<std::string> textFaults(const DisplayObjectPtr& root,
                                           const std::vector<DisplayObjectPtr>& skip = {},
                                           const std::vector<DisplayObjectPtr>& overlays = {},
                                           const std::vector<DisplayObjectPtr>& icons = {}) {
    std::vector<Drawn> drawn;
    collect(root, drawn);
    auto listed = [](const std::vector<DisplayObjectPtr>& list, const DisplayObjectPtr& object) {
        return std::find(list.begin(), list.end(), object) != list.end();
    };
    drawn.erase(std::remove_if(drawn.begin(), drawn.end(),
                               [&](const Drawn& d) { return !d.text && listed(overlays, d.object); }),
                drawn.end());
    const Bounds screen{qv::screenLeft(), qv::screenTop(), qv::screenRight(), qv::screenBottom()};
    std::vector<std::string> faults;
    FrameProbe probe;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const Drawn& t = drawn[i];
        if (!t.text) continue;
        const std::string name = "\"" + t.label + "\" " + describe(t.bounds);
        if (looksRaw(t.label)) faults.push_back(name + " is not words");
        if (!inside(t.bounds, screen)) faults.push_back(name + " leaves the screen");
        // The frame it stands on: the topmost picture drawn before it under its centre, unless
        // that picture covers the whole screen (a backdrop is no frame).
        std::size_t frame = drawn.size();
        for (std::size_t j = i; j-- > 0;) {
            const Drawn& d = drawn[j];
            if (d.text || !d.bounds.contains(t.bounds.center())) continue;
            if (listed(skip, d.object)) continue;
            frame = j;
            if (listed(icons, d.object)) {
                faults.push_back(name + " stands on the icon " + describe(d.bounds));
                break;
            }
            if (inside(screen, d.bounds)) break;
            if (!inside(t.bounds, d.bounds))
                faults.push_back(name + " runs out of its frame " + describe(d.bounds));
            // A frame that is part of a button or a widget with words of its own belongs to those
            // words only (a button may leave its label to the row it stands in).
            const DisplayObjectPtr owner = controlOf(d.object);
            if (owner && !liesIn(*t.object, *owner) && !wordsIn(owner).empty())
                faults.push_back(name + " stands inside the picture " + describe(d.bounds) +
                                 " of another control");
            break;
        }
        // What is drawn between the frame and the text, across its letters without holding them
        // all: a line struck through them, the edge of another picture. On a drawn frame, only
        // where the picture's paint shows among the letters' ink.
        std::optional<FrameProbe::Pixels> ink;
        for (std::size_t j = frame == drawn.size() ? 0 : frame + 1; j < i; ++j) {
            const Drawn& d = drawn[j];
            if (d.text || listed(skip, d.object) || inside(screen, d.bounds)) continue;
            if (overlap(t.bounds, d.bounds) <= 1 || inside(t.bounds, d.bounds)) continue;
            if (probe.sees()) {
                if (!ink) ink = probe.inkOf(t.object, t.bounds);
                if (ink->empty()) continue;
                // A picture touching the letters' ink (a line along the foot of a descender)
                // counts as crossing them: a pixel round the ink is looked at too.
                const FrameProbe::Pixels around{ink->x0 - 1, ink->y0 - 1, ink->x1 + 1, ink->y1 + 1};
                if (!probe.paints(d.object, around)) continue;
            }
            faults.push_back(name + " is crossed by a picture " + describe(d.bounds));
        }
        for (std::size_t j = i + 1; j < drawn.size(); ++j) {
            const Drawn& d = drawn[j];
            if (overlap(t.bounds, d.bounds) <= 1) continue;
            if (d.text) faults.push_back(name + " overlaps \"" + d.label + "\" " + describe(d.bounds));
            else if (!inside(screen, d.bounds) && !listed(skip, d.object))
                faults.push_back(name + " is covered by a picture " + describe(d.bounds));
        }
    }
    return faults;
}

/// The least contrast a text's ink has to its surroundings, and the least height of its capital
/// letters, in units of the 480 x 320 picture.
inline constexpr double kLeastContrast = 3.0;
inline constexpr double kLeastCapitalHeight = 8.0;

/// The relative luminance of a colour of 0..255 components.
inline double luminance(const std::array<std::uint8_t, 4>& rgba) {
    auto channel = [](std::uint8_t c) {
        const double v = c / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(rgba[0]) + 0.7152 * channel(rgba[1]) + 0.0722 * channel(rgba[2]);
}

/// The contrast ratio of two colours, 1 (the same) to 21 (black and white).
inline double contrast(const std::array<std::uint8_t, 4>& one, const std::array<std::uint8_t, 4>& other) {
    const double a = luminance(one), b = luminance(other);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

/// How high a capital letter of a font stands, as a share of the font size: measured once per
/// font from a drawn "H".
inline double capitalShare(const std::string& font) {
    static std::map<std::string, double> shares;
    if (auto found = shares.find(font); found != shares.end()) return found->second;
    engine::TextOptions options;
    options.text = "H";
    options.font = font;
    options.fontSize = 100;
    engine::Text h(options);
    h.setFillColor(engine::Color{1, 1, 1, 1});
    auto renderer = engine::Renderer::headless(200, 200);
    double share = 0.7;
    if (renderer) {
        renderer->renderObject(h, engine::Affine::translation(100, 100));
        const Frame f = Frame::of(*renderer);
        int top = f.height, bottom = -1;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x)
                if (f.at(x, y)[0] > 127) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        if (bottom >= top) share = (bottom - top + 1) / 100.0;
    }
    shares[font] = share;
    return share;
}

/// How opaque an object is drawn: its alpha times that of every group it lies in.
inline double shownAlpha(const engine::DisplayObject& object) {
    double alpha = object.alpha();
    for (engine::GroupPtr group = object.parent(); group; group = group->parent()) alpha *= group->alpha();
    return alpha;
}

/// Every text of `root` that cannot be read on the drawn frame of the current runtime, one line
/// each: its ink is less than kLeastContrast : 1 against the pixels behind its letters (the frame
/// drawn with and without it tells which pixels are ink), or its capitals are less than
/// kLeastCapitalHeight high. The contrast of a text faded to half or less with its surroundings
/// is not measured. The content units are the picture's units (the game's 480 x 320).
inline std::vector<std::string> readingFaults(const DisplayObjectPtr& root) {
    std::vector<std::string> faults;
    engine::Runtime* runtime = engine::Runtime::currentOrNull();
    if (!runtime) return faults;
    std::vector<Drawn> drawn;
    collect(root, drawn);
    // A text under a picture over the whole screen drawn after it (the dark overlay of a popup or
    // of a tutorial step) is dimmed on purpose: it is not there to be read.
    std::vector<Drawn> everything;
    collect(runtime->stagePtr(), everything);
    const Bounds screen{qv::screenLeft(), qv::screenTop(), qv::screenRight(), qv::screenBottom()};
    auto dimmed = [&](const DisplayObjectPtr& text) {
        bool after = false;
        for (const Drawn& d : everything) {
            if (d.object == text) after = true;
            else if (after && !d.text && inside(screen, d.bounds)) return true;
        }
        return false;
    };
    auto renderer = engine::Renderer::headless(runtime->metrics().pixelWidth(), runtime->metrics().pixelHeight());
    if (!renderer) return {"no headless renderer"};
    renderer->render(*runtime);
    const Frame with = Frame::of(*renderer);
    const engine::Affine toPixels = engine::contentToPixels(*runtime);
    for (const Drawn& t : drawn) {
        if (!t.text || dimmed(t.object)) continue;
        const std::string name = "\"" + t.label + "\" " + describe(t.bounds);
        const auto letters = lettersOf(t.object);
        // A text that the game fades to half or less together with what it stands in (a part of
        // a screen shown as locked) is dimmed on purpose: its size still counts, its contrast not.
        const bool faded = shownAlpha(*t.object) <= 0.5;
        if (letters) {
            const engine::Affine m = letters->contentTransform();
            const double scale = std::hypot(m.c, m.d);
            const double capital = letters->fontSize() * scale * capitalShare(letters->font());
            if (capital < kLeastCapitalHeight - 0.05) {
                std::ostringstream out;
                out << name << " has capitals " << std::round(capital * 10) / 10 << " high";
                faults.push_back(out.str());
            }
        }
        // The letters alone: the shadow copies of a shadow text stay, they are its surround.
        const DisplayObjectPtr ink = letters ? DisplayObjectPtr(letters) : t.object;
        ink->setVisible(false);
        renderer->render(*runtime);
        ink->setVisible(true);
        const Frame without = Frame::of(*renderer);

        const Bounds box = toPixels.apply(t.bounds);
        const int x0 = std::max(0, static_cast<int>(std::floor(box.xMin)) - 1);
        const int y0 = std::max(0, static_cast<int>(std::floor(box.yMin)) - 1);
        const int x1 = std::min(with.width, static_cast<int>(std::ceil(box.xMax)) + 1);
        const int y1 = std::min(with.height, static_cast<int>(std::ceil(box.yMax)) + 1);
        auto difference = [&](int x, int y) {
            const auto a = with.at(x, y), b = without.at(x, y);
            int d = 0;
            for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(int(a[k]) - int(b[k])));
            return d;
        };
        int most = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) most = std::max(most, difference(x, y));
        if (faded) continue;
        if (most < 8) {
            faults.push_back(name + " cannot be seen on its background");
            continue;
        }
        // Where the letters lie: drawn alone, white on black, they cover each pixel by a share.
        // The ink's colour is that of the pixels they cover fully; what is behind the ink is the
        // frame without the text wherever they cover half a pixel or more, whatever the colour
        // there (dark letters on a dark border change the frame little, yet lie on it).
        std::vector<int> cover;
        int fullest = 0;
        // A shadow text's copies lie under its letters on purpose: there the pixels it changes
        // tell its letters from their surround.
        if (letters && !std::dynamic_pointer_cast<qv::ShadowText>(t.object)) {
            const engine::Color colour = letters->fillColor();
            letters->setFillColor(engine::Color{1, 1, 1, 1});
            const engine::Affine placed =
                letters->parent() ? toPixels * letters->parent()->contentTransform() : toPixels;
            renderer->renderObject(*letters, placed);
            letters->setFillColor(colour);
            const Frame alone = Frame::of(*renderer);
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    cover.push_back(alone.at(x, y)[0]);
                    fullest = std::max(fullest, cover.back());
                }
        }
        const int w = x1 - x0;
        // Without a drawing of the letters alone (or where it shows nothing), the pixels the
        // text changes stand for them.
        auto covered = [&](int x, int y) {
            if (fullest >= 64)
                return cover[static_cast<std::size_t>((y - y0) * w + (x - x0))] * most / fullest;
            return difference(x, y);
        };
        std::array<long, 3> sum{0, 0, 0};
        long count = 0;
        struct Behind {
            int x, y;
            double ratio;
        };
        std::vector<Behind> behind;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (covered(x, y) * 10 >= most * 9) {
                    const auto c = with.at(x, y);
                    for (int k = 0; k < 3; ++k) sum[k] += c[k];
                    ++count;
                }
        if (!count) continue;
        const std::array<std::uint8_t, 4> inkColour{static_cast<std::uint8_t>(sum[0] / count),
                                                     static_cast<std::uint8_t>(sum[1] / count),
                                                     static_cast<std::uint8_t>(sum[2] / count), 255};
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (covered(x, y) * 2 >= most)
                    behind.push_back({x, y, contrast(inkColour, without.at(x, y))});
        auto share = [](std::vector<double> ratios, double at) {
            std::sort(ratios.begin(), ratios.end());
            return ratios[static_cast<std::size_t>(static_cast<double>(ratios.size() - 1) * at)];
        };
        auto told = [&](const std::string& what, double ratio) {
            std::ostringstream out;
            out << name << what << " has a contrast of " << std::round(ratio * 100) / 100 << " : 1 (ink "
                << int(inkColour[0]) << "," << int(inkColour[1]) << "," << int(inkColour[2]) << ")";
            faults.push_back(out.str());
        };
        std::vector<double> all;
        for (const Behind& b : behind)
            all.push_back(b.ratio);
        // Most of the letters have to stand clear: a speck of art behind a stroke is no fault.
        const double ratio = share(all, 0.2);
        if (ratio < kLeastContrast) {
            told("", ratio);
            continue;
        }
        // Each letter too, in thirds of its height: the whole text may read while the lower part
        // of its digits stands on a border. The letters are the runs of columns holding ink.
        std::vector<int> inkColumns(static_cast<std::size_t>(x1 - x0), 0);
        for (const Behind& b : behind)
            ++inkColumns[static_cast<std::size_t>(b.x - x0)];
        double worst = kLeastContrast;
        int worstLetter = 0, worstThird = 0, letter = 0;
        for (int left = x0; left < x1;) {
            if (!inkColumns[static_cast<std::size_t>(left - x0)]) {
                ++left;
                continue;
            }
            int right = left;
            while (right < x1 && inkColumns[static_cast<std::size_t>(right - x0)])
                ++right;
            ++letter;
            int top = y1, bottom = y0;
            for (const Behind& b : behind)
                if (b.x >= left && b.x < right) {
                    top = std::min(top, b.y);
                    bottom = std::max(bottom, b.y + 1);
                }
            std::array<std::vector<double>, 3> thirds;
            for (const Behind& b : behind)
                if (b.x >= left && b.x < right)
                    thirds[static_cast<std::size_t>(std::min(2, 3 * (b.y - top) / std::max(1, bottom - top)))]
                        .push_back(b.ratio);
            for (std::size_t k = 0; k < thirds.size(); ++k) {
                // Too few pixels to be a part of a letter (a dot, an antialiased corner).
                if (thirds[k].size() < 4) continue;
                const double middle = share(thirds[k], 0.5);
                if (middle < worst) {
                    worst = middle;
                    worstLetter = letter;
                    worstThird = static_cast<int>(k);
                }
            }
            left = right;
        }
        if (worstLetter) {
            static const char* const kThirds[] = {"top", "middle", "bottom"};
            told(" at its letter " + std::to_string(worstLetter) + "'s " + kThirds[worstThird], worst);
        }
    }
    return faults;
}

/// Every shown control and panel of `root` that the edge of the visible screen cuts, one line
/// each. One wholly off the screen (a button waiting to slide in) is not shown, and what a
/// container clips away does not count.
inline void collectCut(const DisplayObjectPtr& object, const Bounds& screen, std::vector<std::string>& faults,
                       Bounds boxed = kEverywhere) {
    if (!object || !object->isVisible() || object->alpha() <= 0) return;
    if (controlOrPanel(*object)) {
        const Bounds shown = clipped(object->contentBounds(), boxed);
        const Bounds seen = clipped(shown, screen);
        if (seen.xMax - seen.xMin > 1 && seen.yMax - seen.yMin > 1 && !inside(shown, screen)) {
            const std::string words = wordsIn(object);
            const std::string name = object->name().empty() ? std::string(object->typeName()) : object->name();
            faults.push_back(name + (words.empty() ? "" : " \"" + words + "\"") + " " + describe(shown) +
                             " is cut by the edge of the screen");
        }
        return;
    }
    auto group = std::dynamic_pointer_cast<engine::Group>(object);
    if (!group) return;
    if (std::dynamic_pointer_cast<engine::ClipGroup>(object)) boxed = clipped(boxed, object->contentBounds());
    for (const DisplayObjectPtr& child : group->children()) collectCut(child, screen, faults, boxed);
}

inline std::vector<std::string> edgeFaults(const DisplayObjectPtr& root) {
    const Bounds screen{qv::screenLeft(), qv::screenTop(), qv::screenRight(), qv::screenBottom()};
    std::vector<std::string> faults;
    collectCut(root, screen, faults);
    return faults;
}

/// Every shown panel and control of `root` (a box of the style factory, a button, a widget) that
/// slides under `bar` (the heads-up display's top bar): its top lies above the bar's bottom where
/// the two meet across. What the bar's own display holds (`barOwner`, the heads-up display) is
/// passed over: its counters and buttons stand on the bar on purpose.
inline void collectUnder(const DisplayObjectPtr& object, const Bounds& bar, const engine::DisplayObject* barOwner,
                         std::vector<std::string>& faults) {
    if (!object || !object->isVisible() || object->alpha() <= 0 || object.get() == barOwner) return;
    if (controlOrPanel(*object)) {
        const Bounds b = object->contentBounds();
        if (std::min(b.xMax, bar.xMax) - std::max(b.xMin, bar.xMin) > 1 && b.yMin < bar.yMax - 1 && b.yMax > bar.yMin) {
            const std::string words = wordsIn(object);
            const std::string name = object->name().empty() ? std::string(object->typeName()) : object->name();
            faults.push_back(name + (words.empty() ? "" : " \"" + words + "\"") + " " + describe(b) +
                             " slides under the heads-up display " + describe(bar));
        }
        return;
    }
    if (auto group = std::dynamic_pointer_cast<engine::Group>(object))
        for (const DisplayObjectPtr& child : group->children()) collectUnder(child, bar, barOwner, faults);
}

inline std::vector<std::string> underBarFaults(const DisplayObjectPtr& root, const DisplayObjectPtr& bar,
                                               const engine::DisplayObject* barOwner = nullptr) {
    std::vector<std::string> faults;
    if (!bar || !bar->isVisible()) return faults;
    collectUnder(root, bar->contentBounds(), barOwner, faults);
    return faults;
}

/// Whether an object holds a counter or a title in a row (a coin holder, the cook title's
/// holder): its type or its name says so.
inline bool isHolder(const engine::DisplayObject& object) {
    auto says = [](std::string words) {
        std::transform(words.begin(), words.end(), words.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        return words.find("holder") != std::string::npos;
    };
    return says(std::string(object.typeName())) || says(object.name());
}

inline void collectHolders(const DisplayObjectPtr& object, std::vector<DisplayObjectPtr>& holders) {
    if (!object || !object->isVisible() || object->alpha() <= 0) return;
    if (isHolder(*object)) {
        holders.push_back(object);
        return;
    }
    if (auto group = std::dynamic_pointer_cast<engine::Group>(object))
        for (const DisplayObjectPtr& child : group->children())
            collectHolders(child, holders);
}

/// Every two shown holders of `root` that run into each other, one line each: a picture or a
/// text of one (its frame, its icon, its "+" button) overlaps one of the other.
inline std::vector<std::string> holderFaults(const DisplayObjectPtr& root) {
    std::vector<DisplayObjectPtr> holders;
    collectHolders(root, holders);
    std::vector<std::vector<Drawn>> parts(holders.size());
    for (std::size_t i = 0; i < holders.size(); ++i)
        collect(holders[i], parts[i], false);
    auto named = [](const DisplayObjectPtr& holder) {
        return holder->name().empty() ? std::string(holder->typeName()) : holder->name();
    };
    std::vector<std::string> faults;
    for (std::size_t i = 0; i < holders.size(); ++i)
        for (std::size_t j = i + 1; j < holders.size(); ++j) {
            double most = 0;
            Bounds where{};
            for (const Drawn& a : parts[i])
                for (const Drawn& b : parts[j])
                    if (const double o = overlap(a.bounds, b.bounds); o > most) {
                        most = o;
                        where = clipped(a.bounds, b.bounds);
                    }
            if (most > 0.25)
                faults.push_back(named(holders[i]) + " " + describe(holders[i]->contentBounds()) +
                                 " runs into " + named(holders[j]) + " " +
                                 describe(holders[j]->contentBounds()) + " at " + describe(where));
        }
    return faults;
}

/// textFaults, edgeFaults and holderFaults together: where the words and controls of a screen
/// stand.
inline std::vector<std::string> layoutFaults(const DisplayObjectPtr& root,
                                             const std::vector<DisplayObjectPtr>& skip = {},
                                             const std::vector<DisplayObjectPtr>& overlays = {},
                                             const std::vector<DisplayObjectPtr>& icons = {}) {
    std::vector<std::string> faults = textFaults(root, skip, overlays, icons);
    for (std::string& fault : edgeFaults(root)) faults.push_back(std::move(fault));
    for (std::string& fault : holderFaults(root))
        faults.push_back(std::move(fault));
    return faults;
}

/// layoutFaults and readingFaults together: what a walk of a screen checks.
inline std::vector<std::string> screenFaults(const DisplayObjectPtr& root,
                                             const std::vector<DisplayObjectPtr>& skip = {},
                                             const std::vector<DisplayObjectPtr>& overlays = {},
                                             const std::vector<DisplayObjectPtr>& icons = {}) {
    std::vector<std::string> faults = layoutFaults(root, skip, overlays, icons);
    for (std::string& fault : readingFaults(root)) faults.push_back(std::move(fault));
    return faults;
}

inline std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

} // namespace testsupport

// The game's screen tests name these gametest::.
namespace gametest {
using testsupport::clipped;
using testsupport::collect;
using testsupport::describe;
using testsupport::Drawn;
using testsupport::edgeFaults;
using testsupport::holderFaults;
using testsupport::inside;
using testsupport::joined;
using testsupport::layoutFaults;
using testsupport::letters;
using testsupport::looksRaw;
using testsupport::overlap;
using testsupport::pictureOnly;
using testsupport::readingFaults;
using testsupport::screenFaults;
using testsupport::textFaults;
using testsupport::underBarFaults;
} // namespace gametest
