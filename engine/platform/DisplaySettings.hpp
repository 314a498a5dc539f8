#pragma once
// How the program presents its content, set by the program before its runtime is made: the
// logical content area as the program gives it (width x height in portrait terms), the
// orientation it runs in and the frame rate. In landscape the runtime's content area is the given
// one turned on its side (320 x 480 given gives 480 units across and 320 down). Both backends make
// their runtime from these settings, and the default window and headless picture sizes follow
// the turned area: the picture at one pixel a unit, the window at one and a half.

#include "engine/display/Runtime.hpp"

namespace engine::platform {

enum class Orientation { Portrait, Landscape };

struct DisplaySettings {
    double contentWidth = 320, contentHeight = 480;
    Orientation orientation = Orientation::Portrait;
    int fps = 60;
};

/// The settings in force (the defaults until setDisplaySettings is called).
const DisplaySettings& displaySettings();
/// Replaces the settings; runtimes made from then on use them. A non-positive size or frame rate
/// keeps the default of that field.
void setDisplaySettings(const DisplaySettings& settings);
/// Back to the defaults (tests).
void resetDisplaySettings();

/// The content area the runtime gets: the given one, turned for landscape so that its longer side
/// runs across.
struct ContentSize {
    double width = 0, height = 0;
};
ContentSize orientedContentSize(const DisplaySettings& settings = displaySettings());

/// Runtime options of the settings at a window (or picture) pixel size; a non-positive pixel size
/// counts as the default picture size. The runtime starts in "landscapeRight" for a landscape
/// program and in "portrait" otherwise.
RuntimeOptions runtimeOptionsFor(int pixelWidth, int pixelHeight,
                                 const DisplaySettings& settings = displaySettings());

/// The window's size when none is asked for: the turned content area at 1.5 pixels a unit
/// (720 x 480 in landscape, 480 x 720 in portrait).
int defaultWindowWidth();
int defaultWindowHeight();
/// The headless picture's size when none is asked for: one pixel a unit (480 x 320 in landscape).
int defaultPictureWidth();
int defaultPictureHeight();

} // namespace engine::platform
