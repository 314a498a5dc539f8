/*
 * Switches the activity indicator through a progress bar plugin on Android 5 and later, and
 * through the engine's own function elsewhere. shared() gathers both choices once, and
 * replaceNative() makes the engine's dialogs use this object.
 */
#include "qvlibrary/QVActivityIndicator.hpp"

#include "engine/services/Plugins.hpp"

#include <memory>

namespace qv {

QVActivityIndicator::QVActivityIndicator(
    Platform platform, engine::Value progressBar,
    engine::NativeDialogs::IndicatorFunction originalSetActivityIndicator)
    : platform_(std::move(platform)), progressBar_(std::move(progressBar)),
      original_(std::move(originalSetActivityIndicator)) {}

QVActivityIndicator& QVActivityIndicator::shared() {
    static std::unique_ptr<QVActivityIndicator> instance = [] {
        auto& dialogs = engine::NativeDialogs::shared();
        // Taking the current function means putting it back at once: the engine keeps serving
        // every caller until replaceNative() is called.
        auto original = dialogs.setActivityIndicatorFunction(nullptr);
        dialogs.setActivityIndicatorFunction(original);
        engine::Value plugin;
        // A plugin that fails to load leaves the value nil, which usesPlugin() treats as
        // unavailable.
        if (auto loaded = engine::plugins::load(kProgressBarPluginName)) plugin = *loaded;
        return std::make_unique<QVActivityIndicator>(platform(), plugin, original);
    }();
    return *instance;
}

bool QVActivityIndicator::usesPlugin() const {
    return !progressBar_.isNil() && platform_.android && platform_.majorVersion >= 5;
}

void QVActivityIndicator::setActivityIndicator(bool on) {
    if (usesPlugin()) {
        engine::Value op;
        if (progressBar_.isTable())
            op = progressBar_.asTable()->get("setActivityIndicator");
        else if (progressBar_.isObject())
            op = progressBar_.asObject()->get("setActivityIndicator");
        // A plugin without this operation falls through to the engine's function.
        if (op.isFunction()) {
            op.call({on});
            return;
        }
    }
    // Uses the function saved earlier, because after replaceNative() the dialogs' current one
    // leads back here.
    if (original_) original_(on);
}

void QVActivityIndicator::replaceNative() {
    // Captures a raw pointer, so the instance must outlive the installed function.
    engine::NativeDialogs::shared().setActivityIndicatorFunction(
        [this](bool on) { setActivityIndicator(on); });
}

} // namespace qv
