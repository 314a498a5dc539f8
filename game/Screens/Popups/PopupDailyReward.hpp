#pragma once
// The daily-reward popup ("Screens.Popups.PopupDailyReward", also the path global
// dailyRewardContentScriptFile): five day cells for the player's streak of consecutive playing
// days, read once from the settings ("kConsecutiveDays"), and the current day's coins, paid
// when the popup is built. The lobby decides when it is due and updates the streak first.
//
// Each cell shows the coins it pays (50, 75, 100, 150, 200); a streak of more than five days
// shows and pays day 5; a streak that is not a whole number of at least 1 counts as day 1.
//
// Laid out in screen coordinates (the root stays at the origin). On start touch on the stack is
// locked; after 200 ms the box and the cells grow in over 300 ms with the popup sound, then
// touch is unlocked and the claim closure goes on top of the back-key listeners. Claim (its
// button or the back key) takes the popup off its stack at once, found by identity, with the
// closing sound. On stop it posts "kUpdateCoinsAmount" and "kUpdateDiamondsAmount". Unlike the
// other popups it pauses, resumes and stops on the game objects' signals.

#include "engine/display/Group.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVContentStack/QVContentStack.hpp"
#include "qvskeleton/QVWidget/ButtonBaseSkeleton.hpp"

#include <array>
#include <memory>
#include <string>

namespace game {

class PopupDailyReward : public qv::QVContent {
public:
    static constexpr std::array<double, 5> kDailyCoins{50, 75, 100, 150, 200};
    static constexpr double kGrowDelay = 200;
    static constexpr double kGrowTime = 300;

    static std::shared_ptr<PopupDailyReward> new_();
    std::string_view typeName() const override { return "PopupDailyReward"; }

    static std::string modulePath();
    static void registerModule(qv::ModuleRegistry& registry);

    /// The cell (1 to 5) that is today for a stored streak value.
    static int todayCell(const engine::Value& consecutiveDays);

    void deactivate() override;
    /// After a resize of the window: centred on the new visible area, at its size, its dark
    /// overlay stretched over the whole of it.
    void layOutAgain() override;
    /// Takes the popup off its stack (claim).
    void claimButtonEvent();

    qv::QVContentStackPtr stack() const { return stack_.lock(); }

    engine::GroupPtr box;
    std::shared_ptr<engine::Group> cellGroup;
    qv::SkeletonButtonGroupPtr claimButton;
    /// The claim button's action and the back-key listener.
    engine::Value claimClosure;
    /// The day titles of the five cells.
    std::array<engine::DisplayObjectPtr, 5> dayTitles;

protected:
    void finalizeTree() override;

private:
    /// The visible area's centre the popup was built about, and its overlay.
    double builtX_ = 0, builtY_ = 0;
    std::weak_ptr<engine::DisplayObject> overlay_;
    void build();
    void onStart(const qv::QVContentStackPtr& stack);
    void onStop();

    std::weak_ptr<qv::QVContentStack> stack_;
    bool listening_ = false;
};

} // namespace game
