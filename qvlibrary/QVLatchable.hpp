#pragma once
// A latchable drag object: a display group that the player drags through the physics world and
// that, when released, travels by itself to a latch: the nearest free latch of an accepted type it
// overlaps at that moment, or else the latch it last held. Dragging and travelling both pull the
// object's body with the engine's touch joints, so it always moves as a body of the world.
//
// Latches are plain records or display objects with `x`, `y` (content coordinates), `latchType`
// and the optional flag `latchFull`. A latch found by overlap is a display object with a physics
// body (LatchObject gives any display kind the two latch fields); a point latch is a record,
// reached only through latchTo or as a former current latch. The object holds its latches and its
// current latch without owning them.
//
// The travel is checked on the object's timer "kLatchTravel": the first check after 30 ms, then
// after the time the remaining distance should take at the current speed, arriving once the body
// is slower than 1 unit per second, at the 11th check at the latest. The timer pauses, resumes and
// stops with the object, so a stop during a travel ends it without onDidLatch.
//
// LatchableConfig (kept as `config`; hooks are read when used):
//   width, height, offsetX, offsetY (0): the base rectangle, an invisible rectangle that takes
//     touches, centred at (offsetX, offsetY); the object's true position is its position plus
//     that offset;
//   customBuilder: function(latchable) that gives the body; absent: the default body (a dynamic
//     sensor of `density`, `shape` (outline {x1, y1, ...}) or else the base rectangle, and
//     `collisionFilter`; gravity scale 0, fixed rotation, linear damping 22); false: no body;
//   jointConfigurer: function(joint) applied to every touch joint made (default maximumForce
//     1000000, frequency 10000, dampingRatio 1);
//   latchesTo: map latch type -> true, the accepted types (the record itself is kept);
//   gameObject: {callbacks, notifications} of the game-object features;
//   onTouch(latchable, event, ...), onCollision(latchable, event), onHoverLatch(latchable, latch,
//   event), onUnhoverLatch(latchable, latch, event), onLatch(latchable, latch),
//   onDidLatch(latchable, latch).

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/services/Physics.hpp"
#include "qvlibrary/QVGameObject.hpp"
#include "qvlibrary/QVTable.hpp"
#include "qvlibrary/QVWeak.hpp"

#include <memory>
#include <optional>
#include <string>

namespace qv {

inline constexpr const char* kLatchTravel = "kLatchTravel";
inline constexpr double kPhysicsTimeScale = 450;
inline constexpr double kVelocityEpsilon = 100;

/// A display object of any kind that can serve as a latch: it answers `latchType` and
/// `latchFull` by name (get and set), besides the fields of its kind.
template <class DisplayKind>
class LatchObject : public DisplayKind {
public:
    using DisplayKind::DisplayKind;
    /// nil for none.
    engine::Value latchType;
    bool latchFull = false;

    engine::Value get(std::string_view key) const override {
        if (key == "latchType") return latchType;
        if (key == "latchFull") return latchFull;
        return DisplayKind::get(key);
    }
    bool set(std::string_view key, const engine::Value& value) override {
        if (key == "latchType") {
            latchType = value;
            return true;
        }
        if (key == "latchFull") {
            latchFull = value.truthy();
            return true;
        }
        return DisplayKind::set(key, value);
    }
};

class Latchable;
using LatchablePtr = std::shared_ptr<Latchable>;

class Latchable : public engine::Group, public GameObject {
public:
    ~Latchable() override;
    std::string_view typeName() const override { return "QVLatchable"; }

    // ---- fields ----------------------------------------------------------------------------
    engine::TablePtr config;
    /// The base rectangle, the object's first child.
    engine::RectPtr baseRect;
    /// True only while dragging and latching are switched on.
    bool latchControlsActive = false;
    /// Map latch type -> true.
    engine::TablePtr latchesTo;
    /// The id of the touch that drags the object; absent when not dragged.
    std::optional<int> isFocused;
    engine::TouchJointPtr dragJoint;
    engine::TouchJointPtr latchJoint;

    /// The latch held or travelled to (nil when none, or when it is gone).
    engine::Value currentLatch() const { return currentLatch_.lock(); }
    /// The live latches with their reference counts, in the order they were first counted.
    std::vector<std::pair<engine::Value, double>> latches() const;
    /// The reference count of a latch (0 when it is not in `latches`).
    double latchReferenceCount(const engine::Value& latch) const;

    // ---- operations ------------------------------------------------------------------------
    /// true switches dragging and latching on; any other value switches them off (and ends a
    /// drag and removes the latch joint).
    void setLatchControlsActive(const engine::Value& active);
    /// Makes latch current and, when the controls are on and the object is not dragged, travels
    /// to it.
    void latchTo(const engine::Value& latch);
    /// The latch a release would travel to: the nearest counted latch by |dx| + |dy| that has x,
    /// is neither current, the object itself nor full; else the current latch (maybe nil).
    engine::Value getPreferredLatch() const;
    /// nil clears the current latch and removes the latch joint.
    void setCurrentLatch(const engine::Value& latch);
    /// Drops every counted latch but the current one that is full, has no type or a type that is
    /// no longer accepted.
    void cleanLatches();
    /// Ends a drag: the touch focus released, the drag joint removed.
    void finishTouch();
    /// finishTouch, then the latch joint removed.
    void deleteJoints();
    /// A count of 0 or less drops the latch.
    void setLatchReferenceCount(const engine::Value& latch, double count);
    void incrementLatchReferenceCount(const engine::Value& latch, double increment);

    /// The object's touch listener (registered while it runs): true (consumed) whenever the
    /// controls are on after onTouch, nil otherwise.
    engine::Value touch(const engine::TablePtr& event, const engine::Args& further = {});
    /// The object's collision listener (registered while it runs).
    void collision(const engine::TablePtr& event);

    /// The position plus the base rectangle's offset.
    engine::Point truePosition() const;
    /// The object's physics body (null when it has none).
    engine::PhysicsBodyPtr body() const;

    /// Adds "latchControlsActive", "isFocused", "config", "latchesTo", "currentLatch".
    engine::Value get(std::string_view key) const override;

private:
    friend struct QVLatchable;
    void construct(const engine::TablePtr& config);
    void buildDefaultBody();
    engine::Value selfValue() const;
    engine::Value hook(const char* name) const;
    engine::TouchJointPtr newJoint(double x, double y);
    static void removeJoint(engine::TouchJointPtr& joint);
    void addTouchListener();
    void removeTouchListener();
    void libraryStart(const engine::Args& args);
    void libraryStop();
    void scheduleCheck(double delayMs, const engine::Value& latch, int check);
    void travelCheck(const engine::Value& latch, int check);
    void arrive(const engine::Value& latch);
    bool isSelf(const engine::Value& latch) const;

    WeakDictionary latches_;
    WeakValue currentLatch_;
    engine::Value touchListener_, collisionListener_;
};

struct QVLatchable {
    /// A new latchable object, not started: the base rectangle and the body exist, the listeners
    /// not yet. The config record is kept and receives the defaults. A config that is no record
    /// or a negative size throws AssertionError.
    static LatchablePtr create(const engine::TablePtr& config);
};

} // namespace qv
