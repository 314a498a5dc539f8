// The emitter loader on any emitter file: an AssertionError for a file that is not an emitter,
// otherwise an emitter that runs through its life without a crash.

#include "engine/display/Runtime.hpp"
#include "fuzz/FuzzSupport.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVParticleLoader.hpp"
#include "qvlibrary/QVTimer.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::quietConsole();
    fuzzsupport::useTemporaryFolders();
    qv::QVTimer::installTimerFunctions();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::Runtime runtime;
    engine::files::writeFile(engine::files::pathFor("emitter.json"), fuzzsupport::text(data, size));
    qv::QVParticleEmitterPtr emitter;
    try {
        emitter = qv::QVParticleLoader::newEmitter(
            engine::Table::of({{"filePath", "emitter.json"}, {"assetsPath", ""}}));
    } catch (const qv::AssertionError&) {
        return 0;
    }
    runtime.stage().insert(emitter);
    for (int frame = 0; frame < 30; ++frame)
        runtime.advance(1000.0 / 60);
    emitter->pause();
    emitter->resume();
    emitter->stop();
    runtime.advance(500);
    emitter->removeSelf();
    runtime.advance(20);
    return 0;
}
