#pragma once
// Particle emitters: a display object that sends out textured particles from a record of
// emitter parameters (an emitter file, decoded from JSON).
//
// Parameters (numbers unless said; an absent or non-numeric one takes its default, 0 unless
// given; coordinates are content units in the emitter's own frame, y downwards):
//   maxParticles                    particles alive at most (clamped to 0..kMaxParticlesLimit)
//   duration                        seconds of emission; negative (the default): until stop()
//   particleLifespan, particleLifespanVariance     seconds; each particle lives lifespan +- variance
//   angle, angleVariance            degrees, clockwise from the x axis (90 goes down the screen)
//   speed, speedVariance            units per second
//   gravityX, gravityY              units per second per second
//   sourcePositionVarianceX, sourcePositionVarianceY   birth spread around the origin
//   startParticleSize, startParticleSizeVariance, finishParticleSize, finishParticleSizeVariance
//                                   units across; the size goes linearly from start to finish
//   startColorRed/Green/Blue/Alpha (default 1), startColorVarianceRed/Green/Blue/Alpha,
//   finishColorRed/Green/Blue/Alpha (default 1), finishColorVarianceRed/Green/Blue/Alpha
//                                   0..1; the colour goes linearly from start to finish
//   textureFileName                 text: the particle picture, in the resource folder (a
//                                   missing picture draws plain squares)
// Every other key (configName and the like) is kept in parameters() as it came.
//
// Particles are born at maxParticles / particleLifespan per second (none when the lifespan, and
// the lifespan plus its variance, are 0), so a steady emitter keeps about maxParticles alive
// (never more); a particle lives less than
// particleLifespan + particleLifespanVariance, so the last one is gone that long after
// emission stops. Emission begins when the emitter is made (create() or newEmitter()).
//
// States ("state" field): "playing" (emitting), "paused" (particles and emission frozen),
// "stopped" (no emission; living particles go on until they die). stop() and a run-out duration
// lead to "stopped"; start() from "stopped" begins a new emission period of `duration`; start()
// from "paused" goes back to where pause() left it (emitting the rest of the period, or dying
// out when it had stopped already). The emitter follows the engine clock: while it has work
// it is stepped in the current runtime's animation pass each frame; the state is read against
// the clock, so it says "stopped" from the very moment the duration runs out.
//
// Randomness comes from a small generator of its own, seeded from the key "seed" when present,
// else from a program-wide sequence of seeds; setSeed() restarts it. The same seed, parameters
// and frames give the same particles on every machine.

#include "engine/display/DisplayObject.hpp"
#include "engine/display/FrameSubscription.hpp"
#include "engine/display/Texture.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Group;

/// A small, portable pseudo-random generator (the same numbers everywhere for one seed).
class ParticleRandom {
public:
    explicit ParticleRandom(std::uint64_t seed = 0) : state_(seed) {}
    void seed(std::uint64_t s) { state_ = s; }
    std::uint64_t next();
    /// Uniform in [0, 1).
    double unit();
    /// Uniform in [-1, 1).
    double signedUnit() { return unit() * 2 - 1; }

private:
    std::uint64_t state_;
};

class ParticleEmitter : public DisplayObject {
public:
    /// Upper bound of maxParticles, so that a corrupt file cannot ask for unbounded memory.
    static constexpr int kMaxParticlesLimit = 10000;

    enum class State { Playing, Paused, Stopped };

    struct Particle {
        double x = 0, y = 0;
        double vx = 0, vy = 0;
        double age = 0, life = 0;
        double startSize = 0, finishSize = 0;
        Color startColor, finishColor;

        double progress() const { return life > 0 ? age / life : 1; }
        double size() const;
        Color color() const;
    };

    /// An emitter of a parameter record (copied; null counts as empty), emitting from now and
    /// following the current runtime's frames.
    static std::shared_ptr<ParticleEmitter> create(const TablePtr& parameters);
    /// The same without following the frames until start() (use create(); a subclass made with
    /// make_shared calls start() to follow them).
    explicit ParticleEmitter(const TablePtr& parameters);
    ~ParticleEmitter() override;

    std::string_view typeName() const override { return "emitter"; }

    /// Virtual so that a wrapper can add its own bookkeeping around them (calling these).
    virtual void start();
    virtual void stop();
    virtual void pause();
    State state() const;
    /// "playing", "paused" or "stopped".
    static const char* stateName(State s);

    /// The parameters as given (a copy of the record).
    const TablePtr& parameters() const { return parameters_; }
    int maxParticles() const { return maxParticles_; }
    /// Seconds of emission, negative for ever.
    double duration() const { return duration_; }
    /// The longest a particle lives, in seconds.
    double maxLifespan() const;
    int particleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    void setSeed(std::uint64_t seed) { random_.seed(seed); }

    /// Moves the simulation to the engine time `nowMs` (the runtime's animation pass calls it; tests
    /// without a runtime may call it themselves).
    void update(double nowMs);

    /// The box around the living particles.
    Bounds localBounds() const override;
    /// The particles live in the emitter's own frame, whose origin is where they are born: the
    /// anchor does not re-centre the cloud on the emitter's position (a falling stream would
    /// otherwise be drawn half above the spot it pours from, and drift as it grows).
    bool usesAnchor() const override { return false; }
    bool hitTestLocal(Point) const override { return false; }
    void draw(Canvas& canvas, const DrawState& state) const override;

    /// Adds "state", "particleCount", "maxParticles", "duration", "textureFileName" and any
    /// parameter by its key (read-only).
    Value get(std::string_view key) const override;

protected:
    void finalizeTree() override;

private:
    struct Spread {
        double value = 0, variance = 0;
    };
    struct ColorSpread {
        Color value, variance;
    };

    double now() const;
    void listen(bool on);
    void emit(double bornAgo);
    void advance(double fromMs, double toMs);
    double periodEnd() const;
    State stateAt(double nowMs) const;

    TablePtr parameters_;
    int maxParticles_ = 0;
    double duration_ = -1;
    Spread lifespan_, angle_, speed_, startSize_, finishSize_;
    double gravityX_ = 0, gravityY_ = 0;
    double spreadX_ = 0, spreadY_ = 0;
    ColorSpread startColor_, finishColor_;
    std::string textureFile_;

    State state_ = State::Playing;
    double periodStart_ = 0;            // engine ms at which the emission period began (moved on by pauses)
    double pauseStart_ = 0;             // engine ms at which the pause began
    double emitCarry_ = 0;              // fraction of a particle owed to the next step
    double lastTime_ = 0;               // engine ms of the last update
    State pausedFrom_ = State::Playing; // what start() goes back to from "paused"
    std::vector<Particle> particles_;
    ParticleRandom random_;

    FrameSubscription frames_;
    mutable TexturePtr texture_;
    mutable bool textureTried_ = false;
};

using ParticleEmitterPtr = std::shared_ptr<ParticleEmitter>;

/// A new emitter inserted into `parent` (nullptr: the current runtime's stage, when there is one).
ParticleEmitterPtr newEmitter(Group* parent, const TablePtr& parameters);

} // namespace engine
