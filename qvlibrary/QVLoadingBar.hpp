#pragma once
// A value bar: a display group with an optional background image, one or more fill images that
// show a value between a minimum and a maximum, and an optional foreground image on top. Each
// fill shows the value by sliding between two positions (usually behind a mask, so that the bar
// seems to fill up) or by scaling between two scales, at once or animated at a speed. The bar is
// not a game object: its owner stops, pauses and resumes its animations.
//
// Fill animations are looked up by name in QVLoadingBar::animations() when a value is shown, so
// an animation added there becomes usable by name. An animation is called with the bar, the
// fill, the fraction, whether to animate and a completion, which it must call once the fill
// shows the fraction.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "qvlibrary/QVTransition.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

inline constexpr const char* kLoadingBarAnimationMove = "kLoadingBarAnimationMove";
inline constexpr const char* kLoadingBarAnimationScale = "kLoadingBarAnimationScale";

class LoadingBar;

/// One fill image with what it keeps: its speed, its animation (a name or a function value) and
/// its end points, computed once from its size as made and its insets and scales.
struct LoadingBarFill {
    engine::DisplayObjectPtr image;
    /// nil when the fill gave none.
    engine::Value speed;
    engine::Value animation;
    double initialX = 0, finalX = 0, initialY = 0, finalY = 0;
    double initialXScale = 1, finalXScale = 1, initialYScale = 1, finalYScale = 1;
    /// The image's unscaled width and height.
    double width = 0, height = 0;
};

using LoadingBarAnimation = std::function<void(LoadingBar& bar, LoadingBarFill& fill, double fraction,
                                               bool animated, std::function<void()> completion)>;

class LoadingBar : public engine::Group, public TransitionControls {
public:
    std::string_view typeName() const override { return "loadingBar"; }

    /// Shows a value: the fraction |(value - minValue) / (minValue - maxValue)|, not clamped.
    /// With minValue equal to maxValue the value becomes 0 and the fraction 0 is shown at once,
    /// without calling onComplete.
    void setValue(double value, bool animated = false, const engine::Value& onComplete = {});
    /// Shows a fraction (0 the start end point, 1 the final one; others extrapolate) on every
    /// fill in order; onComplete runs once, when the last fill has reported completion (before
    /// this returns when not animated). A fill without a known animation counts as done at once.
    void setPercent(double fraction, bool animated = false, const engine::Value& onComplete = {});
    /// Cancels, pauses or resumes every running fill animation.
    void stop();
    void pause();
    void resume();

    engine::DisplayObjectPtr background;
    engine::DisplayObjectPtr foreground;
    /// The group the mask applies to, and the group of the fill images inside it.
    engine::GroupPtr fillGroup;
    engine::GroupPtr fillImagesGroup;
    std::vector<LoadingBarFill> fillImages;
    double minValue = 0, maxValue = 100;
    double fillAnchorX = 0.5, fillAnchorY = 0.5;
    double speed = 1;
    double orientationX = 1, orientationY = 0;
    std::string transition = "linear";
    /// The last value and the last fraction shown.
    double value = 0;
    double percent = 0;

    /// Adds "value", "percent", "minValue", "maxValue" and "speed".
    engine::Value get(std::string_view key) const override;
};

using LoadingBarPtr = std::shared_ptr<LoadingBar>;

struct QVLoadingBar {
    static constexpr const char* animationMove = kLoadingBarAnimationMove;
    static constexpr const char* animationScale = kLoadingBarAnimationScale;
    /// Animation name -> animation; holds the move and the scale animations.
    static std::map<std::string, LoadingBarAnimation>& animations();

    /// A bar (the record gains the defaults): `initialValue` (0), `minValue` (0), `maxValue`
    /// (100), `x`, `y` (centerX, screenTop), `backgroundImage`, `foregroundImage` (image
    /// descriptions for the style factory's newImage), `fillImages` (required: a list of
    /// {image, speed, animation, fillInset..., min/max X/Y scales}), `fillOffsetX`, `fillOffsetY`
    /// (0), `fillInsetLeft`, `fillInsetTop`, `fillInsetRight`, `fillInsetBottom` (0), `minXScale`,
    /// `minYScale` (0.001), `maxXScale`, `maxYScale` (1), `fillAnchorX`, `fillAnchorY` (0.5),
    /// `fillReferencePoint`, `mask` (a mask image file for the fill group), `maskProperties`
    /// (maskX 0, maskY 0, maskRotation 0, maskScaleX 1, maskScaleY 1), `speed` (1),
    /// `orientation` (x 1, y 0), `animation` (kLoadingBarAnimationMove), `transition` ("linear").
    static LoadingBarPtr new_(engine::TablePtr params);
};

} // namespace qv
