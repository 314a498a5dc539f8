#pragma once
// Small operations the game's screens, heads-up displays, minigames and recipe scripts share:
// the grade word of minigame points, the diamond price of hurrying a delivery, the star goal of
// a recipe, the cook title of a star total, the count of a table's keys, a duration text, and
// whether a guided-tutorial step is pending, and the skeleton button most screens use. Keeps no
// state.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "qvskeleton/QVWidget/ButtonBaseSkeleton.hpp"

#include <optional>
#include <string>

namespace game {

class Utils {
public:
    /// True while a guided-tutorial step is pending.
    static bool boolFunction();
    /// Moves an object placed near an edge of the visible screen so that its whole drawn picture
    /// lies at least `margin` inside it (a picture may be larger than the touch area it was
    /// placed by). Call it once the object is in its parent, a screen that comes to rest over
    /// the whole screen.
    static void keepOnScreen(engine::DisplayObject& object, double margin);
    /// "Fail" (absent or below 0), "Bad", "Ok", "Great" or "Perfect" (1 or more).
    static std::string getResultForPoints(std::optional<double> points);
    /// One diamond for every started 900 seconds left; a negative time left counts as none.
    static double getHurryPriceForTimeLeft(double secondsLeft);
    /// The number of keys of the table (0 for none).
    static double sizeOfDictionary(const engine::TablePtr& table);
    /// The goal percentage of star 1 to 5; nothing outside.
    static std::optional<double> getRecipeGoalPercentforStar(double star);
    /// The cook title of a star total (absent counts 0).
    static std::string getRankForStars(std::optional<double> stars);
    /// "00:05", "02:05", "01:02:05", "1d 00:00"; with days the seconds are not shown and the
    /// colons blink with them ("1d 01 01" on odd seconds).
    static std::string newTimeLabel(double seconds);
    /// The time left of a delivery as minutes and seconds of at least two digits each, both cut
    /// down ("01:29" for 89.9 s; three hours are "180:00"); a negative time shows "00:00".
    static std::string minutesSecondsText(double seconds);
    /// The number cut down to a whole one, held to the range of long long: a number beyond it
    /// gives the nearest end, NaN gives 0 (times and prices may come from a damaged save).
    static long long wholeNumber(double number);
    /// wholeNumber as decimal text.
    static std::string wholeText(double number);

    /// The skeleton file of the game's buttons: the four button animations and a slot showing
    /// the custom group attachment "_group/button".
    static constexpr const char* kSkellButtonFile = "Screens/bt_simple.json";
    /// How far right of the button's centre its `image` is drawn.
    static constexpr double kSkellImageX = 10;
    /// A skeleton button (ButtonSkeleton) over kSkellButtonFile. The params record: `image`
    /// (drawn at kSkellImageX, 0), `text` with `label`, `textX`, `textY`, `image2` with `image2X`,
    /// `image2Y`, `image2xScale`, `image2yScale` (drawn in that order), `buttonWidth` x
    /// `buttonHeight` (the touch area; absent, a quarter of the skeleton's size) and `onRelease`
    /// (called with the button and the touch event when a touch that began on it ends inside).
    static qv::SkeletonButtonGroupPtr createSkellButton(const engine::TablePtr& params);
    /// The same skeleton as a look of a multi-state button (ButtonBaseSkeleton: no touch handling
    /// of its own; `onRelease` becomes the look's action). With a function `content`, the slot
    /// shows the group that function gives instead of the one made from the params.
    static qv::SkeletonButtonGroupPtr createSkellLook(const engine::TablePtr& params);
};

/// The group a skeleton button shows in its slot, with the pictures it was made of.
class SkellButtonContent : public engine::Group {
public:
    /// "buttonImage", "buttonText" and "buttonImage2" besides the group's fields.
    engine::Value get(std::string_view key) const override;
    engine::DisplayObjectPtr buttonImage, buttonText, buttonImage2;
};

} // namespace game
