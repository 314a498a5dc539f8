#pragma once
// Image masks. The mask image's coverage (its luminance times its alpha: white shows, black
// hides) multiplies what the masked object draws, and the area outside the image is hidden. The
// image is centred on the masked object's geometry origin, moved by maskX/maskY, turned by
// maskRotation (degrees) and scaled by maskScaleX/maskScaleY; one image pixel is one content
// unit. Touches reach the object only where the mask's coverage is above zero.
//
// Drawing: the canvas draws the masked object into an offscreen layer the size of the mask's
// box on screen and multiplies the layer's alpha by the mask, read back pixel by pixel (the same
// result on the window's renderer and on the headless software renderer).

#include "engine/display/DisplayObject.hpp"
#include "engine/display/Texture.hpp"
#include "engine/files/Files.hpp"

#include <memory>
#include <string>

namespace engine {

class ImageMask : public DisplayMask {
public:
    explicit ImageMask(TexturePtr image);

    void push(Canvas& canvas, const DrawState& objectState) const override;
    void pop(Canvas& canvas) const override;
    bool hits(Point p) const override;
    /// "maskX", "maskY", "maskScaleX", "maskScaleY", "maskRotation".
    Value get(std::string_view key) const override;
    bool set(std::string_view key, const Value& value) override;

    double maskX = 0, maskY = 0;
    double maskScaleX = 1, maskScaleY = 1;
    double maskRotation = 0;

    const TexturePtr& image() const { return image_; }
    /// The mask image's placement: image pixels (origin at its top-left) -> the masked object's
    /// geometry coordinates.
    Affine imageToObject() const;
    /// Coverage 0..1 at an image pixel (0 outside the image).
    double coverageAt(double px, double py) const;

private:
    TexturePtr image_;
};

using ImageMaskPtr = std::shared_ptr<ImageMask>;

/// A mask from an image file (resource folder unless told otherwise; absolute paths kept). Null,
/// with a warning naming the file, when it cannot be loaded.
ImageMaskPtr newMask(const std::string& file, files::Folder folder = files::Folder::Resource);

} // namespace engine
