/*
 * Builds a popup of five reward cells, pays the current day's coins while building, and afterwards
 * handles just its entry and its removal from the content stack. new_() wires the start and stop
 * callbacks and then calls build(), so every construction attempts a payment whether or not the
 * popup is shown. onStart locks touch, grows the box and the cells, and hands the claim closure to
 * the back-key listeners once they are grown. Claiming merely pops the popup; onStop releases the
 * touch lock, the listener and the stack.
 */
#include "game/Screens/Popups/PopupDailyReward.hpp"

#include "game/Constants.hpp"
#include "game/GeneralStylesheet.hpp"
#include "game/Managers/DailyRewardManager.hpp"
#include "game/Managers/OrderItem.hpp"
#include "game/Screens/Popups/PopupFrame.hpp"
#include "game/Screens/Popups/PopupGeneric.hpp"
#include "game/Screens/Popups/PopupModules.hpp"
#include "game/Utils/GeneralStyle.hpp"
#include "game/Utils/Sounds.hpp"
#include "game/Utils/WidgetLifecycle.hpp"
#include "qvlibrary/QVBackKeyListeners.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVTableToDisk.hpp"
#include "qvlibrary/QVText.hpp"
#include "qvlibrary/QVTouchLocker.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr double kHiddenScale = 0.001;
constexpr double kCellsHiddenScale = 0.1;
// How far texts keep from the edges of the cell, header or box they stand on.
constexpr double kTextMargin = 4;
constexpr double kBoxMargin = 24;
// A day's title stands this far above the box's centre: its letters (the descender of "Day")
// end clear above the top edge of the cell under it.
constexpr double kDayTitleAboveCentre = 48;

engine::DisplayObjectPtr rewardImage(const std::string& frame) {
    const PathGlobals& p = paths();
    return qv::QVStyle::newImage(
        Value(Table::of({{"name", frame},
                         {"imageSheet", p.resourcesFolder + "ContentReward-sheet.png"},
                         {"sheetInfo", p.resourcesPath + "ContentReward-sheet"}})));
}

} // namespace

std::string PopupDailyReward::modulePath() {
    return paths().dailyRewardContentScriptFile;
}

// A missing or non-numeric value counts as 1 and a fraction is cut: 3.7 gives 3, 0.5 gives 1, 9
// gives 5. The cap is applied while the value is still a double, so a huge streak cannot overflow
// the conversion to int.
int PopupDailyReward::todayCell(const Value& consecutiveDays) {
    const double days = consecutiveDays.numberOr(1);
    if (!std::isfinite(days) || days < 1) return 1;
    return static_cast<int>(std::min(std::floor(days), static_cast<double>(kDailyCoins.size())));
}

std::shared_ptr<PopupDailyReward> PopupDailyReward::new_() {
    auto popup = std::make_shared<PopupDailyReward>();
    // The callbacks are attached to the popup itself, so they hold it weakly; a strong pointer
    // would keep it alive for good.
    std::weak_ptr<PopupDailyReward> weak = popup;
    qv::GameObjectCallbacks callbacks;
    // The stack is the second argument. With fewer arguments onStart gets null and runs without
    // locking touch.
    callbacks.onStart = Value([weak](const Args& a) {
        if (auto self = weak.lock())
            self->onStart(a.size() > 1 ? a[1].asObjectOf<qv::QVContentStack>() : nullptr);
        return Args{};
    });
    callbacks.onStop = Value([weak](const Args&) {
        if (auto self = weak.lock()) self->onStop();
        return Args{};
    });
    // The signal set of the options screen's constants, read by path (screens lie above popups).
    qv::QVGameObject::addFeaturesTo(
        *popup, callbacks,
        qv::GameObjectNotifications::fromTable(
            qv::require(paths().settingsContentPath + "ContentSettingsConstants")["kGameObjectNotifications"]
                .tableOr()));
    // build() calls shared_from_this(), which works only once a shared_ptr owns the popup, so it
    // cannot move into the constructor.
    popup->build();
    return popup;
}

void PopupDailyReward::build() {
    const double cx = qv::centerX(), cy = qv::centerY();
    // layOutAgain measures its shift from this centre, so it must be the same one the children are
    // placed about.
    builtX_ = cx;
    builtY_ = cy;
    insert(qv::QVTouchLocker::newGlobalLocker(this));
    auto overlay = qv::QVStyle::newBackground(
        Table::of({{"style", GeneralStylesheet::get()->get("background")["DarkOverlay"]}}));
    if (overlay) {
        overlay->setPosition(cx, cy);
        insert(overlay);
        overlay_ = overlay;
    }
    box = GeneralStyle::box("Default", qv::screenWidth() * 0.9, 300, cx, cy);
    box->setVisible(false);
    box->setXScale(kHiddenScale);
    box->setYScale(kHiddenScale);
    insert(box);

    cellGroup = std::make_shared<engine::Group>();
    cellGroup->setName("rewardCells");
    insert(cellGroup);
    // The streak is read once, before the loop, so the frames, the "Today" title and the payment
    // all agree on the day.
    const int today = todayCell(qv::QVSettingsFile::shared().read(kConsecutiveDays));
    // Cells are anchored at their lower edge, and the other heights are counted from it: the icon
    // sits at cy - 5, the price at cy + 30 and the small coin at cy + 32.
    const double bottom = cy + 50;
    // The texts go over every cell (a cell overlaps its right neighbour's edge), once the cells
    // are in.
    std::vector<engine::DisplayObjectPtr> texts;
    for (int i = 1; i <= static_cast<int>(kDailyCoins.size()); ++i) {
        // With today at 3, cells 1 and 2 get the yesterday frame, 3 the today frame, and 4 and 5
        // the tomorrow frame.
        const char* frame = i < today ? "cell_yesterday" : i == today ? "cell_today" : "cell_tomorrow";
        auto cell = rewardImage(frame);
        cell->setXScale(0.92);
        cell->setYScale(0.92);
        cell->setAnchorY(1);
        // width() is the size before scaling. For a cell 100 wide the step is 85 while the drawn
        // width is 92, so neighbours overlap by 7.
        const double x = (cell->width() - 15) * i;
        cell->setPosition(x, bottom);
        cellGroup->insert(cell);
        auto icon = rewardImage("icon_day" + std::to_string(i));
        icon->setPosition(x - 5, bottom - 55);
        cellGroup->insert(icon);
        const double labelY = bottom - 55 + 35;
        const double coins = kDailyCoins[static_cast<std::size_t>(i - 1)];
        // The cast to int keeps the label at "50"; std::to_string on the double would give
        // "50.000000".
        texts.push_back(
            GeneralStyle::text("RewardPrice", std::to_string(static_cast<int>(coins)), {x - 5, labelY}));
        auto coin = GeneralStyle::image("icon_coin");
        coin->setPosition(x - 5 - 23, labelY + 2);
        cellGroup->insert(coin);
        auto title = i == today ? GeneralStyle::text("RewardPrice", "Today", {x, cy - kDayTitleAboveCentre})
                                : GeneralStyle::text("RewardDays", "Day " + std::to_string(i),
                                                     {x, cy - kDayTitleAboveCentre});
        // A day title keeps within its cell's width.
        qv::QVText::shrinkToFit(*title, cell->width() * cell->xScale() - 2 * kTextMargin);
        texts.push_back(title);
        dayTitles[static_cast<std::size_t>(i - 1)] = title;
        // today is always between 1 and 5, so this branch runs exactly once per build.
        if (i == today) {
            // The coins and the settings (the lobby's mark of the reward given) in one write.
            qv::QVCreditsModule& credits = qv::QVCredits();
            qv::QVSettingsFile& settings = qv::QVSettingsFile::shared();
            // The coins are added in memory first and the returned record is kept, because either
            // announce or unstage needs it once the outcome of the save is known.
            const auto paid = credits.stageAdd(kCreditCoins, coins);
            if (settings.saveTogether({{qv::kQVCreditsFileName, credits.balances()}})) {
                credits.announce(paid, true);
            } else {
                // Not stored: memory goes back to what is stored (no coins, the mark as saved),
                // so no later save keeps one without the other; the next visit gives it again.
                credits.unstage({paid});
                // Read from the stored file rather than from the settings object, whose memory may
                // already hold the new mark. If nothing can be read, both keys are written back as
                // empty values.
                const engine::TablePtr stored =
                    qv::QVTableToDisk::shared().read(qv::QVSettingsFile::fileName(), engine::files::Folder::Documents)
                        .tableOr();
                for (const char* key : {kLastDailyRewardInSeconds, kConsecutiveDays})
                    settings.write(key, stored ? stored->get(key) : Value(), true);
            }
            // Posted whether or not the save worked, after memory has settled, so a listener that
            // reads the balance sees the final amount.
            qv::QVNotification::shared().notify(Value("kUpdateCoinsAmount"));
        }
    }

    for (const auto& text : texts) cellGroup->insert(text);

    std::weak_ptr<PopupDailyReward> weak = std::static_pointer_cast<PopupDailyReward>(shared_from_this());
    // Kept as a member because the back-key listener must be removed with the same value it was
    // inserted with.
    claimClosure = Value([weak](const Args&) {
        if (auto self = weak.lock()) self->claimButtonEvent();
        return Args{Value(true)};
    });
    claimButton = newPopupButton("CLAIM", 11, claimClosure);
    claimButton->setName("claimButton");
    // The offset is 82.5, which is 32.5 below the lower edge of the cells.
    claimButton->setPosition(cx, cy + 2.5 * 33);
    insert(claimButton);
    gameObject_insert(*claimButton);

    // Measured before the group is shrunk and before the description and header go in; later, the
    // result would be a tenth of the size or include their widths. A width of 440 gives a shift of
    // 440 / 8 - 35 = 20.
    const double width = cellGroup->contentBounds().width();
    cellGroup->setXScale(kCellsHiddenScale);
    cellGroup->setYScale(kCellsHiddenScale);
    cellGroup->setX(cellGroup->x() + width / 8 - 35);
    // The description is one line across the box, inside its frame.
    auto description = GeneralStyle::text("RewardText", "Collect your Daily Reward and improve your cooking skills !",
                                          {cx - 15, cy - 79});
    // The limit follows the box's width: on a screen 480 wide the box is 432 and the text gets
    // 384.
    qv::QVText::shrinkToFit(*description, qv::screenWidth() * 0.9 - 2 * kBoxMargin);
    cellGroup->insert(description);
    auto header = GeneralStyle::image("header");
    header->setPosition(cx, qv::screenTop() + 0.6 * header->height());
    cellGroup->insert(header);
    auto heading = GeneralStyle::text("RewardTittle", "Daily Reward", {header->x(), header->y()});
    qv::QVText::shrinkToFit(*heading, header->width() - 2 * kBoxMargin);
    cellGroup->insert(heading);
}

// The shift is taken from the built centre, not from the last position, so repeated calls do not
// add up: built about x 240 and now centred at 284, the popup sits at x 44.
void PopupDailyReward::layOutAgain() {
    // Everything was laid out about the centre it was built for: the popup moves by the centre's
    // shift, and the flat overlay stretches to cover the new visible area.
    setPosition(qv::centerX() - builtX_, qv::centerY() - builtY_);
    if (auto overlay = overlay_.lock()) {
        // Back to natural size before measuring. An overlay 400 wide on a 600 screen gets scale
        // 1.5; measured while still stretched, it would read 600 and fall back to 1.
        overlay->setXScale(1);
        overlay->setYScale(1);
        const double width = overlay->contentWidth(), height = overlay->contentBounds().height();
        // An overlay without a size keeps scale 1 and avoids a division by zero.
        if (width > 0 && height > 0) {
            overlay->setXScale(std::max(1.0, qv::screenWidth() / width));
            overlay->setYScale(std::max(1.0, qv::screenHeight() / height));
        }
    }
}

void PopupDailyReward::finalizeTree() {
    auto keep = shared_from_this(); // the last unlinked child may hold the last reference
    engine::Group::finalizeTree();
    // Runs after the children are unlinked and still takes the popup itself, so keep has to last
    // until this call returns.
    releaseGameObjectChildren(*this);
}

void PopupDailyReward::onStart(const qv::QVContentStackPtr& stack) {
    active = true;
    stack_ = stack;
    // The lock covers the 200 ms delay and the 300 ms growth, so touch input cannot claim a popup
    // that is still growing.
    if (stack) qv::QVTouchLocker::lockGlobalTouch(*stack, Popup::kLockMargin);
    setVisible(true);
    box->setVisible(true);
    std::weak_ptr<PopupDailyReward> weak = std::static_pointer_cast<PopupDailyReward>(shared_from_this());
    // Attached to the box's transition alone, as the completion handler is to the cells' alone.
    // Both transitions share delay and time, so the sound plays once and the unlock comes when
    // both are grown.
    auto started = Value([](const Args&) {
        playSoundEffect("kSFXPopup");
        return Args{};
    });
    auto grown = Value([weak](const Args&) {
        auto self = weak.lock();
        if (!self) return Args{};
        if (auto target = self->stack_.lock()) qv::QVTouchLocker::unlockTouch(*target);
        // A popup deactivated while growing must not gain a listener, since deactivate has already
        // run and would not remove it. listening_ also prevents a second insertion. The unlock
        // above happens in either case.
        if (self->active && !self->listening_) {
            self->listening_ = true;
            qv::QVBackKeyListeners::insertBackKeyListener(self->claimClosure, 1);
        }
        return Args{};
    });
    transitionTo(Value(std::static_pointer_cast<engine::DisplayObject>(box)),
                 Table::of({{"xScale", 1},
                            {"yScale", 1},
                            {"time", kGrowTime},
                            {"delay", kGrowDelay},
                            {"transition", "outBack"},
                            {"onStart", started}}));
    transitionTo(Value(std::static_pointer_cast<engine::DisplayObject>(cellGroup)),
                 Table::of({{"xScale", 1},
                            {"yScale", 1},
                            {"time", kGrowTime},
                            {"delay", kGrowDelay},
                            {"transition", "outBack"},
                            {"onComplete", grown}}));
}

// No coins change hands here. If the stack is gone or the popup has already been taken off it, the
// call ends without a sound, so a repeated claim is harmless.
void PopupDailyReward::claimButtonEvent() {
    auto stack = stack_.lock();
    if (!stack) return;
    std::optional<int> index = stack->getIndexOfContent(self());
    if (!index) return;
    // The stack may hold the last reference, so this one keeps the popup alive through the pop.
    auto keep = self();
    stack->popContentAtIndex(Value(*index));
    playSoundEffect("kSFXButtonMenuOut");
}

// A second call returns at once. The listener is removed only if growth got far enough to insert
// it.
void PopupDailyReward::deactivate() {
    if (!active) return;
    active = false;
    if (listening_) {
        listening_ = false;
        qv::QVBackKeyListeners::removeBackKeyListener(claimClosure);
    }
}

void PopupDailyReward::onStop() {
    deactivate();
    // Needed when the stop comes before growth has finished: once stack_ is reset below, the
    // completion handler can no longer find the stack to unlock it.
    if (auto stack = stack_.lock()) qv::QVTouchLocker::unlockTouch(*stack);
    stack_.reset();
    qv::QVNotification::shared().notify(Value("kUpdateCoinsAmount"));
    qv::QVNotification::shared().notify(Value("kUpdateDiamondsAmount"));
}

// The popup is entered under one path in two places: the builder in PopupRegistry, and a loader
// that fetches the content module from there on request. The builder ignores its parameters
// because the streak comes from the settings.
void PopupDailyReward::registerModule(qv::ModuleRegistry& registry) {
    PopupRegistry::enter(modulePath(), [](const TablePtr&) -> engine::DisplayObjectPtr { return new_(); });
    registry.registerModule(modulePath(), [](const std::string&) {
        return Value(PopupRegistry::contentModule(modulePath()));
    });
}

} // namespace game
