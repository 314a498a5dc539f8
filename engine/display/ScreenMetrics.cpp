/*
 * Fits a content area into a window with one uniform scale and derives the origin that centres it.
 * The constructor does this arithmetic once; the accessors read or combine its results. The free
 * functions at the end answer the display's content size through a replaceable pair of functions,
 * whose defaults ask the current runtime and fall back to 320 x 480.
 */
#include "engine/display/ScreenMetrics.hpp"

#include "engine/display/Runtime.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

ScreenMetrics::ScreenMetrics(double contentWidth, double contentHeight, int pixelWidth, int pixelHeight) {
    // Written as !(x > 0) so that NaN also lands here; one bad side replaces both.
    if (!(contentWidth > 0) || !(contentHeight > 0) || !std::isfinite(contentWidth) ||
        !std::isfinite(contentHeight)) {
        contentWidth = 320;
        contentHeight = 480;
    }
    contentWidth_ = contentWidth;
    contentHeight_ = contentHeight;
    pixelWidth_ = pixelWidth > 0 ? pixelWidth : static_cast<int>(std::lround(contentWidth));
    pixelHeight_ = pixelHeight > 0 ? pixelHeight : static_cast<int>(std::lround(contentHeight));
    // The smaller ratio lets both axes fit: 640 x 1136 pixels for 320 x 480 units gives min(2,
    // 2.37) = 2, a screen height of 568 and originY_ = -44. The scale must be set before the
    // origins, since screenWidth() and screenHeight() divide by it.
    pixelsPerUnit_ = std::min(pixelWidth_ / contentWidth_, pixelHeight_ / contentHeight_);
    originX_ = -(screenWidth() - contentWidth_) / 2;
    originY_ = -(screenHeight() - contentHeight_) / 2;
}

double ScreenMetrics::visibleWidth() const {
    return std::min(contentWidth_, screenWidth());
}

double ScreenMetrics::visibleHeight() const {
    return std::min(contentHeight_, screenHeight());
}

Affine ScreenMetrics::contentToPixelTransform() const {
    return {pixelsPerUnit_, 0, 0, pixelsPerUnit_, -originX_ * pixelsPerUnit_, -originY_ * pixelsPerUnit_};
}

ScreenMetrics ScreenMetrics::reducedBy(double width, double height) const {
    auto amount = [](double v) { return std::isfinite(v) && v > 0 ? v : 0.0; };
    ScreenMetrics reduced = *this;
    reduced.contentWidth_ = std::max(1.0, contentWidth_ - amount(width));
    reduced.contentHeight_ = std::max(1.0, contentHeight_ - amount(height));
    return reduced;
}

namespace {

double defaultContentWidth() {
    Runtime* rt = Runtime::currentOrNull();
    return rt ? rt->metrics().contentWidth() : 320;
}

double defaultContentHeight() {
    Runtime* rt = Runtime::currentOrNull();
    return rt ? rt->metrics().contentHeight() : 480;
}

} // namespace

ContentSizeFunctions& contentSizeFunctions() {
    static ContentSizeFunctions functions{defaultContentWidth, defaultContentHeight};
    return functions;
}

void resetContentSizeFunctions() {
    contentSizeFunctions() = {defaultContentWidth, defaultContentHeight};
}

double displayContentWidth() {
    auto& f = contentSizeFunctions();
    // Calling an empty std::function would throw.
    return f.contentWidth ? f.contentWidth() : defaultContentWidth();
}

double displayContentHeight() {
    auto& f = contentSizeFunctions();
    return f.contentHeight ? f.contentHeight() : defaultContentHeight();
}

} // namespace engine
