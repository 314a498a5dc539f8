// SdlCanvas: the Canvas over SDL_Renderer.

#include "engine/core/Log.hpp"
#include "engine/display/Renderer.hpp"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

inline SDL_Color toSdl(Color c) {
    // v * 255 rounded half away from zero (as lround), without its call.
    auto ch = [](float v) -> Uint8 {
        if (!(v > 0)) return 0;
        if (v >= 1) return 255;
        return Uint8(double(v * 255.0f) + 0.5);
    };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

// Whether a number is whole, as v == floor(v), without floor's call in the range of pixels.
inline bool isWhole(double v) {
    if (std::abs(v) < 1e15) return v == double(static_cast<long long>(v));
    return v == std::floor(v); // beyond, every double is whole; NaN is not
}

double cross(Point o, Point a, Point b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool isConvex(const std::vector<Point>& p) {
    const std::size_t n = p.size();
    int sign = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double c = cross(p[i], p[(i + 1) % n], p[(i + 2) % n]);
        if (std::abs(c) < 1e-12) continue;
        int s = c > 0 ? 1 : -1;
        if (sign == 0)
            sign = s;
        else if (s != sign)
            return false;
    }
    return true;
}

bool insideTriangle(Point p, Point a, Point b, Point c) {
    double d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0;
    bool pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

} // namespace

std::vector<int> triangulatePolygon(const std::vector<Point>& p) {
    std::vector<int> out;
    const int n = int(p.size());
    if (n < 3) return out;
    if (isConvex(p)) {
        for (int i = 1; i + 1 < n; ++i)
            out.insert(out.end(), {0, i, i + 1});
        return out;
    }
    double area = 0;
    for (int i = 0; i < n; ++i)
        area += p[i].x * p[(i + 1) % n].y - p[(i + 1) % n].x * p[i].y;
    const double orient = area >= 0 ? 1 : -1;
    std::vector<int> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = i;
    int guard = 0;
    while (v.size() > 3 && guard < n * n) {
        ++guard;
        bool clipped = false;
        for (std::size_t i = 0; i < v.size(); ++i) {
            int a = v[(i + v.size() - 1) % v.size()], b = v[i], c = v[(i + 1) % v.size()];
            if (cross(p[a], p[b], p[c]) * orient <= 0) continue;
            bool empty = true;
            for (int k : v) {
                if (k == a || k == b || k == c) continue;
                if (insideTriangle(p[k], p[a], p[b], p[c])) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            out.insert(out.end(), {a, b, c});
            v.erase(v.begin() + long(i));
            clipped = true;
            break;
        }
        if (!clipped) break; // self-intersecting: fall back to a fan of what is left
    }
    for (std::size_t i = 1; i + 1 < v.size(); ++i)
        out.insert(out.end(), {v[0], v[i], v[i + 1]});
    return out;
}

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, int pixelWidth, int pixelHeight, const Affine& contentToPixels)
    : renderer_(renderer) {
    Target base;
    base.contentToPixels = contentToPixels;
    base.width = pixelWidth;
    base.height = pixelHeight;
    targets_.push_back(base);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RendererInfo info{};
    coversByCentres_ = SDL_GetRendererInfo(renderer_, &info) == 0 && !(info.flags & SDL_RENDERER_SOFTWARE);
}

SdlCanvas::~SdlCanvas() {
    // Leave the renderer as found even when a pass was left open.
    while (targets_.size() > 1) {
        if (targets_.back().texture) SDL_DestroyTexture(targets_.back().texture);
        targets_.pop_back();
    }
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
}

double SdlCanvas::pixelsPerUnit() const {
    return std::sqrt(std::abs(top().contentToPixels.determinant()));
}

bool SdlCanvas::skipping() const {
    for (const Target& t : targets_)
        if (t.discard) return true;
    const Target& t = top();
    return !t.clips.empty() && (t.clips.back().w <= 0 || t.clips.back().h <= 0);
}

void SdlCanvas::applyClip() {
    const Target& t = top();
    if (t.clips.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const ClipRect& c = t.clips.back();
    SDL_Rect r{c.x, c.y, std::max(c.w, 0), std::max(c.h, 0)};
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlCanvas::bindTarget(const Target& t) {
    SDL_SetRenderTarget(renderer_, t.texture);
    applyClip();
}

int SdlCanvas::blendFor(BlendMode mode) {
    switch (mode) {
    case BlendMode::Normal:
        return SDL_BLENDMODE_BLEND;
    case BlendMode::Add:
        return SDL_BLENDMODE_ADD;
    case BlendMode::Multiply:
        return SDL_BLENDMODE_MUL;
    case BlendMode::Screen: {
        if (screenBlend_ < 0) {
            // 1 - (1 - src)(1 - dst) = src + dst * (1 - src); renderers without custom modes add.
            SDL_BlendMode custom = SDL_ComposeCustomBlendMode(
                SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR, SDL_BLENDOPERATION_ADD,
                SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
            screenBlend_ = SDL_SetRenderDrawBlendMode(renderer_, custom) == 0 ? int(custom) : 0;
        }
        return screenBlend_ ? screenBlend_ : int(SDL_BLENDMODE_ADD);
    }
    }
    return SDL_BLENDMODE_BLEND;
}

void SdlCanvas::setDrawBlend(BlendMode mode) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BlendMode(blendFor(mode)));
}

void SdlCanvas::geometry(SDL_Texture* texture, const std::vector<Point>& pixels,
                         const std::vector<Color>& colors, const std::vector<Point>* uv,
                         const std::vector<int>& indices) {
    std::vector<SDL_Vertex> v(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        v[i].position = {float(pixels[i].x), float(pixels[i].y)};
        v[i].color = toSdl(colors.size() == 1 ? colors[0] : colors[i]);
        v[i].tex_coord = uv ? SDL_FPoint{float((*uv)[i].x), float((*uv)[i].y)} : SDL_FPoint{0, 0};
    }
    SDL_RenderGeometry(renderer_, texture, v.data(), int(v.size()),
                       indices.empty() ? nullptr : indices.data(), int(indices.size()));
}

void SdlCanvas::solid(const std::vector<Point>& pixels, const std::vector<Color>& colors,
                      const std::vector<int>& indices, BlendMode mode) {
    if (mode == BlendMode::Normal) {
        setDrawBlend(mode);
        geometry(nullptr, pixels, colors, nullptr, indices);
        return;
    }
    // The software renderer draws untextured axis-aligned rectangles with plain blending
    // whatever the draw blend mode; a white texel keeps every blend mode on every renderer.
    static const TexturePtr white = [] {
        TexturePtr t = Texture::blank(1, 1, "white");
        if (t) SDL_FillRect(t->surface(), nullptr, 0xffffffff);
        return t;
    }();
    SDL_Texture* t = white ? white->textureFor(renderer_, blendFor(mode)) : nullptr;
    if (!t) {
        setDrawBlend(mode);
        geometry(nullptr, pixels, colors, nullptr, indices);
        return;
    }
    // Texture coordinates spread over [0, 1] (the renderer's rectangle path needs a source
    // rectangle that is not empty); every one samples the same white texel.
    Bounds box;
    for (const Point& p : pixels)
        box.include(p);
    const double w = std::max(box.width(), 1e-9), h = std::max(box.height(), 1e-9);
    std::vector<Point> uv(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i)
        uv[i] = {(pixels[i].x - box.xMin) / w, (pixels[i].y - box.yMin) / h};
    geometry(t, pixels, colors, &uv, indices);
}

namespace {

/// Whether four pixel points are the corners of an axis-aligned rectangle of some area (in
/// either winding, from any corner); `box` is then that rectangle.
bool isUprightRectangle(const std::vector<Point>& px, Bounds& box) {
    if (px.size() != 4) return false;
    box = Bounds();
    for (const Point& p : px)
        box.include(p);
    if (!(box.width() > 0 && box.height() > 0)) return false;
    int corners = 0;
    for (const Point& p : px) {
        const bool onX = p.x == box.xMin || p.x == box.xMax, onY = p.y == box.yMin || p.y == box.yMax;
        if (!onX || !onY) return false;
        corners |= 1 << ((p.x == box.xMax ? 1 : 0) + (p.y == box.yMax ? 2 : 0));
    }
    return corners == 0xf;
}

enum Side { kTop, kRight, kBottom, kLeft };

/// The side of `box` the edge a -> b lies along, or -1.
int sideOf(Point a, Point b, const Bounds& box) {
    if (a.x == b.x && a.y == b.y) return -1;
    if (a.y == box.yMin && b.y == box.yMin) return kTop;
    if (a.x == box.xMax && b.x == box.xMax) return kRight;
    if (a.y == box.yMax && b.y == box.yMax) return kBottom;
    if (a.x == box.xMin && b.x == box.xMin) return kLeft;
    return -1;
}

} // namespace

bool splitFlatMiddle(const std::vector<Point>& p, std::array<Bounds, 3>& rects, std::vector<Point>& corners) {
    const std::size_t n = p.size();
    if (n < 5 || !isConvex(p)) return false;
    Bounds box;
    for (const Point& q : p)
        box.include(q);
    // The edge along each side (the index of its first point).
    std::array<int, 4> edge{-1, -1, -1, -1};
    for (std::size_t i = 0; i < n; ++i) {
        const int s = sideOf(p[i], p[(i + 1) % n], box);
        if (s < 0) continue;
        if (edge[std::size_t(s)] >= 0) return false; // a side of several edges: left to the triangles
        edge[std::size_t(s)] = int(i);
    }
    for (int e : edge)
        if (e < 0) return false;
    auto ends = [&](int s, bool alongX) {
        const Point a = p[std::size_t(edge[std::size_t(s)])], b = p[(std::size_t(edge[std::size_t(s)]) + 1) % n];
        return alongX ? std::pair{std::min(a.x, b.x), std::max(a.x, b.x)}
                      : std::pair{std::min(a.y, b.y), std::max(a.y, b.y)};
    };
    const auto [topX0, topX1] = ends(kTop, true);
    const auto [bottomX0, bottomX1] = ends(kBottom, true);
    const auto [leftY0, leftY1] = ends(kLeft, false);
    const auto [rightY0, rightY1] = ends(kRight, false);
    // The rows both side edges span; above them the columns of the top edge, below them those
    // of the bottom edge.
    const double bandY0 = std::max(leftY0, rightY0), bandY1 = std::min(leftY1, rightY1);
    if (!(bandY0 < bandY1)) return false;
    rects[0] = Bounds{topX0, box.yMin, topX1, bandY0};
    rects[1] = Bounds{box.xMin, bandY0, box.xMax, bandY1};
    rects[2] = Bounds{bottomX0, bandY1, bottomX1, box.yMax};
    // Each corner is what lies beyond the rectangles between two neighbouring sides: where the
    // first side's edge meets the middle, the points between the two edges, where the second
    // side's edge meets the middle, around the inner corner of the rectangles.
    corners.clear();
    for (int s = 0; s < 4; ++s) {
        const std::size_t from = std::size_t(edge[std::size_t(s)]);
        // The side whose edge comes next along the outline.
        int next = -1;
        for (std::size_t k = 1; k <= n && next < 0; ++k)
            for (int t = 0; t < 4; ++t)
                if (std::size_t(edge[std::size_t(t)]) == (from + k) % n) next = t;
        const int a = s, b = next;
        if ((a + b) % 2 == 0) return false; // opposite sides cannot be neighbours of a convex outline
        const bool top = a == kTop || b == kTop, left = a == kLeft || b == kLeft;
        const double y = top ? bandY0 : bandY1;
        const double x = top ? (left ? topX0 : topX1) : (left ? bottomX0 : bottomX1);
        const Point corner{x, y};
        // Where each of the two edges meets the middle.
        auto meet = [&](int side) {
            if (side == kTop) return Point{x, box.yMin};
            if (side == kBottom) return Point{x, box.yMax};
            return Point{side == kLeft ? box.xMin : box.xMax, y};
        };
        std::vector<Point> piece{meet(a)};
        for (std::size_t k = (from + 1) % n;; k = (k + 1) % n) {
            piece.push_back(p[k]);
            if (k == std::size_t(edge[std::size_t(b)])) break;
        }
        piece.push_back(meet(b));
        for (std::size_t k = 0; k + 1 < piece.size(); ++k)
            corners.insert(corners.end(), {corner, piece[k], piece[k + 1]});
    }
    return true;
}

namespace {

/// The pixels the software renderer gives a triangle edge along a pixel row or column: an edge
/// at x = v (or y = v) leaves column (row) floor(v) on its right (below it). A rectangle
/// between x0 and x1 takes the columns from floor(x0) to before floor(x1), so that it meets the
/// triangles beside it without a seam or an overlap.
SDL_Rect pixelRect(const Bounds& box) {
    // An edge a rounding error short of a whole pixel is on it: the window's right edge mapped
    // to 1099.9999 still takes the last column.
    auto at = [](double v) { return int(std::floor(std::clamp(v, -1e7, 1e7) + 1e-6)); };
    const int x0 = at(box.xMin), y0 = at(box.yMin);
    return {x0, y0, at(box.xMax) - x0, at(box.yMax) - y0};
}

} // namespace

void SdlCanvas::fillPixelRect(const Bounds& box, Color color) {
    if (coversByCentres_) {
        // On the graphics card a rectangle is two triangles: its edges then take the pixels the
        // card's triangles beside it leave (its rule for a pixel centre on an edge depends on the
        // edge's direction and on the target), so pieces that meet leave no seam.
        const std::vector<Point> corners{{box.xMin, box.yMin}, {box.xMax, box.yMin}, {box.xMax, box.yMax},
                                         {box.xMin, box.yMin}, {box.xMax, box.yMax}, {box.xMin, box.yMax}};
        setDrawBlend(BlendMode::Normal);
        geometry(nullptr, corners, {color}, nullptr, {});
        return;
    }
    const SDL_Rect r = pixelRect(box);
    if (r.w <= 0 || r.h <= 0) return;
    // Blended only when it lets something through.
    const SDL_Color c = toSdl(color);
    SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(renderer_, &r);
}

bool SdlCanvas::fillsWholeTarget(const std::vector<Point>& points, Color color, BlendMode mode) const {
    if (targets_.size() != 1 || !top().clips.empty() || skipping() || mode != BlendMode::Normal ||
        toSdl(color).a != 255)
        return false;
    std::vector<Point> px(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        px[i] = top().contentToPixels.apply(points[i]);
    Bounds box;
    if (!isUprightRectangle(px, box)) return false;
    if (coversByCentres_)
        return box.xMin <= 0 && box.yMin <= 0 && box.xMax >= top().width && box.yMax >= top().height;
    // The pixels fillPolygon's rectangle fill takes.
    const SDL_Rect r = pixelRect(box);
    return r.x <= 0 && r.y <= 0 && r.x + r.w >= top().width && r.y + r.h >= top().height;
}

void SdlCanvas::fillPolygon(const std::vector<Point>& points, Color color, BlendMode mode) {
    if (points.size() < 3 || color.a <= 0 || skipping()) return;
    std::vector<Point> px(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        px[i] = top().contentToPixels.apply(points[i]);
    if (mode == BlendMode::Normal) {
        Bounds box;
        if (isUprightRectangle(px, box)) {
            fillPixelRect(box, color);
            return;
        }
        // An upright rounded rectangle: its flat middle as rectangle fills, the corners as
        // triangles (on the graphics card, where a rectangle is triangles too, the whole shape).
        std::array<Bounds, 3> middle;
        std::vector<Point> corners;
        if (!coversByCentres_ && splitFlatMiddle(px, middle, corners)) {
            for (const Bounds& r : middle)
                fillPixelRect(r, color);
            solid(corners, {color}, {}, mode);
            return;
        }
    }
    solid(px, {color}, triangulatePolygon(px), mode);
}

void SdlCanvas::fillTriangles(const std::vector<Point>& points, const std::vector<Color>& colors,
                              BlendMode mode) {
    if (points.size() < 3 || colors.size() != points.size() || skipping()) return;
    std::vector<Point> px(points.size() - points.size() % 3);
    for (std::size_t i = 0; i < px.size(); ++i)
        px[i] = top().contentToPixels.apply(points[i]);
    solid(px, colors, {}, mode);
}

void SdlCanvas::strokePolyline(const std::vector<Point>& points, bool closed, double width, Color color,
                               BlendMode mode) {
    if (points.size() < 2 || width <= 0 || color.a <= 0 || skipping()) return;
    std::vector<Point> px(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        px[i] = top().contentToPixels.apply(points[i]);
    const double h = std::max(width * pixelsPerUnit(), 1.0) / 2;
    std::vector<Point> tri;
    auto quad = [&](Point a, Point b) {
        double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        if (len < 1e-9) return;
        double nx = -dy / len * h, ny = dx / len * h;
        Point p1{a.x + nx, a.y + ny}, p2{b.x + nx, b.y + ny}, p3{b.x - nx, b.y - ny}, p4{a.x - nx, a.y - ny};
        tri.insert(tri.end(), {p1, p2, p3, p1, p3, p4});
    };
    const std::size_t n = px.size();
    const std::size_t segments = closed ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i)
        quad(px[i], px[(i + 1) % n]);
    // Joins: fill the wedge between consecutive segments (a bevel).
    for (std::size_t i = 0; i < n; ++i) {
        if (!closed && (i == 0 || i == n - 1)) continue;
        Point prev = px[(i + n - 1) % n], cur = px[i], next = px[(i + 1) % n];
        auto normal = [&](Point a, Point b) {
            double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
            return len < 1e-9 ? Point{0, 0} : Point{-dy / len * h, dx / len * h};
        };
        Point n1 = normal(prev, cur), n2 = normal(cur, next);
        tri.insert(tri.end(), {cur, {cur.x + n1.x, cur.y + n1.y}, {cur.x + n2.x, cur.y + n2.y}});
        tri.insert(tri.end(), {cur, {cur.x - n1.x, cur.y - n1.y}, {cur.x - n2.x, cur.y - n2.y}});
    }
    solid(tri, {color}, {}, mode);
}

void SdlCanvas::drawTexture(const Texture& texture, const TextureRegion& source, const Quad& corners,
                            Color tint, BlendMode mode) {
    if (tint.a <= 0 || skipping() || texture.width() <= 0 || texture.height() <= 0 || leftOut(texture)) return;
    SDL_Texture* t = texture.textureFor(renderer_, blendFor(mode));
    if (!t) return;
    const Affine& toPixels = top().contentToPixels;
    Point px[4];
    if (toPixels.b == 0 && toPixels.c == 0) {
        // The letterbox mapping only scales and moves: the same numbers without the zero terms.
        for (int i = 0; i < 4; ++i)
            px[i] = {toPixels.a * corners[i].x + toPixels.tx, toPixels.d * corners[i].y + toPixels.ty};
    } else {
        for (int i = 0; i < 4; ++i)
            px[i] = toPixels.apply(corners[i]);
    }
    const SDL_Color color = toSdl(tint);
    // An upright, unmirrored quad over whole source pixels is a plain copy.
    const bool upright = px[0].y == px[1].y && px[2].y == px[3].y && px[0].x == px[3].x &&
                         px[1].x == px[2].x && px[1].x > px[0].x && px[3].y > px[0].y;
    if (!coversByCentres_ && upright && isWhole(source.x) && isWhole(source.y) && isWhole(source.width) &&
        isWhole(source.height)) {
        const SDL_Rect from{int(source.x), int(source.y), int(source.width), int(source.height)};
        // Each edge goes to its own whole pixel, as a triangle's would: cutting the place and the
        // size to whole pixels apart would leave a pixel between two pieces that meet at a
        // fractional place (a panel of parts at some scales).
        const SDL_Rect to = pixelRect({px[0].x, px[0].y, px[1].x, px[3].y});
        if (to.w <= 0 || to.h <= 0) return;
        SDL_SetTextureColorMod(t, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(t, color.a);
        SDL_RenderCopy(renderer_, t, &from, &to);
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        return;
    }
    double w = texture.width(), h = texture.height();
    TextureRegion region = source;
    // On the graphics card a frame of a sheet is drawn from a texture of its own (see
    // Texture::regionTextureFor), so that its scaled edges do not take in what lies beside it.
    const bool part = source.x > 0 || source.y > 0 || source.width < w || source.height < h;
    if (coversByCentres_ && part && isWhole(source.x) && isWhole(source.y) && isWhole(source.width) &&
        isWhole(source.height)) {
        if (SDL_Texture* own = texture.regionTextureFor(renderer_, int(source.x), int(source.y),
                                                        int(source.width), int(source.height), blendFor(mode))) {
            t = own;
            w = source.width;
            h = source.height;
            region = {0, 0, source.width, source.height};
        }
    }
    const float u0 = float(region.x / w), v0 = float(region.y / h), u1 = float((region.x + region.width) / w),
                v1 = float((region.y + region.height) / h);
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = SDL_Vertex{{float(px[i].x), float(px[i].y)}, color, {us[i], vs[i]}};
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, t, v, 4, indices, 6);
}

void SdlCanvas::drawTexturedTriangles(const Texture& texture, const std::vector<Point>& points,
                                      const std::vector<Point>& texCoords, Color tint, BlendMode mode) {
    if (points.size() < 3 || texCoords.size() != points.size() || tint.a <= 0 || skipping() || leftOut(texture))
        return;
    SDL_Texture* t = texture.textureFor(renderer_, blendFor(mode));
    if (!t) return;
    const std::size_t n = points.size() - points.size() % 3;
    std::vector<Point> px(n), uv(n);
    for (std::size_t i = 0; i < n; ++i) {
        px[i] = top().contentToPixels.apply(points[i]);
        uv[i] = {texCoords[i].x / texture.width(), texCoords[i].y / texture.height()};
    }
    geometry(t, px, {tint}, &uv, {});
}

void SdlCanvas::pushClip(const Bounds& contentRect) {
    Target& t = top();
    Bounds px = t.contentToPixels.apply(contentRect);
    ClipRect r{0, 0, 0, 0};
    if (!px.empty()) {
        int x0 = int(std::lround(px.xMin)), y0 = int(std::lround(px.yMin));
        int x1 = int(std::lround(px.xMax)), y1 = int(std::lround(px.yMax));
        x0 = std::max(x0, 0);
        y0 = std::max(y0, 0);
        x1 = std::min(x1, t.width);
        y1 = std::min(y1, t.height);
        if (!t.clips.empty()) {
            const ClipRect& c = t.clips.back();
            x0 = std::max(x0, c.x);
            y0 = std::max(y0, c.y);
            x1 = std::min(x1, c.x + c.w);
            y1 = std::min(y1, c.y + c.h);
        }
        r = {x0, y0, x1 - x0, y1 - y0};
    }
    t.clips.push_back(r);
    applyClip();
}

void SdlCanvas::popClip() {
    Target& t = top();
    if (!t.clips.empty()) t.clips.pop_back();
    applyClip();
}

std::vector<std::uint8_t> SdlCanvas::readPixels(int width, int height) {
    std::vector<std::uint8_t> buffer(std::size_t(width) * std::size_t(height) * 4);
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, buffer.data(), width * 4) != 0)
        log::warning(std::string("Canvas: could not read offscreen pixels: ") + SDL_GetError());
    return buffer;
}

namespace {

// What was drawn onto transparent black holds colours multiplied by their alpha; images keep
// straight alpha.
void unpremultiply(std::vector<std::uint8_t>& px) {
    for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
        unsigned a = px[i + 3];
        if (a == 0 || a == 255) continue;
        for (int k = 0; k < 3; ++k)
            px[i + k] = std::uint8_t(std::min(255u, (px[i + k] * 255u + a / 2) / a));
    }
}

std::shared_ptr<Texture> textureOfPixels(const std::vector<std::uint8_t>& px, int w, int h,
                                         const char* name) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<std::uint8_t*>(s->pixels) + std::size_t(y) * s->pitch,
                    px.data() + std::size_t(y) * w * 4, std::size_t(w) * 4);
    return Texture::fromSurface(s, name);
}

} // namespace

void SdlCanvas::pushMask(const Texture& mask, const Quad& corners) {
    const Target& below = top();
    Target layer;
    layer.isMask = true;
    layer.mask = &mask;
    Bounds box;
    std::array<Point, 4> px;
    for (int i = 0; i < 4; ++i) {
        px[i] = below.contentToPixels.apply(corners[i]);
        box.include(px[i]);
    }
    int x0 = 0, y0 = 0, x1 = below.width, y1 = below.height;
    if (!below.clips.empty()) {
        const ClipRect& c = below.clips.back();
        x0 = c.x, y0 = c.y, x1 = c.x + c.w, y1 = c.y + c.h;
    }
    if (!box.empty()) {
        x0 = std::max(x0, int(std::floor(box.xMin)));
        y0 = std::max(y0, int(std::floor(box.yMin)));
        x1 = std::min(x1, int(std::ceil(box.xMax)));
        y1 = std::min(y1, int(std::ceil(box.yMax)));
    }
    if (box.empty() || x1 <= x0 || y1 <= y0 || skipping()) {
        layer.discard = true;
        layer.contentToPixels = below.contentToPixels;
        layer.width = below.width;
        layer.height = below.height;
        layer.texture = below.texture;
        layer.clips = below.clips;
        targets_.push_back(layer);
        return;
    }
    layer.originX = x0;
    layer.originY = y0;
    layer.width = x1 - x0;
    layer.height = y1 - y0;
    layer.contentToPixels = Affine::translation(-x0, -y0) * below.contentToPixels;
    for (int i = 0; i < 4; ++i)
        layer.maskPixels[i] = {px[i].x - x0, px[i].y - y0};
    layer.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                      layer.width, layer.height);
    if (!layer.texture) {
        // No offscreen drawing here: draw unmasked rather than not at all.
        log::warning(std::string("Canvas: no offscreen target for a mask: ") + SDL_GetError());
        layer.texture = below.texture;
        layer.contentToPixels = below.contentToPixels;
        layer.width = below.width;
        layer.height = below.height;
        layer.clips = below.clips;
        layer.mask = nullptr;
        targets_.push_back(layer);
        return;
    }
    targets_.push_back(layer);
    bindTarget(top());
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
}

void SdlCanvas::popMask() {
    if (targets_.size() < 2 || !top().isMask) return;
    Target layer = top();
    targets_.pop_back();
    const Target& below = top();
    if (layer.discard || !layer.mask || layer.texture == below.texture) {
        bindTarget(below);
        return;
    }
    // Content first, then the mask over opaque black in the same target: its luminance is the
    // coverage (the mask's alpha darkens it toward black, and outside the image stays black).
    std::vector<std::uint8_t> content = readPixels(layer.width, layer.height);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (SDL_Texture* m = layer.mask->textureFor(renderer_, SDL_BLENDMODE_BLEND)) {
        std::vector<Point> pts(layer.maskPixels.begin(), layer.maskPixels.end());
        std::vector<Point> uv{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        geometry(m, pts, {Color{1, 1, 1, 1}}, &uv, {0, 1, 2, 0, 2, 3});
    }
    std::vector<std::uint8_t> coverage = readPixels(layer.width, layer.height);
    unpremultiply(content);
    for (std::size_t i = 0; i + 3 < content.size(); i += 4) {
        unsigned lum = (299u * coverage[i] + 587u * coverage[i + 1] + 114u * coverage[i + 2] + 500u) / 1000u;
        content[i + 3] = std::uint8_t((content[i + 3] * lum + 127u) / 255u);
    }
    SDL_DestroyTexture(layer.texture);
    bindTarget(below);
    auto result = textureOfPixels(content, layer.width, layer.height, "mask layer");
    if (!result) return;
    SDL_Texture* t = result->textureFor(renderer_, SDL_BLENDMODE_BLEND);
    if (!t) return;
    std::vector<Point> pts{{double(layer.originX), double(layer.originY)},
                           {double(layer.originX + layer.width), double(layer.originY)},
                           {double(layer.originX + layer.width), double(layer.originY + layer.height)},
                           {double(layer.originX), double(layer.originY + layer.height)}};
    std::vector<Point> uv{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    geometry(t, pts, {Color{1, 1, 1, 1}}, &uv, {0, 1, 2, 0, 2, 3});
}

std::shared_ptr<Texture> SdlCanvas::renderOffscreen(int pixelWidth, int pixelHeight,
                                                    const Affine& contentToImage,
                                                    const std::function<void(Canvas&)>& body) {
    if (pixelWidth <= 0 || pixelHeight <= 0) return nullptr;
    Target layer;
    layer.width = pixelWidth;
    layer.height = pixelHeight;
    layer.contentToPixels = contentToImage;
    layer.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, pixelWidth,
                                      pixelHeight);
    if (!layer.texture) {
        log::warning(std::string("Canvas: no offscreen target: ") + SDL_GetError());
        return nullptr;
    }
    targets_.push_back(layer);
    const std::size_t depth = targets_.size();
    bindTarget(top());
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    body(*this);
    // Close passes the body left open.
    while (targets_.size() > depth) {
        if (top().isMask) {
            popMask();
        } else {
            targets_.pop_back();
            bindTarget(top());
        }
    }
    std::vector<std::uint8_t> px = readPixels(pixelWidth, pixelHeight);
    SDL_DestroyTexture(layer.texture);
    targets_.pop_back();
    bindTarget(top());
    unpremultiply(px);
    return textureOfPixels(px, pixelWidth, pixelHeight, "offscreen");
}

} // namespace engine
