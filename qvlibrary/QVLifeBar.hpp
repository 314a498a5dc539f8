#pragma once
// A segmented value bar: one or more equal segments, each drawn by a fill image of its own, that
// show a value by filling the segments in order. Every change of value is animated segment by
// segment with one of five kinds (moving or scaling the fill image, moving or scaling the fill
// group's mask, turning the fill image) or with a kind function of the caller's. A labelled
// variant counts "value/total" over the bar.
//
// The bar is not a game object: its owner pauses, resumes and stops it with its screen, and stops
// it before removing it. Its steps are tweens filed with the bar's own transition controls; a
// step's completion holds the bar weakly, so a step left running on a dropped bar does nothing.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "qvlibrary/QVText.hpp"
#include "qvlibrary/QVTransition.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

inline constexpr const char* kLifeBarAnimationMove = "kLifeBarAnimationMove";
inline constexpr const char* kLifeBarAnimationMoveMask = "kLifeBarAnimationMoveMask";
inline constexpr const char* kLifeBarAnimationScaleFill = "kLifeBarAnimationScaleFill";
inline constexpr const char* kLifeBarAnimationScaleMask = "kLifeBarAnimationScaleMask";
inline constexpr const char* kLifeBarAnimationRotate = "kLifeBarAnimationRotate";

class LifeBar;

/// A kind function: brings segment `segment` (1 first) to `fraction` (0 empty, 1 full). Not
/// animated it sets the segment and then calls onComplete (when given); animated it starts one
/// step, filed with the bar's transitions, whose completion calls onComplete.
using LifeBarKind = std::function<void(LifeBar& bar, std::size_t segment, double fraction, bool animated,
                                       std::function<void()> onComplete)>;

class LifeBar : public engine::Group, public TransitionControls {
public:
    std::string_view typeName() const override { return "lifeBar"; }

    /// Shows `value`: at once (onComplete runs before this returns) or animated, segment by
    /// segment, onComplete running when the last step completes. Any running step is cancelled
    /// first and its completion never runs.
    virtual void setValue(double value, bool animated = false, const engine::Value& onComplete = {});
    /// Cancels the running steps where they stand; the pending onComplete never runs.
    virtual void stop();
    virtual void pause();
    virtual void resume();

    engine::DisplayObjectPtr background;
    engine::DisplayObjectPtr foreground;
    engine::GroupPtr fillGroup;
    std::vector<engine::DisplayObjectPtr> fillImages;
    double fillXScale = 1, fillYScale = 1;
    /// The mask's full scale; only when the bar has a mask.
    std::optional<double> fillGroupMaskScaleX, fillGroupMaskScaleY;
    double xOrientation = 1, yOrientation = 0;
    double barValue = 0;
    engine::Value totalValue;
    double initialX = 0, finalX = 0, initialY = 0, finalY = 0;
    double initialAngle = 0, finalAngle = 0;
    double fillAnchorX = 0.5, fillAnchorY = 0.5;
    /// Read again at every setValue.
    double speed = 1;
    bool isFixedTime = false;
    std::optional<double> animationTime;
    /// A kind's name or a function value (bar, segment, fraction, animated, onComplete).
    engine::Value animation;
    std::string transition = "linear";
    /// The last value set, unclamped (none before the first).
    std::optional<double> value;

    /// How long a step from the present state to `target` of what the kind moves lasts, in ms.
    double stepTime(double distance) const;
    /// Runs the kind of `animation` on one segment.
    void runKind(std::size_t segment, double fraction, bool animated, std::function<void()> onComplete);

    /// Adds "value", "barValue", "totalValue", "speed", "isFixedTime", "animationTime".
    engine::Value get(std::string_view key) const override;

private:
    void runSequence(bool rising, std::size_t target, double fraction, bool animated,
                     const engine::Value& onComplete);
    std::uint64_t serial_ = 0;
};

using LifeBarPtr = std::shared_ptr<LifeBar>;

/// The labelled bar: an UpdatableText above the bar counts to every value set.
class LabeledLifeBar : public LifeBar {
public:
    std::string_view typeName() const override { return "labeledLifeBar"; }
    /// The label counts to `value` (at once when not animated), then the bar shows it; no
    /// completion is called.
    void setValue(double value, bool animated = false, const engine::Value& onComplete = {}) override;
    void stop() override;
    void pause() override;
    void resume() override;

    UpdatableTextPtr label;
    std::string labelFormat;
};

using LabeledLifeBarPtr = std::shared_ptr<LabeledLifeBar>;

struct QVLifeBar {
    static constexpr const char* animationMove = kLifeBarAnimationMove;
    static constexpr const char* animationMoveMask = kLifeBarAnimationMoveMask;
    static constexpr const char* animationScaleFill = kLifeBarAnimationScaleFill;
    static constexpr const char* animationScaleMask = kLifeBarAnimationScaleMask;
    static constexpr const char* animationRotate = kLifeBarAnimationRotate;

    /// The defaults of `new_` (the mask follows the global generalResourcesFolder).
    static engine::TablePtr lifeBarDefaultParams();
    /// What the labelled bar's defaults add to and change in those of `new_`.
    static engine::TablePtr labeledLifeBarDefaultParams();

    /// A bar of the fill images of params (at least one), shown at initialValue.
    static LifeBarPtr new_(engine::TablePtr params = nullptr);
    /// A labelled bar.
    static LabeledLifeBarPtr newLabeled(engine::TablePtr params = nullptr);

    /// The five kinds by name.
    static const std::map<std::string, LifeBarKind>& kinds();
    static void moveAnimation(LifeBar& bar, std::size_t segment, double fraction, bool animated,
                              std::function<void()> onComplete);
    static void moveMaskAnimation(LifeBar& bar, std::size_t segment, double fraction, bool animated,
                                  std::function<void()> onComplete);
    static void scaleFillAnimation(LifeBar& bar, std::size_t segment, double fraction, bool animated,
                                   std::function<void()> onComplete);
    static void scaleMaskAnimation(LifeBar& bar, std::size_t segment, double fraction, bool animated,
                                   std::function<void()> onComplete);
    static void rotateAnimation(LifeBar& bar, std::size_t segment, double fraction, bool animated,
                                std::function<void()> onComplete);

    /// Publishes the five kind names as globals of the same names (what loading the module does).
    static void publishGlobals();
};

} // namespace qv
