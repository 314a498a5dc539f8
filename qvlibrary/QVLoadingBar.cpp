/*
 * Builds a bar whose fill images show a fraction by sliding or scaling, and carries out each later
 * change of value. The factory merges defaults into the parameters, works out each fill's two end
 * points once from its measured size, insets and orientation, and shows the initial value last.
 * From then on setValue turns a value into a fraction, and setPercent hands it to each fill's
 * animation. The built-in animations interpolate between the end points, then either set the image
 * and report at once or start a tween through tweenFill. Those tweens are filed with the bar,
 * which is how stop, pause and resume reach them.
 */
#include "qvlibrary/QVLoadingBar.hpp"

#include "engine/display/Mask.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVFiberUnwind.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVTable.hpp"
#include "qvlibrary/QVTransitionImproved.hpp"
#include "qvlibrary/QVUtil.hpp"
#include "qvlibrary/QVUtilDisplay.hpp"

#include <cmath>
#include <string>
#include <tuple>
#include <utility>

namespace qv {

using engine::Args;
using engine::DisplayObjectPtr;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kUnit = "QVLoadingBar";

// Built anew at each call, so the default x and y come from the metrics loaded when a bar is made.
TablePtr barDefaults() {
    const ScreenDimensions& m = QVStyle::loadedMetrics();
    return Table::of(
        {{"initialValue", 0},
         {"minValue", 0},
         {"maxValue", 100},
         {"x", m.centerX},
         {"y", m.screenTop},
         {"fillOffsetX", 0},
         {"fillOffsetY", 0},
         {"fillInsetLeft", 0},
         {"fillInsetTop", 0},
         {"fillInsetRight", 0},
         {"fillInsetBottom", 0},
         {"minXScale", 0.001},
         {"minYScale", 0.001},
         {"maxXScale", 1},
         {"maxYScale", 1},
         {"fillAnchorX", 0.5},
         {"fillAnchorY", 0.5},
         {"maskProperties",
          Value(Table::of(
              {{"maskX", 0}, {"maskY", 0}, {"maskRotation", 0}, {"maskScaleX", 1}, {"maskScaleY", 1}}))},
         {"speed", 1},
         {"orientation", Value(Table::of({{"x", 1}, {"y", 0}}))},
         {"animation", kLoadingBarAnimationMove},
         {"transition", "linear"}});
}

// The fill's own value of a key, else the bar's.
double either(const TablePtr& fill, const TablePtr& bar, const char* key) {
    // A fill's own 0 counts as given and hides the bar's value; only an own value that is not a
    // number, nil included, falls through to the bar.
    Value own = fill->get(key);
    return own.isNumber() ? own.asNumber() : bar->get(key).numberOr(0);
}

// An image of the bar's own (background or foreground) at its origin; none when not given or not made.
DisplayObjectPtr insertLayer(LoadingBar& bar, const Value& description) {
    if (description.isNil()) return nullptr;
    DisplayObjectPtr image = QVStyle::newImage(description);
    if (image) {
        bar.insert(image);
        image->setPosition(0, 0);
    }
    return image;
}

// Animates two fields of the fill's image over `distance` at the fill's speed, filed with the
// bar's transitions. A fill without speed (or speed 0) stays where it is and never completes.
void tweenFill(LoadingBar& bar, LoadingBarFill& fill, std::pair<const char*, double> first,
               std::pair<const char*, double> second, double distance, std::function<void()> completion) {
    // The two speeds multiply: a bar speed of 0.5 and a fill speed of 2 give 1, so 50 units take a
    // time of 50. Both are read when the tween starts, so a later change of speed acts from the
    // next animation on.
    const double speed = bar.speed * fill.speed.numberOr(0);
    if (speed == 0) return;
    auto tween = QVTransitionImproved::to(Value(fill.image),
                                          Table::of({{first.first, first.second},
                                                     {second.first, second.second},
                                                     {"time", distance / speed},
                                                     {"transition", bar.transition},
                                                     {"onComplete", Value([completion](const Args&) {
                                                          completion();
                                                          return Args{};
                                                      })}}));
    // Without this filing, stop, pause and resume would not find the tween.
    bar.startTransition(tween);
}

// Slides the image to the point at the fraction between its end points. With initialX -200 and
// finalX 0, a fraction of 0.25 gives x = -150. The distance is taken from where the image stands
// now, not from an end point, so a change that starts halfway still moves at the set speed.
void moveAnimation(LoadingBar& bar, LoadingBarFill& fill, double fraction, bool animated,
                   std::function<void()> completion) {
    auto& image = *fill.image;
    image.setAnchor(bar.fillAnchorX, bar.fillAnchorY);
    const double x = fill.initialX + fraction * (fill.finalX - fill.initialX);
    const double y = fill.initialY + fraction * (fill.finalY - fill.initialY);
    if (!animated) {
        image.setPosition(x, y);
        completion();
        return;
    }
    tweenFill(bar, fill, {"x", x}, {"y", y}, std::hypot(x - image.x(), y - image.y()), std::move(completion));
}

void scaleAnimation(LoadingBar& bar, LoadingBarFill& fill, double fraction, bool animated,
                    std::function<void()> completion) {
    auto& image = *fill.image;
    image.setAnchor(bar.fillAnchorX, bar.fillAnchorY);
    const double xScale = fill.initialXScale + fraction * (fill.finalXScale - fill.initialXScale);
    const double yScale = fill.initialYScale + fraction * (fill.finalYScale - fill.initialYScale);
    if (!animated) {
        image.setXScale(xScale);
        image.setYScale(yScale);
        completion();
        return;
    }
    tweenFill(bar, fill, {"xScale", xScale}, {"yScale", yScale},
              std::hypot(fill.width * (xScale - image.xScale()), fill.height * (yScale - image.yScale())),
              std::move(completion));
}

// The end points on one axis: start and end positions, start and end scales.
struct AxisEnds {
    double initial, final, initialScale, finalScale;
};

// Only the sign of the orientation counts, not its size. With size 200 and no insets, a positive
// orientation slides from -200 to 0 and a negative one from 200 to 0. With 0 the size plays no
// part: without insets the axis stays at 0, and it keeps its full scale throughout.
AxisEnds axisEnds(double orientation, double size, double insetStart, double insetEnd, double minScale,
                  double maxScale) {
    if (orientation > 0) return {-insetStart - size, insetEnd, minScale, maxScale};
    if (orientation < 0) return {-insetStart + size, insetEnd, maxScale, minScale};
    return {-insetStart, insetEnd, maxScale, maxScale};
}

} // namespace

// One map serves every bar, and setPercent looks the name up each time, so replacing an entry also
// changes bars that already exist.
std::map<std::string, LoadingBarAnimation>& QVLoadingBar::animations() {
    static std::map<std::string, LoadingBarAnimation> map{{kLoadingBarAnimationMove, moveAnimation},
                                                          {kLoadingBarAnimationScale, scaleAnimation}};
    return map;
}

void LoadingBar::setValue(double given, bool animated, const Value& onComplete) {
    const double d = minValue - maxValue;
    // Equal limits would make the division below a division by zero.
    if (d == 0) {
        value = 0;
        setPercent(0);
        return;
    }
    value = given;
    // The divisor is minimum less maximum, so abs turns the sign back: 25 in 0 to 100 is |25 /
    // -100| = 0.25, and 150 gives 1.5, which the built-in animations extrapolate.
    setPercent(std::abs((given - minValue) / d), animated, onComplete);
}

void LoadingBar::setPercent(double fraction, bool animated, const Value& onComplete) {
    // Set before any fill moves, so during an animation this is the fraction aimed at, not the one
    // on screen.
    percent = fraction;
    auto keep = std::static_pointer_cast<LoadingBar>(self());
    // Each fill reports once; the last report runs onComplete.
    auto remaining = std::make_shared<std::size_t>(fillImages.size());
    // The count is shared by the completions of all fills and held by pointer, because animated
    // ones run after setPercent has returned. The flag is made anew for each fill, so a custom
    // animation that reports twice cannot use up another fill's turn.
    auto completionFor = [remaining, onComplete]() {
        auto reported = std::make_shared<bool>(false);
        return [remaining, onComplete, reported]() {
            if (*reported) return;
            *reported = true;
            // With two fills the count goes 2, 1, 0, and the second report makes the call.
            if (--*remaining == 0 && onComplete.isFunction()) onComplete.call();
        };
    };
    for (std::size_t i = 0; i < fillImages.size(); ++i) {
        LoadingBarFill& fill = fillImages[i];
        std::function<void()> completion = completionFor();
        // A function value gets the image rather than the fill record, so it has to work out its
        // own end points. It must call the completion it is given, or onComplete never runs.
        if (fill.animation.isFunction()) {
            fill.animation.call(
                {Value(keep), Value(fill.image), fraction, animated, Value([completion](const Args&) {
                     completion();
                     return Args{};
                 })});
            continue;
        }
        auto& known = QVLoadingBar::animations();
        auto found = fill.animation.isString() ? known.find(fill.animation.asString()) : known.end();
        // An entry can exist yet hold no function, for instance after reading a missing name with
        // the map's operator[]; calling it would throw, so it is treated like an unknown name.
        if (found == known.end() || !found->second) {
            completion();
            continue;
        }
        found->second(*this, fill, fraction, animated, completion);
    }
}

void LoadingBar::stop() {
    cancelAllTransitions();
}

void LoadingBar::pause() {
    pauseAllTransitions();
}

void LoadingBar::resume() {
    resumeAllTransitions();
}

Value LoadingBar::get(std::string_view key) const {
    if (key == "value") return value;
    if (key == "percent") return percent;
    if (key == "minValue") return minValue;
    if (key == "maxValue") return maxValue;
    if (key == "speed") return speed;
    return Group::get(key);
}

LoadingBarPtr QVLoadingBar::new_(TablePtr params) {
    params = QVTable::insertDefaultKeys(params, barDefaults());
    TablePtr fillRecords = params->get("fillImages").tableOr();
    // Checked before the bar is made, so a bad list leaves nothing on the stage to remove.
    if (!fillRecords)
        raiseError(kUnit, "new",
                   "fillImages expected a list, got " + injectiveToString(params->get("fillImages")));

    auto bar = std::make_shared<LoadingBar>();
    engine::insertIntoParentOrStage(nullptr, bar);
    try {
        // Tested first because the defaults always supply fillAnchorX and fillAnchorY; the other
        // way round a reference point would never take effect.
        if (Value rp = params->get("fillReferencePoint"); !rp.isNil())
            std::tie(bar->fillAnchorX, bar->fillAnchorY) = convertReferencePointConstantsToAnchor(rp);
        else {
            bar->fillAnchorX = params->get("fillAnchorX").numberOr(0.5);
            bar->fillAnchorY = params->get("fillAnchorY").numberOr(0.5);
        }
        TablePtr orientation = params->get("orientation").tableOr(Table::make());
        bar->orientationX = orientation->get("x").numberOr(0);
        bar->orientationY = orientation->get("y").numberOr(0);

        bar->background = insertLayer(*bar, params->get("backgroundImage"));

        bar->fillGroup = std::make_shared<engine::Group>();
        bar->fillImagesGroup = std::make_shared<engine::Group>();
        bar->fillGroup->insert(bar->fillImagesGroup);
        const std::vector<Value> entries = fillRecords->listValues();
        for (std::size_t k = 0; k < entries.size(); ++k) {
            TablePtr fillRecord = entries[k].tableOr();
            // An entry that is not a record yields no image and ends in the same error as an image
            // that cannot be made.
            DisplayObjectPtr image = fillRecord ? QVStyle::newImage(fillRecord->get("image")) : nullptr;
            if (!image)
                raiseError(kUnit, "new",
                           "fill image " + std::to_string(k + 1) + " could not be made from its image");
            LoadingBarFill fill;
            fill.image = image;
            image->setAnchor(bar->fillAnchorX, bar->fillAnchorY);
            image->setPosition(0, 0);
            fill.speed = fillRecord->get("speed");
            bar->fillImagesGroup->insert(image);
            // The drawn size, with any scale the image was made with, sets how far it slides; the
            // plain width and height kept below are what scaleAnimation multiplies by a change of
            // scale.
            const double W = image->contentWidth(), H = image->contentHeight();
            fill.width = image->width();
            fill.height = image->height();
            AxisEnds x =
                axisEnds(bar->orientationX, W, either(fillRecord, params, "fillInsetLeft"),
                         either(fillRecord, params, "fillInsetRight"),
                         either(fillRecord, params, "minXScale"), either(fillRecord, params, "maxXScale"));
            AxisEnds y =
                axisEnds(bar->orientationY, H, either(fillRecord, params, "fillInsetTop"),
                         either(fillRecord, params, "fillInsetBottom"),
                         either(fillRecord, params, "minYScale"), either(fillRecord, params, "maxYScale"));
            fill.initialX = x.initial;
            fill.finalX = x.final;
            fill.initialXScale = x.initialScale;
            fill.finalXScale = x.finalScale;
            fill.initialY = y.initial;
            fill.finalY = y.final;
            fill.initialYScale = y.initialScale;
            fill.finalYScale = y.finalScale;
            Value own = fillRecord->get("animation");
            fill.animation = own.isNil() ? params->get("animation") : own;
            bar->fillImages.push_back(std::move(fill));
        }

        if (Value mask = params->get("mask"); mask.isString()) {
            if (auto imageMask = engine::newMask(mask.asString())) {
                // Holds the defaults already (merged into the parameters above); the fallbacks below
                // are the same defaults for a maskProperties that is not a record.
                TablePtr placement = params->get("maskProperties").tableOr(Table::make());
                imageMask->maskX = placement->get("maskX").numberOr(0);
                imageMask->maskY = placement->get("maskY").numberOr(0);
                imageMask->maskRotation = placement->get("maskRotation").numberOr(0);
                imageMask->maskScaleX = placement->get("maskScaleX").numberOr(1);
                imageMask->maskScaleY = placement->get("maskScaleY").numberOr(1);
                bar->fillGroup->setMask(imageMask);
            }
        }
        // The offset moves the inner group, while the mask sits on the outer one, so the images
        // shift beneath a mask that stays put.
        bar->fillImagesGroup->setPosition(params->get("fillOffsetX").numberOr(0),
                                          params->get("fillOffsetY").numberOr(0));
        bar->insert(bar->fillGroup);

        // Inserted after the fill group, since later children are drawn over earlier ones.
        bar->foreground = insertLayer(*bar, params->get("foregroundImage"));

        bar->minValue = params->get("minValue").numberOr(0);
        bar->maxValue = params->get("maxValue").numberOr(100);
        bar->speed = params->get("speed").numberOr(1);
        bar->transition = params->get("transition").stringOr("linear");
        QVTransitionImproved::addImprovedTransitionControlsToTable(*bar);
        bar->setPosition(params->get("x").numberOr(0), params->get("y").numberOr(0));
        // Has to follow the filling of fillImages and the limits, which it reads. It is not
        // animated, so the bar starts at its value and no tween is started by the built-in
        // animations.
        bar->setValue(params->get("initialValue").numberOr(0));
    } catch (...) {
        rethrowFiberUnwind();
        // The bar has been on the stage since before its parts were made, so a failure would
        // otherwise leave a half-built one showing.
        bar->removeSelf();
        throw;
    }
    return bar;
}

} // namespace qv
