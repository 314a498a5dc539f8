/*
 * Scrolls a strip freely by passing drags, jumps and coasting through one pending content offset,
 * toPos. Offsets are negated scroll positions: position 120 is offset -120. A drag writes toPos;
 * enterFrame takes it, has applyVelocity update the speed or supply a coasting target, clamps it,
 * moves the content, refreshes the loaded pages and reports. Velocity is the new target minus
 * oldPos, so code that jumps the content must set both, as setScrollPosition does.
 */
#include "qvlibrary/QVWidget/ScrollPages/Controllers/LineMosaicScroll.hpp"

#include "qvlibrary/QVAssert.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

namespace qv {

using engine::Args;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr double kFriction = 0.92;
constexpr double kVelocityCutOff = 1.6;

// The content offset of the configured startPosition, when there is one.
std::optional<double> startOffset(const TablePtr& config) {
    Value start = config->get("startPosition");
    if (!start.isNumber()) return std::nullopt;
    return -start.asNumber();
}

} // namespace

std::shared_ptr<LineMosaicScroll> LineMosaicScroll::new_(ScrollPages& scrollPages, const TablePtr& config) {
    auto controller = std::make_shared<LineMosaicScroll>();
    controller->initialise(scrollPages, config, 0, 0);
    return controller;
}

void LineMosaicScroll::initialise(ScrollPages& scrollPages, const TablePtr& configuration, double shiftX,
                                  double shiftY) {
    construct(scrollPages, configuration, &scrollPages, shiftX, shiftY);
    vel = 0;
    const std::optional<double> start = startOffset(config);
    oldPos = start.value_or(0);
    if (start) toPos = start;
}

void LineMosaicScroll::libraryStart() {
    firstUpdate = true;
    vel = 0;
    oldPos = startOffset(config).value_or(0);
    attachTouchHandler();
    attachFrameStep();
    enterFrame();
    // enterFrame returns early when a touch or move is on and no target is pending, so the visible
    // pages are also loaded directly.
    model->loadVisiblePages();
}

void LineMosaicScroll::applyVelocity(std::optional<double>& target) {
    if (startPos || animatingContent) {
        if (target) {
            vel = *target - oldPos;
            oldPos = *target;
        }
        return;
    }
    // From a speed of 2 the next frames move 1.84, 1.69 and 1.56; that last value is under the
    // cut-off, so the following frame gets 0, its target equals the present offset, and enterFrame
    // does nothing.
    if (std::abs(vel) > kVelocityCutOff)
        vel *= kFriction;
    else
        vel = 0;
    if (!target) target = contentOffset() + vel;
}

void LineMosaicScroll::enterFrame() {
    std::optional<double> target = toPos;
    applyVelocity(target);
    if (!target || (*target == contentOffset() && !firstUpdate)) return;
    firstUpdate = false;
    toPos.reset();
    // A view of 480 over a strip of 1000 gives the range -520 to 0. A strip of 300 would give
    // +180; the min pins it to 0 and keeps clamp's bounds in order.
    const double lower = std::min(0.0, scrollSize() - model->totalScrollableSize);
    const double offset = std::clamp(*target, lower, 0.0);
    setContentOffset(offset);
    model->unloadInvisiblePages();
    model->loadVisiblePages();
    report(-offset);
}

void LineMosaicScroll::setScrollPosition(double position) {
    oldPos = -position;
    toPos = -position;
    vel = 0;
    if (running_) enterFrame();
}

void LineMosaicScroll::beginTouch(const TablePtr& event) {
    takeFocus(event);
    startPos = contentOffset();
    startTouchPos = touchCoordinate(event);
    setScrollPosition(getScrollPosition());
}

Value LineMosaicScroll::touch(const TablePtr& event) {
    const std::string phase = event->get("phase").stringOr("");
    if (phase == "began") {
        beginTouch(event);
    } else if (phase == "moved") {
        // A touch handed over by an object on a page, or begun while the area ignored it, starts
        // its drag where the finger is now.
        if (!startPos) beginTouch(event);
        // Measured from the start of the touch, so steps do not add up errors: begun at offset
        // -200 with the finger at 300, a finger at 260 asks for -240.
        toPos = *startPos + touchCoordinate(event) - *startTouchPos;
    } else if (phase == "ended" || phase == "cancelled") {
        releaseFocus();
        // vel is left as it is: once startPos is empty, applyVelocity lets the content coast on
        // with it.
        startPos.reset();
        startTouchPos.reset();
    }
    return true;
}

void LineMosaicScroll::moveCompleted(double) {
    // applyVelocity has been tracking the move's own speed; without this reset the content would
    // coast on after the move ends.
    vel = 0;
    animatingContent = false;
}

void LineMosaicScroll::moveCancelled() {
    vel = 0;
    animatingContent = false;
}

PagePosition LineMosaicScroll::builderTarget(std::size_t index) const {
    if (index < 1 || index > model->builders.size())
        raiseError(typeName(), "getPositionOfBuilderInModel",
                   "no builder at position " + std::to_string(index));
    return model->getTargetPositionForBuilder(model->builders[index - 1]);
}

PagePosition LineMosaicScroll::getPositionOfBuilderInModel(std::size_t index) const {
    PagePosition position = builderTarget(index);
    // The model gives the centre: centre 150 with size 100 gives the leading edge 100.
    position.scrollCoord -= builderSize(model->builders[index - 1], scrollableCoord) / 2;
    return position;
}

void LineMosaicScroll::transitionAllPagesToTargetPosition(const PageMoveParams& params) {
    movePages(params, countsPageMoves());
}

Value LineMosaicScroll::newTouchListenerForObjects(const Value& listener) {
    // Held weakly, so a listener that outlives the controller still calls the caller's function
    // but no longer touches the scroller.
    std::weak_ptr<LineMosaicScroll> weak = std::static_pointer_cast<LineMosaicScroll>(shared_from_this());
    Value stopping = Value([weak, listener](const Args& args) -> Args {
        TablePtr event = args.size() > 1 ? args[1].tableOr() : nullptr;
        if (auto controller = weak.lock(); controller && event && event->get("phase") == Value("began"))
            controller->setScrollPosition(controller->getScrollPosition());
        return listener.isFunction() ? listener.call(args) : Args{};
    });
    return ScrollPagesController::newTouchListenerForObjects(stopping);
}

} // namespace qv
