#pragma once
// Screen capture on Windows Phone over the bridge. A capture turns background rendering off
// ("WP8-Display.SetBackgroundRendering" {enable = false}) and then, once a frame, asks the native
// side "WP8-Display.TryCaptureScreen" {filename, xMin, xMax, yMin, yMax} (a region in window
// pixels; all 0 for the whole screen) until it answers true: then background rendering goes back
// on and the capture's callback runs. One capture at a time; a new one replaces it. After 60
// failed attempts the capture ends as well (background rendering back on), without its callback,
// and its file stays not available.
//
// save(object, filename or {filename, baseDir}, baseDir) captures the region the object covers
// (the whole screen without one) into that file; isFileAvailable and waitForFile follow the latest
// save. A save without a file name captures nothing and never calls back.
//
// captureBounds needs no bridge: the engine captures the content rectangle as an image object.

#include "engine/core/Value.hpp"
#include "engine/display/DisplayObject.hpp"
#include "engine/display/Image.hpp"

#include <functional>
#include <string>

namespace qv {

struct PixelBounds {
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

struct WPDisplayWrapper {
    static constexpr int kMaxAttempts = 60;

    static void save(const engine::DisplayObjectPtr& object, const engine::Value& optionsOrFilename,
                     const engine::Value& baseDir = {});
    static void captureScreenToFile(const std::string& filename, std::function<void()> callback = {});
    static void captureScreenRegionToFile(const std::string& filename, const PixelBounds& bounds,
                                          std::function<void()> callback = {});
    /// The engine's capture of the content rectangle `screenBounds` on the current runtime as an
    /// image object on the stage, anchored at its top-left corner and placed at (xMin, yMin) (at
    /// the corner of the part on the window, when the rectangle reaches past it); with
    /// `saveToAlbum` a copy also goes to the photo library. Null without a runtime or when
    /// nothing of the rectangle is on the window.
    static engine::ImagePtr captureBounds(const engine::Bounds& screenBounds, bool saveToAlbum = false);
    /// Adds (removes) the per-frame listener on the current runtime; start runs on first use.
    static void start();
    static void stop();
    static bool isFileAvailable();
    /// Calls back at once when the file is available; otherwise keeps the callback (replacing an
    /// earlier one) for the end of the capture.
    static void waitForFile(std::function<void()> callback);
    /// Whether a capture is in progress.
    static bool capturing();
    /// Forgets every state and stops listening (tests).
    static void reset();
};

} // namespace qv
