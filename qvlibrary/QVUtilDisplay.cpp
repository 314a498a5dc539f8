/*
 * Builds display images from sheets and descriptor records, scales backgrounds, and helps with
 * sprites, touches, layout and one-number formats. A descriptor, given as a module path or a
 * record, is turned into a table; a frame name or number becomes a 1-based position; the frame
 * record at that position supplies the sizes from which a FramedImage is made. Two pieces of state
 * outlive the calls: a cache of loaded sheets keyed by image path, and the background size, which
 * should be set before backgrounds are made from image names. Frames that can't be resolved mostly
 * give null, while unusable arguments raise an assertion.
 */
#include "qvlibrary/QVUtilDisplay.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Runtime.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVMath.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVTable.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <unordered_map>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// Looks the function up in the record and passes the record itself as the first argument, the way
// a method call does in script code. A missing method gives nil, so callers can probe for optional
// methods without checking first.
Value callMethod(const TablePtr& record, const char* name, Args args) {
    Value method = record->get(name);
    if (!method.isFunction()) return {};
    args.insert(args.begin(), Value(record));
    return method.call1(args);
}

// The cache holds weak pointers, so it never keeps a sheet alive. Once the last user lets go of a
// sheet its entry expires, and newImageSheet has to load it again.
std::unordered_map<std::string, std::weak_ptr<engine::ImageSheet>>& sheetCache() {
    static std::unordered_map<std::string, std::weak_ptr<engine::ImageSheet>> cache;
    return cache;
}

// Handed out by reference: setBackgroundContentSize writes through it and the background functions
// read the same pair. Until something sets it, the size is 512 by 384.
std::pair<double, double>& backgroundSize() {
    static std::pair<double, double> size{512, 384};
    return size;
}

/// The descriptor record of a module path or a record; stops with the getSheetInfoAndIndex error
/// for anything else.
TablePtr descriptorOf(const Value& descriptor) {
    // The result can be null when the module's value is not a table, so callers test it before
    // use.
    if (descriptor.isString()) return scaledImageSheet(descriptor.asString()).tableOr();
    if (descriptor.isTable()) return descriptor.asTable();
    raiseAssertion("QVUtil : getSheetInfoAndIndex - Incorrect sheetNameOrSheetInfo!");
}

// Gives the 1-based position of a frame. A name goes through frameIndexOf; a number has to be
// whole, so 2.5 gives nothing. The range is not checked here, which is why callers pass the result
// on to frameRecord.
std::optional<int> positionOf(const TablePtr& descriptor, const Value& frame) {
    if (frame.isString()) return frameIndexOf(descriptor, frame.asString());
    if (frame.isNumber()) {
        auto n = frame.asInteger();
        if (!n) return std::nullopt;
        return static_cast<int>(*n);
    }
    raiseAssertion("QVUtil : getSheetInfoAndIndex - Incorrect imageNameOrIndex!");
}

TablePtr frameRecord(const TablePtr& descriptor, int position) {
    TablePtr options = sheetOptionsOf(descriptor);
    TablePtr frames = options ? options->get("frames").tableOr() : nullptr;
    // Positions count from 1. The test for values below 1 comes before the cast, because a
    // negative position cast to an unsigned type would turn into a huge number.
    if (!frames || position < 1 || static_cast<std::size_t>(position) > frames->length()) return nullptr;
    return frames->get(position).tableOr();
}

engine::Point rotated(double x, double y, double radians) {
    engine::Point p{x, y};
    return rotateVector(p, radians);
}

} // namespace

// ---- FramedImage -----------------------------------------------------------------------------

FramedImage::FramedImage(engine::ImageSheetPtr sheet, int frameIndex, double width, double height,
                         Source source, bool trimmedBehaviour)
    : engine::Image(std::move(sheet), frameIndex, width, height), source_(source),
      trimmed_(trimmedBehaviour && (source.width || source.height)) {}

// For a trimmed image this is the width of the untrimmed picture, not of what is drawn. Each axis
// decides for itself: with only a source height given, the width stays the drawn one.
double FramedImage::width() const {
    if (trimmed_ && source_.width) return *source_.width;
    return drawnWidth();
}

double FramedImage::height() const {
    if (trimmed_ && source_.height) return *source_.height;
    return drawnHeight();
}

void FramedImage::setWidth(double w) {
    // The warning does not stop the change. The drawn width is still passed to the base class, but
    // width() goes on reporting the source width, so reading it back does not show the new value.
    if (trimmed_ && source_.width) engine::log::warning("WARNING: Setting width on a trimmed image.");
    engine::Image::setWidth(w);
}

void FramedImage::setHeight(double h) {
    if (trimmed_ && source_.height) engine::log::warning("WARNING: Setting height on a trimmed image.");
    engine::Image::setHeight(h);
}

// Finds the box around the untrimmed rectangle by scaling and rotating its four corners about the
// anchor and taking the extremes. With a width of 100, anchorX 0 and no rotation or scaling, ox is
// -50, so the corners lie at -50 + 50 = 0 and 50 + 50 = 100 to the right of the anchor.
engine::Bounds FramedImage::untrimmedBounds() const {
    const engine::Point anchor = localToContent(0, 0);
    const double w = width(), h = height();
    const double ox = (anchorX() - 0.5) * w, oy = (anchorY() - 0.5) * h;
    const double radians = rotation() * std::numbers::pi / 180.0;
    // Starting from an inverted infinite box lets the first corner set all four sides.
    engine::Bounds b{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (double sx : {-1.0, 1.0}) {
        for (double sy : {-1.0, 1.0}) {
            engine::Point c = rotated(xScale() * (sx * w / 2 - ox), yScale() * (sy * h / 2 - oy), radians);
            b.xMin = std::min(b.xMin, anchor.x + c.x);
            b.xMax = std::max(b.xMax, anchor.x + c.x);
            b.yMin = std::min(b.yMin, anchor.y + c.y);
            b.yMax = std::max(b.yMax, anchor.y + c.y);
        }
    }
    return b;
}

engine::Bounds FramedImage::contentBounds() const {
    if (trimmed_) return untrimmedBounds();
    return engine::Image::contentBounds();
}

// Source fields that the frame record did not have read as nil, not as 0. Keys not handled here go
// on to the base image.
Value FramedImage::get(std::string_view key) const {
    if (key == "sourceX") return source_.x ? Value(*source_.x) : Value();
    if (key == "sourceY") return source_.y ? Value(*source_.y) : Value();
    if (key == "sourceWidth") return source_.width ? Value(*source_.width) : Value();
    if (key == "sourceHeight") return source_.height ? Value(*source_.height) : Value();
    if (key == "trimWidth") return trimWidth();
    if (key == "trimHeight") return trimHeight();
    return engine::Image::get(key);
}

// ---- image sheets ----------------------------------------------------------------------------

Value scaledImageSheet(const std::string& modulePath) {
    return require(modulePath);
}

TablePtr sheetOptionsOf(const TablePtr& descriptor) {
    if (!descriptor) return nullptr;
    // A descriptor may offer its options through a getSheet method or be the options itself. The
    // method is tried first; a record without it, or whose method gives no table, counts only if
    // it has a frames table.
    if (TablePtr options = callMethod(descriptor, "getSheet", {}).tableOr()) return options;
    if (descriptor->get("frames").isTable()) return descriptor;
    return nullptr;
}

std::optional<int> frameIndexOf(const TablePtr& descriptor, const std::string& name) {
    if (!descriptor) return std::nullopt;
    // When the descriptor has its own getFrameIndex, that answer is final: a result that is no
    // whole number means not found, and the frames are not searched.
    if (descriptor->get("getFrameIndex").isFunction()) {
        auto n = callMethod(descriptor, "getFrameIndex", {Value(name)}).asInteger();
        if (!n) return std::nullopt;
        return static_cast<int>(*n);
    }
    TablePtr options = sheetOptionsOf(descriptor);
    TablePtr frames = options ? options->get("frames").tableOr() : nullptr;
    if (!frames) return std::nullopt;
    // Linear search by name, counting from 1. If two frames share a name, the first one wins.
    for (std::size_t i = 1; i <= frames->length(); ++i) {
        TablePtr frame = frames->get(i).tableOr();
        if (frame && frame->get("name") == Value(name)) return static_cast<int>(i);
    }
    return std::nullopt;
}

ImageSheetAndInfo newImageSheet(const Value& image, const Value& descriptor) {
    ImageSheetAndInfo result;
    if (descriptor.isString())
        result.sheetInfo = scaledImageSheet(descriptor.asString()).tableOr();
    else
        result.sheetInfo = descriptor.tableOr();
    assertThat(result.sheetInfo != nullptr,
               "ERROR : QVUtil : newImageSheet - sheetInfo could not be created");

    // An image given as a path goes through the cache, whose key is the path alone. Anything else
    // must already be an ImageSheet object and is used without touching the cache.
    if (image.isString()) {
        const std::string& path = image.asString();
        auto& cache = sheetCache();
        // The lock gives null when the sheet has been freed since it was cached, and the code
        // below then loads it as if it had never been there.
        if (auto it = cache.find(path); it != cache.end()) result.sheet = it->second.lock();
        if (!result.sheet) {
            TablePtr options = sheetOptionsOf(result.sheetInfo);
            if (options) result.sheet = engine::ImageSheet::load(path, options);
            // Only a sheet that loaded is remembered. On failure the expired entry, if there was
            // one, is dropped, and the assertion below reports the problem.
            if (result.sheet)
                cache[path] = result.sheet;
            else
                cache.erase(path);
        }
    } else {
        result.sheet = image.asObjectOf<engine::ImageSheet>();
    }
    assertThat(result.sheet != nullptr, "ERROR : QVUtil : newImageSheet - imageSheet could not be created");
    return result;
}

bool isImageSheetCached(const std::string& imagePath) {
    auto& cache = sheetCache();
    auto it = cache.find(imagePath);
    // An entry alone is not enough: one whose sheet has been freed counts as not cached.
    return it != cache.end() && !it->second.expired();
}

// Makes one image from a frame and puts it on display. Nil or wrong-typed input raises an
// assertion, but a frame that can't be found gives null, so callers must test the result. The
// frame has to exist both in the descriptor's frames and in the sheet.
FramedImagePtr imageFromImageSheet(const Value& sheetValue, const Value& descriptor, const Value& frame,
                                   bool useEngineBehaviour) {
    auto sheet = sheetValue.asObjectOf<engine::ImageSheet>();
    assertThat(sheet && !descriptor.isNil() && !frame.isNil(),
               "ERROR : QVUtil : imageFromImageSheet - missing input ");
    TablePtr info = descriptorOf(descriptor);
    if (!info) return nullptr;
    std::optional<int> position = positionOf(info, frame);
    if (!position) return nullptr;
    TablePtr record = frameRecord(info, *position);
    if (!record) return nullptr;
    const engine::SheetFrame* sheetFrame = sheet->frame(*position);
    if (!sheetFrame) return nullptr;

    FramedImage::Source source{engine::numberField(record, "sourceX"), engine::numberField(record, "sourceY"),
                               engine::numberField(record, "sourceWidth"),
                               engine::numberField(record, "sourceHeight")};
    // The descriptor's size wins over the sheet's, so a record can draw the frame at a size other
    // than that of its texture region.
    const double w = engine::numberField(record, "width").value_or(sheetFrame->width);
    const double h = engine::numberField(record, "height").value_or(sheetFrame->height);

    // The picture is the frame's own (trimmed) rectangle, centred on the image's position: the
    // caller places it inside the untrimmed rectangle with sourceX/sourceY when it needs to.
    engine::ImageSheetPtr pictureSheet = sheet;
    int pictureIndex = *position;
    // A trimmed frame is replaced by a plain one covering just its region of the same texture. The
    // new sheet holds that single frame, so the index becomes 1 whatever the position was in the
    // original sheet.
    if (sheetFrame->trimmed) {
        engine::TextureRegion region = sheet->regionOf(*sheetFrame);
        engine::SheetFrame plain;
        plain.x = region.x;
        plain.y = region.y;
        plain.width = region.width;
        plain.height = region.height;
        plain.name = sheetFrame->name;
        pictureSheet = engine::ImageSheet::fromFrames(sheet->texture(), {plain});
        pictureIndex = 1;
    }
    // The flag is inverted: asking for the engine's behaviour turns off the reporting of source
    // sizes in FramedImage.
    auto image = std::make_shared<FramedImage>(pictureSheet, pictureIndex, w, h, source, !useEngineBehaviour);
    engine::insertIntoParentOrStage(nullptr, image);
    return image;
}

// Reads the untrimmed size from the descriptor alone, without a sheet or an image. Each axis falls
// back from the source size to the frame size and then to 0; an unknown frame gives 0 by 0.
std::pair<double, double> imageFromImageSheetSize(const Value& descriptor, const Value& frame) {
    TablePtr info = descriptorOf(descriptor);
    std::optional<int> position = info ? positionOf(info, frame) : std::nullopt;
    TablePtr record = position ? frameRecord(info, *position) : nullptr;
    if (!record) return {0, 0};
    double w =
        engine::numberField(record, "sourceWidth").value_or(engine::numberField(record, "width").value_or(0));
    double h = engine::numberField(record, "sourceHeight")
                   .value_or(engine::numberField(record, "height").value_or(0));
    return {w, h};
}

// ---- proportions and backgrounds -------------------------------------------------------------

double fitProportion(double w, double h, double wIn, double hIn) {
    // The largest scale at which the inner size still fits inside the outer one. For 200 by 100
    // into 100 by 100 the ratios are 2 and 1, so the width decides: 100 / 200 = 0.5, giving 100 by
    // 50. The sizes act as divisors and must be above zero.
    return wIn / w >= hIn / h ? w / wIn : h / hIn;
}

double fillProportion(double w, double h, double wIn, double hIn) {
    // The same comparison with the results swapped, giving the smallest scale that covers the
    // outer size. For 200 by 100 over 100 by 100 it is 100 / 100 = 1, and the width overhangs.
    return wIn / w >= hIn / h ? h / hIn : w / wIn;
}

std::pair<double, double> backgroundContentSize() {
    return backgroundSize();
}

void setBackgroundContentSize(double width, double height) {
    backgroundSize() = {width, height};
}

FramedImagePtr bgImageFromImageSheet(const Value& sheet, const Value& descriptor, const Value& frame) {
    FramedImagePtr image = imageFromImageSheet(sheet, descriptor, frame);
    if (!image) return nullptr;
    // One factor is used for both axes, so the picture keeps its proportions and may overhang the
    // screen on one of them. Only the scale is set here, not the position.
    const double s = fillProportion(screenWidth(), screenHeight(), image->width(), image->height());
    image->setXScale(s);
    image->setYScale(s);
    return image;
}

engine::ImagePtr bgImageFromImageName(const std::string& file) {
    auto [bgWidth, bgHeight] = backgroundSize();
    // The size comes from the stored background size, not from the file. With 512 by 384 on a 320
    // by 480 screen the ratios are 1.6 and 0.8, so the scale is 480 / 384 = 1.25 and the image
    // becomes 640 by 480.
    const double s = fillProportion(screenWidth(), screenHeight(), bgWidth, bgHeight);
    engine::ImagePtr image = engine::newSizedImage(nullptr, file, bgWidth * s, bgHeight * s);
    if (image) image->setPosition(centerX(), centerY());
    return image;
}

// ---- frame positions and sprites -------------------------------------------------------------

std::vector<int> frameIndexesFromImageSheetByName(const TablePtr& descriptor, const Value& names) {
    // Names that are unknown or not strings are skipped, so the result can be shorter than the
    // list. Order and duplicates are kept, which lets a sequence repeat a frame.
    std::vector<int> positions;
    auto add = [&](const Value& name) {
        if (!name.isString()) return;
        if (auto p = frameIndexOf(descriptor, name.asString())) positions.push_back(*p);
    };
    if (names.isString())
        add(names);
    else if (names.isTable())
        for (const Value& name : names.asTable()->listValues())
            add(name);
    return positions;
}

std::vector<std::string> numberedImageNames(const std::string& format, double start, double finish,
                                            double step) {
    std::vector<std::string> names;
    // A step of 0 would never reach the end, so it gives no names.
    if (step == 0) return names;
    // The finish is included and the direction follows the sign of the step: 1 to 5 by 2 gives 1,
    // 3, 5, and 3 to 1 by -1 gives 3, 2, 1. A step pointing away from the finish gives an empty
    // list.
    for (double n = start; step > 0 ? n <= finish : n >= finish; n += step)
        names.push_back(formatOneNumber(format, n));
    return names;
}

std::vector<int> frameIndexesFromImageSheetByFormat(const TablePtr& descriptor, const std::string& format,
                                                    double start, double finish, double step) {
    TablePtr names = Table::make();
    for (auto& name : numberedImageNames(format, start, finish, step))
        names->push(Value(name));
    return frameIndexesFromImageSheetByName(descriptor, Value(names));
}

engine::SpritePtr newSprite(const engine::ImageSheetPtr& sheet, const Value& sequenceData) {
    return engine::newSprite(nullptr, sheet, sequenceData);
}

void addSelfRemoveToSprite(const engine::SpritePtr& sprite, const Value& phaseOrCallback,
                           const Value& callback) {
    if (!sprite) return;
    std::string phase = "loop";
    Value call = callback;
    // The second argument may be either the phase or the callback. A function there replaces the
    // third argument and leaves the phase at "loop".
    if (phaseOrCallback.isString())
        phase = phaseOrCallback.asString();
    else if (phaseOrCallback.isFunction())
        call = phaseOrCallback;
    // The sprite holds this listener, so a strong pointer inside it would make a cycle and the
    // sprite would never be freed.
    std::weak_ptr<engine::Sprite> weak = sprite;
    sprite->addEventListener("sprite", Value([weak, phase, call](const Args& args) -> Args {
                                 if (call.isFunction()) call.call();
                                 TablePtr event = args.empty() ? nullptr : args[0].tableOr();
                                 if (event && event->get("phase") == Value(phase))
                                     if (auto s = weak.lock()) s->removeSelf();
                                 return {};
                             }));
}

std::vector<TablePtr> setCollisionFilterForShapes(const Value& filter, const std::vector<TablePtr>& shapes) {
    std::vector<TablePtr> result;
    for (const TablePtr& shape : shapes) {
        // Works on copies so that the caller's shapes keep their own filters. The copies are
        // shallow, so nested tables stay shared, and a null shape becomes a record holding only
        // the filter.
        TablePtr copy = shape ? shape->shallowCopy() : Table::make();
        copy->set("filter", filter);
        result.push_back(copy);
    }
    return result;
}

// ---- reference points ------------------------------------------------------------------------

const TablePtr& anchorForReferencePoint() {
    // Built once on first use and then shared by all callers, so a change made to the returned
    // table would affect later conversions.
    static const TablePtr table = [] {
        TablePtr t = Table::make();
        auto add = [&](const char* point, double ax, double ay) {
            t->set(point, Value(Table::of({{"anchorX", ax}, {"anchorY", ay}})));
        };
        add(kCenterReferencePoint, 0.5, 0.5);
        add(kTopCenterReferencePoint, 0.5, 0);
        add(kBottomCenterReferencePoint, 0.5, 1);
        add(kCenterLeftReferencePoint, 0, 0.5);
        add(kCenterRightReferencePoint, 1, 0.5);
        add(kTopLeftReferencePoint, 0, 0);
        add(kTopRightReferencePoint, 1, 0);
        add(kBottomLeftReferencePoint, 0, 1);
        add(kBottomRightReferencePoint, 1, 1);
        return t;
    }();
    return table;
}

std::pair<double, double> convertReferencePointConstantsToAnchor(const Value& referencePoint) {
    // A value that is not a string takes the same path as an unknown name: the pair stays null and
    // the assertion reports it.
    TablePtr pair =
        referencePoint.isString() ? anchorForReferencePoint()->get(referencePoint).tableOr() : nullptr;
    assertThat(pair != nullptr,
               "ERROR : QVUtil : convertReferencePointConstantsToAnchor - unknown reference point " +
                   referencePoint.toString());
    return {pair->get("anchorX").asNumber(), pair->get("anchorY").asNumber()};
}

void convertReferenceToAnchor(const Value&, const Value&) {}

// Judges by shape, not by type: a plain record with a numeric x passes as well as a real object.
bool isDisplayObject(const Value& value) {
    if (value.isTable()) return value.asTable()->get("x").isNumber();
    if (value.isObject()) return value.asObject()->get("x").isNumber();
    return false;
}

void depressButton(const Value& button, const std::string& phase) {
    printWarning(
        "WARNING : QVUtil : depressButton - depressButton is deprecated, use button:loseFocus() instead");
    auto depressOne = [&phase](const Value& b) {
        auto object = b.asObjectOf<engine::DisplayObject>();
        if (!object) return;
        // A made-up touch whose y lies one screen height below the object's bottom edge, so the
        // button sees the touch as outside itself.
        TablePtr event = Table::of({{"name", "touch"},
                                    {"phase", Value(phase)},
                                    {"x", 0},
                                    {"y", object->contentBounds().yMax + screenHeight()}});
        object->dispatchEvent(event);
        if (auto* runtime = engine::Runtime::currentOrNull()) runtime->forgetFocus(object.get());
    };
    Value buttons;
    if (button.isTable())
        buttons = button.asTable()->get("buttons");
    else if (button.isObject())
        buttons = button.asObject()->get("buttons");
    // A value with a buttons table is treated as a group and each listed button gets the event;
    // otherwise the value itself does. Entries that are not display objects are ignored.
    if (buttons.isTable()) {
        for (const Value& b : buttons.asTable()->listValues())
            depressOne(b);
    } else {
        depressOne(button);
    }
}

// ---- touch hand-over and distribution --------------------------------------------------------

bool isOutOfBoundsForScroll(const TablePtr& event) {
    // Only a move can leave the bounds, and a null event counts as inside, so a true result also
    // tells the caller that the event exists.
    if (!event || event->get("phase") != Value("moved")) return false;
    const double dx = event->get("xStart").numberOr(0) - event->get("x").numberOr(0);
    const double dy = event->get("yStart").numberOr(0) - event->get("y").numberOr(0);
    // The limit is 8 units on either axis, in both directions: from xStart 100, an x of 93 is
    // still a tap, while 92 counts as scrolling.
    return dx <= -8 || dx >= 8 || dy <= -8 || dy >= 8;
}

Value delegateTouchToNewTarget(const TablePtr& event, const engine::DisplayObjectPtr& newTarget) {
    Value result;
    // The old target is sent the cancel before the new one hears of the touch, so the two don't
    // handle it at once. Copies are sent, leaving the phase and target of the caller's event as
    // they were.
    TablePtr cancelled = event->shallowCopy();
    cancelled->set("phase", "cancelled");
    if (auto target = event->get("target").asObjectOf<engine::DisplayObject>())
        result = target->dispatchEvent(cancelled);
    if (newTarget) {
        // This copy keeps the original phase and changes only the target. The new target's answer
        // is dropped; the function returns what the old target gave, or nil without one.
        TablePtr moved = event->shallowCopy();
        moved->set("target", Value(newTarget));
        newTarget->dispatchEvent(moved);
    }
    return result;
}

Value newTouchEventListenerForScrollListObjects(const engine::DisplayObjectPtr& container,
                                                const Value& listener) {
    // Held weakly so that the listener does not keep its container alive. If the container is gone
    // by the time of a scroll, the old target is still cancelled and no one takes over.
    std::weak_ptr<engine::DisplayObject> weakContainer = container;
    return Value([weakContainer, listener](const Args& args) -> Args {
        Value object = args.size() > 0 ? args[0] : Value();
        TablePtr event = args.size() > 1 ? args[1].tableOr() : nullptr;
        if (isOutOfBoundsForScroll(event)) return {delegateTouchToNewTarget(event, weakContainer.lock())};
        if (!listener.isFunction()) return {};
        return listener.call({object, event ? Value(event) : Value()});
    });
}

void distributeAlongAxis(const TablePtr& params) {
    // The coordinate is read before the defaults are filled in, because the default measure
    // depends on it: height for "y", otherwise width. The defaults go into the caller's own table.
    const std::string coordinate = params->get("coordinate").stringOr("x");
    QVTable::insertDefaultKeys(params, Table::of({{"measure", coordinate == "y" ? "height" : "width"},
                                                  {"leftSpaceSizeFactor", 1},
                                                  {"rightSpaceSizeFactor", 1}}));
    TablePtr objects = params->get("objects").tableOr();
    if (!objects) return;
    const std::string measure = params->get("measure").stringOr("width");
    const double segment = params->get("segmentSize").numberOr(0);
    const double left = params->get("leftSpaceSizeFactor").numberOr(1);
    const double right = params->get("rightSpaceSizeFactor").numberOr(1);
    std::vector<Value> list = objects->listValues();
    const std::size_t n = list.size();
    if (n == 0) return;
    // An entry that is neither a record nor an object has size 0, but it still takes a place in
    // the row and the gaps around it.
    auto sizeOf = [&measure](const Value& o) {
        if (o.isTable()) return o.asTable()->get(measure).numberOr(0);
        if (o.isObject()) return o.asObject()->get(measure).numberOr(0);
        return 0.0;
    };
    std::vector<double> sizes;
    double sum = 0;
    for (const Value& o : list)
        sum += sizes.emplace_back(sizeOf(o));
    // The free space is shared among the n - 1 gaps between objects and the two ends, the ends
    // weighted by their factors. For a segment of 100, three objects of 20 and factors of 1 it is
    // (100 - 60) / 4 = 10, giving middles at 20, 50 and 80 and positions of -30, 0 and 30. Objects
    // larger than the segment in total give a negative gap and overlap.
    const double inner = (segment - sum) / (double(n) - 1 + left + right);
    // Positions along the segment [0, segment] of each object's middle, then made relative to the
    // segment's middle.
    double cursor = inner * left;
    for (std::size_t i = 0; i < n; ++i) {
        const double middle = cursor + sizes[i] / 2;
        const Value position(middle - segment / 2);
        if (list[i].isTable())
            list[i].asTable()->set(coordinate, position);
        else if (list[i].isObject())
            list[i].asObject()->set(coordinate, position);
        cursor += sizes[i] + inner;
    }
}

// ---- one-number formats ----------------------------------------------------------------------

namespace {

/// The number with its fraction dropped toward zero, held within the range of long long (a
/// value out of range or not a number would make the conversion undefined).
long long wholePart(double value) {
    // Infinities and not-a-number have no whole part and become 0.
    if (!std::isfinite(value)) return 0;
    // Just under the largest long long, about 9.22e18, so the cast below stays defined.
    constexpr double limit = 9.2e18;
    return static_cast<long long>(std::clamp(std::trunc(value), -limit, limit));
}

} // namespace

// Formats a single number with a printf-style text. The conversion is checked and rebuilt before
// it reaches snprintf, so its type fits the argument passed. Only the first valid conversion takes
// the number; later ones stay as text, so "%d-%d" with 5 gives "5-%d".
std::string formatOneNumber(const std::string& format, double value) {
    std::string out;
    bool converted = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c != '%') {
            out += c;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // A conversion: flags, width, precision, type.
        std::size_t j = i + 1;
        while (j < format.size() && std::string_view("-+ #0").find(format[j]) != std::string_view::npos)
            ++j;
        // Width and precision of at most three digits each keep the output small.
        auto digits = [&] {
            std::size_t count = 0;
            while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j]))) {
                ++j;
                ++count;
            }
            return count;
        };
        bool tooWide = digits() > 3;
        if (j < format.size() && format[j] == '.') {
            ++j;
            // The digits are counted before the older flag is looked at. The other way round, a
            // width already too long would skip the call, and j would not move past the precision.
            tooWide = digits() > 3 || tooWide;
        }
        // A conversion that comes second, is too long or breaks off at the end of the text is not
        // run. Its percent sign is copied and the loop carries on with the next character, so the
        // rest appears as written.
        if (converted || tooWide || j >= format.size() || j - i > 12) {
            out += c;
            continue;
        }
        const char type = format[j];
        // Everything from the percent sign up to, but not including, the type letter, so that a
        // length for long long can go in between: "%03d" becomes "%03lld", and 7 gives "007".
        std::string conversion = format.substr(i, j - i);
        char buffer[512];
        int written = -1;
        if (std::string_view("dicouxX").find(type) != std::string_view::npos) {
            const long long whole = wholePart(value);
            if (type == 'd' || type == 'i') {
                conversion += "lld";
                written = std::snprintf(buffer, sizeof buffer, conversion.c_str(), whole);
            } else if (type == 'c') {
                conversion += 'c';
                written =
                    std::snprintf(buffer, sizeof buffer, conversion.c_str(), static_cast<int>(whole & 0xFF));
            } else {
                conversion += "ll";
                conversion += type;
                // Unsigned types show a negative number wrapped around, so -1 with "%u" gives
                // 18446744073709551615.
                written = std::snprintf(buffer, sizeof buffer, conversion.c_str(),
                                        static_cast<unsigned long long>(whole));
            }
        } else if (std::string_view("fFeEgGaA").find(type) != std::string_view::npos) {
            conversion += type;
            written = std::snprintf(buffer, sizeof buffer, conversion.c_str(), value);
        } else if (type == 's') {
            conversion += 's';
            written =
                std::snprintf(buffer, sizeof buffer, conversion.c_str(), engine::formatNumber(value).c_str());
        } else {
            out += c;
            continue;
        }
        // snprintf returns the length it wanted, which for a width of 999 is more than the buffer
        // holds. The cap of 511 keeps the copy within what was really written, at the price of
        // cutting the text short.
        if (written >= 0) out.append(buffer, std::min<std::size_t>(std::size_t(written), sizeof buffer - 1));
        converted = true;
        // Moves to the type letter; the loop's own step then goes past it.
        i = j;
    }
    return out;
}

} // namespace qv
