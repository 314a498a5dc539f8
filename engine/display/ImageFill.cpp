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

} // namespace

ImageFill::ImageFill(TexturePtr texture, TextureRegion region)
    : texture_(std::move(texture)), region_(region) {}

void ImageFill::fill(Canvas& canvas, const std::vector<Point>& outline, const Bounds& box,
                     const DrawState& state, BlendMode mode) const {
    if (!texture_ || outline.size() < 3 || box.empty() || box.width() <= 0 || box.height() <= 0) return;
    if (scaleX == 0 || scaleY == 0) return;
    // Tile space: one picture spans [0, 1] x [0, 1].
    const Point c = box.center();
    const Affine tileToGeometry = Affine::translation(c.x + x * box.width(), c.y + y * box.height()) *
                                  Affine::rotationDegrees(rotation) *
                                  Affine::scaling(box.width() * scaleX, box.height() * scaleY) *
                                  Affine::translation(-0.5, -0.5);
    const Affine geometryToTile = tileToGeometry.inverted();
    std::vector<Point> tile(outline.size());
    Bounds range;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        tile[i] = geometryToTile.apply(outline[i]);
        range.include(tile[i]);
    }
    const long i0 = long(std::floor(range.xMin)), i1 = long(std::ceil(range.xMax));
    const long j0 = long(std::floor(range.yMin)), j1 = long(std::ceil(range.yMax));
    if ((i1 - i0) * (j1 - j0) > 4096) return; // a picture shrunk to dust: nothing sensible to draw
    std::vector<Point> points, texCoords;
    const Affine toContent = state.transform * tileToGeometry;
    for (long j = j0; j < j1; ++j) {
        for (long i = i0; i < i1; ++i) {
            std::vector<Point> cellPolygon = clipAxis(tile, true, double(i), true);
            cellPolygon = clipAxis(cellPolygon, true, double(i + 1), false);
            cellPolygon = clipAxis(cellPolygon, false, double(j), true);
            cellPolygon = clipAxis(cellPolygon, false, double(j + 1), false);
            if (cellPolygon.size() < 3) continue;
            for (int k : triangulatePolygon(cellPolygon)) {
                const Point& p = cellPolygon[std::size_t(k)];
                points.push_back(toContent.apply(p));
                texCoords.push_back({region_.x + (p.x - double(i)) * region_.width,
                                     region_.y + (p.y - double(j)) * region_.height});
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
