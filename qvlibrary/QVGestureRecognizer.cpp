/*
 * Turns the touch events of a parent object into one reported gesture per recognition. The
 * listener writes a gesture name into the event record itself and stores that record under the
 * touch id; the analysis then compares the stored records and either reports, waits or resets. The
 * flag startRecognizing gates all recording: a touch going down inside the group sets it, and a
 * report or a reset clears it. Focus is tracked separately in touchIDs, so that stop can release
 * touches that are still down.
 */
#include "qvlibrary/QVGestureRecognizer.hpp"

#include "engine/display/Runtime.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVTable.hpp"

#include <algorithm>
#include <cmath>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kUnit = "QVGestureRecognizer";

bool isEnd(const Value& phase) {
    return phase == Value("ended") || phase == Value("cancelled");
}

double number(const TablePtr& event, const char* key) {
    return event->get(key).numberOr(0);
}

} // namespace

GestureRecognizerPtr QVGestureRecognizer::new_(const TablePtr& given) {
    TablePtr params = QVTable::insertDefaultKeys(given, Table::of({{"minHorizontalDeltaForSwipe", 30},
                                                                   {"verticalLimitForHorizontalSwipe", 20},
                                                                   {"minVerticaDeltaForSwipe", 30},
                                                                   {"horizontalLimitForVerticalSwipe", 20},
                                                                   {"deltaLimitForTap", 10}}));
    auto recognizer = std::make_shared<GestureRecognizer>();
    recognizer->group = params->get("group").asObjectOf<engine::DisplayObject>();
    recognizer->parentGroup = params->get("parentGroup").asObjectOf<engine::DisplayObject>();
    if (!recognizer->group) raiseError(kUnit, "new", "group must be a display object");
    if (!recognizer->parentGroup) raiseError(kUnit, "new", "parentGroup must be a display object");
    recognizer->callback = params->get("callback");
    // The fallbacks repeat the defaults for a key that is present but holds something other than a
    // number.
    recognizer->minHorizontalDeltaForSwipe = params->get("minHorizontalDeltaForSwipe").numberOr(30);
    recognizer->verticalLimitForHorizontalSwipe = params->get("verticalLimitForHorizontalSwipe").numberOr(20);
    recognizer->minVerticaDeltaForSwipe = params->get("minVerticaDeltaForSwipe").numberOr(30);
    recognizer->horizontalLimitForVerticalSwipe = params->get("horizontalLimitForVerticalSwipe").numberOr(20);
    recognizer->deltaLimitForTap = params->get("deltaLimitForTap").numberOr(10);
    // The recognizer owns this closure, so a strong pointer in it would form a cycle and keep the
    // recognizer alive for good. With the weak one, an event that arrives after its destruction
    // does nothing.
    std::weak_ptr<GestureRecognizer> weak = recognizer;
    recognizer->touchEventListenerClosure = Value([weak](const Args& args) -> Args {
        auto self = weak.lock();
        if (!self || args.empty() || !args[0].isTable()) return {};
        return {self->touchEventListener(args[0].asTable())};
    });
    return recognizer;
}

void GestureRecognizer::start() {
    if (auto* runtime = engine::Runtime::currentOrNull()) runtime->setMultitouchEnabled(true);
    parentGroup->addEventListener("touch", touchEventListenerClosure);
    touches = Table::make();
}

void GestureRecognizer::stop(bool keepMultiTouchEnabled) {
    // This must be the same closure value that start added, which is why it is kept in a field.
    parentGroup->removeEventListener("touch", touchEventListenerClosure);
    auto* runtime = engine::Runtime::currentOrNull();
    if (runtime) {
        // Focus is released before the list is cleared, as the list is the only record of which
        // touches hold it.
        for (int id : touchIDs)
            runtime->setFocus(nullptr, id);
    }
    touchIDs.clear();
    if (runtime && !keepMultiTouchEnabled) runtime->setMultitouchEnabled(false);
}

// Positive dy means down. With the default limits, (40, 10) is a swipe right and (40, 35) a swipe
// to the bottom right, while (40, 25) is neither: 25 exceeds the straight limit of 20 but misses
// the diagonal minimum of 30. The order of the tests matters only once a straight limit reaches
// the minimum of the other axis.
std::string GestureRecognizer::classifyMove(double dx, double dy) const {
    const double h = minHorizontalDeltaForSwipe, v = minVerticaDeltaForSwipe;
    const double hv = verticalLimitForHorizontalSwipe, vh = horizontalLimitForVerticalSwipe;
    // Tried in this order; the first rule that holds gives the gesture.
    if (dx > 0 && dx >= h) {
        if (std::abs(dy) <= hv) return kGestureSwipeRight;
        if (dy > 0 && dy >= v) return kGestureSwipeBottomRight;
        if (dy < 0 && dy <= -v) return kGestureSwipeUpperRight;
    }
    if (dx < 0 && -dx >= h) {
        if (dy > 0 && dy >= v) return kGestureSwipeBottomLeft;
        if (dy < 0 && dy <= -v) return kGestureSwipeUpperLeft;
        if (std::abs(dy) <= hv) return kGestureSwipeLeft;
    }
    if (dy > 0 && dy >= v && std::abs(dx) <= vh) return kGestureSwipeDown;
    if (dy < 0 && -dy >= v && std::abs(dx) <= vh) return kGestureSwipeUp;
    return {};
}

Value GestureRecognizer::touchEventListener(const TablePtr& event) {
    const Value phase = event->get("phase");
    const int id = static_cast<int>(event->get("id").numberOr(0));
    auto* runtime = engine::Runtime::currentOrNull();

    if (phase == Value("began")) {
        const engine::Point local = group->contentToLocal(number(event, "x"), number(event, "y"));
        // The test takes the absolute local position, so the accepted area reaches the full width
        // and height to both sides of the origin.
        if (std::abs(local.x) < group->width() && std::abs(local.y) < group->height()) {
            startRecognizing = true;
            touches->set(id, Value(event));
        }
        // Touches outside the group are held and focused too, and their moves are recorded once
        // another touch has started a recognition. The search keeps an id from being listed twice.
        if (std::find(touchIDs.begin(), touchIDs.end(), id) == touchIDs.end()) touchIDs.push_back(id);
        if (runtime) runtime->setFocus(parentGroup, id);
    } else if (phase == Value("moved")) {
        if (startRecognizing) {
            // The new event replaces the earlier one, so a gesture counts only while the latest
            // move still makes it. The name set below reaches the table because both refer to the
            // same record.
            touches->set(id, Value(event));
            const std::string gesture = classifyMove(number(event, "x") - number(event, "xStart"),
                                                     number(event, "y") - number(event, "yStart"));
            if (!gesture.empty()) event->set("gesture", gesture);
            analiseGestures();
        }
    } else if (isEnd(phase)) {
        if (startRecognizing) {
            // The start point comes from the touch's last record, or from this event when there is
            // none. A start at (100, 100) and an end at (108, 95) differ by 8 and 5, within the
            // default 10, so this is a tap.
            TablePtr recorded = touches->get(id).tableOr(event);
            const double xStart = number(recorded, "xStart"), yStart = number(recorded, "yStart");
            // A cancelled touch was not lifted by the player: it ends the recognition but is no tap.
            if (phase == Value("ended") && std::abs(number(event, "x") - xStart) <= deltaLimitForTap &&
                std::abs(number(event, "y") - yStart) <= deltaLimitForTap)
                event->set("gesture", kGestureTap);
            touches->set(id, Value(event));
            analiseGestures();
        }
        // Done even when no recognition is running, since every touch that began took the focus.
        if (runtime) runtime->setFocus(nullptr, id);
        touchIDs.erase(std::remove(touchIDs.begin(), touchIDs.end(), id), touchIDs.end());
    }
    return Value(true);
}

void GestureRecognizer::analiseGestures() {
    Value common;
    bool same = !touches->empty();
    for (const auto& [id, recorded] : *touches) {
        const Value gesture = recorded.isTable() ? recorded.asTable()->get("gesture") : Value();
        // One touch without a gesture, such as a second finger that has not moved yet, is enough
        // to hold back the report.
        if (gesture.isNil() || (!common.isNil() && gesture != common)) {
            same = false;
            break;
        }
        common = gesture;
    }
    if (!same) {
        resetRecognitionIfNeeded();
        return;
    }
    // The flag and the table are reset before the callback runs, so the callback finds the
    // recognizer ready for a new recognition. Further moves of the same fingers are ignored until
    // another touch goes down inside the group.
    startRecognizing = false;
    TablePtr reported = touches;
    const double count = static_cast<double>(reported->size());
    // A new table first, so the callee may keep the one it gets.
    touches = Table::make();
    if (callback.isFunction()) callback.call({common, Value(count), Value(reported)});
}

void GestureRecognizer::resetRecognitionIfNeeded() {
    for (const auto& [id, recorded] : *touches) {
        // A single touch still down keeps the recognition going, along with the records of the
        // touches already lifted.
        if (!recorded.isTable() || !isEnd(recorded.asTable()->get("phase"))) return;
    }
    startRecognizing = false;
    touches = Table::make();
}

} // namespace qv
