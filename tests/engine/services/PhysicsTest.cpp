#include "engine/services/Physics.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/display/Shapes.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::Args;
using engine::BodyType;
using engine::FixtureDef;
using engine::Physics;
using engine::RectPtr;
using engine::Table;
using engine::TablePtr;
using engine::Value;

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::setConsoleEnabled(false);
        physics.start();
    }
    void TearDown() override { engine::log::setConsoleEnabled(true); }

    RectPtr rect(double x, double y, double w, double h, const std::string& name) {
        auto r = engine::newRect(nullptr, x, y, w, h);
        r->setName(name);
        return r;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            physics.update();
    }
    /// Records "phase a b" lines of the world's collision events.
    void recordGlobal() {
        physics.addEventListener("collision", Value([this](const Args& args) {
                                     auto e = args.at(0).asTable();
                                     log.push_back(e->get("phase").asString() + " " +
                                                   name(e->get("object1")) + " " + name(e->get("object2")));
                                     return Args{};
                                 }));
    }
    static std::string name(const Value& v) {
        auto obj = v.asObjectOf<engine::DisplayObject>();
        return obj ? obj->name() : "?";
    }

    engine::Runtime runtime;
    Physics physics;
    std::vector<std::string> log;
};

FixtureDef withFilter(std::uint16_t category, std::uint16_t mask, bool sensor = false) {
    FixtureDef f;
    f.filter.categoryBits = category;
    f.filter.maskBits = mask;
    f.isSensor = sensor;
    return f;
}

TEST_F(PhysicsTest, ADynamicBodyFallsAndItsObjectFollows) {
    auto box = rect(100, 100, 20, 20, "box");
    auto shelf = rect(200, 100, 20, 20, "shelf");
    auto body = physics.attachBody(box, "dynamic");
    ASSERT_TRUE(body);
    ASSERT_TRUE(physics.attachBody(shelf, "static"));
    EXPECT_EQ(physics.scale(), 30);
    EXPECT_EQ(physics.gravity().y, 9.8);

    frames(60); // one second: about 4.9 m = 147 units
    EXPECT_GT(box->y(), 230);
    EXPECT_LT(box->y(), 260);
    EXPECT_EQ(box->x(), 100);
    EXPECT_NEAR(body->linearVelocity().y, 9.8 * 30, 1);
    EXPECT_EQ(shelf->y(), 100) << "a static body stays, and its object is left untouched";
    EXPECT_EQ(body->position().y, box->y());
}

TEST_F(PhysicsTest, MovingTheObjectMovesItsBody) {
    auto box = rect(100, 100, 20, 20, "box");
    auto body = physics.attachBody(box, BodyType::Kinematic);
    box->setPosition(40, 60);
    box->setRotation(90);
    physics.update();
    EXPECT_NEAR(body->position().x, 40, 1e-3);
    EXPECT_NEAR(body->position().y, 60, 1e-3);
    EXPECT_NEAR(body->rotation(), 90, 1e-3);

    body->setLinearVelocity(60, 0); // one unit a frame
    frames(30);
    EXPECT_NEAR(box->x(), 70, 1e-2);
    EXPECT_NEAR(body->linearVelocity().x, 60, 1e-3);
}

TEST_F(PhysicsTest, TwoBodiesCollideBeganThenEndedLocalBeforeGlobal) {
    auto ground = rect(160, 300, 300, 20, "ground");
    auto box = rect(160, 250, 20, 20, "box");
    ASSERT_TRUE(physics.attachBody(ground, "static"));
    auto body = physics.attachBody(box, "dynamic");
    ASSERT_TRUE(body);
    recordGlobal();
    for (auto& obj : {box, ground}) {
        obj->addEventListener("collision", Value([this](const Args& args) {
                                  auto e = args.at(0).asTable();
                                  log.push_back("local " + name(e->get("target")) + " other " +
                                                name(e->get("other")) + " " + e->get("phase").asString());
                                  return Args{};
                              }));
    }
    int runtimeEvents = 0;
    runtime.addEventListener("collision", Value([&](const Args&) {
                                 ++runtimeEvents;
                                 return Args{};
                             }));
    frames(90);
    EXPECT_EQ(runtimeEvents, 1) << "the runtime's collision listeners hear every contact too";
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "local ground other box began");
    EXPECT_EQ(log[1], "local box other ground began");
    EXPECT_EQ(log[2], "began ground box");
    EXPECT_NEAR(box->y(), 280, 1.5) << "the box rests on the ground";

    log.clear();
    box->setPosition(160, 100);
    physics.update();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[2], "ended ground box");
}

TEST_F(PhysicsTest, SensorsReportOverlapsWithoutBlocking) {
    auto ground = rect(160, 300, 300, 20, "ground");
    auto drop = rect(160, 250, 20, 20, "drop");
    ASSERT_TRUE(physics.attachBody(ground, "static"));
    auto body = physics.attachBody(drop, BodyType::Dynamic, {withFilter(1, 0xFFFF, true)});
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->isSensor());
    recordGlobal();
    frames(120);
    EXPECT_GT(drop->y(), 320) << "a sensor falls through";
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "began ground drop");
    EXPECT_EQ(log[1], "ended ground drop");
}

TEST_F(PhysicsTest, FilterMasksDecideWhichBodiesMeet) {
    // Category 2 meets only masks holding 2; the mover's mask 5 (1 + 4) takes walls of 1 and 4.
    struct Case {
        std::uint16_t wallCategory, wallMask;
        bool meets;
    };
    const Case cases[] = {{1, 0xFFFF, true}, {2, 0xFFFF, false}, {4, 2, true}, {4, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "wall " << c.wallCategory << "/" << c.wallMask);
        physics.stop();
        physics.start();
        log.clear();
        auto wall = rect(160, 300, 300, 20, "wall");
        auto mover = rect(160, 250, 20, 20, "mover");
        ASSERT_TRUE(physics.attachBody(wall, BodyType::Static, {withFilter(c.wallCategory, c.wallMask)}));
        ASSERT_TRUE(physics.attachBody(mover, BodyType::Dynamic, {withFilter(2, 5)}));
        recordGlobal();
        frames(60);
        EXPECT_EQ(!log.empty(), c.meets);
        EXPECT_EQ(mover->y() < 300, c.meets);
        wall->removeSelf();
        mover->removeSelf();
    }
}

TEST_F(PhysicsTest, FixturesFromRecords) {
    auto tray = rect(100, 100, 10, 10, "tray");
    auto fixture =
        Table::of({{"density", 2},
                   {"friction", 0.5},
                   {"bounce", 0.1},
                   {"isSensor", true},
                   {"filter", Value(Table::of({{"categoryBits", 2}, {"maskBits", 5}, {"groupIndex", -1}}))},
                   {"shape", Value(Table::list({-10, -10, 10, -10, 10, 10, -10, 10}))}});
    auto ball = Table::of({{"radius", 15}});
    auto body = physics.attachBody(tray, "kinematic", {fixture, ball});
    ASSERT_TRUE(body);
    EXPECT_EQ(body->get("bodyType"), Value("kinematic"));
    EXPECT_EQ(body->get("isSensor"), Value(true));

    auto fd = FixtureDef::fromTable(fixture);
    EXPECT_EQ(fd.filter.categoryBits, 2);
    EXPECT_EQ(fd.filter.maskBits, 5);
    EXPECT_EQ(fd.filter.groupIndex, -1);
    EXPECT_EQ(fd.outline.size(), 4u);
    EXPECT_DOUBLE_EQ(fd.density, 2);
}

TEST_F(PhysicsTest, BadBodiesAreRefused) {
    auto box = rect(0, 0, 10, 10, "box");
    EXPECT_FALSE(physics.attachBody(box, "floating"));
    EXPECT_FALSE(physics.attachBody(box, "dynamic", {Table::of({{"shape", Value(Table::list({0, 0, 1, 1}))}})}));
    EXPECT_FALSE(
        physics.attachBody(box, "dynamic", {Table::of({{"shape", Value(Table::list({0, 0, 5, 5, 10, 10}))}})}))
        << "points on one line";
    EXPECT_FALSE(physics.attachBody(box, "dynamic", {Table::of({{"radius", -3}})}));
    EXPECT_FALSE(physics.attachBody(rect(0, 0, 0, 0, "flat"), "dynamic")) << "no size to make a box of";
    EXPECT_EQ(physics.bodyCount(), 0u);
    ASSERT_TRUE(physics.attachBody(box, "dynamic"));
    EXPECT_FALSE(physics.attachBody(box, "dynamic")) << "one body per object";

    Physics idle;
    EXPECT_FALSE(idle.attachBody(rect(0, 0, 10, 10, "x"), "dynamic")) << "the world is not started";
    EXPECT_FALSE(physics.setScale(60)) << "bodies exist already";
    EXPECT_FALSE(idle.setScale(-1));
    EXPECT_TRUE(idle.setScale(60));
}

TEST_F(PhysicsTest, BodyPropertiesByName) {
    auto box = rect(100, 100, 20, 20, "box");
    auto body = physics.attachBody(box, "dynamic");
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->set("gravityScale", 0));
    EXPECT_TRUE(body->set("isFixedRotation", true));
    EXPECT_TRUE(body->set("linearDamping", 22));
    EXPECT_FALSE(body->set("linearDamping", "much"));
    EXPECT_FALSE(body->set("colour", 1));
    EXPECT_EQ(body->get("gravityScale"), Value(0));
    EXPECT_EQ(body->get("isFixedRotation"), Value(true));
    EXPECT_EQ(body->get("linearDamping"), Value(22));
    EXPECT_EQ(body->get("isBodyActive"), Value(true));
    EXPECT_EQ(body->get("isAwake"), Value(true));
    frames(30);
    EXPECT_EQ(box->y(), 100) << "no gravity on this body";

    body->applyLinearImpulse(0, -body->mass(), box->x(), box->y()); // -1 m/s
    EXPECT_NEAR(body->linearVelocity().y, -30, 1e-3);
    body->setAngularVelocity(90);
    EXPECT_NEAR(body->angularVelocity(), 0, 1e-9) << "fixed rotation keeps it from turning";
}

TEST_F(PhysicsTest, ATouchJointPullsItsBodyToTheTarget) {
    auto box = rect(100, 100, 20, 20, "box");
    auto body = physics.attachBody(box, "dynamic");
    body->setGravityScale(0);
    auto joint = physics.newTouchJoint(body, 100, 100);
    ASSERT_TRUE(joint);
    EXPECT_EQ(joint->frequency(), 5);
    joint->set("maximumForce", 1000000);
    joint->set("frequency", 10000);
    joint->set("dampingRatio", 1);
    EXPECT_EQ(joint->get("maximumForce"), Value(1000000));
    EXPECT_EQ(joint->dampingRatio(), 1);

    joint->setTarget(200, 150);
    EXPECT_NEAR(joint->getTarget().x, 200, 1e-3);
    EXPECT_NEAR(joint->getTarget().y, 150, 1e-3);
    frames(60);
    EXPECT_NEAR(box->x(), 200, 1);
    EXPECT_NEAR(box->y(), 150, 1);

    EXPECT_TRUE(joint->removeSelf());
    EXPECT_FALSE(joint->removeSelf()) << "a second removal is harmless";
    EXPECT_FALSE(joint->isActive());
    joint->setTarget(0, 0); // nothing happens

    auto second = physics.newTouchJoint(body, 200, 150);
    box->removeSelf();
    EXPECT_FALSE(second->isActive()) << "the joint goes with its body";
    EXPECT_FALSE(second->removeSelf());
}

TEST_F(PhysicsTest, RemovingTheObjectRemovesTheBodyAndEndsItsContacts) {
    auto ground = rect(160, 300, 300, 20, "ground");
    auto box = rect(160, 285, 20, 20, "box");
    physics.attachBody(ground, "static");
    auto body = physics.attachBody(box, "dynamic");
    recordGlobal();
    frames(2);
    ASSERT_EQ(log, std::vector<std::string>{"began ground box"});

    box->removeSelf();
    EXPECT_TRUE(body->isRemoved());
    EXPECT_EQ(physics.body(box.get()), nullptr);
    EXPECT_EQ(physics.bodyCount(), 1u);
    EXPECT_EQ(log.size(), 1u) << "the ended event waits for the next frame";
    physics.update();
    EXPECT_EQ(log.back(), "ended ground box");
    body->setLinearVelocity(5, 5); // a removed body's handle does nothing
    EXPECT_EQ(body->linearVelocity().x, 0);
}

TEST_F(PhysicsTest, ListenersMayRemoveBodies) {
    auto ground = rect(160, 300, 300, 20, "ground");
    physics.attachBody(ground, "static");
    std::vector<RectPtr> boxes;
    for (int i = 0; i < 3; ++i) {
        boxes.push_back(rect(100 + 50 * i, 285, 20, 20, "box" + std::to_string(i)));
        physics.attachBody(boxes.back(), "dynamic");
    }
    recordGlobal();
    physics.addEventListener("collision", Value([&](const Args& args) {
                                 auto e = args.at(0).asTable();
                                 if (e->get("phase") == Value("began"))
                                     e->get("object2").asObjectOf<engine::DisplayObject>()->removeSelf();
                                 return Args{};
                             }));
    frames(3);
    EXPECT_EQ(physics.bodyCount(), 1u);
    EXPECT_EQ(log, (std::vector<std::string>{"began ground box0", "began ground box1", "began ground box2",
                                             "ended ground box0", "ended ground box1", "ended ground box2"}));
}

TEST_F(PhysicsTest, ContactOrderIsTheSameOnEveryRun) {
    auto run = [this] {
        Physics world;
        world.start();
        std::vector<std::string> events;
        world.addEventListener("collision", Value([&](const Args& args) {
                                   auto e = args.at(0).asTable();
                                   events.push_back(e->get("phase").asString() + " " +
                                                    name(e->get("object1")) + " " + name(e->get("object2")));
                                   return Args{};
                               }));
        std::vector<RectPtr> keep;
        keep.push_back(rect(160, 400, 320, 20, "floor"));
        world.attachBody(keep.back(), "static");
        for (int i = 0; i < 8; ++i) {
            keep.push_back(rect(40 + 30 * i, 300 - 25 * (i % 3), 18, 18, "b" + std::to_string(i)));
            auto body = world.attachBody(keep.back(), "dynamic", {Table::of({{"bounce", 0.6}})});
            body->setAngularVelocity(30 * i);
        }
        for (int i = 0; i < 240; ++i)
            world.update();
        for (auto& obj : keep)
            obj->removeSelf();
        return events;
    };
    const auto first = run();
    const auto second = run();
    EXPECT_GT(first.size(), 8u);
    EXPECT_EQ(first, second);
}

TEST_F(PhysicsTest, PauseAndStop) {
    auto box = rect(100, 100, 20, 20, "box");
    auto body = physics.attachBody(box, "dynamic");
    physics.pause();
    EXPECT_TRUE(physics.isPaused());
    frames(30);
    EXPECT_EQ(box->y(), 100);
    physics.start();
    frames(30);
    EXPECT_GT(box->y(), 100);

    const double y = box->y();
    physics.stop();
    EXPECT_FALSE(physics.isStarted());
    EXPECT_TRUE(body->isRemoved());
    frames(30);
    EXPECT_EQ(box->y(), y) << "the object stays where the world left it";
    EXPECT_FALSE(box->hasEventListener("finalize"));
}

} // namespace
