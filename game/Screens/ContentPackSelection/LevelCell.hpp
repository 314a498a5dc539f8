#pragma once
// A recipe row of an open recipe book: the recipe's background (lighter when every ingredient it
// needs is in stock), its icon ("?" while it holds no star), name, star meter, coin reward (the
// value of its stars beside a coin) and, for the diamond-challenge recipe, the animated diamond
// mark; the select button at its right end chooses the recipe.
//
// The name has the upper two lines to itself, from the frame's left edge to the button: a name
// longer than one line wraps onto the second at the full size of its text style (capitals 8
// units high), and only a name that two lines cannot hold takes a smaller size. The stars and the
// reward share the lowest line; a meter of more stars than that line has room for beside the
// reward is drawn smaller. A frame 134 units wide holds no more: there is no room left for the
// word "Reward", so the coin alone marks the figure as the recipe's pay.
//
// The row's origin is the centre of its icon; the row reaches 20 units left of it and 154 right,
// up to the select button.
//
// The select button takes a touch that begins on it (it keeps the touch's later phases and
// brightens by 0.5). A move of more than 20 units from the start, across or along, gives the
// touch back (so the carousel under the rows scrolls) and chooses nothing; the end of a kept
// touch, wherever it ends, plays kSFXButtonMenuIn and calls `playCallback`. A cancelled touch
// only gives the touch back: it chooses nothing and plays nothing.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Image.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace game {

class LevelCell : public engine::Group {
public:
    /// The row's height: two lines of the name over the line of the stars and the reward.
    static constexpr double kHeight = 41;
    /// The icon and its background are this high, centred on the row's origin.
    static constexpr double kIconHeight = 34;
    /// The frame right of the icon: two rows side by side, a spine gap apart, fit between the
    /// screen's Back button and the paging arrow on the right of the landscape screen.
    static constexpr double kFrameWidth = 134;
    /// The middle of the name's two lines and of the lowest line, from the row's origin: the
    /// lowest line's digits end clear above the frame's bottom border, the name's first line
    /// clear under its top border.
    static constexpr double kNameY = -7.5, kLowerLineY = 12;
    /// The room kept between the words and the frame's left edge or the select button.
    static constexpr double kTextInset = 6;
    static constexpr double kCoinScale = 0.45;
    static constexpr double kPressedBrightness = 0.5;
    /// How far a kept touch may stray from its start before the row gives it back.
    static constexpr double kDragThreshold = 20;

    using PlayCallback = std::function<void(LevelCell& row, const engine::TablePtr& event)>;
    struct Params {
        /// The recipe record, decorated (RecipeManager).
        engine::TablePtr level;
        PlayCallback playCallback;
        bool hasDiamondChallange = false;
    };
    static std::shared_ptr<LevelCell> new_(const Params& params);
    std::string_view typeName() const override { return "LevelCell"; }

    /// The select button's touch handler; gives whether it took the event.
    bool touch(const engine::TablePtr& event);
    /// Whether the select button keeps a touch now.
    bool bound() const { return touchId_.has_value(); }

    engine::TablePtr level;
    int packIndex = 0;
    std::shared_ptr<engine::Image> playButtonImage;
    engine::DisplayObjectPtr background, icon, frame, title, starMeter, rewardCoin, rewardAmount, diamondMark;
    /// The listener on the select button (the tutorial hands touches to it as well).
    engine::Value touchListener;

private:
    void release();

    PlayCallback playCallback_;
    std::optional<int> touchId_;
    double startX_ = 0, startY_ = 0;
};

using LevelCellPtr = std::shared_ptr<LevelCell>;

} // namespace game
