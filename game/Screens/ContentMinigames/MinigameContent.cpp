/*
 * Carries a minigame from its hidden build to its removal, and adds the countdown and recipient
 * behaviour on top. onStart locks touch and pushes a fade whose callbacks show the content, slide
 * in the opening text, then unlock touch and call start. In a countdown kind, chronometer events
 * move the clock until showGrade turns the time left into points, shows the word and calls finish.
 * finish fades to black, pops the content and only then reports the points to the step. The
 * callbacks built here hold the minigame weakly, so one that arrives after its destruction does
 * nothing.
 */
#include "game/Screens/ContentMinigames/MinigameContent.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/services/Physics.hpp"
#include "game/assets/General/GameShapes.hpp"
#include "game/Constants.hpp"
#include "game/Screens/ContentFade/ContentFade.hpp"
#include "game/Screens/ContentMinigames/MinigameSignals.hpp"
#include "game/Utils/FrameAnchor.hpp"
#include "game/Utils/Utils.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVTouchLocker.hpp"

namespace game {

void MinigameContent::layOutAgain() {
    if (background) background->coverVisibleArea();
}

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

template <class Self>
std::weak_ptr<Self> weakOf(Self& self) {
    // The base hands back a pointer of its own type, hence the cast. The object must already be
    // held by a shared_ptr, so this cannot be used from a constructor.
    return std::static_pointer_cast<Self>(self.shared_from_this());
}

} // namespace

// ---- the common frame ------------------------------------------------------------------------

void MinigameContent::setUp(const RecipesData::MinigameStepPtr& givenStep, std::string kindType, bool physics) {
    step = givenStep;
    type = std::move(kindType);
    usesPhysics_ = physics;
    carriedIn = CarriedFood::take();
    setVisible(false);
    // Started at build and not in onStart, so the world already runs for bodies a kind attaches
    // after setUp; onStop is the counterpart.
    if (physics) engine::Physics::current().start();

    std::weak_ptr<MinigameContent> weak = weakOf(*this);
    // The HUD is looked up at each call, so this can be made before a kind has created its HUD.
    // The value is kept as a member because the back-key listener is inserted and later removed
    // with the same one.
    pauseButtonEventClosure = Value([weak](const Args&) -> Args {
        auto self = weak.lock();
        if (!self || !self->hud) return {};
        return {Value(self->hud->pauseButtonEventClosure())};
    });
    Minigames::addLifecycle<MinigameContent>(std::static_pointer_cast<MinigameContent>(shared_from_this()),
                                             &MinigameContent::onStart, &MinigameContent::onStop,
                                             &MinigameContent::onPause, &MinigameContent::onResume);
}

void MinigameContent::onStart(const qv::QVContentStackPtr& stack) {
    // A null argument leaves a stack stored earlier in place.
    if (stack) contentStack = stack;
    active = true;
    if (hud) hud->gameObject_start();
    auto held = contentStack.lock();
    // Touch stays locked through the fade and the opening text, so the player cannot act before
    // start() has run.
    if (held) qv::QVTouchLocker::lockGlobalTouch(*held, qv::QVTouchLocker::kDefaultLockMargin);

    std::weak_ptr<MinigameContent> weak = weakOf(*this);
    auto fadeParams = Table::of({
        {"fadeOutTime", constants().kMinigameFadeOutDuration},
        {"onFadeIn", Value([weak](const Args&) {
             if (auto self = weak.lock()) self->setVisible(true);
             return Args{};
         })},
        {"onFadeOut", Value([weak](const Args&) {
             auto self = weak.lock();
             if (!self || !self->hud) return Args{};
             self->hud->setFeedBackText(Table::of({
                 {"title", self->openingText()},
                 {"textType", "OpeningMinigameFeedBackText"},
                 {"time", 300},
                 {"callback", Value([weak](const Args&) {
                      auto me = weak.lock();
                      // The minigame may have been stopped while the text was sliding in; play
                      // must not begin then.
                      if (!me || !me->active) return Args{};
                      if (auto s = me->contentStack.lock()) qv::QVTouchLocker::unlockTouch(*s);
                      me->start();
                      return Args{};
                  })},
             }));
             return Args{};
         })},
    });
    // Without a stack no fade is pushed, so none of the callbacks above run and start() is not
    // reached from here.
    if (held) held->pushContentAndStart(Value(paths().fadeFromBlackContentScriptFile), {Value(fadeParams)});
    qv::QVBackKeyListeners::insertBackKeyListener(pauseButtonEventClosure, 1);
    backKeyActionIn_ = true;
}

// Both finish and onStop come through here; the flag makes the second call do nothing.
void MinigameContent::removeBackKeyAction() {
    if (!backKeyActionIn_) return;
    backKeyActionIn_ = false;
    qv::QVBackKeyListeners::removeBackKeyListener(pauseButtonEventClosure);
}

void MinigameContent::onStop() {
    active = false;
    removeBackKeyAction();
    if (hud) hud->gameObject_stop();
    kindStop();
    if (usesPhysics_) engine::Physics::current().stop();
    // Cleared last, because the kind's own stop work may still need the stack. A finish that comes
    // afterwards finds no stack and returns early.
    contentStack.reset();
}

void MinigameContent::onPause() {
    kindPause();
    if (usesPhysics_) engine::Physics::current().pause();
}

void MinigameContent::onResume() {
    // Physics::start also serves to continue after pause. The world runs again before the kind's
    // objects do, the reverse of the order in onPause.
    if (usesPhysics_) engine::Physics::current().start();
    kindResume();
}

void MinigameContent::finish(double points) {
    // The pause has no meaning once the minigame has ended: the back key no longer pauses during
    // the fade to black, so no pause screen can be left under the next minigame.
    removeBackKeyAction();
    // Negative points mean no result to carry on: 0 with foodLeft set hands the food to the next
    // step, while -1, or an unset foodLeft, clears the hand-over.
    if (points >= 0 && foodLeft) CarriedFood::leave(*foodLeft);
    else CarriedFood::forget();
    auto stack = contentStack.lock();
    // With no stack there is no fade, and the step's end callback is not called.
    if (!stack) return;
    qv::QVTouchLocker::lockGlobalTouch(*stack, qv::QVTouchLocker::kDefaultLockMargin);
    std::weak_ptr<MinigameContent> weak = weakOf(*this);
    auto fadeParams = Table::of({
        {"fadeInTime", constants().kMinigameFadeInDuration},
        {"onFadeOut", Value([weak, points](const Args&) {
             auto self = weak.lock();
             if (!self) return Args{};
             // Fetched before the pop, since onStop resets the member. The strong `self` likewise
             // keeps the minigame alive through its own removal.
             auto stackNow = self->contentStack.lock();
             if (stackNow) qv::QVTouchLocker::unlockTouch(*stackNow);
             self->setVisible(false);
             self->dropRemainingObjects();
             RecipesData::MinigameStepPtr step = self->step;
             if (stackNow) stackNow->popOrStopContent(self);
             // Called last, so that whatever the callback starts finds this content already
             // hidden, emptied and off the stack.
             if (step && step->minigameEndCallback) step->minigameEndCallback(points);
             return Args{};
         })},
    });
    stack->pushContentAndStart(Value(paths().fadeToBlackContentScriptFile), {Value(fadeParams)});
}

engine::DisplayObjectPtr MinigameContent::pushDragHint(engine::Point initialPoint, engine::Point finalPoint) {
    auto stack = contentStack.lock();
    if (!stack) return nullptr;
    auto params = Table::of({{"initialPoint", Value(Table::of({{"x", initialPoint.x}, {"y", initialPoint.y}}))},
                             {"finalPoint", Value(Table::of({{"x", finalPoint.x}, {"y", finalPoint.y}}))}});
    return stack->pushContentAndStart(Value(paths().dragHandTutorialContentScriptFile), {Value(params)});
}

Value MinigameContent::get(std::string_view key) const {
    if (key == "type") return Value(type);
    return QVContent::get(key);
}

// ---- the countdown kinds ---------------------------------------------------------------------

void CountdownMinigame::makeChronometer() {
    // The starting time is read from timeLimits here, so a kind must fill the limits before
    // calling this.
    chronometer = qv::QVChronometer::new_(
        Table::of({{"tick", 10}, {"countdown", true}, {"initialTime", timeLimits.totalTime}, {"minTime", 0}}));
}

double CountdownMinigame::getResultsParamsForTime(std::optional<double> t) const {
    if (!t) return -1;
    return RecipesData::gradeTimeLeft(timeLimits, *t, timeRule());
}

void CountdownMinigame::startCountdown(bool withPointer) {
    std::weak_ptr<CountdownMinigame> weak = weakOf(*this);
    // Kept in a member because stopChronometer needs the same value to detach it.
    chronometerListener_ = Value([weak](const Args& args) -> Args {
        if (auto self = weak.lock(); self && !args.empty()) self->onChronometer(args[0].tableOr());
        return {};
    });
    if (auto* runtime = engine::Runtime::currentOrNull())
        runtime->addEventListener(qv::kChronometerEvent, chronometerListener_);
    // The listener is attached before the reset, so an event sent by the reset already sets
    // gameTime and the clock.
    chronometer->reset();
    chronometer->start();
    if (withPointer && hud && hud->clock) {
        clockPointer = qv::QVStyle::newImage(Value(minigameHudFrame("clock_pointer")));
        if (clockPointer) {
            clockPointer->setXScale(0.4);
            clockPointer->setYScale(0.4);
            // The anchor at 1 puts one end of the picture on the clock's position, so the pointer
            // sweeps round that point instead of spinning about its middle.
            clockPointer->setAnchorY(1);
            clockPointer->setPosition(hud->clock->x(), hud->clock->y());
            insert(clockPointer);
            // totalTime is in seconds and the transition takes milliseconds: a limit of 20 gives
            // 20000 ms for the 360 degrees.
            transitionTo(Value(clockPointer), Table::of({{"rotation", 360},
                                                         {"delta", true},
                                                         {"time", timeLimits.totalTime * 1000},
                                                         {"iterations", 0}}));
        }
    }
}

void CountdownMinigame::onChronometer(const TablePtr& event) {
    if (!event || graded || !chronometer) return;
    // Chronometer events go through the shared runtime, so those of another chronometer have to be
    // filtered out by identity.
    if (event->get("target").asObject().get() != chronometer.get()) return;
    gameTime = event->get("time").numberOr(0);
    if (hud && hud->clock) {
        hud->clock->setTime(*gameTime);
        // The tint grades the time given by timeLeftToTint, not the time on the clock. A kind
        // whose override takes off 2 seconds would show, at 8 seconds left, the colour for 6. The
        // step's result rule is not applied here.
        hud->clock->tintClock(Utils::getResultForPoints(getResultsParamsForTime(timeLeftToTint(*gameTime))));
    }
    // Comes after gameTime is stored, because showGrade grades that value.
    if (event->get("phase") == Value("timeUp")) showGrade();
}

// May be called repeatedly and before any countdown: showGrade and kindStop both use it, and the
// isFunction test covers a listener that was never made.
void CountdownMinigame::stopChronometer() {
    if (chronometer) chronometer->stop();
    if (auto* runtime = engine::Runtime::currentOrNull(); runtime && chronometerListener_.isFunction())
        runtime->removeEventListener(qv::kChronometerEvent, chronometerListener_);
}

void CountdownMinigame::showGrade() {
    if (graded) return;
    // Set before anything is stopped, so a chronometer event or a second call arriving during the
    // steps below is ignored.
    graded = true;
    stopChronometer();
    if (clockPointer) clockPointer->setVisible(false);
    if (handTutorialContent) {
        // The member is cleared before the pop, so it no longer refers to the hint while that is
        // being removed.
        auto hint = handTutorialContent;
        handTutorialContent = nullptr;
        if (auto stack = contentStack.lock()) stack->popOrStopContent(hint);
    }
    stopDraggables();
    // If no event has set gameTime, the grade is that of 0 seconds left. The step's rule is
    // applied after the time grade, and the result is used both for the word and for finish.
    const double points = Minigames::applyResultRule(step.get(), getResultsParamsForTime(gameTime.value_or(0)));
    std::weak_ptr<CountdownMinigame> weak = weakOf(*this);
    hud->showGradeWord(points, MinigameHud::AfterGrade::EndStrip, [weak, points] {
        if (auto self = weak.lock()) self->finish(points);
    });
}

TablePtr CountdownMinigame::wallSpots() {
    const double cx = qv::centerX(), cy = qv::centerY();
    auto spot = [](double x, double y) { return Value(Table::of({{"x", x}, {"y", y}, {"latchType", "wallLatch"}})); };
    // The spots mirror each other about the centre line, the outer pair 40 lower. With the centre
    // at (160, 240) the first is (205, 140) and the last (25, 180).
    return Table::list({spot(cx + 45, cy - 100), spot(cx - 45, cy - 100), spot(cx + 135, cy - 60), spot(cx - 135, cy - 60)});
}

LatchableIngredientPtr CountdownMinigame::offerDraggable(const std::string& name, LatchableIngredient::DidLatch onLatched) {
    auto draggable = LatchableIngredient::new_(Table::of({{"name", name}, {"positions", Value(positions)}}),
                                               std::move(onLatched));
    // A wide or off-centre picture (a top bun cut from its dish's canvas) waits where all of it
    // is seen: inside the screen's sides and below the strip that tells the player what to do.
    const double margin = 4;
    // Set before start(), so the limits are known when the draggable takes its spot. The bottom
    // edge has no margin.
    draggable->keepSpotWithin({qv::screenLeft() + margin, MinigameHud::stripBottom() + margin,
                               qv::screenRight() - margin, qv::screenBottom()});
    behindCounterGroup->insert(draggable->latchable);
    draggable->start();
    return draggable;
}

void CountdownMinigame::removeDraggable(LatchableIngredientPtr& draggable) {
    if (!draggable) return;
    // The local pointer keeps the object alive through stop and removeSelf, while the caller's
    // pointer is already null, so a nested call for the same pointer returns at once.
    LatchableIngredientPtr leaving = std::move(draggable);
    draggable = nullptr;
    leaving->stop();
    leaving->latchable->removeSelf();
}

void CountdownMinigame::showDragHint(const LatchableIngredient& draggable, engine::Point finalPoint) {
    const TablePtr spot = draggable.latchPosition;
    // A draggable without a wall spot gets its hint from the screen's centre.
    const double x = spot ? spot->get("x").numberOr(qv::centerX()) : qv::centerX();
    const double y = spot ? spot->get("y").numberOr(qv::centerY()) : qv::centerY();
    handTutorialContent = pushDragHint(draggable.grabPoint({x, y}), finalPoint);
}

// A kind that overrides this must still call stopChronometer, or the listener stays on the
// runtime.
void CountdownMinigame::kindStop() {
    stopChronometer();
}

void CountdownMinigame::kindPause() {
    if (chronometer) chronometer->pause();
}

void CountdownMinigame::kindResume() {
    if (chronometer) chronometer->resume();
}

// ---- the recipient kinds ----------------------------------------------------------------------

void RecipientMinigame::insertRecipient(const std::string& name) {
    recipient = MinigameRecipient::new_(Table::of({{"name", name}}));
    insert(recipient);

    const TablePtr shapes = GameShapes::physicsData(0.25);
    // The rectangle only carries the body: the collision outline comes from the shape record, so
    // the rectangle's size is not that of the walls.
    recipientBody = std::make_shared<engine::Rect>(10, 10);
    recipientBody->setPosition(qv::centerX(), qv::centerY() + 110);
    recipientBody->setVisible(false);
    insert(recipientBody);
    engine::Physics::current().attachBody(recipientBody, "kinematic", GameShapes::get(shapes, name + "out"));

    interiorCollider = std::make_shared<qv::LatchObject<engine::Rect>>(190, 25);
    // Differs from the "wallLatch" of the waiting spots, which keeps the interior distinct from
    // them as a latch target.
    interiorCollider->latchType = Value("utensilLatch");
    interiorCollider->setPosition(qv::centerX(), qv::centerY() + 160);
    interiorCollider->setVisible(false);
    insert(interiorCollider);
    engine::Physics::current().attachBody(interiorCollider, "kinematic", GameShapes::get(shapes, name));
}

} // namespace game
