#pragma once
// The library's own tween engine. Each tween (TransitionHandle) advances its own clock on the
// engine's per-frame event and eases a fixed set of properties of one object, in this order:
// x, y, width, height, xScale, yScale, alpha, rotation, maskX, maskY, maskScaleX, maskScaleY,
// maskRotation, vx, vy, targetX, targetY. It offers absolute and delta targets, tweens from given
// values, a start delay, a per-tween time scale, fraction listeners, forward and bounce loops and
// a registry of the running tweens (`transitionStack`).
//
// The object is a display object (fields through get/set; vx and vy through its physics body),
// a physics body, a touch joint (targetX, targetY) or a plain table of numbers. An object without
// an x position that is no touch joint, or a display object removed from the display, is reported
// missing and the tween cancels itself.
//
// One per-frame listener on the current runtime moves every running tween, in creation order.

#include "engine/core/Value.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class DisplayObject;
}

namespace qv {

class TransitionControls;

/// Penner-style easing (t, b, c, d): elapsed time, start value, change, duration.
using TweenEasing = double (*)(double t, double b, double c, double d);

namespace tweenEasing {
/// The easing of a name of the table ("linear", "inQuad" ... "inOutBounce"), or nullptr.
TweenEasing find(std::string_view name);
/// The mirror name used for bounce legs ("inQuad" <-> "outQuad"; "linear" and in-out names are
/// their own mirrors; unknown names are their own).
std::string mirrorName(const std::string& name);
/// The names of the table.
const std::vector<std::string>& names();
} // namespace tweenEasing

/// The animated properties, in the order a tween visits them.
enum class TweenProperty : std::uint8_t {
    X,
    Y,
    Width,
    Height,
    XScale,
    YScale,
    Alpha,
    Rotation,
    MaskX,
    MaskY,
    MaskScaleX,
    MaskScaleY,
    MaskRotation,
    Vx,
    Vy,
    TargetX,
    TargetY,
    Count
};
inline constexpr std::size_t kTweenPropertyCount = static_cast<std::size_t>(TweenProperty::Count);

/// One tween. Fields by name: per property its start, end and change ("x", "endX", "dX"; "xScale",
/// "endxS", "dxS"; ...), "time", "delay", "loopCount", "loopDirection", "timeScale" (writable),
/// "prevTime", "timePassed", "isActive", "canceled", "transitionEasing",
/// "transitionEasingBounce", "obj", "startT", "startTTarget".
///
/// A handle is small: it fills one slot of a cache line, in blocks of slots that give each handle
/// its number in the registry by its address alone. A cancel reads nothing of the handle: whether
/// the tween has ended, runs or has end callbacks are bits of the registry by that number. The
/// program's shared pointers of a handle end in the registry, which takes the handle over while
/// its tween is still in the registry's order (so hold a `TweenRef`, not a std::weak_ptr, to find
/// it again). What a running tween needs each frame is its record in the registry, which also
/// keeps the record before the tween starts and after it ends; what it was made with (the object,
/// the properties as given, the easing names, the callbacks, the paths, the fraction listeners)
/// is kept apart, in memory of its own.
///
/// Handles are made by `QVTransitionImproved::to` and `from` only, in the registry's slots.
class TransitionHandle : public engine::Object {
    struct Made;

public:
    explicit TransitionHandle(Made);
    ~TransitionHandle() override;
    TransitionHandle(const TransitionHandle&) = delete;
    TransitionHandle& operator=(const TransitionHandle&) = delete;

    std::string_view typeName() const override { return "QVTransitionHandle"; }
    engine::Value get(std::string_view key) const override;
    bool set(std::string_view key, const engine::Value& value) override;

    struct Property {
        bool animated = false;
        double start = 0, end = 0, change = 0;
    };
    struct FractionListener {
        double fraction = 0;
        engine::Value listener;
        bool used = false;
    };

    /// What a frame reads and writes of a tween. The registry keeps the records in one array by
    /// the handles' numbers, so that a frame moves the running tweens in one pass over the records
    /// without visiting the handles (in creation order, their records lie side by side when their
    /// numbers were given out in that order); a handle reads these fields through its record,
    /// which stays in place for the handle's life and keeps their last values when it ends.
    struct Lane {
        /// The change of a lane is end - start, as a property's is.
        double start = 0, end = 0;
    };
    static constexpr std::size_t kMaxLanes = 4;
    struct Record {
        double timePassed = 0;
        double prevTime = 0;
        double timeScale = 1;
        double delay = 0;
        double time = 500;
        /// The target when it is a display object (its removal is checked each frame).
        engine::DisplayObject* display = nullptr;
        enum Flag : std::uint8_t {
            kActive = 1,
            /// Cancelled or completed: the pass skips it, the registry drops it after the pass.
            kEnded = 2,
            /// A frame of this tween needs nothing but its lanes until its leg ends or its object
            /// goes: no start callback pending, no fraction listeners, no paths, and every
            /// animated property is a field of the display object.
            kPlain = 4,
            /// Its loops go back and forth.
            kBounce = 8,
            /// It runs its properties and easings the other way (after an odd number of bounces).
            kReversed = 16,
            /// The end of a leg that loops needs nothing but the record: no loop callback.
            kQuietLoop = 32,
        };
        std::uint8_t flags = kActive;
        /// The animated properties of a display object that are its own fields (x, y, xScale,
        /// yScale, alpha, rotation), one bit each at the property's number; `lanes` holds their
        /// start and end in that order.
        std::uint8_t laneMask = 0;
        /// The easing of this leg and of the other way, by their place among the named easings.
        std::uint8_t ease = 0, easeBack = 0;
        /// Loops left (negative: endless, counting down all the same).
        long long loopsLeft = 0;
        std::array<Lane, kMaxLanes> lanes{};

        bool has(Flag f) const { return (flags & f) != 0; }
        void setFlag(Flag f, bool on) { flags = static_cast<std::uint8_t>(on ? flags | f : flags & ~f); }
    };

    /// The fields a frame changes, through the record.
    bool isActive() const { return record().has(Record::kActive); }
    double timeScale() const { return record().timeScale; }
    double prevTime() const { return record().prevTime; }
    double timePassed() const { return record().timePassed; }
    long long loopCount() const { return record().loopsLeft; }
    /// The duration and the start delay, fixed when the tween is made.
    double time() const { return record().time; }
    double delay() const { return record().delay; }
    TweenEasing transition() const;
    /// The easing names of this leg and of the way back (they swap at each bounce).
    const std::string& transitionEasing() const;
    const std::string& transitionEasingBounce() const;
    const std::string& loopDirection() const;

    /// The callbacks of the end: onStop at every end, then onCancel (a cancel) or onComplete (a
    /// completion). Each is called with the object.
    const engine::Value& onStop() const;
    const engine::Value& onCancel() const;
    const engine::Value& onComplete() const;
    void setOnStop(engine::Value callback);
    void setOnCancel(engine::Value callback);
    void setOnComplete(engine::Value callback);
    /// The fraction listeners, the tween's own copy of those it was made with.
    std::vector<FractionListener>& onFrac();

    /// A property as the current leg runs it: the start, end and change it was made with, or
    /// their mirror (end, start, start - end) on a way back.
    Property property(TweenProperty p) const { return property(static_cast<std::size_t>(p)); }

    // The tween's operations (the per-frame handler is `enterFrame`).
    void complete();
    void step(double t);
    void loop();
    void revert();
    void enterFrame(double frameTime);

    /// Set once the tween has ended, by completion or by cancellation.
    bool canceled() const;

    /// The tweened object.
    const engine::Value& obj() const;

private:
    friend struct QVTransitionImproved;
    friend struct TweenRegistry; // the running tweens and the records (QVTransitionImproved.cpp)
    friend class TweenRef;
    struct Extras;               // what the tween was made with (QVTransitionImproved.cpp)

    // What `obj` is, found once (obj holds it alive).
    enum class ObjectKind : std::uint8_t { Table, Display, Joint, Other, None };
    ObjectKind kind_ = ObjectKind::None;
    bool hasPaths_ = false;
    /// The handle's number in the registry, for its life: its record's place. It follows from
    /// the handle's address (`detail::tweenNumberOf`), which is how a cancel finds it.
    std::uint32_t id_;
    Extras* extras_;

    /// The tween's record in the registry, the same for the handle's life.
    Record& record();
    const Record& record() const;
    bool reversed() const { return record().has(Record::kReversed); }
    Property property(std::size_t i) const;
    /// Rebuilds the lanes from the properties (after they are set, and after a bounce).
    void syncLanes();
    /// Sets the record's kPlain and kQuietLoop from what the tween has now.
    void refreshPlain();
    void fireFractions(double upTo);
    bool objectMissing() const;
    void classifyObject();
    /// Writes every animated property's end value (a completion).
    void writeEnds();
    /// Places the object on its paths at elapsed time t.
    void followPaths(double t);
};

using TransitionHandlePtr = std::shared_ptr<TransitionHandle>;

/// A weak reference to a tween's handle: it finds the handle for as long as the handle lives,
/// whoever holds it. The registry takes over the handle of a running tween that the program lets
/// go of with a count of its own, so a std::weak_ptr of a handle lapses then, while the tween
/// still runs; this one does not.
class TweenRef {
public:
    TweenRef() = default;
    TweenRef(const TransitionHandlePtr& handle);
    /// The handle, or nullptr once it has ended its life.
    TransitionHandlePtr lock() const;
    bool expired() const;

private:
    std::uint32_t number_ = 0;
    /// Which life of the slot `number_` (0: none).
    std::uint64_t life_ = 0;
};

struct TransitionHandle::Made {
private:
    friend struct TweenRegistry;
    Made() = default;
};

namespace detail {
/// Handles lie in slots of one cache line, in blocks aligned to their own size, each block opening
/// with the number of its first slot (its own, never given to a handle): a handle's number is
/// that number and the handle's slot in the block.
inline constexpr std::uintptr_t kTweenSlotBytes = 64;
inline constexpr std::uintptr_t kTweenBlockSlots = 1024;
inline constexpr std::uintptr_t kTweenBlockBytes = kTweenSlotBytes * kTweenBlockSlots;

inline std::uint32_t tweenNumberOf(const TransitionHandle* handle) {
    const auto at = reinterpret_cast<std::uintptr_t>(handle);
    const auto* block = reinterpret_cast<const std::uint32_t*>(at & ~(kTweenBlockBytes - 1));
    return *block + static_cast<std::uint32_t>((at & (kTweenBlockBytes - 1)) / kTweenSlotBytes);
}

/// A handle's bit in the words of its 64 (`TweenBits`, the registry's bitmaps by number).
inline std::uint64_t tweenBit(std::uint32_t id) {
    return std::uint64_t{1} << (id % 64);
}

/// What the registry knows of 64 handles by their numbers, one bit each.
struct alignas(32) TweenBits {
    /// The tween runs: it is in the registry's order and has not been taken out.
    std::uint64_t running = 0;
    /// The number is in the registry's order, running or as a hole not yet closed.
    std::uint64_t listed = 0;
    /// The tween has ended (the handle's `canceled`).
    std::uint64_t canceled = 0;
    /// onStop or onCancel is set: a cancel that finds neither calls nothing.
    std::uint64_t endCallbacks = 0;
};

/// The little of the registry of running tweens that a cancel changes, where the cancel is
/// compiled in with its caller. A cancel reaches only these bits, a few kilobytes even for many
/// tweens, and never the handle, wherever the caller's handles lie in memory: the registry holds
/// no count on a handle the program holds (it takes one over when the program lets go of a
/// handle whose number it lists), so taking a tween out lets go of nothing either.
struct TweenTakeOut {
    /// By a handle's number / 64.
    TweenBits* bits = nullptr;
    /// Tweens taken out since the registry last closed its holes.
    std::size_t holes = 0;
    /// How many holes make the registry act on a cancel: close them (half its tweens), or mark
    /// each at once (0, during a frame's pass).
    std::size_t limit = 0;
};
inline constinit TweenTakeOut tweenTakeOut;
} // namespace detail

struct QVTransitionImproved {
    /// Ends a tween: it stops receiving frames, `onStop` then (unless `completed`) `onCancel` run
    /// when it had not ended before, and it leaves `transitionStack`.
    static void cancel(const TransitionHandlePtr& handle, bool completed = false) {
        const TransitionHandle* h = handle.get();
        if (!h) return;
        const std::uint32_t id = detail::tweenNumberOf(h);
        detail::TweenBits& bits = detail::tweenTakeOut.bits[id / 64];
        const std::uint64_t bit = detail::tweenBit(id);
        if (((bits.canceled | bits.endCallbacks) & bit) != 0) [[unlikely]] {
            if ((bits.canceled & bit) == 0) endWithCallbacks(handle, completed);
            return;
        }
        bits.canceled |= bit;
        takeOut(id);
    }
    static void pause(const TransitionHandlePtr& handle);
    static void resume(const TransitionHandlePtr& handle);
    /// Starts a tween of object towards the values of params (TweenParams).
    static TransitionHandlePtr to(const engine::Value& object, const engine::TablePtr& params);
    /// Moves the object to the values of params and tweens it back; params is rewritten in place
    /// with what the tween runs towards.
    static TransitionHandlePtr from(const engine::Value& object, const engine::TablePtr& params);
    /// Cancels every running tween, newest first, then empties the registry.
    static void cancelAll();
    static void pauseAll();
    static void resumeAll();
    /// The slot mixin of improved transitions (also under the two other names).
    static void addImprovedTransitionControlsToTable(TransitionControls& owner);
    static void addTransitionControlsToTable(TransitionControls& owner) {
        addImprovedTransitionControlsToTable(owner);
    }
    static void addControlsToTable(TransitionControls& owner) { addImprovedTransitionControlsToTable(owner); }

    /// The running tweens in creation order.
    static std::vector<TransitionHandlePtr> transitionStack();
    /// Moves every running tween to the frame time `frameTimeMs` (what the per-frame listener
    /// does with the event's time).
    static void enterFrame(double frameTimeMs);

private:
    /// The end of a cancel whose tween has onStop or onCancel (and has not ended).
    static void endWithCallbacks(const TransitionHandlePtr& handle, bool completed);
    /// Takes a running tween out of the registry (one that is not running stays as it is).
    static void takeOut(std::uint32_t id) {
        detail::TweenTakeOut& t = detail::tweenTakeOut;
        std::uint64_t& word = t.bits[id / 64].running;
        const std::uint64_t bit = detail::tweenBit(id);
        if ((word & bit) == 0) return;
        word &= ~bit;
        if (++t.holes >= t.limit) [[unlikely]]
            afterTakeOut(id);
    }
    /// What the registry does when a tween taken out reaches the limit.
    static void afterTakeOut(std::uint32_t id);
};

inline bool TransitionHandle::canceled() const {
    return (detail::tweenTakeOut.bits[id_ / 64].canceled & detail::tweenBit(id_)) != 0;
}

} // namespace qv
