#pragma once
// The install ping: when the native build carries the engine's social-network plug-in, its
// `publishInstall` operation is called on the next frame; without the plug-in nothing happens.
// It always addresses the engine's plug-in itself, never the social client's backend.

namespace qv {

struct QVRegister {
    /// The name the native build registers the engine's social-network plug-in under.
    static constexpr const char* kPluginName = "plugin.facebook";
    static void registerInstall();
    /// How often registerInstall was called in this run.
    static int calls();
};

} // namespace qv
