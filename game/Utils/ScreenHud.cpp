/*
 * Assembles the display in one pass and then reacts to presses and to one notification. new_
 * prepares the signals and the rank listener before build lays out the children, and the lifecycle
 * hooks register and deregister that listener. The settings flag kSpecialGiftFlag links the gift
 * steps: giftCheck raises it, build reads it to decide on the letter, and claimGift lowers it once
 * the order is accepted. Button, popup and transition callbacks capture weak pointers to the
 * display and do nothing once it is gone. PacksManager supplies the star total, both at build time
 * and on each rank update.
 */
#include "game/Utils/ScreenHud.hpp"

#include "game/Configs/IngredientsData.hpp"
#include "game/Constants.hpp"
#include "game/GeneralStylesheet.hpp"
#include "game/Managers/DiamondChallengeManager.hpp"
#include "game/Managers/OrderCycle.hpp"
#include "game/Managers/OrderItem.hpp"
#include "game/Managers/PacksManager.hpp"
#include "game/Managers/RealWorldClocksManager.hpp"
#include "game/Managers/RecipeBookManager.hpp"
#include "game/Managers/RecipeManager.hpp"
#include "game/Utils/GeneralStyle.hpp"
#include "game/Utils/Sounds.hpp"
#include "game/Utils/Utils.hpp"
#include "game/Utils/WidgetLifecycle.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVEasing.hpp"
#include "qvlibrary/QVGameLevelsManager.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVText.hpp"
#include "qvlibrary/QVUtilDisplay.hpp"

#include <cstdio>
#include <random>

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// Step between rows of the left-hand column. With a challenge on offer its button sits 90 below
// the screen top and the letter at 130; without one the letter moves up to 90.
constexpr double kRowHeight = 40;
// Places on the level holder (frame "icon_lvl"), from its left edge: the centre of its star, and
// where the cook title starts; the title keeps this margin to the holder's right edge and, on two
// lines, to its top and bottom borders.
constexpr double kStarCentre = 15;
constexpr double kTitleLeft = 32;
constexpr double kTitleMargin = 4;
constexpr const char* kRankTransition = "rankTextTransition";
// The space between the diamond holder and the coin holder.
constexpr double kHolderGap = 4;

Value displayValue(const engine::DisplayObjectPtr& object) {
    return Value(object);
}

/// A sprite of the General sheet playing the frames once per 500 ms, for ever.
engine::SpritePtr newIconSprite(const std::vector<std::string>& frames) {
    return GeneralStyle::loopingSprite(frames, "default", 500);
}

/// A style button of the general stylesheet anchored at its left middle on x, showing `icon`
/// while released.
qv::WidgetButtonPtr newAlertButton(const char* style, const engine::DisplayObjectPtr& icon, double x,
                                   double y, Value onRelease) {
    // An empty group for the pressed state, so the icon shows only while the button is released.
    auto over = std::make_shared<engine::Group>();
    auto params = Table::of(
        {{"style", GeneralStylesheet::get()->get("button")[style]},
         {"onRelease", std::move(onRelease)},
         {"extraContent", Value(Table::of({{"default", Value(Table::of({{"group", Value(icon)}}))},
                                           {"over", Value(Table::of({{"group", Value(over)}}))}}))}});
    auto button = qv::QVStyle::newButton(params);
    // The position is that of the button's middle, so half the width is added to put its left edge
    // on x: a button 60 wide at x = 0 is placed at 30.
    button->setPosition(x + button->contentWidth() / 2, y);
    return button;
}

} // namespace

const std::array<std::string, 3>& ScreenHud::letterTexts() {
    static const std::array<std::string, 3> texts{
        "\"You went to a Cooking Contest to test your skills. For your surprise you won! Get your prize!\"",
        "\"You've made an interview for a local magazine! They've paid you for the job. Now receive your "
        "prize!\"",
        "\"Your best friend sent you some coins to help you out with your cooking skills! \"",
    };
    return texts;
}

std::string ScreenHud::noMoreRoomText() {
    char text[160];
    // The fixed text and the longest int together stay under 100 characters, so 160 bytes hold
    // them with the terminator. A longer message would be cut at the buffer's end, not overrun it.
    // The %d needs kMaxBoxLineSize to be an int.
    std::snprintf(text, sizeof text,
                  "You can only have up to %d orders at time. Open a few crates to make room for more.",
                  constants().kMaxBoxLineSize);
    return text;
}

void showNoMoreRoomNotice(const qv::QVContentStackPtr& stack) {
    if (!stack) return;
    stack->pushContentAndStart(Value(paths().screensPath + "Popups.PopupGeneric"),
                               {Value(Table::of({{"title", "No more room"},
                                                 {"popupContent", Value(GeneralStyle::image("icon_noslots"))},
                                                 {"description", ScreenHud::noMoreRoomText()}}))});
}

// Creation takes two stages because build calls shared_from_this, which works only once a
// shared_ptr owns the object; a constructor could not do this work.
std::shared_ptr<ScreenHud> ScreenHud::new_(const Params& params) {
    auto hud = std::make_shared<ScreenHud>();
    // Set before anything else, as the lifecycle hooks here and both currency holders in build
    // take the same signals.
    hud->notifications_ = params.notifications.value_or(gameObjectSignals());
    addWidgetLifecycle<ScreenHud>(hud, &ScreenHud::onStart, &ScreenHud::onStop, hud->notifications_);
    std::weak_ptr<ScreenHud> weak = hud;
    // Kept in a field so that onStop can hand back the very value onStart registered. The display
    // owns this closure, so a strong pointer inside it would form a cycle and keep the display
    // alive for good.
    hud->rankListener_ = Value([weak](const Args&) {
        if (auto self = weak.lock()) self->updateLevelRank();
        return Args{};
    });
    hud->build(params);
    return hud;
}

void ScreenHud::build(const Params& params) {
    // Held weakly, so the display does not prolong the life of its host screen; each handler locks
    // it at the moment of the press.
    content = params.content;
    std::weak_ptr<ScreenHud> weak = std::static_pointer_cast<ScreenHud>(shared_from_this());
    topBar = GeneralStyle::image("holder_hud", "tiles");
    // Stretches the picture across the whole screen: 320 wide on a 480-wide screen gives a scale
    // of 1.5. The test keeps a picture without width from causing a division by zero.
    if (topBar->width() > 0) topBar->setXScale(qv::screenWidth() / topBar->width());
    topBar->setAnchorY(0);
    topBar->setPosition(qv::centerX(), qv::screenTop());
    insert(topBar);

    levelRankHolder = std::make_shared<engine::Group>();
    levelRankHolder->setName("levelRankHolder");
    auto lvl = GeneralStyle::image("icon_lvl", "screenHud");
    levelRankHolder->insert(lvl);
    const double stars = PacksManager().totalStars.value_or(0);
    starsAmount =
        qv::QVStyle::newUpdatableText(Table::of({{"style", GeneralStyle::textStyle("LevelRankHolderStars")},
                                                 {"stringFormat", "%d"},
                                                 {"value", stars}}));
    // The total sits on the holder's star, the cook title on the rest of the holder: to the right
    // of the total there is no room before the diamond counter.
    starsAmount->display()->setX(-lvl->width() / 2 + kStarCentre);
    // Sized once for three digits, so that the total keeps to its star while it counts.
    if (auto number = std::dynamic_pointer_cast<engine::Text>(starsAmount->display()))
        number->setFontSize(qv::QVText::fittingFontSize("000", number->font(), number->fontSize(),
                                                        2 * kStarCentre - kTitleMargin));
    levelRankHolder->insert(starsAmount->display());
    // Must be set before fitRankText runs below, since that reads it. For a holder of 120 by 30
    // the room is 120 - 32 - 4 = 84 wide and 30 - 8 = 22 high.
    titleRoom_ = {lvl->width() - kTitleLeft - kTitleMargin, lvl->height() - 2 * kTitleMargin};
    // The cast gives null when the object is not a Text, which is why each later use of rankText
    // tests it first.
    rankText = std::dynamic_pointer_cast<engine::Text>(
        GeneralStyle::text("LevelRankHolderTitle", Utils::getRankForStars(stars),
                           {-lvl->width() / 2 + kTitleLeft, 0, titleRoom_.width, "left", 0, 0.5}));
    if (rankText) {
        rankText->setAlpha(0.8);
        fitRankText();
        levelRankHolder->insert(rankText);
    }
    levelRankHolder->setPosition(qv::screenLeft() + 115, qv::screenTop() + lvl->height() / 2 + 3);
    insert(levelRankHolder);

    // Has to come before the flag is read further down, so that a gift granted now shows its
    // letter in this same display. It also runs when no extra buttons are wanted; the flag then
    // waits in the settings for a display that has them.
    giftCheck();

    // The coin holder is placed first because the diamond holder's position is worked out from it.
    coinsHolder = CoinsHolder::new_(notifications_);
    coinsHolder->setPosition(qv::screenRight() - 70, qv::screenTop() + coinsHolder->holderBg->height() / 2);
    insert(coinsHolder);
    // With the coin holder at 400, reaching 50 to its left, and the diamond holder reaching 45 to
    // its right, the diamond holder goes to 400 - 50 - 4 - 45 = 301. Its right end is then at 346,
    // 4 short of the coin icon at 350.
    diamondsHolder = DiamondsHolder::new_(notifications_);
    // The diamond holder's "+" button ends a gap left of where the coin holder's icon begins
    // (their pictures reach past their frames, further than the frames' 130 units apart allow).
    diamondsHolder->setPosition(coinsHolder->x() - coinsHolder->leftReach() - kHolderGap -
                                    diamondsHolder->rightReach(),
                                coinsHolder->y());
    insert(diamondsHolder);
    // Both holders are now in the display tree and in the game-object list; finalizeTree deals
    // with each of the two.
    gameObject_insert(*coinsHolder);
    gameObject_insert(*diamondsHolder);

    // Beyond this point only the left-hand column is built. A display without the extra buttons
    // keeps diamondChallengeButton, letterButtonGroup and settingsButton null.
    if (!params.showExtraButtons) return;
    double row = qv::screenTop() + 90;
    if (!params.hideDiamondChallengeButton) {
        // Pack and level are both needed to open the challenge, so the button and its row are
        // skipped when either is absent.
        const DiamondChallenge challenge = DiamondChallengeManager::getDiamondChallengePackAndLevel();
        if (challenge.pack && challenge.level) {
            addDiamondChallengeButton(row);
            row += kRowHeight;
        }
    }
    if (qv::QVSettingsFile::shared().read(kSpecialGiftFlag).truthy()) addLetterButton(row);

    settingsButton = Utils::createSkellButton(Table::of(
        {{"image",
          Value(Table::of({{"name", "btn_settings"},
                           {"imageSheet", paths().homeContentResourcesFolder + "ContentHome-sheet.png"},
                           {"sheetInfo", paths().homeContentResourcesPath + "ContentHome-sheet"}}))},
         {"buttonWidth", 33},
         {"buttonHeight", 37},
         {"onRelease", Value([weak](const Args&) {
              if (auto self = weak.lock()) self->onSettingsButton();
              return Args{};
          })}}));
    settingsButton->setName("settingsButton");
    settingsButton->setPosition(qv::screenLeft() + 10, qv::screenTop() + 37.0 / 2);
    insert(settingsButton);
    Utils::keepOnScreen(*settingsButton, 3);
    gameObject_insert(*settingsButton);
}

// Between them the running clock and the flag cover a gift's whole life: the flag from the grant
// until the order is accepted, the clock from then until the delivery ends. Testing both keeps a
// second gift from being granted while the first is pending. Coins equal to the minimum already
// rule a gift out.
void ScreenHud::giftCheck() {
    const double coins = qv::QVCredits().getCredits(kCreditCoins).numberOr(0);
    if (coins >= constants().kMinCoinsForGift || PacksManager().canDoUnlockedRecipe) return;
    auto& clocks = RealWorldClocksManager::shared();
    if (clocks && clocks->getActiveClocks()->has(kIngredientSpecialGift)) return;
    if (qv::QVSettingsFile::shared().read(kSpecialGiftFlag).truthy()) return;
    qv::QVSettingsFile::shared().write(kSpecialGiftFlag, Value(true));
}

// Returns the badge without inserting it, so the caller chooses the parent and x and y are in that
// parent's coordinates.
engine::DisplayObjectPtr ScreenHud::newBadge(double x, double y) {
    auto badge = GeneralStyle::image("recipebook_alert", "screenHud");
    badge->setPosition(x, y);
    std::weak_ptr<engine::DisplayObject> weak = badge;
    // Puts the scale back to 1 on repeat, completion and cancellation alike, so a pulse cut short
    // does not leave the badge enlarged. The weak pointer keeps the closure from holding the
    // badge.
    auto reset = Value([weak](const Args&) {
        if (auto b = weak.lock()) {
            b->setXScale(1);
            b->setYScale(1);
        }
        return Args{};
    });
    // Static, so the easing is built with the first badge and reused by all later ones.
    static const Value pulse = qv::QVEasing::zigZagEasings(engine::easing::functionValue("outQuad"),
                                                           engine::easing::functionValue("inQuad"));
    transitionTo(displayValue(badge), Table::of({{"xScale", 1.2},
                                                 {"yScale", 1.2},
                                                 {"time", 500},
                                                 {"iterations", 0},
                                                 {"transition", pulse},
                                                 {"onRepeat", reset},
                                                 {"onComplete", reset},
                                                 {"onCancel", reset}}));
    return badge;
}

// Button and badge go straight into the display as separate children, because nothing moves them
// afterwards. For y = 90 the badge lands at y = 77.
void ScreenHud::addDiamondChallengeButton(double y) {
    std::weak_ptr<ScreenHud> weak = std::static_pointer_cast<ScreenHud>(shared_from_this());
    diamondChallengeButton = newAlertButton(
        "DiamondChallengeButton",
        newIconSprite({"bt_diamond_icon1", "bt_diamond_icon2", "bt_diamond_icon3", "bt_diamond_icon4"}),
        qv::screenLeft(), y, Value([weak](const Args&) {
            if (auto self = weak.lock()) self->onDiamondChallengeButton();
            return Args{};
        }));
    diamondChallengeButton->setName("diamondChallengeButton");
    insert(diamondChallengeButton);
    insert(newBadge(qv::screenLeft() + 35, y - 13));
}

// Button and badge share one group so that claimGift can slide them away together. Their
// coordinates are therefore relative to the group, which stands at the row's y.
void ScreenHud::addLetterButton(double y) {
    std::weak_ptr<ScreenHud> weak = std::static_pointer_cast<ScreenHud>(shared_from_this());
    letterButtonGroup = std::make_shared<engine::Group>();
    letterButtonGroup->setName("letterButtonGroup");
    letterButtonGroup->setPosition(qv::screenLeft() - 1, y);
    // The frames run 1 2 3 4 3 2, so the loop swings back and forth without a jump and without
    // showing either end frame twice in a row.
    auto button = newAlertButton("LetterButton",
                                 newIconSprite({"bt_letter_icon1", "bt_letter_icon2", "bt_letter_icon3",
                                                "bt_letter_icon4", "bt_letter_icon3", "bt_letter_icon2"}),
                                 0, 0, Value([weak](const Args&) {
                                     if (auto self = weak.lock()) self->onLetterButton();
                                     return Args{};
                                 }));
    letterButtonGroup->insert(button);
    letterButtonGroup->insert(newBadge(35, -13));
    insert(letterButtonGroup);
}

// Null when the host is gone, when its stack is gone, and after onStop has cleared the host.
// Callers must test the result.
qv::QVContentStackPtr ScreenHud::hostStack() const {
    auto host = content.lock();
    return host ? host->currentContentStack.lock() : nullptr;
}

void ScreenHud::onSettingsButton() {
    playSoundEffect("kSFXButtonSettings");
    if (auto stack = hostStack()) stack->pushContentAndStart(Value(paths().settingsContentScriptFile));
}

// Goes from the challenge's pack to its book, to the book's level list, to the level and at last
// to the recipe. Any step that yields nothing ends the call with the host screen still open.
void ScreenHud::onDiamondChallengeButton() {
    auto host = content.lock();
    if (!host) return;
    playSoundEffect("kSFXButtonMenuIn");
    // Asked for again instead of being kept from build, as the challenge may have changed while
    // the display was up.
    const DiamondChallenge challenge = DiamondChallengeManager::getDiamondChallengePackAndLevel();
    if (!challenge.pack || !challenge.level) return;
    PacksManager().setLevel(Value(*challenge.pack));
    const TablePtr book = PacksManager().getLevelForIndex(static_cast<int>(*challenge.pack));
    if (!book) return;
    const TablePtr decorated = RecipeBookManager::new_(book);
    // The book names its level configuration as a module, which require loads; a result that is no
    // table gives null and stops here.
    const TablePtr config = qv::require(decorated->get("levelsManagerConfig").stringOr("")).tableOr();
    if (!config) return;
    const TablePtr level =
        qv::QVGameLevelsManager::new_(config)->getLevelForIndex(static_cast<int>(*challenge.level));
    if (!level) return;
    const TablePtr recipe = RecipeManager::new_(level);
    auto stack = host->currentContentStack.lock();
    std::weak_ptr<qv::QVContentStack> weakStack = stack;
    // The recipe page is pushed from a callback handed to finish, not directly, so the host
    // controls when it opens. The closure holds the recipe strongly, which keeps the data alive
    // until then, but the stack only weakly.
    host->finish({Value(stack), Value([weakStack, recipe](const Args&) {
                      if (auto s = weakStack.lock())
                          s->pushContentAndStart(Value(paths().recipePageContentScriptFile),
                                                 {Value(Table::of({{"recipeLevel", Value(recipe)}}))});
                      return Args{};
                  })});
}

void ScreenHud::onLetterButton() {
    playSoundEffect("kSFXButtonMenuIn");
    auto stack = hostStack();
    if (!stack) return;
    const std::string notice = paths().screensPath + "Popups.PopupGeneric";
    auto& clocks = RealWorldClocksManager::shared();
    // Without the clocks manager the count is 0 and the letter still opens; claimGift then returns
    // early and leaves the flag raised.
    const double orders = clocks ? Utils::sizeOfDictionary(clocks->getActiveClocks()) : 0;
    // The table counts as full at the limit itself: with a limit of 4, four running orders bring
    // the notice and three let the letter open.
    if (orders >= constants().kMaxBoxLineSize) {
        showNoMoreRoomNotice(stack);
        return;
    }
    const auto& texts = letterTexts();
    // The distribution includes both ends, hence size() - 1: three texts give a pick of 0, 1 or 2.
    // The array must not be empty, or the subtraction would wrap round to a huge index.
    const std::size_t pick =
        std::uniform_int_distribution<std::size_t>(0, texts.size() - 1)(qv::sharedRandom());
    std::weak_ptr<ScreenHud> weak = std::static_pointer_cast<ScreenHud>(shared_from_this());
    // The gift is claimed from the popup's button event, not on opening. If the display is gone by
    // then, nothing is claimed, the flag stays true and a later display with the extra buttons
    // shows the letter again.
    stack->pushContentAndStart(Value(notice),
                               {Value(Table::of({{"title", ""},
                                                 {"popupContent", Value(GeneralStyle::image("icon_letter"))},
                                                 {"description", texts[pick]},
                                                 {"onButtonEvent", Value([weak](const Args&) {
                                                      if (auto self = weak.lock()) self->claimGift();
                                                      return Args{};
                                                  })}}))});
}

void ScreenHud::claimGift() {
    auto& clocks = RealWorldClocksManager::shared();
    if (!clocks) return;
    // The order first: when it cannot start (the table filled meanwhile) the letter stays.
    if (!OrderCycle(*clocks).order(kIngredientSpecialGift, true).ok()) return;
    // Lowered only after the order was accepted. The other way round, a refused order would lose
    // the gift, since the flag is what brings the letter back.
    qv::QVSettingsFile::shared().write(kSpecialGiftFlag, Value(false));
    if (letterButtonGroup)
        transitionTo(displayValue(letterButtonGroup),
                     Table::of({{"x", qv::screenLeft() - letterButtonGroup->contentHeight()},
                                {"time", 400},
                                {"transition", "outExpo"}}));
    qv::QVNotification::shared().notify(Value("kBoxBought"), {Value(kIngredientSpecialGift)});
}

void ScreenHud::fitRankText() {
    if (!rankText) return;
    // Restores the style's size before fitting, because shrinking alone never makes text larger.
    // If a long title went from 14 down to 10, a short one after it starts from 14 again. Without
    // a style table the present size is the starting point.
    if (const TablePtr style = GeneralStyle::textStyle("LevelRankHolderTitle").tableOr())
        rankText->setFontSize(style->get("size").numberOr(rankText->fontSize()));
    qv::QVText::shrinkToFit(*rankText, titleRoom_.width, titleRoom_.height);
}

// Works in two stages: the star total is counted first, and the title is compared and swapped from
// the counter's callback. The total is captured by value, so count and title come from the same
// reading.
void ScreenHud::updateLevelRank() {
    const double total = PacksManager().totalStars.value_or(0);
    std::weak_ptr<ScreenHud> weak = std::static_pointer_cast<ScreenHud>(shared_from_this());
    starsAmount->setValue(total, 100, 20, [weak, total] {
        auto self = weak.lock();
        if (!self || !self->rankText) return;
        const std::string title = Utils::getRankForStars(total);
        // An unchanged title ends here, so gaining stars within one rank causes no animation.
        if (title == self->rankText->text()) return;
        std::weak_ptr<engine::Text> weakText = self->rankText;
        // The old title grows to three times its size while fading out, the text is replaced at
        // alpha 0, and the new title shrinks back into view. The swap itself is thus never seen.
        self->transitionTo(displayValue(self->rankText),
                           Table::of({{"xScale", 3},
                                      {"yScale", 3},
                                      {"alpha", 0},
                                      {"time", 300},
                                      {"onComplete", Value([weak, weakText, title](const Args&) {
                                           // Display and text are locked separately, as either may
                                           // have gone during the 300 ms of the fade.
                                           auto me = weak.lock();
                                           auto text = weakText.lock();
                                           if (!me || !text) return Args{};
                                           text->setText(title);
                                           // Follows setText, because the size that fits depends
                                           // on the new wording.
                                           me->fitRankText();
                                           me->transitionTo(
                                               Value(std::static_pointer_cast<engine::DisplayObject>(text)),
                                               Table::of({{"xScale", 1},
                                                          {"yScale", 1},
                                                          {"alpha", 1},
                                                          {"time", 400},
                                                          {"transition", "inExpo"}}),
                                               Value(kRankTransition));
                                           return Args{};
                                       })}}),
                           Value(kRankTransition));
    });
}

// Takes the holder's left edge and goes 15 inwards: a holder at x = 115 with a content width of
// 110 gives 115 - 55 + 15 = 75. The width is measured at the call, so it follows the group's
// present content.
std::pair<double, double> ScreenHud::getStarPosition() const {
    return {levelRankHolder->x() - levelRankHolder->contentWidth() / 2 + 15, levelRankHolder->y()};
}

std::pair<double, double> ScreenHud::getDiamondPosition() const {
    return {diamondsHolder->x() - diamondsHolder->contentWidth() / 2 + 15, diamondsHolder->y()};
}

void ScreenHud::finalizeTree() {
    auto keep = shared_from_this(); // the last unlinked child may hold the last reference
    engine::Group::finalizeTree();
    releaseGameObjectChildren(*this);
}

// Relies on new_ having created the listener already.
void ScreenHud::onStart() {
    qv::QVNotification::shared().register_(Value(kUpdateLevelRank), rankListener_);
}

// Undoes onStart with the same key and listener. Clearing the host also cuts off the buttons: a
// press after this point finds no stack and opens nothing.
void ScreenHud::onStop() {
    qv::QVNotification::shared().deregister(Value(kUpdateLevelRank), rankListener_);
    content.reset();
}

} // namespace game
