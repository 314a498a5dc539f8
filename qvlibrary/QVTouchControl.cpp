/*
 * Turns the touches on a display group into one control position and a stream of runtime events.
 * new_ builds the control with its two listeners, activate hooks the first of them onto the group,
 * and each touch then goes through onTouch, which decides whether dispatch sends it on. The id
 * list and the table of began events are updated together, since the handover between fingers
 * looks up the last id in that table. The group has to be set before activate, while deactivate
 * also runs without one.
 */
#include "qvlibrary/QVTouchControl.hpp"

#include "engine/display/Runtime.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVTable.hpp"

#include <algorithm>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

TouchControlPtr QVTouchControl::new_(const TablePtr& given) {
    TablePtr params = QVTable::insertDefaultKeys(given, Table::make());
    auto control = std::make_shared<TouchControl>();
    control->group = params->get("group").asObjectOf<engine::DisplayObject>();
    // The closures are stored in the control itself, so capturing a shared pointer would form a
    // cycle and the control would never be freed. With the weak one, a touch that arrives after
    // the control is gone is answered with nothing.
    std::weak_ptr<TouchControl> weak = control;
    control->listenerClosure = Value([weak](const Args& args) -> Args {
        auto self = weak.lock();
        if (!self || args.empty() || !args[0].isTable()) return {};
        return {self->onTouch(args[0].asTable())};
    });
    control->touchOverrideListenerClosure = Value([weak](const Args& args) -> Args {
        auto self = weak.lock();
        // The field is read at call time, so a game may set or change its handler after new_.
        if (!self || !self->onTouchOverride.isFunction()) return {};
        return {self->onTouchOverride.call1(args)};
    });
    control->initialize();
    control->calibrate();
    return control;
}

void TouchControl::initialize() {
    x.reset();
    y.reset();
}

void TouchControl::activate() {
    if (!group) raiseError("QVTouchControl", "activate", "group must be given before activate");
    group->addEventListener("touch", listenerClosure);
}

// The end event goes out before the touch lists are emptied, so its listeners still see the old
// lists. x and y are left out of the event when no position was ever set, and they keep their
// values afterwards.
void TouchControl::deactivate() {
    if (group) group->removeEventListener("touch", listenerClosure);
    removeFocus();
    TablePtr end = Table::of({{"name", kTouchControlEvent}, {"phase", "ended"}});
    if (x) end->set("x", *x);
    if (y) end->set("y", *y);
    if (auto* runtime = engine::Runtime::currentOrNull()) runtime->dispatchEvent(end);
    touchIds.clear();
    touches = Table::make();
}

void TouchControl::setFocus() {
    if (group) group->setFocus(engine::kAllTouches);
}

void TouchControl::removeFocus() {
    // Only the group's own focus: other objects keep the touches they hold.
    if (auto* runtime = engine::Runtime::currentOrNull(); runtime && group) runtime->forgetFocus(group.get());
}

void TouchControl::dispatch(const TablePtr& event) {
    // The position is stored before the event goes out, so a listener reading x and y sees this
    // event's values; a missing coordinate counts as 0.
    x = event->get("x").numberOr(0);
    y = event->get("y").numberOr(0);
    event->set("name", kTouchControlEvent);
    if (auto* runtime = engine::Runtime::currentOrNull()) runtime->dispatchEvent(event);
}

Value TouchControl::onTouch(const TablePtr& event) {
    const Value phase = event->get("phase");
    const int id = static_cast<int>(event->get("id").numberOr(0));
    // Both values are taken before the lists change, because the ended branch must know who was
    // active before the lift.
    const bool hasActive = !touchIds.empty();
    const int active = hasActive ? touchIds.back() : 0;

    if (phase == Value("began")) {
        // With finger 1 down and then finger 2, touchIds is [1, 2] and finger 2's began moves x
        // and y without an event. Moves of finger 1 are then ignored, and lifting finger 2 puts
        // the position back where finger 1 went down.
        if (!hasActive) {
            setFocus();
            dispatch(event);
        }
        touchIds.push_back(id);
        touches->set(id, Value(event));
        x = event->get("x").numberOr(0);
        y = event->get("y").numberOr(0);
    } else if (phase == Value("ended") || phase == Value("cancelled")) {
        if (auto it = std::find(touchIds.begin(), touchIds.end(), id); it != touchIds.end()) touchIds.erase(it);
        touches->remove(id);
        if (touchIds.empty()) {
            removeFocus();
            dispatch(event);
        } else if (hasActive && active == id) {
            // The last finger still down takes over from where it went down.
            TablePtr began = touches->get(touchIds.back()).tableOr();
            if (began) {
                x = began->get("x").numberOr(0);
                y = began->get("y").numberOr(0);
            }
        }
    } else if (hasActive && active == id) {
        dispatch(event);
    }
    return Value(true);
}

} // namespace qv
