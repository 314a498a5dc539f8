/*
 * Builds vertical lists that keep only enough row objects to fill the view and reuse them while
 * scrolling. `newList` turns the data into numbered slots, makes the first rows and one header per
 * category, and makes the result the current list. Row touches go to `Unit::onRowTouch`, which
 * drags the rows and switches on per-frame steps; `Unit::onFrame` then samples speed, highlights,
 * runs the throw and places headers. After the rows' group moves, `refill` carries rows from one
 * end to the other and renders them again through the callback. One `Unit` serves all lists, so
 * `newList` ends the earlier list's motion before it builds.
 */
#include "qvlibrary/QVTableView.hpp"

#include "engine/display/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"
#include "engine/display/Text.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVRuntimeListener.hpp"
#include "qvlibrary/QVTable.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

namespace qv {

using engine::Args;
using engine::DisplayObjectPtr;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kUnit = "QVTableView";

// Built on first use and then shared. The empty `order` leaves categories in order of first
// appearance, and the default callback shows an item as text. `newListItem` takes its fallback
// callback from here too.
const TablePtr& listDefaults() {
    static const TablePtr d =
        Table::of({{"top", QVTableView::kTop},
                   {"bottom", QVTableView::kBottom},
                   {"rowSize", QVTableView::kRowSize},
                   {"offsetX", 0},
                   {"order", Table::make()},
                   {"callback", Value([](const Args& args) {
                        return Args{Value(QVTableView::defaultContent(args.empty() ? Value() : args[0]))};
                    })}});
    return d;
}

// Gives null for a null object or a child that is not a row, so callers test the result before
// using it.
RecyclingListRowPtr asRow(const DisplayObjectPtr& object) {
    return std::dynamic_pointer_cast<RecyclingListRow>(object);
}

// One row slot of a list: a data item, or a category's value heading its data rows.
struct Slot {
    Value object;
    bool category = false;
};

// The data in slots: without a category field name, the items in order; with one, the items
// without a category first, then each category that has items (in `order`, then in order of
// first appearance) as its own slot followed by its items in data order.
std::vector<Slot> slotsOf(const TablePtr& data, const Value& cat, const TablePtr& order) {
    // With `order` {A} and the items 1 (category B), 2 (no category) and 3 (category A), the slots
    // are: item 2, heading A, item 3, heading B, item 1.
    const std::vector<Value> items = data->listValues();
    std::vector<Slot> slots;
    if (!cat.isString() || cat.asString().empty()) {
        for (const Value& item : items)
            slots.push_back({item, false});
        return slots;
    }
    // An item that is not a table counts as having no category.
    auto categoryOf = [&cat](const Value& item) {
        return item.isTable() ? item.asTable()->get(cat) : Value();
    };
    std::vector<Value> categories;
    // Nil is skipped and a repeated value is kept once, so a category named in `order` and found
    // again in the data gets a single heading.
    auto addCategory = [&categories](const Value& c) {
        if (!c.isNil() && std::find(categories.begin(), categories.end(), c) == categories.end())
            categories.push_back(c);
    };
    if (order)
        for (const Value& c : order->listValues())
            addCategory(c);
    for (const Value& item : items) {
        // These go straight into the slots, before any heading has been added, which is what puts
        // them first.
        if (categoryOf(item).isNil()) slots.push_back({item, false});
        addCategory(categoryOf(item));
    }
    for (const Value& c : categories) {
        std::vector<Slot> members;
        for (const Value& item : items)
            if (categoryOf(item) == c) members.push_back({item, false});
        // A category that `order` names but no item uses gets no slot, and so no header later.
        if (members.empty()) continue;
        slots.push_back({c, true});
        slots.insert(slots.end(), members.begin(), members.end());
    }
    return slots;
}

void showDefault(const RecyclingListRow& row) {
    if (row.defaultImage()) row.defaultImage()->setVisible(true);
    if (row.overImage()) row.overImage()->setVisible(false);
}

void showPressed(const RecyclingListRow& row) {
    if (row.defaultImage()) row.defaultImage()->setVisible(false);
    if (row.overImage()) row.overImage()->setVisible(true);
}


// The unit-level working state: it serves the current list only.
struct Unit {
    // Weak, so the unit does not keep a list alive; `onFrame` forgets everything once the list is
    // gone.
    std::weak_ptr<RecyclingList> current;
    // Distance per millisecond, negative while the rows move up.
    double speed = 0;
    double lastInertiaTime = 0;
    double lastSampleTime = 0;
    // Empty until the first frame after a touch begins, so that frame measures no speed.
    std::optional<double> sampleY;
    double touchStartY = 0, touchPrevY = 0, moveStep = 0;
    std::weak_ptr<RecyclingListRow> pressed;
    double touchDownTime = 0;
    std::weak_ptr<RecyclingListRow> lastHighlighted;
    // While true, a released row keeps its pressed look until another row is tapped or
    // highlighted. It belongs to the unit and not to a list: `forget` leaves it as it is.
    bool selection = false;
    // One flag for each step of `onFrame`. Code that changes them calls `syncHook` afterwards, or
    // runs inside `onFrame`, which does so at its end.
    bool inertia = false, highlight = false, velocity = false, header = false;
    engine::TransitionHandlePtr settle;
    // Attached to one runtime while any step runs.
    RuntimeListener hook{"enterFrame"};

    void onFrame(const TablePtr& event);
    /// Whether a step has work each frame (the header pass only for a list with headers).
    bool wantsFrames() const;
    void syncHook();
    void cancelSettle();
    void startSettle(RecyclingList& list, double target);
    /// Ends every step of the current list and its settle; the touch state starts afresh.
    void stopAll();
    void forget() {
        stopAll();
        current.reset();
        pressed.reset();
        lastHighlighted.reset();
    }
    Value onRowTouch(const RecyclingListRowPtr& row, const TablePtr& event);
    void sampleVelocity(RecyclingList& list, double time);
    void highlightStep(double time);
    void inertiaStep(RecyclingList& list, double time);
};

Unit& unit() {
    static Unit u;
    return u;
}

double nowMs() {
    engine::Runtime* runtime = engine::Runtime::currentOrNull();
    return runtime ? runtime->clock().now() : 0;
}

bool Unit::wantsFrames() const {
    if (inertia || highlight || velocity) return true;
    if (!header) return false;
    RecyclingListPtr list = current.lock();
    return list && !list->headers().empty();
}

// Attaches or detaches the frame listener to match the flags. A listener left on another runtime
// is attached again to the current one.
void Unit::syncHook() {
    if (!wantsFrames())
        hook.stop();
    else if (!hook.isOnCurrentRuntime())
        hook.listenToCurrent(Value([](const Args& args) {
            unit().onFrame(args.empty() ? nullptr : args[0].tableOr());
            return Args{};
        }));
}

// The handle is dropped even when there is no runtime to cancel it in, so a stale settle is not
// taken for a running one.
void Unit::cancelSettle() {
    if (!settle) return;
    if (engine::Runtime* runtime = engine::Runtime::currentOrNull()) runtime->transitions().cancel(settle);
    settle = nullptr;
}

// Replaces a settle already under way, since two transitions on the same `y` would compete.
// Without a runtime the rows stay where they are.
void Unit::startSettle(RecyclingList& list, double target) {
    cancelSettle();
    engine::Runtime* runtime = engine::Runtime::currentOrNull();
    if (!runtime || !list.listItems()) return;
    settle = runtime->transitions().to(
        Value(list.listItems()),
        Table::of({{"y", target}, {"time", QVTableView::kSettleMs}, {"transition", "outQuad"}}));
    // The headers follow the settling rows.
    header = true;
}

void Unit::stopAll() {
    inertia = highlight = velocity = header = false;
    speed = 0;
    sampleY.reset();
    cancelSettle();
    syncHook();
}

void Unit::onFrame(const TablePtr& event) {
    // The strong pointer keeps the list alive through the whole frame, even if a content callback
    // run by `refill` drops the last other reference.
    RecyclingListPtr list = current.lock();
    if (!list || !list->listItems()) {
        forget();
        return;
    }
    double time = event ? event->get("time").numberOr(nowMs()) : nowMs();
    if (header) {
        // Placing comes before the check below, so the frame that finds the settle over still
        // moves the headers to where the rows came to rest.
        list->placeHeaders();
        // With no finger on the list and the settle over, the rows stand still: so do the headers.
        if (!velocity && !(settle && settle->isActive())) header = false;
    }
    if (velocity) sampleVelocity(*list, time);
    if (highlight) highlightStep(time);
    if (inertia) inertiaStep(*list, time);
    // The steps clear their own flags when done, so the listener is stopped in the same frame that
    // ends the last of them.
    syncHook();
}

// Takes the speed between two frames: rows going from y 100 to y 84 in 16 ms give -1. The last
// value sampled before release is the speed the throw starts with. A frame with no elapsed time
// keeps the old speed, which also avoids a division by zero.
void Unit::sampleVelocity(RecyclingList& list, double time) {
    double elapsed = time - lastSampleTime;
    double y = list.listItems()->y();
    if (sampleY && elapsed > 0) speed = (y - *sampleY) / elapsed;
    if (elapsed > 0) lastSampleTime = time;
    sampleY = y;
}

void Unit::highlightStep(double time) {
    RecyclingListRowPtr row = pressed.lock();
    if (!row) {
        highlight = false;
        return;
    }
    // The wait lets a drag begin without flashing the row: a "moved" event clears `highlight`
    // before the delay has passed.
    if (time - touchDownTime <= QVTableView::kHighlightDelayMs) return;
    // The earlier row is reset first, so when it is the same row it still ends up looking pressed.
    if (auto last = lastHighlighted.lock()) showDefault(*last);
    showPressed(*row);
    lastHighlighted = row;
    highlight = false;
}

void Unit::inertiaStep(RecyclingList& list, double time) {
    bool stopAfter = false;
    // A speed too small still gets one last pass with speed 0. That pass refills and checks the
    // ends, so rows dragged past an end and let go without a throw settle back as well.
    if (std::fabs(speed) < QVTableView::kMinSpeed) {
        speed = 0;
        stopAfter = true;
    }
    double elapsed = time - lastInertiaTime;
    lastInertiaTime = time;
    // Friction applies once per frame, whatever the frame's length, while the distance below
    // follows the elapsed time.
    speed *= QVTableView::kFriction;
    engine::Group& items = *list.listItems();
    // `floor` keeps whole positions and leans upwards: from y 10, a step of 0.4 stays at 10 while
    // a step of -0.4 goes to 9.
    items.setY(std::floor(items.y() + speed * elapsed));
    // Both calls read the group's `y`, so they come after the move.
    list.placeHeaders();
    list.refill();

    const int count = list.itemCount();
    // Read after `refill`, which may have changed which rows stand at the two ends.
    RecyclingListRowPtr first = asRow(items.child(1));
    RecyclingListRowPtr last = asRow(items.child(items.numChildren()));
    const double rowsHeight = list.rowSize() * count;
    // The group's `y` at which the last row ends at the bottom of the view: 20 rows of 40 in a
    // view of 480 give 480 - 800 = -320.
    const double endPosition = list.viewSize() - rowsHeight;
    // Thrown past an end: the throw ends and the rows settle back. An empty list counts as
    // showing both ends; rows shorter than the view settle back to the start from either end.
    std::optional<double> settleAt;
    if ((!first || first->id() == 1) && items.y() > 0) {
        settleAt = list.listItemsYInit();
    } else if ((!last || last->id() == count) && items.y() < 0) {
        // Half a row of overshoot is left alone. With rows of 40 and an end position of -320, y
        // -330 stays, while y -341 is below -340 and settles to -320.
        if (rowsHeight <= list.viewSize())
            settleAt = list.listItemsYInit();
        else if (items.y() < endPosition - list.rowSize() / 2)
            settleAt = std::ceil(endPosition);
    }
    if (settleAt) {
        // The throw must be off before the settle starts, as both write the group's `y`.
        speed = 0;
        inertia = false;
        startSettle(list, *settleAt);
    }
    if (stopAfter) inertia = false;
}

// Returns nil when the touch is not taken and true when it is; after a tap the answer is whatever
// `onRelease` returned. A row that was pressed holds the focus, so later phases reach it even when
// the finger has left it.
Value Unit::onRowTouch(const RecyclingListRowPtr& row, const TablePtr& event) {
    engine::Runtime* runtime = engine::Runtime::currentOrNull();
    if (!row || !event || !runtime) return {};
    const std::string phase = event->get("phase").stringOr("");
    const int touchId = static_cast<int>(event->get("id").numberOr(0));
    const bool ending = phase == "ended" || phase == "cancelled";
    RecyclingListPtr list = current.lock();
    const bool ours = list && list->listItems() && row->parent() == list->listItems();
    const bool focused = runtime->focusOf(touchId) == row;
    if (!ours || (phase != "began" && !focused)) {
        // A row of an earlier list, or a touch that did not begin on this row: not taken, and a
        // focus the row still holds is given back when the touch ends.
        if (ending && focused) {
            if (!selection) showDefault(*row);
            runtime->setFocus(nullptr, touchId);
        }
        return {};
    }
    engine::Group& items = *list->listItems();
    const double y = event->get("y").numberOr(0);

    if (phase == "began") {
        runtime->setFocus(row, touchId);
        touchStartY = touchPrevY = y;
        moveStep = 0;
        // A touch catches a moving list: the throw and the settle both end here, so nothing but
        // the finger moves the rows.
        speed = 0;
        cancelSettle();
        inertia = false;
        header = true;
        velocity = true;
        // Without this the first sample would measure from the position left by an earlier touch
        // and give a false speed.
        sampleY.reset();
        lastSampleTime = event->get("time").numberOr(nowMs());
        if (row->overImage()) {
            pressed = row;
            touchDownTime = nowMs();
            highlight = true;
        }
        syncHook();
        return Value(true);
    }

    if (phase == "moved") {
        highlight = false;
        if (row->overImage() && !selection) showDefault(*row);
        // The step is taken from the previous event, not from the start of the touch, because the
        // rows are moved by increments.
        moveStep = y - touchPrevY;
        touchPrevY = y;
        const int count = list->itemCount();
        RecyclingListRowPtr first = asRow(items.child(1));
        RecyclingListRowPtr last = asRow(items.child(items.numChildren()));
        const bool pastStart = first && first->id() == 1 && items.y() > list->top();
        const bool pastEnd = last && last->id() == count && items.y() < list->bottom();
        // When either test above holds, the rows follow at half the finger's step: 20 moves them
        // 10. The headers catch up on the next frame, as `header` stays on while the finger is
        // down.
        items.translate(0, pastStart || pastEnd ? moveStep / 2 : moveStep);
        list->refill();
        syncHook();
        return Value(true);
    }

    if (!ending) return Value(true);
    // The throw is timed from the release, so its first step does not count time from an earlier
    // throw.
    lastInertiaTime = event->get("time").numberOr(nowMs());
    velocity = false;
    // The header pass is not needed during a throw, since `inertiaStep` places the headers itself.
    header = false;
    inertia = true;
    Value answer(true);
    const engine::Bounds bounds = row->contentBounds();
    const double x = event->get("x").numberOr(0);
    const double travel = y - touchStartY;
    const bool inside = x >= bounds.xMin && x <= bounds.xMax && y >= bounds.yMin && y <= bounds.yMax;
    const bool showsData =
        list->itemData()->get(row->id()).tableOr(Table::make())->get("typeData") != Value("category");
    // A tap ends inside the row with less than `kTapTolerance` of vertical travel either way;
    // sideways travel is limited only by the row's bounds.
    const bool tapped =
        showsData && inside && travel > -QVTableView::kTapTolerance && travel < QVTableView::kTapTolerance;
    if (tapped) {
        RecyclingListRowPtr last = lastHighlighted.lock();
        // The row tapped before returns to its default look, so with selection on one row at a
        // time stays marked. Without selection, `finish` resets this row as well.
        if (last != row) {
            showPressed(*row);
            if (last) showDefault(*last);
            lastHighlighted = row;
        }
    }
    // The press ends even when onRelease throws: the row gives the touch back either way.
    auto finish = [&] {
        if (row->overImage() && !selection) showDefault(*row);
        highlight = false;
        pressed.reset();
        runtime->setFocus(nullptr, touchId);
        // Comes after the flag changes and starts the frames that the throw set up above needs.
        syncHook();
    };
    if (tapped && row->onRelease().isFunction()) {
        try {
            answer = row->onRelease().call1({Value(event)});
        } catch (...) {
            finish();
            throw;
        }
    }
    finish();
    return answer;
}

} // namespace

// --- RecyclingListRow -------------------------------------------------------------------------

Value RecyclingListRow::get(std::string_view key) const {
    if (key == "id") return id_;
    if (key == "onRelease") return onRelease_;
    if (key == "top") return top_;
    if (key == "bottom") return bottom_;
    if (key == "offsetX") return offsetX_;
    if (key == "default") return Value(default_);
    if (key == "over") return Value(over_);
    return Group::get(key);
}

// --- RecyclingList ----------------------------------------------------------------------------

std::vector<RecyclingListRowPtr> RecyclingList::rows() const {
    // The rows come out from top to bottom, because `refill` keeps the child order the same as the
    // order on screen.
    std::vector<RecyclingListRowPtr> out;
    if (!listItems_) return out;
    for (const auto& child : listItems_->children())
        if (auto row = asRow(child)) out.push_back(row);
    return out;
}

// Gives an existing row the content of slot `k`; its images, background and touch listener stay.
// The caller sets the position.
void RecyclingList::renderRow(RecyclingListRow& row, int k) {
    // The content is removed only while it is still this row's child, as other code may have moved
    // it to another parent.
    if (row.content_ && row.content_->parent().get() == &row) row.remove(row.content_);
    row.content_ = nullptr;
    // Set before the early return for categories: `refill` and the end checks need the number of a
    // hidden row too.
    row.id_ = k;
    TablePtr entry = itemData_->get(k).tableOr(Table::make());
    // A category's slot stays empty and hidden: its header shows the category.
    const bool category = entry->get("typeData") == Value("category");
    // Also shows a row again that last stood for a category and now takes a data item.
    row.setVisible(!category);
    if (category) return;
    Value item = entry->get("objectData");
    if (callback_.isFunction()) {
        // A callback that returns something other than a display object leaves the row without
        // content.
        if (auto content = callback_.call1({item}).asObjectOf<engine::DisplayObject>()) {
            row.insert(content);
            row.content_ = content;
        }
    }
}

// Relies on `headers_` being in slot order, since a header pushes up the one before it. Suppose a
// header size of 30, headers at 0 and 200 and the group at y -180: the first is held at 0, the
// second comes to 20, and 20 < 30 moves the first to -10.
void RecyclingList::placeHeaders() {
    if (!listItems_) return;
    const double y = listItems_->y();
    for (std::size_t i = 0; i < headers_.size(); ++i) {
        // With its slot, or held at the top of the view once the slot has passed it.
        const double placed = std::max(headers_[i].yInit + y, 0.0);
        headers_[i].object->setY(placed);
        if (i > 0 && placed < headers_[i - 1].object->y() + QVTableView::kHeaderSize)
            headers_[i - 1].object->setY(placed - QVTableView::kHeaderSize);
    }
}

// Call it after each move of the group. One call works in one direction, and its loop moves as
// many rows as a fast frame needs.
void RecyclingList::refill() {
    if (!listItems_) return;
    engine::Group& items = *listItems_;
    const int n = items.numChildren();
    // With fewer than two rows every data row is rendered already.
    if (n < 2) return;
    const int count = itemCount();
    const double y = items.y();
    // The view's bottom in the rows' own coordinates: a view of 480 with the group at y -100 shows
    // 100 to 580.
    const double viewBottom = viewSize_ - y;
    auto rowAt = [&items](int i) { return asRow(items.child(i)); };
    auto dataRowAt = [this, count](double rowY) {
        // Slot numbers start at 1, so a row at y 80 with rows of 40 is slot 3. Rounding absorbs
        // small errors in `y`, and the inner `max` keeps the clamp's range valid when there are no
        // items.
        long long k = std::llround(rowY / rowSize_) + 1;
        return static_cast<int>(std::clamp<long long>(k, 1, std::max(count, 1)));
    };
    RecyclingListRowPtr secondLast = rowAt(n - 1), first = rowAt(1);
    if (!secondLast || !first) return;
    // Testing the second-last row keeps a spare: the top row is moved down before the last row has
    // come fully into view.
    if (secondLast->y() + rowSize_ < viewBottom) {
        for (;;) {
            RecyclingListRowPtr before = rowAt(n - 1), last = rowAt(n), top = rowAt(1);
            if (!before || !last || !top) return;
            // Stopping at the last item matters as much as the view test: past it `dataRowAt`
            // would keep returning the same slot.
            if (!(before->y() + rowSize_ < viewBottom) || last->id() == count) break;
            const double rowY = last->y() + rowSize_;
            renderRow(*top, dataRowAt(rowY));
            // Puts the row last among the children, which the next round relies on when it reads
            // the ends by index.
            items.insert(top);
            top->setY(rowY);
        }
    } else if (first->y() > -y) {
        for (;;) {
            RecyclingListRowPtr head = rowAt(1), last = rowAt(n);
            if (!head || !last) return;
            // Stops at slot 1, so nothing is placed above the start of the data.
            if (!(head->y() > -y) || head->id() == 1) break;
            const double rowY = head->y() - rowSize_;
            renderRow(*last, dataRowAt(rowY));
            items.insert(1, last);
            last->setY(rowY);
        }
    }
}

void RecyclingList::scrollTo(double yVal, double /*timeVal*/) {
    yVal_ = yVal;
    Unit& u = unit();
    // The steps act on the current list alone, so a call on any other list starts no motion.
    if (u.current.lock().get() != this) return;
    u.cancelSettle();
    // Otherwise the first step would count all the time since the last throw and jump.
    u.lastInertiaTime = nowMs();
    u.speed = QVTableView::kScrollToSpeed;
    u.inertia = true;
    u.syncHook();
}

void RecyclingList::enableSelected() {
    unit().selection = true;
}

void RecyclingList::cleanUp() {
    Unit& u = unit();
    // Done before the objects are removed, so a running settle is cancelled while its target is
    // still in place. For a list that is no longer current, the unit's state is left to the list
    // that is.
    if (u.current.lock().get() == this) u.forget();
    if (listItems_) listItems_->removeSelf();
    for (const Header& h : headers_)
        h.object->removeSelf();
}

Value RecyclingList::get(std::string_view key) const {
    if (key == "listItems") return Value(listItems_);
    if (key == "top") return top_;
    if (key == "bottom") return bottom_;
    if (key == "rowSize") return rowSize_;
    if (key == "viewSize") return viewSize_;
    if (key == "numRender") return numRender_;
    if (key == "itemData") return Value(itemData_);
    if (key == "renderParams") return Value(renderParams_);
    if (key == "c") {
        // A new table is made at each read: changing it does not change `headers_`, though the
        // header objects in it are the real ones.
        TablePtr c = Table::make();
        for (const Header& h : headers_)
            c->push(Value(Table::of({{"header", Value(h.object)}, {"yInit", h.yInit}})));
        return Value(c);
    }
    if (key == "yVal") return yVal_;
    return Group::get(key);
}

// --- QVTableView ------------------------------------------------------------------------------

DisplayObjectPtr QVTableView::defaultContent(const Value& item) {
    engine::TextOptions options;
    options.text = item.isString() ? item.asString() : item.toString();
    options.font = engine::kSystemFontBold;
    options.fontSize = kTextSize;
    auto text = std::make_shared<engine::Text>(options);
    text->setFillColor(engine::Color{1, 1, 1, 1});
    // Half the width is added to bring the text's left edge to about 20, whatever its length.
    text->setPosition(std::floor(text->width() / 2) + 20, 24);
    return text;
}

RecyclingListRowPtr QVTableView::newListItem(TablePtr params) {
    if (!params) params = Table::make();
    auto row = std::make_shared<RecyclingListRow>();
    row->id_ = static_cast<int>(params->get("id").numberOr(0));
    row->onRelease_ = params->get("onRelease");
    row->callback_ = params->get("callback");
    row->top_ = params->get("top").numberOr(0);
    row->bottom_ = params->get("bottom").numberOr(0);
    row->offsetX_ = params->get("offsetX").numberOr(0);

    const Value width = params->get("bgWidth"), height = params->get("bgHeight");
    auto image = [&](const Value& file) -> engine::ImagePtr {
        if (!file.isString() || file.asString().empty()) return nullptr;
        engine::ImagePtr img =
            width.isNumber() && height.isNumber()
                ? engine::newSizedImage(row.get(), file.asString(), width.asNumber(), height.asNumber())
                : engine::newImage(row.get(), file.asString());
        // Puts the image's left edge at `offsetX`.
        if (img) img->setPosition(img->width() / 2 + row->offsetX_, 0);
        return img;
    };
    row->default_ = image(params->get("default"));
    row->over_ = image(params->get("over"));
    if (row->over_) row->over_->setVisible(false);

    Value callback = row->callback_.isFunction() ? row->callback_ : listDefaults()->get("callback");
    if (auto content = callback.call1({params->get("data")}).asObjectOf<engine::DisplayObject>()) {
        row->insert(content);
        row->content_ = content;
    }

    // The row holds this listener, so a strong pointer here would keep the row alive for ever.
    std::weak_ptr<RecyclingListRow> weak = row;
    row->addEventListener("touch", Value([weak](const Args& args) {
                              return Args{
                                  unit().onRowTouch(weak.lock(), args.empty() ? nullptr : args[0].tableOr())};
                          }));

    if (TablePtr colour = params->get("backgroundColor").tableOr()) {
        // Measured once the images and content are in, so the background covers them. It is not
        // measured again when `renderRow` changes the content.
        const engine::Bounds box = row->localBounds();
        auto rect = std::make_shared<engine::Rect>(box.width(), box.height());
        std::vector<double> rgb;
        for (const Value& c : colour->listValues())
            if (c.isNumber()) rgb.push_back(c.asNumber());
        if (!rect->setFillColor(rgb)) rect->setFillColor({1, 1, 1});
        rect->setPosition((box.xMin + box.xMax) / 2, box.height() / 2);
        // The first child is drawn behind the others.
        row->insert(1, rect);
    }
    return row;
}

RecyclingListPtr QVTableView::newList(TablePtr params) {
    params = QVTable::insertDefaultKeys(params, listDefaults());
    TablePtr data = params->get("data").tableOr();
    // The checks all come before `forget`, so a refused call leaves the earlier list working.
    if (!data)
        raiseError(kUnit, "newList",
                   "data list expected, got " + std::string(params->get("data").typeName()));
    if (!params->get("onRelease").isFunction())
        raiseError(kUnit, "newList",
                   "onRelease function expected, got " + std::string(params->get("onRelease").typeName()));
    const Value rowSizeValue = params->get("rowSize");
    const double rowSize = rowSizeValue.numberOr(0);
    // Written as a negation so that NaN is refused too. `rowSize` is a divisor here and in
    // `refill`.
    if (!(rowSize > 0) || !std::isfinite(rowSize))
        raiseError(kUnit, "newList", "rowSize must be a positive number, got " + rowSizeValue.toString());
    if (!params->get("callback").isFunction())
        raiseError(kUnit, "newList",
                   "callback function expected, got " + std::string(params->get("callback").typeName()));

    // The earlier list's inertia, settle and highlight do not carry over to the new one.
    Unit& u = unit();
    u.forget();

    engine::ScreenMetrics metrics;
    if (engine::Runtime* runtime = engine::Runtime::currentOrNull()) metrics = runtime->metrics();

    auto list = std::make_shared<RecyclingList>();
    list->rowSize_ = rowSize;
    list->top_ = params->get("top").numberOr(kTop);
    list->bottom_ = params->get("bottom").numberOr(kBottom);
    list->callback_ = params->get("callback");

    const std::vector<Slot> slots = slotsOf(data, params->get("cat"), params->get("order").tableOr());
    list->itemData_ = Table::make();
    // Slot `i` becomes entry `i + 1` at y `i * rowSize`, the same relation that `refill` reverses
    // to find an entry from a position.
    for (std::size_t i = 0; i < slots.size(); ++i)
        list->itemData_->push(Value(Table::of({{"objectData", slots[i].object},
                                               {"typeData", slots[i].category ? "category" : "data"},
                                               {"xInit", 0},
                                               {"yInit", double(i) * rowSize}})));

    list->listItems_ = std::make_shared<engine::Group>();
    list->insert(list->listItems_);
    // The margin is carried by the list itself, so y 0 inside it is the top of the view.
    list->setY(list->top_);

    list->renderParams_ = Table::make();
    for (const char* key : {"default", "over", "onRelease", "top", "bottom", "bgWidth", "bgHeight", "offsetX",
                            "backgroundColor", "callback"})
        list->renderParams_->set(key, params->get(key));

    list->viewSize_ = metrics.visibleHeight() - list->top_ - list->bottom_;
    // Two more rows than fill the view: 480 with rows of 50 gives 10 + 2 = 12. The clamp below
    // gives no rows when the margins leave no view, and no more rows than slots.
    const double fill = std::ceil(list->viewSize_ / rowSize) + 2;
    list->numRender_ = static_cast<int>(std::clamp(fill, 0.0, double(slots.size())));

    for (int k = 1; k <= list->numRender_; ++k) {
        // A copy for each row, because `data` and `id` are written into it.
        TablePtr rowParams = list->renderParams_->shallowCopy();
        TablePtr entry = list->itemData_->get(k).asTable();
        rowParams->set("data", entry->get("objectData"));
        rowParams->set("id", k);
        RecyclingListRowPtr row = newListItem(rowParams);
        list->listItems_->insert(row);
        row->setPosition(entry->get("xInit").numberOr(0), entry->get("yInit").numberOr(0));
        // `newListItem` has just rendered the category's value as content; this removes it and
        // hides the row, leaving the header to show it.
        if (entry->get("typeData") == Value("category")) list->renderRow(*row, k);
    }
    list->listItemsYInit_ = list->listItems_->y();

    // Headers are all made now and are not reused as rows are. Being inserted after the rows'
    // group, they are drawn over it.
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (!slots[i].category) continue;
        auto header = std::make_shared<engine::Group>();
        if (auto content = list->callback_.call1({slots[i].object}).asObjectOf<engine::DisplayObject>())
            header->insert(content);
        list->insert(header);
        list->headers_.push_back({header, double(i) * rowSize});
    }
    list->placeHeaders();

    // A current list that leaves the display stops the unit's steps.
    std::weak_ptr<RecyclingList> weak = list;
    list->addEventListener("finalize", Value([weak](const Args&) {
                               Unit& u = unit();
                               auto current = u.current.lock();
                               // An older list that is finalized after a new one took over must
                               // not stop the new one's steps.
                               if (!current || current == weak.lock()) u.forget();
                               return Args{};
                           }));

    engine::insertIntoParentOrStage(nullptr, list);
    // Touches on the rows are taken only from here on, since `onRowTouch` ignores rows that are
    // not in the current list.
    u.current = list;
    return list;
}

// Null when no list was made, after `forget`, or once the list has been destroyed.
RecyclingListPtr QVTableView::currentList() {
    return unit().current.lock();
}

bool QVTableView::isSelectionEnabled() {
    return unit().selection;
}

bool QVTableView::isStepping() {
    return unit().wantsFrames();
}

void QVTableView::reset() {
    unit().forget();
    // `forget` keeps the selection mode, so it is cleared separately here.
    unit().selection = false;
}

} // namespace qv
