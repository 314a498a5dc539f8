#pragma once
// The visible screen area in content units, published as the program-wide screen metrics
// (centerX ... screenFixedYZero), recomputed on every "resize" runtime event, after which the
// signal {"QVScreenDimensionsChanged"} is posted through the shared notification centre.
//
// Loading also makes the display's content width and height (engine::displayContentWidth/Height)
// answer the visible size for every later caller; the metrics themselves are always computed
// from the runtime's own ScreenMetrics.

#include "engine/display/ScreenMetrics.hpp"

#include <functional>
#include <string>

namespace engine {
class Runtime;
}

namespace qv {

inline constexpr const char* kQVScreenDimensionsChanged = "QVScreenDimensionsChanged";

struct ScreenDimensions {
    double centerX = 160, centerY = 240;
    double screenX = 0, screenY = 0;
    double screenWidth = 320, screenHeight = 480;
    double screenLeft = 0, screenRight = 320, screenTop = 0, screenBottom = 480;
    double screenFixedXZero = 0, screenFixedYZero = 0;
};

/// The metrics of a letterboxed screen. On the model "Kindle Fire" the visible height and bottom
/// edge are 10 units smaller and the centre 5 units higher.
ScreenDimensions computeScreenDimensions(const engine::ScreenMetrics& metrics, const std::string& model);

/// The current screen metrics.
const ScreenDimensions& screenDimensions();
double centerX();
double centerY();
double screenX();
double screenY();
double screenWidth();
double screenHeight();
double screenLeft();
double screenRight();
double screenTop();
double screenBottom();
double screenFixedXZero();
double screenFixedYZero();

struct QVScreenDimensions {
    /// Computes the metrics from the runtime, installs the content-size answers and listens to
    /// the runtime's "resize" event (and, when immersive mode is forced, to "system" events).
    /// Loading again, on the same or another runtime, does the same for that runtime.
    static void load(engine::Runtime& runtime);
    /// Recomputes from the current runtime (what a resize does, without the signal).
    static void recompute();
    /// Stops listening on the runtime it was loaded on, puts the engine's content-size answers
    /// back and forgets that runtime's measures (tests).
    static void unload();

    /// Immersive mode is forced when the `google` store flag and `forceImmersive` of configQV are
    /// both set. It is then entered at load, after every resize and on every application resume.
    static bool immersiveModeForced();
    /// What entering immersive mode does (the platform layer of an Android build sets the system
    /// UI's sticky immersive mode); nothing by default.
    static void setImmersiveModeFunction(std::function<void()> enter);
};

} // namespace qv
