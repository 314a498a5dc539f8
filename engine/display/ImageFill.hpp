#pragma once
// Image fills: a shape (rect, polygon, circle ...) filled with a picture, or one frame of an
// image sheet, instead of a colour (Shape::setFillPaint).
//
// The picture covers the shape's geometry box once at scale 1, 1. scaleX/scaleY scale it
// against the box (negative values mirror it) and rotation turns it (degrees), both about the
// box's centre. x/y offset the texture coordinates by fractions of one picture: the point that
// showed the picture's point (u, v) shows (u + x, v + y) instead, so with positive scales a
// positive x moves the picture left by x of its widths (and with a negative scaleX, right).
// The fields are reached through the shape as "fill.scaleX", "fill.scaleY", "fill.x",
// "fill.y", "fill.rotation".
//
// Where the shape reaches beyond the picture, each direction follows the fill's wrap mode:
// clamp to edge (the picture's outermost column or row of pixels goes on to the shape's edge)
// or repeat (the picture repeats). A fill takes the program's default wrap modes when it is
// made; the default is clamp to edge in both directions until the program sets another.

#include "engine/display/Image.hpp"
#include "engine/display/Shapes.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class TextureWrap { ClampToEdge, Repeat };

/// The wrap mode of each direction: x across, y down the picture.
struct TextureWrapModes {
    TextureWrap x = TextureWrap::ClampToEdge;
    TextureWrap y = TextureWrap::ClampToEdge;
    bool operator==(const TextureWrapModes&) const = default;
};

/// The modes by their names, "clampToEdge" and "repeat"; nothing for any other name.
std::optional<TextureWrap> textureWrapNamed(std::string_view name);
std::string_view textureWrapName(TextureWrap mode);

/// The wrap modes new image fills take (for the whole program).
TextureWrapModes defaultTextureWrap();
void setDefaultTextureWrap(TextureWrapModes modes);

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
    TextureWrapModes wrap = defaultTextureWrap();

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
