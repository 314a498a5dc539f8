/*
 * Builds the reward box and plays its bonus animation. `new_` lays the parts out upwards from the
 * holder's bottom centre, which is the box's origin, so positions inside the holder have a
 * negative y. It also stores the scaled holder height, which `startRewardAnimation` needs to place
 * the bonus label, and keeps the parameters, from which the animation reads its amounts. The
 * label's transitions hold the box only weakly and check it again at each step. At the end
 * `finalizeTree` releases the game-object children after the display tree.
 */
#include "game/Screens/ContentGameOverLevelWin/RewardBox.hpp"

#include "engine/display/Sprite.hpp"
#include "game/Screens/ContentGameOverLevelWin/ContentGameOverLevelWinStylesheet.hpp"
#include "game/Screens/ContentLobby/ContentLobbyStylesheet.hpp"
#include "game/Utils/Sounds.hpp"
#include "game/Utils/Utils.hpp"
#include "game/Utils/WidgetLifecycle.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVUtilDisplay.hpp"

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

/// The General sheet's coin turning once per 500 ms, for ever.
engine::DisplayObjectPtr newCoin() {
    const TablePtr sheet = EndScreenStylesheet::get();
    const qv::ImageSheetAndInfo pair =
        qv::newImageSheet(sheet->get("generalImageSheet"), sheet->get("generalSheetInfo"));
    // Without the sheet there is no coin; `new_` checks for this and leaves the coin out.
    if (!pair.sheet) return nullptr;
    engine::SpriteSequence sequence;
    sequence.name = "coin";
    // One turn is the six frames coin_01 to coin_06 within 500 ms, about 83 ms a frame.
    sequence.frames = qv::frameIndexesFromImageSheetByFormat(pair.sheetInfo, "coin_%02d", 1, 6);
    sequence.time = 500;
    sequence.loopCount = 0;
    auto sprite = std::make_shared<engine::Sprite>(pair.sheet, std::vector<engine::SpriteSequence>{sequence});
    sprite->play();
    return sprite;
}

} // namespace

std::shared_ptr<RewardBox> RewardBox::new_(const TablePtr& given) {
    auto box = std::make_shared<RewardBox>();
    // An empty table stands in for missing parameters, so the later reads find no value and fall
    // back to 0 or to nothing.
    box->params = given ? given : Table::make();
    qv::QVGameObject::addFeaturesTo(*box);

    box->holder = qv::QVStyle::newImage(Value(EndScreenStylesheet::frame("holder_reward")));
    // Both stay 0 if the holder image cannot be made; the button then sits at x = 0 and the bonus
    // label is placed as for a box without height.
    double holderWidth = 0, holderHeight = 0;
    if (box->holder) {
        box->holder->setAnchor(0.5, 1);
        box->holder->setXScale(1.7);
        box->holder->setYScale(kHolderYScale);
        box->holder->setPosition(0, 0);
        box->insert(box->holder);
        // The frame's own size does not include the scale set above, so it is multiplied in: a
        // frame 100 wide and 40 high counts as 170 by 124.
        holderWidth = box->holder->width() * 1.7;
        holderHeight = box->holder->height() * kHolderYScale;
    }

    box->okButton =
        Utils::createSkellButton(Table::of({{"image", Value(LobbyStylesheet::button("FreeButton"))},
                                            {"text", Value(LobbyStylesheet::textStyle("Buttons"))},
                                            {"label", "OK"},
                                            {"textX", 12},
                                            {"buttonWidth", 81},
                                            {"buttonHeight", 33},
                                            {"onRelease", box->params->get("buttonEvent")}}));
    // Centre of a button 33 high whose lower edge is 6 above the holder's bottom: -16.5 - 6 =
    // -22.5. Its height here must match "buttonHeight" above.
    const double buttonY = -33.0 / 2 - 6;
    if (box->okButton) {
        box->okButton->setName("okButton");
        // A quarter of the width left of the centre is the middle of the holder's left half.
        box->okButton->setPosition(-holderWidth / 4, buttonY);
        box->insert(box->okButton);
        // The button belongs to two trees: the display group draws it, and the game-object list is
        // what `finalizeTree` releases.
        box->gameObject_insert(*box->okButton);
    }

    // 14 above the button's upper edge: -22.5 - 16.5 - 14 = -53.
    const double rewardY = buttonY - 33.0 / 2 - 14;
    box->totalRewardText =
        qv::QVStyle::newUpdatableText(Table::of({{"style", "Credits"},
                                                 {"styleSheet", EndScreenStylesheet::modulePath()},
                                                 {"stringFormat", "Reward: %d"},
                                                 {"value", box->params->get("recipeValue").numberOr(0)},
                                                 {"x", -10},
                                                 {"y", rewardY}}));
    if (box->totalRewardText)
        if (auto shown = box->totalRewardText->display()) {
            shown->setName("totalRewardText");
            box->insert(shown);
        }
    box->coin = newCoin();
    if (box->coin) {
        // The coin follows the text's right edge, measured from its centre with the starting
        // value. A text 80 wide at x = -10 ends at 30, which puts the coin's centre at 44. Without
        // a text it is placed from 0.
        const auto shown = box->totalRewardText ? box->totalRewardText->display() : nullptr;
        const double right = shown ? shown->x() + shown->contentWidth() / 2 : 0;
        box->coin->setPosition(right + 14, rewardY);
        box->insert(box->coin);
    }
    box->holderHeight_ = holderHeight;

    if (auto share = box->params->get("facebookButton").asObjectOf<engine::DisplayObject>())
        share->setVisible(true);
    return box;
}

// The amounts are read from the parameters and not from the running text, so the count ends at
// recipeValue + starBonus whatever the text shows at that moment. Without the star the line keeps
// its first value and only the notification is sent.
void RewardBox::startRewardAnimation() {
    const double value = params->get("recipeValue").numberOr(0);
    const double bonus = params->get("starBonus").numberOr(0);
    if (params->get("goalReached").truthy()) {
        char label[64];
        // The bonus is printed as a whole number, and `snprintf` cuts the label to the buffer if
        // it would be longer.
        std::snprintf(label, sizeof label, "Star Bonus Reached: + %.0f", bonus);
        bonusLabel = qv::QVStyle::newText(Table::of({{"label", std::string(label)},
                                                     {"style", "BonusReward"},
                                                     {"styleSheet", EndScreenStylesheet::modulePath()},
                                                     {"x", 0},
                                                     {"y", 0}}));
        if (bonusLabel) {
            // It rises into the top of the box, over the reward and clear of the dish beside.
            const double risen = -holderHeight_ + kBonusTop + bonusLabel->contentHeight() / 2;
            // It starts `kBonusRise` lower and unseen. With a holder 200 high and a label 20 high,
            // the end is -200 + 8 + 10 = -182 and the start -152.
            bonusLabel->setY(risen + kBonusRise);
            bonusLabel->setName("bonusLabel");
            bonusLabel->setAlpha(0);
            insert(bonusLabel);
            playSoundEffect("kSFXBonusStarReached");
            // A weak pointer, so that a waiting transition does not keep a removed box alive.
            std::weak_ptr<RewardBox> weak = std::static_pointer_cast<RewardBox>(shared_from_this());
            transitionTo(Value(bonusLabel),
                         Table::of({{"y", risen},
                                    {"alpha", 1},
                                    {"time", 500},
                                    {"transition", "inOutQuad"},
                                    {"onComplete", Value([weak](const Args&) {
                                         // Second step, after the 500 ms rise: the label stays for
                                         // 500 ms, then fades for 1000 ms, so it is removed about
                                         // two seconds after the start. Box and label are both
                                         // checked, since either may be gone by then.
                                         auto self = weak.lock();
                                         if (!self || !self->bonusLabel) return Args{};
                                         self->transitionTo(
                                             Value(self->bonusLabel),
                                             Table::of({{"alpha", 0},
                                                        {"time", 1000},
                                                        {"delay", 500},
                                                        {"transition", "inQuad"},
                                                        {"onComplete", Value([weak](const Args&) {
                                                             auto me = weak.lock();
                                                             if (me && me->bonusLabel) {
                                                                 me->bonusLabel->removeSelf();
                                                                 // Cleared together with the removal, so that the
                                                                 // checks on `bonusLabel` see that it is gone.
                                                                 me->bonusLabel = nullptr;
                                                             }
                                                             return Args{};
                                                         })}}),
                                             Value(kScoreTransitionId));
                                         return Args{};
                                     })}}),
                         Value(kScoreTransitionId));
        }
        // Outside the label's branch, so the coins still count up if the label could not be made:
        // 40 with a bonus of 10 runs to 50.
        if (totalRewardText) totalRewardText->setValue(value + bonus, 300);
    }
    qv::QVNotification::shared().notify(Value("kUpdateCoinsAmount"));
}

void RewardBox::finalizeTree() {
    // Holds the box until both steps are done, in case the last other reference goes while its
    // tree is taken apart.
    auto keep = shared_from_this();
    engine::Group::finalizeTree();
    releaseGameObjectChildren(*this);
}

} // namespace game
