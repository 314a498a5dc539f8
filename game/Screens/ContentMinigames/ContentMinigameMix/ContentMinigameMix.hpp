#pragma once
// The mix minigame ("Screens.ContentMinigames.ContentMinigameMix.ContentMinigameMix"): the player
// stirs by circling a finger counterclockwise about the centre of the screen at the speed a
// turning guide shows. Counterclockwise travel turns the contents and fades the mixed picture in;
// after `ingredientTotalCyclesToEnd` turns the stir ends, graded by the speed errors on the way.
// No countdown.
//
// The speed is sampled every half `angularVelocityLoopCheckTime` from the first touch event on
// the stirring circle: the degrees turned since the last sample over the nominal interval. The
// degrees are the finger's angle about the centre of the player's own circle: the circle through
// the finger's points of the last turn, once they cover half a turn and make a circle about the
// guide's centre; the guide's centre until then and whenever they do not. A finger a few units
// beside the guide turns at an even speed about its own centre but not about the guide's, where
// it would gain more angle on the near side than on the far one; a finger on the guide is
// measured about the guide's centre itself. Too
// slow or too fast by more than `velocityTolerance` x 5 / 3 (both band edges count as right) for
// more than `angularVelocityCheckMaxCount` samples in a row of one side costs an error per
// further sample and shows "Too slow!" or "Too fast!"; a stirring loop of that side plays while a
// finger is down.
//
// Layers, bottom to top: a full-screen touch blocker, the drawing-table backdrop, its lower wall
// (three times its height about the centre line, lifted above the backdrop), the recipient, the
// rotation group (raw picture and, over it, the mixed one), the invisible stirring circle of
// radius 140 about the centre, the guide group (guide arrow and hand), the HUD with the warning.
//
// A touch that is cancelled ends the stir's touch as a release does (loops stopped, focus given
// back). While the minigame is paused the touch is ended the same way and touches do nothing.

#include "game/Screens/ContentMinigames/MinigameContent.hpp"
#include "game/assets/MinigameRecipient.hpp"
#include "qvlibrary/ModuleRegistry.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace game {

class ContentMinigameMix : public MinigameContent {
public:
    static std::shared_ptr<ContentMinigameMix> new_(const qv::QVContentStackPtr& stack,
                                                    const RecipesData::MinigameStepPtr& step);
    std::string_view typeName() const override { return "ContentMinigameMix"; }

    static std::string modulePath();
    static void registerModules(qv::ModuleRegistry& registry);
    /// The kind's stylesheet: the HUD's, with the text style `PartialFeedbackLabel`.
    static engine::TablePtr stylesheet();

    static constexpr double kCircleRadius = 140;

    /// A circle fitted through a finger's points.
    struct Circle {
        engine::Point centre;
        double radius = 0;
    };
    /// The circle through `points` (least squares), when they make one: at least half a turn of
    /// points about its centre, a radius of at least a finger's half width, and points no further
    /// from it on average than a fifth of its radius.
    static std::optional<Circle> fitCircle(const std::vector<engine::Point>& points);
    /// The signed degrees a finger turns from `a` to `b` about `c`, counterclockwise positive (as
    /// seen on the screen, whose y axis points down), across the seam on the left of the centre.
    static double turnAbout(const engine::Point& c, const engine::Point& a, const engine::Point& b);

    void start() override;
    /// "slow" below the band, "fast" above it, "" within it (edges included); degrees a second.
    std::string speedStatus(double v) const;
    /// The points of `errors` errors before the result rule.
    double pointsForErrors(double errors) const;

    /// Slides the warning in with `text`, or out.
    void showPartialFeedBack(const std::string& text);
    void hidePartialFeedBack(std::function<void()> onComplete = nullptr);

    struct Run {
        std::string status;
        int count = 0;
    };

    RecipesData::MixStep params;
    /// The guide's centre: the screen's.
    engine::Point centerPoint;
    /// Where the finger's angles are measured about: the centre of the player's own circle once
    /// his points make one, `centerPoint` before; back to `centerPoint` at each stir.
    engine::Point measuredCentre;
    double alphaRateForAngle = 0;
    double totalAlpha = 0;
    double deltaAngle = 0;
    std::optional<double> lastTime;
    std::optional<engine::Point> lastPoint;
    bool touched = false;
    std::string currentSound;
    std::optional<Run> prevPlayerStatus;
    int acumulatedError = 0;
    /// Whether the stirring circle takes touches (after the guide has faded in, until grading).
    bool takingTouches = false;

    MinigameRecipientPtr recipient;
    engine::GroupPtr rotationGroup;
    engine::DisplayObjectPtr rawPicture, mixedPicture;
    engine::CirclePtr stirringCircle;
    engine::GroupPtr guideGroup;
    engine::DisplayObjectPtr guide, hand;
    /// The warning label on the HUD, and its text.
    engine::GroupPtr partialFeedback;
    engine::DisplayObjectPtr partialFeedbackText;

protected:
    std::string openingText() const override { return "Mix at the right speed!"; }
    void kindStop() override;
    void kindPause() override;
    void kindResume() override;

private:
    void startPlayerInteraction();
    void sample();
    void aplyIngredientRotation(double d);
    void stop();
    void stirDone(double points);
    void finishStirs(bool failed);
    void endTouch();
    void followCircle(const engine::Point& at);
    void stopLoops();
    bool onTouch(const engine::TablePtr& event);

    std::vector<RecipesData::MixEntry> entries_;
    std::size_t entryIndex_ = 0;
    std::vector<double> results_;
    /// The finger's points of this stroke, the last turn of them at most.
    std::vector<engine::Point> recentPoints_;
    engine::Value touchListener_;
    std::optional<int> focusedTouch_;
    bool grading_ = false;
    bool paused_ = false;
};

} // namespace game
