#include "engine/display/ImageFill.hpp"

#include "engine/display/Canvas.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Keeps the part of a polygon on one side of an axis-aligned line (Sutherland-Hodgman step).
std::vector<Point> clipAxis(const std::vector<Point>& in, bool onX, double limit, bool keepAbove) {
    std::vector<Point> out;
    const std::size_t n = in.size();
    auto inside = [&](const Point& p) {
        double v = onX ? p.x : p.y;
        return keepAbove ? v >= limit : v <= limit;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const Point& a = in[i];
        const Point& b = in[(i + 1) % n];
        const bool ia = inside(a), ib = inside(b);
        if (ia) out.push_back(a);
        if (ia != ib) {
            double va = onX ? a.x : a.y, vb = onX ? b.x : b.y;
            double t = (limit - va) / (vb - va);
            out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
    }
    return out;
}

// One stretch of tile space along an axis, [lo, hi], and where it takes its texture
// coordinate from: base + slope * t at tile position t (texture pixels).
struct Band {
    double lo, hi;
    double base, slope;
};

// The most cells a fill draws: a picture shrunk to dust has nothing sensible to show.
constexpr double kMaxCells = 4096;

// The band [lo, hi] taking the texture coordinates a at lo to b at hi.
Band bandFromTo(double lo, double hi, double a, double b) {
    const double slope = (b - a) / (hi - lo);
    return {lo, hi, a - slope * lo, slope};
}

// The bands that cover [from, to] of tile space along one axis, where one picture spans [0, 1]
// and the picture's pixels are [start, start + size]. Repeat: one band per repetition. Clamp to
// edge: the picture, and beyond either end the pixel column (row) at that end, its whole width
// spread over the band: SDL's software renderer draws a band whose texture coordinates span
// less than a pixel as an empty source, in plain white. The band's outer end takes the pixel's
// outer boundary, where a sample could fall on the pixel beside it; that end is the shape's own
// edge.
std::vector<Band> bandsOver(TextureWrap wrap, double from, double to, double start, double size) {
    std::vector<Band> out;
    if (wrap == TextureWrap::Repeat) {
        const double first = std::floor(from), last = std::ceil(to);
        if (!(last - first <= kMaxCells)) return out;
        const int count = int(last - first);
        for (int k = 0; k < count; ++k) {
            const double i = first + k;
            out.push_back({i, i + 1, start - i * size, size});
        }
        return out;
    }
    const double edge = std::min(1.0, size);
    if (from < 0 && from < std::min(to, 0.0))
        out.push_back(bandFromTo(from, std::min(to, 0.0), start, start + edge));
    if (from < 1 && to > 0) out.push_back({std::max(from, 0.0), std::min(to, 1.0), start, size});
    if (to > 1 && std::max(from, 1.0) < to)
        out.push_back(bandFromTo(std::max(from, 1.0), to, start + size - edge, start + size));
    return out;
}

TextureWrapModes& defaultWrap() {
    static TextureWrapModes modes;
    return modes;
}

} // namespace

std::optional<TextureWrap> textureWrapNamed(std::string_view name) {
    if (name == "clampToEdge") return TextureWrap::ClampToEdge;
    if (name == "repeat") return TextureWrap::Repeat;
    return std::nullopt;
}

std::string_view textureWrapName(TextureWrap mode) {
    return mode == TextureWrap::Repeat ? "repeat" : "clampToEdge";
}

TextureWrapModes defaultTextureWrap() { return defaultWrap(); }

void setDefaultTextureWrap(TextureWrapModes modes) { defaultWrap() = modes; }

ImageFill::ImageFill(TexturePtr texture, TextureRegion region)
    : texture_(std::move(texture)), region_(region) {}

void ImageFill::fill(Canvas& canvas, const std::vector<Point>& outline, const Bounds& box,
                     const DrawState& state, BlendMode mode) const {
    if (!texture_ || outline.size() < 3 || box.empty() || box.width() <= 0 || box.height() <= 0) return;
    if (scaleX == 0 || scaleY == 0) return;
    // Tile space: one picture spans [0, 1] x [0, 1]; the offset moves the texture coordinates.
    const Point c = box.center();
    const Affine tileToGeometry = Affine::translation(c.x, c.y) * Affine::rotationDegrees(rotation) *
                                  Affine::scaling(box.width() * scaleX, box.height() * scaleY) *
                                  Affine::translation(-0.5 - x, -0.5 - y);
    const Affine geometryToTile = tileToGeometry.inverted();
    std::vector<Point> tile(outline.size());
    Bounds range;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        tile[i] = geometryToTile.apply(outline[i]);
        range.include(tile[i]);
    }
    const std::vector<Band> columns = bandsOver(wrap.x, range.xMin, range.xMax, region_.x, region_.width);
    const std::vector<Band> rows = bandsOver(wrap.y, range.yMin, range.yMax, region_.y, region_.height);
    if (double(columns.size()) * double(rows.size()) > kMaxCells) return;
    std::vector<Point> points, texCoords;
    const Affine toContent = state.transform * tileToGeometry;
    for (const Band& row : rows) {
        for (const Band& column : columns) {
            std::vector<Point> cellPolygon = clipAxis(tile, true, column.lo, true);
            cellPolygon = clipAxis(cellPolygon, true, column.hi, false);
            cellPolygon = clipAxis(cellPolygon, false, row.lo, true);
            cellPolygon = clipAxis(cellPolygon, false, row.hi, false);
            if (cellPolygon.size() < 3) continue;
            for (int k : triangulatePolygon(cellPolygon)) {
                const Point& p = cellPolygon[std::size_t(k)];
                points.push_back(toContent.apply(p));
                texCoords.push_back({column.base + column.slope * p.x, row.base + row.slope * p.y});
            }
        }
    }
    if (!points.empty())
        canvas.drawTexturedTriangles(*texture_, points, texCoords, Color{1, 1, 1, float(state.alpha)}, mode);
}

Value ImageFill::get(std::string_view key) const {
    if (key == "scaleX") return scaleX;
    if (key == "scaleY") return scaleY;
    if (key == "x") return x;
    if (key == "y") return y;
    if (key == "rotation") return rotation;
    return {};
}

bool ImageFill::set(std::string_view key, const Value& value) {
    double* field = key == "scaleX"     ? &scaleX
                    : key == "scaleY"   ? &scaleY
                    : key == "x"        ? &x
                    : key == "y"        ? &y
                    : key == "rotation" ? &rotation
                                        : nullptr;
    if (!field || !value.isNumber()) return false;
    *field = value.asNumber();
    return true;
}

ImageFillPtr newImageFill(const std::string& file, files::Folder folder) {
    TexturePtr texture = TextureCache::instance().load(resolvePath(file, folder));
    if (!texture) return nullptr;
    return std::make_shared<ImageFill>(texture, texture->region());
}

ImageFillPtr newImageFill(const ImageSheetPtr& sheet, int frameIndex) {
    const SheetFrame* f = sheet ? sheet->frame(frameIndex) : nullptr;
    if (!f) return nullptr;
    return std::make_shared<ImageFill>(sheet->texture(), sheet->regionOf(*f));
}

} // namespace engine
