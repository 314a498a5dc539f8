#pragma once
// The heads-up display across the top of the menu and end screens: the star total with the cook
// title, the coin and diamond counters and, with the extra buttons (lobby, book selection,
// recipe page), a left-hand column with the diamond-challenge shortcut, the special-gift letter
// and the settings button.
//
// Each display, when built, checks whether a broke player is due a special gift: with fewer
// than kMinCoinsForGift coins, no recipe that can be cooked now, no gift delivery under way and
// no letter waiting, the settings flag "kIngredientSpecialGift" is written true; a display with
// the extra buttons then shows the letter. Pressing the letter opens a notice: "No more room"
// while kMaxBoxLineSize orders run (letter and flag stay), otherwise the gift's message, whose
// closing orders the gift's delivery (free, its own clock), writes the flag false, posts
// "kBoxBought" and slides the letter off the screen.

#include "engine/display/Group.hpp"
#include "engine/display/Text.hpp"
#include "game/Utils/CurrencyHolder.hpp"
#include "qvlibrary/QVContentStack/QVContentStack.hpp"
#include "qvlibrary/QVGameObject.hpp"
#include "qvlibrary/QVStyleButtons.hpp"
#include "qvlibrary/QVText.hpp"

#include <array>
#include <memory>
#include <string>
#include <utility>

namespace game {

inline constexpr const char* kUpdateLevelRank = "kUpdateLevelRank";
inline constexpr const char* kSpecialGiftFlag = "kIngredientSpecialGift";

/// Pushes and starts the "No more room" notice (the general popup, the full-table picture and
/// noMoreRoomText) on `stack`; nothing without a stack.
void showNoMoreRoomNotice(const qv::QVContentStackPtr& stack);

class ScreenHud : public engine::Group, public qv::GameObject {
public:
    struct Params {
        /// The host screen (its content stack takes the popups and the options).
        std::shared_ptr<qv::QVContent> content;
        bool showExtraButtons = false;
        bool hideDiamondChallengeButton = false;
        std::optional<qv::GameObjectNotifications> notifications;
    };
    static std::shared_ptr<ScreenHud> new_(const Params& params);
    std::string_view typeName() const override { return "ScreenHud"; }

    /// The three messages of the gift letter, each in straight double quotes.
    static const std::array<std::string, 3>& letterTexts();
    /// The notice of a full order table.
    static std::string noMoreRoomText();

    /// Counts the star total to PacksManager's and, when the cook title changed, swaps it.
    void updateLevelRank();
    /// Sets the cook title at its style's size, shrunk (and wrapped) to fit the holder.
    void fitRankText();
    /// Where the results page's star and diamond marks fly, in the display's coordinates.
    std::pair<double, double> getStarPosition() const;
    std::pair<double, double> getDiamondPosition() const;

    void onSettingsButton();
    void onDiamondChallengeButton();
    void onLetterButton();
    /// What the gift letter's notice runs when it closes.
    void claimGift();

    std::weak_ptr<qv::QVContent> content;
    engine::DisplayObjectPtr topBar;
    std::shared_ptr<engine::Group> levelRankHolder;
    qv::UpdatableTextPtr starsAmount;
    std::shared_ptr<engine::Text> rankText;
    std::shared_ptr<CurrencyHolder> coinsHolder, diamondsHolder;
    qv::WidgetButtonPtr diamondChallengeButton;
    std::shared_ptr<engine::Group> letterButtonGroup;
    qv::SkeletonButtonGroupPtr settingsButton;

protected:
    void finalizeTree() override;

private:
    void build(const Params& params);
    void giftCheck();
    void addDiamondChallengeButton(double y);
    void addLetterButton(double y);
    engine::DisplayObjectPtr newBadge(double x, double y);
    qv::QVContentStackPtr hostStack() const;
    void onStart();
    void onStop();

    qv::GameObjectNotifications notifications_;
    engine::Value rankListener_;
    struct {
        double width = 0, height = 0;
    } titleRoom_; ///< the cook title's place on the level holder
};

} // namespace game
