#pragma once
// The timing-bar minigame ("Screens.ContentMinigames.ContentMinigameTimingBar.ContentMGTimingBar"):
// a pointer swings over a bar at the bottom of the screen and the player taps when it stands
// upright; each tap breaks an egg into the bowl or mashes potato in the ricer. Every tap is graded
// on its own by the pointer's angle (up to 10 degrees from upright full marks, falling to 0 at 45,
// beyond that a failure that ends the minigame at once); the minigame's points are the average.
// No countdown: a step waits for its tap without limit.
//
// Layers, bottom to top: the wood-table backdrop (its lower wall at half height, top edge at
// centerY + 20), the ingredient's animated figure, the clip of its particles (220 x 200 about
// centerX, centerY - 50; six emitters for mashed potato, none for eggs), the recipient, the
// pointer (pivot at the screen's bottom edge), the HUD. At a tap the figure, the lower wall
// (taken out of the backdrop), the recipient and the pointer come to the front in that order.
//
// The figure's "success" plays "return" and stops the particles; "return" brings the next
// ingredient ("appear") while taps remain. While paused a tap does nothing.

#include "game/Screens/ContentMinigames/ContentMinigameTimingBar/TimingBarPointer.hpp"
#include "game/Screens/ContentMinigames/MinigameContent.hpp"
#include "game/Screens/ContentMinigames/SkeletonFigure.hpp"
#include "game/assets/MinigameRecipient.hpp"
#include "qvlibrary/ModuleRegistry.hpp"

#include <memory>
#include <vector>

namespace game {

class ContentMGTimingBar : public MinigameContent {
public:
    static std::shared_ptr<ContentMGTimingBar> new_(const qv::QVContentStackPtr& stack,
                                                    const RecipesData::MinigameStepPtr& step);
    std::string_view typeName() const override { return "ContentMGTimingBar"; }

    static std::string modulePath();
    static void registerModules(qv::ModuleRegistry& registry);

    /// Fixed for the kind, in degrees.
    static constexpr RecipesData::ResultThresholds resultsForAngleDifference{10, 45};
    /// The points of a tap `angle` degrees from upright, before the result rule.
    static double pointsForAngle(double angle);

    void start() override;
    /// The average of the taps' points, or -1 after a failed tap; then the fade and the callback.
    void finishSteps(const std::vector<double>& results, bool failed);

    RecipesData::TimingBarStep params;
    SkeletonFigurePtr ingredient;
    ParticleClipPtr emitters;
    MinigameRecipientPtr recipient;
    TimingBarPointerPtr pointer;
    engine::DisplayObjectPtr bottomWall;
    /// The catalogue key of the tap sound.
    std::string sound;
    /// True for the ricer, which presses its potato down behind the bowl's front; false for an
    /// egg, whose white and yolk come to lie in the bowl's opening.
    bool pressesBehindFront = false;
    /// The number of steps after the one most recently begun.
    std::size_t stepsToGo = 0;
    std::vector<double> results;
    /// Whether a step waits for its tap.
    bool waitingForTap = false;
    /// The potato pressed into the bowl: it lies in the bowl's opening from the first good press
    /// on, and is what the step leaves in the bowl for the next.
    engine::DisplayObjectPtr mashInBowl;

protected:
    std::string openingText() const override { return "Tap at the right time!"; }
    void kindStop() override;
    void kindPause() override { paused_ = true; }
    void kindResume() override { paused_ = false; }

private:
    /// Shows the pressed potato fading in, in the bowl's opening, and leaves it for the next step.
    void layMashIn();

    void nextStep();
    bool onTouch(const engine::TablePtr& event);
    void onAnimationComplete(const std::string& name);

    std::size_t stepIndex_ = 0;
    engine::Value touchListener_;
    bool paused_ = false;
};

} // namespace game
