#pragma once
// Recipe-book selection (packSelectionContentScriptFile): a GameScreen with a carousel of the
// recipe books, one page each (CellPack), swiped or paged with two arrows, over the heads-up
// display with its extra buttons and the order table. It opens on the saved current book; a
// recipe row makes the row's book current and leaves for the recipe page with {recipeLevel,
// tutorialData}; Back and the back key leave for the kitchen lobby.
//
// A focus change to a lower book plays kSFXSwipeOut, to a higher one kSFXSwipeIn; the arrows
// fade (400 ms) to show only where a book lies. A book whose rank has just risen shows the
// rank-up popup 200 ms after it is focused on the shown screen, until the player closes it.
// Once shown, the screen leaves out of the drawing every page that lies wholly outside the
// visible area (the carousel's neighbours), and shows it again as soon as part of it comes in.
//
// While a guided-tutorial step is pending the carousel turns to book 1 and the step's row is
// singled out: a touch filter passes only the touches on that row (to its select button), a dark
// layer with a lit window, the pointing hand (under the row's select button) and the step's
// message (in a wide balloon in the strip under the rows, over the order table: the rows and the
// book's heading fill both pages) fade in over 400 ms with the content stack's touch locked, and
// the chef mascot, drawn smaller, cheers in the bottom-right corner, its head peeking up below
// the rows beside the balloon. The screen consumes no step.

#include "game/Managers/TouchAreas.hpp"
#include "game/Screens/ContentPackSelection/CellPack.hpp"
#include "game/Screens/GameScreen.hpp"
#include "qvlibrary/QVRuntimeListener.hpp"
#include "qvlibrary/QVScrollList.hpp"
#include "qvskeleton/QVSkeleton.hpp"

#include <memory>
#include <string>
#include <vector>

namespace game {

class ContentPackSelection : public GameScreen {
public:
    static constexpr double kArrowFadeTime = 400;
    static constexpr double kPageMoveTime = 100;
    static constexpr double kRankUpDelay = 200;
    static constexpr double kTutorialFadeTime = 400;
    /// The tutorial's target is the row's origin moved this far right (the row's middle: a row
    /// reaches 20 units left of its origin and 154 right).
    static constexpr double kTutorialTargetOffset = 67;
    /// The lit window around the target row: the row with a few units to spare, inside the gap
    /// between the two columns.
    static constexpr double kTutorialWindowWidth = 182, kTutorialWindowHeight = 46;
    /// The guide's balloon; its lowest part is the tail. Wide and low, so that the message stands
    /// on two lines in the strip between the rows and the screen's bottom edge.
    static constexpr double kBalloonWidth = 360, kBalloonHeight = 46, kBalloonTail = 8;
    /// How far left of the screen's middle the balloon stands, beside the mascot in the corner.
    static constexpr double kBalloonOffset = 50;
    /// The mascot's scale while it cheers under the rows.
    static constexpr double kMascotScale = 0.35;

    static std::shared_ptr<ContentPackSelection> new_(const qv::QVContentStackPtr& stack,
                                                      const engine::TablePtr& params);
    std::string_view typeName() const override { return "ContentPackSelection"; }

    static std::string modulePath();
    /// The screen, its stylesheet and its constants module.
    static void registerModules(qv::ModuleRegistry& registry);

    /// Unlocks in the saved data every locked book among the pages built whose unlock product
    /// counts as bought.
    void updateCells();
    /// The arrows for the page of book `index`: the left one shows above book 1, the right one
    /// below the last book.
    void updateNavigationButtons(int index, bool animated);
    /// While active: the rank-up popup 200 ms later when the page's book has a new rank.
    void checkIfRankUpgraded(CellPack& page);
    /// The guided tutorial, while a step is pending.
    void startTutorial();
    /// The page built for book `index` (null when not built yet).
    CellPackPtr page(int index) const;
    /// After a resize: opens on the book the replaced screen was showing.
    void takeOverFrom(qv::QVContent& replaced) override;

    qv::ScrollListPtr tableView;
    int numberOfPages = 0;
    int currentCellIndex = 1;
    qv::SkeletonButtonGroupPtr navigateLeftButton, navigateRightButton, backButton;
    PackCallbacks cellCallbacks;
    engine::TablePtr tutorialData;
    qv::QVSkeletonPtr character;
    engine::GroupPtr tutorialGroup;
    /// The guide's balloon in the tutorial group.
    engine::GroupPtr tutorialBalloon;
    std::shared_ptr<TouchFilter> tutorialFilter;

protected:
    void screenStart(const qv::QVContentStackPtr& stack) override;
    void screenStop() override;

private:
    CellPackPtr buildPage(int index);
    /// Shows the built pages that lie at least partly in the visible area and hides the others.
    void showPagesOnScreen();
    void focusEvent(CellPack& page, const engine::TablePtr& event);
    void playButton(LevelCell& row);
    void navigate(int step);
    int focusedIndex() const;
    std::weak_ptr<ContentPackSelection> weakSelf() {
        return std::static_pointer_cast<ContentPackSelection>(shared_from_this());
    }

    std::vector<CellPackPtr> pages_;
    qv::RuntimeListener pageFrames_{"enterFrame"};
};

} // namespace game
