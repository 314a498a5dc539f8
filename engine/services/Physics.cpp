/*
 * Ties display objects to Box2D bodies: content units and degrees outside, metres and radians
 * inside. Impl owns the world and the records of bodies and joints, keyed by serial number;
 * PhysicsBody and TouchJoint hold only a weak link and a serial, and look their record up on each
 * call. start() must come before attachBody(). Each update() first carries the program's moves
 * into the bodies, then steps the world and writes the results back to the objects, and last
 * delivers the collision events gathered on the way.
 */
#include "engine/services/Physics.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Canvas.hpp"
#include "engine/display/DrawingMode.hpp"
#include "engine/display/Runtime.hpp"

#include <algorithm>
#include <box2d/box2d.h>
#include <cmath>
#include <exception>
#include <map>
#include <unordered_map>

namespace engine {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Each update() advances the world by this fixed amount, whatever time has passed since the last
// call, so the simulation's speed follows the rate of calls.
constexpr float kStep = 1.0f / 60.0f;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr std::uintptr_t kFixtureSlots = 256; // fixture index packed below the body serial

double toDegrees(double radians) {
    return radians * 180.0 / kPi;
}
double toRadians(double degrees) {
    return degrees * kPi / 180.0;
}

b2BodyType toB2(BodyType t) {
    switch (t) {
    case BodyType::Static:
        return b2_staticBody;
    case BodyType::Kinematic:
        return b2_kinematicBody;
    case BodyType::Dynamic:
        break;
    }
    return b2_dynamicBody;
}

BodyType fromB2(b2BodyType t) {
    if (t == b2_staticBody) return BodyType::Static;
    if (t == b2_kinematicBody) return BodyType::Kinematic;
    return BodyType::Dynamic;
}

double cross(Point o, Point a, Point b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

/// Area of the convex hull of the points (monotone chain).
double hullArea(std::vector<Point> pts) {
    // The chain below relies on this order, by x and then by y.
    std::sort(pts.begin(), pts.end(),
              [](Point a, Point b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (pts.size() < 3) return 0;
    // Room for the lower and the upper chain together, before repeated points are dropped.
    std::vector<Point> hull(2 * pts.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        // Points that make no strict left turn are dropped, so points along a straight edge do not
        // stay in the hull.
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0)
            --k;
        hull[k++] = pts[i];
    }
    // The way back builds the other chain; t keeps it from removing points of the first one.
    for (std::size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0)
            --k;
        hull[k++] = pts[i - 1];
    }
    // The walk ends on the point it began with, so the last entry is a repeat.
    hull.resize(k - 1);
    double area = 0;
    for (std::size_t i = 0; i < hull.size(); ++i) {
        const Point& a = hull[i];
        const Point& b = hull[(i + 1) % hull.size()];
        // Shoelace sum: the unit square adds up to 2, which the return halves to 1. Points on one
        // line come out as 0.
        area += a.x * b.y - b.x * a.y;
    }
    return std::abs(area) / 2;
}

} // namespace

// --- Fixture records -----------------------------------------------------------------------------

FixtureDef FixtureDef::fromTable(const TablePtr& params) {
    FixtureDef f;
    // Without a table the fixture keeps its defaults, and attachBody() then shapes it from the
    // object's bounds.
    if (!params) return f;
    f.density = params->get("density").numberOr(f.density);
    f.friction = params->get("friction").numberOr(f.friction);
    f.bounce = params->get("bounce").numberOr(f.bounce);
    f.isSensor = params->get("isSensor").truthy();
    // Zero stands for "no circle given"; attachBody() tests for exactly that.
    f.radius = params->get("radius").numberOr(0);
    if (auto filter = params->get("filter").tableOr()) {
        auto bits = [&](const char* key, double fallback) {
            return static_cast<long long>(filter->get(key).numberOr(fallback));
        };
        // Masking keeps the low 16 bits, so -1 from a script becomes 0xFFFF, which is every
        // category.
        f.filter.categoryBits = static_cast<std::uint16_t>(bits("categoryBits", 1) & 0xFFFF);
        f.filter.maskBits = static_cast<std::uint16_t>(bits("maskBits", 0xFFFF) & 0xFFFF);
        // Clamped and not masked, because Box2D reads the sign: fixtures of one positive group
        // always collide, those of one negative group never do. Masking 40000 would turn it
        // negative; clamping gives 32767.
        f.filter.groupIndex = static_cast<std::int16_t>(std::clamp(bits("groupIndex", 0), -32768LL, 32767LL));
    }
    if (auto shape = params->get("shape").tableOr()) {
        auto values = shape->listValues();
        // Values are read as x, y pairs, and an odd one at the end is dropped: five numbers give
        // two points.
        for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
            f.outline.push_back({values[i].numberOr(0), values[i + 1].numberOr(0)});
        }
        if (f.outline.empty()) f.outline.push_back({0, 0}); // an outline with no points: refused later
    }
    if (auto box = params->get("box").tableOr()) {
        f.halfWidth = box->get("halfWidth").numberOr(0);
        f.halfHeight = box->get("halfHeight").numberOr(0);
        f.boxX = box->get("x").numberOr(0);
        f.boxY = box->get("y").numberOr(0);
        f.boxAngle = box->get("angle").numberOr(0);
        // A zero size would read as "no box given" and fall through to the object's bounds; -1
        // sends it into the box branch, which refuses it.
        if (f.halfWidth <= 0 || f.halfHeight <= 0) f.halfWidth = f.halfHeight = -1; // refused later
    }
    return f;
}

// On an unknown name out is left untouched, so callers must check the result before using it.
bool parseBodyType(std::string_view name, BodyType& out) {
    if (name == "static")
        out = BodyType::Static;
    else if (name == "dynamic")
        out = BodyType::Dynamic;
    else if (name == "kinematic")
        out = BodyType::Kinematic;
    else
        return false;
    return true;
}

std::string_view bodyTypeName(BodyType type) {
    switch (type) {
    case BodyType::Static:
        return "static";
    case BodyType::Kinematic:
        return "kinematic";
    case BodyType::Dynamic:
        break;
    }
    return "dynamic";
}

// --- The world -----------------------------------------------------------------------------------

struct PhysicsBody::Rec {
    std::uint64_t serial = 0;
    b2Body* body = nullptr;
    // Held weakly: a body does not keep its display object alive, and update() removes the record
    // once the object is gone.
    std::weak_ptr<DisplayObject> object;
    PhysicsBodyPtr handle;
    // Kept so that detachListener() can take exactly this listener off the object again.
    Value finalizeListener;
    // The object's place as last synchronised. A difference in update() means the program moved
    // the object since.
    double lastX = 0, lastY = 0, lastRotation = 0;
    // The body's place as last synchronised, in metres and radians. A difference after a step
    // means the simulation moved it.
    b2Vec2 lastB2{0, 0};
    float lastB2Angle = 0;
};

// Box2D owns the joint itself; this record is dropped whenever the joint is destroyed, so the
// pointer is not used after that.
struct TouchJoint::JointRec {
    b2MouseJoint* joint = nullptr;
    std::uint64_t bodySerial = 0;
    // The mouse joint takes stiffness and damping, so the values they are worked out from are kept
    // here for applySpring().
    double frequency = 5;
    double dampingRatio = 0.7;
};

// The shared state behind Physics and its handles. It also listens to the world, which keeps its
// plain address, so it must stay in place for as long as the world exists.
struct PhysicsBody::Impl : b2ContactListener, b2DestructionListener {
    struct Contact {
        bool began;
        std::uint64_t a, b; // body serials, a < b (or a == b for two fixtures of one body)
        int fa, fb;         // 1-based fixture indices
        // Taken when the contact is recorded, so an "ended" event can still name its object after
        // the body's record is gone.
        std::weak_ptr<DisplayObject> objectA, objectB;
    };

    std::unique_ptr<b2World> world;
    // A body without fixtures that serves as the fixed end of touch joints. It is not in bodies,
    // so bodyCount() leaves it out.
    b2Body* ground = nullptr;
    bool paused = false;
    Point gravity{0, 9.8};
    double scale = 30;
    // Bodies and joints draw from one counter, which stop() does not reset. An old handle
    // therefore cannot find a newer body or joint, and 0 is not given out.
    std::uint64_t nextSerial = 1;
    std::map<std::uint64_t, std::unique_ptr<Rec>> bodies; // creation order
    // Keyed by address alone, so removeBody() must clear the entry: a new object could later be
    // made at the same address.
    std::unordered_map<const DisplayObject*, std::uint64_t> byObject;
    std::map<std::uint64_t, std::unique_ptr<TouchJoint::JointRec>> joints;
    // Contacts reported while the world is locked wait here to be sorted after the step. Those
    // that come at other times, as when a body is destroyed, go straight to pending.
    std::vector<Contact> stepContacts; // gathered inside the step
    std::vector<Contact> pending;      // waiting for delivery, in order

    Rec* find(std::uint64_t serial) {
        auto it = bodies.find(serial);
        return it == bodies.end() ? nullptr : it->second.get();
    }

    // Unpacks the value attachBody() stored in each fixture: 770 is body serial 770 / 256 = 3 and
    // fixture 770 % 256 = 2.
    void record(b2Contact* contact, bool began) {
        const auto pa = contact->GetFixtureA()->GetUserData().pointer;
        const auto pb = contact->GetFixtureB()->GetUserData().pointer;
        Contact c{began,
                  pa / kFixtureSlots,
                  pb / kFixtureSlots,
                  static_cast<int>(pa % kFixtureSlots),
                  static_cast<int>(pb % kFixtureSlots),
                  {},
                  {}};
        // Box2D may report a pair either way round. Putting the older body first fixes which one
        // becomes object1, and lets the step's events be sorted.
        if (c.a > c.b || (c.a == c.b && c.fa > c.fb)) {
            std::swap(c.a, c.b);
            std::swap(c.fa, c.fb);
        }
        if (Rec* r = find(c.a)) c.objectA = r->object;
        if (Rec* r = find(c.b)) c.objectB = r->object;
        (world && world->IsLocked() ? stepContacts : pending).push_back(std::move(c));
    }
    void BeginContact(b2Contact* contact) override { record(contact, true); }
    void EndContact(b2Contact* contact) override { record(contact, false); }
    // Box2D destroys the joints of a body it destroys and reports each one here. Dropping the
    // record makes the TouchJoint inactive, so it is not left with a dead pointer.
    void SayGoodbye(b2Joint* joint) override { joints.erase(joint->GetUserData().pointer); }
    void SayGoodbye(b2Fixture*) override {}

    void makeWorld() {
        world =
            std::make_unique<b2World>(b2Vec2(static_cast<float>(gravity.x), static_cast<float>(gravity.y)));
        world->SetContactListener(this);
        world->SetDestructionListener(this);
        // A default definition is a static body at the origin.
        b2BodyDef def;
        ground = world->CreateBody(&def);
    }

    void destroyWorld() {
        // Objects outlive the world, so their "finalize" listeners are taken off while the records
        // still know them.
        for (auto& [serial, rec] : bodies)
            detachListener(*rec);
        bodies.clear();
        byObject.clear();
        joints.clear();
        stepContacts.clear();
        // Events still waiting are dropped: stopping the world reports no "ended" for contacts
        // that were open.
        pending.clear();
        if (world) {
            world->SetContactListener(nullptr);
            world->SetDestructionListener(nullptr);
        }
        world.reset();
        ground = nullptr;
    }

    // The outline of every fixture in content units (bodies sit in content coordinates scaled
    // by the draw scale), for the "hybrid" drawing mode: static bodies grey, sensors blue,
    // moving bodies green, sleeping ones dimmer.
    void drawBodies(Canvas& canvas) const {
        if (!world) return;
        // One pixel in content units: at 2 pixels per unit the line is 0.5 units wide.
        const double lineWidth = canvas.pixelsPerUnit() > 0 ? 1.0 / canvas.pixelsPerUnit() : 1.0;
        for (const b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
            if (body == ground) continue;
            const b2Transform& xf = body->GetTransform();
            // From the fixture's own coordinates to the world's, then from metres to content
            // units: at scale 30, 2 metres become 60 units.
            auto toContent = [&](const b2Vec2& local) {
                b2Vec2 w = b2Mul(xf, local);
                return Point{w.x * scale, w.y * scale};
            };
            for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
                // Static is tested first, so a static sensor is drawn grey and not blue.
                Color c = body->GetType() == b2_staticBody ? Color{0.6f, 0.6f, 0.6f, 1}
                          : f->IsSensor()                  ? Color{0.3f, 0.5f, 1.0f, 1}
                                                           : Color{0.3f, 1.0f, 0.4f, 1};
                if (!body->IsAwake()) c.a = 0.5f;
                std::vector<Point> points;
                bool closed = true;
                switch (f->GetType()) {
                case b2Shape::e_circle: {
                    const auto* circle = static_cast<const b2CircleShape*>(f->GetShape());
                    // Circles are drawn with 24 corners, one per 15 degrees.
                    for (int i = 0; i < 24; ++i) {
                        double a = i * 2 * 3.14159265358979323846 / 24;
                        points.push_back(toContent(circle->m_p + b2Vec2(static_cast<float>(std::cos(a)) * circle->m_radius,
                                                                        static_cast<float>(std::sin(a)) * circle->m_radius)));
                    }
                    break;
                }
                case b2Shape::e_polygon: {
                    const auto* polygon = static_cast<const b2PolygonShape*>(f->GetShape());
                    for (int i = 0; i < polygon->m_count; ++i) points.push_back(toContent(polygon->m_vertices[i]));
                    break;
                }
                case b2Shape::e_edge: {
                    const auto* edge = static_cast<const b2EdgeShape*>(f->GetShape());
                    points = {toContent(edge->m_vertex1), toContent(edge->m_vertex2)};
                    // Edges and chains are open lines: they are stroked but not filled.
                    closed = false;
                    break;
                }
                case b2Shape::e_chain: {
                    const auto* chain = static_cast<const b2ChainShape*>(f->GetShape());
                    for (int i = 0; i < chain->m_count; ++i) points.push_back(toContent(chain->m_vertices[i]));
                    closed = false;
                    break;
                }
                default: break;
                }
                if (points.size() < 2) continue;
                if (closed) canvas.fillPolygon(points, Color{c.r, c.g, c.b, c.a * 0.25f}, BlendMode::Normal);
                canvas.strokePolyline(points, closed, lineWidth, c, BlendMode::Normal);
            }
        }
    }

    static void detachListener(Rec& rec) {
        // The object may be gone already, and its listeners with it; then only the record's copy
        // needs clearing.
        if (auto obj = rec.object.lock(); obj && rec.finalizeListener.truthy()) {
            obj->removeEventListener("finalize", rec.finalizeListener);
        }
        rec.finalizeListener = Value();
    }

    bool removeBody(std::uint64_t serial) {
        auto it = bodies.find(serial);
        if (it == bodies.end()) return false;
        Rec& rec = *it->second;
        detachListener(rec);
        // Contacts it touches end here (recorded as pending "ended", with its object still
        // known); its joints say goodbye.
        if (world && rec.body) world->DestroyBody(rec.body);
        rec.body = nullptr;
        // Erased only after DestroyBody(), since record() finds the object of an ending contact
        // through this entry.
        bodies.erase(serial);
        // Searched by serial, because the object may be destroyed already and its address, the
        // key, can no longer be had from the record.
        for (auto j = byObject.begin(); j != byObject.end();) {
            j = j->second == serial ? byObject.erase(j) : std::next(j);
        }
        return true;
    }
};

namespace {
// Points without owning: the instance made last, or the default one.
Physics* gCurrentPhysics = nullptr;
std::unique_ptr<Physics> gDefaultPhysics;
} // namespace

Physics::Physics() : impl_(std::make_shared<PhysicsBody::Impl>()) {
    // Creating an instance makes it the current one, replacing whichever was current before.
    gCurrentPhysics = this;
    // The overlay holds the state weakly, so a registered drawing function does not keep the world
    // alive.
    overlayId_ = addHybridOverlay([weak = std::weak_ptr<PhysicsBody::Impl>(impl_)](Canvas& canvas) {
        if (auto impl = weak.lock()) impl->drawBodies(canvas);
    });
}

Physics::~Physics() {
    removeHybridOverlay(overlayId_);
    impl_->destroyWorld();
    if (gCurrentPhysics == this) {
        // Falls back to the default instance if there is one and it is not the one being
        // destroyed; otherwise nothing is current until current() makes one.
        gCurrentPhysics = gDefaultPhysics && gDefaultPhysics.get() != this ? gDefaultPhysics.get() : nullptr;
    }
}

Physics& Physics::current() {
    if (gCurrentPhysics) return *gCurrentPhysics;
    // The constructor sets gCurrentPhysics, so the next call returns this instance from the line
    // above.
    gDefaultPhysics = std::make_unique<Physics>();
    return *gDefaultPhysics;
}

bool Physics::hasCurrent() { return gCurrentPhysics != nullptr; }

void Physics::start() {
    // Calling start() on a running world keeps its bodies and only ends a pause.
    if (!impl_->world) impl_->makeWorld();
    impl_->paused = false;
}

void Physics::pause() {
    if (impl_->world) impl_->paused = true;
}

// Bodies, joints and waiting events go; gravity and scale stay and apply to the next start().
void Physics::stop() {
    impl_->destroyWorld();
}
bool Physics::isStarted() const {
    return impl_->world != nullptr;
}
bool Physics::isPaused() const {
    return impl_->world && impl_->paused;
}

void Physics::setGravity(double gx, double gy) {
    // Stored even without a world, since makeWorld() reads it from here.
    impl_->gravity = {gx, gy};
    if (impl_->world) impl_->world->SetGravity(b2Vec2(static_cast<float>(gx), static_cast<float>(gy)));
}

Point Physics::gravity() const {
    return impl_->gravity;
}

bool Physics::setScale(double pixelsPerMetre) {
    // Written as a negated comparison so that NaN is refused as well.
    if (!(pixelsPerMetre > 0) || !std::isfinite(pixelsPerMetre)) {
        log::warning("physics: setScale needs a positive number");
        return false;
    }
    // Existing bodies were placed and shaped in metres with the old scale; a new one would put
    // them elsewhere in content units.
    if (!impl_->bodies.empty()) {
        log::warning("physics: setScale must come before the first body is added");
        return false;
    }
    impl_->scale = pixelsPerMetre;
    return true;
}

double Physics::scale() const {
    return impl_->scale;
}
std::size_t Physics::bodyCount() const {
    return impl_->bodies.size();
}

PhysicsBodyPtr Physics::attachBody(const DisplayObjectPtr& object, std::string_view type,
                                const std::vector<TablePtr>& fixtures) {
    BodyType t;
    if (!parseBodyType(type, t)) {
        log::warning("physics: attachBody - unknown body type '" + std::string(type) + "'");
        return nullptr;
    }
    std::vector<FixtureDef> defs;
    // A null table still counts as a fixture, one with the default values.
    for (const auto& f : fixtures)
        defs.push_back(FixtureDef::fromTable(f));
    return attachBody(object, t, defs);
}

PhysicsBodyPtr Physics::attachBody(const DisplayObjectPtr& object, BodyType type,
                                const std::vector<FixtureDef>& fixtures) {
    auto& w = *impl_;
    if (!w.world) {
        log::warning("physics: attachBody - the world is not started");
        return nullptr;
    }
    // A finalized object's body would be removed by the very next update().
    if (!object || object->isFinalized()) {
        log::warning("physics: attachBody - no display object (or it left the display)");
        return nullptr;
    }
    // One body per object: byObject holds a single serial for each address.
    if (w.byObject.count(object.get())) {
        log::warning("physics: attachBody - the object has a body already");
        return nullptr;
    }
    std::vector<FixtureDef> defs = fixtures;
    if (defs.empty()) defs.emplace_back();
    // Fixture numbers run from 1 and must stay below 256: number 256 would carry over into the
    // next body's serial.
    if (defs.size() >= kFixtureSlots) {
        log::warning("physics: attachBody - too many fixtures");
        return nullptr;
    }
    const double s = w.scale;
    // Content units to metres: at scale 30, 60 units become 2.
    auto m = [s](double v) { return static_cast<float>(v / s); };

    // Shapes first, so that a bad fixture adds nothing.
    std::vector<std::unique_ptr<b2Shape>> shapes;
    for (const auto& f : defs) {
        // The first shape given wins: outline, then radius, then box, and with none of them the
        // object's bounds. Outline and box are used as given, without the object's anchor or
        // scale.
        if (!f.outline.empty()) {
            if (f.outline.size() < 3 || f.outline.size() > static_cast<std::size_t>(b2_maxPolygonVertices)) {
                log::warning("physics: attachBody - a polygon needs 3 to 8 points");
                return nullptr;
            }
            std::vector<Point> metres;
            for (const auto& p : f.outline)
                metres.push_back({p.x / s, p.y / s});
            // Box2D asserts on a polygon without area, so flat ones are refused here first. The
            // limit is in square metres: at scale 30 it equals 0.09 square units.
            if (hullArea(metres) < 1e-4) {
                log::warning("physics: attachBody - the polygon has no area");
                return nullptr;
            }
            std::vector<b2Vec2> pts;
            for (const auto& p : f.outline)
                pts.emplace_back(m(p.x), m(p.y));
            auto poly = std::make_unique<b2PolygonShape>();
            // Box2D builds the convex hull of the points, so their winding does not matter and a
            // dent in the outline is filled in.
            poly->Set(pts.data(), static_cast<int>(pts.size()));
            shapes.push_back(std::move(poly));
        } else if (f.radius != 0) {
            // NaN differs from 0, so it reaches this branch and is refused along with negative
            // values.
            if (!(f.radius > 0)) {
                log::warning("physics: attachBody - a circle needs a positive radius");
                return nullptr;
            }
            auto circle = std::make_unique<b2CircleShape>();
            circle->m_radius = m(f.radius);
            shapes.push_back(std::move(circle));
        } else if (f.halfWidth != 0 || f.halfHeight != 0) {
            if (!(f.halfWidth > 0 && f.halfHeight > 0)) {
                log::warning("physics: attachBody - a box needs a positive halfWidth and halfHeight");
                return nullptr;
            }
            auto box = std::make_unique<b2PolygonShape>();
            // Takes half the width and height, then the box's centre relative to the body, then
            // its angle in radians.
            box->SetAsBox(m(f.halfWidth), m(f.halfHeight), b2Vec2(m(f.boxX), m(f.boxY)),
                          static_cast<float>(toRadians(f.boxAngle)));
            shapes.push_back(std::move(box));
        } else {
            // The object's own bounds, anchored and scaled as it is drawn.
            Bounds b = object->localBounds();
            if (b.empty() || b.width() <= 0 || b.height() <= 0) {
                log::warning("physics: attachBody - the object has no size to make a body of");
                return nullptr;
            }
            const Point off = object->anchorOffset();
            // Scale is read once, here: a 60 by 30 object at scale 2 gives a body of 4 by 2 metres
            // with 30 units per metre, and scaling the object later does not reshape it.
            const double sx = object->xScale(), sy = object->yScale();
            std::vector<Point> corners = {{(b.xMin + off.x) * sx, (b.yMin + off.y) * sy},
                                          {(b.xMax + off.x) * sx, (b.yMin + off.y) * sy},
                                          {(b.xMax + off.x) * sx, (b.yMax + off.y) * sy},
                                          {(b.xMin + off.x) * sx, (b.yMax + off.y) * sy}};
            std::vector<b2Vec2> pts;
            std::vector<Point> metres;
            for (const auto& p : corners) {
                pts.emplace_back(m(p.x), m(p.y));
                metres.push_back({p.x / s, p.y / s});
            }
            if (hullArea(metres) < 1e-4) {
                log::warning("physics: attachBody - the object is too small to make a body of");
                return nullptr;
            }
            auto poly = std::make_unique<b2PolygonShape>();
            poly->Set(pts.data(), 4);
            shapes.push_back(std::move(poly));
        }
    }

    auto rec = std::make_unique<PhysicsBody::Rec>();
    // Taken only after the checks have passed, so a refused call uses up no serial and leaves the
    // world as it was.
    rec->serial = w.nextSerial++;
    b2BodyDef def;
    def.type = toB2(type);
    def.position.Set(m(object->x()), m(object->y()));
    def.angle = static_cast<float>(toRadians(object->rotation()));
    def.userData.pointer = static_cast<std::uintptr_t>(rec->serial);
    rec->body = w.world->CreateBody(&def);
    for (std::size_t i = 0; i < defs.size(); ++i) {
        const auto& f = defs[i];
        b2FixtureDef fd;
        fd.shape = shapes[i].get();
        // With 0.0 as the first argument std::max also turns NaN into 0, as it does for friction
        // and bounce below.
        fd.density = static_cast<float>(std::max(0.0, f.density));
        fd.friction = static_cast<float>(std::max(0.0, f.friction));
        fd.restitution = static_cast<float>(std::max(0.0, f.bounce));
        fd.isSensor = f.isSensor;
        fd.filter.categoryBits = f.filter.categoryBits;
        fd.filter.maskBits = f.filter.maskBits;
        fd.filter.groupIndex = f.filter.groupIndex;
        // Body serial and fixture number in one value: body 3, second fixture is 3 * 256 + 2 =
        // 770. record() takes it apart again.
        fd.userData.pointer = static_cast<std::uintptr_t>(rec->serial * kFixtureSlots + (i + 1));
        rec->body->CreateFixture(&fd);
    }
    rec->object = object;
    rec->lastX = object->x();
    rec->lastY = object->y();
    rec->lastRotation = object->rotation();
    // Read back from Box2D in its own float precision, so the exact comparison in update() sees no
    // movement where there was none.
    rec->lastB2 = rec->body->GetPosition();
    rec->lastB2Angle = rec->body->GetAngle();
    rec->handle = std::make_shared<PhysicsBody>(impl_, rec->serial);

    // Leaving the display takes the body out of the world.
    std::weak_ptr<PhysicsBody::Impl> weakWorld = impl_;
    const std::uint64_t serial = rec->serial;
    // The listener sits on the object and may outlive this Physics. It therefore holds the state
    // weakly and knows the body by its serial, not by a pointer.
    rec->finalizeListener = Value([weakWorld, serial](const Args&) {
        if (auto world = weakWorld.lock()) world->removeBody(serial);
        return Args{};
    });
    object->addEventListener("finalize", rec->finalizeListener);

    // Copied out first, because rec is empty once it has been moved into the map.
    PhysicsBodyPtr handle = rec->handle;
    w.byObject[object.get()] = serial;
    w.bodies[serial] = std::move(rec);
    return handle;
}

PhysicsBodyPtr Physics::body(const DisplayObject* object) const {
    auto it = impl_->byObject.find(object);
    if (it == impl_->byObject.end()) return nullptr;
    // Found by address; null when the object has no body.
    auto* rec = impl_->find(it->second);
    return rec ? rec->handle : nullptr;
}

bool Physics::removeBody(const DisplayObject* object) {
    auto it = impl_->byObject.find(object);
    if (it == impl_->byObject.end()) return false;
    return impl_->removeBody(it->second);
}

TouchJointPtr Physics::newTouchJoint(const PhysicsBodyPtr& body, double x, double y) {
    auto& w = *impl_;
    if (!w.world || !body) {
        log::warning("physics: newTouchJoint - no world or no body");
        return nullptr;
    }
    auto* rec = w.find(body->serial());
    // Each Physics counts its serials from 1, so a body of another instance could match a serial
    // here; belongsTo() tells them apart.
    if (!rec || !body->belongsTo(impl_)) {
        log::warning("physics: newTouchJoint - the body is not in this world");
        return nullptr;
    }
    const float s = static_cast<float>(w.scale);
    b2MouseJointDef def;
    def.bodyA = w.ground;
    def.bodyB = rec->body;
    // The joint grips the body at the point lying under the target now, and later pulls that point
    // after the target.
    def.target = b2Vec2(static_cast<float>(x) / s, static_cast<float>(y) / s);
    // The force limit grows with the mass: 2 kg allows 2000. The lower bound keeps it above zero
    // for a body without mass, such as a static one.
    def.maxForce = 1000.0f * std::max(rec->body->GetMass(), 1e-3f);
    auto jr = std::make_unique<TouchJoint::JointRec>();
    b2LinearStiffness(def.stiffness, def.damping, static_cast<float>(jr->frequency),
                      static_cast<float>(jr->dampingRatio), def.bodyA, def.bodyB);
    const std::uint64_t serial = w.nextSerial++;
    def.userData.pointer = static_cast<std::uintptr_t>(serial);
    jr->joint = static_cast<b2MouseJoint*>(w.world->CreateJoint(&def));
    jr->bodySerial = rec->serial;
    // A sleeping body would not follow the joint until something else woke it.
    rec->body->SetAwake(true);
    w.joints[serial] = std::move(jr);
    return std::make_shared<TouchJoint>(impl_, serial);
}

void Physics::update() {
    auto& w = *impl_;
    if (!w.world) return;
    const double s = w.scale;

    // Bodies whose object left the display (or was destroyed) go; moved objects move their body.
    std::vector<std::uint64_t> gone;
    // Serials to remove are only collected here, since removeBody() erases from the map this loop
    // walks.
    for (auto& [serial, rec] : w.bodies) {
        auto obj = rec->object.lock();
        if (!obj || obj->isFinalized()) {
            gone.push_back(serial);
            continue;
        }
        // Compared exactly with the values kept at the last synchronisation, so even a tiny move
        // by the program counts.
        if (obj->x() != rec->lastX || obj->y() != rec->lastY || obj->rotation() != rec->lastRotation) {
            // The body is put at the new place directly, not pushed there, and keeps its velocity.
            rec->body->SetTransform(
                b2Vec2(static_cast<float>(obj->x() / s), static_cast<float>(obj->y() / s)),
                static_cast<float>(toRadians(obj->rotation())));
            rec->body->SetAwake(true);
            rec->lastX = obj->x();
            rec->lastY = obj->y();
            rec->lastRotation = obj->rotation();
            // Without this the comparison after the step would take the program's move for one of
            // the simulation's.
            rec->lastB2 = rec->body->GetPosition();
            rec->lastB2Angle = rec->body->GetAngle();
        }
    }
    for (auto serial : gone)
        w.removeBody(serial);

    // A pause skips only the step: moves by the program still reach the bodies, and waiting events
    // are still delivered.
    if (!w.paused) {
        w.world->Step(kStep, kVelocityIterations, kPositionIterations);
        for (auto& [serial, rec] : w.bodies) {
            // A step does not move static bodies, so there is nothing to write back.
            if (rec->body->GetType() == b2_staticBody) continue;
            const b2Vec2 p = rec->body->GetPosition();
            const float a = rec->body->GetAngle();
            if (p == rec->lastB2 && a == rec->lastB2Angle) continue;
            auto obj = rec->object.lock();
            if (!obj) continue;
            // Only what moved is written, so an unmoved coordinate keeps its exact value.
            if (p.x != rec->lastB2.x) obj->setX(p.x * s);
            if (p.y != rec->lastB2.y) obj->setY(p.y * s);
            if (a != rec->lastB2Angle) obj->setRotation(toDegrees(a));
            // Read back from the object, so that what was just written is not taken for a move by
            // the program in the next update().
            rec->lastX = obj->x();
            rec->lastY = obj->y();
            rec->lastRotation = obj->rotation();
            rec->lastB2 = p;
            rec->lastB2Angle = a;
        }
        // The step's events in a fixed order: by body, then fixture, creation order.
        std::stable_sort(w.stepContacts.begin(), w.stepContacts.end(), [](const auto& x, const auto& y) {
            if (x.a != y.a) return x.a < y.a;
            if (x.b != y.b) return x.b < y.b;
            if (x.fa != y.fa) return x.fa < y.fa;
            // Events of the same two fixtures compare equal, and the stable sort keeps their
            // "began" and "ended" in the order they happened.
            return x.fb < y.fb;
        });
        for (auto& c : w.stepContacts)
            w.pending.push_back(std::move(c));
        w.stepContacts.clear();
    }
    // Runs after the step, when the world is unlocked, so that listeners may add and remove
    // bodies.
    deliver();
}

void Physics::deliver() {
    auto& w = *impl_;
    Runtime* runtime = Runtime::currentOrNull();
    auto guarded = [runtime](const std::function<void()>& body) {
        // An exception is reported and ends only the dispatch it came from; the remaining events
        // still go out.
        try {
            body();
        } catch (const std::exception& e) {
            if (runtime)
                runtime->dispatchUnhandledError(std::string("collision listener: ") + e.what());
            else
                log::error(std::string("physics: collision listener failed: ") + e.what());
        }
    };
    // Removals inside listeners add "ended" events; they follow in later rounds.
    for (int round = 0; round < 64 && !w.pending.empty(); ++round) {
        std::vector<PhysicsBody::Impl::Contact> batch;
        // Listeners may add to pending or clear it through stop(), so the loop works on its own
        // copy. Events already in the batch still go out after such a stop().
        batch.swap(w.pending);
        for (const auto& c : batch) {
            const std::string phase = c.began ? "began" : "ended";
            // Null when the object has been destroyed since; the event then goes to the other
            // object and the global listeners with that side empty.
            DisplayObjectPtr a = c.objectA.lock();
            DisplayObjectPtr b = c.objectB.lock();
            auto local = [&](const DisplayObjectPtr& self, const DisplayObjectPtr& other, int selfElement,
                             int otherElement) {
                // Most of the event is built only for an object that listens, which spares the
                // work for the rest.
                if (!self || !self->hasEventListener("collision")) return;
                auto event = makeEvent("collision", {{"phase", phase},
                                                     {"target", Value(self)},
                                                     {"other", Value(other)},
                                                     {"selfElement", selfElement},
                                                     {"otherElement", otherElement},
                                                     {"object1", Value(a)},
                                                     {"object2", Value(b)},
                                                     {"element1", c.fa},
                                                     {"element2", c.fb}});
                guarded([&] { self->dispatchEvent(event); });
            };
            local(a, b, c.fa, c.fb);
            // The second object gets the same contact from its side: with fa 1 and fb 3 its
            // selfElement is 3 and otherElement 1, while element1 stays 1 and element2 stays 3.
            local(b, a, c.fb, c.fa);
            auto global = makeEvent("collision", {{"phase", phase},
                                                  {"object1", Value(a)},
                                                  {"object2", Value(b)},
                                                  {"element1", c.fa},
                                                  {"element2", c.fb}});
            // Listeners of the physics itself come after the two objects' own, and the runtime's
            // come last.
            guarded([&] { events_.dispatchEvent(global); });
            if (runtime) guarded([&] { runtime->dispatchEvent(global); });
        }
    }
}

// --- Bodies --------------------------------------------------------------------------------------

PhysicsBody::Rec* PhysicsBody::rec() const {
    // Null once the Physics is gone, the world was stopped or the body was removed. The methods
    // below then do nothing or give a neutral value. The pointer must not be kept across calls
    // that can remove the body.
    auto w = world_.lock();
    return w ? w->find(serial_) : nullptr;
}

bool PhysicsBody::isRemoved() const {
    return rec() == nullptr;
}
DisplayObjectPtr PhysicsBody::object() const {
    auto* r = rec();
    return r ? r->object.lock() : nullptr;
}

namespace {
double worldScale(const std::weak_ptr<PhysicsBody::Impl>& w) {
    auto p = w.lock();
    // The fallback equals the default scale and is used only when the Physics is gone.
    return p ? p->scale : 30;
}
} // namespace

BodyType PhysicsBody::bodyType() const {
    auto* r = rec();
    // A removed body reads as static.
    return r ? fromB2(r->body->GetType()) : BodyType::Static;
}
void PhysicsBody::setBodyType(BodyType type) {
    if (auto* r = rec()) r->body->SetType(toB2(type));
}

Point PhysicsBody::linearVelocity() const {
    auto* r = rec();
    if (!r) return {};
    const double s = worldScale(world_);
    const b2Vec2 v = r->body->GetLinearVelocity();
    // From metres to content units per second: 2 m/s at scale 30 is 60.
    return {v.x * s, v.y * s};
}
void PhysicsBody::setLinearVelocity(double vx, double vy) {
    if (auto* r = rec()) {
        const double s = worldScale(world_);
        r->body->SetLinearVelocity(b2Vec2(static_cast<float>(vx / s), static_cast<float>(vy / s)));
    }
}
double PhysicsBody::angularVelocity() const {
    auto* r = rec();
    return r ? toDegrees(r->body->GetAngularVelocity()) : 0;
}
void PhysicsBody::setAngularVelocity(double degreesPerSecond) {
    // A body of fixed rotation does not turn, whatever it is told.
    if (auto* r = rec(); r && !r->body->IsFixedRotation()) {
        r->body->SetAngularVelocity(static_cast<float>(toRadians(degreesPerSecond)));
    }
}
void PhysicsBody::applyForce(double fx, double fy, double px, double py) {
    if (auto* r = rec()) {
        const double s = worldScale(world_);
        // Only the point is converted from content units; the force goes to Box2D as given. The
        // last argument wakes a sleeping body.
        r->body->ApplyForce(b2Vec2(static_cast<float>(fx), static_cast<float>(fy)),
                            b2Vec2(static_cast<float>(px / s), static_cast<float>(py / s)), true);
    }
}
void PhysicsBody::applyLinearImpulse(double ix, double iy, double px, double py) {
    if (auto* r = rec()) {
        const double s = worldScale(world_);
        // As with applyForce(), the impulse is passed unscaled and only its point is converted.
        r->body->ApplyLinearImpulse(b2Vec2(static_cast<float>(ix), static_cast<float>(iy)),
                                    b2Vec2(static_cast<float>(px / s), static_cast<float>(py / s)), true);
    }
}
void PhysicsBody::applyTorque(double torque) {
    // Passed on unconverted, as is the angular impulse below: the conversion to radians applies to
    // angles and turning speeds only.
    if (auto* r = rec()) r->body->ApplyTorque(static_cast<float>(torque), true);
}
void PhysicsBody::applyAngularImpulse(double impulse) {
    if (auto* r = rec()) r->body->ApplyAngularImpulse(static_cast<float>(impulse), true);
}

double PhysicsBody::gravityScale() const {
    auto* r = rec();
    return r ? r->body->GetGravityScale() : 0;
}
void PhysicsBody::setGravityScale(double scale) {
    if (auto* r = rec()) r->body->SetGravityScale(static_cast<float>(scale));
}
bool PhysicsBody::isFixedRotation() const {
    auto* r = rec();
    return r && r->body->IsFixedRotation();
}
void PhysicsBody::setFixedRotation(bool fixed) {
    // Box2D also sets the turning speed to zero when this changes.
    if (auto* r = rec()) r->body->SetFixedRotation(fixed);
}
bool PhysicsBody::isSensor() const {
    auto* r = rec();
    if (!r) return false;
    for (auto* f = r->body->GetFixtureList(); f; f = f->GetNext()) {
        // One sensor fixture is enough for a yes, whereas setSensor() changes them all; after
        // mixed fixtures, setting back what was read can alter some of them.
        if (f->IsSensor()) return true;
    }
    return false;
}
void PhysicsBody::setSensor(bool sensor) {
    if (auto* r = rec()) {
        for (auto* f = r->body->GetFixtureList(); f; f = f->GetNext())
            f->SetSensor(sensor);
        // The contacts of a sleeping body are not looked at again, so it is woken for the change
        // to show.
        r->body->SetAwake(true);
    }
}
bool PhysicsBody::isAwake() const {
    auto* r = rec();
    return r && r->body->IsAwake();
}
void PhysicsBody::setAwake(bool awake) {
    if (auto* r = rec()) r->body->SetAwake(awake);
}
bool PhysicsBody::isBodyActive() const {
    auto* r = rec();
    return r && r->body->IsEnabled();
}
void PhysicsBody::setBodyActive(bool active) {
    // Switching a body off ends its contacts at once, outside a step, so the "ended" events go
    // straight to pending and wait for deliver().
    if (auto* r = rec()) r->body->SetEnabled(active);
}
bool PhysicsBody::isBullet() const {
    auto* r = rec();
    return r && r->body->IsBullet();
}
void PhysicsBody::setBullet(bool bullet) {
    // Makes Box2D check a fast body's path against other moving bodies too, so it does not pass
    // through them between two steps.
    if (auto* r = rec()) r->body->SetBullet(bullet);
}
bool PhysicsBody::isSleepingAllowed() const {
    auto* r = rec();
    return r && r->body->IsSleepingAllowed();
}
void PhysicsBody::setSleepingAllowed(bool allowed) {
    if (auto* r = rec()) r->body->SetSleepingAllowed(allowed);
}
double PhysicsBody::linearDamping() const {
    auto* r = rec();
    return r ? r->body->GetLinearDamping() : 0;
}
void PhysicsBody::setLinearDamping(double damping) {
    // Negative damping would speed the body up, so it is raised to 0.
    if (auto* r = rec()) r->body->SetLinearDamping(static_cast<float>(std::max(0.0, damping)));
}
double PhysicsBody::angularDamping() const {
    auto* r = rec();
    return r ? r->body->GetAngularDamping() : 0;
}
void PhysicsBody::setAngularDamping(double damping) {
    if (auto* r = rec()) r->body->SetAngularDamping(static_cast<float>(std::max(0.0, damping)));
}
double PhysicsBody::mass() const {
    auto* r = rec();
    return r ? r->body->GetMass() : 0;
}
Point PhysicsBody::position() const {
    auto* r = rec();
    if (!r) return {};
    const double s = worldScale(world_);
    // The body's origin, which attachBody() set to the object's x and y, and not its centre of
    // mass.
    return {r->body->GetPosition().x * s, r->body->GetPosition().y * s};
}
double PhysicsBody::rotation() const {
    auto* r = rec();
    return r ? toDegrees(r->body->GetAngle()) : 0;
}
bool PhysicsBody::removeSelf() {
    auto w = world_.lock();
    // Gives false the second time, as the serial is no longer found.
    return w && w->removeBody(serial_);
}

Value PhysicsBody::get(std::string_view key) const {
    // A removed body still answers these keys, with the neutral values of the getters: "static",
    // false or 0.
    if (key == "bodyType") return std::string(bodyTypeName(bodyType()));
    if (key == "isAwake") return isAwake();
    if (key == "isBodyActive") return isBodyActive();
    if (key == "isBullet") return isBullet();
    if (key == "isFixedRotation") return isFixedRotation();
    if (key == "isSensor") return isSensor();
    if (key == "isSleepingAllowed") return isSleepingAllowed();
    if (key == "gravityScale") return gravityScale();
    if (key == "linearDamping") return linearDamping();
    if (key == "angularDamping") return angularDamping();
    if (key == "angularVelocity") return angularVelocity();
    if (key == "mass") return mass();
    if (key == "x") return position().x;
    if (key == "y") return position().y;
    if (key == "rotation") return rotation();
    return {};
}

bool PhysicsBody::set(std::string_view key, const Value& value) {
    if (key == "bodyType") {
        BodyType t;
        // Another type of value or an unknown name is refused and changes nothing.
        if (!value.isString() || !parseBodyType(value.asString(), t)) return false;
        setBodyType(t);
        return true;
    }
    // The flags come first and accept a value of whatever type by its truth; the keys after the
    // number check need a number. Keys such as "mass" and "x" can be read but are refused here.
    if (key == "isAwake")
        setAwake(value.truthy());
    else if (key == "isBodyActive")
        setBodyActive(value.truthy());
    else if (key == "isBullet")
        setBullet(value.truthy());
    else if (key == "isFixedRotation")
        setFixedRotation(value.truthy());
    else if (key == "isSensor")
        setSensor(value.truthy());
    else if (key == "isSleepingAllowed")
        setSleepingAllowed(value.truthy());
    else if (!value.isNumber())
        return false;
    else if (key == "gravityScale")
        setGravityScale(value.asNumber());
    else if (key == "linearDamping")
        setLinearDamping(value.asNumber());
    else if (key == "angularDamping")
        setAngularDamping(value.asNumber());
    else if (key == "angularVelocity")
        setAngularVelocity(value.asNumber());
    else
        return false;
    // Says that key and value were accepted; it is true for a removed body as well, where the
    // setter had no effect.
    return true;
}

// --- Touch joints --------------------------------------------------------------------------------

TouchJoint::JointRec* TouchJoint::rec() const {
    auto w = world_.lock();
    if (!w) return nullptr;
    // Looked up on each call, because the joint can vanish without this handle being told: with
    // its body, or when the world is stopped.
    auto it = w->joints.find(serial_);
    return it == w->joints.end() ? nullptr : it->second.get();
}

bool TouchJoint::isActive() const {
    return rec() != nullptr;
}

void TouchJoint::setTarget(double x, double y) {
    if (auto* r = rec()) {
        const float s = static_cast<float>(worldScale(world_));
        // In metres, like the target given when the joint was made; a new target also wakes the
        // body.
        r->joint->SetTarget(b2Vec2(static_cast<float>(x) / s, static_cast<float>(y) / s));
    }
}

Point TouchJoint::getTarget() const {
    auto* r = rec();
    if (!r) return {};
    const double s = worldScale(world_);
    return {r->joint->GetTarget().x * s, r->joint->GetTarget().y * s};
}

double TouchJoint::maximumForce() const {
    auto* r = rec();
    return r ? r->joint->GetMaxForce() : 0;
}
void TouchJoint::setMaximumForce(double force) {
    // A limit below zero makes no sense to the joint and is raised to 0, where it no longer pulls.
    if (auto* r = rec()) r->joint->SetMaxForce(static_cast<float>(std::max(0.0, force)));
}

namespace {
void applySpring(TouchJoint::JointRec& r) {
    float stiffness = 0, damping = 0;
    // Both results depend on the frequency and on the body's mass at this moment: for 1 kg at 5 Hz
    // and ratio 0.7, stiffness is about 987 and damping about 44. A later change of mass counts
    // only after the next call.
    b2LinearStiffness(stiffness, damping, static_cast<float>(r.frequency), static_cast<float>(r.dampingRatio),
                      r.joint->GetBodyA(), r.joint->GetBodyB());
    r.joint->SetStiffness(stiffness);
    r.joint->SetDamping(damping);
}
} // namespace

double TouchJoint::frequency() const {
    auto* r = rec();
    return r ? r->frequency : 0;
}
void TouchJoint::setFrequency(double hz) {
    // Negative values and NaN fail the comparison and leave the old setting in place.
    if (auto* r = rec(); r && hz >= 0) {
        r->frequency = hz;
        applySpring(*r);
    }
}
double TouchJoint::dampingRatio() const {
    auto* r = rec();
    return r ? r->dampingRatio : 0;
}
void TouchJoint::setDampingRatio(double ratio) {
    if (auto* r = rec(); r && ratio >= 0) {
        // Stored first, since applySpring() reads both settings from the record.
        r->dampingRatio = ratio;
        applySpring(*r);
    }
}

bool TouchJoint::removeSelf() {
    auto w = world_.lock();
    if (!w) return false;
    auto it = w->joints.find(serial_);
    if (it == w->joints.end()) return false;
    // Copied out before the erase, which frees the record that holds it.
    b2Joint* joint = it->second->joint;
    w->joints.erase(it);
    // Box2D does not call SayGoodbye() for a joint destroyed directly, which is why the record is
    // erased by hand above.
    if (w->world) w->world->DestroyJoint(joint);
    return true;
}

Value TouchJoint::get(std::string_view key) const {
    if (key == "maximumForce") return maximumForce();
    if (key == "frequency") return frequency();
    if (key == "dampingRatio") return dampingRatio();
    return {};
}

bool TouchJoint::set(std::string_view key, const Value& value) {
    // The three settings are numbers, so other values are refused before the key is looked at.
    if (!value.isNumber()) return false;
    if (key == "maximumForce")
        setMaximumForce(value.asNumber());
    else if (key == "frequency")
        setFrequency(value.asNumber());
    else if (key == "dampingRatio")
        setDampingRatio(value.asNumber());
    else
        return false;
    return true;
}

} // namespace engine
