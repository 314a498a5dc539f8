/*
 * Turns an emitter file into a running particle emitter and times the moments it reports.
 * newEmitter reads the JSON record, adjusts it in memory and hands it to the constructor together
 * with two waits in milliseconds. From then on start arms a duration timer, whose end reports
 * "stopped" and begins the lifespan wait, whose end reports "ended"; stop enters the same path at
 * once. The timer callbacks hold the emitter weakly, and the flag started decides whether a start
 * may arm the duration.
 */
#include "qvlibrary/QVParticleLoader.hpp"

#include "engine/core/Events.hpp"
#include "engine/core/Log.hpp"
#include "engine/files/Files.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVTableToFile.hpp"

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace qv {

namespace {

// A nil value means the default folder, while an unknown name gives no folder, so that the caller
// can tell a misspelt baseDir from one left out.
std::optional<engine::files::Folder> folderNamed(const Value& value) {
    using engine::files::Folder;
    if (value.isNil()) return Folder::Resource;
    const std::string name = value.stringOr("");
    if (name == "Resource") return Folder::Resource;
    if (name == "Documents") return Folder::Documents;
    if (name == "Temporary") return Folder::Temporary;
    if (name == "Caches") return Folder::Caches;
    return std::nullopt;
}

// Overrides single components, not the colour as a whole: {1, 0.5} given for "startColor" sets
// startColorRed to 1 and startColorGreen to 0.5, and leaves the file's blue and alpha. Without a
// list nothing changes.
void replaceColor(const TablePtr& parameters, const Value& given, const char* prefix) {
    TablePtr components = given.tableOr();
    if (!components) return;
    static const char* const names[] = {"Red", "Green", "Blue", "Alpha"};
    for (int i = 0; i < 4; ++i) {
        // List positions count from 1, the names array from 0.
        Value component = components->get(i + 1);
        if (component.isNumber()) parameters->set(std::string(prefix) + names[i], component);
    }
}

} // namespace

QVParticleEmitterPtr QVParticleLoader::newEmitter(const TablePtr& given) {
    TablePtr config = given ? given : Table::make();
    if (config->get("assetsPath").isNil()) config->set("assetsPath", "assets/Particles/");
    const Value filePath = config->get("filePath");
    assertThat(filePath.isString(), "ERROR : QVParticleLoader : newEmitter - filePath must be a text");
    auto folder = folderNamed(config->get("baseDir"));
    assertThat(folder.has_value(), "ERROR : QVParticleLoader : newEmitter - unknown baseDir " +
                                       config->get("baseDir").toString());

    Value read = QVTableToFile::sharedPtr()->read(filePath.asString(), *folder);
    if (!read.isTable()) {
        // Named on the console as well: the raised error reaches only the unhandled-error
        // listeners, and the effect goes missing.
        const std::string path = engine::files::pathFor(filePath.asString(), *folder);
        engine::log::warning("QVParticleLoader: the emitter file " + path + " cannot be used: " +
                             (engine::files::exists(path) ? "it is not a JSON record" : "it cannot be read"));
    }
    assertThat(read.isTable(),
               "ERROR : QVParticleLoader : newEmitter - cannot read emitter file " + filePath.asString());
    TablePtr parameters = read.asTable();
    const std::string assetsPath = config->get("assetsPath").stringOr("");
    const Value configName = parameters->get("configName");
    assertThat(configName.isString(), "ERROR : QVParticleLoader : newEmitter - emitter file " +
                                          filePath.asString() + " has no configName");
    // The two texts are joined as they stand, so an assetsPath needs its closing slash.
    parameters->set("configName", assetsPath + configName.asString());
    // A texture named in the config wins over the file's own; either one gets the assets prefix.
    const Value texture = config->get("textureFileName").isString() ? config->get("textureFileName")
                                                                    : parameters->get("textureFileName");
    if (texture.isString()) parameters->set("textureFileName", assetsPath + texture.asString());
    replaceColor(parameters, config->get("startColor"), "startColor");
    replaceColor(parameters, config->get("finishColor"), "finishColor");

    const Value duration = parameters->get("duration");
    assertThat(duration.isNumber(), "ERROR : QVParticleLoader : newEmitter - emitter file " +
                                        filePath.asString() + " has no duration");
    std::optional<double> durationMs;
    // The file counts in seconds, the timers in milliseconds: 2.5 becomes 2500. A negative
    // duration leaves durationMs empty, and start then arms no timer, so emission lasts until
    // stop.
    if (duration.asNumber() >= 0) durationMs = duration.asNumber() * 1000;
    // The longest life a particle can have: a lifespan of 1 with a variance of 0.25 gives a wait
    // of 1250 ms. Missing fields count as 0.
    const double lifespanMs = (parameters->get("particleLifespan").numberOr(0) +
                               parameters->get("particleLifespanVariance").numberOr(0)) *
                              1000;
    auto emitter = std::make_shared<QVParticleEmitter>(parameters, durationMs, lifespanMs);
    addTimerControlsToTable(*emitter);
    // The engine's emitter emits from the moment it is made.
    emitter->ParticleEmitter::start();
    // Only the base class's start has run, so started is still false and no duration timer is
    // armed; the phase events begin once the caller uses start() itself.
    return emitter;
}

QVParticleEmitter::QVParticleEmitter(const TablePtr& parameters, std::optional<double> duration,
                                     double lifespan)
    : ParticleEmitter(parameters), durationMs(duration), lifespanWaitMs(lifespan) {}

Value QVParticleEmitter::get(std::string_view key) const {
    if (key == "started") return Value(started);
    return ParticleEmitter::get(key);
}

void QVParticleEmitter::dispatchPhase(const char* phase) {
    if (!isOnDisplay()) return;
    // Holds the emitter through the dispatch, since a listener may remove it from the display, as
    // the one of addOnCompleteToEmmiter does.
    auto keep = self();
    dispatchEvent(engine::makeEvent("emitter", {{"phase", phase}, {"target", Value(keep)}}));
}

void QVParticleEmitter::beginLifespanWait() {
    std::weak_ptr<QVParticleEmitter> weak = std::static_pointer_cast<QVParticleEmitter>(self());
    startTimer(lifespanWaitMs, Value([weak](const Args&) {
                   auto emitter = weak.lock();
                   if (!emitter || !emitter->isOnDisplay()) return Args{};
                   emitter->dispatchPhase("ended");
                   // When the duration ran out by itself, started has stayed true through the
                   // whole wait and is cleared here; after a stop it is false already.
                   emitter->started = false;
                   return Args{};
               }));
}

void QVParticleEmitter::start() {
    // resume() also comes through here with started set; the duration timer it has just resumed
    // must not be armed a second time.
    if (durationMs && !started) {
        std::weak_ptr<QVParticleEmitter> weak = std::static_pointer_cast<QVParticleEmitter>(self());
        startTimer(Value("emitterDuration"), *durationMs, Value([weak](const Args&) {
                       auto emitter = weak.lock();
                       if (!emitter || !emitter->isOnDisplay()) return Args{};
                       emitter->dispatchPhase("stopped");
                       emitter->beginLifespanWait();
                       return Args{};
                   }));
    }
    started = true;
    ParticleEmitter::start();
}

void QVParticleEmitter::stop() {
    // Must come first: a duration timer left pending would report "stopped" again, and clearing
    // the timers any later would also cancel the lifespan wait begun below.
    stopAllTimers();
    if (started) {
        // Cleared before the event goes out, so a listener that calls stop() again does not
        // dispatch a second "stopped".
        started = false;
        dispatchPhase("stopped");
        beginLifespanWait();
    }
    ParticleEmitter::stop();
}

void QVParticleEmitter::pause() {
    pauseAllTimers();
    ParticleEmitter::pause();
}

void QVParticleEmitter::resume() {
    resumeAllTimers();
    if (started) start();
}

void QVParticleEmitter::addOnCompleteToEmmiter(const TablePtr& params) {
    Value callback = params ? params->get("callback") : Value();
    const bool keepAlive = params && params->get("keepAlive").truthy();
    auto listener = std::make_shared<Value>();
    std::weak_ptr<Value> weakListener = listener;
    // The listener is held by the emitter's dispatcher; it refers to the emitter weakly.
    std::weak_ptr<QVParticleEmitter> weak = std::static_pointer_cast<QVParticleEmitter>(self());
    *listener = Value([weak, weakListener, callback, keepAlive](const Args& args) {
        auto emitter = weak.lock();
        TablePtr event = args.empty() ? nullptr : args[0].tableOr();
        if (!emitter || !event || event->get("phase") != Value("ended")) return Args{};
        // Taken off before the callback runs, so that the callback is called for one "ended" only.
        if (auto held = weakListener.lock()) emitter->removeEventListener("emitter", *held);
        if (callback.isFunction()) callback.call();
        // The removal follows the callback, which therefore still finds the emitter in place.
        if (!keepAlive) emitter->removeSelf();
        return Args{};
    });
    addEventListener("emitter", *listener);
    // The dispatcher holds its own copy of the function value; keep the identity alive with it.
    listenerHolders_.push_back(listener);
}

} // namespace qv
