// The gauges played as a person plays them: by the picture alone. Every step here reads the
// drawn headless frames, never the objects' fields: the value marker (the white arrow), the place
// to aim for (the plain green middle of the bar's gradient) and the goal arrow (yellow) are found
// by their colours in the part of the screen where the gauge stands, followed over the step, and
// the player acts when the drawn marker reaches the drawn target. The marker must move the way
// the gauge says (left to right on a flat bar, bottom to top on an upright one), the goal arrow
// must stand by the green middle, and the grade must be the best one. The timing dial is read
// the same way (its needle against its green wedge), a slice guide by its drawn dashes (a
// stroke along the drawn line must be the cut it asks for), the stirring guide by its arrow
// (stirring the way and at the speed the arrow turns must be perfect), and the dip's clock by
// its colour (a last piece let go while it shows the best grade's colour gets the best grade).

#include "engine/display/Renderer.hpp"
#include "game/RecipesData/RecipeLoader.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameDip/ContentMGDip.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameHold/ContentMinigameHold.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameHold/HoldHud.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameMix/ContentMinigameMix.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameSlice/ContentMinigameSlice.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameTimingBar/ContentMGTimingBar.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameTurnOff/ContentMinigameTurnOff.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameTurnOff/TurnOffHud.hpp"
#include "game/Screens/ContentMinigames/ContentMinigameTurnOff/TurnOffUtensil.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "tests/game/Screens/ContentMinigames/MinigameKindsFixture.hpp"
#include "tests/support/ScreenTexts.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::Point;
using testsupport::Frame;
namespace rd = game::RecipesData;

struct Rgb {
    int r, g, b;
};

constexpr Rgb kMarkerWhite{255, 255, 255};
constexpr Rgb kAimGreen{79, 178, 74};
constexpr Rgb kGoalYellow{240, 191, 42};
constexpr Rgb kBarFrame{150, 100, 60};
constexpr Rgb kDialRed{217, 72, 59};

/// A part of the picture, in pixels: x0 <= x < x1, y0 <= y < y1.
struct Box {
    int x0, y0, x1, y1;
};

bool near(const std::array<std::uint8_t, 4>& p, Rgb c, int tolerance) {
    return std::abs(p[0] - c.r) <= tolerance && std::abs(p[1] - c.g) <= tolerance && std::abs(p[2] - c.b) <= tolerance;
}

/// The pixels of `box` near a colour: how many, their mean position and the box around them.
struct Patch {
    int count = 0;
    Point mean;
    Box extent{0, 0, 0, 0};
};

using PixelTest = std::function<bool(const std::array<std::uint8_t, 4>&)>;

Patch patchOf(const Frame& f, Box box, const PixelTest& wanted) {
    Patch p;
    double sx = 0, sy = 0;
    p.extent = {box.x1, box.y1, box.x0, box.y0};
    for (int y = std::max(0, box.y0); y < std::min(f.height, box.y1); ++y)
        for (int x = std::max(0, box.x0); x < std::min(f.width, box.x1); ++x)
            if (wanted(f.at(x, y))) {
                sx += x;
                sy += y;
                ++p.count;
                p.extent = {std::min(p.extent.x0, x), std::min(p.extent.y0, y), std::max(p.extent.x1, x + 1),
                            std::max(p.extent.y1, y + 1)};
            }
    if (p.count) p.mean = {sx / p.count, sy / p.count};
    return p;
}

Patch patchOf(const Frame& f, Box box, Rgb colour, int tolerance) {
    return patchOf(f, box, [colour, tolerance](const std::array<std::uint8_t, 4>& p) { return near(p, colour, tolerance); });
}

/// The needle's red, lit or shaded: darker and deeper than the dial's red ends.
bool needleRed(const std::array<std::uint8_t, 4>& p) {
    return p[0] > 100 && p[1] < 62 && p[2] < 50 && p[0] - p[1] > 60;
}

/// Where the pixels of `box` near `colour` lie on average, when there are at least `least`.
std::optional<Point> centroid(const Frame& f, Box box, Rgb colour, int tolerance = 24, int least = 8) {
    const Patch p = patchOf(f, box, colour, tolerance);
    if (p.count < least) return std::nullopt;
    return p.mean;
}

/// A gauge seen on one frame: the marker, the green middle and the goal arrow, where found.
struct Reading {
    std::optional<Point> marker, aim, goal;
};

/// Whether the clock in the top-left corner is drawn in the colour of the best grade: its
/// wedges, shaded by their outlines, read as a deep green (the next grade's are blue).
bool clockShowsPerfect(const Frame& f) {
    const Patch green = patchOf(f, {0, 0, 90, 90}, [](const std::array<std::uint8_t, 4>& p) {
        return p[1] > 60 && p[1] > 2 * p[0] && p[1] > 3 * p[2];
    });
    return green.count >= 60;
}

class GaugeReadingTest : public gametest::MinigameKindsFixture {
protected:
    /// The frame now drawn.
    Frame look() {
        engine::Runtime& runtime = driver->runtime();
        if (!renderer_)
            renderer_ = engine::Renderer::headless(runtime.metrics().pixelWidth(), runtime.metrics().pixelHeight());
        renderer_->render(runtime);
        return Frame::of(*renderer_);
    }
    /// A pixel of the picture as a content point (where a finger on it touches).
    Point content(Point pixel) { return engine::contentToPixels(driver->runtime()).inverted().apply(pixel); }

    /// The bar is where its green middle is, inside the bar's frame; the marker is the pure
    /// white on the bar (the wall's tiles are nearly white), and the goal arrow is told from the
    /// gradient's own yellow by where it stands: it reaches out of the fill, on its side of it.
    static Reading read(const Frame& f, Box where, int axis) {
        Reading r;
        // The bar is what its wooden frame surrounds (a green bowl behind it is not the bar).
        const Patch frame = patchOf(f, where, kBarFrame, 8);
        if (frame.count < 40) return r;
        const Box& e = frame.extent;
        // Its length runs along `axis`; its green is looked for along its middle line, inside
        // the frame's rounded ends, so that nothing beside the bar counts.
        auto box = [axis](int along0, int across0, int along1, int across1) {
            return axis == 0 ? Box{along0, across0, along1, across1} : Box{across0, along0, across1, along1};
        };
        const int a0 = (axis == 0 ? e.x0 : e.y0) + 6, a1 = (axis == 0 ? e.x1 : e.y1) - 6;
        const int c0 = axis == 0 ? e.y0 : e.x0, c1 = axis == 0 ? e.y1 : e.x1, middle = (c0 + c1) / 2;
        const Patch green = patchOf(f, box(a0, middle - 4, a1, middle + 4), kAimGreen, 24);
        if (green.count < 8) return r;
        r.aim = green.mean;
        r.marker = centroid(f, box(a0, c0 + 4, a1, c1 - 4), kMarkerWhite, 2);
        // Beyond the fill (16 either side of the middle line), on the goal arrow's side.
        r.goal = axis == 0 ? centroid(f, box(a0, c0, a1, middle - 17), kGoalYellow, 30, 4)
                           : centroid(f, box(a0, middle + 17, a1, c1), kGoalYellow, 30, 4);
        return r;
    }
    void nextFrame() { driver->wait(driver->runtime().frameMs()); }

    /// The part of the screen where the flat bar stands: a person looks at the bottom of it.
    Box flatBar(const Frame& f) const { return {0, f.height - 60, f.width, f.height}; }
    /// The part where the upright bar stands: the left edge.
    Box uprightBar(const Frame& f) const { return {0, 30, 60, f.height}; }

    /// Follows the gauge frame by frame, as `reader` sees it, until its marker, moving along
    /// `axis` (0: x, 1: y) in the direction `sign`, reaches the green middle; then `act` runs. Checks on the way that the
    /// marker moves that way and that the goal arrow stands by the green middle. Gives whether
    /// the player acted.
    bool aimAndAct(const std::function<Reading(const Frame&)>& reader, int axis, int sign,
                   const std::function<void()>& act, double maxMs = 8000) {
        auto along = [axis](Point p) { return axis == 0 ? p.x : p.y; };
        std::vector<double> seen;
        std::optional<double> aim;
        goalSeen = false;
        for (double t = 0; t <= maxMs; t += driver->runtime().frameMs()) {
            const Frame f = look();
            const Reading r = reader(f);
            if (r.marker && r.aim) {
                // The green middle is noted while the marker is away from it (passing over it, the
                // marker hides some of its green).
                const bool away = std::abs(along(*r.marker) - along(*r.aim)) > 20;
                if (!aim && away) aim = along(*r.aim);
                if (aim) {
                    seen.push_back(along(*r.marker));
                    if (r.goal && away) {
                        EXPECT_NEAR(along(*r.goal), *aim, 3) << "the goal arrow is away from the green middle";
                        goalSeen = true;
                    }
                    if (sign * (along(*r.marker) - *aim) >= -1) {
                        markerPath = seen;
                        act();
                        return true;
                    }
                }
            }
            nextFrame();
        }
        markerPath = seen;
        return false;
    }

    /// The marker's positions must run in `sign`'s direction, give or take `jitter` pixels a
    /// frame, and it must have travelled.
    void expectMoved(int sign, double jitter = 0.5, double travel = 40) {
        ASSERT_GE(markerPath.size(), 10u) << "the marker was seen on too few frames";
        for (std::size_t i = 1; i < markerPath.size(); ++i)
            ASSERT_GE(sign * (markerPath[i] - markerPath[i - 1]), -jitter) << "frame " << i << " moved backwards";
        EXPECT_GT(sign * (markerPath.back() - markerPath.front()), travel) << "the marker hardly moved: seen on " << markerPath.size()
                                                                   << " frames from " << markerPath.front();
    }

    bool gradedWith(const char* word, double maxMs = 600) {
        return waitUntil([&] { return driver->expect(word).ok; }, maxMs);
    }

    /// A shipped recipe's step by its name.
    rd::MinigameStepPtr shippedStep(const std::string& recipe, const std::string& stepName) {
        qv::ModuleRegistry registry;
        rd::registerRecipeScripts(registry);
        rd::RecipeScriptPtr script = rd::loadRecipeScript(game::paths().recipeDataPath + recipe, {}, registry);
        for (const rd::MinigameStepPtr& step : script->minigames)
            if (step->minigameName == stepName) return step;
        ADD_FAILURE() << recipe << " has no step " << stepName;
        return nullptr;
    }

    /// Loads a turn-off appliance: drags what waits on the wall into it until it switches on.
    bool load(game::ContentMinigameTurnOff& game) {
        for (int i = 0; i < 8; ++i) {
            if (!waitUntil([&] { return game.turnOffHud->switchedOn || game.ingredientLatchable; }, 4000)) return false;
            if (game.turnOffHud->switchedOn) return true;
            if (!settled([&] { return game.ingredientLatchable; })) continue;
            const Point into = game.utensil->localToContent(game.utensil->loadPoint.x, game.utensil->loadPoint.y);
            dragTo([&] { return game.ingredientLatchable; }, into,
                   [&] { return game.turnOffHud->switchedOn || game.ingredientLatchable == nullptr; }, 4000);
        }
        return game.turnOffHud->switchedOn;
    }

    /// With the finger held still, watches the clock frame by frame: when not `early`, until the
    /// frame it leaves the best grade's colour, noting how long that took in `heldMs`; when
    /// `early`, until three frames before that, checking it still shows the best grade's colour.
    void holdWatchingTheClock(bool early, double& heldMs) {
        const double frameMs = driver->runtime().frameMs();
        double held = 0;
        for (; held < 30000; held += frameMs) {
            nextFrame();
            const bool perfect = clockShowsPerfect(look());
            if (early ? held + 3 * frameMs >= heldMs : !perfect) {
                if (early) {
                    EXPECT_TRUE(perfect) << "the clock no longer shows Perfect";
                }
                break;
            }
        }
        if (!early) heldMs = held;
    }
    /// The step's grade: the best one when the player acted `early`, a lower one otherwise; then
    /// the step is cleared away.
    void expectTheBestGradeOnlyIfEarly(bool early) {
        ASSERT_TRUE(waitUntil([&] { return !ended.empty(); }, 5000));
        if (early)
            EXPECT_DOUBLE_EQ(ended[0], 1);
        else
            EXPECT_LT(ended[0], 1);
        stack->popAllContents();
        driver->wait(20);
    }

    bool goalSeen = false;
    std::vector<double> markerPath;

private:
    std::unique_ptr<engine::Renderer> renderer_;
};

TEST_F(GaugeReadingTest, ATapWhenTheFlatBarsMarkerReachesTheGreenMiddleIsPerfect) {
    struct Case {
        const char* recipe;
        const char* step;
    };
    const Case cases[] = {{"FriedEgg", "Fry egg"},           {"HotDog", "Cook sauce"},
                          {"RosemaryFries", "Fry potatoes"},  {"PeanutButterBread", "Bake recipe"},
                          {"CarrotAppleBlendedJuice", "Mix ingredients"}, {"WhiteCake", "Mix batter"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.recipe) + " " + c.step);
        rd::MinigameStepPtr step = shippedStep(c.recipe, c.step);
        ASSERT_TRUE(step);
        ended.clear();
        auto game = pushKind<game::ContentMinigameTurnOff>(step);
        ASSERT_TRUE(game);
        const Point centre = content({240, 160});
        // Every element of the step is loaded and cooked on its own bar.
        ASSERT_FALSE(game->elements.empty());
        for (std::size_t element = 0; element < game->elements.size(); ++element) {
            SCOPED_TRACE(element);
            ASSERT_TRUE(load(*game));
            ASSERT_TRUE(aimAndAct([this](const Frame& f) { return read(f, flatBar(f), 0); }, 0, 1,
                                  [&] { driver->tap(centre.x, centre.y); }))
                << "the marker never reached the green middle";
            expectMoved(1);
            EXPECT_TRUE(goalSeen) << "no goal arrow by the green middle";
            EXPECT_TRUE(gradedWith("Perfect"));
        }
        waitUntil([&] { return !ended.empty(); }, 5000);
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_DOUBLE_EQ(ended[0], 1);
        stack->popAllContents();
        driver->wait(20);
    }
}

TEST_F(GaugeReadingTest, ALiftWhenTheUprightBarsMarkerReachesTheGreenMiddleIsPerfectForEveryGoal) {
    // The season step of the first recipe, and goals low and high on the scale.
    std::vector<rd::MinigameStepPtr> steps{shippedStep("FriedEgg", "Season egg"), holdStep({30}), holdStep({85})};
    for (const rd::MinigameStepPtr& step : steps) {
        ASSERT_TRUE(step);
        SCOPED_TRACE(step->minigameName);
        auto hold = pushKind<game::ContentMinigameHold>(step);
        ASSERT_TRUE(hold);
        ASSERT_TRUE(waitUntil([&] { return hold->holdHud->touchAttached; }, 3000));
        const Point finger = content({240, 200});
        driver->touch("began", finger.x, finger.y, 0);
        ASSERT_TRUE(aimAndAct([this](const Frame& f) { return read(f, uprightBar(f), 1); }, 1, -1,
                              [&] { driver->touch("ended", finger.x, finger.y, 0); }))
            << "the marker never reached the green middle";
        expectMoved(-1);
        EXPECT_TRUE(goalSeen) << "no goal arrow by the green middle";
        EXPECT_TRUE(gradedWith("Perfect"));
        stack->popAllContents();
        driver->wait(20);
    }
}

TEST_F(GaugeReadingTest, ATapWhenTheDialsNeedleStandsOnItsGreenWedgeIsPerfect) {
    rd::MinigameStepPtr step = shippedStep("FriedEgg", "Break egg");
    ASSERT_TRUE(step);
    auto game = pushKind<game::ContentMGTimingBar>(step);
    ASSERT_TRUE(game);
    // The dial is the half disc at the bottom of the screen, red at both ends; its green wedge
    // must be seen at a glance, and its needle swings from the left.
    auto dial = [](const Frame& f) {
        Reading r;
        const Patch red = patchOf(f, {0, f.height - 110, f.width, f.height}, kDialRed, 10);
        if (red.count < 200) return r;
        // The red ends lie on the dial's flat edge: the half disc rises half its width above it.
        const Box disc{red.extent.x0, red.extent.y1 - (red.extent.x1 - red.extent.x0) / 2 - 2, red.extent.x1,
                       red.extent.y1};
        const Patch green = patchOf(f, disc, kAimGreen, 24);
        EXPECT_GE(green.extent.x1 - green.extent.x0, 16) << "the green wedge is too narrow to see";
        if (green.count < 8) return r;
        r.aim = green.mean;
        // The needle's tip, its topmost rows, is followed once it stands clear above the red ends
        // (whose rim, blended with the dial's outline, is as deep a red as the needle).
        const Patch needle = patchOf(f, disc, needleRed);
        if (needle.count >= 20 && needle.extent.y0 < red.extent.y0 - 6)
            r.marker = patchOf(f, {disc.x0, needle.extent.y0, disc.x1, needle.extent.y0 + 4}, needleRed).mean;
        return r;
    };
    const Point centre = content({240, 160});
    ASSERT_TRUE(aimAndAct(dial, 0, 1, [&] { driver->tap(centre.x, centre.y); }, 6000))
        << "the needle never reached the green wedge";
    expectMoved(1, 0.5, 15);
    EXPECT_TRUE(gradedWith("Perfect"));
    ASSERT_TRUE(waitUntil([&] { return !ended.empty(); }, 6000));
    EXPECT_DOUBLE_EQ(ended[0], 1);
}

/// A slice guide as drawn: the run of pure white dashes between its two end dots.
struct DrawnGuide {
    Point from, to;
};

/// Two patches taken as one.
Patch joined(const Patch& a, const Patch& b) {
    if (!a.count) return b;
    if (!b.count) return a;
    Patch p;
    p.count = a.count + b.count;
    p.mean = {(a.mean.x * a.count + b.mean.x * b.count) / p.count,
              (a.mean.y * a.count + b.mean.y * b.count) / p.count};
    p.extent = {std::min(a.extent.x0, b.extent.x0), std::min(a.extent.y0, b.extent.y0),
                std::max(a.extent.x1, b.extent.x1), std::max(a.extent.y1, b.extent.y1)};
    return p;
}

std::optional<DrawnGuide> drawnGuide(const Frame& f) {
    // Everywhere below the instruction strip but the clock's corner, whose face is white too: a
    // long guide reaches up beside the clock.
    constexpr int kStripBottom = 36, kClockCorner = 86;
    const Patch white = joined(patchOf(f, {kClockCorner, kStripBottom, f.width, f.height}, kMarkerWhite, 2),
                               patchOf(f, {0, kClockCorner, kClockCorner, f.height}, kMarkerWhite, 2));
    if (white.count < 30) return std::nullopt;
    const Box& e = white.extent;
    // The dots' white middles reach 4 pixels either side of the line's ends.
    if (e.x1 - e.x0 >= e.y1 - e.y0) return DrawnGuide{{e.x0 + 4.0, white.mean.y}, {e.x1 - 5.0, white.mean.y}};
    return DrawnGuide{{white.mean.x, e.y0 + 4.0}, {white.mean.x, e.y1 - 5.0}};
}

/// The guide as a person reads it: once its drawing has stood still for two frames (the
/// ingredient has slid in); none when no still guide shows within 3 s or the step has ended.
class SteadyGuideReader {
public:
    SteadyGuideReader(std::function<Frame()> look, std::function<void()> next, double frameMs)
        : look_(std::move(look)), next_(std::move(next)), frameMs_(frameMs) {}
    std::optional<DrawnGuide> operator()(const game::ContentMinigameSlice& game) const {
        std::optional<DrawnGuide> last;
        for (double t = 0; t < 3000 && !game.graded; t += frameMs_) {
            const std::optional<DrawnGuide> seen = drawnGuide(look_());
            if (seen && last && std::abs(seen->from.x - last->from.x) < 0.5 &&
                std::abs(seen->from.y - last->from.y) < 0.5 && std::abs(seen->to.x - last->to.x) < 0.5 &&
                std::abs(seen->to.y - last->to.y) < 0.5)
                return seen;
            last = seen;
            next_();
        }
        return std::nullopt;
    }

private:
    std::function<Frame()> look_;
    std::function<void()> next_;
    double frameMs_;
};

/// Every step of kind `Step` in the shipped recipes, named "recipe / step".
template <typename Step>
std::vector<std::pair<std::string, rd::MinigameStepPtr>> shippedSteps() {
    qv::ModuleRegistry registry;
    rd::registerRecipeScripts(registry);
    std::vector<std::pair<std::string, rd::MinigameStepPtr>> found;
    for (const rd::RecipeScriptEntry& entry : rd::recipeScriptEntries()) {
        rd::RecipeScriptPtr script =
            rd::loadRecipeScript(game::paths().recipeDataPath + entry.name, {}, registry);
        for (const rd::MinigameStepPtr& step : script->minigames)
            if (step->is<Step>())
                found.emplace_back(std::string(entry.name) + " / " + step->minigameName, step);
    }
    return found;
}

TEST_F(GaugeReadingTest, AStrokeAlongEveryDrawnSliceGuideIsTheCutItAsksFor) {
    const auto steps = shippedSteps<rd::SliceStep>();
    ASSERT_GT(steps.size(), 20u);
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        ended.clear();
        auto game = pushKind<game::ContentMinigameSlice>(step);
        ASSERT_TRUE(game);
        const SteadyGuideReader steadyGuide([this] { return look(); }, [this] { nextFrame(); },
                                            driver->runtime().frameMs());
        int cuts = 0;
        for (int guide = 0; guide < 60 && !game->graded; ++guide) {
            const std::optional<DrawnGuide> seen = steadyGuide(*game);
            if (!seen) break;
            const auto before = game->guideLine;
            const Point from = content(seen->from), to = content(seen->to);
            driver->drag(from.x, from.y, to.x, to.y, 200);
            EXPECT_NE(game->guideLine, before)
                << "the stroke along the line drawn from (" << seen->from.x << ", " << seen->from.y
                << ") to (" << seen->to.x << ", " << seen->to.y << ") was refused; guide " << guide;
            if (game->guideLine == before) break;
            ++cuts;
        }
        // Every guide of the step was seen and cut: none was skipped for want of a readable line.
        std::size_t guides = 0;
        for (const rd::SliceItem& item : step->as<rd::SliceStep>().stepsOrDefault())
            guides += item.slicesOrDefault().size();
        EXPECT_EQ(std::size_t(cuts), guides);
        ASSERT_TRUE(waitUntil([&] { return !ended.empty(); }, 8000));
        EXPECT_GE(ended[0], 0);
        if (name.rfind("HotDog", 0) == 0) {
            EXPECT_DOUBLE_EQ(ended[0], 1) << "cut at a player's pace";
        }
        stack->popAllContents();
        driver->wait(20);
    }
}

/// The stirring guide's arrow as drawn: the pure white on the ring about the screen's middle
/// where the arrow circles. Gives its angle, counterclockwise from the right, in degrees.
std::optional<double> guideArrowAngle(const Frame& f) {
    const Point middle{f.width / 2.0, f.height / 2.0};
    constexpr double kInner = 85, kOuter = 125;
    const Patch white = patchOf(
        f, {int(middle.x - kOuter), int(middle.y - kOuter), int(middle.x + kOuter), int(middle.y + kOuter)},
        [&](const std::array<std::uint8_t, 4>& p) { return near(p, kMarkerWhite, 2); });
    if (white.count < 20) return std::nullopt;
    const double dx = white.mean.x - middle.x, dy = white.mean.y - middle.y, r = std::hypot(dx, dy);
    if (r < kInner || r > kOuter) return std::nullopt;
    return std::atan2(-dy, dx) * 180 / std::numbers::pi;
}

TEST_F(GaugeReadingTest, StirringTheWayAndAtTheSpeedTheGuideArrowTurnsIsPerfect) {
    // The narrowest band of the shipped mix steps: 5 degrees a second either side of the target.
    const auto steps = shippedSteps<rd::MixStep>();
    ASSERT_FALSE(steps.empty());
    for (const auto& [name, step] : steps) {
        if (step->as<rd::MixStep>().velocityTolerance.value_or(0) > 3) continue;
        SCOPED_TRACE(name);
        ended.clear();
        auto game = pushKind<game::ContentMinigameMix>(step);
        ASSERT_TRUE(game);
        // The arrow is followed for a second and a half once it has come in whole.
        std::vector<double> angles;
        const double frameMs = driver->runtime().frameMs();
        for (double t = 0; t < 5000 && angles.size() < 90; t += frameMs) {
            const std::optional<double> angle = guideArrowAngle(look());
            if (angle) {
                double a = *angle;
                while (!angles.empty() && a - angles.back() > 180)
                    a -= 360;
                while (!angles.empty() && a - angles.back() < -180)
                    a += 360;
                angles.push_back(a);
            } else {
                ASSERT_TRUE(angles.empty()) << "the arrow went out of sight";
            }
            nextFrame();
        }
        ASSERT_EQ(angles.size(), 90u) << "the guide arrow was not seen";
        const double turned = angles.back() - angles.front();
        // A person reads the speed off the arrow and stirs the way it turns and points.
        EXPECT_GT(turned, 0) << "the arrow turns clockwise";
        const double speed = std::abs(turned) / ((angles.size() - 1) * frameMs / 1000);
        const double turns = 8;
        driver->circle(240, 160, 100, turned > 0 ? turns : -turns, turns * 360 / speed * 1000);
        ASSERT_TRUE(waitUntil([&] { return !ended.empty(); }, 4000));
        EXPECT_DOUBLE_EQ(ended[0], 1) << "read " << speed << " degrees a second";
        stack->popAllContents();
        driver->wait(20);
    }
}

} // namespace

namespace {


} // namespace

TEST_F(GaugeReadingTest, LettingTheLastPieceGoInTheDipWhileTheClockShowsPerfectIsPerfect) {
    // Two dips, then the last piece is held over the bowl while the clock is watched: let go on
    // the first frame the clock has left the best grade's colour, the grade is not the best; let
    // go a little earlier, while it still shows it, the grade is the best.
    double heldMs = 0;
    for (const bool early : {false, true}) {
        SCOPED_TRACE(early ? "let go while the clock shows Perfect" : "let go once the clock has turned");
        ended.clear();
        auto dip = pushKind<game::ContentMGDip>(dipStep(3));
        ASSERT_TRUE(dip);
        for (int i = 0; i < 2; ++i) {
            auto offered = (settled([&] { return dip->dipIngredient; }), dip->dipIngredient);
            ASSERT_TRUE(dragTo([&] { return dip->dipIngredient; }, {240, 250},
                               [&] { return dip->dipIngredient != offered; }));
            ASSERT_TRUE(waitUntil([&] { return dip->dipIngredient != offered && dip->dipIngredient; }, 3000));
        }
        const auto spot = settled([&] { return dip->dipIngredient; });
        ASSERT_TRUE(spot);
        driver->touch("began", spot->x, spot->y, 0);
        driver->touch("moved", 240, 250, 0);
        holdWatchingTheClock(early, heldMs);
        driver->touch("ended", 240, 250, 0);
        expectTheBestGradeOnlyIfEarly(early);
    }
}

TEST_F(GaugeReadingTest, TheLastCutMadeWhileTheSliceClockShowsPerfectIsPerfect) {
    // Every guide but the last is cut at once; the last stroke is drawn and held on the end dot
    // while the clock is watched: let go on the frame the clock leaves the best grade's colour,
    // the grade is below the best; three frames earlier, while it shows it, the best.
    rd::MinigameStepPtr step = shippedStep("HotDog", "Slice bread");
    ASSERT_TRUE(step);
    std::size_t guides = 0;
    for (const rd::SliceItem& item : step->as<rd::SliceStep>().stepsOrDefault())
        guides += item.slicesOrDefault().size();
    double heldMs = 0;
    for (const bool early : {false, true}) {
        SCOPED_TRACE(early ? "let go while the clock shows Perfect" : "let go once the clock has turned");
        ended.clear();
        auto game = pushKind<game::ContentMinigameSlice>(step);
        ASSERT_TRUE(game);
        const SteadyGuideReader steadyGuide([this] { return look(); }, [this] { nextFrame(); },
                                            driver->runtime().frameMs());
        for (std::size_t guide = 0; guide < guides; ++guide) {
            const std::optional<DrawnGuide> seen = steadyGuide(*game);
            ASSERT_TRUE(seen);
            const Point from = content(seen->from), to = content(seen->to);
            if (guide + 1 < guides) {
                driver->drag(from.x, from.y, to.x, to.y, 200);
                continue;
            }
            driver->touch("began", from.x, from.y, 0);
            driver->touch("moved", to.x, to.y, 0);
            holdWatchingTheClock(early, heldMs);
            driver->touch("ended", to.x, to.y, 0);
        }
        expectTheBestGradeOnlyIfEarly(early);
    }
}
