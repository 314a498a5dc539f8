/*
 * Lets a finger drag a display object and pulls it to a latch, both through touch joints on its
 * physics body. Collisions keep a reference count for the latches it overlaps; when a drag ends,
 * the nearest free one, or else the current latch, goes to latchTo. That call starts the pull and
 * a chain of timers, and arrive ends the travel once the body is slow enough. Touches are not
 * listened to during travel, a drag and a pull replace each other, and latchControlsActive gates
 * both. The caller's hooks are read from the config record when they are due.
 */
#include "qvlibrary/QVLatchable.hpp"

#include "engine/display/Runtime.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVGlobals.hpp"

#include <cmath>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr double kFirstCheckMs = 30;
// Checks after a pull are numbered from 1, so the eleventh ends the travel even if the body still
// moves.
constexpr int kMaximumChecks = 11;
// Compared with |vx| + |vy|: 0.4 and 0.5 count as arrived (0.9), 0.6 and 0.6 do not (1.2).
constexpr double kArrivalSpeed = 1;

const char* const kDeprecatedActive =
    "QVLatchable : WARNING : DEPRECATED - passing the 'active' flag in QVLatchable gameObject_start is "
    "deprecated. Always set the active status with setLatchControlsActive(true) or "
    "setLatchControlsActive(false) instead.";

/// A field of a latch: a record's key, or an object's field by name.
Value latchField(const Value& latch, const char* key) {
    // A value that is neither a record nor an object, nil included, has no fields, so callers can
    // pass an unset latch.
    if (auto record = latch.tableOr()) return record->get(key);
    if (latch.isObject()) return latch.asObject()->get(key);
    return {};
}

// A latch without a numeric x has no place to travel to: it is never preferred or made current,
// and latchTo arrives at it without a pull.
bool latchHasX(const Value& latch) {
    return latchField(latch, "x").isNumber();
}

engine::Point latchPosition(const Value& latch) {
    return {latchField(latch, "x").numberOr(0), latchField(latch, "y").numberOr(0)};
}

bool latchIsFull(const Value& latch) {
    return latchField(latch, "latchFull").truthy();
}

} // namespace

// ---- construction --------------------------------------------------------------------------

LatchablePtr QVLatchable::create(const TablePtr& config) {
    // Made in two steps because construct takes shared and weak pointers to the object itself,
    // which must already be owned by then.
    auto latchable = std::make_shared<Latchable>();
    latchable->construct(config ? config : Table::make());
    return latchable;
}

void Latchable::construct(const TablePtr& configuration) {
    // The caller's record is kept and the defaults are written into it, so a hook changed in that
    // record later takes effect.
    config = configuration;
    QVTable::insertDefaultKeys(config, Table::of({{"width", 0},
                                                  {"height", 0},
                                                  {"offsetX", 0},
                                                  {"offsetY", 0},
                                                  {"latchesTo", Table::make()},
                                                  {"gameObject", Table::make()}}));
    double width = config->get("width").numberOr(0);
    double height = config->get("height").numberOr(0);
    // Written as a negated comparison so that NaN is refused along with negative sizes.
    if (!(width >= 0) || !(height >= 0))
        raiseError("QVLatchable", "new", "width and height must not be negative");
    latchesTo = config->get("latchesTo").tableOr();
    if (!latchesTo) raiseError("QVLatchable", "new", "latchesTo must be a map of latch types");

    engine::insertIntoParentOrStage(nullptr, self());

    baseRect = std::make_shared<engine::Rect>(width, height);
    baseRect->setPosition(config->get("offsetX").numberOr(0), config->get("offsetY").numberOr(0));
    // The rectangle is never drawn but still receives touches; its offset also sets the point that
    // truePosition reports.
    baseRect->setVisible(false);
    baseRect->setTouchableWhileHidden(true);
    insert(1, baseRect);

    // The game-object features: the library's start work runs before the caller's onStart, the
    // caller's onStop before the library's stop work.
    TablePtr gameObject = config->get("gameObject").tableOr();
    TablePtr callbacksRecord = gameObject ? gameObject->get("callbacks").tableOr() : nullptr;
    GameObjectCallbacks callbacks = GameObjectCallbacks::fromTable(callbacksRecord);
    // The listeners below are stored in the object itself, so a shared pointer in them would keep
    // it alive for good.
    std::weak_ptr<Latchable> weak = std::static_pointer_cast<Latchable>(self());
    Value callerStart = callbacks.onStart;
    Value callerStop = callbacks.onStop;
    callbacks.onStart = Value([weak, callerStart](const Args& args) -> Args {
        // The first argument is the object, so it is dropped and libraryStart sees the active flag
        // as its first; the caller's onStart gets the full list.
        if (auto latchable = weak.lock())
            latchable->libraryStart(args.size() > 1 ? Args(args.begin() + 1, args.end()) : Args{});
        if (callerStart.isFunction()) callerStart.call(args);
        return {};
    });
    callbacks.onStop = Value([weak, callerStop](const Args& args) -> Args {
        if (callerStop.isFunction()) callerStop.call(args);
        if (auto latchable = weak.lock()) latchable->libraryStop();
        return {};
    });
    QVGameObject::addFeaturesTo(*this, callbacks,
                                GameObjectNotifications::fromTable(
                                    gameObject ? gameObject->get("notifications").tableOr() : nullptr));

    touchListener_ = Value([weak](const Args& args) -> Args {
        auto latchable = weak.lock();
        if (!latchable || args.empty()) return {};
        Value answer = latchable->touch(args[0].tableOr(), Args(args.begin() + 1, args.end()));
        return answer.isNil() ? Args{} : Args{answer};
    });
    collisionListener_ = Value([weak](const Args& args) -> Args {
        if (auto latchable = weak.lock(); latchable && !args.empty()) latchable->collision(args[0].tableOr());
        return {};
    });

    // A function here takes over the building of the body. A value that is neither a function nor
    // nil, such as false, leaves the object without a default body.
    Value builder = config->get("customBuilder");
    if (builder.isFunction())
        builder.call({selfValue()});
    else if (builder.isNil())
        buildDefaultBody();
}

void Latchable::buildDefaultBody() {
    // A sensor reports contacts without being pushed by them, so the object can lie over a latch
    // and still collide with it.
    auto fixture = Table::of({{"isSensor", true}});
    fixture->set("density", config->get("density"));
    fixture->set("filter", config->get("collisionFilter"));
    if (Value shape = config->get("shape"); shape.isTable()) {
        fixture->set("shape", shape);
    } else {
        // The box follows baseRect: a width of 80 and height of 60 at offset (10, 0) give half
        // sizes 40 and 30 centred at x 10.
        fixture->set("box", Table::of({{"halfWidth", baseRect->width() / 2},
                                       {"halfHeight", baseRect->height() / 2},
                                       {"x", baseRect->x()},
                                       {"y", baseRect->y()}}));
    }
    engine::PhysicsBodyPtr created = engine::Physics::current().attachBody(self(), "dynamic", {fixture});
    if (!created) return;
    // With no gravity the body does not fall when no joint holds it. Fixed rotation stops a pull
    // at an off-centre point from turning it, and the damping brings it to rest after a release.
    created->setGravityScale(0);
    created->setFixedRotation(true);
    created->setLinearDamping(22);
}

Latchable::~Latchable() {
    removeJoint(dragJoint);
    removeJoint(latchJoint);
}

// ---- small helpers -------------------------------------------------------------------------

Value Latchable::selfValue() const {
    return gameObjectValue();
}

Value Latchable::hook(const char* name) const {
    return config ? config->get(name) : Value();
}

bool Latchable::isSelf(const Value& latch) const {
    return latch.isObject() && latch.asObject().get() == static_cast<const engine::Object*>(this);
}

// The centre of baseRect in the coordinates latches use: an object at (100, 50) with offset (10,
// 0) gives (110, 50). Distances and the pull are measured from this point, not from the group's
// origin.
engine::Point Latchable::truePosition() const {
    return {x() + (baseRect ? baseRect->x() : 0), y() + (baseRect ? baseRect->y() : 0)};
}

// Null without a physics world; newJoint then makes no joint and travelCheck takes the speed as 0.
engine::PhysicsBodyPtr Latchable::body() const {
    if (!engine::Physics::hasCurrent()) return nullptr;
    return engine::Physics::current().body(this);
}

engine::TouchJointPtr Latchable::newJoint(double jx, double jy) {
    engine::PhysicsBodyPtr b = body();
    if (!b || b->isRemoved()) return nullptr;
    // The world moves a body to its display object's new position only at its next step; the
    // anchor is placed against where the body is now, so that it lands on (jx, jy) once the
    // body has caught up.
    engine::Point bodyAt = b->position();
    // For example, the object was moved to x 120 while its body is still at 100: a joint wanted at
    // 130 is anchored at 110, ten to the right of the body, and so ends at 130.
    engine::Point anchor{jx + bodyAt.x - x(), jy + bodyAt.y - y()};
    engine::TouchJointPtr joint = engine::Physics::current().newTouchJoint(b, anchor.x, anchor.y);
    if (!joint) return nullptr;
    joint->setTarget(jx, jy);
    // A configurer replaces all three settings below, so it has to set each one it needs. The
    // defaults make a stiff joint, and a damping ratio of 1 keeps it from swinging past its
    // target.
    Value configurer = hook("jointConfigurer");
    if (configurer.isFunction()) {
        configurer.call({Value(joint)});
    } else {
        joint->setMaximumForce(1000000);
        joint->setFrequency(10000);
        joint->setDampingRatio(1);
    }
    return joint;
}

// Takes the member by reference and clears it, so repeated calls do nothing more.
void Latchable::removeJoint(engine::TouchJointPtr& joint) {
    if (joint) joint->removeSelf();
    joint = nullptr;
}

void Latchable::addTouchListener() {
    addEventListener("touch", touchListener_);
}

void Latchable::removeTouchListener() {
    removeEventListener("touch", touchListener_);
}

// ---- lifecycle -----------------------------------------------------------------------------

void Latchable::libraryStart(const Args& args) {
    Value active = args.empty() ? Value() : args[0];
    if (active.isBoolean()) {
        if (configQV().debug) printWarning(kDeprecatedActive);
    } else if (!active.isNil()) {
        // Raised before a listener is added, so a bad flag leaves none behind.
        raiseAssertion("QVLatchable : ERROR - onStart received non-nil, non-boolean parameter '" +
                       active.toString() + "' in its second parameter 'active'.");
    }
    addTouchListener();
    addEventListener("collision", collisionListener_);
    // Without a flag this switches the controls off, and touches are ignored until
    // setLatchControlsActive(true).
    setLatchControlsActive(active);
}

void Latchable::libraryStop() {
    setLatchControlsActive(false);
    removeEventListener("collision", collisionListener_);
    finishTouch();
    removeTouchListener();
}

void Latchable::setLatchControlsActive(const Value& active) {
    // Anything but the boolean true switches the controls off, nil and numbers included.
    latchControlsActive = active.isBoolean() && active.asBoolean();
    // Switching off drops a running drag and the pull to a latch; switching on starts no travel by
    // itself.
    if (!latchControlsActive) {
        finishTouch();
        removeJoint(latchJoint);
    }
}

void Latchable::finishTouch() {
    if (isFocused) {
        if (auto* runtime = engine::Runtime::currentOrNull()) {
            // The focus is given up only while this object still has it, since another object may
            // have taken that touch meanwhile.
            if (runtime->focusOf(*isFocused).get() == this) runtime->setFocus(nullptr, *isFocused);
        }
        isFocused.reset();
    }
    removeJoint(dragJoint);
}

void Latchable::deleteJoints() {
    finishTouch();
    removeJoint(latchJoint);
}

// ---- latches -------------------------------------------------------------------------------

std::vector<std::pair<Value, double>> Latchable::latches() const {
    std::vector<std::pair<Value, double>> out;
    for (const auto& [latch, count] : latches_.entries())
        out.emplace_back(latch, count.numberOr(0));
    return out;
}

double Latchable::latchReferenceCount(const Value& latch) const {
    return latches_.get(latch).numberOr(0);
}

void Latchable::setLatchReferenceCount(const Value& latch, double count) {
    if (latch.isNil()) return;
    // Only positive counts are stored, so an unmatched end of a collision leaves no negative
    // entry, and a latch is listed just while its count is above zero.
    if (count <= 0)
        latches_.remove(latch);
    else
        latches_.set(latch, count);
}

void Latchable::incrementLatchReferenceCount(const Value& latch, double increment) {
    setLatchReferenceCount(latch, latchReferenceCount(latch) + increment);
}

// Picks by |dx| + |dy|, not by straight-line distance: from (0, 0) a latch at (6, 0) scores 6 and
// beats one at (3, 4), which scores 7. On a tie the entry met first stays. The current latch is
// left out of the contest and is the answer only when no other qualifies, so the result is nil
// when there is none either.
Value Latchable::getPreferredLatch() const {
    const engine::Point p = truePosition();
    const Value current = currentLatch();
    Value best;
    double bestDistance = 0;
    for (const auto& [latch, count] : latches_.entries()) {
        (void)count;
        if (!latchHasX(latch) || latch == current || isSelf(latch) || latchIsFull(latch)) continue;
        engine::Point l = latchPosition(latch);
        double distance = std::fabs(l.x - p.x) + std::fabs(l.y - p.y);
        if (best.isNil() || distance < bestDistance) {
            best = latch;
            bestDistance = distance;
        }
    }
    return best.isNil() ? current : best;
}

void Latchable::setCurrentLatch(const Value& latch) {
    if (latch.isNil()) {
        currentLatch_ = WeakValue();
        removeJoint(latchJoint);
        return;
    }
    // Naming the current latch again returns here, so the count its collisions have built up is
    // not set back to 1.
    if (!latchHasX(latch) || latch == currentLatch() || isSelf(latch)) return;
    // Held weakly, so being current does not keep a latch alive.
    currentLatch_ = WeakValue(latch);
    setLatchReferenceCount(latch, 1);
}

// Drops latches that are full, have no type or have a type latchesTo does not accept. The current
// latch is exempt, since it may be full because this object occupies it.
void Latchable::cleanLatches() {
    const Value current = currentLatch();
    for (const auto& [latch, count] : latches_.entries()) {
        (void)count;
        if (latch == current) continue;
        Value type = latchField(latch, "latchType");
        if (latchIsFull(latch) || type.isNil() || !latchesTo->get(type).truthy()) latches_.remove(latch);
    }
}

// ---- travel --------------------------------------------------------------------------------

void Latchable::latchTo(const Value& latch) {
    // With the controls off the latch is still recorded as current but no travel starts. During a
    // drag the whole call has no effect.
    if (!isFocused) setCurrentLatch(latch);
    if (!latchControlsActive || isFocused) return;

    removeJoint(latchJoint);
    finishTouch();
    // Off until arrive adds it again, so no drag can begin during the travel.
    removeTouchListener();

    if (latchHasX(latch)) {
        const engine::Point p = truePosition();
        const engine::Point target = latchPosition(latch);
        // Anchored at the object's own true position and only then aimed at the latch, so it is
        // the centre of baseRect that ends up on the latch.
        latchJoint = newJoint(p.x, p.y);
        if (latchJoint) latchJoint->setTarget(target.x, target.y);
        if (Value onLatch = hook("onLatch"); onLatch.isFunction()) onLatch.call({selfValue(), latch});
        double distance = std::fabs(target.x - p.x) + std::fabs(target.y - p.y);
        // An object already on the latch skips the speed checks and gets check 0, the plain
        // arrival.
        scheduleCheck(distance == 0 ? 0 : kFirstCheckMs, latch, distance == 0 ? 0 : 1);
    } else {
        if (Value onLatch = hook("onLatch"); onLatch.isFunction()) onLatch.call({selfValue(), latch});
        scheduleCheck(0, latch, 0);
    }
}

void Latchable::scheduleCheck(double delayMs, const Value& latch, int check) {
    std::weak_ptr<Latchable> weak = std::static_pointer_cast<Latchable>(self());
    // The waiting timer keeps neither the object nor the latch alive; if the object is gone when
    // it fires, nothing happens.
    auto heldLatch = std::make_shared<WeakValue>(latch);
    bool wasNil = latch.isNil();
    startTimer(Value(kLatchTravel), delayMs, Value([weak, heldLatch, wasNil, check](const Args&) -> Args {
                   auto latchable = weak.lock();
                   if (!latchable) return {};
                   Value l = heldLatch->lock();
                   // Check 0 is the arrival itself (a latch reached at once, or none to reach).
                   if (check == 0)
                       latchable->arrive(wasNil ? Value() : l);
                   else
                       latchable->travelCheck(l, check);
                   return {};
               }));
}

void Latchable::travelCheck(const Value& latch, int check) {
    engine::PhysicsBodyPtr b = body();
    engine::Point v = b ? b->linearVelocity() : engine::Point{0, 0};
    double speed = std::fabs(v.x) + std::fabs(v.y);
    // Arrival is judged by speed, not by distance, so a body that is blocked on its way, or an
    // object without a body, also counts as arrived.
    if (!latchHasX(latch) || speed < kArrivalSpeed || check >= kMaximumChecks) {
        arrive(latch);
        return;
    }
    const engine::Point p = truePosition();
    const engine::Point target = latchPosition(latch);
    double dx = std::fabs(target.x - p.x);
    double dy = std::fabs(target.y - p.y);
    double delay = 0;
    // Waits for the estimated time left on the axis with the longer way to go: with dx 90, dy 40
    // and vx 300 the delay is 0.3 times kPhysicsTimeScale. When the speed on that axis is close to
    // zero the delay stays 0, and the check still counts towards the limit.
    if (dy <= dx) {
        if (std::fabs(v.x) > kVelocityEpsilon) delay = kPhysicsTimeScale * dx / std::fabs(v.x);
    } else if (std::fabs(v.y) > kVelocityEpsilon) {
        delay = kPhysicsTimeScale * dy / std::fabs(v.y);
    }
    scheduleCheck(delay, latch, check + 1);
}

void Latchable::arrive(const Value& latch) {
    // Done before the hook: an onDidLatch that calls latchTo removes the listener again, and
    // adding it afterwards would leave the object open to touches during that new travel. The
    // latch joint stays and goes on holding the body.
    addTouchListener();
    if (Value onDidLatch = hook("onDidLatch"); onDidLatch.isFunction()) onDidLatch.call({selfValue(), latch});
}

// ---- listeners -----------------------------------------------------------------------------

Value Latchable::touch(const TablePtr& event, const Args& further) {
    if (!latchControlsActive || !event) return {};
    if (Value onTouch = hook("onTouch"); onTouch.isFunction()) {
        Args args{selfValue(), Value(event)};
        args.insert(args.end(), further.begin(), further.end());
        onTouch.call(args);
    }
    // Asked again because the onTouch hook may have switched the controls off.
    if (!latchControlsActive) return {};

    const std::string phase = event->get("phase").stringOr("");
    const int id = static_cast<int>(event->get("id").numberOr(0));
    const double tx = event->get("x").numberOr(0);
    const double ty = event->get("y").numberOr(0);
    if (phase == "began") {
        finishTouch(); // a drag of another touch is dropped
        removeJoint(latchJoint);
        // With the focus set, later phases of this touch come here even when the finger leaves the
        // object.
        if (auto* runtime = engine::Runtime::currentOrNull()) runtime->setFocus(self(), id);
        isFocused = id;
        // Anchored where the finger is, so the grabbed point follows it and the object does not
        // jump to centre itself there.
        dragJoint = newJoint(tx, ty);
    } else if (isFocused && *isFocused == id) {
        if (phase == "moved") {
            if (dragJoint) dragJoint->setTarget(tx, ty);
        } else if (phase == "ended" || phase == "cancelled") {
            // Has to come before latchTo, which does nothing while isFocused is set. A cancelled
            // touch is handled like a finished one.
            finishTouch();
            Value preferred = getPreferredLatch();
            if (!preferred.isNil()) latchTo(preferred);
        }
    }
    // While the controls are on, events of other touches are answered with true as well, though
    // they move nothing.
    return true;
}

void Latchable::collision(const TablePtr& event) {
    if (!latchControlsActive || !event) return;
    if (Value onCollision = hook("onCollision"); onCollision.isFunction())
        onCollision.call({selfValue(), Value(event)});
    Value other = event->get("other");
    Value type = latchField(other, "latchType");
    // The onCollision hook above has already run for this event; from here on only objects with a
    // latchType, other than this one, matter.
    if (type.isNil() || isSelf(other)) return;
    const std::string phase = event->get("phase").stringOr("");
    if (phase == "began") {
        // Counted rather than flagged because one latch may touch through several contacts: after
        // two begin and one ends, the count is 1 and the latch still qualifies. The hover hook
        // runs for types that latchesTo does not accept, too.
        if (latchesTo->get(type).truthy()) incrementLatchReferenceCount(other, 1);
        if (Value onHover = hook("onHoverLatch"); onHover.isFunction())
            onHover.call({selfValue(), other, Value(event)});
    } else if (phase == "ended" || phase == "cancelled") {
        incrementLatchReferenceCount(other, -1);
        if (Value onUnhover = hook("onUnhoverLatch"); onUnhover.isFunction())
            onUnhover.call({selfValue(), other, Value(event)});
    }
}

// ---- fields by name ------------------------------------------------------------------------

Value Latchable::get(std::string_view key) const {
    if (key == "latchControlsActive") return latchControlsActive;
    // Gives the id of the dragging touch, not a boolean, and nil when there is no drag.
    if (key == "isFocused") return isFocused ? Value(*isFocused) : Value();
    if (key == "config") return config ? Value(config) : Value();
    if (key == "latchesTo") return latchesTo ? Value(latchesTo) : Value();
    if (key == "currentLatch") return currentLatch();
    if (key == "baseRect") return baseRect ? Value(baseRect) : Value();
    return Group::get(key);
}

} // namespace qv
