/*
 * Turns touch events on a rectangle inside a group into calls of named hooks. addFeatures attaches
 * a record to the host, the record builds the rectangle, and the rectangle's listener passes each
 * event to handleTouch, which follows one touch at a time. Hooks come from the router when one is
 * set, otherwise from the config, with a shared table of defaults behind it. A began event takes
 * the touch focus and the lock on the back key listeners, and the ended or cancelled event gives
 * both back.
 */
#include "qvlibrary/QVWidget/Core/QVButton.hpp"

#include "engine/display/Runtime.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"

#include <cmath>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace qv {

namespace {

// Shared by all buttons and read when a rectangle is built or activated; changing it does not
// repaint rectangles that already exist.
bool debugFlag = false;

Value nothing() {
    return Value([](const Args&) { return Args{}; });
}

/// The default transition looks: apply the steady look of the config held by the object's own
/// `qvbutton` record (the button, or a multi-state button's look).
Value applySteady(const char* steady) {
    std::string name = steady;
    return Value([name](const Args& args) {
        Value object = args.empty() ? Value() : args[0];
        QVButtonHost* host = QVButton::hostOf(object);
        if (!host || !host->qvbutton) return Args{};
        // If the config has no such steady hook, hookOf gives the default one, which does nothing,
        // so the chain ends there.
        Value hook = QVButton::hookOf(host->qvbutton->config, "graphics", name);
        return hook.call(args);
    });
}

} // namespace

// Built once on first use and shared, so a change to this table changes the fallback of all
// buttons.
const TablePtr& QVButton::defaults() {
    static const TablePtr table = [] {
        auto graphics = Table::of({{"pressing", applySteady("pressed")},
                                   {"pressed", nothing()},
                                   {"releasing", applySteady("released")},
                                   {"released", nothing()}});
        auto action = Table::make();
        for (const char* name : {"onPress", "onDrag", "onCrossToInBounds", "onCrossToOutBounds",
                                 "onReleaseInBounds", "onReleaseOutBounds", "onCancel"})
            action->set(name, nothing());
        // This answer becomes the answer to the touch event, so a button without its own onEvent
        // still reports the touch as handled.
        action->set("onEvent", Value([](const Args&) { return Args{Value(true)}; }));
        return Table::of({{"graphics", graphics}, {"action", action}});
    }();
    return table;
}

void QVButton::setDebug(bool flag) {
    debugFlag = flag;
}
bool QVButton::debug() {
    return debugFlag;
}

QVButtonHost* QVButton::hostOf(const Value& object) {
    if (!object.isObject()) return nullptr;
    return dynamic_cast<QVButtonHost*>(object.asObject().get());
}

// Anything but a function in config[kind][name] counts as missing. The kind must be graphics or
// action, the two tables the defaults hold.
Value QVButton::hookOf(const TablePtr& config, const std::string& kind, const std::string& name) {
    if (config) {
        if (TablePtr record = config->get(kind).tableOr()) {
            Value hook = record->get(name);
            if (hook.isFunction()) return hook;
        }
    }
    return defaults()->get(kind).asTable()->get(name);
}

void QVButton::addFeatures(const engine::GroupPtr& group, QVButtonHost& host, const TablePtr& config) {
    // A second call changes nothing: the first record and its config stay.
    if (host.qvbutton) return;
    auto record = std::make_shared<QVButtonRecord>();
    record->config = config ? config : Table::make();
    record->button_ = group;
    host.qvbutton = record;
    // The rectangle is built first so that setActive can make it touchable.
    record->setupInteraction();
    record->setActive(true);
}

// --- The record --------------------------------------------------------------------------------

Value QVButtonRecord::get(std::string_view key) const {
    if (key == "config") return Value(config);
    if (key == "touchArea") return touchArea ? Value(touchArea) : Value();
    if (key == "touchID") return touchID;
    if (key == "touchIsInBounds") return touchIsInBounds ? Value(*touchIsInBounds) : Value();
    return {};
}

Value QVButtonRecord::self() {
    return Value(std::static_pointer_cast<QVButtonRecord>(shared_from_this()));
}

// Can run again to rebuild the rectangle, for example after a new width in the config. The old
// rectangle gives up its focus and is removed, and a touch in progress is forgotten without
// calling a hook.
void QVButtonRecord::setupInteraction() {
    engine::GroupPtr group = button();
    if (touchArea) {
        if (!touchID.isNil()) {
            if (auto* runtime = engine::Runtime::currentOrNull()) runtime->forgetFocus(touchArea.get());
        }
        touchArea->removeSelf();
        touchArea.reset();
    }
    touchID = Value();
    touchIsInBounds.reset();
    if (!group) return;
    const double width = config->get("width").numberOr(0);
    const double height = config->get("height").numberOr(0);
    touchArea = std::make_shared<engine::Rect>(width, height);
    touchArea->setPosition(0, 0);
    if (QVButton::debug()) {
        touchArea->setFillColor(engine::Color{0.7f, 0.0f, 0.0f, 0.6f});
    } else {
        touchArea->setVisible(false);
    }
    // Outside debug mode the rectangle is hidden, so this flag alone decides whether it can be
    // touched.
    touchArea->setTouchableWhileHidden(active_);
    // The record owns the rectangle and the rectangle owns this listener, so the listener must not
    // hold the record firmly.
    std::weak_ptr<QVButtonRecord> weak = std::static_pointer_cast<QVButtonRecord>(shared_from_this());
    touchArea->addEventListener("touch", Value([weak](const Args& args) {
                                    auto record = weak.lock();
                                    if (!record || args.empty() || !args[0].isTable()) return Args{};
                                    return Args{record->handleTouch(args[0].asTable())};
                                }));
    group->insert(touchArea);
}

void QVButtonRecord::setActive(bool active) {
    active_ = active;
    if (touchArea) touchArea->setTouchableWhileHidden(active);
    // A debug rectangle is visible, and visible objects are hit: an inactive one is hidden.
    if (touchArea && QVButton::debug()) touchArea->setVisible(active);
}

bool QVButtonRecord::isInBounds(double x, double y) const {
    engine::GroupPtr group = button();
    if (!group || !touchArea) return false;
    const engine::Point local = group->contentToLocal(x, y);
    const double width = config->get("width").numberOr(0);
    const double height = config->get("height").numberOr(0);
    // Measured from the rectangle's centre, edges included: with width 100 and the rectangle at x
    // = 20, local x from -30 to 70 is inside. The size is read from the config at each call, so a
    // changed width counts here even before the rectangle is rebuilt.
    return std::abs(local.x - touchArea->x()) <= width / 2 &&
           std::abs(local.y - touchArea->y()) <= height / 2;
}

void QVButtonRecord::cancelTouch(const TablePtr& event) {
    if (!touchArea) return;
    // A given event is copied, so the caller's stays unchanged. Without one, the wildcard id
    // matches whatever touch is in progress, and the missing x and y are read as 0.
    TablePtr copy = event ? event->shallowCopy() : engine::makeEvent("touch", {{"id", kQVButtonAnyTouch}});
    copy->set("phase", "cancelled");
    copy->set("target", Value(touchArea));
    touchArea->dispatchEvent(copy);
}

void QVButtonRecord::setTouchAreaPosition(double x, double y) {
    if (touchArea) touchArea->setPosition(x, y);
}

void QVButtonRecord::releaseFocus(const Value& id) {
    auto* runtime = engine::Runtime::currentOrNull();
    if (!runtime) return;
    // Without an id the focus of all touches is cleared, otherwise only the focus this rectangle
    // holds.
    if (id.isNil())
        runtime->setFocus(nullptr, engine::kAllTouches);
    else if (touchArea)
        runtime->forgetFocus(touchArea.get());
}

Value QVButtonRecord::callHook(const std::string& kind, const std::string& name, const TablePtr& event) {
    // A router takes over both the search for the hook and the choice of the object it is called
    // with.
    if (router) return router(kind, name, event);
    Value hook = QVButton::hookOf(config, kind, name);
    engine::GroupPtr group = button();
    return hook.call1({group ? Value(group) : Value(), Value(event)});
}

Value QVButtonRecord::handleTouch(const TablePtr& event) {
    // Hooks may let the button go; the record stays for the rest of this event.
    auto keep = std::static_pointer_cast<QVButtonRecord>(shared_from_this());
    const Value id = event->get("id");
    const bool hasId = !id.isNil();
    const bool wildcard = id == Value(kQVButtonAnyTouch);
    // While touch 1 is in progress, events of touch 2 are dropped here with a nil answer. The
    // wildcard and events without an id pass.
    if (hasId && !wildcard && !touchID.isNil() && !(id == touchID)) return {};

    const std::string phase = event->get("phase").stringOr("");
    const double x = event->get("x").numberOr(0);
    const double y = event->get("y").numberOr(0);

    if (phase == "began") {
        if (auto* runtime = engine::Runtime::currentOrNull(); runtime && touchArea) {
            if (hasId && id.isNumber())
                runtime->setFocus(touchArea, static_cast<int>(id.asNumber()));
            else
                runtime->setFocus(touchArea, engine::kAllTouches);
        }
        // A nil touchID means that no touch is in progress, so a touch without an id needs this
        // placeholder.
        touchID = hasId ? id : Value(kQVButtonNoIdentity);
        // The check keeps a repeated began event from locking twice.
        if (!QVBackKeyListeners::isLockedBy(self())) QVBackKeyListeners::lock(self());
        touchIsInBounds = isInBounds(x, y);
        if (*touchIsInBounds) {
            callHook("graphics", "pressing", event);
            callHook("action", "onPress", event);
        }
        return callHook("action", "onEvent", event);
    }

    if (phase == "moved") {
        // The extra began event runs through the same listener and sets touchID and
        // touchIsInBounds before this move continues. A finger sliding on inside the bounds
        // therefore gets onPress and then onDrag from one move.
        if (touchID.isNil() && touchArea) {
            // The touch began elsewhere and slid onto the button: it is taken up as a new one.
            TablePtr began = event->shallowCopy();
            began->set("phase", "began");
            began->set("target", Value(touchArea));
            touchArea->dispatchEvent(began);
        }
        const bool inside = isInBounds(x, y);
        // For a touch that began inside a button 100 wide and centred at 0, moves to x = 40, 60,
        // 70 and 30 call onDrag, onCrossToOutBounds, onDrag and onCrossToInBounds. The flag
        // changes before the hooks run, so they read the new side.
        if (touchIsInBounds) {
            if (inside && *touchIsInBounds) {
                callHook("action", "onDrag", event);
            } else if (inside) {
                touchIsInBounds = true;
                callHook("graphics", "pressing", event);
                callHook("action", "onCrossToInBounds", event);
            } else if (*touchIsInBounds) {
                touchIsInBounds = false;
                callHook("graphics", "releasing", event);
                callHook("action", "onCrossToOutBounds", event);
            } else {
                callHook("action", "onDrag", event);
            }
        }
        return callHook("action", "onEvent", event);
    }

    if (phase == "ended" || phase == "cancelled") {
        // An end with a real id but no touch in progress is ignored, while the wildcard or an
        // event without an id still goes through to the hooks.
        if (hasId && !wildcard && touchID.isNil()) return {};
        releaseFocus(id);
        // Cleared before the hooks run, so they see no touch in progress, while touchIsInBounds
        // keeps its last value until onEvent has answered.
        touchID = Value();
        const bool inside = touchIsInBounds.value_or(false);
        if (phase == "ended")
            callHook("action", inside ? "onReleaseInBounds" : "onReleaseOutBounds", event);
        else
            callHook("action", "onCancel", event);
        // A finger that had already left got its releasing look on crossing out, so it is not
        // called again.
        if (inside) callHook("graphics", "releasing", event);
        Value answer = callHook("action", "onEvent", event);
        touchIsInBounds.reset();
        // The back key lock goes last, so it still holds while the release hooks run.
        if (QVBackKeyListeners::isLockedBy(self())) QVBackKeyListeners::unlock(self());
        return answer;
    }
    return {};
}

} // namespace qv
