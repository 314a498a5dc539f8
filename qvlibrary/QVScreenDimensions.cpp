/*
 * Measures the visible screen area and serves it to the whole program from one shared State.
 * Loading on a runtime computes the measures, installs them as the display's content size and
 * follows that runtime's "resize" event; each resize recomputes first and then notifies. Before a
 * load and after an unload the getters answer the measures of a default ScreenMetrics.
 */
#include "qvlibrary/QVScreenDimensions.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/services/Device.hpp"
#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVRuntimeListener.hpp"
#include "qvlibrary/QVNotification.hpp"

namespace qv {

ScreenDimensions computeScreenDimensions(const engine::ScreenMetrics& metrics, const std::string& model) {
    ScreenDimensions d;
    d.centerX = metrics.centerX();
    d.centerY = metrics.centerY();
    d.screenX = metrics.screenLeft();
    d.screenY = metrics.screenTop();
    // The margin is taken off on both sides: with screenLeft -20 and a content width of 320 the
    // visible width is 360 and the right edge 340.
    d.screenWidth = metrics.contentWidth() - 2 * d.screenX;
    d.screenHeight = metrics.contentHeight() - 2 * d.screenY;
    d.screenLeft = d.screenX;
    d.screenTop = d.screenY;
    d.screenRight = d.screenX + d.screenWidth;
    d.screenBottom = d.screenY + d.screenHeight;
    if (model == "Kindle Fire") {
        d.screenBottom -= 10;
        d.screenHeight -= 10;
        // Half of the 10 units, so the centre stays in the middle of the shortened area; done
        // before the fixed origin below is derived from it.
        d.centerY -= 5;
    }
    const bool landscape = d.screenHeight < d.screenWidth;
    // The fixed origin is the corner of a 320x480 area (480x320 in landscape) centred on the
    // screen: a portrait centre of (180, 285) gives (20, 45). Equal sides count as portrait.
    const double referenceWidth = landscape ? 480 : 320, referenceHeight = landscape ? 320 : 480;
    d.screenFixedXZero = d.centerX - referenceWidth / 2;
    d.screenFixedYZero = d.centerY - referenceHeight / 2;
    return d;
}

namespace {

struct State {
    ScreenDimensions dimensions = computeScreenDimensions(engine::ScreenMetrics(), "");
    RuntimeListener resize{"resize"};
    // Only while the immersive mode is forced: it is entered again on every resume.
    RuntimeListener system{"system"};
    std::function<void()> enterImmersive;
};

// Built on first use, so a getter called before load still finds valid measures.
State& state() {
    static State s;
    return s;
}

void enterImmersiveMode() {
    if (state().enterImmersive) state().enterImmersive();
}

void recomputeFrom(const engine::ScreenMetrics& metrics) {
    state().dimensions = computeScreenDimensions(metrics, engine::device::model());
}

void onResize() {
    // The measures must be new before the signal goes out, since its receivers read them through
    // the getters.
    QVScreenDimensions::recompute();
    // The centre is looked up now: it loads after this unit.
    QVNotification::shared().notify(engine::Value(engine::Table::list({kQVScreenDimensionsChanged})));
    if (QVScreenDimensions::immersiveModeForced()) enterImmersiveMode();
}

} // namespace

const ScreenDimensions& screenDimensions() {
    return state().dimensions;
}
double centerX() {
    return state().dimensions.centerX;
}
double centerY() {
    return state().dimensions.centerY;
}
double screenX() {
    return state().dimensions.screenX;
}
double screenY() {
    return state().dimensions.screenY;
}
double screenWidth() {
    return state().dimensions.screenWidth;
}
double screenHeight() {
    return state().dimensions.screenHeight;
}
double screenLeft() {
    return state().dimensions.screenLeft;
}
double screenRight() {
    return state().dimensions.screenRight;
}
double screenTop() {
    return state().dimensions.screenTop;
}
double screenBottom() {
    return state().dimensions.screenBottom;
}
double screenFixedXZero() {
    return state().dimensions.screenFixedXZero;
}
double screenFixedYZero() {
    return state().dimensions.screenFixedYZero;
}

bool QVScreenDimensions::immersiveModeForced() {
    return QVStore().google && configQV().forceImmersive.value_or(false);
}

void QVScreenDimensions::setImmersiveModeFunction(std::function<void()> enter) {
    state().enterImmersive = std::move(enter);
}

void QVScreenDimensions::recompute() {
    // Without a current runtime the last measures stay.
    if (engine::Runtime* runtime = engine::Runtime::currentOrNull()) recomputeFrom(runtime->metrics());
}

void QVScreenDimensions::load(engine::Runtime& runtime) {
    auto& s = state();
    // Must come before the rest: unload resets the content-size functions and the measures that
    // the following lines set.
    if (s.resize.runtime() && s.resize.runtime() != &runtime) unload();
    recomputeFrom(runtime.metrics());
    // Every later reader of the display's content size gets the visible size.
    engine::contentSizeFunctions() = {[] { return screenWidth(); }, [] { return screenHeight(); }};
    // Set once only. RuntimeListener removes itself by the value it holds, so replacing the
    // function while it listens would leave the old one on the runtime.
    if (s.resize.listener().isNil()) {
        s.resize.setListener(engine::Value([](const engine::Args&) {
            onResize();
            return engine::Args{};
        }));
        s.system.setListener(engine::Value([](const engine::Args& args) {
            // Events without a table argument are ignored.
            const auto event = args.empty() ? nullptr : args[0].tableOr();
            if (event && event->get("type") == engine::Value("applicationResume")) enterImmersiveMode();
            return engine::Args{};
        }));
    }
    s.resize.follow(runtime);
    if (immersiveModeForced()) {
        s.system.follow(runtime);
        enterImmersiveMode();
    }
}

void QVScreenDimensions::unload() {
    auto& s = state();
    s.resize.stop();
    s.system.stop();
    engine::resetContentSizeFunctions();
    // What the unloaded runtime measured no longer describes any screen.
    s.dimensions = computeScreenDimensions(engine::ScreenMetrics(), "");
}

} // namespace qv
