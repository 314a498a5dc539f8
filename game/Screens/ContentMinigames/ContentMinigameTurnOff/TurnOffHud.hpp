#pragma once
// The turn-off kind's HUD: the bar HUD with the bar turned a quarter turn clockwise and mirrored,
// so that it lies flat and its marker moves from left to right, in a group waiting 200 below the
// bottom edge that rises to 40 above it in 600 ms (in-out quadratic) and never leaves again.
// Its goal is set once, at build.
//
// Switching on attaches the switch-off handler to the touch area, starts the appliance, its
// cooking sound and the bar. Only the "began" of a touch heard after switch-on switches off: the
// later phases of a touch begun earlier (while the text slid in or the bar rose) and cancelled
// touches are not heard. Switching off stops the appliance, the bar and the sound and grades the
// distance between the marker and the goal; a full bar grades as a failure without a touch.

#include "game/Screens/ContentMinigames/GrowingBarHud.hpp"

#include <functional>
#include <memory>
#include <string>

namespace game {

class ContentMinigameTurnOff;

class TurnOffHud : public GrowingBarHud {
public:
    static std::shared_ptr<TurnOffHud> new_(const std::shared_ptr<ContentMinigameTurnOff>& minigame,
                                            const RecipesData::TurnOffStep& step);

    /// Stores the continuation, lets the appliance get ready and raises the bar; onCompleteShow
    /// when it has arrived.
    void showBar(std::function<void(double)> onStopBar, std::function<void()> onCompleteShow);
    void turnOnUtensil();
    /// The cooking sound of an action.
    static std::string cookingSoundOf(const std::string& action);

    std::weak_ptr<ContentMinigameTurnOff> minigame;
    std::string action;
    std::function<void(double)> onStopBar;
    /// The cooking sound key, chosen at switch-on.
    std::string sound;
    engine::Value turnOffUtensil;
    bool switchedOn = false;

    double barOutY() const;
    double barInY() const;

private:
    bool onTouch(const engine::TablePtr& event);
    void grade(std::optional<double> difference);
    void detach();
    void stopSound();
};

using TurnOffHudPtr = std::shared_ptr<TurnOffHud>;

} // namespace game
