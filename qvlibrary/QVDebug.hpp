#pragma once
// The debug overlay: a line in the top-left corner with the build name, texture memory, object
// memory and frame rate, and debug keys that switch the engine's drawing modes and simulate a
// system navigation bar. It does nothing unless `debug` of configQV is set: `setEnabled` tests
// the flag at every call.
//
// Three touches on the line, each less than a second after the one before, hide it or show it
// again while the overlay stays on; the touches go on to whatever lies below. The simulated
// navigation bar is a grey strip along the bottom (portrait) or right (landscape) edge; while it
// is on, the runtime reports a content area 30 units smaller across the strip and a "resize" is
// dispatched, so the screen metrics leave the strip out.

#include "engine/core/Value.hpp"
#include "engine/display/Geometry.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"
#include "qvlibrary/QVRuntimeListener.hpp"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Runtime;
}

namespace qv {

/// Thickness of the simulated navigation bar, in content units.
inline constexpr double kFakeButtonsBarDimension = 30;

/// The standard HSV-to-RGB conversion; the hue is taken modulo 1 (components 0..1, alpha 1).
engine::Color hsvToRgb(double hue, double saturation, double value);
/// The colour of a frame-rate square: green at the content frame rate, through yellow, to red
/// as the rate falls (hue (1/3) x rate / contentRate, modulo 1; saturation and value 0.9).
engine::Color frameRateColor(double framesPerSecond, double contentFramesPerSecond);
/// The texture-memory text: the bytes divided by 1,000,000, rounded up to hundredths
/// ("T: 1.10 MiB").
std::string textureMemoryText(std::size_t bytes);

class QVDebug {
public:
    static QVDebug& shared();
    /// Drops the program's overlay (tests, a restarted library).
    static void resetShared();
    ~QVDebug();

    /// Nothing without the debug flag. Otherwise creates the line when it does not exist,
    /// subscribes (true) or unsubscribes (false) the frame and key handlers, and shows the line
    /// exactly when on.
    void setEnabled(bool enabled);
    /// Keys of the display configuration that `params` gives take its values.
    void setDisplayConfig(const engine::TablePtr& params);
    /// Keys of the debug key mapping that `params` gives take its values.
    void setKeyMapping(const engine::TablePtr& params);
    void showFPS(const engine::TablePtr& params);
    void addDebugToggles(const engine::TablePtr& params);
    void toggleFakeNavigationBar();

    /// The key handler: consumes released debug keys.
    bool onKey(const engine::TablePtr& event);
    /// The frame handler.
    void onFrame();
    /// The line's touch handler: counts touches that begin on it; never consumes them.
    bool onLineTouch(const engine::TablePtr& event);

    const engine::TablePtr& displayConfig() const { return displayConfig_; }
    const engine::TablePtr& keyMapping() const { return keyMapping_; }
    bool isEnabled = false;
    engine::GroupPtr currentDisplayLine;
    engine::TextPtr buildText, parseText, textureText, heapText, fpsText;
    engine::RectPtr fakeNavigationBar;
    /// The frame-rate squares: average, slowest, current frame.
    std::array<engine::RectPtr, 3> fpsSquares;
    engine::GroupPtr fpsSquaresGroup;
    /// Touches begun on the line since the count last returned to 0, and the time of the last.
    int touchCount = 0;
    double lastTouchTime = 0;

private:
    QVDebug();
    void createLine();
    void layout();
    void refresh();
    void refreshFrameRate(double current, double slowest, double average);
    /// Shows the text or the squares, as `textualDisplay` says; true for the text.
    bool showFrameRateKind();
    /// Takes the simulated bar off the stage and gives its runtime its own content size back
    /// when that runtime is still the current one; true when it did.
    bool removeFakeNavigationBar();

    engine::TablePtr displayConfig_;
    engine::TablePtr keyMapping_;
    engine::RectPtr background_;
    engine::GroupPtr fpsGroup_;
    RuntimeListener frames_{"enterFrame"}, keys_{"key"};
    engine::Value touchListener_;
    engine::Runtime* barRuntime_ = nullptr; // the runtime whose content size the bar reduces
    std::vector<double> times_;
    std::size_t slot_ = 0;
    long frameCounter_ = 0;
    double lastFrame_ = 0;
};

} // namespace qv
