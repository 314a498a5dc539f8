#pragma once
// Letterbox metrics: the content area (320 x 480 units) is scaled uniformly to fit the window's
// pixels and centred; the rest of the window stays visible, so the screen origin (the content
// position of the window's top-left corner) is zero or negative and the visible area, the
// "actual content" size, is at least the content size on both axes.
//
// Content scale follows the mobile-engine meaning: content units per pixel (0.5 on a 640 x 960
// screen showing 320 x 480 content).

#include "engine/display/Geometry.hpp"

#include <functional>

namespace engine {

class ScreenMetrics {
public:
    ScreenMetrics() : ScreenMetrics(320, 480, 320, 480) {}
    /// A non-positive pixel size counts as the content size; a non-positive content size as 320 x 480.
    ScreenMetrics(double contentWidth, double contentHeight, int pixelWidth, int pixelHeight);

    double contentWidth() const { return contentWidth_; }
    double contentHeight() const { return contentHeight_; }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }

    /// Pixels per content unit (the letterbox factor).
    double pixelsPerUnit() const { return pixelsPerUnit_; }
    /// Content units per pixel, on each axis (the same value: the scale is uniform).
    double contentScaleX() const { return 1.0 / pixelsPerUnit_; }
    double contentScaleY() const { return 1.0 / pixelsPerUnit_; }

    /// Content position of the window's top-left corner (<= 0 under letterbox).
    double screenLeft() const { return originX_; }
    double screenTop() const { return originY_; }
    /// The whole window in content units.
    double screenWidth() const { return pixelWidth_ / pixelsPerUnit_; }
    double screenHeight() const { return pixelHeight_ / pixelsPerUnit_; }
    /// The part of the content area that is on screen (the content size under letterbox).
    double visibleWidth() const;
    double visibleHeight() const;

    double centerX() const { return contentWidth_ / 2; }
    double centerY() const { return contentHeight_ / 2; }
    double screenRight() const { return originX_ + screenWidth(); }
    double screenBottom() const { return originY_ + screenHeight(); }

    Point pixelToContent(double px, double py) const {
        return {originX_ + px / pixelsPerUnit_, originY_ + py / pixelsPerUnit_};
    }
    Point contentToPixel(double cx, double cy) const {
        return {(cx - originX_) * pixelsPerUnit_, (cy - originY_) * pixelsPerUnit_};
    }
    /// Content units -> pixels as a matrix (what a canvas draws with).
    Affine contentToPixelTransform() const;

    /// The same letterbox (pixel size, scale and origin) with `width` and `height` units taken off
    /// the content size it reports: what a system bar covering part of the content area leaves.
    /// Negative or non-finite amounts count as 0; the content size stays at least 1 unit.
    ScreenMetrics reducedBy(double width, double height) const;

private:
    double contentWidth_, contentHeight_;
    int pixelWidth_, pixelHeight_;
    double pixelsPerUnit_ = 1;
    double originX_ = 0, originY_ = 0;
};

/// What the program reads as "the display's content width and height". By default they answer
/// the current runtime's content size (320 x 480); the library replaces them with the visible
/// size, and a replacement reaches every later caller. Metrics code reads ScreenMetrics instead.
struct ContentSizeFunctions {
    std::function<double()> contentWidth;
    std::function<double()> contentHeight;
};
ContentSizeFunctions& contentSizeFunctions();
/// Sets both back to the defaults.
void resetContentSizeFunctions();
/// Calls the current answers (a missing function counts as the default).
double displayContentWidth();
double displayContentHeight();

} // namespace engine
