#pragma once
// The pages of the recipe-book carousel. A page (CellPack) holds the open view of its book
// (UnlockedPackCell: the rank badge, the title and one row per recipe) and, while the book is
// locked, the locked view above it (LockedPackCell: the cover, the rank the previous book needs
// and the unlock button with its coin price).
//
// The unlock rule: the previous book's rank (a book without a saved rank counts "D") must stand at
// least as high as the book's `previousPackRankToUnlock` in the order C, B, A, AA, S ("D" and any
// other rank below C). A refused rank opens the "No Rank" popup and charges nothing; a passed rule
// buys the unlock product with coins when the balance covers it, and otherwise asks the screen for
// the no-currency popup. The page hears the purchase (kNotificationDidBuy of its book's product
// while the book is locked), unlocks the book in the saved data and fades the locked view out
// (400 ms) and the open view in (400 ms); the unlock button is dead from then on.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "game/Screens/ContentPackSelection/LevelCell.hpp"
#include "qvlibrary/QVGameObject.hpp"
#include "qvlibrary/QVStyleButtons.hpp"
#include "qvskeleton/QVWidget/ButtonBaseSkeleton.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game {

class GameScreen;
class CellPack;

/// What every page is handed by the screen.
struct PackCallbacks {
    /// A recipe row was chosen (its touch event).
    std::function<void(LevelCell& row, const engine::TablePtr& event)> playButton;
    /// The carousel gave the page the focus or took it away (the "focus" event).
    std::function<void(CellPack& page, const engine::TablePtr& event)> focusEvent;
};

struct PackParams {
    /// The book record, decorated (RecipeBookManager).
    engine::TablePtr pack;
    PackCallbacks callbacks;
    /// The book-selection screen, whose content stack takes the popups.
    std::weak_ptr<GameScreen> content;
};

class UnlockedPackCell : public engine::Group {
public:
    /// Rows 1 to 5 on the left page, the rest on the right, one row height apart.
    static constexpr int kRowsOnLeftPage = 5;
    /// From the page's top: the middle of the heading along both pages (the rank badge with its
    /// hint on the left page, the title and a line under it on the right page), the line, and the
    /// top of both columns of rows.
    /// The heading stays below the heads-up display's top bar; five rows of two-line names under
    /// it end above the order table along the landscape screen's bottom.
    static constexpr double kHeadingY = 24, kLineY = 35, kRowsTop = 40;
    /// The rank badge's scale, so that it stands in the heading's height.
    static constexpr double kBadgeScale = 0.45;
    /// Between the book's spine (the view's middle) and the nearer end of each row: the columns
    /// keep clear of the Back button on the left and of the paging arrows at the screen's sides.
    static constexpr double kSpineGap = 4;
    static constexpr double kPageWidth = 219, kPageHeight = 254;

    static std::shared_ptr<UnlockedPackCell> new_(const PackParams& params);
    std::string_view typeName() const override { return "UnlockedPackCell"; }

    engine::TablePtr pack;
    /// The rank shown ("D" when the book has none saved).
    std::string rank;
    qv::WidgetButtonPtr badgeButton;
    /// The recipe rows in recipe order.
    std::vector<LevelCellPtr> buttons;
};

class LockedPackCell : public engine::Group {
public:
    static constexpr const char* kRequirementText =
        "You need rank %s or better on previous book to unlock this one.";
    static std::string requirementFor(const std::string& rank);
    /// The cover's scale and its top, from the page's top: below the heads-up display's top bar,
    /// with the requirement and the unlock button under it above the order table.
    static constexpr double kCoverScale = 0.55, kCoverTop = 9;

    static std::shared_ptr<LockedPackCell> new_(const PackParams& params);
    std::string_view typeName() const override { return "LockedPackCell"; }

    /// The unlock button's press.
    void unlockPressed();

    /// The unlock button's touch area is this high.
    static constexpr double kButtonHeight = 33;

    engine::TablePtr pack;
    /// Under the cover, top to bottom: the lace, the requirement and the unlock button.
    engine::DisplayObjectPtr lace, requirement;
    qv::SkeletonButtonGroupPtr unlockButton;
    /// True once the unlock reveal has begun.
    bool deactivated = false;

private:
    std::weak_ptr<GameScreen> content_;
};

class CellPack : public engine::Group, public qv::GameObject {
public:
    static constexpr double kRevealTime = 400;

    static std::shared_ptr<CellPack> new_(const PackParams& params);
    std::string_view typeName() const override { return "CellPack"; }

    /// The book's index.
    int index() const;
    /// The locked view fades out, then the open view fades in (only while the locked view shows).
    void showUnlockedBook();

    engine::TablePtr pack;
    /// How far the page reaches left and right of its origin (the screen hides a page out of sight).
    double extentLeft = 0, extentRight = 0;
    std::shared_ptr<UnlockedPackCell> unlockedPackCell;
    std::shared_ptr<LockedPackCell> lockedPackCell;

protected:
    void finalizeTree() override;

private:
    void started();
    void stopped();
    bool onTouch(const engine::TablePtr& event);
    void onDidBuy(const engine::TablePtr& product);

    PackCallbacks callbacks_;
    engine::Value touchListener_, focusListener_, buyListener_;
    bool listening_ = false;
};

using CellPackPtr = std::shared_ptr<CellPack>;

/// The order value of a rank: C 1, B 2, A 3, AA 4, S 5, any other (such as "D") 0.
int rankOrder(const std::string& rank);

} // namespace game
