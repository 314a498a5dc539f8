#include "qvlibrary/QVTransitionImproved.hpp"

#include "qvlibrary/QVFiberUnwind.hpp"

#include "engine/display/DisplayObject.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/services/Physics.hpp"
#include "qvlibrary/QVAssert.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

namespace qv {

using engine::Args;
using engine::Value;

// ---- easings -------------------------------------------------------------------------------

namespace {

constexpr double kPi = std::numbers::pi;

double linearE(double t, double b, double c, double d) {
    return c * t / d + b;
}

double inQuad(double t, double b, double c, double d) {
    t /= d;
    return c * t * t + b;
}
double outQuad(double t, double b, double c, double d) {
    t /= d;
    return -c * t * (t - 2) + b;
}
double inOutQuad(double t, double b, double c, double d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t + b;
    t -= 1;
    return -c / 2 * (t * (t - 2) - 1) + b;
}
double inCubic(double t, double b, double c, double d) {
    t /= d;
    return c * t * t * t + b;
}
double outCubic(double t, double b, double c, double d) {
    t = t / d - 1;
    return c * (t * t * t + 1) + b;
}
double inOutCubic(double t, double b, double c, double d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t * t + b;
    t -= 2;
    return c / 2 * (t * t * t + 2) + b;
}
double inQuart(double t, double b, double c, double d) {
    t /= d;
    return c * t * t * t * t + b;
}
double outQuart(double t, double b, double c, double d) {
    t = t / d - 1;
    return -c * (t * t * t * t - 1) + b;
}
double inOutQuart(double t, double b, double c, double d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t * t * t + b;
    t -= 2;
    return -c / 2 * (t * t * t * t - 2) + b;
}
double inQuint(double t, double b, double c, double d) {
    t /= d;
    return c * t * t * t * t * t + b;
}
double outQuint(double t, double b, double c, double d) {
    t = t / d - 1;
    return c * (t * t * t * t * t + 1) + b;
}
double inOutQuint(double t, double b, double c, double d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t * t * t * t + b;
    t -= 2;
    return c / 2 * (t * t * t * t * t + 2) + b;
}
double inSine(double t, double b, double c, double d) {
    return -c * std::cos(t / d * (kPi / 2)) + c + b;
}
double outSine(double t, double b, double c, double d) {
    return c * std::sin(t / d * (kPi / 2)) + b;
}
double inOutSine(double t, double b, double c, double d) {
    return -c / 2 * (std::cos(kPi * t / d) - 1) + b;
}
double inExpo(double t, double b, double c, double d) {
    return t == 0 ? b : c * std::pow(2, 10 * (t / d - 1)) + b;
}
double outExpo(double t, double b, double c, double d) {
    return t == d ? b + c : c * (-std::pow(2, -10 * t / d) + 1) + b;
}
double inOutExpo(double t, double b, double c, double d) {
    if (t == 0) return b;
    if (t == d) return b + c;
    t /= d / 2;
    if (t < 1) return c / 2 * std::pow(2, 10 * (t - 1)) + b;
    t -= 1;
    return c / 2 * (-std::pow(2, -10 * t) + 2) + b;
}
double inCirc(double t, double b, double c, double d) {
    t /= d;
    return -c * (std::sqrt(1 - t * t) - 1) + b;
}
double outCirc(double t, double b, double c, double d) {
    t = t / d - 1;
    return c * std::sqrt(1 - t * t) + b;
}
double inOutCirc(double t, double b, double c, double d) {
    t /= d / 2;
    if (t < 1) return -c / 2 * (std::sqrt(1 - t * t) - 1) + b;
    t -= 2;
    return c / 2 * (std::sqrt(1 - t * t) + 1) + b;
}
// Elastic: amplitude equal to the change, so the phase shift is a quarter of the period.
double inElastic(double t, double b, double c, double d) {
    if (t == 0) return b;
    t /= d;
    if (t == 1) return b + c;
    const double p = d * 0.3, s = p / 4;
    t -= 1;
    return -(c * std::pow(2, 10 * t) * std::sin((t * d - s) * (2 * kPi) / p)) + b;
}
double outElastic(double t, double b, double c, double d) {
    if (t == 0) return b;
    t /= d;
    if (t == 1) return b + c;
    const double p = d * 0.3, s = p / 4;
    return c * std::pow(2, -10 * t) * std::sin((t * d - s) * (2 * kPi) / p) + c + b;
}
double inOutElastic(double t, double b, double c, double d) {
    if (t == 0) return b;
    t /= d / 2;
    if (t == 2) return b + c;
    const double p = d * (0.3 * 1.5), s = p / 4;
    if (t < 1) {
        t -= 1;
        return -0.5 * (c * std::pow(2, 10 * t) * std::sin((t * d - s) * (2 * kPi) / p)) + b;
    }
    t -= 1;
    return c * std::pow(2, -10 * t) * std::sin((t * d - s) * (2 * kPi) / p) * 0.5 + c + b;
}
double inBack(double t, double b, double c, double d) {
    const double s = 1.70158;
    t /= d;
    return c * t * t * ((s + 1) * t - s) + b;
}
double outBack(double t, double b, double c, double d) {
    const double s = 1.70158;
    t = t / d - 1;
    return c * (t * t * ((s + 1) * t + s) + 1) + b;
}
double inOutBack(double t, double b, double c, double d) {
    const double s = 1.70158 * 1.525;
    t /= d / 2;
    if (t < 1) return c / 2 * (t * t * ((s + 1) * t - s)) + b;
    t -= 2;
    return c / 2 * (t * t * ((s + 1) * t + s) + 2) + b;
}
double outBounce(double t, double b, double c, double d) {
    t /= d;
    if (t < 1 / 2.75) return c * (7.5625 * t * t) + b;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return c * (7.5625 * t * t + 0.75) + b;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return c * (7.5625 * t * t + 0.9375) + b;
    }
    t -= 2.625 / 2.75;
    return c * (7.5625 * t * t + 0.984375) + b;
}
double inBounce(double t, double b, double c, double d) {
    return c - outBounce(d - t, 0, c, d) + b;
}
double inOutBounce(double t, double b, double c, double d) {
    if (t < d / 2) return inBounce(t * 2, 0, c, d) * 0.5 + b;
    return outBounce(t * 2 - d, 0, c, d) * 0.5 + c * 0.5 + b;
}

struct NamedEasing {
    const char* name;
    TweenEasing easing;
};

const NamedEasing kEasings[] = {
    {"linear", linearE},
    {"inQuad", inQuad},
    {"outQuad", outQuad},
    {"inOutQuad", inOutQuad},
    {"inCubic", inCubic},
    {"outCubic", outCubic},
    {"inOutCubic", inOutCubic},
    {"inQuart", inQuart},
    {"outQuart", outQuart},
    {"inOutQuart", inOutQuart},
    {"inQuint", inQuint},
    {"outQuint", outQuint},
    {"inOutQuint", inOutQuint},
    {"inExpo", inExpo},
    {"outExpo", outExpo},
    {"inOutExpo", inOutExpo},
    {"inSine", inSine},
    {"outSine", outSine},
    {"inOutSine", inOutSine},
    {"inCirc", inCirc},
    {"outCirc", outCirc},
    {"inOutCirc", inOutCirc},
    {"inElastic", inElastic},
    {"outElastic", outElastic},
    {"inOutElastic", inOutElastic},
    {"inBack", inBack},
    {"outBack", outBack},
    {"inOutBack", inOutBack},
    {"inBounce", inBounce},
    {"outBounce", outBounce},
    {"inOutBounce", inOutBounce},
};

TweenEasing resolveEasing(const std::string& name) {
    TweenEasing e = tweenEasing::find(name);
    return e ? e : linearE;
}

} // namespace

TweenEasing tweenEasing::find(std::string_view name) {
    for (const auto& e : kEasings)
        if (name == e.name) return e.easing;
    return nullptr;
}

std::string tweenEasing::mirrorName(const std::string& name) {
    if (name.rfind("inOut", 0) == 0) return name;
    if (name.rfind("in", 0) == 0 && name.size() > 2) return "out" + name.substr(2);
    if (name.rfind("out", 0) == 0 && name.size() > 3) return "in" + name.substr(3);
    return name;
}

const std::vector<std::string>& tweenEasing::names() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> out;
        for (const auto& e : kEasings)
            out.emplace_back(e.name);
        return out;
    }();
    return all;
}

// ---- property access -------------------------------------------------------------------------

namespace {

constexpr std::array<const char*, kTweenPropertyCount> kStartNames = {
    "x",     "y",          "width",      "height",       "xScale", "yScale", "alpha",   "rotation", "maskX",
    "maskY", "maskScaleX", "maskScaleY", "maskRotation", "vx",     "vy",     "targetX", "targetY"};
constexpr std::array<const char*, kTweenPropertyCount> kEndNames = {
    "endX",  "endY",   "endWidth", "endHeight", "endxS", "endyS", "endAlpha",   "endRot",    "endmX",
    "endmY", "endmxS", "endmyS",   "endmRot",   "endVx", "endVy", "endTargetX", "endTargetY"};
constexpr std::array<const char*, kTweenPropertyCount> kChangeNames = {
    "dX",  "dY",   "dWidth", "dHeight", "dxS", "dyS", "dA",       "dRot",    "dmX",
    "dmY", "dmxS", "dmyS",   "dmRot",   "dVx", "dVy", "dTargetX", "dTargetY"};

constexpr std::size_t idx(TweenProperty p) {
    return static_cast<std::size_t>(p);
}

engine::PhysicsBodyPtr bodyOf(const Value& obj) {
    if (auto body = obj.asObjectOf<engine::PhysicsBody>()) return body;
    if (auto display = obj.asObjectOf<engine::DisplayObject>())
        return engine::Physics::current().body(display.get());
    return nullptr;
}

bool isVelocity(std::size_t i) {
    return i == idx(TweenProperty::Vx) || i == idx(TweenProperty::Vy);
}
bool isTarget(std::size_t i) {
    return i == idx(TweenProperty::TargetX) || i == idx(TweenProperty::TargetY);
}

// The current value of a property, or NaN when the object has none.
double readProperty(const Value& obj, std::size_t i) {
    const double none = std::nan("");
    if (obj.isTable()) return obj.asTable()->get(kStartNames[i]).numberOr(none);
    if (!obj.isObject()) return none;
    if (isVelocity(i)) {
        auto body = bodyOf(obj);
        if (!body || body->isRemoved()) return none;
        auto v = body->linearVelocity();
        return i == idx(TweenProperty::Vx) ? v.x : v.y;
    }
    if (isTarget(i)) {
        auto joint = obj.asObjectOf<engine::TouchJoint>();
        if (!joint) return none;
        auto p = joint->getTarget();
        return i == idx(TweenProperty::TargetX) ? p.x : p.y;
    }
    return obj.asObject()->get(kStartNames[i]).numberOr(none);
}

// Writes one of the display properties a display object has as a field; false for the others.
inline bool writeDisplayProperty(engine::DisplayObject& display, TweenProperty property, double v) {
    switch (property) {
    case TweenProperty::X:
        display.setX(display.x() + (v - display.x()));
        return true;
    case TweenProperty::Y:
        display.setY(display.y() + (v - display.y()));
        return true;
    case TweenProperty::XScale:
        display.setXScale(v);
        return true;
    case TweenProperty::YScale:
        display.setYScale(v);
        return true;
    case TweenProperty::Alpha:
        display.setAlpha(v);
        return true;
    case TweenProperty::Rotation:
        display.setRotation(display.rotation() + (v - display.rotation()));
        return true;
    default:
        return false;
    }
}

void writeProperty(const Value& obj, engine::DisplayObject* display, std::size_t i, double v) {
    if (display && writeDisplayProperty(*display, static_cast<TweenProperty>(i), v)) return;
    if (obj.isTable()) {
        obj.asTable()->set(kStartNames[i], v);
        return;
    }
    if (!obj.isObject()) return;
    if (isVelocity(i)) {
        auto body = bodyOf(obj);
        if (!body || body->isRemoved()) return;
        auto cur = body->linearVelocity();
        if (i == idx(TweenProperty::Vx))
            body->setLinearVelocity(v, cur.y);
        else
            body->setLinearVelocity(cur.x, v);
        return;
    }
    if (isTarget(i)) {
        if (auto joint = obj.asObjectOf<engine::TouchJoint>()) {
            auto cur = joint->getTarget();
            if (i == idx(TweenProperty::TargetX))
                joint->setTarget(v, cur.y);
            else
                joint->setTarget(cur.x, v);
        }
        return;
    }
    obj.asObject()->set(kStartNames[i], v);
}

// Velocities take part only when they can be read and set.
bool velocityUsable(const Value& obj) {
    auto body = bodyOf(obj);
    return body && !body->isRemoved();
}

// The x and y a path gives for a parameter: two results, or a record {x, y}.
bool curvePoint(const Value& curve, double param, double& x, double& y) {
    if (!curve.isFunction()) return false;
    Args r = curve.call({param});
    if (!r.empty() && r[0].isTable()) {
        x = r[0].asTable()->get("x").numberOr(0);
        y = r[0].asTable()->get("y").numberOr(0);
        return true;
    }
    if (r.size() < 2) return false;
    x = r[0].numberOr(0);
    y = r[1].numberOr(0);
    return true;
}

// ---- registry ------------------------------------------------------------------------------

struct Registry {
    std::vector<TransitionHandlePtr> stack;
    std::vector<TransitionHandlePtr> graveyard; // tweens removed while a frame runs
    int depth = 0;
    bool holes = false;
    Value listener;
    engine::Runtime* listeningOn = nullptr;
};

Registry& registry() {
    static Registry r;
    return r;
}

void removeFromStack(TransitionHandle* handle) {
    auto& r = registry();
    for (std::size_t i = r.stack.size(); i >= 1; --i) {
        if (r.stack[i - 1].get() != handle) continue;
        if (r.depth > 0) {
            r.graveyard.push_back(std::move(r.stack[i - 1]));
            r.stack[i - 1] = nullptr;
            r.holes = true;
        } else {
            r.stack.erase(r.stack.begin() + static_cast<std::ptrdiff_t>(i - 1));
        }
        return;
    }
}

void ensureFrameListener() {
    auto& r = registry();
    engine::Runtime* runtime = engine::Runtime::currentOrNull();
    if (!runtime) return;
    if (r.listener.isNil()) {
        r.listener = Value([](const Args& args) -> Args {
            double t = 0;
            if (!args.empty() && args[0].isTable())
                t = args[0].asTable()->get("time").numberOr(0);
            else if (auto* rt = engine::Runtime::currentOrNull())
                t = rt->clock().now();
            QVTransitionImproved::enterFrame(t);
            return {};
        });
    }
    // A runtime made later (even at the same address) has to be told again.
    if (r.listeningOn == runtime) {
        for (const auto& l : runtime->events().eventListeners("enterFrame"))
            if (l == r.listener) return;
    }
    runtime->addEventListener("enterFrame", r.listener);
    r.listeningOn = runtime;
}

double clockNow() {
    if (auto* runtime = engine::Runtime::currentOrNull()) return runtime->clock().now();
    return 0;
}

void callWithObject(const Value& callback, const Value& obj) {
    if (callback.isFunction()) callback.call({obj});
}

} // namespace

// ---- TransitionHandle ------------------------------------------------------------------------

Value TransitionHandle::get(std::string_view key) const {
    for (std::size_t i = 0; i < kTweenPropertyCount; ++i) {
        if (!properties[i].animated) continue;
        if (key == kStartNames[i]) return properties[i].start;
        if (key == kEndNames[i]) return properties[i].end;
        if (key == kChangeNames[i]) return properties[i].change;
    }
    if (key == "time") return time;
    if (key == "delay") return delay;
    if (key == "loopCount") return static_cast<double>(loopCount);
    if (key == "loopDirection") return loopDirection;
    if (key == "timeScale") return timeScale;
    if (key == "prevTime") return prevTime;
    if (key == "timePassed") return timePassed;
    if (key == "isActive") return isActive;
    if (key == "canceled") return canceled;
    if (key == "transitionEasing") return transitionEasing;
    if (key == "transitionEasingBounce") return transitionEasingBounce;
    if (key == "obj") return obj;
    if (key == "startT") return startT;
    if (key == "curve") return curve;
    if (key == "startTTarget") return startTTarget;
    if (key == "curveTarget") return curveTarget;
    if (key == "onStart") return onStart;
    if (key == "onComplete") return onComplete;
    if (key == "onStop") return onStop;
    if (key == "onCancel") return onCancel;
    if (key == "onLoop") return onLoop;
    return {};
}

bool TransitionHandle::set(std::string_view key, const Value& value) {
    if (key == "timeScale" && value.isNumber()) {
        timeScale = value.asNumber();
        return true;
    }
    return false;
}

void TransitionHandle::classifyObject() {
    display_ = nullptr;
    if (obj.isTable()) {
        kind_ = ObjectKind::Table;
    } else if (!obj.isObject()) {
        kind_ = ObjectKind::None;
    } else if (obj.asObjectOf<engine::TouchJoint>()) {
        kind_ = ObjectKind::Joint;
    } else if ((display_ = dynamic_cast<engine::DisplayObject*>(obj.asObject().get()))) {
        kind_ = ObjectKind::Display;
    } else {
        kind_ = ObjectKind::Other;
    }
    syncLanes();
}

void TransitionHandle::syncLanes() {
    laneCount_ = 0;
    if (!display_) return;
    std::uint8_t count = 0;
    for (std::uint32_t mask = animatedMask_; mask != 0; mask &= mask - 1) {
        const auto i = static_cast<std::size_t>(__builtin_ctz(mask));
        const auto property = static_cast<TweenProperty>(i);
        const bool direct = property == TweenProperty::X || property == TweenProperty::Y ||
                            property == TweenProperty::XScale || property == TweenProperty::YScale ||
                            property == TweenProperty::Alpha || property == TweenProperty::Rotation;
        if (!direct || count == kMaxLanes) return;
        lanes_[count++] = {properties[i].start, properties[i].change, property};
    }
    laneCount_ = count;
}

bool TransitionHandle::objectMissing() const {
    switch (kind_) {
    case ObjectKind::Display:
        return display_->isFinalized();
    case ObjectKind::Table:
        return !obj.asTable()->get("x").isNumber();
    case ObjectKind::Joint:
        return !obj.asObjectOf<engine::TouchJoint>()->isActive();
    case ObjectKind::Other:
        return !obj.asObject()->get("x").isNumber();
    case ObjectKind::None:
        break;
    }
    return true;
}

void TransitionHandle::fireFractions(double upTo) {
    for (std::size_t i = 0; i < onFrac.size(); ++i) {
        if (onFrac[i].used || !(onFrac[i].fraction <= upTo)) continue;
        onFrac[i].used = true;
        Value listener = onFrac[i].listener;
        double fraction = onFrac[i].fraction;
        if (listener.isFunction()) listener.call({obj, fraction});
    }
}

namespace {
void writeAll(TransitionHandle& h, const std::function<double(const TransitionHandle::Property&)>& value) {
    engine::DisplayObject* display =
        h.obj.isObject() ? dynamic_cast<engine::DisplayObject*>(h.obj.asObject().get()) : nullptr;
    const auto& tx = h.properties[idx(TweenProperty::TargetX)];
    const auto& ty = h.properties[idx(TweenProperty::TargetY)];
    for (std::size_t i = 0; i < kTweenPropertyCount; ++i) {
        const auto& p = h.properties[i];
        if (!p.animated) continue;
        if (i == idx(TweenProperty::TargetY) && tx.animated) continue; // set once with X
        if (i == idx(TweenProperty::TargetX) && ty.animated) {
            if (auto joint = h.obj.asObjectOf<engine::TouchJoint>()) joint->setTarget(value(tx), value(ty));
            continue;
        }
        writeProperty(h.obj, display, i, value(p));
    }
}

void followPaths(TransitionHandle& h, double t) {
    double x = 0, y = 0;
    if (!h.curve.isNil() && curvePoint(h.curve, h.startT.numberOr(0) + t, x, y)) {
        writeProperty(h.obj, nullptr, idx(TweenProperty::X), x);
        writeProperty(h.obj, nullptr, idx(TweenProperty::Y), y);
    }
    if (!h.curveTarget.isNil() && curvePoint(h.curveTarget, h.startTTarget.numberOr(0) + t, x, y)) {
        if (auto joint = h.obj.asObjectOf<engine::TouchJoint>()) joint->setTarget(x, y);
    }
}
} // namespace

void TransitionHandle::step(double t) {
    if (!onFrac.empty()) {
        fireFractions(t / time);
        if (canceled) return;
    }
    TweenEasing e = transition ? transition : linearE;
    // Every easing is start + change x (the eased fraction): ease once, then one multiply-add per
    // property.
    const double eased = e(t, 0, 1, time);
    if (laneCount_ > 0) {
        for (std::size_t k = 0; k < laneCount_; ++k)
            writeDisplayProperty(*display_, lanes_[k].property, lanes_[k].start + lanes_[k].change * eased);
        if (hasPaths_) followPaths(*this, t);
        return;
    }
    const auto& tx = properties[idx(TweenProperty::TargetX)];
    const auto& ty = properties[idx(TweenProperty::TargetY)];
    for (std::uint32_t mask = animatedMask_; mask != 0; mask &= mask - 1) {
        const auto i = static_cast<std::size_t>(__builtin_ctz(mask));
        const auto& p = properties[i];
        if (i == idx(TweenProperty::TargetY) && tx.animated) continue;
        if (i == idx(TweenProperty::TargetX) && ty.animated) {
            if (auto joint = obj.asObjectOf<engine::TouchJoint>())
                joint->setTarget(tx.start + tx.change * eased, ty.start + ty.change * eased);
            continue;
        }
        writeProperty(obj, display_, i, p.start + p.change * eased);
    }
    if (hasPaths_) followPaths(*this, t);
}

void TransitionHandle::complete() {
    writeAll(*this, [](const Property& p) { return p.end; });
    if (!curve.isNil() || !curveTarget.isNil()) followPaths(*this, time);
    fireFractions(1);
    auto self = std::static_pointer_cast<TransitionHandle>(shared_from_this());
    bool wasEnded = canceled;
    QVTransitionImproved::cancel(self, true);
    if (!wasEnded) callWithObject(onComplete, obj);
}

void TransitionHandle::loop() {
    fireFractions(1);
    if (loopDirection == "bounce") revert();
    timePassed = delay;
    for (auto& f : onFrac)
        f.used = false;
    callWithObject(onLoop, obj);
}

void TransitionHandle::revert() {
    for (auto& p : properties) {
        if (!p.animated) continue;
        std::swap(p.start, p.end);
        p.change = p.end - p.start;
    }
    std::swap(transitionEasing, transitionEasingBounce);
    transition = resolveEasing(transitionEasing);
    syncLanes();
    for (auto& f : onFrac)
        f.fraction = 1 - f.fraction;
}

void TransitionHandle::enterFrame(double frameTime) {
    if (canceled) return;
    if (isActive) {
        timePassed += (frameTime - prevTime) * timeScale;
        if (objectMissing()) {
            prevTime = frameTime;
            printWarning("Transition Warning: Object Missing. Cancelling transition.");
            QVTransitionImproved::cancel(std::static_pointer_cast<TransitionHandle>(shared_from_this()));
            return;
        }
        if (timePassed - delay > 0) {
            if (!onStart.isNil()) {
                Value start = std::move(onStart);
                onStart = Value();
                callWithObject(start, obj);
            }
            if (!canceled) {
                const double t = timePassed - delay;
                if (t >= time) {
                    if (loopCount == 0) {
                        complete();
                    } else {
                        --loopCount;
                        loop();
                    }
                } else {
                    step(t);
                }
            }
        }
    }
    prevTime = frameTime;
}

// ---- module --------------------------------------------------------------------------------

void QVTransitionImproved::cancel(const TransitionHandlePtr& handle, bool completed) {
    if (!handle || handle->canceled) return;
    TransitionHandlePtr keep = handle;
    handle->canceled = true;
    removeFromStack(handle.get());
    callWithObject(handle->onStop, handle->obj);
    if (!completed) callWithObject(handle->onCancel, handle->obj);
}

void QVTransitionImproved::pause(const TransitionHandlePtr& handle) {
    if (handle) handle->isActive = false;
}

void QVTransitionImproved::resume(const TransitionHandlePtr& handle) {
    if (handle) handle->isActive = true;
}

TransitionHandlePtr QVTransitionImproved::to(const Value& object, const engine::TablePtr& givenParams) {
    engine::TablePtr params = givenParams ? givenParams : engine::Table::make();
    auto h = std::make_shared<TransitionHandle>();
    const bool delta = params->get("delta").truthy();
    // 1. Start, end and change of every property given, in table order.
    bool targetRead = false;
    double targetX = 0, targetY = 0;
    const bool canUseVelocity = (params->has("vx") || params->has("vy")) && velocityUsable(object);
    for (std::size_t i = 0; i < kTweenPropertyCount; ++i) {
        Value given = params->get(kStartNames[i]);
        if (!given.isNumber()) continue;
        if (isVelocity(i) && !canUseVelocity) continue;
        double start;
        if (isTarget(i)) {
            if (!targetRead) {
                targetX = readProperty(object, idx(TweenProperty::TargetX));
                targetY = readProperty(object, idx(TweenProperty::TargetY));
                targetRead = true;
            }
            start = i == idx(TweenProperty::TargetX) ? targetX : targetY;
        } else {
            start = readProperty(object, i);
        }
        if (std::isnan(start)) start = 0;
        auto& p = h->properties[i];
        p.animated = true;
        h->animatedMask_ |= 1u << i;
        p.start = start;
        p.end = delta ? start + given.asNumber() : given.asNumber();
        p.change = p.end - p.start;
    }
    // 2. Paths, in absolute mode only.
    if (!delta) {
        if (auto path = params->get("parametrizedCurve").tableOr()) {
            h->startT = path->get("startT");
            h->curve = path->get("curve");
        }
        if (auto path = params->get("parametrizedCurveTarget").tableOr()) {
            h->startTTarget = path->get("startT");
            h->curveTarget = path->get("curve");
        }
    }
    // 3. Easing.
    Value easingName = params->get("transition");
    h->transitionEasing = easingName.isString() ? easingName.asString() : "linear";
    Value bounceName = params->get("transitionBounce");
    h->transitionEasingBounce =
        bounceName.isString() ? bounceName.asString() : tweenEasing::mirrorName(h->transitionEasing);
    h->transition = resolveEasing(h->transitionEasing);
    // 4. Timing and callbacks.
    h->time = params->get("time").numberOr(500);
    h->delay = params->get("delay").numberOr(0);
    h->onStart = params->get("onStart");
    h->onComplete = params->get("onComplete");
    h->onStop = params->get("onStop");
    h->onCancel = params->get("onCancel");
    h->onLoop = params->get("onLoop");
    h->timeScale = 1;
    h->prevTime = clockNow();
    h->timePassed = 0;
    h->loopCount = static_cast<long long>(params->get("loopCount").numberOr(0));
    Value direction = params->get("loopDirection");
    h->loopDirection = direction.isString() ? direction.asString() : "forward";
    // 5. The tween's own copy of the fraction listeners.
    if (auto frac = params->get("onFrac").tableOr()) {
        auto add = [&](const Value& v) {
            if (auto rec = v.tableOr())
                h->onFrac.push_back(
                    {rec->get("fraction").numberOr(std::nan("")), rec->get("listener"), false});
        };
        if (frac->has("fraction"))
            add(Value(frac));
        else
            for (const auto& v : frac->listValues())
                add(v);
    }
    // 6. Running.
    h->isActive = true;
    h->obj = object;
    h->classifyObject();
    h->hasPaths_ = !h->curve.isNil() || !h->curveTarget.isNil();
    ensureFrameListener();
    registry().stack.push_back(h);
    return h;
}

TransitionHandlePtr QVTransitionImproved::from(const Value& object, const engine::TablePtr& givenParams) {
    engine::TablePtr params = givenParams ? givenParams : engine::Table::make();
    const bool delta = params->get("delta").truthy();
    const bool canUseVelocity = (params->has("vx") || params->has("vy")) && velocityUsable(object);
    engine::DisplayObject* display =
        object.isObject() ? dynamic_cast<engine::DisplayObject*>(object.asObject().get()) : nullptr;
    for (std::size_t i = 0; i < kTweenPropertyCount; ++i) {
        Value given = params->get(kStartNames[i]);
        if (!given.isNumber()) continue;
        if (isVelocity(i) && !canUseVelocity) continue;
        double current = readProperty(object, i);
        if (std::isnan(current)) current = 0;
        if (delta) {
            writeProperty(object, display, i, current + given.asNumber());
            params->set(kStartNames[i], -given.asNumber());
        } else {
            writeProperty(object, display, i, given.asNumber());
            params->set(kStartNames[i], current);
        }
    }
    return to(object, params);
}

void QVTransitionImproved::cancelAll() {
    auto stack = registry().stack;
    for (std::size_t i = stack.size(); i >= 1; --i)
        if (stack[i - 1]) cancel(stack[i - 1]);
    auto& r = registry();
    if (r.depth > 0) {
        for (auto& h : r.stack)
            if (h) r.graveyard.push_back(std::move(h));
        std::fill(r.stack.begin(), r.stack.end(), nullptr);
        r.holes = true;
    } else {
        r.stack.clear();
    }
}

void QVTransitionImproved::pauseAll() {
    auto& stack = registry().stack;
    for (std::size_t i = stack.size(); i >= 1; --i)
        if (stack[i - 1]) stack[i - 1]->isActive = false;
}

void QVTransitionImproved::resumeAll() {
    auto& stack = registry().stack;
    for (std::size_t i = stack.size(); i >= 1; --i)
        if (stack[i - 1]) stack[i - 1]->isActive = true;
}

std::vector<TransitionHandlePtr> QVTransitionImproved::transitionStack() {
    std::vector<TransitionHandlePtr> out;
    for (const auto& h : registry().stack)
        if (h) out.push_back(h);
    return out;
}

void QVTransitionImproved::enterFrame(double frameTimeMs) {
    auto& r = registry();
    ++r.depth;
    try {
        // Tweens started during this frame get their first frame next time.
        const std::size_t count = r.stack.size();
        for (std::size_t i = 0; i < count; ++i) {
            TransitionHandle* h = r.stack[i].get();
            if (h && !h->canceled) h->enterFrame(frameTimeMs);
        }
    } catch (...) {
        rethrowFiberUnwind();
        --r.depth;
        if (r.depth == 0 && r.holes) {
            std::erase(r.stack, nullptr);
            r.holes = false;
            r.graveyard.clear();
        }
        throw;
    }
    --r.depth;
    if (r.depth == 0) {
        if (r.holes) {
            std::erase(r.stack, nullptr);
            r.holes = false;
        }
        r.graveyard.clear();
    }
}

} // namespace qv
