#pragma once
// The results card of the end screens ("Utils.ResultsPage"): the recipe's name, one row per
// minigame step with its label, a grade stamp per played step and, on the win screen, a score
// bar that fills with each step's share of the average and carries the marks of the star and
// diamond goals. A goal's mark fills when the bar reaches the goal and flies to the heads-up
// display, where its landing posts "kUpdateLevelRank" (star) or "kUpdateDiamondsAmount" (each
// diamond). A mark in flight is the host's top child, so it passes over the page and lands
// visibly on the heads-up display.
//
// The percentage stands over the bar's right end, "SCORE:" over its left end; it takes the
// size at which "100 %" fits over the bar's right half. The
// stamps stand at the card's right, inside its frame; the steps' names share one size, the
// largest at which the longest ends before the widest stamp.
//
// The page is no game object: every timer and transition it runs belongs to its host, the end
// screen (a content whose field `hud` holds the heads-up display), so they pause and stop with it.
//
// The bar's target after stamp k is (result 1 + ... + result k) / n, summed in step order as the
// win screen sums its average, so after the last stamp the bar stands exactly on the settled
// average: a goal's mark flies exactly when the win screen paid that goal ("reached" is >=). The
// fill moves 0.01 a tick on the host's 10 ms timer "growingBar" and lands on the target exactly.
//
// Params: minigames (the results list), recipeName, hudSpace (40: the card stands below it, 4 clear of it and of the screen's bottom), levelFailed (no bar, no marks),
// starGoal, diamondGoal (absent: no mark), diamondReward (1).

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "qvlibrary/QVContentStack/QVContentStack.hpp"
#include "qvlibrary/QVLoadingBar.hpp"
#include "qvlibrary/QVText.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {

inline constexpr const char* kUpdateDiamondsAmount = "kUpdateDiamondsAmount";

class ResultsPage : public engine::Group {
public:
    static constexpr double kCardWidth = 250;
    static constexpr double kBarWidth = 182;
    static constexpr double kDefaultHudSpace = 40;
    /// The space between the card and the heads-up display above it, and the screen's bottom.
    static constexpr double kScreenMargin = 4;
    static constexpr const char* kFillTimer = "growingBar";
    static constexpr const char* kStarRotation = "starRotation";

    static std::shared_ptr<ResultsPage> new_(const engine::TablePtr& params);
    std::string_view typeName() const override { return "ResultsPage"; }

    using Host = std::shared_ptr<qv::QVContent>;
    /// Stamps the grade of `entry` on row `index` (from 1) and, with a bar, fills it; `callback`
    /// runs when that fill has ended, or without a bar as the stamp starts to appear.
    void animateResultStampByIndex(const Host& host, const engine::TablePtr& entry, int index,
                                   std::function<void()> callback);
    /// Fills the waiting mark of `kind` ("star" or "diamond") and sends it flying.
    void putRealMarkInStampAndMove(const Host& host, const std::string& kind);
    /// The flight of a full mark to (x, y) in the bar's coordinates, after `delay` ms.
    void moveFullMark(const Host& host, const engine::DisplayObjectPtr& mark, double x, double y,
                      const std::string& kind, double delay);
    /// Fills the bar towards `target` (a share of 1), then `callback`.
    void fillTo(double target, const Host& host, std::function<void()> callback);

    /// The y of row `index`'s line in the page.
    double rowY(int index) const;
    /// Where the grade stamps stand across the page: the widest ends kStampMargin inside the
    /// frame.
    double stampX() const { return stampX_; }
    /// The space between a step's name and the widest stamp.
    static constexpr double kNameGap = 6;
    /// The space between the frame and a step's name, and between the widest stamp and the frame
    /// (the stamp's outline reaches past its letters).
    static constexpr double kNameMargin = 4, kStampMargin = 6;
    /// The space kept between the percentage and the middle of the bar.
    static constexpr double kPercentageGap = 4;
    /// How far the card's drawn frame reaches in from its edges.
    static constexpr double kFrameWidth = 12;

    engine::TablePtr params;
    engine::TablePtr minigames;
    double scoreInPercent = 0;
    engine::GroupPtr box;
    double fixedWidth = kCardWidth, fixedHeight = 0;
    qv::LoadingBarPtr scoreBar;
    double scoreBarFixedWidth = kBarWidth;
    engine::GroupPtr scoreGroup;
    qv::UpdatableTextPtr scorePercentageInText;
    /// The goal marks still waiting on the bar.
    engine::DisplayObjectPtr starMark, diamondMark;
    std::optional<double> starGoal, diamondGoal;
    double diamondReward = 1;
    bool levelFailed = false;
    /// The stamps by row (index 0 is row 1); null for a row not stamped.
    std::vector<engine::DisplayObjectPtr> stamps;

    /// "scoreInPercent", "fixedWidth", "fixedHeight", then the group's fields.
    engine::Value get(std::string_view key) const override;

private:
    void build();
    double resultSum_ = 0;
    double stampX_ = kCardWidth / 2 - 75;
    double rowTop_ = 56;
    double rowStep_ = 20;
};

using ResultsPagePtr = std::shared_ptr<ResultsPage>;

} // namespace game
