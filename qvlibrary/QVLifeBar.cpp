/*
 * Shows a value on a bar of one or more segments, each a fill image that is moved, scaled, turned
 * or uncovered by a mask. setValue turns the value into a target segment and a fraction,
 * runSequence orders the segments that must change, and runKind hands each step to the chosen
 * animation, whose completion starts the next step. A serial number, raised by setValue and stop,
 * cuts off chains that are out of date. The labeled bar adds a counting text to the same
 * mechanism, and the builders fill in defaults, assemble the parts and set the initial value.
 */
#include "qvlibrary/QVLifeBar.hpp"

#include "engine/display/Mask.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVFiberUnwind.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVTable.hpp"
#include "qvlibrary/QVTransitionImproved.hpp"
#include "qvlibrary/QVString.hpp"
#include "qvlibrary/QVUtilDisplay.hpp"

#include <cmath>
#include <tuple>
#include <utility>

namespace qv {

using engine::Args;
using engine::DisplayObjectPtr;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kUnit = "QVLifeBar";
// The scale kinds never set a scale of exactly 0 (an object of scale 0 cannot be turned back).
constexpr double kSmallestScale = 0.00001;

std::string generalResourcesFolder() {
    // Read at each call, so a folder set later counts for bars built after it. Mask names are
    // appended directly, so the folder must end in a slash.
    Value folder = getGlobal("generalResourcesFolder");
    return folder.isString() ? folder.asString() : std::string("assets/General/");
}

TablePtr xy(double x, double y) {
    return Table::of({{"x", x}, {"y", y}});
}

double nonZero(double scale) {
    return scale == 0 ? kSmallestScale : scale;
}

// The scale of one axis at a fraction: scaled when the fill grows along that axis.
double scaleAt(double fraction, double orientation, double full) {
    // Only the size of the orientation counts here, not its sign. With a full scale of 2 and
    // orientation {1, 0}, a fraction of 0.25 gives 0.5 along x, while y keeps its full scale.
    return nonZero(std::abs(orientation) >= 0.01 ? fraction * full : full);
}

engine::ImageMask* maskOf(LifeBar& bar) {
    // A mask that cannot be loaded only prints a warning in buildBar. The mask kinds cannot work
    // without one, so for them the error comes here, when a value is set.
    auto* mask = bar.fillGroup ? dynamic_cast<engine::ImageMask*>(bar.fillGroup->mask().get()) : nullptr;
    if (!mask) raiseError(kUnit, "setValue", "the mask kinds need a bar built with a mask");
    return mask;
}

engine::DisplayObject& fillImage(LifeBar& bar, std::size_t segment) {
    // Segments count from 1, so 0 has to be refused before the subtraction below would wrap round.
    if (segment < 1 || segment > bar.fillImages.size())
        raiseError(kUnit, "setValue", "no fill image " + std::to_string(segment));
    return *bar.fillImages[segment - 1];
}

void done(const std::function<void()>& onComplete) {
    if (onComplete) onComplete();
}

// One step: a tween of `object` towards `targets`, filed with the bar's transitions.
void startStep(LifeBar& bar, const Value& object, TablePtr targets, double distance,
               std::function<void()> onComplete) {
    // The distance is in the kind's own unit: position, scale or angle. At speed 0.5 a move of 100
    // takes a time of 200, but a scale from 0.5 to 1 takes 1, so a speed has to suit its kind.
    targets->set("time", bar.stepTime(distance));
    targets->set("transition", bar.transition);
    targets->set("onComplete", Value([onComplete = std::move(onComplete)](const Args&) {
                     // A copy: the completion may drop the tween that holds this function.
                     auto keep = onComplete;
                     done(keep);
                     return Args{};
                 }));
    bar.startTransition(QVTransitionImproved::to(object, targets));
}

// Formats labelFormat's "%s" conversions with the given texts in order ("%%" stays).
std::string formatTexts(const std::string& format, const std::vector<std::string>& texts) {
    // The result is itself a format for the label, which is why "%%" is not reduced here. "%s/%s"
    // with "%d" and "100" becomes "%d/100"; a "%s" with no text left stays as it is.
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == 's' && next < texts.size()) {
                out += texts[next++];
                ++i;
                continue;
            }
            if (format[i + 1] == '%') {
                out += "%%";
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

std::string escapePercent(const std::string& text) {
    // Doubling keeps a percent sign literal once the text is part of a format: "50%" goes in as
    // "50%%".
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '%') out += '%';
    }
    return out;
}

} // namespace

// ---- kinds ----------------------------------------------------------------------------------

void QVLifeBar::moveAnimation(LifeBar& bar, std::size_t segment, double f, bool animated,
                              std::function<void()> onComplete) {
    auto& image = fillImage(bar, segment);
    image.setAnchor(bar.fillAnchorX, bar.fillAnchorY);
    // A straight line between the ends worked out in buildBar: from -200 to 0, a fraction of 0.25
    // puts the image at -150.
    const double x = bar.initialX + f * (bar.finalX - bar.initialX);
    const double y = bar.initialY + f * (bar.finalY - bar.initialY);
    if (!animated) {
        image.setPosition(x, y);
        return done(onComplete);
    }
    // The distance starts where the image is now, so a move cut short by a new value takes only
    // the time for the way left, unless the time is fixed.
    startStep(bar, Value(image.self()), Table::of({{"x", x}, {"y", y}}), std::hypot(x - image.x(), y - image.y()),
              std::move(onComplete));
}

// The segment number is not used, as the fill group has one mask for all its images. The tween is
// given the group with its maskX and maskY keys, not the mask object.
void QVLifeBar::moveMaskAnimation(LifeBar& bar, std::size_t, double f, bool animated,
                                  std::function<void()> onComplete) {
    auto* mask = maskOf(bar);
    const double x = bar.initialX + f * (bar.finalX - bar.initialX);
    const double y = bar.initialY + f * (bar.finalY - bar.initialY);
    if (!animated) {
        mask->maskX = x;
        mask->maskY = y;
        return done(onComplete);
    }
    startStep(bar, Value(bar.fillGroup), Table::of({{"maskX", x}, {"maskY", y}}),
              std::hypot(x - mask->maskX, y - mask->maskY), std::move(onComplete));
}

// The fillScale of the params stands for a full segment, not 1. The image grows away from its
// anchor, so the anchor decides which side stays in place.
void QVLifeBar::scaleFillAnimation(LifeBar& bar, std::size_t segment, double f, bool animated,
                                   std::function<void()> onComplete) {
    auto& image = fillImage(bar, segment);
    const double xs = scaleAt(f, bar.xOrientation, bar.fillXScale);
    const double ys = scaleAt(f, bar.yOrientation, bar.fillYScale);
    if (!animated) {
        image.setXScale(xs);
        image.setYScale(ys);
        return done(onComplete);
    }
    startStep(bar, Value(image.self()), Table::of({{"xScale", xs}, {"yScale", ys}}),
              std::hypot(xs - image.xScale(), ys - image.yScale()), std::move(onComplete));
}

void QVLifeBar::scaleMaskAnimation(LifeBar& bar, std::size_t, double f, bool animated,
                                   std::function<void()> onComplete) {
    auto* mask = maskOf(bar);
    const double xs = scaleAt(f, bar.xOrientation, bar.fillGroupMaskScaleX.value_or(1));
    const double ys = scaleAt(f, bar.yOrientation, bar.fillGroupMaskScaleY.value_or(1));
    if (!animated) {
        mask->maskScaleX = xs;
        mask->maskScaleY = ys;
        return done(onComplete);
    }
    startStep(bar, Value(bar.fillGroup), Table::of({{"maskScaleX", xs}, {"maskScaleY", ys}}),
              std::hypot(xs - mask->maskScaleX, ys - mask->maskScaleY), std::move(onComplete));
}

void QVLifeBar::rotateAnimation(LifeBar& bar, std::size_t segment, double f, bool animated,
                                std::function<void()> onComplete) {
    auto& image = fillImage(bar, segment);
    image.setAnchor(bar.fillAnchorX, bar.fillAnchorY);
    // From -90 to 90, a fraction of 0.5 turns the image to 0. Both angles default to 0, so the
    // params must give at least one for the fill to turn.
    const double angle = bar.initialAngle + f * (bar.finalAngle - bar.initialAngle);
    if (!animated) {
        image.setRotation(angle);
        return done(onComplete);
    }
    startStep(bar, Value(image.self()), Table::of({{"rotation", angle}}), std::abs(angle - image.rotation()),
              std::move(onComplete));
}

const std::map<std::string, LifeBarKind>& QVLifeBar::kinds() {
    // The one list of named kinds: runKind looks names up here and publishGlobals walks it, so a
    // kind added here is both usable and published.
    static const std::map<std::string, LifeBarKind> map{{kLifeBarAnimationMove, moveAnimation},
                                                        {kLifeBarAnimationMoveMask, moveMaskAnimation},
                                                        {kLifeBarAnimationScaleFill, scaleFillAnimation},
                                                        {kLifeBarAnimationScaleMask, scaleMaskAnimation},
                                                        {kLifeBarAnimationRotate, rotateAnimation}};
    return map;
}

void QVLifeBar::publishGlobals() {
    for (const auto& [name, kind] : kinds())
        setGlobal(name, Value(name));
}

// ---- the bar --------------------------------------------------------------------------------

double LifeBar::stepTime(double distance) const {
    // A speed of 0 would divide by zero, so it selects the set time as isFixedTime does. That is
    // 500 for a bar without an animationTime; the labeled defaults give 200.
    if (speed != 0 && !isFixedTime) return distance / speed;
    return animationTime.value_or(500);
}

void LifeBar::runKind(std::size_t segment, double fraction, bool animated, std::function<void()> onComplete) {
    // A function given as `animation` replaces the named kinds. It receives the bar, the segment
    // from 1, the fraction, whether to animate, and a completion. It has to call that completion
    // even when nothing is animated, or the steps after this one and setValue's own completion are
    // not reached.
    if (animation.isFunction()) {
        animation.call({Value(self()), double(segment), fraction, animated,
                        Value([onComplete = std::move(onComplete)](const Args&) {
                            auto keep = onComplete;
                            done(keep);
                            return Args{};
                        })});
        return;
    }
    const auto& known = QVLifeBar::kinds();
    auto found = animation.isString() ? known.find(animation.asString()) : known.end();
    if (found == known.end()) raiseError(kUnit, "setValue", "unknown animation " + injectiveToString(animation));
    found->second(*this, segment, fraction, animated, std::move(onComplete));
}

void LifeBar::setValue(double v, bool animated, const Value& onComplete) {
    // A new value drops the steps of the last one, whose completions must not run on.
    ++serial_;
    cancelAllTransitions();
    // Read before `value` is replaced below, since the direction of the change decides the order
    // of the segments.
    const double previous = value.value_or(0);
    const std::size_t n = fillImages.size();
    std::size_t k = 1;
    double f = 0;
    // With a barValue of 100, 250 gives segment 3 at 0.5, and 200 gives segment 2 at 1, not
    // segment 3 at 0. A value or barValue of 0 or less gives segment 1 at 0.
    if (v > 0 && barValue > 0) {
        k = static_cast<std::size_t>(std::ceil(v / barValue));
        f = (v - double(k - 1) * barValue) / barValue;
    }
    // With 3 segments of 100, 350 would need a fourth, so the last one is shown full. `value`
    // still keeps 350, and the next change is compared with that.
    if (k > n) {
        k = n;
        f = 1;
    }
    value = v;
    runSequence(previous < v, k, f, animated, onComplete);
}

void LifeBar::runSequence(bool rising, std::size_t k, double f, bool animated, const Value& onComplete) {
    const std::size_t n = fillImages.size();
    // The segments set at once, then the ordered steps (segment, fraction), the target's last.
    std::vector<std::pair<std::size_t, double>> steps;
    // A rise fills from the first segment up and a fall empties from the last one down; an
    // unchanged value counts as a fall. With 3 segments of 100, going from 50 to 250 runs (1, 1),
    // (2, 1), (3, 0.5), and going from 250 to 50 runs (3, 0), (2, 0), (1, 0.5).
    if (rising) {
        for (std::size_t i = n; i > k; --i)
            runKind(i, 0, false, {});
        for (std::size_t i = 1; i < k; ++i)
            steps.emplace_back(i, 1);
    } else {
        for (std::size_t i = 1; i < k; ++i)
            runKind(i, 1, false, {});
        for (std::size_t i = n; i > k; --i)
            steps.emplace_back(i, 0);
    }
    steps.emplace_back(k, f);

    // The bar is held weakly so that a waiting step does not keep a removed bar alive. The serial
    // lets a late completion see that a newer setValue or stop has taken over.
    std::weak_ptr<engine::DisplayObject> weak = self();
    const std::uint64_t serial = serial_;
    // Each step's completion holds the chain; the chain holds itself only weakly.
    using Chain = std::function<void(std::size_t)>;
    // A strong hold on itself would be a cycle that is not freed. The local `next` keeps the chain
    // alive through the first step, and afterwards the waiting completion does.
    auto next = std::make_shared<Chain>();
    std::weak_ptr<Chain> weakNext = next;
    *next = [weak, serial, steps, animated, onComplete, weakNext](std::size_t index) {
        auto held = std::static_pointer_cast<LifeBar>(weak.lock());
        if (!held || held->serial_ != serial) return;
        // Reached only after the last step, so a sequence that was replaced or stopped does not
        // call onComplete. With a named kind and no animation the steps run nested in one another,
        // and onComplete is called before setValue returns.
        if (index == steps.size()) {
            if (onComplete.isFunction()) onComplete.call();
            return;
        }
        auto chain = weakNext.lock();
        held->runKind(steps[index].first, steps[index].second, animated, [chain, index]() {
            auto keep = chain;
            (*keep)(index + 1);
        });
    };
    (*next)(0);
}

void LifeBar::stop() {
    // Cancelling covers the tweens filed with the bar; the new serial also silences a completion
    // that a custom animation function calls later.
    ++serial_;
    cancelAllTransitions();
}

void LifeBar::pause() {
    pauseAllTransitions();
}

void LifeBar::resume() {
    resumeAllTransitions();
}

Value LifeBar::get(std::string_view key) const {
    if (key == "value") return value ? Value(*value) : Value();
    if (key == "barValue") return barValue;
    if (key == "totalValue") return totalValue;
    if (key == "speed") return speed;
    if (key == "isFixedTime") return isFixedTime;
    if (key == "animationTime") return animationTime ? Value(*animationTime) : Value();
    return Group::get(key);
}

void LabeledLifeBar::setValue(double v, bool animated, const Value&) {
    // The label goes first because it needs the old `value`, which LifeBar::setValue replaces.
    if (label) {
        if (animated) {
            // The count lasts two thirds of the time a moving fill needs for the same distance at
            // that speed. With a barValue of 100 and a way of 200, a change of 50 is a distance of
            // 100; at speed 1 the label takes about 67 and the fill 100.
            const double delta = v - value.value_or(0);
            const double dx = barValue != 0 ? delta * (finalX - initialX) / barValue : 0;
            const double dy = barValue != 0 ? delta * (finalY - initialY) / barValue : 0;
            const double countTime = speed != 0 ? std::hypot(dx, dy) / (1.5 * speed) : 200;
            label->setValue(v, countTime, 20);
        } else {
            // A count still running would write over the new text, so it is stopped before the
            // value and text are set directly.
            label->stop();
            label->value = v;
            if (auto shown = label->display()) shown->set("text", Value(label->getLabel(v)));
        }
    }
    LifeBar::setValue(v, animated);
}

void LabeledLifeBar::stop() {
    // The label counts apart from the bar's transitions, so both have to be stopped. It may still
    // be empty, as `made` calls stop when building fails early.
    if (label) label->stop();
    LifeBar::stop();
}

void LabeledLifeBar::pause() {
    if (label) label->pause();
    LifeBar::pause();
}

void LabeledLifeBar::resume() {
    if (label) label->resume();
    LifeBar::resume();
}

// ---- construction ---------------------------------------------------------------------------

TablePtr QVLifeBar::lifeBarDefaultParams() {
    // With barValue left at 0, setValue shows the bar empty whatever the value.
    return Table::of({{"fillImages", Value(Table::make())},
                      {"mask", generalResourcesFolder() + "mask_life_bar"},
                      {"initialValue", 0},
                      {"barValue", 0},
                      {"x", 0},
                      {"y", 0},
                      {"fillInset", Value(Table::of({{"left", 0}, {"top", 0}, {"right", 0}, {"bottom", 0}}))},
                      {"fillOffset", Value(xy(0, 0))},
                      {"fillScale", Value(xy(1, 1))},
                      {"maskScale", Value(xy(1, 1))},
                      {"fillAnchorX", 0.5},
                      {"fillAnchorY", 0.5},
                      {"speed", 1},
                      {"orientation", Value(xy(1, 0))},
                      {"animation", kLifeBarAnimationMove},
                      {"transition", "linear"},
                      {"initialAngle", 0},
                      {"finalAngle", 0}});
}

TablePtr QVLifeBar::labeledLifeBarDefaultParams() {
    return Table::of({{"mask", generalResourcesFolder() + "mask_loading_bar"},
                      {"totalValue", 0},
                      {"isFixedTime", false},
                      {"animationTime", 200},
                      {"labelStyle", 1},
                      {"labelOffset", Value(xy(0, 0))},
                      {"labelFormat", "%s/%s"},
                      {"valueLabelFormat", "%d"},
                      {"totalLabelFormat", "%d"},
                      {"anchorX", 0.5},
                      {"anchorY", 0.5}});
}

namespace {

// Builds the bar's parts into `bar` from params with every default filled in.
void buildBar(LifeBar& bar, const TablePtr& params) {
    TablePtr fillDescriptions = params->get("fillImages").tableOr();
    // setValue falls back on segment 1 for an empty bar, so at least one fill image has to exist.
    if (!fillDescriptions || fillDescriptions->length() == 0)
        raiseError(kUnit, "new", "a life bar needs at least one fill image");

    if (Value rp = params->get("fillReferencePoint"); !rp.isNil())
        std::tie(bar.fillAnchorX, bar.fillAnchorY) = convertReferencePointConstantsToAnchor(rp);
    else {
        bar.fillAnchorX = params->get("fillAnchorX").numberOr(0.5);
        bar.fillAnchorY = params->get("fillAnchorY").numberOr(0.5);
    }
    TablePtr fillScale = params->get("fillScale").tableOr(xy(1, 1));
    bar.fillXScale = fillScale->get("x").numberOr(1);
    bar.fillYScale = fillScale->get("y").numberOr(1);

    // Background, fill group and foreground are inserted in this order, and later children are
    // drawn over earlier ones, so the fill lies between the two.
    if (Value description = params->get("backgroundImage"); !description.isNil()) {
        bar.background = QVStyle::newImage(description);
        if (bar.background) {
            bar.insert(bar.background);
            bar.background->setPosition(0, 0);
        }
    }

    bar.fillGroup = std::make_shared<engine::Group>();
    double fillWidth = 0, fillHeight = 0;
    for (const Value& description : fillDescriptions->listValues()) {
        DisplayObjectPtr image = QVStyle::newImage(description);
        if (!image) raiseError(kUnit, "new", "a fill image could not be made from " + injectiveToString(description));
        image->setAnchor(bar.fillAnchorX, bar.fillAnchorY);
        image->setXScale(bar.fillXScale);
        image->setYScale(bar.fillYScale);
        image->setPosition(0, 0);
        bar.fillGroup->insert(image);
        bar.fillImages.push_back(image);
        // Measured after scaling, so that the way worked out below fits the fill as shown. Each
        // image overwrites the size of the one before, so the last one sets the way for all
        // segments.
        fillWidth = image->contentWidth();
        fillHeight = image->contentHeight();
    }

    if (Value mask = params->get("mask"); mask.isString()) {
        if (auto imageMask = engine::newMask(mask.asString())) {
            TablePtr maskScale = params->get("maskScale").tableOr(xy(1, 1));
            bar.fillGroupMaskScaleX = maskScale->get("x").numberOr(1);
            bar.fillGroupMaskScaleY = maskScale->get("y").numberOr(1);
            imageMask->maskScaleX = *bar.fillGroupMaskScaleX;
            imageMask->maskScaleY = *bar.fillGroupMaskScaleY;
            bar.fillGroup->setMask(imageMask);
        } else {
            printWarning(kUnit, "new", "the mask " + mask.asString() + " could not be loaded; the bar has none");
        }
    }

    TablePtr offset = params->get("fillOffset").tableOr(xy(0, 0));
    bar.fillGroup->setPosition(offset->get("x").numberOr(0), offset->get("y").numberOr(0));
    bar.insert(bar.fillGroup);
    if (Value description = params->get("foregroundImage"); !description.isNil()) {
        bar.foreground = QVStyle::newImage(description);
        if (bar.foreground) {
            bar.insert(bar.foreground);
            bar.foreground->setPosition(0, 0);
        }
    }

    TablePtr orientation = params->get("orientation").tableOr(xy(1, 0));
    bar.xOrientation = orientation->get("x").numberOr(0);
    bar.yOrientation = orientation->get("y").numberOr(0);
    TablePtr inset = params->get("fillInset").tableOr(Table::make());
    // A positive orientation starts the fill a full width further left, a negative one further
    // right. For a width of 200, insets of 4 left and right and orientation 1, initialX is 4 - 200
    // = -196 and finalX is -4.
    bar.initialX = inset->get("left").numberOr(0);
    bar.finalX = -inset->get("right").numberOr(0);
    if (bar.xOrientation > 0) bar.initialX -= fillWidth;
    if (bar.xOrientation < 0) bar.initialX += fillWidth;
    bar.initialY = inset->get("top").numberOr(0);
    bar.finalY = -inset->get("bottom").numberOr(0);
    if (bar.yOrientation > 0) bar.initialY -= fillHeight;
    if (bar.yOrientation < 0) bar.initialY += fillHeight;

    bar.barValue = params->get("barValue").numberOr(0);
    bar.totalValue = params->get("totalValue");
    bar.initialAngle = params->get("initialAngle").numberOr(0);
    bar.finalAngle = params->get("finalAngle").numberOr(0);
    bar.speed = params->get("speed").numberOr(1);
    bar.isFixedTime = params->get("isFixedTime").truthy();
    if (Value t = params->get("animationTime"); t.isNumber()) bar.animationTime = t.asNumber();
    bar.animation = params->get("animation");
    bar.transition = params->get("transition").stringOr("linear");
    QVTransitionImproved::addImprovedTransitionControlsToTable(bar);
    bar.setPosition(params->get("x").numberOr(0), params->get("y").numberOr(0));
}

template <class Bar>
std::shared_ptr<Bar> made(const std::function<void(Bar&)>& build) {
    auto bar = std::make_shared<Bar>();
    engine::insertIntoParentOrStage(nullptr, bar);
    try {
        build(*bar);
    } catch (...) {
        rethrowFiberUnwind();
        // The bar is already in the display tree here, so a failed build has to be undone: stop
        // ends running tweens before removeSelf takes out the bar with the parts it has so far.
        bar->stop();
        bar->removeSelf();
        throw;
    }
    return bar;
}

} // namespace

LifeBarPtr QVLifeBar::new_(TablePtr params) {
    // The defaults are filled into a copy, so the caller's table stays as it was.
    params = QVTable::insertDefaultKeys(params ? params->deepCopy() : nullptr, lifeBarDefaultParams());
    return made<LifeBar>([&](LifeBar& bar) {
        buildBar(bar, params);
        bar.setValue(params->get("initialValue").numberOr(0));
    });
}

LabeledLifeBarPtr QVLifeBar::newLabeled(TablePtr params) {
    // Defaults fill only the keys that are missing, so the labeled ones have to go in before the
    // plain ones; the other way round the plain bar's mask would be used.
    params = QVTable::insertDefaultKeys(params ? params->deepCopy() : nullptr, labeledLifeBarDefaultParams());
    params = QVTable::insertDefaultKeys(params, lifeBarDefaultParams());
    return made<LabeledLifeBar>([&](LabeledLifeBar& bar) {
        buildBar(bar, params);
        // The plain bar shows the initial value once before the label exists.
        bar.LifeBar::setValue(params->get("initialValue").numberOr(0));

        // The total is formatted once and becomes fixed text in the pattern, leaving the value as
        // the only conversion. With the default formats and a total of 100 the pattern is
        // "%d/100", and a value of 40 reads "40/100". A later change of totalValue does not reach
        // the label.
        const std::string total =
            formatOneNumber(params->get("totalLabelFormat").stringOr("%d"), params->get("totalValue").numberOr(0));
        const std::string pattern = formatTexts(params->get("labelFormat").stringOr("%s/%s"),
                                                {params->get("valueLabelFormat").stringOr("%d"), escapePercent(total)});
        auto labelParams = Table::of({{"style", params->get("labelStyle")}, {"value", 0}, {"stringFormat", pattern}});
        // Here anchorX and anchorY belong to the label, as the fill has its own pair; a
        // labelReferencePoint overrides them.
        if (Value rp = params->get("labelReferencePoint"); !rp.isNil()) {
            auto [ax, ay] = convertReferencePointConstantsToAnchor(rp);
            labelParams->set("anchorX", ax);
            labelParams->set("anchorY", ay);
        } else {
            labelParams->set("anchorX", params->get("anchorX").numberOr(0.5));
            labelParams->set("anchorY", params->get("anchorY").numberOr(0.5));
        }
        TablePtr labelOffset = params->get("labelOffset").tableOr(xy(0, 0));
        labelParams->set("x", labelOffset->get("x").numberOr(0));
        labelParams->set("y", labelOffset->get("y").numberOr(0));
        bar.label = QVStyle::newUpdatableText(labelParams);
        if (auto shown = bar.label->display()) bar.insert(shown);
        bar.labelFormat = params->get("labelFormat").stringOr("%s/%s");
        // The label was made with the value 0, so the initial value is set again through the
        // labeled setValue to bring its text up to date.
        bar.setValue(params->get("initialValue").numberOr(0));
    });
}

} // namespace qv
