#include "qvlibrary/QVTransitionImproved.hpp"

#include "engine/display/DisplayObject.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/services/Physics.hpp"
#include "qvlibrary/QVAssert.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <deque>
#include <new>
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

// ---- memory ---------------------------------------------------------------------------------

#if defined(__SANITIZE_ADDRESS__)
#define QV_TWEEN_MEMORY_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_TWEEN_MEMORY_CHECKED 1
#endif
#endif
#ifdef QV_TWEEN_MEMORY_CHECKED
#include <sanitizer/asan_interface.h>
#endif

namespace {

// What tween handles were made with, and their shared pointers' counts, come from a pool of
// their own, each size from blocks of its size, apart from the display objects a program makes
// beside its tweens. The pool is never destroyed, so what is released while the program exits
// still goes back safely. Tweens are made and released on the frame thread only, so the pool
// takes no lock. Under AddressSanitizer it is the general heap, where the sanitizer checks
// lifetimes (the handles' own slots are poisoned while free, and wait before they are reused).
std::pmr::memory_resource* tweenMemory() {
#ifdef QV_TWEEN_MEMORY_CHECKED
    return std::pmr::new_delete_resource();
#else
    static auto* const pool = new std::pmr::unsynchronized_pool_resource();
    return pool;
#endif
}

} // namespace

// What a tween was made with: read by its fields and by the frames that need more than the record.
struct TransitionHandle::Extras {
    /// The properties as the tween was made; `property` gives them as the current leg runs them.
    std::array<Property, kTweenPropertyCount> properties{};
    std::string loopDirection = "forward";
    std::string easing = "linear";
    std::string easingBounce = "linear";
    // The record's flags follow from onStart and onLoop; the end-callback bit from onStop and
    // onCancel.
    Value onStart, onLoop, onComplete, onStop, onCancel;
    Value startT, curve, startTTarget, curveTarget;
    std::vector<FractionListener> onFrac;
    Value obj;
    /// The object when it is a display object (obj holds it alive).
    engine::DisplayObject* display = nullptr;
    // One bit per animated property (set when the tween is made), so a frame visits only those.
    std::uint32_t animatedMask = 0;
    /// Every animated property is one of the record's lanes (none animated counts too).
    bool lanesCoverAll = false;
};

// ---- registry ------------------------------------------------------------------------------

// The tweens, by the handles' numbers: a slot for each handle, a record and a few bits; and the
// numbers of the running tweens in the order they run.
//
// A handle's number is its slot's: the slots come in blocks aligned to their size, each opening
// with its first number, so the number follows from the address. Numbers are given out lowest
// first, so that tweens started one after the other have their slots and records side by side.
// A record stays where it is for its handle's whole life, before, while and after its tween runs,
// so a handle reaches it in one step and nothing ever copies it.
//
// A handle's shared pointer ends in the registry: when the program lets go of the last one, a
// handle whose number is still in the order (running, or ended and not yet closed over) is taken
// over by the registry, which holds it with a shared pointer of its own until the hole closes;
// any other is destroyed then. A handle the program holds costs the registry no count, so a tween
// it cancels is taken out and closed over without ever reaching the handle.
//
// A cancel between passes changes only the bits (`detail::tweenTakeOut`, compiled in where it is
// called): it clears the running bit and counts the hole it leaves in the order. So a removal
// costs the same however many tweens run, wherever the caller's handles lie, and positions hold
// while a frame passes over them. Holes are closed after the outermost frame pass, and between
// passes once they are as many as the tweens left, so that closing them costs a constant share of
// each removal: closing moves only the numbers, then lets go of the handles the registry held. A
// pass reads only the records, so the records of the tweens taken out since the last pass are
// marked ended in one sweep before it; a tween taken out during a pass has its record marked at
// once.
struct TweenRegistry {
    using Record = TransitionHandle::Record;
    static constexpr std::size_t kSlotBytes = detail::kTweenSlotBytes;
    static constexpr std::size_t kBlockSlots = detail::kTweenBlockSlots;
    static constexpr std::size_t kBlockBytes = detail::kTweenBlockBytes;
    static_assert(sizeof(TransitionHandle) <= kSlotBytes && alignof(TransitionHandle) <= kSlotBytes,
                  "a handle fills one slot");

    /// By a handle's number: its tween's record, and which life of the slot it is (0: none).
    std::vector<Record> records;
    std::vector<std::uint64_t> lives;
    std::uint64_t lastLife = 0;
    /// By a handle's number / 64: whether it runs, is listed, has ended, has end callbacks.
    std::vector<detail::TweenBits> bits;
    /// By a handle's number: the registry's hold on a listed handle the program let go of; and
    /// one bit by the number, set while it holds one, so that closing the holes tests a bit in
    /// the cache instead of reading each pointer.
    std::vector<TransitionHandlePtr> owners;
    std::vector<std::uint64_t> held;
    /// The running tweens' numbers, in the order they run (with the holes left by the tweens
    /// taken out since the last closing).
    std::vector<std::uint32_t> ids;
    /// The room of the last closing's numbers taken out, for the next.
    std::vector<std::uint32_t> spare;
    /// The slots' blocks, never given back.
    std::vector<std::byte*> blocks;
    /// By a slot's number, one bit: the slot is free; and by a word of those, one bit: the word
    /// has a free slot.
    std::vector<std::uint64_t> freeSlots, freeWords;
#ifdef QV_TWEEN_MEMORY_CHECKED
    /// Slots given back wait here, unreachable, before they are given out again: the sanitizer
    /// then reports a handle used after its end.
    std::deque<std::uint32_t> quarantine;
    static constexpr std::size_t kQuarantined = 4096;
#endif
    /// Frame passes under way (a callback may start another).
    int depth = 0;
    Value listener;
    engine::Runtime* listeningOn = nullptr;

    // Never destroyed: a handle released while the program exits still gives its slot back.
    static TweenRegistry& shared() {
        static auto* const r = new TweenRegistry();
        return *r;
    }

    // ---- slots

    std::byte* slotAt(std::uint32_t number) const {
        return blocks[number / kBlockSlots] + (number % kBlockSlots) * kSlotBytes;
    }
    TransitionHandle* handleAt(std::uint32_t number) const {
        return std::launder(reinterpret_cast<TransitionHandle*>(slotAt(number)));
    }

    // A new block of free slots, with room for their records and bits.
    void addBlock() {
        auto* block = static_cast<std::byte*>(::operator new(kBlockBytes, std::align_val_t{kBlockBytes}));
        const auto first = static_cast<std::uint32_t>(blocks.size() * kBlockSlots);
        ::new (block) std::uint32_t(first);
        blocks.push_back(block);
        const std::size_t numbers = blocks.size() * kBlockSlots;
        records.resize(numbers);
        lives.resize(numbers);
        owners.resize(numbers);
        held.resize(numbers / 64);
        bits.resize(numbers / 64);
        detail::tweenTakeOut.bits = bits.data();
        freeSlots.resize(numbers / 64, ~std::uint64_t{0});
        freeSlots[first / 64] &= ~std::uint64_t{1}; // the block's own first slot
        freeWords.resize((freeSlots.size() + 63) / 64);
        for (std::size_t w = first / 64; w < freeSlots.size(); ++w)
            put(freeWords[w / 64], static_cast<std::uint32_t>(w), true);
#ifdef QV_TWEEN_MEMORY_CHECKED
        ASAN_POISON_MEMORY_REGION(block + kSlotBytes, kBlockBytes - kSlotBytes);
#endif
    }

    // The lowest free slot.
    void* takeSlot() {
        std::size_t w = 0;
        while (w < freeWords.size() && freeWords[w] == 0)
            ++w;
        if (w == freeWords.size()) {
            addBlock(); // its words may share the last summary word
            w = (blocks.size() - 1) * kBlockSlots / 4096;
        }
        const std::size_t word = w * 64 + static_cast<std::size_t>(std::countr_zero(freeWords[w]));
        const auto number =
            static_cast<std::uint32_t>(word * 64 + static_cast<std::size_t>(std::countr_zero(freeSlots[word])));
        freeSlots[word] &= freeSlots[word] - 1;
        if (freeSlots[word] == 0) put(freeWords[w], static_cast<std::uint32_t>(word), false);
        std::byte* slot = slotAt(number);
#ifdef QV_TWEEN_MEMORY_CHECKED
        ASAN_UNPOISON_MEMORY_REGION(slot, kSlotBytes);
#endif
        return slot;
    }

    void giveSlot(void* slot) {
        std::uint32_t number = detail::tweenNumberOf(static_cast<const TransitionHandle*>(slot));
#ifdef QV_TWEEN_MEMORY_CHECKED
        ASAN_POISON_MEMORY_REGION(slot, kSlotBytes);
        quarantine.push_back(number);
        if (quarantine.size() <= kQuarantined) return;
        number = quarantine.front();
        quarantine.pop_front();
#endif
        put(freeSlots[number / 64], number, true);
        put(freeWords[number / 4096], number / 64, true);
    }

    // A new handle in its slot: its record and bits in their first state. A free slot is never
    // listed (nor running): a listed handle's life goes on until its hole closes.
    void enrol(std::uint32_t id) {
        records[id] = Record{};
        lives[id] = ++lastLife;
        put(bits[id / 64].canceled, id, false);
        put(bits[id / 64].endCallbacks, id, false);
    }

    // ---- handles

    // Where every handle's shared pointer ends.
    struct Release {
        void operator()(TransitionHandle* h) const noexcept { shared().letGo(h); }
    };
    static std::pmr::polymorphic_allocator<std::byte> counts() { return {tweenMemory()}; }

    static TransitionHandlePtr make();

    // No shared pointer of the handle is left: the program's last, or the registry's own once the
    // handle's hole has closed.
    void letGo(TransitionHandle* h) {
        const std::uint32_t id = h->id_;
        if (test(bits[id / 64].listed, id)) {
            owners[id] = TransitionHandlePtr(h, Release{}, counts());
            put(held[id / 64], id, true);
            return;
        }
        lives[id] = 0;
        h->~TransitionHandle();
        giveSlot(h);
    }

    // A shared pointer of a live handle by its number.
    TransitionHandlePtr handlePtr(std::uint32_t id) const {
        return std::static_pointer_cast<TransitionHandle>(handleAt(id)->shared_from_this());
    }

    // ---- bits

    Record& recordOf(std::uint32_t id) { return records[id]; }

    static bool test(std::uint64_t word, std::uint32_t id) { return (word & detail::tweenBit(id)) != 0; }
    static void put(std::uint64_t& word, std::uint32_t id, bool on) {
        word = on ? word | detail::tweenBit(id) : word & ~detail::tweenBit(id);
    }
    bool running(std::uint32_t id) const { return test(bits[id / 64].running, id); }
    void setRunning(std::uint32_t id, bool on) { put(bits[id / 64].running, id, on); }
    void setCanceled(std::uint32_t id) { put(bits[id / 64].canceled, id, true); }
    void setEndCallbacks(std::uint32_t id, bool on) { put(bits[id / 64].endCallbacks, id, on); }

    static std::size_t& holes() { return detail::tweenTakeOut.holes; }

    // When a cancel calls on the registry: once the holes are half the tweens between passes, at
    // every cancel during one.
    void setLimit() { detail::tweenTakeOut.limit = depth > 0 ? 0 : (ids.size() + 1) / 2; }

    // ---- order

    // A new tween runs last.
    void attach(std::uint32_t id) {
        ids.push_back(id);
        put(bits[id / 64].listed, id, true);
        setRunning(id, true);
        setLimit();
    }

    // A tween has been taken out and the holes reached the limit.
    void afterTakeOut(std::uint32_t id) {
        if (depth > 0) {
            // The pass reads the marks as it goes.
            records[id].setFlag(Record::kEnded, true);
            return;
        }
        compact();
    }

    // Takes every tween out without ending it.
    void detachAll() {
        for (const std::uint32_t id : ids) {
            setRunning(id, false);
            records[id].setFlag(Record::kEnded, true);
        }
        holes() = ids.size();
        if (depth == 0) compact();
    }

    // Closes the holes, keeping the order.
    void compact() {
        const std::size_t count = ids.size();
        // Every number is written to both lists and counted in one: no branch on the bits, which
        // follow the order the program cancelled in.
        std::vector<std::uint32_t> out = std::move(spare);
        out.resize(count);
        std::size_t kept = 0, gone = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t id = ids[i];
            const auto runs = static_cast<std::size_t>((bits[id / 64].running >> (id % 64)) & 1);
            ids[kept] = id;
            out[gone] = id;
            kept += runs;
            gone += runs ^ 1;
        }
        ids.resize(kept);
        out.resize(gone);
        holes() = 0;
        setLimit();
        // The handles the registry held go last: letting go of one may start or end tweens, which
        // the arrays are whole again for.
        for (const std::uint32_t id : out) {
            put(bits[id / 64].listed, id, false);
            if (!test(held[id / 64], id)) continue;
            put(held[id / 64], id, false);
            TransitionHandlePtr gone = std::move(owners[id]);
        }
        out.clear();
        spare = std::move(out);
    }

    // Before a pass: the records of the tweens taken out since the last one are marked ended, in
    // one sweep over the numbers (the pass itself reads only the records). Between passes, every
    // hole is such a tween: the end of a pass closes them all.
    void enterPass() {
        if (depth == 0 && holes() > 0) {
            for (const std::uint32_t id : ids)
                if (!running(id)) records[id].setFlag(Record::kEnded, true);
        }
        ++depth;
        setLimit();
    }

    // After a pass (also when it ends in an exception); the outermost closes the holes.
    void leavePass() {
        --depth;
        setLimit();
        if (depth == 0 && holes() > 0) compact();
    }

    // Pauses or resumes every running tween (the ended ones keep what they had).
    void setAllActive(bool on) {
        for (const std::uint32_t id : ids)
            if (running(id)) records[id].setFlag(Record::kActive, on);
    }
};

namespace {

TweenRegistry& registry() {
    return TweenRegistry::shared();
}

} // namespace

TweenRef::TweenRef(const TransitionHandlePtr& handle) {
    if (!handle) return;
    number_ = handle->id_;
    life_ = registry().lives[number_];
}

bool TweenRef::expired() const {
    const TweenRegistry& r = registry();
    return life_ == 0 || number_ >= r.lives.size() || r.lives[number_] != life_;
}

TransitionHandlePtr TweenRef::lock() const {
    if (expired()) return nullptr;
    return registry().handlePtr(number_);
}

TransitionHandlePtr TweenRegistry::make() {
    TweenRegistry& r = shared();
    void* slot = r.takeSlot();
    TransitionHandle* h = nullptr;
    try {
        h = ::new (slot) TransitionHandle(TransitionHandle::Made());
    } catch (...) {
        r.giveSlot(slot);
        throw;
    }
    return TransitionHandlePtr(h, Release{}, counts()); // a failure here lets go of h
}

namespace {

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

TransitionHandle::TransitionHandle(Made)
    : id_(detail::tweenNumberOf(this)),
      extras_(std::pmr::polymorphic_allocator<>(tweenMemory()).new_object<Extras>()) {
    registry().enrol(id_);
}

TransitionHandle::~TransitionHandle() {
    std::pmr::polymorphic_allocator<>(tweenMemory()).delete_object(extras_);
}

const Value& TransitionHandle::obj() const {
    return extras_->obj;
}

const std::string& TransitionHandle::transitionEasing() const {
    return reversed() ? extras_->easingBounce : extras_->easing;
}
const std::string& TransitionHandle::transitionEasingBounce() const {
    return reversed() ? extras_->easing : extras_->easingBounce;
}
const std::string& TransitionHandle::loopDirection() const {
    return extras_->loopDirection;
}

const Value& TransitionHandle::onStop() const {
    return extras_->onStop;
}
const Value& TransitionHandle::onCancel() const {
    return extras_->onCancel;
}
const Value& TransitionHandle::onComplete() const {
    return extras_->onComplete;
}
void TransitionHandle::setOnStop(Value callback) {
    extras_->onStop = std::move(callback);
    registry().setEndCallbacks(id_, !extras_->onStop.isNil() || !extras_->onCancel.isNil());
}
void TransitionHandle::setOnCancel(Value callback) {
    extras_->onCancel = std::move(callback);
    registry().setEndCallbacks(id_, !extras_->onStop.isNil() || !extras_->onCancel.isNil());
}
void TransitionHandle::setOnComplete(Value callback) {
    extras_->onComplete = std::move(callback);
}
std::vector<TransitionHandle::FractionListener>& TransitionHandle::onFrac() {
    return extras_->onFrac;
}

Value TransitionHandle::get(std::string_view key) const {
    for (std::size_t i = 0; i < kTweenPropertyCount; ++i) {
        if (!extras_->properties[i].animated) continue;
        if (key == kStartNames[i]) return property(i).start;
        if (key == kEndNames[i]) return property(i).end;
        if (key == kChangeNames[i]) return property(i).change;
    }
    const Record& rec = record();
    if (key == "time") return rec.time;
    if (key == "delay") return rec.delay;
    if (key == "loopCount") return static_cast<double>(rec.loopsLeft);
    if (key == "loopDirection") return extras_->loopDirection;
    if (key == "timeScale") return rec.timeScale;
    if (key == "prevTime") return rec.prevTime;
    if (key == "timePassed") return rec.timePassed;
    if (key == "isActive") return rec.has(Record::kActive);
    if (key == "canceled") return canceled();
    if (key == "transitionEasing") return transitionEasing();
    if (key == "transitionEasingBounce") return transitionEasingBounce();
    if (key == "obj") return extras_->obj;
    const Extras& x = *extras_;
    if (key == "startT") return x.startT;
    if (key == "curve") return x.curve;
    if (key == "startTTarget") return x.startTTarget;
    if (key == "curveTarget") return x.curveTarget;
    if (key == "onStart") return x.onStart;
    if (key == "onComplete") return x.onComplete;
    if (key == "onStop") return x.onStop;
    if (key == "onCancel") return x.onCancel;
    if (key == "onLoop") return x.onLoop;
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
    return registry().recordOf(id_);
}

const TransitionHandle::Record& TransitionHandle::record() const {
    return registry().recordOf(id_);
}

TweenEasing TransitionHandle::transition() const {
    return kEasings[record().ease].easing;
}

TransitionHandle::Property TransitionHandle::property(std::size_t i) const {
    const Property& made = extras_->properties[i];
    if (!reversed()) return made;
    return {made.animated, made.end, made.start, made.start - made.end};
}

void TransitionHandle::classifyObject() {
    extras_->display = nullptr;
    if (extras_->obj.isTable()) {
        kind_ = ObjectKind::Table;
    } else if (!extras_->obj.isObject()) {
        kind_ = ObjectKind::None;
    } else if (extras_->obj.asObjectOf<engine::TouchJoint>()) {
        kind_ = ObjectKind::Joint;
    } else if ((extras_->display = dynamic_cast<engine::DisplayObject*>(extras_->obj.asObject().get()))) {
        kind_ = ObjectKind::Display;
    } else {
        kind_ = ObjectKind::Other;
    }
    record().display = extras_->display;
    syncLanes();
}

void TransitionHandle::syncLanes() {
    Record& rec = record();
    rec.laneMask = 0;
    extras_->lanesCoverAll = false;
    if (extras_->display && (extras_->animatedMask & ~std::uint32_t{kLaneProperties}) == 0 &&
        std::popcount(extras_->animatedMask) <= static_cast<int>(kMaxLanes)) {
        std::size_t count = 0;
        for (std::uint32_t mask = extras_->animatedMask; mask != 0; mask &= mask - 1) {
            const Property p = property(static_cast<std::size_t>(__builtin_ctz(mask)));
            rec.lanes[count++] = {p.start, p.end};
        }
        rec.laneMask = static_cast<std::uint8_t>(extras_->animatedMask);
        extras_->lanesCoverAll = true;
    }
    refreshPlain();
}

void TransitionHandle::refreshPlain() {
    Record& rec = record();
    rec.setFlag(Record::kPlain,
                kind_ == ObjectKind::Display && extras_->lanesCoverAll && !hasPaths_ && extras_->onFrac.empty() &&
                    extras_->onStart.isNil());
    rec.setFlag(Record::kQuietLoop, extras_->onLoop.isNil());
}

bool TransitionHandle::objectMissing() const {
    switch (kind_) {
    case ObjectKind::Display:
        return extras_->display->isFinalized();
    case ObjectKind::Table:
        return !extras_->obj.asTable()->get("x").isNumber();
    case ObjectKind::Joint:
        return !extras_->obj.asObjectOf<engine::TouchJoint>()->isActive();
    case ObjectKind::Other:
        return !extras_->obj.asObject()->get("x").isNumber();
    case ObjectKind::None:
        break;
    }
    return true;
}

void TransitionHandle::fireFractions(double upTo) {
    std::vector<FractionListener>& listeners = extras_->onFrac;
    for (std::size_t i = 0; i < listeners.size(); ++i) {
        if (listeners[i].used || !(listeners[i].fraction <= upTo)) continue;
        listeners[i].used = true;
        Value listener = listeners[i].listener;
        double fraction = listeners[i].fraction;
        if (listener.isFunction()) listener.call({extras_->obj, fraction});
    }
}

void TransitionHandle::writeEnds() {
    engine::DisplayObject* display =
        extras_->obj.isObject() ? dynamic_cast<engine::DisplayObject*>(extras_->obj.asObject().get()) : nullptr;
    const Property tx = property(TweenProperty::TargetX);
    const Property ty = property(TweenProperty::TargetY);
    for (std::size_t i = 0; i < kTweenPropertyCount; ++i) {
        if (!extras_->properties[i].animated) continue;
        if (i == idx(TweenProperty::TargetY) && tx.animated) continue; // set once with X
        if (i == idx(TweenProperty::TargetX) && ty.animated) {
            if (auto joint = extras_->obj.asObjectOf<engine::TouchJoint>()) joint->setTarget(tx.end, ty.end);
            continue;
        }
        writeProperty(extras_->obj, display, i, property(i).end);
    }
}

void TransitionHandle::followPaths(double t) {
    const Extras& x0 = *extras_;
    double x = 0, y = 0;
    if (!x0.curve.isNil() && curvePoint(x0.curve, x0.startT.numberOr(0) + t, x, y)) {
        writeProperty(extras_->obj, nullptr, idx(TweenProperty::X), x);
        writeProperty(extras_->obj, nullptr, idx(TweenProperty::Y), y);
    }
    if (!x0.curveTarget.isNil() && curvePoint(x0.curveTarget, x0.startTTarget.numberOr(0) + t, x, y)) {
        if (auto joint = extras_->obj.asObjectOf<engine::TouchJoint>()) joint->setTarget(x, y);
    }
}

void TransitionHandle::step(double t) {
    if (!extras_->onFrac.empty()) {
        fireFractions(t / record().time);
        if (canceled()) return;
    }
    const Record& rec = record();
    // Every easing is start + change x (the eased fraction): ease once, then one multiply-add per
    // property.
    const double eased = easedFraction(rec.ease, t, rec.time);
    if (rec.laneMask != 0) {
        writeLanes(rec, eased);
        if (hasPaths_) followPaths(t);
        return;
    }
    const Property tx = property(TweenProperty::TargetX);
    const Property ty = property(TweenProperty::TargetY);
    for (std::uint32_t mask = extras_->animatedMask; mask != 0; mask &= mask - 1) {
        const auto i = static_cast<std::size_t>(__builtin_ctz(mask));
        const Property p = property(i);
        if (i == idx(TweenProperty::TargetY) && tx.animated) continue;
        if (i == idx(TweenProperty::TargetX) && ty.animated) {
            if (auto joint = extras_->obj.asObjectOf<engine::TouchJoint>())
                joint->setTarget(tx.start + tx.change * eased, ty.start + ty.change * eased);
            continue;
        }
        writeProperty(extras_->obj, extras_->display, i, p.start + p.change * eased);
    }
    if (hasPaths_) followPaths(t);
}

void TransitionHandle::complete() {
    writeEnds();
    if (!extras_->curve.isNil() || !extras_->curveTarget.isNil()) followPaths(record().time);
    fireFractions(1);
    auto self = std::static_pointer_cast<TransitionHandle>(shared_from_this());
    bool wasEnded = canceled();
    QVTransitionImproved::cancel(self, true);
    if (!wasEnded) callWithObject(extras_->onComplete, extras_->obj);
}

void TransitionHandle::loop() {
    fireFractions(1);
    if (record().has(Record::kBounce)) revert();
    record().timePassed = record().delay;
    for (auto& f : extras_->onFrac)
        f.used = false;
    callWithObject(extras_->onLoop, extras_->obj);
}

void TransitionHandle::revert() {
    // The properties and easings are read through the record's direction: reversing the lanes
    // turns them all.
    reverseLanes(record());
    syncLanes();
    for (auto& f : extras_->onFrac)
        f.fraction = 1 - f.fraction;
}

void TransitionHandle::enterFrame(double frameTime) {
    if (canceled()) return;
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
            if (!extras_->onStart.isNil()) {
                Value start = std::move(extras_->onStart);
                extras_->onStart = Value();
                refreshPlain();
                callWithObject(start, extras_->obj);
            }
            if (!canceled()) {
                const double t = record().timePassed - record().delay;
                if (t >= record().time) {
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

void QVTransitionImproved::afterTakeOut(std::uint32_t id) {
    registry().afterTakeOut(id);
}

void QVTransitionImproved::endWithCallbacks(const TransitionHandlePtr& handle, bool completed) {
    TransitionHandlePtr keep = handle; // the callbacks may drop the caller's pointer
    TransitionHandle& h = *keep;
    registry().setCanceled(h.id_);
    takeOut(h.id_);
    callWithObject(Value(h.extras_->onStop), h.extras_->obj);
    if (!completed) callWithObject(Value(h.extras_->onCancel), h.extras_->obj);
}

void QVTransitionImproved::pause(const TransitionHandlePtr& handle) {
    if (handle) handle->record().setFlag(TransitionHandle::Record::kActive, false);
}

void QVTransitionImproved::resume(const TransitionHandlePtr& handle) {
    if (handle) handle->record().setFlag(TransitionHandle::Record::kActive, true);
}

TransitionHandlePtr QVTransitionImproved::to(const Value& object, const engine::TablePtr& givenParams) {
    engine::TablePtr params = givenParams ? givenParams : engine::Table::make();
    auto h = TweenRegistry::make();
    registry().attach(h->id_);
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
        auto& p = h->extras_->properties[i];
        p.animated = true;
        h->extras_->animatedMask |= 1u << i;
        p.start = start;
        p.end = delta ? start + given.asNumber() : given.asNumber();
        p.change = p.end - p.start;
    }
    // 2. Paths, in absolute mode only.
    TransitionHandle::Extras& x = *h->extras_;
    if (!delta) {
        if (auto path = params->get("parametrizedCurve").tableOr()) {
            x.startT = path->get("startT");
            x.curve = path->get("curve");
        }
        if (auto path = params->get("parametrizedCurveTarget").tableOr()) {
            x.startTTarget = path->get("startT");
            x.curveTarget = path->get("curve");
        }
    }
    // 3. Easing.
    Value easingName = params->get("transition");
    x.easing = easingName.isString() ? easingName.asString() : "linear";
    Value bounceName = params->get("transitionBounce");
    x.easingBounce = bounceName.isString() ? bounceName.asString() : tweenEasing::mirrorName(x.easing);
    TransitionHandle::Record& rec = h->record();
    rec.ease = easingId(x.easing);
    rec.easeBack = easingId(x.easingBounce);
    // 4. Timing and callbacks.
    rec.time = params->get("time").numberOr(500);
    rec.delay = params->get("delay").numberOr(0);
    x.onStart = params->get("onStart");
    x.onComplete = params->get("onComplete");
    h->setOnStop(params->get("onStop"));
    h->setOnCancel(params->get("onCancel"));
    x.onLoop = params->get("onLoop");
    rec.timeScale = 1;
    rec.prevTime = clockNow();
    rec.timePassed = 0;
    rec.loopsLeft = static_cast<long long>(params->get("loopCount").numberOr(0));
    Value direction = params->get("loopDirection");
    x.loopDirection = direction.isString() ? direction.asString() : "forward";
    rec.setFlag(TransitionHandle::Record::kBounce, x.loopDirection == "bounce");
    // 5. The tween's own copy of the fraction listeners.
    if (auto frac = params->get("onFrac").tableOr()) {
        auto add = [&](const Value& v) {
            if (auto rec = v.tableOr())
                x.onFrac.push_back(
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
    h->extras_->obj = object;
    h->hasPaths_ = !x.curve.isNil() || !x.curveTarget.isNil();
    h->classifyObject();
    ensureFrameListener();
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
    std::vector<TransitionHandlePtr> stack;
    for (const std::uint32_t id : registry().ids)
        stack.push_back(registry().handlePtr(id));
    for (std::size_t i = stack.size(); i >= 1; --i)
        cancel(stack[i - 1]);
    // What the callbacks started leaves the registry too.
    registry().detachAll();
}

void QVTransitionImproved::pauseAll() {
    registry().setAllActive(false);
}

void QVTransitionImproved::resumeAll() {
    registry().setAllActive(true);
}

std::vector<TransitionHandlePtr> QVTransitionImproved::transitionStack() {
    std::vector<TransitionHandlePtr> out;
    auto& r = registry();
    for (const std::uint32_t id : r.ids)
        if (r.running(id)) out.push_back(r.handlePtr(id));
    return out;
}

void QVTransitionImproved::enterFrame(double frameTimeMs) {
    auto& r = registry();
    r.enterPass();
    try {
        using Record = TransitionHandle::Record;
        // Tweens started during this frame get their first frame next time.
        const std::size_t count = r.ids.size();
        // Only a handle's callbacks start tweens, which may move the arrays: the pass reads them
        // through pointers of its own, taken again after each.
        const std::uint32_t* ids = r.ids.data();
        Record* records = r.records.data();
        for (std::size_t i = 0; i < count; ++i) {
            Record& rec = records[ids[i]];
            const int state = rec.flags & (Record::kActive | Record::kEnded | Record::kPlain);
            if (state == (Record::kActive | Record::kPlain) && stepPlain(rec, frameTimeMs)) [[likely]]
                continue;
            if (rec.has(Record::kEnded)) continue;
            if (!rec.has(Record::kActive)) {
                rec.prevTime = frameTimeMs;
                continue;
            }
            // Everything else goes through the handle, whose callbacks may start and end tweens.
            r.handleAt(ids[i])->enterFrame(frameTimeMs);
            ids = r.ids.data();
            records = r.records.data();
        }
    } catch (...) {
        // An error and a fiber's unwinding alike leave the pass, and go on up.
        r.leavePass();
        throw;
    }
    r.leavePass();
}

} // namespace qv
