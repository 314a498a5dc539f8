#pragma once
// The busy indicator: through the progress-bar plug-in on Android 5 and later when the native
// build has it, through the engine's own indicator otherwise. replaceNative() puts it in place of
// the engine's indicator function for every later caller.

#include "engine/core/Value.hpp"
#include "engine/services/NativeDialogs.hpp"
#include "qvlibrary/QVDevices.hpp"

namespace qv {

inline constexpr const char* kProgressBarPluginName = "plugin.dialogue.progressbar";

class QVActivityIndicator {
public:
    /// Over a platform record, the progress-bar plug-in (nil: none) and the engine's indicator
    /// function to fall back on.
    QVActivityIndicator(Platform platform, engine::Value progressBar,
                        engine::NativeDialogs::IndicatorFunction originalSetActivityIndicator);

    /// The program's instance: the engine's indicator function and the plug-in are taken on first use.
    static QVActivityIndicator& shared();

    /// Shows (true) or hides (false) the busy indicator.
    void setActivityIndicator(bool on);
    /// Makes the engine's indicator function go through setActivityIndicator.
    void replaceNative();

    const engine::NativeDialogs::IndicatorFunction& originalSetActivityIndicator() const { return original_; }

private:
    bool usesPlugin() const;

    Platform platform_;
    engine::Value progressBar_;
    engine::NativeDialogs::IndicatorFunction original_;
};

} // namespace qv
