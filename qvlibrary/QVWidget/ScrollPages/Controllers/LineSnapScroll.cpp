/*
 * Pages through builders one at a time: a drag moves the content, and its release may step
 * focusedIndex before the content glides to the focused leading edge. Touches and focusOnItem only
 * record state (toPos, focusedIndex, needsSnap); enterFrame applies it and starts the snap once no
 * touch is held and no move runs. During a snap the touch area is detached and locked, and endSnap
 * or libraryStop has to undo the lock.
 */
#include "qvlibrary/QVWidget/ScrollPages/Controllers/LineSnapScroll.hpp"

#include "qvlibrary/QVTouchLocker.hpp"

#include <algorithm>
#include <cmath>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr double kStepDistance = 50;

} // namespace

std::shared_ptr<LineSnapScroll> LineSnapScroll::new_(ScrollPages& scrollPages, const TablePtr& config) {
    auto controller = std::make_shared<LineSnapScroll>();
    controller->touchGroup = std::make_shared<engine::Group>();
    scrollPages.insert(1, controller->touchGroup);
    controller->construct(scrollPages, config, controller->touchGroup.get());
    controller->focusedIndex = std::max<std::size_t>(1, controller->configuredCount("focusedIndex"));
    controller->setScrollEnabled(true);
    return controller;
}

// Needs at least one builder, which both callers check first. The clamp covers a focusedIndex
// beyond the present count without changing the field. Centre 480 with size 320 gives the edge
// 320.
double LineSnapScroll::focusedLeadingEdge() const {
    const auto& builders = model->builders;
    const std::size_t index = std::clamp<std::size_t>(focusedIndex, 1, builders.size());
    const TablePtr& builder = builders[index - 1];
    return model->getTargetPositionForBuilder(builder).scrollCoord -
           builderSize(builder, scrollableCoord) / 2;
}

void LineSnapScroll::libraryStart() {
    attachTouchHandler();
    attachFrameStep();
    animatingContent = false;
    needsSnap = false;
    dirtyPosition = false;
    if (!model->builders.empty()) setContentOffset(-focusedLeadingEdge());
    model->unloadInvisiblePages();
    model->loadVisiblePages();
}

void LineSnapScroll::libraryStop() {
    ScrollPagesController::libraryStop();
    needsSnap = false;
    dirtyPosition = false;
    animatingContent = false;
    // A snap cut short by the stop leaves no lock behind; its cancel hook, which comes after
    // this, finds the snap over already.
    ++snapSerial_;
    QVTouchLocker::unlockTouch(*touchGroup);
}

void LineSnapScroll::endTouch() {
    releaseFocus();
    startPos.reset();
    startTouchPos.reset();
    // Drops a drag offset that no frame has applied yet, so the snap starts from what is on
    // screen.
    toPos.reset();
}

Value LineSnapScroll::touch(const TablePtr& event) {
    if (!isScrollEnabled) return true;
    const std::string phase = event->get("phase").stringOr("");
    if (phase == "began" || (phase == "moved" && !startPos)) {
        takeFocus(event);
        startPos = contentOffset();
        startTouchPos = touchCoordinate(event);
    }
    if (phase == "moved") {
        toPos = *startPos + touchCoordinate(event) - *startTouchPos;
    } else if (phase == "ended") {
        if (startPos) {
            const double d = touchCoordinate(event) - *startTouchPos;
            // A finger moved by -80 takes focus 3 to 4, and by +80 to 2. At 50 or less the focus
            // stays, and the needsSnap set by the drag's frames brings the content back.
            if (std::abs(d) > kStepDistance)
                focusOnItem(d > 0 ? static_cast<long long>(focusedIndex) - 1
                                  : static_cast<long long>(focusedIndex) + 1);
        }
        endTouch();
    } else if (phase == "cancelled") {
        endTouch();
    }
    return true;
}

void LineSnapScroll::enterFrame() {
    if (toPos) {
        setContentOffset(*toPos);
        if (!animatingContent) {
            // Only drag offsets ask for a snap; a move's own steps must not, or each move would be
            // followed by another.
            needsSnap = true;
            dirtyPosition = true;
            toPos.reset();
        }
        report(-contentOffset());
        model->unloadInvisiblePages();
        model->loadVisiblePages();
    }
    if (!startTouchPos && !animatingContent && needsSnap) snap();
}

void LineSnapScroll::snap() {
    // Cleared before the empty check, so a pager without builders does not try again every frame.
    needsSnap = false;
    if (model->builders.empty()) return;
    detachTouchHandler();
    QVTouchLocker::lockLocalTouch(*touchGroup);
    playSnapSound();
    // Each snap has its own number. If snap 4's hook arrives when the serial is already 5, it does
    // nothing and cannot unlock the touch area under the newer snap.
    const std::uint64_t serial = ++snapSerial_;
    std::weak_ptr<LineSnapScroll> weak = std::static_pointer_cast<LineSnapScroll>(shared_from_this());
    Value finish = Value([weak, serial](const Args&) -> Args {
        if (auto controller = weak.lock(); controller && controller->snapSerial_ == serial)
            controller->endSnap();
        return {};
    });
    MoveParams move;
    move.pos = -focusedLeadingEdge();
    move.transitionParams = Table::of({{"transition", "inOutSine"}});
    move.onComplete = finish;
    // A cancelled snap restores the touch area as well, or the pager would stay locked.
    move.onCancel = finish;
    startMove(move);
    dirtyPosition = true;
}

void LineSnapScroll::endSnap() {
    QVTouchLocker::unlockTouch(*touchGroup);
    // A stopped controller must not get its touch handler back; libraryStart attaches it.
    if (running_) attachTouchHandler();
}

void LineSnapScroll::focusOnItem(long long index) {
    const auto clamped = clampToBuilders(index);
    if (!clamped || *clamped == focusedIndex) return;
    focusedIndex = *clamped;
    // The move itself waits for enterFrame, so a request made during a touch or a move is kept
    // until that is over.
    needsSnap = true;
    dirtyPosition = true;
}

void LineSnapScroll::moveCompleted(double finalOffset) {
    setContentOffset(finalOffset);
    // With animatingContent false, a leftover toPos would pass for a drag in the next frame, set
    // needsSnap and start another snap, again and again.
    toPos.reset();
    animatingContent = false;
    dirtyPosition = false;
}

void LineSnapScroll::moveCancelled() {
    // focusedIndex is kept, so a later snap still heads for the same item.
    animatingContent = false;
}

} // namespace qv
