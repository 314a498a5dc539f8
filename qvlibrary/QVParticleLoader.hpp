#pragma once
// Builds the engine's particle emitters from emitter files (the emitter parameters as JSON), puts
// the file's configuration and texture names under a common assets folder, optionally replaces
// the texture and the start and finish colours, and wraps start, stop, pause and resume so that
// the emitter reports two moments through "emitter" events {name "emitter", target, phase}:
// "stopped" when emission stops (a stop, or the duration ran out) and "ended" when the last
// particle can have died (the lifespan plus its variance later).
//
// EmitterConfig: `filePath` (required, relative to `baseDir`), `baseDir` ("Resource" (default),
// "Documents", "Temporary" or "Caches"), `assetsPath` (default "assets/Particles/"),
// `textureFileName`, `startColor`, `finishColor` (lists of up to four numbers r, g, b, a).

#include "engine/core/Value.hpp"
#include "engine/particles/ParticleEmitter.hpp"
#include "qvlibrary/QVTimer.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace qv {

class QVParticleEmitter : public engine::ParticleEmitter, public TimerControls {
public:
    QVParticleEmitter(const engine::TablePtr& parameters, std::optional<double> durationMs,
                      double lifespanMs);

    /// Starts emission; with a duration and not started yet, "stopped" follows after it.
    void start() override;
    /// Cancels the emitter's timers; when started, dispatches "stopped" and begins the lifespan
    /// wait. Then stops the engine's emission.
    void stop() override;
    void pause() override;
    void resume();
    /// {callback, keepAlive}: at the first "ended", calls callback and, unless keepAlive, removes
    /// the emitter from the display.
    void addOnCompleteToEmmiter(const engine::TablePtr& params);

    /// "started" besides the engine's fields.
    engine::Value get(std::string_view key) const override;

    bool started = false;
    /// The duration in ms (none when the file's duration is negative).
    const std::optional<double> durationMs;
    /// particleLifespan + particleLifespanVariance, in ms.
    const double lifespanWaitMs;

private:
    void dispatchPhase(const char* phase);
    void beginLifespanWait();
    std::vector<std::shared_ptr<engine::Value>> listenerHolders_;
};

using QVParticleEmitterPtr = std::shared_ptr<QVParticleEmitter>;

struct QVParticleLoader {
    /// The emitter of an EmitterConfig (completed in place with the defaults). A missing file, a
    /// file that is no JSON record, or one without `configName` or a numeric `duration` is an
    /// AssertionError.
    static QVParticleEmitterPtr newEmitter(const engine::TablePtr& config);
};

} // namespace qv
