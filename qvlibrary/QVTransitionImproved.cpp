#include "qvlibrary/QVTransitionImproved.hpp"

#include "qvlibrary/QVFiberUnwind.hpp"

#include "engine/display/DisplayObject.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/services/Physics.hpp"
#include "qvlibrary/QVAssert.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory_resource>
#include <numbers>
#include <unordered_map>
#include <utility>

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

// The first seven keep their places: easedFraction calls them by them.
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

// The place of a named easing in the table; unknown names ease linearly (the first).
std::uint8_t easingId(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kEasings); ++i)
        if (name == kEasings[i].name) return static_cast<std::uint8_t>(i);
    return 0;
}

// The eased fraction of an easing by its place in the table. The common ones are called directly,
// so that a frame's pass inlines them instead of calling through the table.
inline double easedFraction(std::uint8_t id, double t, double d) {
    switch (id) {
    case 0:
        return linearE(t, 0, 1, d);
    case 1:
        return inQuad(t, 0, 1, d);
    case 2:
        return outQuad(t, 0, 1, d);
    case 3:
        return inOutQuad(t, 0, 1, d);
    case 4:
        return inCubic(t, 0, 1, d);
    case 5:
        return outCubic(t, 0, 1, d);
    case 6:
        return inOutCubic(t, 0, 1, d);
    default:
        return kEasings[id].easing(t, 0, 1, d);
    }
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

constexpr std::uint8_t bit(TweenProperty p) {
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(p));
}

// The properties a lane can hold: the display object's own fields.
constexpr std::uint8_t kLaneProperties = bit(TweenProperty::X) | bit(TweenProperty::Y) |
                                         bit(TweenProperty::XScale) | bit(TweenProperty::YScale) |
                                         bit(TweenProperty::Alpha) | bit(TweenProperty::Rotation);

// Writes the lanes at the eased fraction, in the order of the properties, for one set of lanes:
// each set has its own straight-line writer, so a frame does not test the properties one by one.
template <std::uint8_t Mask>
void writeLanesOf(engine::DisplayObject& display, const TransitionHandle::Lane* lane, double eased) {
    auto next = [&] {
        const double v = lane->start + (lane->end - lane->start) * eased;
        ++lane;
        return v;
    };
    if constexpr ((Mask & bit(TweenProperty::X)) != 0) writeDisplayProperty(display, TweenProperty::X, next());
    if constexpr ((Mask & bit(TweenProperty::Y)) != 0) writeDisplayProperty(display, TweenProperty::Y, next());
    if constexpr ((Mask & bit(TweenProperty::XScale)) != 0)
        writeDisplayProperty(display, TweenProperty::XScale, next());
    if constexpr ((Mask & bit(TweenProperty::YScale)) != 0)
        writeDisplayProperty(display, TweenProperty::YScale, next());
    if constexpr ((Mask & bit(TweenProperty::Alpha)) != 0)
        writeDisplayProperty(display, TweenProperty::Alpha, next());
    if constexpr ((Mask & bit(TweenProperty::Rotation)) != 0)
        writeDisplayProperty(display, TweenProperty::Rotation, next());
}

using LaneWriter = void (*)(engine::DisplayObject&, const TransitionHandle::Lane*, double);

// The writer of every lane mask (bits outside kLaneProperties are never set in one).
constexpr auto kLaneWriters = []<std::size_t... Mask>(std::index_sequence<Mask...>) {
    return std::array<LaneWriter, sizeof...(Mask)>{&writeLanesOf<static_cast<std::uint8_t>(Mask)>...};
}(std::make_index_sequence<256>{});

inline void writeLanes(const TransitionHandle::Record& rec, double eased) {
    kLaneWriters[rec.laneMask](*rec.display, rec.lanes.data(), eased);
}

// The way back of a bounce in the record: each lane's start and end swap (its change becomes
// start - end), and so do the easings.
inline void reverseLanes(TransitionHandle::Record& rec) {
    using Record = TransitionHandle::Record;
    for (std::size_t i = 0, n = static_cast<std::size_t>(std::popcount(rec.laneMask)); i < n; ++i)
        std::swap(rec.lanes[i].start, rec.lanes[i].end);
    std::swap(rec.ease, rec.easeBack);
    rec.setFlag(Record::kReversed, !rec.has(Record::kReversed));
}

// One frame of a plain tween (see Record::kPlain), as its handle would run it, with a loop at the
// end of a leg when it has no loop callback. False, with nothing changed, when the frame needs the
// handle: the last leg ends, a loop calls back, or the display object has left the display.
inline bool stepPlain(TransitionHandle::Record& rec, double frameTime) {
    using Record = TransitionHandle::Record;
    if (rec.display->isFinalized()) [[unlikely]]
        return false;
    const double passed = rec.timePassed + (frameTime - rec.prevTime) * rec.timeScale;
    const double t = passed - rec.delay;
    if (t > 0 && t >= rec.time) [[unlikely]] {
        if (!rec.has(Record::kQuietLoop) || rec.loopsLeft == 0) return false;
        --rec.loopsLeft;
        if (rec.has(Record::kBounce)) reverseLanes(rec);
        rec.timePassed = rec.delay;
        rec.prevTime = frameTime;
        return true;
    }
    rec.timePassed = passed;
    rec.prevTime = frameTime;
    if (t > 0) writeLanes(rec, easedFraction(rec.ease, t, rec.time));
    return true;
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

} // namespace

// ---- registry ------------------------------------------------------------------------------

// The running tweens: their handles and, at the same positions, their records, in the order they
// run. A tween removed leaves a hole (a null handle over an ended record), so a removal costs the
// same however many tweens run and positions hold while a frame passes over them. Holes are closed
// after the outermost frame pass, and between passes once they are as many as the tweens left, so
// that closing them costs a constant share of each removal.
struct TweenRegistry {
    std::vector<TransitionHandle::Record> records;
    std::vector<TransitionHandlePtr> stack;
    std::vector<TransitionHandlePtr> graveyard; // tweens removed while a frame runs
    int depth = 0;
    std::size_t holes = 0;
    Value listener;
    engine::Runtime* listeningOn = nullptr;

    static TweenRegistry& shared() {
        static TweenRegistry r;
        return r;
    }

    void attach(const TransitionHandlePtr& h) {
        records.push_back(h->own_);
        stack.push_back(h);
        h->slot_ = stack.size() - 1;
    }

    // Takes a tween out of the registry; its handle keeps the record's last values.
    void detach(TransitionHandle* h) {
        const std::size_t i = h->slot_;
        if (i == TransitionHandle::kDetached) return;
        __builtin_prefetch(&stack[i]);
        h->own_ = records[i];
        h->slot_ = TransitionHandle::kDetached;
        records[i].setFlag(TransitionHandle::Record::kEnded, true);
        ++holes;
        if (depth > 0) {
            // The pass may still be inside this tween's handle: it lives until the pass ends.
            graveyard.push_back(std::move(stack[i]));
            return;
        }
        stack[i] = nullptr;
        if (holes * 2 >= stack.size()) compact();
    }

    // Takes every tween out without ending it.
    void detachAll() {
        for (std::size_t i = 0; i < stack.size(); ++i) {
            if (!stack[i]) continue;
            stack[i]->own_ = records[i];
            stack[i]->slot_ = TransitionHandle::kDetached;
            records[i].setFlag(TransitionHandle::Record::kEnded, true);
        }
        if (depth > 0) {
            for (auto& h : stack)
                if (h) graveyard.push_back(std::move(h));
            std::fill(stack.begin(), stack.end(), nullptr);
            holes = stack.size();
        } else {
            stack.clear();
            records.clear();
            holes = 0;
        }
    }

    // Closes the holes, keeping the order.
    void compact() {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < stack.size(); ++i) {
            if (!stack[i]) continue;
            if (kept != i) {
                records[kept] = records[i];
                stack[kept] = std::move(stack[i]);
                stack[kept]->slot_ = kept;
            }
            ++kept;
        }
        records.resize(kept);
        stack.resize(kept);
        holes = 0;
    }

    // After the outermost pass (also when it ends in an exception).
    void endPass() {
        if (depth > 0) return;
        if (holes > 0) compact();
        graveyard.clear();
    }
};

namespace {

TweenRegistry& registry() {
    return TweenRegistry::shared();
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
        if (!properties_[i].animated) continue;
        if (key == kStartNames[i]) return property(i).start;
        if (key == kEndNames[i]) return property(i).end;
        if (key == kChangeNames[i]) return property(i).change;
    }
    const Record& rec = record();
    if (key == "time") return time;
    if (key == "delay") return delay;
    if (key == "loopCount") return static_cast<double>(rec.loopsLeft);
    if (key == "loopDirection") return loopDirection_;
    if (key == "timeScale") return rec.timeScale;
    if (key == "prevTime") return rec.prevTime;
    if (key == "timePassed") return rec.timePassed;
    if (key == "isActive") return rec.has(Record::kActive);
    if (key == "canceled") return canceled;
    if (key == "transitionEasing") return transitionEasing();
    if (key == "transitionEasingBounce") return transitionEasingBounce();
    if (key == "obj") return obj;
    if (key == "startT") return startT;
    if (key == "curve") return curve;
    if (key == "startTTarget") return startTTarget;
    if (key == "curveTarget") return curveTarget;
    if (key == "onStart") return onStart_;
    if (key == "onComplete") return onComplete;
    if (key == "onStop") return onStop;
    if (key == "onCancel") return onCancel;
    if (key == "onLoop") return onLoop_;
    return {};
}

bool TransitionHandle::set(std::string_view key, const Value& value) {
    if (key == "timeScale" && value.isNumber()) {
        record().timeScale = value.asNumber();
        return true;
    }
    return false;
}

TransitionHandle::Record& TransitionHandle::record() {
    return slot_ == kDetached ? own_ : registry().records[slot_];
}

const TransitionHandle::Record& TransitionHandle::record() const {
    return slot_ == kDetached ? own_ : registry().records[slot_];
}

TweenEasing TransitionHandle::transition() const {
    return kEasings[record().ease].easing;
}

TransitionHandle::Property TransitionHandle::property(std::size_t i) const {
    const Property& made = properties_[i];
    if (!reversed()) return made;
    return {made.animated, made.end, made.start, made.start - made.end};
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
    record().display = display_;
    syncLanes();
}

void TransitionHandle::syncLanes() {
    Record& rec = record();
    rec.laneMask = 0;
    lanesCoverAll_ = false;
    if (display_ && (animatedMask_ & ~std::uint32_t{kLaneProperties}) == 0 &&
        std::popcount(animatedMask_) <= static_cast<int>(kMaxLanes)) {
        std::size_t count = 0;
        for (std::uint32_t mask = animatedMask_; mask != 0; mask &= mask - 1) {
            const Property p = property(static_cast<std::size_t>(__builtin_ctz(mask)));
            rec.lanes[count++] = {p.start, p.end};
        }
        rec.laneMask = static_cast<std::uint8_t>(animatedMask_);
        lanesCoverAll_ = true;
    }
    refreshPlain();
}

void TransitionHandle::refreshPlain() {
    Record& rec = record();
    rec.setFlag(Record::kPlain,
                kind_ == ObjectKind::Display && lanesCoverAll_ && !hasPaths_ && onFrac.empty() && onStart_.isNil());
    rec.setFlag(Record::kQuietLoop, onLoop_.isNil());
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

void TransitionHandle::writeEnds() {
    engine::DisplayObject* display =
        obj.isObject() ? dynamic_cast<engine::DisplayObject*>(obj.asObject().get()) : nullptr;
    const Property tx = property(TweenProperty::TargetX);
    const Property ty = property(TweenProperty::TargetY);
    for (std::size_t i = 0; i < kTweenPropertyCount; ++i) {
        if (!properties_[i].animated) continue;
        if (i == idx(TweenProperty::TargetY) && tx.animated) continue; // set once with X
        if (i == idx(TweenProperty::TargetX) && ty.animated) {
            if (auto joint = obj.asObjectOf<engine::TouchJoint>()) joint->setTarget(tx.end, ty.end);
            continue;
        }
        writeProperty(obj, display, i, property(i).end);
    }
}

namespace {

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
    const Record& rec = record();
    // Every easing is start + change x (the eased fraction): ease once, then one multiply-add per
    // property.
    const double eased = easedFraction(rec.ease, t, rec.time);
    if (rec.laneMask != 0) {
        writeLanes(rec, eased);
        if (hasPaths_) followPaths(*this, t);
        return;
    }
    const Property tx = property(TweenProperty::TargetX);
    const Property ty = property(TweenProperty::TargetY);
    for (std::uint32_t mask = animatedMask_; mask != 0; mask &= mask - 1) {
        const auto i = static_cast<std::size_t>(__builtin_ctz(mask));
        const Property p = property(i);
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
    writeEnds();
    if (!curve.isNil() || !curveTarget.isNil()) followPaths(*this, time);
    fireFractions(1);
    auto self = std::static_pointer_cast<TransitionHandle>(shared_from_this());
    bool wasEnded = canceled;
    QVTransitionImproved::cancel(self, true);
    if (!wasEnded) callWithObject(onComplete, obj);
}

void TransitionHandle::loop() {
    fireFractions(1);
    if (record().has(Record::kBounce)) revert();
    record().timePassed = record().delay;
    for (auto& f : onFrac)
        f.used = false;
    callWithObject(onLoop_, obj);
}

void TransitionHandle::revert() {
    // The properties and easings are read through the record's direction: reversing the lanes
    // turns them all.
    reverseLanes(record());
    syncLanes();
    for (auto& f : onFrac)
        f.fraction = 1 - f.fraction;
}

void TransitionHandle::enterFrame(double frameTime) {
    if (canceled) return;
    // The record is looked up again after every callback: a callback that starts a tween may move
    // the registry's array.
    if (record().has(Record::kActive)) {
        Record& rec = record();
        rec.timePassed += (frameTime - rec.prevTime) * rec.timeScale;
        if (objectMissing()) {
            rec.prevTime = frameTime;
            printWarning("Transition Warning: Object Missing. Cancelling transition.");
            QVTransitionImproved::cancel(std::static_pointer_cast<TransitionHandle>(shared_from_this()));
            return;
        }
        if (rec.timePassed - rec.delay > 0) {
            if (!onStart_.isNil()) {
                Value start = std::move(onStart_);
                onStart_ = Value();
                refreshPlain();
                callWithObject(start, obj);
            }
            if (!canceled) {
                const double t = record().timePassed - record().delay;
                if (t >= time) {
                    if (record().loopsLeft == 0) {
                        complete();
                    } else {
                        --record().loopsLeft;
                        loop();
                    }
                } else {
                    step(t);
                }
            }
        }
    }
    record().prevTime = frameTime;
}

// ---- module --------------------------------------------------------------------------------

void QVTransitionImproved::cancel(const TransitionHandlePtr& handle, bool completed) {
    if (!handle) return;
    // The lines of the handle that a cancel reads are asked for together, not one after another.
    __builtin_prefetch(&handle->own_);
    __builtin_prefetch(reinterpret_cast<const char*>(&handle->own_) + 64);
    __builtin_prefetch(&handle->obj);
    __builtin_prefetch(&handle->onCancel);
    if (handle->canceled) return;
    TransitionHandlePtr keep = handle;
    handle->canceled = true;
    registry().detach(handle.get());
    callWithObject(handle->onStop, handle->obj);
    if (!completed) callWithObject(handle->onCancel, handle->obj);
}

void QVTransitionImproved::pause(const TransitionHandlePtr& handle) {
    if (handle) handle->record().setFlag(TransitionHandle::Record::kActive, false);
}

void QVTransitionImproved::resume(const TransitionHandlePtr& handle) {
    if (handle) handle->record().setFlag(TransitionHandle::Record::kActive, true);
}

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define QV_TWEEN_HANDLES_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_TWEEN_HANDLES_FROM_HEAP 1
#endif
#endif

// Tween handles come from a pool of their own. A program makes its display objects and their
// tweens side by side; from the general heap, each handle (over a kilobyte) would sit between two
// of the objects, and a frame's pass, which touches every animated object, would touch a memory
// page for nearly every object: with thousands of tweens, looking up those pages costs more than
// the tweens' arithmetic. The pool is never destroyed, so a handle that is released while the
// program exits still goes back safely. Tweens are made and released on the frame thread only,
// so the pool takes no lock. Under AddressSanitizer the handles come from the general heap, where
// the sanitizer checks their lifetimes.
TransitionHandlePtr makeHandle() {
#ifdef QV_TWEEN_HANDLES_FROM_HEAP
    return std::make_shared<TransitionHandle>();
#else
    static auto* const pool = new std::pmr::unsynchronized_pool_resource();
    return std::allocate_shared<TransitionHandle>(std::pmr::polymorphic_allocator<TransitionHandle>(pool));
#endif
}

} // namespace

TransitionHandlePtr QVTransitionImproved::to(const Value& object, const engine::TablePtr& givenParams) {
    engine::TablePtr params = givenParams ? givenParams : engine::Table::make();
    auto h = makeHandle();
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
        auto& p = h->properties_[i];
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
    h->easing_ = easingName.isString() ? easingName.asString() : "linear";
    Value bounceName = params->get("transitionBounce");
    h->easingBounce_ = bounceName.isString() ? bounceName.asString() : tweenEasing::mirrorName(h->easing_);
    TransitionHandle::Record& rec = h->own_; // the handle's own until it joins the registry
    rec.ease = easingId(h->easing_);
    rec.easeBack = easingId(h->easingBounce_);
    // 4. Timing and callbacks.
    h->time = rec.time = params->get("time").numberOr(500);
    h->delay = rec.delay = params->get("delay").numberOr(0);
    h->onStart_ = params->get("onStart");
    h->onComplete = params->get("onComplete");
    h->onStop = params->get("onStop");
    h->onCancel = params->get("onCancel");
    h->onLoop_ = params->get("onLoop");
    rec.timeScale = 1;
    rec.prevTime = clockNow();
    rec.timePassed = 0;
    rec.loopsLeft = static_cast<long long>(params->get("loopCount").numberOr(0));
    Value direction = params->get("loopDirection");
    h->loopDirection_ = direction.isString() ? direction.asString() : "forward";
    rec.setFlag(TransitionHandle::Record::kBounce, h->loopDirection_ == "bounce");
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
    rec.setFlag(TransitionHandle::Record::kActive, true);
    h->obj = object;
    h->hasPaths_ = !h->curve.isNil() || !h->curveTarget.isNil();
    h->classifyObject();
    ensureFrameListener();
    registry().attach(h);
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
    // What the callbacks started leaves the registry too.
    registry().detachAll();
}

void QVTransitionImproved::pauseAll() {
    for (auto& rec : registry().records)
        if (!rec.has(TransitionHandle::Record::kEnded)) rec.setFlag(TransitionHandle::Record::kActive, false);
}

void QVTransitionImproved::resumeAll() {
    for (auto& rec : registry().records)
        if (!rec.has(TransitionHandle::Record::kEnded)) rec.setFlag(TransitionHandle::Record::kActive, true);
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
        const std::size_t count = r.records.size();
        for (std::size_t i = 0; i < count; ++i) {
            using Record = TransitionHandle::Record;
            Record& rec = r.records[i];
            const int state = rec.flags & (Record::kActive | Record::kEnded | Record::kPlain);
            if (state == (Record::kActive | Record::kPlain) && stepPlain(rec, frameTimeMs)) [[likely]]
                continue;
            if (rec.has(Record::kEnded)) continue;
            if (!rec.has(Record::kActive)) {
                rec.prevTime = frameTimeMs;
                continue;
            }
            // Everything else goes through the handle, whose callbacks may start and end tweens.
            r.stack[i]->enterFrame(frameTimeMs);
        }
    } catch (...) {
        rethrowFiberUnwind();
        --r.depth;
        r.endPass();
        throw;
    }
    --r.depth;
    r.endPass();
}

} // namespace qv
