#pragma once
// The app's install reported to the social network through the maker's plug-in "QVNFacebook",
// with the social application id QVFBConfig.appId (a setting). This game sends its install ping
// through the social-network client instead and does not load it.

namespace qv {

struct QVFBInstall {
    /// Reads the configuration and looks the plug-in up ("Native build: QVNFacebook missing."
    /// when it is absent), once per process (again after reset).
    static void load();
    static void reset();
    /// The plug-in's registerInstall(appId) when the plug-in is present; nothing otherwise.
    static void registerInstall();
};

} // namespace qv
