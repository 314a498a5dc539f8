/*
 * Loads sheets of frames and draws single pictures, whole or cut from a sheet, as quads centred on
 * the object's origin. A sheet turns a frame list or a grid into rectangles in content units and
 * scales them to texture pixels. An image copies the frame it shows together with its pixel
 * region, so drawing does not go back to the sheet. Drawing directly from a group and the ordinary
 * draw share one routine. The factories return null when the texture or frame is missing.
 */
#include "engine/display/Image.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Canvas.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Shapes.hpp"

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {

namespace {

// Weak pointers, so the cache never keeps a sheet alive; an expired entry is replaced by the next
// successful load of its path.
std::map<std::string, std::weak_ptr<ImageSheet>>& sheetCache() {
    static std::map<std::string, std::weak_ptr<ImageSheet>> cache;
    return cache;
}

// Corners run around the box from (x0, y0) through (x1, y0), not row by row. Mapping each one
// keeps rotation and skew.
Quad quadOf(const Affine& m, double x0, double y0, double x1, double y1) {
    return {m.apply(Point{x0, y0}), m.apply(Point{x1, y0}), m.apply(Point{x1, y1}), m.apply(Point{x0, y1})};
}

double num(const Value& v, double fallback = 0) {
    return v.numberOr(fallback);
}

} // namespace

std::string resolvePath(const std::string& file, files::Folder folder) {
    if (!file.empty() && file.front() == '/') return file;
    return files::pathFor(file, folder);
}

// --- ImageSheet ----------------------------------------------------------------------------

std::vector<SheetFrame> ImageSheet::framesFromOptions(const TablePtr& options) {
    std::vector<SheetFrame> out;
    if (!options) return out;
    if (TablePtr frames = options->get("frames").tableOr()) {
        for (const Value& f : frames->listValues()) {
            TablePtr t = f.tableOr();
            // One bad entry rejects the whole list: skipping it would shift the numbers of the
            // frames after it.
            if (!t) return {};
            SheetFrame fr;
            fr.x = num(t->get("x"));
            fr.y = num(t->get("y"));
            fr.width = num(t->get("width"));
            fr.height = num(t->get("height"));
            if (fr.width <= 0 || fr.height <= 0) return {};
            // Either source size marks the frame as trimmed; the one left out falls back to the
            // frame's own size.
            if (t->has("sourceWidth") || t->has("sourceHeight")) {
                fr.trimmed = true;
                fr.sourceX = num(t->get("sourceX"));
                fr.sourceY = num(t->get("sourceY"));
                fr.sourceWidth = num(t->get("sourceWidth"), fr.width);
                fr.sourceHeight = num(t->get("sourceHeight"), fr.height);
            }
            fr.name = t->get("name").stringOr("");
            out.push_back(fr);
        }
        return out;
    }
    // A grid of equal frames, row by row.
    const double w = num(options->get("width")), h = num(options->get("height"));
    const int count = int(num(options->get("numFrames")));
    const double sheetW = num(options->get("sheetContentWidth"));
    if (w <= 0 || h <= 0 || count <= 0) return out;
    // A sheet 100 wide with frames 32 wide holds 3 per row, so the fifth frame (i = 4) lies at x =
    // 32, y = h. Without a sheet width all frames form one row. The minimum of 1 keeps the
    // divisions below valid when a frame is wider than the sheet.
    const int perRow = sheetW > 0 ? std::max(1, int(std::floor(sheetW / w))) : count;
    for (int i = 0; i < count; ++i) {
        SheetFrame fr;
        fr.x = (i % perRow) * w;
        fr.y = (i / perRow) * h;
        fr.width = w;
        fr.height = h;
        out.push_back(fr);
    }
    return out;
}

std::shared_ptr<ImageSheet> ImageSheet::fromFrames(TexturePtr texture, std::vector<SheetFrame> frames,
                                                   double sheetContentWidth, double sheetContentHeight) {
    if (!texture || frames.empty()) return nullptr;
    auto sheet = std::make_shared<ImageSheet>();
    sheet->texture_ = std::move(texture);
    sheet->frames_ = std::move(frames);
    // Texture pixels per content unit: a 2048 pixel texture with a content width of 1024 gives 2,
    // so a frame at x = 100 is read from pixel 200.
    if (sheetContentWidth > 0) sheet->scaleX_ = sheet->texture_->width() / sheetContentWidth;
    if (sheetContentHeight > 0) sheet->scaleY_ = sheet->texture_->height() / sheetContentHeight;
    return sheet;
}

std::shared_ptr<ImageSheet> ImageSheet::load(const std::string& file, const TablePtr& options,
                                             files::Folder folder) {
    const std::string path = resolvePath(file, folder);
    auto& cache = sheetCache();
    if (auto it = cache.find(path); it != cache.end()) {
        if (auto alive = it->second.lock()) return alive;
    }
    // Frames are worked out before the texture is loaded, so unusable options cost no texture
    // load.
    std::vector<SheetFrame> frames = framesFromOptions(options);
    if (frames.empty()) {
        log::warning("WARNING: image sheet \"" + path + "\" has no usable frames");
        return nullptr;
    }
    double contentW = options ? num(options->get("sheetContentWidth")) : 0;
    double contentH = options ? num(options->get("sheetContentHeight")) : 0;
    // A scaled sheet (sheetContentWidth/Height given) may come in a "-ipad"/"-ipadhd" variant.
    std::string chosen = path;
    if (contentW > 0 && contentH > 0) chosen = TextureCache::variantFor(path, artworkPixelScale());
    TexturePtr texture = TextureCache::instance().load(chosen);
    if (!texture) return nullptr;
    auto sheet = fromFrames(texture, std::move(frames), contentW, contentH);
    // Keyed by the path asked for, not the chosen variant, because the lookup above happens before
    // a variant is chosen.
    cache[path] = sheet;
    return sheet;
}

// Frame numbers start at 1; 0 and numbers past the end give null.
const SheetFrame* ImageSheet::frame(int index) const {
    if (index < 1 || index > int(frames_.size())) return nullptr;
    return &frames_[std::size_t(index - 1)];
}

// The first frame wins when names repeat. The 0 for an unknown name is a number frame() answers
// with null.
int ImageSheet::frameIndex(const std::string& name) const {
    for (std::size_t i = 0; i < frames_.size(); ++i)
        if (frames_[i].name == name) return int(i) + 1;
    return 0;
}

TextureRegion ImageSheet::regionOf(const SheetFrame& f) const {
    return {f.x * scaleX_, f.y * scaleY_, f.width * scaleX_, f.height * scaleY_};
}

Value ImageSheet::get(std::string_view key) const {
    if (key == "numFrames") return frameCount();
    return Object::get(key);
}

// --- Image ---------------------------------------------------------------------------------

Image::Image(TexturePtr texture, double width, double height) : texture_(std::move(texture)) {
    // Lets Group::draw cast this object to Image and call drawAsChild() instead of render(), as
    // long as it has no mask.
    drawnByGroup_ = true;
    if (texture_) region_ = texture_->region();
    frame_.width = region_.width;
    frame_.height = region_.height;
    w_ = std::max(width, 0.0);
    h_ = std::max(height, 0.0);
}

Image::Image(ImageSheetPtr sheet, int frameIndex, double width, double height) : sheet_(std::move(sheet)) {
    drawnByGroup_ = true;
    if (sheet_) texture_ = sheet_->texture();
    // With an invalid index the frame and region keep their defaults and the size ratios below are
    // not derived from a frame.
    if (const SheetFrame* f = sheet_ ? sheet_->frame(frameIndex) : nullptr) {
        frame_ = *f;
        region_ = sheet_->regionOf(*f);
        frameIndex_ = frameIndex;
    }
    w_ = std::max(width, 0.0);
    h_ = std::max(height, 0.0);
    // The ratio keeps the image's scale across frames: 50 units for a frame 100 wide gives 0.5,
    // and showFrame() then shows a frame 60 wide at 30 units.
    if (frame_.untrimmedWidth() > 0) sizeRatioX_ = w_ / frame_.untrimmedWidth();
    if (frame_.untrimmedHeight() > 0) sizeRatioY_ = h_ / frame_.untrimmedHeight();
}

void Image::showFrame(int index) {
    const SheetFrame* f = sheet_ ? sheet_->frame(index) : nullptr;
    // An invalid index, or an image without a sheet, leaves the current picture and size as they
    // are.
    if (!f) return;
    frameIndex_ = index;
    frame_ = *f;
    region_ = sheet_->regionOf(*f);
    w_ = f->untrimmedWidth() * sizeRatioX_;
    h_ = f->untrimmedHeight() * sizeRatioY_;
}

// The width of the visible part alone: an image 50 wide showing 80 of 100 source units gives 40.
double Image::trimWidth() const {
    return frame_.trimmed && frame_.sourceWidth > 0 ? w_ * frame_.width / frame_.sourceWidth : w_;
}
double Image::trimHeight() const {
    return frame_.trimmed && frame_.sourceHeight > 0 ? h_ * frame_.height / frame_.sourceHeight : h_;
}

[[gnu::always_inline]] inline void Image::drawPicture(Canvas& canvas, const DrawState& state) const {
    if (!texture_ || w_ <= 0 || h_ <= 0) return;
    double x0 = -w_ / 2, y0 = -h_ / 2, x1 = w_ / 2, y1 = h_ / 2;
    // A trimmed frame is put back at its place inside the untrimmed box, so an animation does not
    // jump between frames trimmed differently. With w_ = 50, sourceWidth 100, sourceX 10 and width
    // 80, sx is 0.5 and the picture spans x from -20 to 20.
    if (frame_.trimmed && frame_.sourceWidth > 0 && frame_.sourceHeight > 0) {
        const double sx = w_ / frame_.sourceWidth, sy = h_ / frame_.sourceHeight;
        x0 = -w_ / 2 + frame_.sourceX * sx;
        y0 = -h_ / 2 + frame_.sourceY * sy;
        x1 = x0 + frame_.width * sx;
        y1 = y0 + frame_.height * sy;
    }
    Color tint = tint_;
    tint.a = float(tint.a * state.alpha);
    const Quad quad = quadOf(state.transform, x0, y0, x1, y1);
    canvas.drawTexture(*texture_, region_, quad, tint, blendMode());
    // Brightening is a second pass that adds a grey of the given intensity over the picture. It
    // reuses region_ and the quad, so the silhouette must have the same layout as the texture.
    if (!effect_.empty() && brightness_ > 0) {
        if (auto white = texture_->silhouette()) {
            const float i = float(brightness_);
            canvas.drawTexture(*white, region_, quad, Color{i, i, i, tint.a}, BlendMode::Add);
        }
    }
}

void Image::draw(Canvas& canvas, const DrawState& state) const {
    drawPicture(canvas, state);
}

// Stands in for render() when a group draws its images, so it must itself skip hidden objects and
// combine the parent's matrix and alpha with its own. The qualified localBounds() call avoids
// virtual dispatch; an override in a subclass would not be used here.
void Image::drawAsChild(Canvas& canvas, const DrawState& parentState) const {
    if (!isVisible() || alpha() <= 0) return;
    drawPicture(canvas, DrawState{parentState.transform * localTransformIn(Image::localBounds()),
                                  parentState.alpha * alpha()});
}

bool Image::setFillEffect(const std::string& effect) {
    // An unknown effect name is refused and the current effect stays; an empty name clears it.
    if (!effect.empty() && effect != "filter.brightness") return false;
    effect_ = effect;
    return true;
}

bool Image::setFillColor(const std::vector<double>& components) {
    auto c = colorFromComponents(components);
    if (!c) return false;
    tint_ = *c;
    return true;
}

Value Image::get(std::string_view key) const {
    if (key == "trimWidth") return trimWidth();
    if (key == "trimHeight") return trimHeight();
    if (key == "frame") return frameIndex_;
    // Without an effect both effect keys read as nil, even though brightness_ still holds a value.
    if (key == "fill.effect") return effect_.empty() ? Value() : Value(effect_);
    if (key == "fill.effect.intensity") return effect_.empty() ? Value() : Value(brightness_);
    if (key == "fill") return Table::of({{"r", tint_.r}, {"g", tint_.g}, {"b", tint_.b}, {"a", tint_.a}});
    // For an untrimmed frame the source keys fall through to DisplayObject.
    if (frame_.trimmed) {
        if (key == "sourceX") return frame_.sourceX;
        if (key == "sourceY") return frame_.sourceY;
        if (key == "sourceWidth") return frame_.sourceWidth;
        if (key == "sourceHeight") return frame_.sourceHeight;
    }
    return DisplayObject::get(key);
}

bool Image::set(std::string_view key, const Value& value) {
    // These values follow from the frame and the size, so writing them is refused here before the
    // base class sees them.
    if (key == "trimWidth" || key == "trimHeight" || key == "sourceX" || key == "sourceY" ||
        key == "sourceWidth" || key == "sourceHeight")
        return false;
    // Nil clears the effect; a value that is neither nil nor a string is refused.
    if (key == "fill.effect")
        return value.isNil() ? setFillEffect("") : value.isString() && setFillEffect(value.asString());
    if (key == "fill.effect.intensity") {
        // The effect has to be set before its intensity; otherwise the write is refused.
        if (effect_.empty() || !value.isNumber()) return false;
        setBrightness(value.asNumber());
        return true;
    }
    return DisplayObject::set(key, value);
}

// --- Factories -----------------------------------------------------------------------------

namespace {
// Inserts a new image and passes it on, so that factories can end in one call.
ImagePtr placed(Group* parent, ImagePtr image) {
    if (image) insertIntoParentOrStage(parent, image);
    return image;
}
} // namespace

ImagePtr newImage(Group* parent, const std::string& file, files::Folder folder) {
    TexturePtr texture = TextureCache::instance().load(resolvePath(file, folder));
    if (!texture) return nullptr;
    // One content unit per texture pixel, and no variant is looked up: a denser variant would make
    // the picture larger.
    return placed(parent, std::make_shared<Image>(texture, texture->width(), texture->height()));
}

ImagePtr newSizedImage(Group* parent, const std::string& file, double width, double height,
                      files::Folder folder) {
    // The caller fixes the size in units, so a variant with more pixels changes only the
    // sharpness.
    const std::string path = TextureCache::variantFor(resolvePath(file, folder), artworkPixelScale());
    TexturePtr texture = TextureCache::instance().load(path);
    if (!texture) return nullptr;
    return placed(parent, std::make_shared<Image>(texture, width, height));
}

ImagePtr newImage(Group* parent, const ImageSheetPtr& sheet, int frameIndex) {
    // Checked here because the constructor accepts an invalid index. Passing the untrimmed size
    // makes both size ratios 1, so later frames show at their own size.
    const SheetFrame* f = sheet ? sheet->frame(frameIndex) : nullptr;
    if (!f) return nullptr;
    return placed(parent,
                  std::make_shared<Image>(sheet, frameIndex, f->untrimmedWidth(), f->untrimmedHeight()));
}

// The size given here also sets the ratios by which showFrame() scales later frames.
ImagePtr newSizedImage(Group* parent, const ImageSheetPtr& sheet, int frameIndex, double width,
                      double height) {
    if (!sheet || !sheet->frame(frameIndex)) return nullptr;
    return placed(parent, std::make_shared<Image>(sheet, frameIndex, width, height));
}

} // namespace engine
