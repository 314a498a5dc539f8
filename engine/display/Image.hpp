#pragma once
// Images: a picture from a file, or one frame of an image sheet.
//
// An image's geometry is its displayed box, centred on its origin. A trimmed sheet frame (one
// with sourceX/sourceY/sourceWidth/sourceHeight) reports its untrimmed size as width/height and
// draws its trimmed picture at its offset inside that box; trimWidth/trimHeight give the
// trimmed picture's size.
//
// Files are looked up with engine::files::pathFor(name, folder) (the resource folder unless told
// otherwise; absolute paths are used as they are). A file that cannot be loaded gives a null
// image and a warning naming it.

#include "engine/display/DisplayObject.hpp"
#include "engine/display/Texture.hpp"
#include "engine/files/Files.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Group;

/// One frame of an image sheet, in sheet content units (the units of sheetContentWidth/Height).
struct SheetFrame {
    double x = 0, y = 0, width = 0, height = 0;
    bool trimmed = false;
    double sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
    std::string name;

    double untrimmedWidth() const { return trimmed ? sourceWidth : width; }
    double untrimmedHeight() const { return trimmed ? sourceHeight : height; }
};

class ImageSheet : public Object {
public:
    /// The sheet of an image file and options {frames = {{x, y, width, height [, sourceX, sourceY,
    /// sourceWidth, sourceHeight] [, name]}, ...}, sheetContentWidth, sheetContentHeight} or, for a
    /// grid of equal frames, {width, height, numFrames}. While a sheet of the same full path is
    /// alive it is given back (built from its first options). Null, with a warning, when the
    /// image cannot be loaded or the options give no frames.
    static std::shared_ptr<ImageSheet> load(const std::string& file, const TablePtr& options,
                                            files::Folder folder = files::Folder::Resource);
    /// A sheet over a texture already loaded (not cached).
    static std::shared_ptr<ImageSheet> fromFrames(TexturePtr texture, std::vector<SheetFrame> frames,
                                                  double sheetContentWidth = 0,
                                                  double sheetContentHeight = 0);
    /// The frames of options as load() reads them (empty when there are none or they are malformed).
    static std::vector<SheetFrame> framesFromOptions(const TablePtr& options);

    std::string_view typeName() const override { return "imageSheet"; }

    const TexturePtr& texture() const { return texture_; }
    int frameCount() const { return int(frames_.size()); }
    /// The frame at a 1-based index (null outside 1..frameCount()).
    const SheetFrame* frame(int index) const;
    /// The 1-based index of the frame of that name, 0 when there is none.
    int frameIndex(const std::string& name) const;
    /// The source region of a frame in texture pixels (sheet content units times the texture's
    /// scale against sheetContentWidth/Height).
    TextureRegion regionOf(const SheetFrame& frame) const;

    Value get(std::string_view key) const override;

private:
    TexturePtr texture_;
    std::vector<SheetFrame> frames_;
    double scaleX_ = 1, scaleY_ = 1;
};

using ImageSheetPtr = std::shared_ptr<ImageSheet>;

class Image : public DisplayObject {
public:
    /// A whole texture at a displayed size.
    Image(TexturePtr texture, double width, double height);
    /// One frame of a sheet at a displayed (untrimmed) size.
    Image(ImageSheetPtr sheet, int frameIndex, double width, double height);

    std::string_view typeName() const override { return "image"; }

    double width() const override { return w_; }
    double height() const override { return h_; }
    void setWidth(double w) override { w_ = w < 0 ? 0 : w; }
    void setHeight(double h) override { h_ = h < 0 ? 0 : h; }
    // Final, so that a group may draw an image child in its own loop, exactly as render() would
    // (drawAsChild below).
    Bounds localBounds() const final { return {-w_ / 2, -h_ / 2, w_ / 2, h_ / 2}; }
    bool usesAnchor() const final { return true; }
    void draw(Canvas& canvas, const DrawState& state) const final;

    /// The displayed size of the trimmed picture (the whole box when not trimmed).
    double trimWidth() const;
    double trimHeight() const;
    /// The frame being shown (a whole-texture image has one untrimmed frame).
    const SheetFrame& currentFrame() const { return frame_; }
    const ImageSheetPtr& sheet() const { return sheet_; }
    const TexturePtr& texture() const { return texture_; }

    /// Tint multiplied into the picture: 1-4 numbers as for shapes (grey; grey, a; r, g, b; r, g, b, a).
    bool setFillColor(const std::vector<double>& components);
    void setFillColor(Color c) { tint_ = c; }
    Color fillColor() const { return tint_; }

    /// The fill effect "filter.brightness" (the only one; "" for none): adds `intensity` (0..1)
    /// to every colour component where the picture is opaque. Also reachable by name as
    /// "fill.effect" and "fill.effect.intensity".
    bool setFillEffect(const std::string& effect);
    const std::string& fillEffect() const { return effect_; }
    void setBrightness(double intensity) { brightness_ = intensity < 0 ? 0 : intensity > 1 ? 1 : intensity; }
    double brightness() const { return brightness_; }

    /// Adds "trimWidth", "trimHeight", "sourceX", "sourceY", "sourceWidth", "sourceHeight" (nil
    /// for an untrimmed frame), "fill" ({r, g, b, a} of the tint), "frame" (the frame index).
    Value get(std::string_view key) const override;
    bool set(std::string_view key, const Value& value) override;

protected:
    /// Shows another frame of the sheet; the displayed box follows the frame's untrimmed size
    /// times the image's size ratio to its first frame.
    void showFrame(int index);
    int frameIndex_ = 1;

private:
    friend class Group;
    /// render(canvas, parentState) of an image without a mask, without its virtual calls.
    void drawAsChild(Canvas& canvas, const DrawState& parentState) const;
    /// What draw() does.
    void drawPicture(Canvas& canvas, const DrawState& state) const;

    ImageSheetPtr sheet_;
    TexturePtr texture_;
    TextureRegion region_;
    SheetFrame frame_;
    double w_ = 0, h_ = 0;
    double sizeRatioX_ = 1, sizeRatioY_ = 1;
    Color tint_;
    std::string effect_;
    double brightness_ = 0;
};

using ImagePtr = std::shared_ptr<Image>;

/// The full path of a file name in a folder (an absolute name is kept as it is).
std::string resolvePath(const std::string& file, files::Folder folder = files::Folder::Resource);

// Factories. Each inserts the new image into `parent` (nullptr: the current runtime's stage, when
// there is one) and gives null when the image cannot be made.

/// An image of a file at its natural size (pixels count as content units).
ImagePtr newImage(Group* parent, const std::string& file, files::Folder folder = files::Folder::Resource);
/// An image of a file shown at width x height; a "-ipad"/"-ipadhd" variant of the file is used
/// when the pixel scale reaches 1.5/4 and that file exists.
ImagePtr newSizedImage(Group* parent, const std::string& file, double width, double height,
                      files::Folder folder = files::Folder::Resource);
/// An image of one sheet frame (1-based) at the frame's untrimmed size.
ImagePtr newImage(Group* parent, const ImageSheetPtr& sheet, int frameIndex);
/// An image of one sheet frame shown at width x height (the untrimmed box).
ImagePtr newSizedImage(Group* parent, const ImageSheetPtr& sheet, int frameIndex, double width, double height);

} // namespace engine
