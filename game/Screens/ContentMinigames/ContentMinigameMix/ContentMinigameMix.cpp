/*
 * Turns the circling of a finger into a stir that blends one picture into another and grades how
 * steady its speed was. Touch moves become angles about a centre; these angles turn and blend the
 * pictures at once and also add up for a repeating timer, which converts them to a speed, warns
 * the player and counts errors. When the blend is complete the stir is graded, its points are
 * stored, and the next entry starts or the mean is reported. `grading_` closes the touch and timer
 * paths while the result is being shown.
 */
#include "game/Screens/ContentMinigames/ContentMinigameMix/ContentMinigameMix.hpp"

#include "engine/display/Runtime.hpp"
#include "game/Colors.hpp"
#include "game/Constants.hpp"
#include "game/GeneralStylesheet.hpp"
#include "game/QVConfig/QVAudioConfig.hpp"
#include "game/Screens/ContentMinigames/MinigameSignals.hpp"
#include "game/Utils/FrameAnchor.hpp"
#include "game/Utils/Sounds.hpp"
#include "game/Utils/Utils.hpp"
#include "qvlibrary/QVAudio/QVAudio.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVTouchLocker.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace game {

using engine::Args;
using engine::Point;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kType = "kMixMinigame";
constexpr const char* kSlowLoop = "kSFXMinigameMixSlow";
constexpr const char* kQuickLoop = "kSFXMinigameMixQuick";
constexpr const char* kSampleTimer = "angularVelocityLoopCheck";
constexpr const char* kWarningSlide = "partialFeedback";
constexpr double kGuideFadeMs = 400;
constexpr double kWarningSlideMs = 200;
// The player's own circle: a half turn of points before it is fitted, a radius of a finger's
// half width at least, points on average within a fifth of its radius, a centre within half its
// radius of the guide's (a circle about the bowl's middle). A centre within a unit of the guide's
// is the guide's.
constexpr double kFitSweep = 180;
constexpr double kMinRadius = 20;
constexpr double kMaxSpreadShare = 0.2;
constexpr double kMaxOffsetShare = 0.5;
constexpr double kOnGuide = 1;
// The recent points are those of the last turn, and no more than this many.
constexpr std::size_t kMaxRecentPoints = 720;

// The angle of p about c in degrees, -180 to 180, in screen coordinates (y down).
double angleAbout(const Point& c, const Point& p) {
    return std::atan2(p.y - c.y, p.x - c.x) * 180 / std::numbers::pi;
}

double warningHiddenX() {
    return qv::screenLeft() - 100;
}

// The warning stands at the screen's left, whole: its tilted words end `kWarningMargin` inside
// the edge, whatever their width.
constexpr double kWarningMargin = 6;
// The bounds are those of the tilted group, so the text has to be inserted before this is called.
// With the centre at 240, the left edge at 0 and a width of 180, the result is the larger of 80
// and 96: at 96 the words begin at 6. An empty group counts as having no width.
double warningShownX(const engine::DisplayObject& warning) {
    const engine::Bounds b = warning.contentBounds();
    const double halfWidth = b.xMax > b.xMin ? (b.xMax - b.xMin) / 2 : 0;
    return std::max(qv::centerX() - 160, qv::screenLeft() + kWarningMargin + halfWidth);
}

} // namespace

std::string ContentMinigameMix::modulePath() {
    return paths().minigameMixContentScriptFile;
}

// Extends the HUD's sheet with the style of the speed warning; the shadow is the same font and
// size in black, one unit right and down.
TablePtr ContentMinigameMix::stylesheet() {
    TablePtr sheet = MinigameHud::stylesheet();
    auto style = [](const char* color) {
        return Table::of({{"font", GeneralStylesheet::kBoldFont}, {"size", 34}, {"color", Value(Colors::color(color))}});
    };
    TablePtr label = style("Bad");
    label->set("shadowStyle", Value(style("Black")));
    label->set("shadowOffset", Value(Table::of({{"x", 1}, {"y", 1}})));
    sheet->set("text", Value(Table::of({{"PartialFeedbackLabel", Value(label)}})));
    return sheet;
}

std::shared_ptr<ContentMinigameMix> ContentMinigameMix::new_(const qv::QVContentStackPtr& stack,
                                                            const RecipesData::MinigameStepPtr& step) {
    auto game = std::make_shared<ContentMinigameMix>();
    game->contentStack = stack;
    game->setUp(step, kType, false);
    game->params = step && step->is<RecipesData::MixStep>() ? step->as<RecipesData::MixStep>() : RecipesData::MixStep{};
    game->entries_ = game->params.steps.value_or(std::vector<RecipesData::MixEntry>{});
    const double turns = game->params.ingredientTotalCyclesToEnd.value_or(1);
    // Share of the blend per degree stirred: 3 turns give 1/1080, so 1080 degrees complete it.
    // Without a positive number of turns the rate is 1 and a single degree is enough, which also
    // avoids dividing by 0.
    game->alphaRateForAngle = turns > 0 ? 1 / (turns * 360) : 1;
    game->centerPoint = {qv::centerX(), qv::centerY()};
    game->measuredCentre = game->centerPoint;

    // Objects are inserted from back to front, so the order of the blocks below is the drawing
    // order. The wall is taken out of the backdrop and inserted here to lie above it and below the
    // recipient.
    game->insert(qv::QVTouchLocker::newGlobalLocker(game.get(), 0));
    game->background = MinigameBackground::new_(Table::of({{"type", kType}}));
    game->insert(game->background);
    game->behindCounterGroup = game->background->behindCounterGroup;
    if (auto wall = game->background->bottomWall) {
        wall->setYScale(3);
        wall->setAnchorY(0.5);
        wall->setY(qv::centerY());
        game->insert(wall);
    }

    game->recipient = MinigameRecipient::new_(Table::of({{"name", game->params.recipientType.value_or("")},
                                                         {"x", qv::centerX()},
                                                         {"y", qv::centerY() + 155}}));
    game->insert(game->recipient);

    game->rotationGroup = std::make_shared<engine::Group>();
    game->rotationGroup->setPosition(qv::centerX(), qv::centerY() + 3);
    game->insert(game->rotationGroup);
    // The first entry's type chooses the pictures for the whole minigame; later entries go on with
    // the same two.
    const std::string typeName = game->entries_.empty() ? "" : game->entries_.front().typeName.value_or("");
    const PathGlobals& p = paths();
    auto picture = [&](const std::string& frame) {
        auto image = newUntrimmedImage(Table::of({{"name", frame},
                                                  {"imageSheet", p.minigameMixContentResourcesFolder + typeName + "-sheet.png"},
                                                  {"sheetInfo", p.minigameMixContentResourcesPath + typeName + "-sheet"}}));
        game->rotationGroup->insert(image);
        return image;
    };
    // The mixed picture lies on top of the raw one and starts transparent, so raising its alpha
    // alone shows the blend.
    game->rawPicture = picture(typeName + "01");
    game->mixedPicture = picture(typeName + "02");
    game->mixedPicture->setAlpha(0);

    // Only an area for touches: it stays invisible, and without the touchable flag a hidden object
    // would get none. The listener is attached later, when the guide has faded in.
    game->stirringCircle = std::make_shared<engine::Circle>(kCircleRadius);
    game->stirringCircle->setPosition(qv::centerX(), qv::centerY());
    game->stirringCircle->setVisible(false);
    game->stirringCircle->setTouchableWhileHidden(true);
    game->insert(game->stirringCircle);

    game->guideGroup = std::make_shared<engine::Group>();
    game->guideGroup->setPosition(qv::centerX(), qv::centerY());
    game->guide = newUntrimmedImage(minigameHudFrame("mixguide"));
    game->guide->setAlpha(0);
    game->guideGroup->insert(game->guide);
    game->hand = newUntrimmedImage(minigameHudFrame("hand"));
    // The hand's top edge on the guide's: both untrimmed frames centred on their positions.
    const double guideHeight = game->guide->get("sourceHeight").numberOr(game->guide->height());
    const double handHeight = game->hand->get("sourceHeight").numberOr(game->hand->height());
    game->hand->setY(-guideHeight / 2 + handHeight / 2);
    game->guideGroup->insert(game->hand);
    game->insert(game->guideGroup);
    const double speed = game->params.correctAngularVelocity.value_or(0);
    // The guide shows the wanted speed: at 180 degrees per second one turn takes 2000 ms. A speed
    // of 0 leaves it standing and keeps the division from being reached.
    if (speed > 0)
        game->transitionTo(Value(game->guideGroup),
                           Table::of({{"rotation", -360}, {"delta", true}, {"time", 360 / speed * 1000}, {"iterations", 0}}));

    game->hud = MinigameHud::new_(std::nullopt);
    game->insert(game->hud);
    game->partialFeedback = std::make_shared<engine::Group>();
    game->partialFeedback->setRotation(-30);
    // Low enough that the tilted words stay clear of the instruction strip at the top.
    game->partialFeedback->setPosition(warningHiddenX(), qv::centerY() - 60);
    game->hud->insert(game->partialFeedback);

    std::weak_ptr<ContentMinigameMix> weak = game;
    game->touchListener_ = Value([weak](const Args& args) -> Args {
        auto self = weak.lock();
        if (!self || args.empty()) return {};
        return {Value(self->onTouch(args[0].tableOr()))};
    });
    return game;
}

// Called once to open the minigame and again by stirDone() after each graded stir. The index is
// advanced before the stir begins, so it counts the entries already begun; with no entries at all
// the minigame finishes at once.
void ContentMinigameMix::start() {
    if (entryIndex_ >= entries_.size()) {
        finishStirs(false);
        return;
    }
    ++entryIndex_;
    startPlayerInteraction();
}

// Clears what belongs to one stir, the error count, the measured centre and the recent points,
// before touches are let in.
void ContentMinigameMix::startPlayerInteraction() {
    grading_ = false;
    acumulatedError = 0;
    measuredCentre = centerPoint;
    recentPoints_.clear();
    std::weak_ptr<ContentMinigameMix> weak = std::static_pointer_cast<ContentMinigameMix>(shared_from_this());
    transitionTo(Value(guide), Table::of({{"alpha", 1},
                                          {"time", kGuideFadeMs},
                                          {"transition", "outQuad"},
                                          {"onComplete", Value([weak](const Args&) {
                                               auto self = weak.lock();
                                               // The fade may complete after grading has begun or
                                               // when touches are already taken; attaching then
                                               // would add a listener too many.
                                               if (!self || self->grading_ || self->takingTouches) return Args{};
                                               self->takingTouches = true;
                                               self->stirringCircle->addEventListener("touch", self->touchListener_);
                                               return Args{};
                                           })}}));
    // Samples are taken at half the configured check time, so 0.5 seconds gives one every 250 ms.
    // sample() has to use the same interval to get the speed right.
    const double interval = params.angularVelocityLoopCheckTime.value_or(0.5) / 2;
    startTimer(Value(kSampleTimer), interval * 1000, Value([weak](const Args&) {
                   if (auto self = weak.lock()) self->sample();
                   return Args{};
               }),
               0);
}

// The configured tolerance is widened by two thirds: with a correct speed of 200 and a tolerance
// of 30 the band is 50 wide on either side, so below 150 is slow, above 250 is fast, and both
// limits still count as right.
std::string ContentMinigameMix::speedStatus(double v) const {
    const double c = params.correctAngularVelocity.value_or(0);
    const double t = params.velocityTolerance.value_or(0) * 5 / 3;
    if (v < c - t) return "slow";
    if (v > c + t) return "fast";
    return "";
}

// With a perfect limit of 2 and a fail limit of 6, 2 errors give 1, 4 give 0.5, 6 give 0 and 7
// fail with -1. When both limits are equal one of the first two tests always answers, so the
// division by 0 is not reached.
double ContentMinigameMix::pointsForErrors(double e) const {
    const RecipesData::ResultThresholds limits = params.resultsForErrorAverage.value_or(RecipesData::ResultThresholds{});
    if (e > limits.failDiff) return -1;
    if (e <= limits.perfectDiff) return 1;
    return 1 - (e - limits.perfectDiff) / (limits.failDiff - limits.perfectDiff);
}

// Does nothing before the first touch, so the time a player takes to begin costs no errors. After
// that a resting or lifted finger is measured too, as a speed of 0.
void ContentMinigameMix::sample() {
    if (!lastTime || grading_) return;
    const double interval = params.angularVelocityLoopCheckTime.value_or(0.5) / 2;
    // The sum is net, in degrees: 60 within 0.25 seconds is 240 per second, while equal movements
    // back and forth cancel out. It is cleared so that the next sample sees its own interval only.
    const double v = deltaAngle / interval;
    deltaAngle = 0;
    const std::string status = speedStatus(v);
    // Counts samples in a row with the same fault. A sample at the right speed ends the run, and a
    // change from slow to fast begins a new one at 1.
    if (status.empty())
        prevPlayerStatus.reset();
    else if (prevPlayerStatus && prevPlayerStatus->status == status)
        ++prevPlayerStatus->count;
    else
        prevPlayerStatus = Run{status, 1};

    // A loop is switched only when the status differs from what is playing, so it is not restarted
    // by each sample. At the right speed the current loop goes on; with no finger down none is
    // started.
    if (touched) {
        if (status == "slow" && currentSound != kSlowLoop) {
            stopSoundEffect(kQuickLoop);
            playSoundEffect(kSlowLoop);
            currentSound = kSlowLoop;
        } else if (status == "fast" && currentSound != kQuickLoop) {
            playSoundEffect(kQuickLoop);
            stopSoundEffect(kSlowLoop);
            currentSound = kQuickLoop;
        }
    }

    // With a limit of 2 the third bad sample in a row is the first error, and each further one
    // adds another until the run ends. The limit thus forgives short slips.
    if (prevPlayerStatus && prevPlayerStatus->count > params.angularVelocityCheckMaxCount.value_or(0)) {
        ++acumulatedError;
        showPartialFeedBack("Too " + prevPlayerStatus->status + "!");
    } else {
        hidePartialFeedBack();
    }
}

bool ContentMinigameMix::onTouch(const TablePtr& event) {
    if (!event || !takingTouches || paused_ || grading_) return true;
    hand->setVisible(false);
    // Marks that stirring has begun; sample() looks only at whether it is set.
    if (!lastTime)
        if (auto* runtime = engine::Runtime::currentOrNull()) lastTime = runtime->clock().now();
    const std::string phase = event->get("phase").stringOr("");
    const Point at{event->get("x").numberOr(0), event->get("y").numberOr(0)};
    // A new touch starts its own list of points, so the jump from where the last finger lifted is
    // never measured as a turn.
    if (phase == "began") {
        touched = true;
        const int id = int(event->get("id").numberOr(0));
        stirringCircle->setFocus(id);
        focusedTouch_ = id;
        lastPoint = at;
        recentPoints_.assign(1, at);
    } else if (phase == "moved") {
        // A move without a known last point comes from a finger that stayed down over a pause. It
        // only sets the starting point and turns nothing.
        if (!lastPoint) {
            lastPoint = at;
            recentPoints_.assign(1, at);
            return true;
        }
        // The turn is measured about the centre used so far, before followCircle() may move it, so
        // both ends of the step share one centre. The rotation comes last because it can complete
        // the stir, and stop() then clears the points.
        const double d = turnAbout(measuredCentre, *lastPoint, at);
        deltaAngle += d;
        lastPoint = at;
        followCircle(at);
        aplyIngredientRotation(d);
    } else if (phase == "ended" || phase == "cancelled") {
        endTouch();
    }
    return true;
}

// Positive for a turn counter-clockwise on the screen, the way that stirs. From -170 to 170
// degrees the start becomes 190 and the turn 20; without the correction it would be -340.
double ContentMinigameMix::turnAbout(const Point& c, const Point& from, const Point& to) {
    double a = angleAbout(c, from), b = angleAbout(c, to);
    // Across the seam on the left of the centre.
    if (a > 90 && b < -90) b += 360;
    else if (a < -90 && b > 90) a += 360;
    return a - b;
}

// Returns a circle only when the points really describe one: at least three of them, not on a
// line, a radius large enough, little scatter and at least half a turn. For (100,0), (0,100),
// (-100,0) and (0,-100) the cubic sums are 0, so the centre is the mean (0,0) and the radius is
// the root of 40000 / 4, that is 100.
std::optional<ContentMinigameMix::Circle> ContentMinigameMix::fitCircle(const std::vector<Point>& points) {
    const std::size_t n = points.size();
    if (n < 3) return std::nullopt;
    // The algebraic least-squares circle, about the points' mean for a well-conditioned sum.
    double mx = 0, my = 0;
    for (const Point& p : points) {
        mx += p.x;
        my += p.y;
    }
    mx /= double(n);
    my /= double(n);
    double suu = 0, suv = 0, svv = 0, suuu = 0, svvv = 0, suvv = 0, svuu = 0;
    for (const Point& p : points) {
        const double u = p.x - mx, v = p.y - my;
        suu += u * u;
        suv += u * v;
        svv += v * v;
        suuu += u * u * u;
        svvv += v * v * v;
        suvv += u * v * v;
        svuu += v * u * u;
    }
    // The limit grows with the points' extent, since both sides are of the fourth power of a
    // length. The negated comparison also turns away a NaN, as does the radius test below.
    const double det = suu * svv - suv * suv;
    // Points on a line (or on one spot) make no circle.
    if (!(det > 1e-9 * (suu + svv) * (suu + svv))) return std::nullopt;
    // Solves the two linear equations for the centre relative to the mean; the mean is added back
    // in the result.
    const double bu = (suuu + suvv) / 2, bv = (svvv + svuu) / 2;
    const double uc = (bu * svv - bv * suv) / det, vc = (bv * suu - bu * suv) / det;
    const Circle circle{{mx + uc, my + vc}, std::sqrt(uc * uc + vc * vc + (suu + svv) / double(n))};
    if (!(circle.radius >= kMinRadius)) return std::nullopt;
    // The scatter is the root mean square distance from the circle, at most 20 for a radius of
    // 100. The sweep keeps its sign, so going back and forth on a short arc does not add up to
    // half a turn.
    double spread = 0, sweep = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double off = std::hypot(points[i].x - circle.centre.x, points[i].y - circle.centre.y) - circle.radius;
        spread += off * off;
        if (i > 0) sweep += turnAbout(circle.centre, points[i - 1], points[i]);
    }
    if (std::sqrt(spread / double(n)) > kMaxSpreadShare * circle.radius) return std::nullopt;
    if (std::abs(sweep) < kFitSweep) return std::nullopt;
    return circle;
}

// Keeps the measured centre on the circle the finger actually draws. About the guide's centre, a
// steady stir beside it would seem to speed up and slow down with each turn.
void ContentMinigameMix::followCircle(const Point& at) {
    recentPoints_.push_back(at);
    // Only the last turn about the centre in use is kept.
    double sweep = 0;
    std::size_t first = 0;
    // Walks from the newest point backwards until a full turn is covered. The list holds at least
    // the point just added, so the start index cannot fall below 0.
    for (std::size_t i = recentPoints_.size() - 1; i > 0; --i) {
        sweep += turnAbout(measuredCentre, recentPoints_[i - 1], recentPoints_[i]);
        if (std::abs(sweep) >= 360) {
            first = i - 1;
            break;
        }
    }
    if (recentPoints_.size() - first > kMaxRecentPoints) first = recentPoints_.size() - kMaxRecentPoints;
    if (first > 0) recentPoints_.erase(recentPoints_.begin(), recentPoints_.begin() + std::ptrdiff_t(first));
    // A list that was cut always goes on to the fit, as it holds a full turn or the greatest
    // number of points.
    if (first == 0 && std::abs(sweep) < kFitSweep) return; // not yet half a turn: the centre stays
    const std::optional<Circle> own = fitCircle(recentPoints_);
    const double offset = own ? std::hypot(own->centre.x - centerPoint.x, own->centre.y - centerPoint.y) : 0;
    // For a radius of 100 a centre 40 away from the guide's is taken over; one 60 away, or no
    // circle at all, falls back to the guide's centre.
    if (!own || offset > kMaxOffsetShare * own->radius || offset <= kOnGuide)
        measuredCentre = centerPoint;
    else
        measuredCentre = own->centre;
}

// Ends a touch for a lift, a cancel, a pause, the grading and the stop alike. The focus is given
// up only if the circle still holds it, and the points go so that two strokes are never joined.
// The measured centre stays for the next touch.
void ContentMinigameMix::endTouch() {
    stopLoops();
    touched = false;
    if (focusedTouch_) {
        if (auto* runtime = engine::Runtime::currentOrNull(); runtime && runtime->focusOf(*focusedTouch_) == stirringCircle)
            runtime->setFocus(nullptr, *focusedTouch_);
        focusedTouch_.reset();
    }
    lastPoint.reset();
    recentPoints_.clear();
}

void ContentMinigameMix::stopLoops() {
    stopSoundEffect(kSlowLoop);
    stopSoundEffect(kQuickLoop);
    // Forgetting the name lets sample() start the same loop again with the next touch.
    currentSound.clear();
}

// Turning backwards neither rotates nor unmixes the pictures, though the caller has already
// counted it into the speed. The rotation falls as the guide's does, so food and guide turn the
// same way.
void ContentMinigameMix::aplyIngredientRotation(double d) {
    if (!(d > 0) || grading_) return;
    rotationGroup->setRotation(rotationGroup->rotation() - d);
    totalAlpha += alphaRateForAngle * d;
    // The sum can pass 1 with the last step, so the alpha is capped; reaching 1 ends the stir.
    mixedPicture->setAlpha(std::min(1.0, totalAlpha));
    if (totalAlpha >= 1) stop();
}

// `grading_` is set first, so a second call returns and late touches, samples and the guide's fade
// do nothing more.
void ContentMinigameMix::stop() {
    if (grading_) return;
    grading_ = true;
    stopLoops();
    const double points = Minigames::applyResultRule(step.get(), pointsForErrors(acumulatedError));
    guide->setAlpha(0);
    stopTimer(Value(kSampleTimer));
    takingTouches = false;
    stirringCircle->removeEventListener("touch", touchListener_);
    endTouch();

    std::weak_ptr<ContentMinigameMix> weak = std::static_pointer_cast<ContentMinigameMix>(shared_from_this());
    // The rest runs in a chain: the warning slides out, the grade word shows, then stirDone()
    // takes the points. Each link checks `active`, so a minigame that has been left does not go on
    // to the next stir.
    hidePartialFeedBack([weak, points] {
        auto self = weak.lock();
        if (!self || !self->active) return;
        self->hud->showGradeWord(points, MinigameHud::AfterGrade::EndStrip, [weak, points] {
            if (auto me = weak.lock(); me && me->active) me->stirDone(points);
        });
    });
}

// A failed stir ends the minigame at once and drops the entries still to come.
void ContentMinigameMix::stirDone(double points) {
    if (points == -1) {
        finishStirs(true);
        return;
    }
    results_.push_back(points);
    start();
}

// Stirs of 1 and 0.5 give 0.75. A failure or an empty list gives -1, which the step may replace
// with the points it reports for that case.
void ContentMinigameMix::finishStirs(bool failed) {
    stopLoops();
    double points = -1;
    if (!failed && !results_.empty())
        points = std::accumulate(results_.begin(), results_.end(), 0.0) / double(results_.size());
    if (points == -1 && step) points = step->reportedPoints(points);
    finish(points);
}

void ContentMinigameMix::showPartialFeedBack(const std::string& text) {
    if (partialFeedbackText) partialFeedbackText->removeSelf();
    partialFeedbackText = qv::QVStyle::newText(
        Table::of({{"label", text}, {"style", "PartialFeedbackLabel"}, {"styleSheet", Value(stylesheet())}}));
    // Inserted before the slide is set up, because the target position depends on the width of the
    // new words.
    if (partialFeedbackText) partialFeedback->insert(partialFeedbackText);
    hud->transitionTo(Value(partialFeedback),
                      Table::of({{"x", warningShownX(*partialFeedback)}, {"time", kWarningSlideMs}, {"transition", "outBack"}}),
                      Value(kWarningSlide));
}

// Also called by each sample that calls for no warning, then without a continuation. stop() relies
// on the completion to go on to the grade word.
void ContentMinigameMix::hidePartialFeedBack(std::function<void()> onComplete) {
    TablePtr slide = Table::of({{"x", warningHiddenX()}, {"time", kWarningSlideMs}, {"transition", "inBack"}});
    if (onComplete)
        slide->set("onComplete", Value([onComplete](const Args&) {
                       onComplete();
                       return Args{};
                   }));
    hud->transitionTo(Value(partialFeedback), slide, Value(kWarningSlide));
}

void ContentMinigameMix::kindStop() {
    stopLoops();
    takingTouches = false;
    stirringCircle->removeEventListener("touch", touchListener_);
    endTouch();
}

// Gives up the touch as well as ignoring new ones, so a finger lifted during the pause leaves no
// loop playing and no point behind.
void ContentMinigameMix::kindPause() {
    paused_ = true;
    endTouch();
}

void ContentMinigameMix::kindResume() {
    paused_ = false;
}

void ContentMinigameMix::registerModules(qv::ModuleRegistry& registry) {
    Minigames::registerContentModule<ContentMinigameMix>(registry, modulePath());
    const std::string folder = paths().minigameMixContentPath;
    Minigames::registerConstantsModule(registry, folder + "ContentMinigameConstants", false);
    // The sheet is built when the module is loaded, not when it is registered.
    registry.registerModule(folder + "MinigameStylesheet", [](const std::string&) { return Value(stylesheet()); });
}

} // namespace game
