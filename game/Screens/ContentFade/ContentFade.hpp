#pragma once
// The full-screen black overlay every screen change passes through: a content pushed on the
// content stack that fades in to `fadeInAlpha` (then calls `onFadeIn`) and fades out to
// `fadeOutAlpha` (then removes itself, unless `keepAlive`, and calls `onFadeOut`), with touch
// locked on the whole stack while each phase runs. Without a time a phase runs on a 0 ms timer.
//
// Module paths: "Screens.ContentFade.ContentFade" and its two presets
// "Screens.ContentFade.ContentFadeToBlack" (fade-out forced to alpha 1 without time) and
// "Screens.ContentFade.ContentFadeFromBlack" (starts black, fade-in forced to 1 without time).
// A preset sets its forced fields in the caller's own parameter record.

#include "engine/core/Value.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVContentStack/QVContentStack.hpp"

#include <memory>
#include <optional>

namespace game {

class ContentFade : public qv::QVContent {
public:
    /// The fade over the parameter record (fields as in the header comment; null counts empty).
    static std::shared_ptr<ContentFade> new_(const qv::QVContentStackPtr& stack, const engine::TablePtr& params);

    std::string_view typeName() const override { return "ContentFade"; }

    /// Runs the fade-out (the fade-in's end calls it).
    void finish(const engine::Args& = {}) override;
    void deactivate() override { active = false; }

    double initialAlpha = 0;
    std::optional<double> fadeInTime;
    std::optional<double> fadeOutTime;
    double fadeInAlpha = 1;
    double fadeOutAlpha = 0;
    engine::Value onFadeIn;
    engine::Value onFadeOut;
    bool keepAlive = false;

    /// Module paths of the three contents.
    static std::string fadeContentScriptFile();
    static std::string fadeToBlackContentScriptFile();
    static std::string fadeFromBlackContentScriptFile();
    /// Registers the three content modules and the fade's stylesheet.
    static void registerModules(qv::ModuleRegistry& registry);

    /// Sets the forced fields of the fade-to-black preset in the record (made when null) and
    /// gives it back.
    static engine::TablePtr toBlackParams(engine::TablePtr params);
    static engine::TablePtr fromBlackParams(engine::TablePtr params);

private:
    void onStart(const qv::QVContentStackPtr& stack);
    void onStop() { active = false; }
    /// Runs one phase: the alpha towards `alpha` over `time` (a 0 ms timer without one), then
    /// `done`.
    void runPhase(std::optional<double> time, double alpha, std::function<void()> done);
    void lock();
    void unlock();

    std::weak_ptr<qv::QVContentStack> stack_;
};

} // namespace game
