/*
 * Runs the inherited drag and coast, then aligns the content with a builder once it rests. Each
 * frame enterFrame either applies a new target through the rubber band or, when the target equals
 * the present offset and the velocity is 0, calls snap. snap picks the builder, records it in
 * focusedIndex and starts a move; snappingContent stays set until one of that move's hooks or
 * libraryStop clears it, and meanwhile touches, focus requests and the velocity rule are bypassed.
 */
#include "qvlibrary/QVWidget/ScrollPages/Controllers/LineMosaicSnapScroll.hpp"

#include "engine/core/Value.hpp"
#include "qvlibrary/QVAssert.hpp"

#include <algorithm>
#include <cmath>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

std::shared_ptr<LineMosaicSnapScroll> LineMosaicSnapScroll::new_(ScrollPages& scrollPages,
                                                                 const TablePtr& config) {
    auto controller = std::make_shared<LineMosaicSnapScroll>();
    TablePtr shift = config ? config->get("touchAreaOffset").tableOr() : nullptr;
    controller->initialise(scrollPages, config, shift ? shift->get("x").numberOr(0) : 0,
                           shift ? shift->get("y").numberOr(0) : 0);
    controller->focusedIndex = std::max<std::size_t>(1, controller->configuredCount("focusedIndex"));
    controller->leftFocusOffset = controller->configuredCount("leftFocusOffset");
    controller->rightFocusOffset = controller->configuredCount("rightFocusOffset");
    if (controller->leftFocusOffset != controller->rightFocusOffset)
        raiseAssertion("LineMosaicSnapScroll :: Error known issue when leftFocusOffset and rightFocusOffset "
                       "are different");
    return controller;
}

void LineMosaicSnapScroll::libraryStop() {
    LineMosaicScroll::libraryStop();
    snappingContent = false;
}

Value LineMosaicSnapScroll::touch(const TablePtr& event) {
    // No drag loses its end here: snap refuses to start while startPos is set, so a touch ignored
    // during a snap is one that never began a drag.
    if (snappingContent) return true;
    return LineMosaicScroll::touch(event);
}

void LineMosaicSnapScroll::enterFrame() {
    std::optional<double> target = toPos;
    if (!snappingContent) applyVelocity(target);
    const double offset = contentOffset();
    if (target && (*target != offset || firstUpdate)) {
        firstUpdate = false;
        // While a move runs toPos stays set; otherwise it is used once, so that the next frame can
        // coast or come to rest.
        if (!animatingContent) toPos.reset();
        // The free range, narrowed by the builders that can never be focused and the border.
        double upper = 0, lower = 0;
        const auto& builders = model->builders;
        if (!builders.empty()) {
            double leading = 0, trailing = 0;
            for (std::size_t i = 0; i < std::min(leftFocusOffset, builders.size()); ++i)
                leading += builderSize(builders[i], scrollableCoord);
            for (std::size_t i = 0; i < std::min(rightFocusOffset, builders.size()); ++i)
                trailing += builderSize(builders[builders.size() - 1 - i], scrollableCoord);
            const double border = config->get("borderOffset").numberOr(0);
            // For a strip of 1000 with one builder of 100 excluded at each end and a border of 20,
            // upper is -120 and lower is -880.
            upper = -trailing - border;
            lower = leading + border - model->totalScrollableSize;
        }
        // The rubber band: 100 units asked beyond a bound show 20.
        double t = *target;
        if (t <= lower) {
            t = lower - 2 * std::sqrt(lower - t);
            // Coasting ends at the bound. On the next frame without a held touch the target equals
            // the stretched offset, and the snap pulls the content back into line.
            vel = 0;
        } else if (t > upper) {
            t = upper + 2 * std::sqrt(t - upper);
            vel = 0;
        }
        setContentOffset(t);
        model->unloadInvisiblePages();
        model->loadVisiblePages();
        report(-t);
    } else if (target && *target == offset && vel == 0) {
        // At rest this runs every frame; snap itself returns when a touch or move is on or the
        // content is already aligned.
        snap(std::nullopt);
    }
}

void LineMosaicSnapScroll::snap(std::optional<std::size_t> index) {
    const std::size_t n = model->builders.size();
    if (startPos || animatingContent || snappingContent || n == 0) return;
    std::size_t focus =
        index ? *index : model->getBuilderIndexForPositionClamped(contentOffset()).value_or(1);
    // With 10 builders and offsets of 2, focus 1 becomes 3 and focus 10 becomes 8. Testing
    // rightFocusOffset against n first keeps the unsigned subtraction from wrapping.
    if (focus <= 1 + leftFocusOffset) focus = std::min(1 + leftFocusOffset, n);
    if (rightFocusOffset < n && focus >= n - rightFocusOffset)
        focus = std::max<std::size_t>(1, n - rightFocusOffset);
    else if (rightFocusOffset >= n)
        focus = 1;
    focusedIndex = focus;
    const double target = getPositionOfBuilderInModel(focus).scrollCoord;
    if (getScrollPosition() == target) return;
    playSnapSound();
    // Set before startMove, so that a hook called during that call would still have the last word.
    snappingContent = true;
    std::weak_ptr<LineMosaicSnapScroll> weak =
        std::static_pointer_cast<LineMosaicSnapScroll>(shared_from_this());
    Value clearSnap = Value([weak](const Args&) -> Args {
        if (auto controller = weak.lock()) controller->snappingContent = false;
        return {};
    });
    MoveParams move;
    move.pos = -target;
    move.transitionParams = Table::of({{"transition", "inOutSine"}});
    move.onComplete = clearSnap;
    // A snap whose move is cancelled (replaced by a caller's move, or the controller stopped)
    // must not leave the wheel ignoring touches.
    move.onCancel = clearSnap;
    startMove(move);
}

void LineMosaicSnapScroll::focusOnItem(long long index) {
    if (snappingContent) return;
    const auto clamped = clampToBuilders(index);
    if (!clamped || *clamped == focusedIndex) return;
    focusedIndex = *clamped;
    // If a held touch or a running move makes snap refuse, the request is not queued: the next
    // snap at rest chooses its builder from the content offset and overwrites focusedIndex.
    snap(clamped);
}

PagePosition LineMosaicSnapScroll::getPositionOfBuilderInModel(std::size_t index) const {
    // Keeps the centre, unlike the base class: snap negates it as the move's offset, which puts
    // the centre on the origin.
    return builderTarget(index);
}

Value LineMosaicSnapScroll::newTouchListenerForObjects(const Value& listener) {
    // Bypasses the LineMosaicScroll version, so a touch on an object does not call
    // setScrollPosition, which would overwrite toPos even during a snap.
    return ScrollPagesController::newTouchListenerForObjects(listener);
}

} // namespace qv
