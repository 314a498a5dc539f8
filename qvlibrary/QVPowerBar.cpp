/*
 * Builds a bar with a moving marker and drives that marker leg by leg. new_ works out the two ends
 * of the travel from the background's place and size; start hands over to nextLeg, which launches
 * one transition whose completion calls nextLeg again or ends the run. Runs are told apart by
 * serial_, which start and stop raise so that a completion from an earlier run does nothing. The
 * value is not stored: getValue derives it from where the marker stands.
 */
#include "qvlibrary/QVPowerBar.hpp"

#include "engine/core/Events.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVFiberUnwind.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVTable.hpp"
#include "qvlibrary/QVTransitionImproved.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kUnit = "QVPowerBar";

TablePtr emptyImageSpec() {
    return Table::of({{"imageSheet", ""}, {"sheetInfo", ""}, {"name", ""}});
}

// The two ends of one axis: start and end for a background of `size` at `position`.
std::pair<double, double> axisEnds(double position, double size, double orientation, double insetStart,
                                   double insetEnd) {
    // Only the sign of orientation counts. With position 100, size 200, insets 10 and 20 and
    // orientation 1, start is 110 - 100 = 10 and end is 80 + 100 = 180. With orientation 0 the
    // size plays no part, so without insets both ends fall on position and the axis adds no
    // travel.
    double start = position + insetStart, end = position - insetEnd;
    if (orientation > 0) {
        start -= size / 2;
        end += size / 2;
    } else if (orientation < 0) {
        start += size / 2;
        end -= size / 2;
    }
    return {start, end};
}

} // namespace

// Built anew on each call, which lets new_ remove keys from the result without changing the
// defaults of the next bar.
TablePtr QVPowerBar::powerBarDefaultParams() {
    return Table::of({{"backgroundImage", Value(emptyImageSpec())},
                      {"markerImage", Value(emptyImageSpec())},
                      {"markerInsetLeft", 0},
                      {"markerInsetTop", 0},
                      {"markerInsetRight", 0},
                      {"markerInsetBottom", 0},
                      {"speed", 0.25},
                      {"animationTimes", 10},
                      {"orientation", Value(Table::of({{"x", 0}, {"y", 1}}))}});
}

void PowerBar::report(const char* phase) {
    dispatchRuntimeEvent(
        engine::makeEvent(kPowerBarEvent, {{"target", Value(self())}, {"phase", phase}, {"value", getValue()}}));
}

void PowerBar::animateMarker(double x, double y, std::function<void()> onComplete) {
    // The time follows the distance, so a short settling leg moves at the same pace as a full one:
    // 100 units at speed 0.25 take a time of 400. A speed of 0 gives time 0 instead of a division
    // by zero.
    const double distance = std::hypot(x - marker->x(), y - marker->y());
    auto tween = QVTransitionImproved::to(
        Value(marker), Table::of({{"x", x},
                                  {"y", y},
                                  {"time", speed != 0 ? distance / speed : 0},
                                  {"transition", "linear"},
                                  {"onComplete", Value([onComplete = std::move(onComplete)](const Args&) {
                                       // A copy: the completion may drop the tween holding this.
                                       auto keep = onComplete;
                                       // The completion is optional, and calling an empty
                                       // std::function would throw.
                                       if (keep) keep();
                                       return Args{};
                                   })}}));
    startTransition(tween);
}

void PowerBar::start(std::optional<double> finalCount, std::optional<double> finalValue) {
    ++serial_;
    legsLeft_ = animationTimes;
    towardsEnd_ = true;
    finalCount_ = finalCount;
    finalValue_ = finalValue;
    nextLeg(true);
}

void PowerBar::startWithValue(std::optional<double> value, double animationCount) {
    // With animationTimes 10 and animationCount 3, finalCount is 7: legs run while 10, 9 and 8 are
    // left, then the marker settles. A count of 0 settles at once.
    start(animationTimes - animationCount, value);
}

void PowerBar::nextLeg(bool first) {
    std::weak_ptr<engine::DisplayObject> weak = self();
    const std::uint64_t serial = serial_;
    auto continuation = [weak, serial](bool settle) {
        return [weak, serial, settle]() {
            auto bar = std::static_pointer_cast<PowerBar>(weak.lock());
            // The bar may be gone, or start or stop may have been called since this leg was
            // launched; either way the leg must not continue the run.
            if (!bar || bar->serial_ != serial) return;
            if (settle)
                bar->stop();
            else
                bar->nextLeg(false);
        };
    };
    // Tested before the legs left, so a finalCount of 0 still settles on the value. The match is
    // exact: a finalCount that counting down by 1 does not hit is passed by, and the run ends when
    // the legs run out.
    if (finalCount_ && legsLeft_ == *finalCount_) {
        if (finalValue_) {
            auto [x, y] = getMarkerPositionForValue(*finalValue_);
            animateMarker(x, y, continuation(true));
        } else {
            stop();
        }
    } else if (legsLeft_ > 0) {
        const double x = towardsEnd_ ? finalX : initialX;
        const double y = towardsEnd_ ? finalY : initialY;
        // Direction and count change before the leg is launched, so its completion already finds
        // the state for the following leg.
        towardsEnd_ = !towardsEnd_;
        legsLeft_ -= 1;
        animateMarker(x, y, continuation(false));
    } else {
        stop();
    }
    if (first) report("start");
}

void PowerBar::stop() {
    // Raised before cancelling, so a completion that still arrives cannot launch another leg.
    ++serial_;
    cancelAllTransitions();
    report("stop");
}

// Leaves serial_ alone, so the held leg's completion stays valid and the run goes on after resume.
void PowerBar::pause() {
    pauseAllTransitions();
    report("pause");
}

void PowerBar::resume() {
    resumeAllTransitions();
    report("resume");
}

void PowerBar::reset() {
    marker->setPosition(initialX, initialY);
}

void PowerBar::setValue(double value) {
    auto [x, y] = getMarkerPositionForValue(value);
    marker->setPosition(x, y);
}

double PowerBar::getValue() const {
    // For a travel of 200 with the marker 150 short of the end, the result is 100 * 50 / 200 = 25.
    // The division needs two distinct ends, which new_ insists on.
    const double d = std::hypot(finalX - initialX, finalY - initialY);
    const double m = std::hypot(finalX - marker->x(), finalY - marker->y());
    return 100 * std::min(1.0, std::abs((d - m) / d));
}

std::pair<double, double> PowerBar::getMarkerPositionForValue(double value) const {
    return {initialX + (finalX - initialX) * value / 100, initialY + (finalY - initialY) * value / 100};
}

Value PowerBar::get(std::string_view key) const {
    if (key == "value") return getValue();
    if (key == "speed") return speed;
    if (key == "animationTimes") return animationTimes;
    return Group::get(key);
}

PowerBarPtr QVPowerBar::new_(TablePtr params) {
    // A given image is taken whole: the empty sheet names of the default image merged into a
    // file image would make it a sheet frame of no sheet.
    TablePtr defaults = powerBarDefaultParams();
    if (params)
        for (const char* key : {"backgroundImage", "markerImage"})
            if (!params->get(key).isNil()) defaults->remove(key);
    // The defaults are filled into a deep copy, so the caller's table stays as it was given.
    params = QVTable::insertDefaultKeys(params ? params->deepCopy() : nullptr, defaults);
    auto bar = std::make_shared<PowerBar>();
    engine::insertIntoParentOrStage(nullptr, bar);
    try {
        bar->background = QVStyle::newImage(params->get("backgroundImage"));
        if (!bar->background) raiseError(kUnit, "new", "the background image could not be made");
        bar->insert(bar->background);
        const double w = bar->background->contentWidth(), h = bar->background->contentHeight();
        TablePtr orientation = params->get("orientation").tableOr(Table::make());
        std::tie(bar->initialX, bar->finalX) =
            axisEnds(bar->background->x(), w, orientation->get("x").numberOr(0),
                     params->get("markerInsetLeft").numberOr(0), params->get("markerInsetRight").numberOr(0));
        std::tie(bar->initialY, bar->finalY) =
            axisEnds(bar->background->y(), h, orientation->get("y").numberOr(0),
                     params->get("markerInsetTop").numberOr(0), params->get("markerInsetBottom").numberOr(0));
        if (bar->initialX == bar->finalX && bar->initialY == bar->finalY)
            raiseError(kUnit, "new", "the marker's start and end points coincide: give an orientation or insets");

        bar->marker = QVStyle::newImage(params->get("markerImage"));
        if (!bar->marker) raiseError(kUnit, "new", "the marker image could not be made");
        bar->insert(bar->marker);
        bar->speed = params->get("speed").numberOr(0.25);
        Value times = params->get("animationTimes");
        // A value that is not a number gives a single leg, not the default of 10.
        bar->animationTimes = times.isNumber() ? times.asNumber() : 1;
        QVTransitionImproved::addImprovedTransitionControlsToTable(*bar);
        bar->reset();
    } catch (...) {
        rethrowFiberUnwind();
        // The bar was put into the display tree before its images were made, so a failed build has
        // to take it out again.
        bar->removeSelf();
        throw;
    }
    return bar;
}

} // namespace qv
