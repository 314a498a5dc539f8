#pragma once
// The physics world on Box2D, with bodies attached to display objects.
//
// Units: positions are content units, converted to metres by the draw scale (content units per
// metre, 30 by default); velocities are content units per second; angles are degrees, clockwise
// on screen (the world's y axis points down, as the content's does); gravity is metres per second
// squared, (0, 9.8) by default. Forces, impulses, densities and masses are the world's own units.
//
// A body follows its display object's position in its parent's coordinates (the parent is
// expected to stay at the content's origin). update() steps the world one fixed frame of 1/60 s:
// first it moves bodies whose display object was moved (x, y or rotation set since the last step),
// then it steps, then it writes the bodies' positions back to their display objects, then it
// delivers the collision events gathered during the step. Events are never sent from inside the
// world's step, so listeners may add and remove bodies and joints.
//
// Collision events {name="collision", phase="began"|"ended", object1, object2, element1, element2}
// go first to object1's listeners, then object2's (with target, other, selfElement, otherElement
// set for the receiver), then to the world's own "collision" listeners and the current runtime's.
// The events of one step come in a fixed order: by the creation order of the two bodies, then of
// their fixtures, so two identical runs give identical sequences. Removing a body that touches
// others gives "ended" for each such contact, delivered with the next batch.
//
// Removing a display object from the display (its "finalize") removes its body.

#include "engine/core/Events.hpp"
#include "engine/core/Value.hpp"
#include "engine/display/DisplayObject.hpp"
#include "engine/display/Geometry.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Physics;
class PhysicsBody;
class TouchJoint;
using PhysicsBodyPtr = std::shared_ptr<PhysicsBody>;
using TouchJointPtr = std::shared_ptr<TouchJoint>;

struct CollisionFilter {
    std::uint16_t categoryBits = 0x0001;
    std::uint16_t maskBits = 0xFFFF;
    std::int16_t groupIndex = 0;
};

/// One fixture of a body. The shape is, in this order of precedence: `outline` (a convex polygon
/// of 3 to 8 points, content units around the object's position), a circle of `radius`, a box of
/// `halfWidth` x `halfHeight` centred at (boxX, boxY) turned by boxAngle degrees, or else the
/// display object's own bounds.
struct FixtureDef {
    double density = 1;
    double friction = 0.3;
    double bounce = 0;
    bool isSensor = false;
    CollisionFilter filter;
    std::vector<Point> outline;
    double radius = 0;
    double halfWidth = 0, halfHeight = 0, boxX = 0, boxY = 0, boxAngle = 0;

    /// From a record {density, friction, bounce, isSensor, filter={categoryBits, maskBits,
    /// groupIndex}, radius, shape={x1, y1, x2, y2, ...}, box={halfWidth, halfHeight, x, y, angle}}.
    static FixtureDef fromTable(const TablePtr& params);
};

enum class BodyType { Static, Dynamic, Kinematic };
/// "static", "dynamic", "kinematic"; nullopt-like false for anything else.
bool parseBodyType(std::string_view name, BodyType& out);
std::string_view bodyTypeName(BodyType type);

/// A body in the world. It stays valid as a handle after removal; then every call does nothing
/// and queries answer zero/false.
class PhysicsBody : public Object {
public:
    std::string_view typeName() const override { return "physicsBody"; }
    bool isRemoved() const;
    /// The display object the body moves (null when gone).
    DisplayObjectPtr object() const;
    BodyType bodyType() const;
    void setBodyType(BodyType type);

    Point linearVelocity() const;
    void setLinearVelocity(double vx, double vy);
    /// Degrees per second.
    double angularVelocity() const;
    void setAngularVelocity(double degreesPerSecond);
    /// At a point in content units; the force acts for the next step.
    void applyForce(double fx, double fy, double px, double py);
    void applyLinearImpulse(double ix, double iy, double px, double py);
    void applyTorque(double torque);
    void applyAngularImpulse(double impulse);

    double gravityScale() const;
    void setGravityScale(double scale);
    bool isFixedRotation() const;
    void setFixedRotation(bool fixed);
    /// True when any fixture is a sensor; setting changes every fixture.
    bool isSensor() const;
    void setSensor(bool sensor);
    bool isAwake() const;
    void setAwake(bool awake);
    bool isBodyActive() const;
    void setBodyActive(bool active);
    bool isBullet() const;
    void setBullet(bool bullet);
    bool isSleepingAllowed() const;
    void setSleepingAllowed(bool allowed);
    double linearDamping() const;
    void setLinearDamping(double damping);
    double angularDamping() const;
    void setAngularDamping(double damping);
    double mass() const;
    /// The body's position in content units and rotation in degrees.
    Point position() const;
    double rotation() const;
    /// Removes the body from the world (the display object stays); false when already gone.
    bool removeSelf();

    /// Fields by name: "bodyType", "isAwake", "isBodyActive", "isBullet", "isFixedRotation",
    /// "isSensor", "isSleepingAllowed", "gravityScale", "linearDamping", "angularDamping",
    /// "angularVelocity", "mass" (read-only), "x", "y", "rotation" (read-only).
    Value get(std::string_view key) const override;
    bool set(std::string_view key, const Value& value) override;

    // Implementation types, defined in Physics.cpp.
    struct Impl;
    struct Rec;
    PhysicsBody(std::weak_ptr<Impl> world, std::uint64_t serial)
        : world_(std::move(world)), serial_(serial) {}
    /// Bodies are numbered in creation order.
    std::uint64_t serial() const { return serial_; }
    bool belongsTo(const std::shared_ptr<Impl>& world) const { return world_.lock() == world; }

private:
    Rec* rec() const;
    std::weak_ptr<Impl> world_;
    std::uint64_t serial_;
};

/// A touch joint: pulls a body towards a target point (content units) with a spring of
/// `frequency` Hz and `dampingRatio`, no harder than `maximumForce`.
class TouchJoint : public Object {
public:
    std::string_view typeName() const override { return "touchJoint"; }
    void setTarget(double x, double y);
    Point getTarget() const;
    double maximumForce() const;
    void setMaximumForce(double force);
    double frequency() const;
    void setFrequency(double hz);
    double dampingRatio() const;
    void setDampingRatio(double ratio);
    /// Whether the joint is still in the world (it goes with its body).
    bool isActive() const;
    /// Removes the joint; harmless when it is gone already. False then.
    bool removeSelf();

    /// Fields by name: "maximumForce", "frequency", "dampingRatio".
    Value get(std::string_view key) const override;
    bool set(std::string_view key, const Value& value) override;

    struct JointRec; // defined in Physics.cpp
    TouchJoint(std::weak_ptr<PhysicsBody::Impl> world, std::uint64_t serial)
        : world_(std::move(world)), serial_(serial) {}

private:
    JointRec* rec() const;
    std::weak_ptr<PhysicsBody::Impl> world_;
    std::uint64_t serial_;
};

class Physics {
public:
    Physics();
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    /// The Physics alive now (the most recently made); makes a program-wide one when none is.
    static Physics& current();
    /// Whether a Physics is alive (so a frame hook can step it without making one).
    static bool hasCurrent();

    /// Makes the world (when stopped) and lets it run.
    void start();
    /// Keeps the world but stops stepping it.
    void pause();
    /// Destroys the world with every body and joint (display objects stay where they are).
    void stop();
    bool isStarted() const;
    bool isPaused() const;

    /// Metres per second squared; default (0, 9.8).
    void setGravity(double gx, double gy);
    Point gravity() const;
    /// Content units per metre (default 30). Only while the world has no bodies; values <= 0 are
    /// ignored (with a warning, as is a change while bodies exist).
    bool setScale(double pixelsPerMetre);
    double scale() const;

    /// Attaches a body to a display object. Needs a started world; an object with a body already,
    /// an unknown type, or a fixture that makes no valid shape gives null and a warning.
    PhysicsBodyPtr attachBody(const DisplayObjectPtr& object, BodyType type,
                           const std::vector<FixtureDef>& fixtures = {});
    /// The same from a type name and fixture records (see FixtureDef::fromTable).
    PhysicsBodyPtr attachBody(const DisplayObjectPtr& object, std::string_view type,
                           const std::vector<TablePtr>& fixtures = {});
    /// The body of a display object (null when it has none).
    PhysicsBodyPtr body(const DisplayObject* object) const;
    /// Removes a display object's body; false when it has none.
    bool removeBody(const DisplayObject* object);
    std::size_t bodyCount() const;

    /// A touch joint on `body`, anchored at the content point (x, y), the joint's first target.
    TouchJointPtr newTouchJoint(const PhysicsBodyPtr& body, double x, double y);

    /// One frame: moves, steps 1/60 s (when started and not paused), writes back, delivers events.
    void update();

    /// The world's own "collision" listeners.
    void addEventListener(const std::string& name, const Value& listener) {
        events_.addEventListener(name, listener);
    }
    bool removeEventListener(const std::string& name, const Value& listener) {
        return events_.removeEventListener(name, listener);
    }

private:
    void deliver();
    std::shared_ptr<PhysicsBody::Impl> impl_;
    int overlayId_ = 0; // the body outlines drawn in the "hybrid" drawing mode
    EventDispatcher events_;
};

} // namespace engine
