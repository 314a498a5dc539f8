/*
 * Simulates a cloud of particles against the engine clock and draws it as squares. Simulated time
 * passes only through update(), which hands the step since lastTime_ to advance(): living
 * particles age and move, dead ones are erased, and then emit() adds the births owed. start(),
 * stop() and pause() call update() before they change state_, so the time already gone is
 * simulated under the old state. localBounds() and draw() only read the resulting particles_. The
 * clock runs in milliseconds, while ages, speeds and lifespans use seconds.
 */
#include "engine/particles/ParticleEmitter.hpp"

#include "engine/display/Canvas.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Image.hpp"
#include "engine/display/Runtime.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <numbers>

namespace engine {

namespace {

// The atomic counter gives concurrent callers different values, and one generator step scatters
// neighbouring counts into unrelated seeds.
std::uint64_t nextDefaultSeed() {
    static std::atomic<std::uint64_t> counter{0};
    ParticleRandom r(counter.fetch_add(1) + 0x5eed);
    return r.next();
}

// Infinities and NaN also take the fallback, so the clamps and the simulation only ever start from
// finite numbers.
double numberParam(const TablePtr& p, const char* key, double fallback) {
    Value v = p->get(key);
    return v.isNumber() && std::isfinite(v.asNumber()) ? v.asNumber() : fallback;
}

float unitParam(const TablePtr& p, const char* key, double fallback) {
    return float(std::clamp(numberParam(p, key, fallback), 0.0, 1.0));
}

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

} // namespace

// --- ParticleRandom ------------------------------------------------------------------------------

std::uint64_t ParticleRandom::next() {
    // The state is a plain counter that wraps at 64 bits and the mixing below only shapes the
    // output, so every seed works, 0 included.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double ParticleRandom::unit() {
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53. The largest
    // result is 1 - 2^-53, so 1 itself never comes out.
    return double(next() >> 11) * (1.0 / 9007199254740992.0);
}

// --- Particle ----------------------------------------------------------------------------------

double ParticleEmitter::Particle::size() const {
    // A particle going from size 10 to 20 with age 1 of life 4 has progress 0.25 and size 12.5.
    return std::max(0.0, lerp(startSize, finishSize, std::min(progress(), 1.0)));
}

Color ParticleEmitter::Particle::color() const {
    double t = std::min(progress(), 1.0);
    return {float(lerp(startColor.r, finishColor.r, t)), float(lerp(startColor.g, finishColor.g, t)),
            float(lerp(startColor.b, finishColor.b, t)), float(lerp(startColor.a, finishColor.a, t))};
}

// --- ParticleEmitter ---------------------------------------------------------------------------

ParticleEmitter::ParticleEmitter(const TablePtr& parameters)
    : parameters_(parameters ? parameters->shallowCopy() : Table::make()), random_(nextDefaultSeed()) {
    const TablePtr& p = parameters_;
    // Clamped while still a double, so that a huge number cannot overflow the conversion to int; a
    // fraction is cut off (2.7 gives 2).
    maxParticles_ = int(std::clamp(numberParam(p, "maxParticles", 0), 0.0, double(kMaxParticlesLimit)));
    // With 0 the period ends where it begins: the state reads "stopped" at once and nothing is
    // born.
    duration_ = numberParam(p, "duration", -1);
    // The variance is made positive because maxLifespan() adds it to get an upper bound. The other
    // variances keep their sign, as they only scale a random number between -1 and 1.
    lifespan_ = {std::max(0.0, numberParam(p, "particleLifespan", 0)),
                 std::abs(numberParam(p, "particleLifespanVariance", 0))};
    angle_ = {numberParam(p, "angle", 0), numberParam(p, "angleVariance", 0)};
    speed_ = {numberParam(p, "speed", 0), numberParam(p, "speedVariance", 0)};
    startSize_ = {numberParam(p, "startParticleSize", 0), numberParam(p, "startParticleSizeVariance", 0)};
    finishSize_ = {numberParam(p, "finishParticleSize", 0), numberParam(p, "finishParticleSizeVariance", 0)};
    gravityX_ = numberParam(p, "gravityX", 0);
    gravityY_ = numberParam(p, "gravityY", 0);
    spreadX_ = numberParam(p, "sourcePositionVarianceX", 0);
    spreadY_ = numberParam(p, "sourcePositionVarianceY", 0);
    startColor_.value = {unitParam(p, "startColorRed", 1), unitParam(p, "startColorGreen", 1),
                         unitParam(p, "startColorBlue", 1), unitParam(p, "startColorAlpha", 1)};
    startColor_.variance = {
        unitParam(p, "startColorVarianceRed", 0), unitParam(p, "startColorVarianceGreen", 0),
        unitParam(p, "startColorVarianceBlue", 0), unitParam(p, "startColorVarianceAlpha", 0)};
    finishColor_.value = {unitParam(p, "finishColorRed", 1), unitParam(p, "finishColorGreen", 1),
                          unitParam(p, "finishColorBlue", 1), unitParam(p, "finishColorAlpha", 1)};
    finishColor_.variance = {
        unitParam(p, "finishColorVarianceRed", 0), unitParam(p, "finishColorVarianceGreen", 0),
        unitParam(p, "finishColorVarianceBlue", 0), unitParam(p, "finishColorVarianceAlpha", 0)};
    textureFile_ = p->get("textureFileName").stringOr("");
    if (Value seed = p->get("seed"); seed.isNumber() && std::isfinite(seed.asNumber()))
        random_.seed(std::uint64_t(std::llround(std::abs(seed.asNumber()))));
    // emit() refuses to go past maxParticles_, so this storage is never reallocated while
    // particles are added.
    particles_.reserve(std::size_t(maxParticles_));
    lastTime_ = now();
    periodStart_ = lastTime_;
}

// Following the frames has to wait for make_shared to return: listen() passes on a shared pointer
// to the emitter, and none exists during construction.
std::shared_ptr<ParticleEmitter> ParticleEmitter::create(const TablePtr& parameters) {
    auto e = std::make_shared<ParticleEmitter>(parameters);
    e->listen(true);
    return e;
}

ParticleEmitter::~ParticleEmitter() {
    listen(false);
}

const char* ParticleEmitter::stateName(State s) {
    switch (s) {
    case State::Playing:
        return "playing";
    case State::Paused:
        return "paused";
    case State::Stopped:
        return "stopped";
    }
    return "stopped";
}

double ParticleEmitter::maxLifespan() const {
    return lifespan_.value + lifespan_.variance;
}

// Without a runtime, time stands still at the last update, so only explicit update() calls move
// the simulation.
double ParticleEmitter::now() const {
    Runtime* r = Runtime::currentOrNull();
    return r ? r->clock().now() : lastTime_;
}

// Infinity lets the callers compare and take minima without a special case for endless emission. A
// period begun at 500 ms with a duration of 2 ends at 2500.
double ParticleEmitter::periodEnd() const {
    return duration_ < 0 ? std::numeric_limits<double>::infinity() : periodStart_ + duration_ * 1000.0;
}

// state_ itself changes only in the next advance(), so a period that ran out between two frames is
// recognised here. A paused emitter stays paused even past that end, since periodStart_ is
// corrected only on resuming.
ParticleEmitter::State ParticleEmitter::stateAt(double nowMs) const {
    if (state_ == State::Playing && nowMs >= periodEnd()) return State::Stopped;
    return state_;
}

ParticleEmitter::State ParticleEmitter::state() const {
    return stateAt(now());
}

void ParticleEmitter::listen(bool on) {
    if (!on)
        frames_.stop();
    else if (!isFinalized())
        frames_.start(std::static_pointer_cast<ParticleEmitter>(self()));
}

// Resuming moves the period on by the length of the pause: one due to end at 2000 ms, paused from
// 500 to 1500, ends at 3000. Because update() comes first, a period that has just run out is
// already closed, and this call begins a new one.
void ParticleEmitter::start() {
    double t = now();
    update(t);
    if (state_ == State::Paused) {
        state_ = pausedFrom_;
        periodStart_ += t - pauseStart_;
    } else if (state_ == State::Stopped) {
        state_ = State::Playing;
        periodStart_ = t;
        emitCarry_ = 0;
    }
    listen(true);
}

void ParticleEmitter::stop() {
    update(now());
    state_ = State::Stopped;
    emitCarry_ = 0;
    // With particles still alive the frames must go on, or they would never die; update()
    // unsubscribes after the last one.
    if (particles_.empty()) listen(false);
}

void ParticleEmitter::pause() {
    double t = now();
    update(t);
    // A second pause must not get further: pausedFrom_ would become Paused, and start() could no
    // longer leave the pause.
    if (state_ == State::Paused) return;
    pausedFrom_ = state_;
    state_ = State::Paused;
    pauseStart_ = t;
}

// Repeated or earlier times are ignored, so a step is always longer than zero. lastTime_ moves on
// even while paused, which keeps the pause out of the first step after it.
void ParticleEmitter::update(double nowMs) {
    if (!std::isfinite(nowMs) || nowMs <= lastTime_) return;
    double from = lastTime_;
    lastTime_ = nowMs;
    if (state_ == State::Paused) return; // paused time is skipped, not made up
    advance(from, nowMs);
    if (state_ == State::Stopped && particles_.empty()) listen(false);
}

void ParticleEmitter::advance(double fromMs, double toMs) {
    double seconds = (toMs - fromMs) / 1000.0;
    // Living particles age and move; the dead go.
    for (Particle& p : particles_) {
        p.age += seconds;
        p.vx += gravityX_ * seconds;
        p.vy += gravityY_ * seconds;
        p.x += p.vx * seconds;
        p.y += p.vy * seconds;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });

    if (state_ != State::Playing) return;
    double end = periodEnd();
    // Only the part of the step inside the period emits: a step from 1000 to 1500 ms with the end
    // at 1200 gives 0.2 seconds.
    double emitting = std::max(0.0, (std::min(toMs, end) - fromMs) / 1000.0);
    double base = lifespan_.value > 0 ? lifespan_.value : lifespan_.value + lifespan_.variance;
    double rate = base > 0 ? maxParticles_ / base : 0;
    // The carry keeps the rate exact over short frames. At 100 births a second, a 16 ms step owes
    // 1.6: one is born and 0.6 carried, so the next step owes 2.2 and bears two.
    double owed = emitCarry_ + rate * emitting;
    long births = long(std::floor(owed));
    emitCarry_ = owed - double(births);
    // Births spread evenly over the part of the step that emitted (which is its start); of a
    // long step only the latest births can still fit.
    for (long k = std::max(0L, births - long(maxParticles_)); k < births; ++k) {
        // Two births in 0.2 emitting seconds fall at 0.1 and 0.2; in a step of 0.5 seconds they
        // are 0.4 and 0.3 seconds old at its end.
        double bornAt = emitting * double(k + 1) / double(births); // seconds into the step
        emit(seconds - bornAt);
    }
    if (toMs >= end) {
        state_ = State::Stopped;
        emitCarry_ = 0;
    }
}

void ParticleEmitter::emit(double bornAgo) {
    if (int(particles_.size()) >= maxParticles_) return;
    Particle p;
    p.life = std::max(0.0, lifespan_.value + lifespan_.variance * random_.signedUnit());
    // Rounding could lift the sum to maxLifespan() itself; the factor keeps the life strictly
    // below it.
    if (lifespan_.variance > 0) p.life = std::min(p.life, maxLifespan() * (1 - 1e-12));
    double angle = (angle_.value + angle_.variance * random_.signedUnit()) * std::numbers::pi / 180.0;
    double speed = speed_.value + speed_.variance * random_.signedUnit();
    p.x = spreadX_ * random_.signedUnit();
    p.y = spreadY_ * random_.signedUnit();
    p.vx = std::cos(angle) * speed;
    p.vy = std::sin(angle) * speed;
    p.startSize = std::max(0.0, startSize_.value + startSize_.variance * random_.signedUnit());
    p.finishSize = std::max(0.0, finishSize_.value + finishSize_.variance * random_.signedUnit());
    auto spread = [this](const ColorSpread& c) {
        auto one = [this](float v, float var) {
            return float(std::clamp(double(v) + double(var) * random_.signedUnit(), 0.0, 1.0));
        };
        // Braces evaluate their elements from left to right, so the random numbers are drawn in a
        // fixed order. Function arguments would not guarantee that, and one seed could then give
        // different colours.
        return Color{one(c.value.r, c.variance.r), one(c.value.g, c.variance.g), one(c.value.b, c.variance.b),
                     one(c.value.a, c.variance.a)};
    };
    p.startColor = spread(startColor_);
    p.finishColor = spread(finishColor_);
    // Comes after all the random draws, so a particle that is already dead uses up as many numbers
    // as one that lives. A life clamped to 0 also ends here.
    if (bornAgo >= p.life) return;
    // Catch up with the part of the step since its birth.
    p.age = bornAgo;
    // Velocity changes before position, as in advance(): from rest, with gravity 100 and 0.1
    // seconds, vy becomes 10 and y moves by 1.
    p.vx += gravityX_ * bornAgo;
    p.vy += gravityY_ * bornAgo;
    p.x += p.vx * bornAgo;
    p.y += p.vy * bornAgo;
    particles_.push_back(p);
}

Bounds ParticleEmitter::localBounds() const {
    Bounds b;
    for (const Particle& p : particles_) {
        double h = p.size() / 2;
        b.include(Point{p.x - h, p.y - h});
        b.include(Point{p.x + h, p.y + h});
    }
    return b;
}

void ParticleEmitter::draw(Canvas& canvas, const DrawState& state) const {
    if (particles_.empty()) return;
    if (!textureTried_) {
        // Set before loading, so a missing picture is looked for once and not on every frame.
        textureTried_ = true;
        if (!textureFile_.empty()) texture_ = TextureCache::instance().load(resolvePath(textureFile_));
    }
    const Affine& m = state.transform;
    for (const Particle& p : particles_) {
        double h = p.size() / 2;
        if (h <= 0) continue;
        Color c = p.color();
        c.a = float(double(c.a) * state.alpha);
        if (c.a <= 0) continue;
        Quad q{m.apply(Point{p.x - h, p.y - h}), m.apply(Point{p.x + h, p.y - h}),
               m.apply(Point{p.x + h, p.y + h}), m.apply(Point{p.x - h, p.y + h})};
        if (texture_)
            canvas.drawTexture(*texture_, texture_->region(), q, c, blendMode());
        else
            canvas.fillPolygon({q[0], q[1], q[2], q[3]}, c, blendMode());
    }
}

// The emitter's own values come before the raw record: a file asking for 50000 maxParticles reads
// back 10000. The record is consulted last, when the display object has no value for the key.
Value ParticleEmitter::get(std::string_view key) const {
    if (key == "state") return stateName(state());
    if (key == "particleCount") return particleCount();
    if (key == "maxParticles") return maxParticles_;
    if (key == "duration") return duration_;
    if (key == "textureFileName") return textureFile_;
    Value v = DisplayObject::get(key);
    if (!v.isNil()) return v;
    return parameters_->get(Value(std::string(key)));
}

void ParticleEmitter::finalizeTree() {
    listen(false);
    DisplayObject::finalizeTree();
}

ParticleEmitterPtr newEmitter(Group* parent, const TablePtr& parameters) {
    auto e = ParticleEmitter::create(parameters);
    insertIntoParentOrStage(parent, e);
    return e;
}

} // namespace engine
