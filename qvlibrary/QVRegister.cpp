/*
 * Counts each call and, when the plug-in is registered and loads, queues a zero-delay timer that
 * calls its publishInstall operation.
 */
#include "qvlibrary/QVRegister.hpp"

#include "engine/services/Plugins.hpp"
#include "engine/time/Timers.hpp"
#include "qvlibrary/QVNativePluginLoader.hpp"

namespace qv {

namespace {
int gCalls = 0;
}

void QVRegister::registerInstall() {
    // Counted before the checks, so calls that find no plug-in count too.
    ++gCalls;
    if (!engine::plugins::isRegistered(kPluginName)) return;
    auto plugin = engine::plugins::load(kPluginName);
    if (!plugin) return;
    const engine::Value value = *plugin;
    // The value is captured by copy because the timer fires after this function has returned.
    engine::timerFunctions().after({engine::Value(0), engine::Value([value](const engine::Args&) {
                                                   QVNativePluginLoader::call(value, "publishInstall");
                                                   return engine::Args{};
                                               })});
}

int QVRegister::calls() {
    return gCalls;
}

} // namespace qv
