/*
 * Runs one turn-off round on a bar that lies flat, from raising it to handing over the points.
 * new_ binds the HUD to its minigame and step, showBar stores the continuation and raises the bar,
 * and turnOnUtensil then starts the appliance, the sound and the growing bar. A round ends by a
 * touch or by a full bar; both ways detach the touch handler, stop the sound and meet in grade,
 * which passes the points to the stored continuation. The minigame is held weakly, so it is locked
 * and checked at each use.
 */
#include "game/Screens/ContentMinigames/ContentMinigameTurnOff/TurnOffHud.hpp"

#include "game/QVConfig/QVAudioConfig.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameTurnOff/ContentMinigameTurnOff.hpp"
#include "game/Screens/ContentMinigames/MinigameSignals.hpp"
#include "game/Utils/Sounds.hpp"
#include "qvlibrary/QVAudio/QVAudio.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr double kBarRiseMs = 600;

} // namespace

std::shared_ptr<TurnOffHud> TurnOffHud::new_(const std::shared_ptr<ContentMinigameTurnOff>& minigame,
                                             const RecipesData::TurnOffStep& step) {
    auto hud = std::make_shared<TurnOffHud>();
    hud->buildBarHud();
    hud->minigame = minigame;
    hud->action = step.minigameAction.value_or("");
    hud->useGrading(step.resultsForPercentDifference.value_or(RecipesData::ResultThresholds{}));
    hud->growRate = step.growRateOrDefault();
    // A quarter turn clockwise puts 100 % at the right; mirrored across its length, the goal
    // arrow stands above the bar instead of below it.
    hud->bar->setRotation(90);
    hud->bar->setXScale(-1);
    hud->bar->setGoal(step.goalPercentOrDefault());
    hud->barGroup->setPosition(qv::centerX(), hud->barOutY());
    std::weak_ptr<TurnOffHud> weak = hud;
    // The handler is kept as one Value because detach has to name the same one that turnOnUtensil
    // added. It captures the HUD weakly: the HUD holds the handler, and a strong capture would
    // keep both alive for good.
    hud->turnOffUtensil = Value([weak](const Args& args) -> Args {
        auto self = weak.lock();
        if (!self || args.empty()) return {};
        return {Value(self->onTouch(args[0].tableOr()))};
    });
    return hud;
}

double TurnOffHud::barOutY() const {
    return qv::screenBottom() + 200;
}

double TurnOffHud::barInY() const {
    // Along the screen's bottom edge, below the pan's opening, where what cooks lies.
    return qv::screenBottom() - 22;
}

std::string TurnOffHud::cookingSoundOf(const std::string& action) {
    if (action == "cook") return "kSFXCookLoop";
    if (action == "fry" || action == "deep-fry") return "kSFXFryLoop";
    if (action == "mixer") return "kSFXMixerLoop";
    if (action == "blender") return "kSFXBlenderLoop";
    return "kSFXCookBarLoop";
}

// The appliance gets ready before the rise begins, and onCompleteShow, which may be empty, runs
// when the rise has ended.
void TurnOffHud::showBar(std::function<void(double)> onStop, std::function<void()> onCompleteShow) {
    onStopBar = std::move(onStop);
    if (auto game = minigame.lock(); game && game->utensil) game->utensil->prepareCooking();
    transitionTo(Value(barGroup),
                 Table::of({{"y", barInY()}, {"time", kBarRiseMs}, {"transition", "inOutQuad"},
                            {"onComplete", Value([onCompleteShow](const Args&) {
                                 if (onCompleteShow) onCompleteShow();
                                 return Args{};
                             })}}),
                 Value("bar"));
}

void TurnOffHud::turnOnUtensil() {
    switchedOn = true;
    touchArea->addEventListener("touch", turnOffUtensil);
    if (auto game = minigame.lock(); game && game->utensil) game->utensil->startCooking();
    // The key is kept in the member so that stopSound later stops the very sound started here.
    sound = cookingSoundOf(action);
    playSoundEffect(sound);
    std::weak_ptr<TurnOffHud> weak = std::static_pointer_cast<TurnOffHud>(shared_from_this());
    std::weak_ptr<ContentMinigameTurnOff> cooking = minigame;
    startGrowing(
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            self->stopSound();
            self->detach();
            self->grade(std::nullopt);
        },
        // What is loaded cooks as the bar rises: done at the goal, burnt when the bar is full.
        [cooking](double percent) {
            // The bar counts in percent and the doneness in fractions: a bar at 70 shows 0.7.
            if (auto game = cooking.lock()) game->showDoneness(percent / 100);
        });
}

// Returns true on every path, also for the phases it ignores.
bool TurnOffHud::onTouch(const TablePtr& event) {
    if (!event || !switchedOn || event->get("phase") != Value("began")) return true;
    // Clearing the switch first makes a further touch return above, so one round is not graded
    // twice.
    detach();
    if (auto game = minigame.lock(); game && game->utensil) game->utensil->stopCooking();
    stopGrowing();
    stopSound();
    playSoundEffect("kSFXCookBarStop");
    // The distance is read after stopGrowing, from a bar that has been told to stop.
    grade(difference());
    return true;
}

void TurnOffHud::detach() {
    if (!switchedOn) return;
    switchedOn = false;
    touchArea->removeEventListener("touch", turnOffUtensil);
}

void TurnOffHud::stopSound() {
    if (sound.empty()) return;
    // The qualified name is needed because the member `sound` hides the function of that name
    // here.
    if (TablePtr record = game::sound(sound)) qv::QVAudio::shared().stopSound(record);
}

// No value means that the bar filled without a touch; otherwise it is the distance from the goal.
void TurnOffHud::grade(std::optional<double> d) {
    auto game = minigame.lock();
    std::weak_ptr<TurnOffHud> weak = std::static_pointer_cast<TurnOffHud>(shared_from_this());
    gradeDifference(d, game ? game->step.get() : nullptr, AfterGrade::EndStrip, [weak](double points) {
        auto self = weak.lock();
        if (!self || !self->onStopBar) return;
        // The continuation is taken out and the member emptied before the call, so it runs once
        // per showBar and may itself call showBar without its new continuation being wiped.
        auto next = std::move(self->onStopBar);
        self->onStopBar = nullptr;
        next(points);
    });
}

} // namespace game
