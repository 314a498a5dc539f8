#pragma once
// Checks of the words a screen shows, for tests that walk a screen's display tree once it has
// opened: textFaults lists every text that is a raw localisation key, an identifier or a file
// name, leaves the visible screen, runs out of the frame it stands on, overlaps another text or
// is covered by a picture drawn after it. The game's screens and the library's own screens are
// walked with it alike. What a clipping container (a scrolling list's window) or an image mask
// clips away is not drawn, so it is not checked: a text or picture wholly outside the clip is
// left out, and a picture partly outside it counts as far as the clip lets it through.

#include "engine/display/Group.hpp"
#include "engine/display/Image.hpp"
#include "engine/display/Mask.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVText.hpp"

#include <algorithm>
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
        if (std::dynamic_pointer_cast<engine::Container>(object)) boxed = clipped(boxed, object->contentBounds());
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

/// Every fault of the drawn texts of `root`, one line each. The pictures in `skip` are passed
/// over: no frame (a backdrop of a row of texts) and no cover (an overlay the texts show
/// through); those in `overlays` are laid over texts on purpose (a stamp slammed on a card):
/// they are neither a frame nor a cover of the texts under them.
inline std::vector<std::string> textFaults(const DisplayObjectPtr& root, const std::vector<DisplayObjectPtr>& skip = {},
                                           const std::vector<DisplayObjectPtr>& overlays = {}) {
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
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const Drawn& t = drawn[i];
        if (!t.text) continue;
        const std::string name = "\"" + t.label + "\" " + describe(t.bounds);
        if (looksRaw(t.label)) faults.push_back(name + " is not words");
        if (!inside(t.bounds, screen)) faults.push_back(name + " leaves the screen");
        // The frame it stands on: the topmost picture drawn before it under its centre, unless
        // that picture covers the whole screen (a backdrop is no frame).
        for (std::size_t j = i; j-- > 0;) {
            const Drawn& d = drawn[j];
            if (d.text || !d.bounds.contains(t.bounds.center())) continue;
            if (listed(skip, d.object)) continue;
            if (inside(screen, d.bounds)) break;
            if (!inside(t.bounds, d.bounds))
                faults.push_back(name + " runs out of its frame " + describe(d.bounds));
            break;
        }
        for (std::size_t j = i + 1; j < drawn.size(); ++j) {
            const Drawn& d = drawn[j];
            if (overlap(t.bounds, d.bounds) <= 1) continue;
            if (d.text) faults.push_back(name + " overlaps \"" + d.label + "\" " + describe(d.bounds));
            else if (!inside(screen, d.bounds) && std::find(skip.begin(), skip.end(), d.object) == skip.end())
                faults.push_back(name + " is covered by a picture " + describe(d.bounds));
        }
    }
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
using testsupport::inside;
using testsupport::joined;
using testsupport::letters;
using testsupport::looksRaw;
using testsupport::overlap;
using testsupport::pictureOnly;
using testsupport::textFaults;
} // namespace gametest
