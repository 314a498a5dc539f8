#pragma once
// The hold kind's HUD: the bar HUD with the bar upright at 90 % in a group that waits just
// outside the left edge at mid-height and slides in to stand at the left edge while an entry is
// played, and the touch handler on the full-screen touch area.
//
// A touch that begins while the bar has not started plays the figure's hold animation and
// starts "holdDelayTimer" (`startDelay` ms); when it fires the area takes the touch's focus and
// the bar starts ("Release at the right time!"). Lifting the finger stops the delay and plays
// the release animation; when the bar runs it stops and grades the difference to the goal. A
// lift within the delay scores nothing and the player may touch again; so does a cancelled touch
// within the delay. A touch cancelled after the bar has started only gives up the focus: the bar
// runs on, and the next touch's lift grades it (or the full bar fails it). While the minigame is
// paused the area holds no focus and hears nothing.

#include "game/Screens/ContentMinigames/GrowingBarHud.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace game {

class ContentMinigameHold;

class HoldHud : public GrowingBarHud {
public:
    static std::shared_ptr<HoldHud> new_(const std::shared_ptr<ContentMinigameHold>& minigame,
                                         const RecipesData::HoldStep& step);

    /// The goal mark (the bar back to 0).
    void setGoal(double percent);
    /// Slides the bar group in or out in 200 ms (in-out quadratic), then onComplete.
    void showBar(std::function<void()> onComplete = nullptr);
    void hideBar(std::function<void()> onComplete = nullptr);
    /// Stores the continuation and attaches the touch handler to the touch area.
    void enableTouch(std::function<void(double points)> onFinishTouch);

    std::weak_ptr<ContentMinigameHold> minigame;
    double startDelay = 700;
    bool growingBarStarted = false;
    std::function<void(double)> onFinishTouch;
    engine::Value touchEventListenerClosure;
    /// The touch holding the figure (none between touches).
    std::optional<int> holdingTouch;
    bool touchAttached = false;
    bool paused = false;

    /// The bar group's x while it waits and while it stands.
    double barOutX() const;
    double barInX() const;

private:
    bool onTouch(const engine::TablePtr& event);
    void slideBar(double x, std::function<void()> onComplete);
    void startBar();
    void stopBar(std::optional<double> difference);
    void detachTouch();
    void releaseFocus();
};

using HoldHudPtr = std::shared_ptr<HoldHud>;

} // namespace game
