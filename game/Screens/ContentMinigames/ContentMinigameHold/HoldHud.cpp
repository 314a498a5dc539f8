/*
 * Plays the bar part of a hold round: the bar slides in, a touch starts a delay, the delay starts
 * the bar, and a lift or a full bar leads to stopBar(), which grades it and passes the points to
 * the continuation given to enableTouch(). `growingBarStarted` and `holdingTouch` carry the state
 * between touch events, the delay timer and the bar's callbacks. The touch listener is detached
 * with each graded bar, so enableTouch() has to be called again before the next one.
 */
#include "game/Screens/ContentMinigames/ContentMinigameHold/HoldHud.hpp"

#include "engine/display/Runtime.hpp"
#include "game/Constants.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameHold/ContentMinigameHold.hpp"
#include "game/Screens/ContentMinigames/MinigameSignals.hpp"
#include "game/Utils/Sounds.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr double kBarScale = 0.9;
constexpr double kBarSlideMs = 200;

} // namespace

// The callbacks capture the HUD weakly, because the HUD itself keeps them and a strong capture
// would keep it alive for ever. The scale is set before the position, since barOutX() measures the
// group's width on the content.
std::shared_ptr<HoldHud> HoldHud::new_(const std::shared_ptr<ContentMinigameHold>& minigame,
                                       const RecipesData::HoldStep& step) {
    auto hud = std::make_shared<HoldHud>();
    std::weak_ptr<HoldHud> weak = hud;
    qv::GameObjectCallbacks callbacks;
    callbacks.onPause = Value([weak](const Args&) {
        if (auto self = weak.lock()) {
            self->paused = true;
            self->releaseFocus();
        }
        return Args{};
    });
    callbacks.onResume = Value([weak](const Args&) {
        if (auto self = weak.lock()) self->paused = false;
        return Args{};
    });
    hud->buildBarHud(callbacks);
    hud->minigame = minigame;
    hud->useGrading(step.resultsForPercentDifference.value_or(RecipesData::ResultThresholds{}));
    hud->growRate = step.growRateOrDefault();
    hud->startDelay = step.startDelayOrDefault();
    hud->bar->setXScale(kBarScale);
    hud->bar->setYScale(kBarScale);
    hud->barGroup->setPosition(hud->barOutX(), qv::centerY());
    // Kept as a member because removeEventListener() in detachTouch() has to receive the same
    // listener that was attached.
    hud->touchEventListenerClosure = Value([weak](const Args& args) -> Args {
        auto self = weak.lock();
        if (!self || args.empty()) return {};
        return {Value(self->onTouch(args[0].tableOr()))};
    });
    return hud;
}

double HoldHud::barInX() const {
    return qv::screenLeft() + barGroup->contentBounds().width() / 2;
}

// The group is placed by its middle: with the screen's left at 0 and a width of 80, x is -45 and
// the right edge lies 5 units outside. barInX() gives 40, the left edge on the screen's edge.
double HoldHud::barOutX() const {
    return qv::screenLeft() - barGroup->contentBounds().width() / 2 - 5;
}

void HoldHud::setGoal(double percent) {
    bar->setGoal(percent);
}

void HoldHud::showBar(std::function<void()> onComplete) {
    slideBar(barInX(), std::move(onComplete));
}

void HoldHud::hideBar(std::function<void()> onComplete) {
    slideBar(barOutX(), std::move(onComplete));
}

void HoldHud::slideBar(double x, std::function<void()> onComplete) {
    transitionTo(Value(barGroup),
                 Table::of({{"x", x}, {"time", kBarSlideMs}, {"transition", "inOutQuad"},
                            {"onComplete", Value([onComplete](const Args&) {
                                 if (onComplete) onComplete();
                                 return Args{};
                             })}}),
                 Value("bar"));
}

// A second call while the listener is attached replaces the continuation but adds no second
// listener, which would handle each touch twice.
void HoldHud::enableTouch(std::function<void(double)> onFinish) {
    onFinishTouch = std::move(onFinish);
    if (touchAttached) return;
    touchAttached = true;
    touchArea->addEventListener("touch", touchEventListenerClosure);
}

void HoldHud::detachTouch() {
    if (!touchAttached) return;
    touchAttached = false;
    touchArea->removeEventListener("touch", touchEventListenerClosure);
}

// Gives the focus up only while the touch area still holds it, so focus taken by another object is
// left alone. `holdingTouch` stays set; the callers clear it where the touch is really over.
void HoldHud::releaseFocus() {
    if (!holdingTouch) return;
    if (auto* runtime = engine::Runtime::currentOrNull(); runtime && runtime->focusOf(*holdingTouch).get() == touchArea.get())
        runtime->setFocus(nullptr, *holdingTouch);
}

bool HoldHud::onTouch(const TablePtr& event) {
    if (!event || paused) return true;
    auto game = minigame.lock();
    if (!game) return true;
    const std::string phase = event->get("phase").stringOr("");
    const int id = int(event->get("id").numberOr(0));
    if (phase == "began") {
        // While one touch holds the figure or the bar runs, further touches start nothing.
        if (growingBarStarted || holdingTouch) return true;
        holdingTouch = id;
        game->startHoldAnimation();
        std::weak_ptr<HoldHud> weak = std::static_pointer_cast<HoldHud>(shared_from_this());
        // The focus and the bar wait for the delay, so a lift before it fires only has the timer
        // to stop and no bar to grade.
        startTimer(Value("holdDelayTimer"), startDelay, Value([weak, id](const Args&) {
                       auto self = weak.lock();
                       if (!self) return Args{};
                       self->touchArea->setFocus(id);
                       self->growingBarStarted = true;
                       self->startBar();
                       return Args{};
                   }));
    } else if (phase == "ended") {
        // A lift is not matched against the held touch's id; it counts as soon as a touch is held
        // or the bar runs. That is what lets a new touch end a bar whose own touch was cancelled.
        if (!holdingTouch && !growingBarStarted) return true;
        stopTimer(Value("holdDelayTimer"));
        game->startReleaseAnimation();
        // The difference is read before stopBar() runs, so it is the bar's distance at the moment
        // of the lift.
        if (growingBarStarted) stopBar(difference());
        else holdingTouch.reset();
    } else if (phase == "cancelled") {
        if (growingBarStarted) {
            releaseFocus();
        } else if (holdingTouch) {
            stopTimer(Value("holdDelayTimer"));
            game->startReleaseAnimation();
            holdingTouch.reset();
        }
    }
    return true;
}

// Sets the bar back to 0 and hands over two callbacks: a full bar is graded with no difference at
// all (nullopt), and each rise is passed on as a share, 45 percent as 0.45.
void HoldHud::startBar() {
    setFeedBackText(Table::of({{"title", "Release at the right time!"},
                               {"textType", "OpeningMinigameFeedBackText"},
                               {"time", constants().kFeedbackSlideDuration}}));
    bar->resetPercent();
    std::weak_ptr<HoldHud> weak = std::static_pointer_cast<HoldHud>(shared_from_this());
    std::weak_ptr<ContentMinigameHold> pouring = minigame;
    startGrowing(
        [weak] {
            if (auto self = weak.lock()) self->stopBar(std::nullopt);
        },
        // What the figure pours gathers in the recipient as the bar rises.
        [pouring](double percent) {
            if (auto game = pouring.lock()) game->showPoured(percent / 100);
        });
}

// Common end of a lift and of a full bar. The focus is released before `holdingTouch` is cleared,
// because releaseFocus() needs the id.
void HoldHud::stopBar(std::optional<double> d) {
    growingBarStarted = false;
    stopGrowing();
    playSoundEffect("kSFXCookBarStop");
    releaseFocus();
    detachTouch();
    holdingTouch.reset();
    auto game = minigame.lock();
    std::weak_ptr<HoldHud> weak = std::static_pointer_cast<HoldHud>(shared_from_this());
    gradeDifference(d, game ? game->step.get() : nullptr, AfterGrade::EmptyText, [weak](double points) {
        auto self = weak.lock();
        if (!self || !self->onFinishTouch) return;
        // The continuation is moved out and cleared before it is called: it may call enableTouch()
        // for the next entry, and clearing afterwards would wipe the one just stored.
        auto next = std::move(self->onFinishTouch);
        self->onFinishTouch = nullptr;
        next(points);
    });
}

} // namespace game
