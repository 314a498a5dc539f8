/*
 * Holds the display settings of the process and derives from them the turned content area, the
 * runtime options and the default pixel sizes. Settings are repaired when stored, and the size
 * functions read the stored ones at each call, so a later change shows at once.
 */
#include "engine/platform/DisplaySettings.hpp"

#include <algorithm>
#include <cmath>

namespace engine::platform {

namespace {

DisplaySettings& current() {
    static DisplaySettings settings;
    return settings;
}

constexpr double kWindowPixelsPerUnit = 1.5;

int rounded(double value) {
    // Never below one pixel: 0.3 rounds to 0 and becomes 1.
    return std::max(1, static_cast<int>(std::lround(value)));
}

} // namespace

const DisplaySettings& displaySettings() {
    return current();
}

void setDisplaySettings(const DisplaySettings& settings) {
    const DisplaySettings defaults;
    DisplaySettings s = settings;
    // Written as a negated comparison so that NaN is caught too. One bad side resets both, which
    // keeps the default proportions.
    if (!(s.contentWidth > 0) || !(s.contentHeight > 0)) {
        s.contentWidth = defaults.contentWidth;
        s.contentHeight = defaults.contentHeight;
    }
    if (s.fps <= 0) s.fps = defaults.fps;
    current() = s;
}

void resetDisplaySettings() {
    current() = DisplaySettings{};
}

ContentSize orientedContentSize(const DisplaySettings& s) {
    // Sorts the sides instead of swapping them, so 480x320 given for portrait still becomes
    // 320x480.
    const double longer = std::max(s.contentWidth, s.contentHeight);
    const double shorter = std::min(s.contentWidth, s.contentHeight);
    if (s.orientation == Orientation::Landscape) return {longer, shorter};
    return {shorter, longer};
}

RuntimeOptions runtimeOptionsFor(int pixelWidth, int pixelHeight, const DisplaySettings& settings) {
    const ContentSize content = orientedContentSize(settings);
    RuntimeOptions options;
    options.contentWidth = content.width;
    options.contentHeight = content.height;
    // Both sides must be positive; 800x0 falls back to the default for both.
    const bool given = pixelWidth > 0 && pixelHeight > 0;
    options.pixelWidth = given ? pixelWidth : rounded(content.width);
    options.pixelHeight = given ? pixelHeight : rounded(content.height);
    options.fps = settings.fps;
    options.orientation = settings.orientation == Orientation::Landscape ? "landscapeRight" : "portrait";
    return options;
}

int defaultWindowWidth() {
    return rounded(orientedContentSize().width * kWindowPixelsPerUnit);
}
int defaultWindowHeight() {
    return rounded(orientedContentSize().height * kWindowPixelsPerUnit);
}
int defaultPictureWidth() {
    return rounded(orientedContentSize().width);
}
int defaultPictureHeight() {
    return rounded(orientedContentSize().height);
}

} // namespace engine::platform
