/*
 * Turns the touches on a display object into "swipe" events that carry a direction. A registered
 * object gets one touch listener, which owns the swipe state, and a file-wide list remembers that
 * listener so it can be found and removed again. A swipe is reported during a move once the travel
 * exceeds a limit, or at the end of the touch if it was fast enough. The two-state machine then
 * silences the rest of the touch until a new one begins.
 */
#include "qvlibrary/QVSwipe.hpp"

#include "engine/display/Runtime.hpp"
#include "qvlibrary/QVTable.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

/// One object's swipe state, shared by all touches on it; its listener holds it.
struct SwipeState : StateMachine {
    std::weak_ptr<engine::DisplayObject> object;
    double speedSensitivity = 100;
    // Infinity switches the distance test off, since no travel exceeds it. With the default limits
    // a swipe can only be reported at the end of a touch, by its speed.
    double xLimit = std::numeric_limits<double>::infinity();
    double yLimit = std::numeric_limits<double>::infinity();
    std::optional<double> startTime;

    void swipe(const TablePtr& touch, const char* direction) {
        auto target = object.lock();
        const int id = static_cast<int>(touch->get("id").numberOr(0));
        if (auto* runtime = engine::Runtime::currentOrNull()) runtime->setFocus(nullptr, id);
        // The event is a copy of the touch, so listeners also get its coordinates and id, while
        // the touch record itself keeps its own name for other touch listeners.
        TablePtr event = touch->shallowCopy();
        event->set("name", "swipe");
        event->set("direction", direction);
        if (target) target->dispatchEvent(event);
        // The state changes only after the event has been dispatched, and also when the object is
        // already gone.
        transitionWithInput(kSwipeInputEnd);
    }

    void onTouch(const TablePtr& touch) {
        const Value phase = touch->get("phase");
        const double time = touch->get("time").numberOr(0);
        const int id = static_cast<int>(touch->get("id").numberOr(0));
        if (phase == Value("began")) {
            if (auto target = object.lock()) target->setFocus(id);
            startTime = time;
            // Leads back from the ended state, so an object that has reported a swipe can report
            // again with the next touch.
            transitionWithInput(kSwipeInputBegin);
            return;
        }
        // After a reported swipe the remaining moves and the end of that touch are ignored, so
        // lifting the finger does not report it a second time by speed.
        if (state() == Value(kSwipeStateEnded)) return;
        const double dx = touch->get("x").numberOr(0) - touch->get("xStart").numberOr(0);
        const double dy = touch->get("y").numberOr(0) - touch->get("yStart").numberOr(0);
        if (phase == Value("moved")) {
            if (!startTime) startTime = time;
            // The comparison is strict: with `xLimit` 40, a dx of -41 is a swipe to the left and
            // -40 is not yet one. The vertical test below is made independently of this one.
            if (dx < -xLimit)
                swipe(touch, "left");
            else if (dx > xLimit)
                swipe(touch, "right");
            if (dy < -yLimit)
                swipe(touch, "up");
            else if (dy > yLimit)
                swipe(touch, "down");
        } else if (phase == Value("ended")) {
            if (auto* runtime = engine::Runtime::currentOrNull()) runtime->setFocus(nullptr, id);
            if (!startTime) return;
            // Touch times are in milliseconds and speeds per second: 60 units in 200 ms give 60 /
            // 0.2 = 300, which passes the default sensitivity of 100.
            const double dt = (time - *startTime) / 1000;
            startTime.reset();
            // No travel is no speed, even in no time; travel in no time is infinitely fast.
            auto speed = [dt](double d) {
                if (d == 0) return 0.0;
                return dt > 0 ? std::abs(d) / dt : std::numeric_limits<double>::infinity();
            };
            const double speedX = speed(dx), speedY = speed(dy);
            // A speed equal to the sensitivity counts. With a sensitivity of 0 a resting axis
            // passes this test too, but the sign checks on dx then report nothing.
            if (speedX >= speedSensitivity) {
                if (dx < 0)
                    swipe(touch, "left");
                else if (dx > 0)
                    swipe(touch, "right");
            }
            if (speedY >= speedSensitivity) {
                if (dy < 0)
                    swipe(touch, "up");
                else if (dy > 0)
                    swipe(touch, "down");
            }
        }
    }
};

/// `swipeEventListener` of each object that has one: the object held weakly, its listener (which
/// holds the state) firmly.
struct Entry {
    // Serves only for comparing addresses and is not dereferenced; whether the object still lives
    // is told by the weak pointer.
    const engine::DisplayObject* key;
    std::weak_ptr<engine::DisplayObject> object;
    Value listener;
};

std::vector<Entry>& entries() {
    static std::vector<Entry> list;
    return list;
}

const Entry* entryOf(const engine::DisplayObject& object) {
    auto& list = entries();
    // Entries of dead objects are dropped before the search, because a new object may get the
    // address of an old one and would be taken for it. The returned pointer is valid only until
    // the list changes.
    list.erase(std::remove_if(list.begin(), list.end(), [](const Entry& e) { return e.object.expired(); }),
               list.end());
    for (const auto& e : list)
        if (e.key == &object) return &e;
    return nullptr;
}

} // namespace

const StateMachineDefinitionPtr& QVSwipe::definition() {
    // Built once at the first call and shared by all swipe states; the current state is kept in
    // the `SwipeState`, not here.
    static const StateMachineDefinitionPtr shared = [] {
        auto d = std::make_shared<StateMachineDefinition>();
        d->initialState = Value(kSwipeStateBegan);
        StateDefinition began;
        began.transitionTable.emplace(Value(kSwipeInputEnd), Transition(Value(kSwipeStateEnded)));
        StateDefinition ended;
        ended.transitionTable.emplace(Value(kSwipeInputBegin), Transition(Value(kSwipeStateBegan)));
        d->states.emplace(Value(kSwipeStateBegan), std::move(began));
        d->states.emplace(Value(kSwipeStateEnded), std::move(ended));
        return StateMachineDefinitionPtr(d);
    }();
    return shared;
}

void QVSwipe::addSwipeEventListener(const engine::DisplayObjectPtr& object, const TablePtr& given) {
    // An object that already has a listener keeps it with its old settings. To change them, remove
    // the listener first and add it again.
    if (!object || entryOf(*object)) return;
    const double infinity = std::numeric_limits<double>::infinity();
    TablePtr params = QVTable::insertDefaultKeys(
        given, Table::of({{"speedSensitivity", 100}, {"xLimit", infinity}, {"yLimit", infinity}}));
    auto state = std::make_shared<SwipeState>();
    state->object = object;
    state->speedSensitivity = params->get("speedSensitivity").numberOr(100);
    state->xLimit = params->get("xLimit").numberOr(infinity);
    state->yLimit = params->get("yLimit").numberOr(infinity);
    // The machine is attached before the listener is registered, so the first touch already finds
    // the initial state.
    state->addStateMachine(definition());
    // The listener holds the state; the state holds the object only weakly.
    Value listener([state](const Args& args) -> Args {
        if (!args.empty() && args[0].isTable()) state->onTouch(args[0].asTable());
        return {};
    });
    entries().push_back({object.get(), object, listener});
    object->addEventListener("touch", listener);
}

void QVSwipe::removeSwipeEventListener(const engine::DisplayObjectPtr& object) {
    if (!object) return;
    const Entry* entry = entryOf(*object);
    if (!entry) return;
    // The listener is copied out first, because `entry` points into the list and is no longer
    // valid after the erase.
    Value listener = entry->listener;
    auto& list = entries();
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Entry& e) { return e.key == object.get(); }),
               list.end());
    object->removeEventListener("touch", listener);
}

Value QVSwipe::swipeEventListener(const engine::DisplayObject& object) {
    const Entry* entry = entryOf(object);
    return entry ? entry->listener : Value();
}

} // namespace qv
