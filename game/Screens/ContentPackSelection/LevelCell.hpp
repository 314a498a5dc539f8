#pragma once
// A recipe row of an open recipe book: the recipe's background (lighter when every ingredient it
// needs is in stock), its icon ("?" while it holds no star), name, star meter, coin reward (the
// value of its stars beside a coin) and, for the diamond-challenge recipe, the animated diamond
// mark; the select button at its right end chooses the recipe.
//
// The name has the upper line to itself, from the frame's left edge to the button, and takes a
// smaller size when it is longer; the stars and the reward share the lower line. A frame 140
// units wide holds no more: beside a five-star meter and a name there is no room left for the
// word "Reward", so the coin alone marks the figure as the recipe's pay.
//
// The row's origin is the centre of its icon; the row reaches about 140 units further right than
// left, up to the select button.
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
    static constexpr double kHeight = 34;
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
    engine::DisplayObjectPtr background, icon, frame, title, starMeter, rewardAmount, diamondMark;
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
