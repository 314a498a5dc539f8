/*
 * Places a picture over a masked object for two uses. For drawing, push() hands the canvas the
 * picture's four transformed corners and pop() ends that mask; for touches, hits() runs the same
 * placement backwards and samples one pixel. Both rely on imageToObject(), which keeps the visible
 * and touchable areas aligned.
 */
#include "engine/display/Mask.hpp"

#include "engine/display/Canvas.hpp"
#include "engine/display/Image.hpp"

#include <SDL.h>
#include <algorithm>
#include <cmath>

namespace engine {

ImageMask::ImageMask(TexturePtr image) : image_(std::move(image)) {}

Affine ImageMask::imageToObject() const {
    // The rightmost step applies first: centre the picture on the origin, then scale, turn and
    // move it. With a 100 x 50 picture at scale 2, unturned and unmoved, pixel (100, 50) lands on
    // (100, 50).
    const double w = image_ ? image_->width() : 0, h = image_ ? image_->height() : 0;
    return Affine::translation(maskX, maskY) * Affine::rotationDegrees(maskRotation) *
           Affine::scaling(maskScaleX, maskScaleY) * Affine::translation(-w / 2, -h / 2);
}

void ImageMask::push(Canvas& canvas, const DrawState& objectState) const {
    if (!image_) return;
    const Affine m = objectState.transform * imageToObject();
    const double w = image_->width(), h = image_->height();
    canvas.pushMask(*image_, Quad{m.apply(Point{0, 0}), m.apply(Point{w, 0}), m.apply(Point{w, h}),
                                  m.apply(Point{0, h})});
}

void ImageMask::pop(Canvas& canvas) const {
    // Same test as in push(), so pushes and pops stay balanced.
    if (image_) canvas.popMask();
}

double ImageMask::coverageAt(double px, double py) const {
    if (!image_) return 0;
    // Floor, not truncation: -0.5 becomes -1 and is rejected instead of counting as column 0.
    const int x = int(std::floor(px)), y = int(std::floor(py));
    if (x < 0 || y < 0 || x >= image_->width() || y >= image_->height()) return 0;
    SDL_Surface* s = image_->surface();
    const auto* p = static_cast<const Uint8*>(s->pixels) + std::size_t(y) * s->pitch + std::size_t(x) * 4;
    // Opaque pure red gives 0.299; at alpha 128 it gives about 0.15.
    const double lum = (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]) / 255.0;
    return lum * (p[3] / 255.0);
}

bool ImageMask::hits(Point p) const {
    Affine inv = imageToObject();
    // A zero scale flattens the picture and has no inverse, so nothing is hit.
    if (!inv.invertible()) return false;
    Point q = inv.inverted().apply(p);
    return coverageAt(q.x, q.y) > 0;
}

Value ImageMask::get(std::string_view key) const {
    if (key == "maskX") return maskX;
    if (key == "maskY") return maskY;
    if (key == "maskScaleX") return maskScaleX;
    if (key == "maskScaleY") return maskScaleY;
    if (key == "maskRotation") return maskRotation;
    return {};
}

bool ImageMask::set(std::string_view key, const Value& value) {
    double* field = key == "maskX"          ? &maskX
                    : key == "maskY"        ? &maskY
                    : key == "maskScaleX"   ? &maskScaleX
                    : key == "maskScaleY"   ? &maskScaleY
                    : key == "maskRotation" ? &maskRotation
                                            : nullptr;
    // An unknown key or a non-number changes nothing.
    if (!field || !value.isNumber()) return false;
    *field = value.asNumber();
    return true;
}

ImageMaskPtr newMask(const std::string& file, files::Folder folder) {
    TexturePtr image = TextureCache::instance().load(resolvePath(file, folder));
    if (!image) return nullptr;
    return std::make_shared<ImageMask>(image);
}

} // namespace engine
