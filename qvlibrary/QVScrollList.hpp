#pragma once
// Scroll lists: a one-directional list (horizontal or vertical) of display objects that the owner
// supplies one at a time through an item callback (index, section) -> item.
//
// The list (ScrollList) is a group whose only child is the items group (ScrollListItems). The
// items group holds, in child order, the loaded items, then the header group (section headers, in
// section order), then the touch overlay: an invisible rectangle over every item that receives
// all touches of the list. Items are made lazily, only as far as they come near the visible area
// (100 units beyond each edge); the list keeps one focused item centred on its centre point and
// tells items with the display-object event "focus" {phase = "got" | "lost", target = item} when
// they gain or lose the focus. A tap (a touch that ends before it has moved more than 10 units
// along the list's axis) is handed to the item under the finger as the touch event itself.
//
// Two modes: focus mode (the default) always comes to rest with one item centred, a quick flick
// advancing by one item; free mode (`disableFocus`) scrolls freely between the borders with an
// inertia that decays by 0.9 a frame.
//
// The list sets on every item its x, y, and (through the item's set(), for items that keep such
// fields) "index" and "section"; the list's own record of both is read with indexOfItem and
// sectionOfItem. Programming errors stop with qv::AssertionError: missing required parameters
// ("Error: missing input arguments!"), a number out of range given to focusOnItem
// (" Index out of bounds").

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/time/Transitions.hpp"
#include "qvlibrary/QVRuntimeListener.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine {
class Runtime;
}

namespace qv {

class ScrollList;

/// Plays an animation on an item and calls onComplete when it has ended.
using ScrollListItemAnimation =
    std::function<void(const engine::DisplayObjectPtr& item, std::function<void()> onComplete)>;

/// The items group of a ScrollList: the items, the header group and the touch overlay, and every
/// operation of layout, lazy loading, focus, touch handling and inertia.
class ScrollListItems : public engine::Group {
    struct Key {
        explicit Key() = default;
    };

public:
    explicit ScrollListItems(Key) {}
    std::string_view typeName() const override { return "scrollListItems"; }

    static constexpr double kLazyMargin = 100;
    static constexpr double kFocusTimeMs = 100;
    static constexpr double kSlideTimeMs = 250;
    static constexpr double kMoveThreshold = 10;
    static constexpr double kFlickTimeMs = 500;
    static constexpr double kFriction = 0.9;
    static constexpr double kMinimumSpeed = 0.2;
    static constexpr double kReleaseSpeedDivisor = 50;

    struct Orientation {
        double x = 1, y = 0;
    };
    /// Borders in content coordinates; an absent one takes no part.
    struct Borders {
        std::optional<double> left, right, top, bottom;
    };

    // ---- fields --------------------------------------------------------------------------------
    Orientation orientation;
    /// The list's centre point, in the list's coordinates.
    double centerX = 0, centerY = 0;
    Borders border;
    bool disableFocus = false;
    /// True while lazy loading is on and items remain to be made; once false it stays false.
    bool lazy = false;
    int lowestItemLoaded = 1;
    int numItemsLoaded = 0;
    int targetNumItems = 0;
    /// x and y of every loaded item in child order, in the items group's coordinates.
    std::vector<double> itemsXPositions, itemsYPositions;
    /// The gap before each item along the axis.
    double xOffset = 0, yOffset = 0;

    // ---- reading -------------------------------------------------------------------------------
    /// The loaded items in child order.
    std::vector<engine::DisplayObjectPtr> items() const;
    int numLoadedItems() const { return int(entries_.size()); }
    /// The loaded item at a 1-based position (null outside).
    engine::DisplayObjectPtr itemAt(int position) const;
    /// The 1-based position of a loaded item, 0 when it is none.
    int positionOf(const engine::DisplayObject* item) const;
    /// The index and section the list gave an item (nullopt for an object that is no loaded item).
    std::optional<int> indexOfItem(const engine::DisplayObject* item) const;
    std::optional<int> sectionOfItem(const engine::DisplayObject* item) const;
    const engine::DisplayObjectPtr& focusedItem() const { return focused_; }
    engine::DisplayObjectPtr lastFocus() const { return lastFocus_.lock(); }
    const engine::GroupPtr& headerGroup() const { return headerGroup_; }
    /// The section headers in section order.
    std::vector<engine::DisplayObjectPtr> headers() const;
    const engine::RectPtr& touchOverlay() const { return overlay_; }

    // ---- operations ----------------------------------------------------------------------------
    /// Focuses an item given by number (an absolute index when `relative` is set or the list is
    /// not lazy, else a position among the loaded items) or as one of the loaded items. `animated`
    /// true slides the list in 100 ms, a number in that many ms; otherwise it is placed at once.
    void focusOnItem(int number, const engine::Value& animated = {}, bool relative = false);
    void focusOnItem(const engine::DisplayObjectPtr& item, const engine::Value& animated = {});
    /// Loads at most one item near the visible area; gives whether it did.
    bool lazyLoad(double deltaX, double deltaY);
    /// The position of the loaded item nearest the centre point (0 when nothing is loaded).
    int getClosestItem() const;
    /// Focuses the closest item with the 100 ms slide and gives its position (0: no item).
    int lockOnClosestItem();
    /// Focuses the next (right) or previous loaded item with the slide, when there is one.
    void lockOnNextItem(int closest, bool right);
    /// The first loaded item whose content bounds hold the event's point (edges included), else
    /// the first header that holds it, else null.
    engine::DisplayObjectPtr getItemUnderEvent(const engine::TablePtr& event) const;

    /// Inserts an item with index I into section S, placed at the item it displaces (or after the
    /// last one), the following items sliding by its size plus the gap (250 ms when animated).
    void insertItem(int index, int section, const engine::DisplayObjectPtr& item, bool animated);
    /// Removes the loaded item with that index and section (nothing when there is none); the
    /// following items slide back and the list then locks on its closest item.
    void removeItem(int index, int section, bool animated, const ScrollListItemAnimation& animation);

    // ---- free mode -----------------------------------------------------------------------------
    /// One bounded movement step: loads what comes near, then moves by (dx, dy) held so that the
    /// band between the borders stays covered; content that fits between the borders ends the
    /// inertia and does not move. An absent border takes no part.
    void moveGroup(double dx, double dy, std::optional<double> minBorder, std::optional<double> maxBorder);
    /// Starts the inertia (content units per frame), replacing the one that runs.
    void startMovementWithSpeed(double vx, double vy, std::optional<double> minBorder,
                                std::optional<double> maxBorder);
    void stopMovementWithSpeed();
    /// Whether an inertia runs (the field `moveGroupWithFriction`).
    bool isMovingWithFriction() const { return inertia_.has_value(); }
    /// The speeds of the running inertia.
    std::optional<std::pair<double, double>> inertiaSpeed() const;
    /// The min border of the list's axis (left, else top) and the max border (right, else bottom).
    std::optional<double> minBorder() const { return border.left ? border.left : border.top; }
    std::optional<double> maxBorder() const { return border.right ? border.right : border.bottom; }

    // ---- touches -------------------------------------------------------------------------------
    /// The overlay's touch handler: gives whether the touch has become a drag (handled).
    bool touch(const engine::TablePtr& event);
    /// Whether the present touch has become a drag.
    bool isDragging() const { return dragging_; }

    engine::Value get(std::string_view key) const override;

    ~ScrollListItems() override;

private:
    friend class ScrollList;
    friend struct QVScrollList;
    struct Entry {
        engine::DisplayObjectPtr item;
        int index = 1;
        int section = 1;
    };
    struct Inertia {
        double vx = 0, vy = 0;
        std::optional<double> minBorder, maxBorder;
    };
    enum class Insertion { Added, LazyLater, LazyEarlier };

    std::shared_ptr<ScrollListItems> selfItems() {
        return std::static_pointer_cast<ScrollListItems>(shared_from_this());
    }
    /// Along the axis: the x part of a horizontal list, the y part of a vertical one.
    double along(double x, double y) const { return orientation.x != 0 ? x : y; }
    /// Places an item at the construction cursor and appends it.
    void placeAtCursor(const engine::DisplayObjectPtr& item, double& cursorX, double& cursorY, int index,
                       int section, double gapX, double gapY);
    void insertAt(int position, const engine::DisplayObjectPtr& item, int index, int section);
    void insertItem(int index, int section, const engine::DisplayObjectPtr& item, bool animated,
                    Insertion kind);
    void completeRemoval(const engine::DisplayObjectPtr& item, engine::Point d, bool animated);
    void rebuildPositions();
    engine::DisplayObjectPtr lookUp(int number, bool relative);
    void focusObject(const engine::DisplayObjectPtr& item, const engine::Value& animated);
    void focusPosition(int position, const engine::Value& animated);
    void loseFocus();
    void cancelFocusSlide();
    void inertiaStep();
    engine::DisplayObjectPtr itemFromCallback(int index, int section);
    /// Moves objects by their deltas, with 250 ms slides when animated; `done` runs once, when
    /// the slides have ended (at once when nothing slides).
    void slide(const std::vector<std::pair<engine::DisplayObjectPtr, engine::Point>>& moves, bool animated,
               std::function<void()> done);

    engine::Value itemCallback_;
    std::vector<Entry> entries_; // the loaded items in child order
    std::vector<Entry> headerEntries_;
    engine::GroupPtr headerGroup_;
    engine::RectPtr overlay_;
    engine::DisplayObjectPtr focused_;
    std::weak_ptr<engine::DisplayObject> lastFocus_;
    // The running focus slide. Held weakly: the slide holds the group as its target, and the
    // transitions hold it while it runs, so a strong hold here would keep a finished slide and the
    // group alive in a cycle.
    std::weak_ptr<engine::TransitionHandle> focusSlide_;
    std::optional<Inertia> inertia_;
    // The inertia's frame step, on the runtime it was started on.
    RuntimeListener inertiaFrames_{"enterFrame"};
    // The present touch.
    std::optional<engine::Point> touchPoint_;
    engine::Point downPoint_;
    double downTime_ = 0;
    bool dragging_ = false;
};

using ScrollListItemsPtr = std::shared_ptr<ScrollListItems>;

/// The list group returned by the constructors.
class ScrollList : public engine::Group {
    struct Key {
        explicit Key() = default;
    };

public:
    explicit ScrollList(Key) {}
    std::string_view typeName() const override { return "scrollList"; }

    const ScrollListItemsPtr& itemsGroup() const { return items_; }

    /// The items group's focusOnItem with `relative` set to the current lazy flag: a number is
    /// the absolute index of the item.
    void focusOnItem(int index, const engine::Value& animated = {});
    void focusOnItem(const engine::DisplayObjectPtr& item, const engine::Value& animated = {});
    /// Inserts an item (section 1 in the second form); in focus mode it is then focused at once.
    /// With `animated`, `animation` (default: scale to 1 on both axes in 250 ms) plays on it.
    void addItemToList(int index, int section, const engine::DisplayObjectPtr& item, bool animated = false,
                       const ScrollListItemAnimation& animation = {});
    void addItemToList(int index, const engine::DisplayObjectPtr& item, bool animated = false,
                       const ScrollListItemAnimation& animation = {});
    /// Removes the loaded item with that index and section (section 1 in the second form); with
    /// `animated`, `animation` (default: scale to 0 on both axes in 250 ms) plays on it first.
    void removeItemFromList(int index, int section, bool animated = false,
                            const ScrollListItemAnimation& animation = {});
    void removeItemFromList(int index, bool animated = false, const ScrollListItemAnimation& animation = {});
    /// Moves the items group at once so its left edge meets leftBorder and its top edge meets
    /// topBorder (each when given).
    void alignWithMinBorder();
    /// The same with the right edge and rightBorder, the bottom edge and bottomBorder.
    void alignWithMaxBorder();
    std::vector<engine::DisplayObjectPtr> getItems() const { return items_->items(); }
    engine::DisplayObjectPtr getFocusedItem() const { return items_->focusedItem(); }
    /// Free mode: the items group's moveGroup between the axis's min and max borders.
    void moveGroup(double dx, double dy);

    /// "itemsGroup", the mask's "maskX" / "maskY", and the group's fields.
    engine::Value get(std::string_view key) const override;

private:
    friend struct QVScrollList;
    ScrollListItemsPtr items_;
};

using ScrollListPtr = std::shared_ptr<ScrollList>;

struct QVScrollList {
    /// Builds a list from a parameter record (completed in place): numItems, itemCallback,
    /// centerX, centerY (required), initialFocus (1), disableFocus (false), disableLazy (false),
    /// scrollMaskFile, xOffset, yOffset (0), leftBorder, rightBorder, topBorder, bottomBorder,
    /// sectionHeaderCallback, sectionSizeCallback, headerPreviousOffSet, headerNextOffSet (0).
    /// The record gains `orientation` {x, y}.
    static ScrollListPtr newHorizontalScrollList(const engine::TablePtr& params);
    static ScrollListPtr newVerticalScrollList(const engine::TablePtr& params);
    /// The positional form: the arguments are written into `params` (required) first.
    static ScrollListPtr newHorizontalScrollList(int numItems, const engine::Value& itemCallback,
                                                 const engine::Value& scrollMaskFile,
                                                 const engine::TablePtr& params, bool disableFocus = false);
    static ScrollListPtr newVerticalScrollList(int numItems, const engine::Value& itemCallback,
                                               const engine::Value& scrollMaskFile,
                                               const engine::TablePtr& params, bool disableFocus = false);

private:
    static ScrollListPtr build(const engine::TablePtr& params, bool horizontal);
};

} // namespace qv
