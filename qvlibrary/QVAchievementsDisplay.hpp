#pragma once
// The in-game achievement banner: a display group that hears the program-wide "achievements"
// event and shows one box per completed achievement, sliding it in from above the top edge and
// out again, one at a time, the others waiting in a queue.
//
// Parameters (completed recursively from the defaults, which take the screen metrics when the
// first display is made): notificationX/Y (where a banner starts: centerX, screenTop - 25);
// stylesheet (whose `box` and `text` categories name the styles); boxStyle, boxWidth, boxHeight (1,
// 200, 50); titleStyle, titleXOffset, titleYOffset, titleReferencePoint, titleAnchorX/Y, titleWidth,
// titleHeight, titleAlign; the same for description; imageXOffset/YOffset; referencePoint,
// anchorX/Y (the content group's anchors), notificationXOffset/YOffset (its place in the box);
// animateIn (move, 1000 ms, no delay, to centerX, screenTop + 25), animateOut (move, 1000 ms, 500 ms
// delay, back to screenTop - 25); displayNotification (true); achievementsManager.
//
// A banner shows the definition's info: titleLabel (else title) with titleOptions, descriptionLabel
// (else description) with descriptionOptions, both localised, and the image. While banners are on,
// the manager is told that the game network should not show its own banner (setShowBanner(false)).

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "qvlibrary/QVRuntimeListener.hpp"
#include "qvlibrary/QVTransition.hpp"

#include <deque>
#include <functional>
#include <memory>

namespace qv {

class QVAchievementsManager;

/// The only animation kind: a linear move to (x, y).
inline constexpr int kAchievementsDisplayAnimationTypeMove = 1;

class QVAchievementsDisplay;
using QVAchievementsDisplayPtr = std::shared_ptr<QVAchievementsDisplay>;

class QVAchievementsDisplay : public engine::Group, public TransitionControls {
public:
    /// Builds the display and starts listening. The manager informed is params.achievementsManager,
    /// else `achievementsManager`, else the global "QVAchievementsManager" (when it is a manager).
    static QVAchievementsDisplayPtr new_(const engine::TablePtr& params = nullptr,
                                         const engine::Value& achievementsManager = {});

    std::string_view typeName() const override { return "QVAchievementsDisplay"; }

    void displayAchievements(const engine::TablePtr& achievements);
    /// Shows the banner now, or queues the achievement while one is on screen.
    void displayAchievement(const engine::TablePtr& achievement);
    /// Takes the current banner out; nothing when there is none.
    void hideAchievement();
    /// A banner for the achievement (not inserted, not placed).
    engine::GroupPtr newNotificationForAchievement(const engine::TablePtr& achievement);
    /// Runs a banner animation on `object` under the tween id, then `callback`.
    void animate(const engine::DisplayObjectPtr& object, const std::string& id, const engine::TablePtr& animation,
                 std::function<void()> callback);
    /// Switches banners on or off and tells the manager (setShowBanner(!flag)).
    void setDisplayNotification(bool flag);

    void enqueueAchievement(const engine::TablePtr& achievement) { queue_.push_back(achievement); }
    /// The oldest waiting achievement, removed; null when none.
    engine::TablePtr dequeueAchievement();
    void checkAchievementsQueue();
    void achievementsManagerListener(const engine::TablePtr& event);
    /// Stops listening; the queue and a moving banner are left alone.
    void onStop();

    const engine::TablePtr& params() const { return params_; }
    bool displayNotification() const { return displayNotification_; }
    bool started() const { return started_; }
    const std::deque<engine::TablePtr>& queue() const { return queue_; }
    const engine::GroupPtr& notification() const { return notification_; }

private:
    engine::TablePtr resolveStyle(const char* category, const engine::Value& style) const;
    engine::DisplayObjectPtr newLabel(const engine::TablePtr& info, const char* prefix);

    engine::TablePtr params_;
    std::shared_ptr<QVAchievementsManager> manager_;
    std::deque<engine::TablePtr> queue_;
    engine::GroupPtr notification_;
    bool displayNotification_ = true;
    bool started_ = false;
    RuntimeListener listener_{"achievements"};
};

} // namespace qv
