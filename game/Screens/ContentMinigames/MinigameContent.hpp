#pragma once
// The frame every minigame kind shares. A minigame is a content that the recipe run pushes with
// one MinigameStep: built hidden, it opens with a 400 ms fade from black and its opening text on
// the feedback strip, is played, turns the play into points, shows the grade word, fades to
// black in 200 ms, removes itself from the stack and calls the step's end callback once with the
// points. The back key pauses it from the first moment ("kPauseMinigameGameObjects"); the whole
// minigame, its HUD and widgets pause on that signal and resume on "kResumeMinigameGameObjects".
//
// CountdownMinigame adds the countdown kinds' time rule: a 10 ms chronometer counting down from
// `totalTime`, the clock set and tinted on every tick, grading once by the time left (at the end
// of the kind's steps or when the time runs out).

#include "engine/display/Group.hpp"
#include "game/RecipesData/RecipeGrading.hpp"
#include "game/RecipesData/RecipeScript.hpp"
#include "game/Screens/ContentMinigames/CarriedFood.hpp"
#include "game/Screens/ContentMinigames/LatchableIngredient.hpp"
#include "game/Screens/ContentMinigames/MinigameBackground.hpp"
#include "game/Screens/ContentMinigames/MinigameHud.hpp"
#include "qvlibrary/QVChronometer.hpp"
#include "qvlibrary/QVContentStack/QVContentStack.hpp"
#include "qvlibrary/QVLatchable.hpp"
#include "engine/display/Shapes.hpp"
#include "game/assets/MinigameRecipient.hpp"

#include <memory>
#include <optional>
#include <string>

namespace game {

class MinigameContent : public qv::QVContent {
public:
    /// Not rebuilt after a resize of the window: the background's walls grow to the new edges.
    void layOutAgain() override;
    std::string_view typeName() const override { return "MinigameContent"; }

    /// The step the minigame plays (null when none was given).
    RecipesData::MinigameStepPtr step;
    /// The MinigameType ("kAddMinigame" ...).
    std::string type;
    /// The stack, kept from start to stop.
    std::weak_ptr<qv::QVContentStack> contentStack;
    MinigameHudPtr hud;
    MinigameBackgroundPtr background;
    engine::GroupPtr behindCounterGroup;
    /// The back-key action: the HUD's pause.
    engine::Value pauseButtonEventClosure;
    /// What the recipe's step before left in its recipient, taken when the minigame was built.
    std::optional<CarriedFood> carriedIn;
    /// What this minigame leaves in its recipient for the next step, once it ends with points of
    /// 0 or more.
    std::optional<CarriedFood> foodLeft;

    /// Begins play; called once, when the opening text has arrived.
    virtual void start() = 0;
    /// Ends the minigame with its points: the fade to black, then removal and the end callback.
    void finish(double points);

    /// "type", "active", then the content's fields.
    engine::Value get(std::string_view key) const override;

protected:
    /// Installs the game-object features with the four hooks; `physics` starts the engine's
    /// physics world now (the kinds that drag bodies).
    void setUp(const RecipesData::MinigameStepPtr& step, std::string type, bool physics);
    virtual std::string openingText() const = 0;
    /// The kind's own work at the hooks.
    virtual void kindStop() {}
    virtual void kindPause() {}
    virtual void kindResume() {}
    /// Pushes the drag hint from `initialPoint` to `finalPoint`; gives it (null without a stack).
    engine::DisplayObjectPtr pushDragHint(engine::Point initialPoint, engine::Point finalPoint);
    /// Called by finish once the screen is black, before the minigame pops itself.
    virtual void dropRemainingObjects() {}

    bool usesPhysics_ = false;

private:
    void onStart(const qv::QVContentStackPtr& stack);
    void onStop();
    void onPause();
    void onResume();
    void removeBackKeyAction();
    bool backKeyActionIn_ = false;
};

class CountdownMinigame : public MinigameContent {
public:
    qv::ChronometerPtr chronometer;
    /// The time left the chronometer last reported, in seconds.
    std::optional<double> gameTime;
    RecipesData::TimeLimits timeLimits;
    engine::DisplayObjectPtr clockPointer;
    /// The drag hint while it stands.
    engine::DisplayObjectPtr handTutorialContent;
    bool graded = false;
    /// The four wall spots {x, y, latchType = "wallLatch"} the draggables wait on.
    engine::TablePtr positions;

    /// The wall spots of the draggable kinds: (centerX + 45, centerY - 100), (centerX - 45,
    /// centerY - 100), (centerX + 135, centerY - 60), (centerX - 135, centerY - 60).
    static engine::TablePtr wallSpots();

    /// The time points of t seconds left (before the result rule): -1 for none or 0 or less.
    double getResultsParamsForTime(std::optional<double> t) const;
    /// Grades once: stops the countdown, the pointer, the hint and the draggables, shows the word
    /// and then finishes.
    void showGrade();
    void stopChronometer();

protected:
    /// The chronometer over `timeLimits`, made at build.
    void makeChronometer();
    /// Attaches the listener, resets the chronometer (the full time at once) and starts it, and
    /// adds the clock pointer turning once over the full time.
    void startCountdown(bool withPointer);
    /// Stops the kind's draggable objects (grading).
    virtual void stopDraggables() {}
    /// The time left, in seconds, whose grade the clock's colour shows when `timeLeft` is left:
    /// the time itself, unless the kind still spends time after the player's last move.
    virtual double timeLeftToTint(double timeLeft) const { return timeLeft; }
    /// A draggable of the picture `name` on one of the wall spots, in the behind-counter layer,
    /// started with its drag controls on; `onLatched` once it has settled in an interior.
    LatchableIngredientPtr offerDraggable(const std::string& name, LatchableIngredient::DidLatch onLatched);
    /// Stops and removes a draggable; the pointer is cleared first (nothing for none).
    static void removeDraggable(LatchableIngredientPtr& draggable);
    /// Stops and removes a game-object group of the kind (a dish, a dipped ingredient) the same
    /// way.
    template <class Mover>
    static void removeMover(std::shared_ptr<Mover>& mover) {
        if (!mover) return;
        std::shared_ptr<Mover> leaving = std::move(mover);
        mover = nullptr;
        leaving->gameObject_stop();
        leaving->removeSelf();
    }
    /// Pushes the drag hint from 30 below the draggable's wall spot to `finalPoint` and keeps it
    /// as `handTutorialContent`.
    void showDragHint(const LatchableIngredient& draggable, engine::Point finalPoint);
    virtual RecipesData::TimeRule timeRule() const { return RecipesData::TimeRule::Standard; }

    void kindStop() override;
    void kindPause() override;
    void kindResume() override;

private:
    void onChronometer(const engine::TablePtr& event);
    engine::Value chronometerListener_;
};

/// The countdown kinds with a recipient on the counter (add, dip): the recipient picture and its
/// two invisible kinematic bodies, the walls (the recipient's name followed by "out", solid for
/// draggables, on a 10 x 10 rectangle at (centerX, centerY + 110)) and the interior sensor the
/// draggables latch to (the recipient's name, latch type "utensilLatch", on a 190 x 25
/// rectangle at (centerX, centerY + 160)).
class RecipientMinigame : public CountdownMinigame {
public:
    MinigameRecipientPtr recipient;
    engine::RectPtr recipientBody;
    std::shared_ptr<qv::LatchObject<engine::Rect>> interiorCollider;

protected:
    /// Inserts the recipient at its default place and its two bodies, in that order.
    void insertRecipient(const std::string& name);
};

} // namespace game
