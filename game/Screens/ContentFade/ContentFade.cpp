/*
 * Runs a black overlay through two phases, a fade-in and a fade-out, each of which ends by
 * starting what follows it. The start hook begins the fade-in; its end calls the caller's first
 * callback and then finish(), whose own end takes the overlay off the stack and calls the second
 * callback. The phases hold the fade weakly and do nothing once it is gone. The two presets are
 * the same content with some parameters rewritten before it is built.
 */
#include "game/Screens/ContentFade/ContentFade.hpp"

#include "game/Constants.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVTouchLocker.hpp"

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

std::string stylesheetPath() {
    return game::paths().screensPath + "ContentFade.ContentFadeStylesheet";
}

/// The fade's stylesheet: the opaque black overlay over the visible area.
TablePtr makeStylesheet() {
    auto overlay = Table::of({{"color", Value(Table::list({0, 0, 0, 1}))},
                              {"width", qv::screenWidth()},
                              {"height", qv::screenHeight()}});
    return Table::of({{"background", Value(Table::of({{"FadeOverlay", Value(overlay)}}))}});
}

// Keeps a missing time apart from a time of 0: runPhase() takes a timer for the first and a
// transition for the second. Values that aren't numbers count as missing.
std::optional<double> optionalNumber(const TablePtr& params, const char* key) {
    const Value v = params->get(key);
    if (!v.isNumber()) return std::nullopt;
    return v.asNumber();
}

} // namespace

std::string ContentFade::fadeContentScriptFile() {
    return game::paths().screensPath + "ContentFade.ContentFade";
}
std::string ContentFade::fadeToBlackContentScriptFile() {
    return game::paths().screensPath + "ContentFade.ContentFadeToBlack";
}
std::string ContentFade::fadeFromBlackContentScriptFile() {
    return game::paths().screensPath + "ContentFade.ContentFadeFromBlack";
}

std::shared_ptr<ContentFade> ContentFade::new_(const qv::QVContentStackPtr& stack, const TablePtr& given) {
    const TablePtr params = given ? given : Table::make();
    auto fade = std::make_shared<ContentFade>();
    fade->stack_ = stack;
    fade->initialAlpha = params->get("initialAlpha").numberOr(0);
    fade->fadeInTime = optionalNumber(params, "fadeInTime");
    fade->fadeOutTime = optionalNumber(params, "fadeOutTime");
    fade->fadeInAlpha = params->get("fadeInAlpha").numberOr(1);
    fade->fadeOutAlpha = params->get("fadeOutAlpha").numberOr(0);
    fade->onFadeIn = params->get("onFadeIn");
    fade->onFadeOut = params->get("onFadeOut");
    fade->keepAlive = params->get("keepAlive").truthy();
    auto overlay = qv::QVStyle::newBackground(Table::of({{"style", "FadeOverlay"}, {"styleSheet", stylesheetPath()}}));
    if (overlay) {
        overlay->setPosition(qv::centerX(), qv::centerY());
        fade->insert(overlay);
    }
    // The alpha belongs to the whole group; the overlay's own colour stays opaque black, so at a
    // group alpha of 1 nothing beneath shows.
    fade->setAlpha(fade->initialAlpha);
    qv::addContentLifecycle<ContentFade>(fade, &ContentFade::onStart, &ContentFade::onStop);
    return fade;
}

// The stack is held weakly, so locking does nothing once it is gone.
void ContentFade::lock() {
    if (auto stack = stack_.lock()) qv::QVTouchLocker::lockGlobalTouch(*stack, qv::QVTouchLocker::kDefaultLockMargin);
}

void ContentFade::unlock() {
    if (auto stack = stack_.lock()) qv::QVTouchLocker::unlockTouch(*stack);
}

// Both ways end in the same callback, which sets the target alpha exactly before `done` runs. The
// callback owns no reference to the fade, so a pending phase doesn't keep it alive.
void ContentFade::runPhase(std::optional<double> time, double alpha, std::function<void()> done) {
    std::weak_ptr<ContentFade> weak = std::static_pointer_cast<ContentFade>(shared_from_this());
    auto end = Value([weak, alpha, done](const Args&) {
        if (auto self = weak.lock()) {
            self->setAlpha(alpha);
            done();
        }
        return Args{};
    });
    if (time) {
        transitionTo(Value(std::static_pointer_cast<engine::DisplayObject>(shared_from_this())),
                     Table::of({{"alpha", alpha}, {"time", *time}, {"onComplete", end}}));
    } else {
        // Even without a time, `done` comes from a timer rather than from inside the caller, so
        // onStart() and finish() return before their phase ends.
        startTimer(0, end);
    }
}

void ContentFade::onStart(const qv::QVContentStackPtr& stack) {
    if (stack) stack_ = stack;
    active = true;
    lock();
    std::weak_ptr<ContentFade> weak = std::static_pointer_cast<ContentFade>(shared_from_this());
    runPhase(fadeInTime, fadeInAlpha, [weak] {
        auto self = weak.lock();
        if (!self) return;
        // Touch is released before the caller's callback and locked again by finish(), so each
        // phase pairs its own lock with its own unlock.
        self->unlock();
        if (self->onFadeIn.isFunction()) self->onFadeIn.call();
        self->finish();
    });
}

void ContentFade::finish(const Args&) {
    active = false;
    lock();
    std::weak_ptr<ContentFade> weak = std::static_pointer_cast<ContentFade>(shared_from_this());
    runPhase(fadeOutTime, fadeOutAlpha, [weak] {
        auto self = weak.lock();
        if (!self) return;
        // Held: popping drops the stack's reference before onFadeOut runs.
        auto keep = self;
        auto stack = self->stack_.lock();
        // The overlay leaves the stack before touch is released, and onFadeOut comes last, when
        // both are done. With `keepAlive` the fade stays on the stack at `fadeOutAlpha`.
        if (!self->keepAlive && stack) stack->popOrStopContent(self);
        self->unlock();
        if (self->onFadeOut.isFunction()) self->onFadeOut.call();
    });
}

// With {fadeInTime = 400} the overlay goes from 0 to 1 in 400 ms, then the fade-out, having no
// time, ends on a 0 ms timer at alpha 1. The screen is thus still black when the overlay is
// popped.
TablePtr ContentFade::toBlackParams(TablePtr params) {
    if (!params) params = Table::make();
    if (!params->get("initialAlpha").isNumber()) params->set("initialAlpha", 0);
    if (!params->get("fadeInAlpha").isNumber()) params->set("fadeInAlpha", 1);
    params->set("fadeOutAlpha", 1);
    params->remove("fadeOutTime");
    return params;
}

// With {fadeOutTime = 400} the fade-in has nothing to change and ends on a 0 ms timer, so onFadeIn
// is called while the screen is black; the 400 ms then go from 1 to 0.
TablePtr ContentFade::fromBlackParams(TablePtr params) {
    if (!params) params = Table::make();
    params->set("initialAlpha", 1);
    params->set("fadeInAlpha", 1);
    params->remove("fadeInTime");
    if (!params->get("fadeOutAlpha").isNumber()) params->set("fadeOutAlpha", 0);
    return params;
}

void ContentFade::registerModules(qv::ModuleRegistry& registry) {
    // The sheet is made inside the loader, so the screen's size is read when the module loads, not
    // at registration.
    registry.registerModule(stylesheetPath(), [](const std::string&) { return Value(makeStylesheet()); });
    using Preset = TablePtr (*)(TablePtr);
    const std::pair<std::string, Preset> modules[] = {{fadeContentScriptFile(), nullptr},
                                                      {fadeToBlackContentScriptFile(), toBlackParams},
                                                      {fadeFromBlackContentScriptFile(), fromBlackParams}};
    for (const auto& module : modules) {
        const Preset preset = module.second;
        // The preset's pointer is copied into the loader, which outlives this function's local
        // array.
        registry.registerModule(module.first, [preset](const std::string&) {
            return Value(qv::QVContentStack::contentModule(
                [preset](const qv::QVContentStackPtr& stack, const Args& params) -> engine::DisplayObjectPtr {
                    TablePtr record = params.empty() ? nullptr : params[0].tableOr();
                    // The plain fade has no preset and may pass a null record on; new_() takes
                    // that as empty.
                    if (preset) record = preset(record);
                    return ContentFade::new_(stack, record);
                }));
        });
    }
}

} // namespace game
