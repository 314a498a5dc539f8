#pragma once
// The library's older vertical list for long data lists. It makes only as many row objects as
// fill the view plus two and, while the list scrolls, reuses the row that left the view at one end
// for the data row entering at the other end, replacing only the row's content. It drags with
// resistance past the ends, keeps moving after release (inertia, friction 0.9 per frame), settles
// back when thrown past an end (400 ms, "outQuad"), highlights a pressed row after 100 ms and can
// keep the last tapped row selected.
//
// The unit keeps its working state (speed, the pressed and the last highlighted row, the
// per-frame steps, the selection flag) at unit level: it serves one list at a time, the one made
// last. Making a list stops whatever the previous list was doing (inertia, settle, highlight);
// touches on the rows of an earlier list are not taken, and an earlier list's scrollTo and
// cleanUp leave the current list alone. A current list that leaves the display stops the steps.
//
// Coordinates: the list stands at y = top; its first child, the rows group (`listItems`), moves
// up and down as it scrolls; row k of the data sits at y = (k - 1) * rowSize in that group.
//
// Categories (`cat` names the field of each data record holding its category): the data rows are
// grouped by category, in the order of `order` and then of first appearance; records without a
// category come first, without a header. Each category takes one row slot before its data rows
// (typeData "category"); that slot's row object stays hidden and takes no touch. The category's
// header (content made by the content callback from the category's value, 24 units high) is a
// child of the list above the rows group: it scrolls with its slot and sticks at the top of the
// view while its rows pass under it, pushed up by the next header. Categories without data rows
// are left out. `categoryBackground` is accepted and not used.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Image.hpp"

#include <memory>
#include <string_view>
#include <vector>

namespace qv {

class RecyclingList;

/// One row object: an optional colour rectangle, the optional default and pressed background
/// images, and last the content made by the content callback. It listens to touches itself.
class RecyclingListRow : public engine::Group {
public:
    std::string_view typeName() const override { return "QVTableViewRow"; }

    /// The index (from 1) of the data row shown.
    int id() const { return id_; }
    const engine::Value& onRelease() const { return onRelease_; }
    double top() const { return top_; }
    double bottom() const { return bottom_; }
    double offsetX() const { return offsetX_; }
    /// The default and the pressed background image (null when not given or not loadable).
    const engine::ImagePtr& defaultImage() const { return default_; }
    const engine::ImagePtr& overImage() const { return over_; }
    /// The content made by the content callback (null when the callback made none).
    const engine::DisplayObjectPtr& content() const { return content_; }

    /// Adds "id", "onRelease", "top", "bottom", "offsetX", "default", "over".
    engine::Value get(std::string_view key) const override;

private:
    friend struct QVTableView;
    friend class RecyclingList;
    int id_ = 0;
    engine::Value onRelease_;
    engine::Value callback_;
    double top_ = 0, bottom_ = 0, offsetX_ = 0;
    engine::ImagePtr default_, over_;
    engine::DisplayObjectPtr content_;
};

using RecyclingListRowPtr = std::shared_ptr<RecyclingListRow>;

/// The display group that QVTableView::newList gives.
class RecyclingList : public engine::Group {
public:
    std::string_view typeName() const override { return "QVTableViewList"; }

    /// The rows group, in data order: child 1 is the topmost rendered row.
    const engine::GroupPtr& listItems() const { return listItems_; }
    /// The start position of the rows group (0).
    double listItemsYInit() const { return listItemsYInit_; }
    double top() const { return top_; }
    double bottom() const { return bottom_; }
    double rowSize() const { return rowSize_; }
    /// The viewable content height minus top minus bottom.
    double viewSize() const { return viewSize_; }
    /// How many row objects exist.
    int numRender() const { return numRender_; }
    /// The data rows: {objectData, typeData = "data" (or "category" for a category's slot),
    /// xInit = 0, yInit = (k - 1) * rowSize}.
    const engine::TablePtr& itemData() const { return itemData_; }
    /// What every row is made with (default, over, onRelease, top, bottom, bgWidth, bgHeight,
    /// offsetX, backgroundColor, callback).
    const engine::TablePtr& renderParams() const { return renderParams_; }
    /// The target last given to scrollTo (nil before).
    const engine::Value& yVal() const { return yVal_; }
    /// The number of row slots (data rows, and category slots when there are categories).
    int itemCount() const { return itemData_ ? static_cast<int>(itemData_->length()) : 0; }
    /// The rendered rows, in child order.
    std::vector<RecyclingListRowPtr> rows() const;

    /// A category header and the y of its slot in the rows group.
    struct Header {
        engine::GroupPtr object;
        double yInit = 0;
    };
    const std::vector<Header>& headers() const { return headers_; }
    /// Places the category headers for the rows group's present y (the header pass).
    void placeHeaders();

    /// Throws the list towards the start of the data (speed 100 units per ms); the settle at the
    /// start brings it back to its start position. yVal (default 0) is stored; neither value
    /// steers the movement. On a list that is no longer the current one it only stores yVal.
    void scrollTo(double yVal = 0, double timeVal = 400);
    /// Turns on the unit's selection flag: a tapped row keeps its pressed look until another row
    /// is highlighted or tapped.
    void enableSelected();
    /// Stops the per-frame steps and the settle (when this is the current list, which the unit
    /// then forgets) and removes the rows group from the display.
    void cleanUp();
    /// Reuses rows that left the view for the data rows entering it (run after every drag move
    /// and inertia frame).
    void refill();

    /// Adds "listItems", "top", "bottom", "rowSize", "viewSize", "numRender", "itemData",
    /// "renderParams", "c" (the category headers as records {header, yInit}), "yVal".
    engine::Value get(std::string_view key) const override;

private:
    friend struct QVTableView;
    /// Replaces a row's content by the content of data row k and gives it id k.
    void renderRow(RecyclingListRow& row, int k);
    engine::GroupPtr listItems_;
    double listItemsYInit_ = 0;
    double top_ = 20, bottom_ = 48, rowSize_ = 60, viewSize_ = 0;
    int numRender_ = 0;
    engine::TablePtr itemData_, renderParams_;
    std::vector<Header> headers_;
    engine::Value callback_;
    engine::Value yVal_;
};

using RecyclingListPtr = std::shared_ptr<RecyclingList>;

struct QVTableView {
    static constexpr double kRowSize = 60;
    static constexpr double kTop = 20;
    static constexpr double kBottom = 48;
    static constexpr double kHeaderSize = 24;
    static constexpr double kTextSize = 16;
    static constexpr double kFriction = 0.9;
    /// Inertia ends below this speed (units per ms).
    static constexpr double kMinSpeed = 0.01;
    static constexpr double kHighlightDelayMs = 100;
    /// A release counts as a tap when the vertical travel lies strictly within this distance.
    static constexpr double kTapTolerance = 10;
    static constexpr double kSettleMs = 400;
    /// The speed scrollTo starts with (units per ms).
    static constexpr double kScrollToSpeed = 100;

    /// Makes a list from {data (required), callback, default, over, bgWidth, bgHeight, onRelease
    /// (required), top, bottom, rowSize, offsetX, backgroundColor, cat, order,
    /// categoryBackground}, inserts it into the current stage and makes it the current list. The
    /// caller's record gains the defaults. A missing data list or onRelease function, or a
    /// rowSize that is not a positive number, throws qv::AssertionError.
    static RecyclingListPtr newList(engine::TablePtr params);

    /// Makes one row from {data, default, over, bgWidth, bgHeight, onRelease, top, bottom,
    /// offsetX, backgroundColor, callback, id}; without a callback the default text content.
    static RecyclingListRowPtr newListItem(engine::TablePtr params);

    /// The default content: the item as a bold system-font text of size 16, white, at x = the
    /// floor of half its width plus 20 and y = 24.
    static engine::DisplayObjectPtr defaultContent(const engine::Value& item);

    /// The list the unit serves now (null when none).
    static RecyclingListPtr currentList();
    static bool isSelectionEnabled();
    /// Whether the unit runs a per-frame step now (inertia, highlight, velocity sampling).
    static bool isStepping();
    /// Forgets the current list, stops every step and the settle, and clears the selection flag.
    static void reset();
};

} // namespace qv
