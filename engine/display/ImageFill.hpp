#pragma once
// Image fills: a shape (rect, polygon, circle ...) filled with a picture, or one frame of an
// image sheet, instead of a colour (Shape::setFillPaint).
//
// The picture covers the shape's geometry box once at scale 1, 1. scaleX/scaleY scale it
// against the box (negative values mirror it), x/y shift it by fractions of the box, rotation
// turns it (degrees). Where the shape reaches beyond the picture, the picture repeats.
// The fields are reached through the shape as "fill.scaleX", "fill.scaleY", "fill.x",
// "fill.y", "fill.rotation".

#include "engine/display/Image.hpp"
#include "engine/display/Shapes.hpp"

#include <memory>
#include <string>

namespace engine {

class ImageFill : public CustomPaint {
public:
    ImageFill(TexturePtr texture, TextureRegion region);

    void fill(Canvas& canvas, const std::vector<Point>& outline, const Bounds& box, const DrawState& state,
              BlendMode mode) const override;
    Value get(std::string_view key) const override;
    bool set(std::string_view key, const Value& value) override;

    double scaleX = 1, scaleY = 1;
    double x = 0, y = 0;
    double rotation = 0;

    const TexturePtr& texture() const { return texture_; }

private:
    TexturePtr texture_;
    TextureRegion region_;
};

using ImageFillPtr = std::shared_ptr<ImageFill>;

/// A fill of a picture file (resource folder unless told otherwise); null, with a warning, when
/// it cannot be loaded.
ImageFillPtr newImageFill(const std::string& file, files::Folder folder = files::Folder::Resource);
/// A fill of one sheet frame (1-based); null for a missing sheet or frame.
ImageFillPtr newImageFill(const ImageSheetPtr& sheet, int frameIndex);

} // namespace engine
