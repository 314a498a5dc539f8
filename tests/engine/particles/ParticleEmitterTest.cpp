/*
 * Drives particle emitters frame by frame and checks their states, particle counts, random
 * numbers, parameters, drawing and bounds. Time moves only when a test calls advance or step, so a
 * change of state can be pinned to one 20 ms frame. An emitter made by newEmitter follows the
 * runtime's frames until it has nothing left to do or is removed. Tests share one set of smoke
 * parameters and alter single entries of it, while drawing is judged through a canvas that records
 * calls instead of painting.
 */
#include "engine/particles/ParticleEmitter.hpp"

#include "engine/display/Canvas.hpp"
#include "engine/display/Runtime.hpp"
#include "tests/engine/display/ImageTestFiles.hpp"

#include <algorithm>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// Counts what an emitter draws.
class CountingCanvas : public Canvas {
public:
    // Both kinds of recorded call add to colors, so it holds one entry per particle drawn, in
    // drawing order.
    int fills = 0, textured = 0;
    std::vector<Color> colors;

    void fillPolygon(const std::vector<Point>& points, Color color, BlendMode) override {
        // A particle without a texture must arrive as a four-cornered polygon.
        EXPECT_EQ(points.size(), 4u);
        ++fills;
        colors.push_back(color);
    }
    // The overrides with empty bodies record nothing, so particles drawn through them would show
    // up as a count that is too low.
    void fillTriangles(const std::vector<Point>&, const std::vector<Color>&, BlendMode) override {}
    void strokePolyline(const std::vector<Point>&, bool, double, Color, BlendMode) override {}
    void drawTexture(const Texture&, const TextureRegion&, const Quad&, Color color, BlendMode) override {
        ++textured;
        colors.push_back(color);
    }
    void drawTexturedTriangles(const Texture&, const std::vector<Point>&, const std::vector<Point>&, Color,
                               BlendMode) override {}
    void pushClip(const Bounds&) override {}
    void popClip() override {}
    void pushMask(const Texture&, const Quad&) override {}
    void popMask() override {}
    std::shared_ptr<Texture> renderOffscreen(int, int, const Affine&,
                                             const std::function<void(Canvas&)>&) override {
        return nullptr;
    }
    double pixelsPerUnit() const override { return 1; }
};

// The emitter of the game's dish smoke in spirit: 2 s of emission, particles living 1 s +- 0.5 s.
TablePtr smokeParameters() {
    // Times in this table are in seconds, while the runtime counts milliseconds. The fixed seed
    // makes every run produce the same particles, which the count checks in the tests rely on.
    return Table::of({{"configName", "assets/Particles/smoke"},
                      {"maxParticles", 40},
                      {"duration", 2},
                      {"particleLifespan", 1},
                      {"particleLifespanVariance", 0.5},
                      {"angle", 270},
                      {"angleVariance", 20},
                      {"speed", 30},
                      {"speedVariance", 10},
                      {"gravityY", -5},
                      {"sourcePositionVarianceX", 8},
                      {"startParticleSize", 12},
                      {"finishParticleSize", 4},
                      {"startColorAlpha", 0.8},
                      {"finishColorAlpha", 0},
                      {"seed", 7}});
}

// Changes the table it is given, not a copy, and returns the same pointer so that calls can be
// nested. A table that is also used elsewhere would change there too.
TablePtr with(TablePtr t, const char* key, Value v) {
    t->set(key, std::move(v));
    return t;
}

class ParticleEmitterTest : public graphicstest::GraphicsFixture {
protected:
    std::string stateOf(const ParticleEmitterPtr& e) const { return e->get("state").asString(); }
    // What follows the frames: the enterFrame listeners and the animations of the runtime.
    std::size_t frameListeners() {
        // Adding both numbers keeps the tests independent of which way an emitter follows the
        // frames. Listeners that a test adds itself are counted as well.
        return runtime.events().eventListeners("enterFrame").size() + runtime.animationCount();
    }

    // 50 frames per second: frames of exactly 20 ms.
    Runtime runtime{RuntimeOptions{320, 480, 320, 480, 50}};
};

} // namespace

TEST_F(ParticleEmitterTest, TwoSecondEmitterStopsAtTwoSecondsAndDiesOutInTheLongestLifespan) {
    auto emitter = newEmitter(nullptr, smokeParameters());
    // No parent was given, and the emitter ends up on the stage.
    EXPECT_EQ(emitter->parent().get(), &runtime.stage());
    EXPECT_EQ(stateOf(emitter), "playing");
    // The mean lifespan plus its variance: 1 + 0.5 seconds.
    EXPECT_DOUBLE_EQ(emitter->maxLifespan(), 1.5);

    // A delayed call due at 2000 ms runs before that frame's enterFrame: the state is read
    // against the clock, so it says "stopped" already.
    std::string stateAtTimer;
    runtime.timers().after(2000, Value([&](const Args&) -> Args {
                                          stateAtTimer = stateOf(emitter);
                                          return {};
                                      }));
    int most = 0;
    runtime.addEventListener("enterFrame", Value([&](const Args&) -> Args {
                                 most = std::max(most, emitter->particleCount());
                                 return {};
                             }));
    // This is 99 frames, one short of the end of emission; the next advance runs the frame that
    // lands exactly on 2000 ms.
    runtime.advance(1980);
    EXPECT_EQ(stateOf(emitter), "playing");
    EXPECT_GT(emitter->particleCount(), 0);
    runtime.advance(20);
    EXPECT_EQ(runtime.clock().now(), 2000);
    EXPECT_EQ(stateAtTimer, "stopped");
    EXPECT_EQ(stateOf(emitter), "stopped");

    runtime.advance(1000); // 3000 ms: the last-born are still alive
    EXPECT_GT(emitter->particleCount(), 0);
    runtime.advance(500); // 3500 ms: 2000 + 1500, the longest a particle lives
    EXPECT_EQ(emitter->particleCount(), 0);
    EXPECT_EQ(stateOf(emitter), "stopped");
    // The one listener left is the test's own, which tracks the highest count; the emitter
    // contributes none.
    EXPECT_EQ(frameListeners(), 1u) << "an emitter with nothing to do stops following the frames";
    EXPECT_LE(most, 40);
    // The lower bound keeps an emitter that hardly emits from passing.
    EXPECT_GT(most, 20);
}

TEST_F(ParticleEmitterTest, ParticleCountIsBoundedByMaxParticles) {
    // Lifespans up to 3.5 s at 12.5 births a second would exceed 25 without the bound.
    auto emitter = newEmitter(nullptr, with(with(with(smokeParameters(), "maxParticles", 25), "duration", -1),
                                            "particleLifespanVariance", 1.5));
    int most = 0;
    // 400 frames of 20 ms make 8 seconds, and the bound is checked after every one of them.
    for (int i = 0; i < 400; ++i) {
        runtime.step();
        ASSERT_LE(emitter->particleCount(), 25) << "frame " << i;
        most = std::max(most, emitter->particleCount());
    }
    // The limit must actually be reached, otherwise the check inside the loop would prove little.
    EXPECT_EQ(most, 25);
    EXPECT_EQ(stateOf(emitter), "playing") << "a negative duration emits until stopped";
    emitter->stop();
    EXPECT_EQ(stateOf(emitter), "stopped");
}

TEST_F(ParticleEmitterTest, SameSeedGivesTheSameParticles) {
    auto a = newEmitter(nullptr, smokeParameters());
    auto b = newEmitter(nullptr, smokeParameters());
    auto c = newEmitter(nullptr, with(smokeParameters(), "seed", 8));
    runtime.advance(700);
    ASSERT_GT(a->particleCount(), 5);
    ASSERT_EQ(a->particleCount(), b->particleCount());
    // One particle in a different place is enough to show that the seed matters. The third emitter
    // may hold fewer particles, hence the index check in the loop.
    bool differs = false;
    for (int i = 0; i < a->particleCount(); ++i) {
        const auto& p = a->particles()[std::size_t(i)];
        const auto& q = b->particles()[std::size_t(i)];
        // Exact comparison is intended: equal seeds and equal frames must give identical numbers,
        // not merely close ones.
        EXPECT_EQ(p.x, q.x);
        EXPECT_EQ(p.y, q.y);
        EXPECT_EQ(p.life, q.life);
        EXPECT_EQ(p.startSize, q.startSize);
        if (i < c->particleCount() && c->particles()[std::size_t(i)].x != p.x) differs = true;
    }
    EXPECT_TRUE(differs);

    // The generator gives the same numbers on every machine.
    ParticleRandom r(0);
    // Pins the first output for seed 0, so a change in the generator's arithmetic, which would
    // alter every seeded effect, fails here.
    EXPECT_EQ(r.next(), 0xE220A8397B1DCDAFull);
    ParticleRandom u(42);
    for (int i = 0; i < 1000; ++i) {
        // The range is half open: 0 may occur, 1 may not.
        double x = u.unit();
        ASSERT_GE(x, 0);
        ASSERT_LT(x, 1);
    }
}

TEST_F(ParticleEmitterTest, StopEndsEmissionAtOnceAndParticlesLiveOut) {
    auto emitter = newEmitter(nullptr, smokeParameters());
    runtime.advance(500);
    emitter->stop();
    EXPECT_EQ(stateOf(emitter), "stopped");
    int left = emitter->particleCount();
    EXPECT_GT(left, 0);
    // One more frame gives a wrongly continued emission the chance to show up as a higher count.
    runtime.advance(20);
    EXPECT_LE(emitter->particleCount(), left) << "no births after a stop";
    runtime.advance(1480); // 500 + 1500
    EXPECT_EQ(emitter->particleCount(), 0);

    // A start after a stop begins a new emission period of the full duration.
    emitter->start();
    EXPECT_EQ(stateOf(emitter), "playing");
    // The restart happens at 2000 ms, so the new period ends at 4000 ms and this stops one frame
    // before it.
    runtime.advance(1980);
    EXPECT_EQ(stateOf(emitter), "playing");
    runtime.advance(20);
    EXPECT_EQ(stateOf(emitter), "stopped");
}

TEST_F(ParticleEmitterTest, PauseFreezesParticlesAndTheDurationUntilStart) {
    auto emitter = newEmitter(nullptr, smokeParameters());
    runtime.advance(300);
    emitter->pause();
    EXPECT_EQ(stateOf(emitter), "paused");
    // The particles are copied here, because the comparison after the pause needs their values
    // from before it.
    auto frozen = emitter->particles();
    runtime.advance(1000);
    ASSERT_EQ(emitter->particles().size(), frozen.size());
    for (std::size_t i = 0; i < frozen.size(); ++i) {
        EXPECT_EQ(emitter->particles()[i].x, frozen[i].x);
        EXPECT_EQ(emitter->particles()[i].age, frozen[i].age);
    }
    emitter->start(); // at 1300: 1700 ms of emission remain
    EXPECT_EQ(stateOf(emitter), "playing");
    // Reaches 2980 ms, the last frame before the remaining emission time runs out.
    runtime.advance(1680);
    EXPECT_EQ(stateOf(emitter), "playing");
    runtime.advance(20);
    EXPECT_EQ(runtime.clock().now(), 3000);
    EXPECT_EQ(stateOf(emitter), "stopped");

    // Paused while dying out, a start goes back to dying out rather than emitting anew.
    runtime.advance(100);
    // Paused at 3100 ms and resumed at 3500 ms, so the 400 ms pause is added to the life of the
    // remaining particles.
    emitter->pause();
    runtime.advance(400);
    emitter->start();
    EXPECT_EQ(stateOf(emitter), "stopped");
    int count = emitter->particleCount();
    runtime.advance(100);
    EXPECT_LE(emitter->particleCount(), count);
    // Emission ended at 3000 ms, so the last particle is gone by 3000 + 1500 + 400 = 4900 ms; this
    // advance reaches 5000 ms.
    runtime.advance(1400);
    EXPECT_EQ(emitter->particleCount(), 0);
}

TEST_F(ParticleEmitterTest, ParametersAreKeptAndBadValuesFallBack) {
    // The oversized particle count is cut to the limit, and the duration that is not a number
    // becomes -1, which means endless emission.
    TablePtr p = Table::of({{"configName", "assets/Particles/pansmoke"},
                            {"textureFileName", "assets/Particles/particle_smoke.png"},
                            {"maxParticles", 1e12},
                            {"duration", "long"},
                            {"emitterType", 0}});
    auto emitter = ParticleEmitter::create(p);
    EXPECT_EQ(emitter->get("configName"), Value("assets/Particles/pansmoke"));
    EXPECT_EQ(emitter->get("textureFileName"), Value("assets/Particles/particle_smoke.png"));
    EXPECT_EQ(emitter->get("emitterType"), Value(0));
    EXPECT_EQ(emitter->maxParticles(), ParticleEmitter::kMaxParticlesLimit);
    EXPECT_EQ(emitter->duration(), -1);
    EXPECT_EQ(emitter->get("x"), Value(0)) << "display fields come first";
    // The emitter must keep its own values, so a later change to the caller's table does not reach
    // it.
    p->set("configName", "changed");
    EXPECT_EQ(emitter->get("configName"), Value("assets/Particles/pansmoke"));

    // An empty record makes an emitter that emits nothing.
    auto empty = ParticleEmitter::create(nullptr);
    runtime.advance(100);
    EXPECT_EQ(empty->particleCount(), 0);
    EXPECT_EQ(stateOf(empty), "playing");
}

TEST_F(ParticleEmitterTest, ParticlesGoFromStartToFinishSizeAndColour) {
    // At age 0.5 of a 2 second life a quarter of the way is done: size 10 + 0.25 * 20 = 15, red
    // and alpha fall from 1 to 0.75, and blue rises to 0.25.
    ParticleEmitter::Particle p;
    p.life = 2;
    p.age = 0.5;
    p.startSize = 10;
    p.finishSize = 30;
    p.startColor = {1, 0, 0, 1};
    p.finishColor = {0, 0, 1, 0};
    EXPECT_DOUBLE_EQ(p.size(), 15);
    EXPECT_EQ(p.color(), (Color{0.75f, 0, 0.25f, 0.75f}));
}

TEST_F(ParticleEmitterTest, DrawsOneSquarePerParticleOrTheTextureWhenItLoads) {
    auto plain = newEmitter(nullptr, smokeParameters());
    // The picture has to be on disk before the emitter that names it looks for it.
    graphicstest::writeSolidPng(resource("spark.png"), 4, 4, 0xffffffff);
    auto textured = newEmitter(nullptr, with(smokeParameters(), "textureFileName", "spark.png"));
    runtime.advance(500);
    ASSERT_GT(plain->particleCount(), 0);

    CountingCanvas canvas;
    // The greatest particle alpha is 0.8 at birth, so half of it, 0.4, is the most any colour may
    // show; the small margin in the check allows for float rounding.
    plain->draw(canvas, DrawState{Affine::identity(), 0.5});
    EXPECT_EQ(canvas.fills, plain->particleCount());
    EXPECT_EQ(canvas.textured, 0);
    for (const Color& c : canvas.colors)
        EXPECT_LE(c.a, 0.4f + 1e-6f) << "the emitter's alpha multiplies the particles'";

    CountingCanvas second;
    textured->draw(second, DrawState{});
    EXPECT_EQ(second.textured, textured->particleCount());
    EXPECT_EQ(second.fills, 0);

    // The bounds hold every particle.
    Bounds b = plain->localBounds();
    for (const auto& p : plain->particles())
        EXPECT_TRUE(b.contains({p.x, p.y}));
    // Even the point the particles are emitted from does not count as a hit.
    EXPECT_FALSE(plain->hitTestLocal({0, 0}));
}

// Smoke rises from where the emitter stands: every particle is drawn above its position (less
// its half size and the birth spread), not around it, whatever the anchor.
TEST_F(ParticleEmitterTest, ParticlesAreDrawnFromTheEmittersPositionNotAroundIt) {
    auto emitter = newEmitter(nullptr, smokeParameters());
    emitter->setPosition(100, 200);
    runtime.advance(900);
    ASSERT_GT(emitter->particleCount(), 5);
    // Local bounds are measured from the emission point, and y grows downwards, so risen smoke has
    // a negative yMin.
    const Bounds local = emitter->localBounds();
    ASSERT_LT(local.yMin, -10) << "the smoke has risen";
    // The drawn bounds must be the local ones moved by exactly (100, 200). Any shift by an anchor
    // would break these equalities.
    const Bounds drawn = emitter->contentBounds();
    EXPECT_NEAR(drawn.yMin, 200 + local.yMin, 1e-9);
    EXPECT_NEAR(drawn.yMax, 200 + local.yMax, 1e-9);
    EXPECT_NEAR(drawn.xMin, 100 + local.xMin, 1e-9);
    const Point origin = emitter->localToContent(0, 0);
    EXPECT_DOUBLE_EQ(origin.y, 200);
}

TEST_F(ParticleEmitterTest, RemovedEmitterStopsFollowingTheFrames) {
    auto emitter = newEmitter(nullptr, smokeParameters());
    EXPECT_EQ(frameListeners(), 1u);
    // The test still holds the emitter here, so it is the removal, not its destruction, that must
    // end the following.
    emitter->removeSelf();
    EXPECT_EQ(frameListeners(), 0u);
    // After the test lets go of its pointer, five more frames must run without needing the
    // emitter.
    emitter.reset();
    runtime.advance(100);
}
