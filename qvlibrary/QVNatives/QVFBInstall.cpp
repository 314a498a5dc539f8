/*
 * Looks the plug-in and the application id up once, keeps both in process-wide state, and passes
 * the id to the plug-in when an install is to be reported.
 */
#include "qvlibrary/QVNatives/QVFBInstall.hpp"

#include "qvlibrary/QVNativePluginLoader.hpp"
#include "qvlibrary/QVPluginWrappers/QVBackEndPluginSubstitutes.hpp"
#include "qvlibrary/QVRequire.hpp"

namespace qv {

using engine::Value;

namespace {
struct State {
    bool loaded = false;
    Value plugin;
    Value appId;
};
State& state() {
    static State s;
    return s;
}
} // namespace

void QVFBInstall::load() {
    auto& s = state();
    if (s.loaded) return;
    s.loaded = true;
    const engine::TablePtr config = requireConfig("QVFBConfig");
    s.appId = config ? config->get("appId") : Value();
    s.plugin = QVNativePluginLoader::findPlugin(kFacebookInstallPluginName, true);
}

void QVFBInstall::reset() {
    state() = State{};
}

// Loads first, so callers need not call load themselves; on later calls load returns at once.
void QVFBInstall::registerInstall() {
    load();
    if (!state().plugin.isNil()) QVNativePluginLoader::call(state().plugin, "registerInstall", {state().appId});
}

} // namespace qv
