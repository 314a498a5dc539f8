#pragma once
// The display half of QVUtil: image sheets loaded once per image file, framed images cut from
// them (trimmed frames keep answering their untrimmed size), screen-covering backgrounds, frame
// position lists for animations, sprite helpers, the legacy reference points mapped to anchors,
// collision filters for physics shapes, even distribution along an axis and the hand-over of a
// touch from an object inside a scroll container to the container.
//
// A sheet descriptor is a record with two methods, called with the descriptor first:
// getSheet(descriptor) gives the sheet options {frames, sheetContentWidth, sheetContentHeight};
// getFrameIndex(descriptor, name) gives the 1-based position of the named frame in `frames`, or
// nothing. A descriptor without getFrameIndex is searched by the frames' `name` fields. A frame
// record holds x, y, width, height and, when trimmed, sourceX, sourceY, sourceWidth, sourceHeight.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Image.hpp"
#include "engine/display/Sprite.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qv {

// ---- framed and trimmed images ---------------------------------------------------------------

/// An image of one sheet frame, drawn at the frame's own (for a trimmed frame: trimmed) size and
/// centred on its position; it carries sourceX, sourceY, sourceWidth, sourceHeight of its frame.
/// With the trimmed-image behaviour it answers `width`/`height` with the untrimmed size,
/// `trimWidth`/`trimHeight` with the drawn size and `contentWidth`, `contentHeight`,
/// `contentBounds` with the untrimmed bounds; writing `width` or `height` then prints
/// "WARNING: Setting width on a trimmed image." (or height) and sets the drawn size.
class FramedImage : public engine::Image {
public:
    struct Source {
        std::optional<double> x, y, width, height;
    };
    FramedImage(engine::ImageSheetPtr sheet, int frameIndex, double width, double height, Source source,
                bool trimmedBehaviour);

    bool hasTrimmedBehaviour() const { return trimmed_; }
    const Source& source() const { return source_; }

    double width() const override;
    double height() const override;
    void setWidth(double w) override;
    void setHeight(double h) override;
    /// The drawn size.
    double drawnWidth() const { return engine::Image::width(); }
    double drawnHeight() const { return engine::Image::height(); }
    double trimWidth() const { return drawnWidth(); }
    double trimHeight() const { return drawnHeight(); }
    /// With the trimmed behaviour: the untrimmed bounds (see untrimmedBounds()).
    engine::Bounds contentBounds() const override;
    /// The untrimmed box around the anchor point: only the image's own scale, rotation and anchor
    /// enter; the parents act through the anchor point's position alone.
    engine::Bounds untrimmedBounds() const;

    engine::Value get(std::string_view key) const override;

private:
    Source source_;
    bool trimmed_;
};

using FramedImagePtr = std::shared_ptr<FramedImage>;

// ---- image sheets ----------------------------------------------------------------------------

/// The descriptor data unit of a module path, through the program's module loader (nil when it
/// cannot be loaded).
engine::Value scaledImageSheet(const std::string& modulePath);

struct ImageSheetAndInfo {
    engine::ImageSheetPtr sheet;
    engine::TablePtr sheetInfo;
};
/// `image`: an image path in the resources (the sheet is cached per path, held weakly) or an
/// engine image sheet (used unchanged, not cached). `descriptor`: a module path or a descriptor.
/// Throws AssertionError "ERROR : QVUtil : newImageSheet - sheetInfo could not be created" or
/// "... - imageSheet could not be created".
ImageSheetAndInfo newImageSheet(const engine::Value& image, const engine::Value& descriptor);
/// Whether the sheet cache holds a live sheet for the image path.
bool isImageSheetCached(const std::string& imagePath);

/// The framed image of a frame (a name or a 1-based position), inserted into the current stage;
/// null when the descriptor has no such frame. Throws AssertionError "ERROR : QVUtil :
/// imageFromImageSheet - missing input " when an argument is missing, and "QVUtil :
/// getSheetInfoAndIndex - Incorrect sheetNameOrSheetInfo!" / "... - Incorrect imageNameOrIndex!"
/// for a descriptor or frame of another kind.
FramedImagePtr imageFromImageSheet(const engine::Value& sheet, const engine::Value& descriptor,
                                   const engine::Value& frame, bool useEngineBehaviour = false);
/// The untrimmed size of a named frame (sourceWidth/sourceHeight, else width/height).
std::pair<double, double> imageFromImageSheetSize(const engine::Value& descriptor,
                                                  const engine::Value& frame);

/// The sheet options of a descriptor (getSheet), or null.
engine::TablePtr sheetOptionsOf(const engine::TablePtr& descriptor);
/// The 1-based position of a frame name in a descriptor, or nothing.
std::optional<int> frameIndexOf(const engine::TablePtr& descriptor, const std::string& name);

// ---- proportions and backgrounds -------------------------------------------------------------

/// The largest uniform scale at which wIn x hIn fits inside w x h.
double fitProportion(double w, double h, double wIn, double hIn);
/// The smallest uniform scale at which wIn x hIn covers w x h.
double fillProportion(double w, double h, double wIn, double hIn);

/// The background size of the application's content settings (512 x 384 in this game).
std::pair<double, double> backgroundContentSize();
void setBackgroundContentSize(double width, double height);

/// The framed image, scaled uniformly to cover the visible screen (not moved).
FramedImagePtr bgImageFromImageSheet(const engine::Value& sheet, const engine::Value& descriptor,
                                     const engine::Value& frame);
/// An image of the file at the background size scaled to cover the screen, at the screen's centre.
engine::ImagePtr bgImageFromImageName(const std::string& file);

// ---- frame positions and sprites -------------------------------------------------------------

/// Positions of one name or a list of names (names the descriptor lacks are skipped).
std::vector<int> frameIndexesFromImageSheetByName(const engine::TablePtr& descriptor,
                                                  const engine::Value& names);
/// The names a one-number printf format makes of start, start + step ... while not beyond finish.
std::vector<std::string> numberedImageNames(const std::string& format, double start, double finish,
                                            double step = 1);
std::vector<int> frameIndexesFromImageSheetByFormat(const engine::TablePtr& descriptor,
                                                    const std::string& format, double start, double finish,
                                                    double step = 1);
/// The engine's animated sprite of the sheet and the sequence data, inserted into the stage.
engine::SpritePtr newSprite(const engine::ImageSheetPtr& sheet, const engine::Value& sequenceData);
/// On every "sprite" event the callback (if any) runs; on the phase given ("loop" by default) the
/// sprite removes itself. `phaseOrCallback` may be the phase text or the callback.
void addSelfRemoveToSprite(const engine::SpritePtr& sprite, const engine::Value& phaseOrCallback = {},
                           const engine::Value& callback = {});

/// For each record, a new record with the same fields and `filter` set to the filter.
std::vector<engine::TablePtr> setCollisionFilterForShapes(const engine::Value& filter,
                                                          const std::vector<engine::TablePtr>& shapes);

// ---- reference points ------------------------------------------------------------------------

inline constexpr const char* kCenterReferencePoint = "CenterReferencePoint";
inline constexpr const char* kTopCenterReferencePoint = "TopCenterReferencePoint";
inline constexpr const char* kBottomCenterReferencePoint = "BottomCenterReferencePoint";
inline constexpr const char* kCenterLeftReferencePoint = "CenterLeftReferencePoint";
inline constexpr const char* kCenterRightReferencePoint = "CenterRightReferencePoint";
inline constexpr const char* kTopLeftReferencePoint = "TopLeftReferencePoint";
inline constexpr const char* kTopRightReferencePoint = "TopRightReferencePoint";
inline constexpr const char* kBottomLeftReferencePoint = "BottomLeftReferencePoint";
inline constexpr const char* kBottomRightReferencePoint = "BottomRightReferencePoint";

/// The nine reference points, each mapped to a record {anchorX, anchorY}.
const engine::TablePtr& anchorForReferencePoint();
/// The anchor pair of a reference point; throws AssertionError for any other value.
std::pair<double, double> convertReferencePointConstantsToAnchor(const engine::Value& referencePoint);
/// Does nothing (kept for older callers).
void convertReferenceToAnchor(const engine::Value& object, const engine::Value& referencePoint);

/// True for a record or object whose `x` field is a number.
bool isDisplayObject(const engine::Value& value);

/// Deprecated: prints a warning, then sends the button (each of a group's `buttons`) a touch a
/// full screen below it and releases the stage's touch focus.
void depressButton(const engine::Value& button, const std::string& phase = "moved");

// ---- touch hand-over and distribution (operations of QVUtil) ---------------------------------

/// True for a "moved" touch 8 units or more from its start along x or y.
bool isOutOfBoundsForScroll(const engine::TablePtr& event);
/// Dispatches a "cancelled" copy to the event's target, then a copy targeted at newTarget to it;
/// gives what the first dispatch gave.
engine::Value delegateTouchToNewTarget(const engine::TablePtr& event,
                                       const engine::DisplayObjectPtr& newTarget);
/// A touch listener (object, event) for an object inside a scroll container: past 8 units the
/// touch is handed to the container, otherwise `listener(object, event)` answers.
engine::Value newTouchEventListenerForScrollListObjects(const engine::DisplayObjectPtr& container,
                                                        const engine::Value& listener);
/// Spreads `objects` evenly along `coordinate` of a segment centred on 0 (see the params'
/// defaults, written into the record).
void distributeAlongAxis(const engine::TablePtr& params);

/// A one-number printf format applied to a number: %d %i %u %x %X %o %c (the fraction dropped
/// toward zero), %f %e %g %a (and upper case), %s; flags, width and precision as printf's. A
/// format with no conversion is shown as it stands; a second conversion, an unknown one and one
/// whose width or precision has more than three digits are shown literally.
std::string formatOneNumber(const std::string& format, double value);

} // namespace qv
