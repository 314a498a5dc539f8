/*
 * Moves item records from a waiting buffer onto a display group and takes the built items off
 * again as the group scrolls. A record waits until its trigger rectangle touches the insert frame;
 * its newItem function then builds the item, which stays until it lies outside both the insert and
 * the remove frame. update drives this and must be called repeatedly: removals first, then a
 * refill request, then insertions. Both the buffer and the item list grow at the front, so their
 * oldest entry is at the back. Frames are compared in content coordinates, so moving the group is
 * what brings records in.
 */
#include "qvlibrary/QVStage.hpp"

#include "engine/core/Events.hpp"
#include "engine/display/Runtime.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVTable.hpp"

#include <algorithm>
#include <string>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kUnit = "QVStage";

/// The insert edges of a stage without configuration, fixed the first time they are needed.
struct DefaultEdges {
    double left, right, top, bottom;
};

const DefaultEdges& defaultEdges() {
    // The edges lie 30 units outside the screen, so with a screen from 0 to 320 an item is built
    // once its trigger rectangle reaches 350, before it becomes visible.
    static const DefaultEdges edges{screenLeft() - 30, screenRight() + 30, screenTop() - 30,
                                    screenBottom() + 30};
    return edges;
}

// A null record or a missing field yields the fallback, so incomplete records count as zero
// instead of failing.
double numberField(const TablePtr& record, const char* key, double fallback = 0) {
    return record ? record->get(key).numberOr(fallback) : fallback;
}

Value listOf(const std::vector<Value>& values) {
    return Value(Table::list(values));
}

Value listOf(const std::vector<TablePtr>& records) {
    auto list = Table::make();
    for (const auto& r : records)
        list->push(Value(r));
    return Value(list);
}

double requireNumber(std::string_view key, const Value& value) {
    if (!value.isNumber())
        raiseError(kUnit, "setConfiguration",
                   "'" + std::string(key) + "' expects a number, got " + std::string(value.typeName()));
    return value.asNumber();
}

} // namespace

// Touching edges count as an intersection: a right edge at 10 meets a left edge at 10. Both
// rectangles need left <= right and top <= bottom for the test to hold.
bool frameRectsIntersect(const FrameRect& a, const FrameRect& b) {
    return !(b.left > a.right || b.right < a.left || b.top > a.bottom || b.bottom < a.top);
}

// ---- construction --------------------------------------------------------------------------

TablePtr QVStage::defaultConfiguration() {
    const auto& edges = defaultEdges();
    // With a minimum of 0 the buffer size is never below it, so a stage asks for no refill until a
    // configuration raises minimumBufferSize.
    return Table::of({{"shouldAddItemOnUpdate", true},
                      {"minimumBufferSize", 0},
                      {"maximumBufferSize", 20},
                      {"stageOffsetLeft", edges.left},
                      {"stageOffsetRight", edges.right},
                      {"stageOffsetTop", edges.top},
                      {"stageOffsetBottom", edges.bottom}});
}

// Construction is a second step because setConfiguration can hand out selfValue, and
// shared_from_this works only once a shared_ptr owns the stage.
StagePtr QVStage::create(const TablePtr& params) {
    auto stage = std::make_shared<Stage>();
    stage->construct(params);
    return stage;
}

void Stage::construct(const TablePtr& params) {
    TablePtr p = params ? params : Table::make();
    Value configurationValue = p->get("configuration");
    TablePtr configuration = configurationValue.tableOr();
    if (!configurationValue.isNil() && !configuration)
        raiseError(kUnit, "new", "configuration must be a record");
    if (!configuration) {
        configuration = Table::make();
        // The new table is stored back into the params, so a caller who gave no configuration
        // finds one there afterwards.
        p->set("configuration", Value(configuration));
    }
    QVTable::insertDefaultKeys(configuration, QVStage::defaultConfiguration());

    items.clear();
    itemsToRemove.clear();
    itemParamsBuffer.clear();
    // The hook and the group have to be in place before setConfiguration, whose updateBuffer may
    // already call the hook and dispatch on the group.
    addItemParamsToBuffer = p->get("addItemParamsToBuffer");
    group = p->get("group").asObjectOf<engine::Group>();
    if (!group) raiseError(kUnit, "new", "a display group is required");
    tick = 0;
    // The stage takes its values from a deep copy, so nested tables that land in fields are not
    // shared with the caller.
    setConfiguration(configuration->deepCopy());
}

// ---- fields by name ------------------------------------------------------------------------

Value Stage::selfValue() const {
    auto self = std::const_pointer_cast<engine::Object>(shared_from_this());
    return Value(self);
}

// The three lists are returned as newly built tables; adding to or removing from them does not
// change the stage. Names without a member of their own are looked up in fields.
Value Stage::get(std::string_view key) const {
    if (key == "group") return group ? Value(group) : Value();
    if (key == "tick") return tick;
    if (key == "items") return listOf(items);
    if (key == "itemsToRemove") return listOf(itemsToRemove);
    if (key == "itemParamsBuffer") return listOf(itemParamsBuffer);
    if (key == "addItemParamsToBuffer") return addItemParamsToBuffer;
    if (key == "onFinish") return onFinish;
    if (key == "shouldAddItemOnUpdate") return shouldAddItemOnUpdate;
    if (key == "minimumBufferSize") return minimumBufferSize;
    if (key == "maximumBufferSize") return maximumBufferSize;
    if (key == "stageOffsetLeft") return stageOffsetLeft;
    if (key == "stageOffsetRight") return stageOffsetRight;
    if (key == "stageOffsetTop") return stageOffsetTop;
    if (key == "stageOffsetBottom") return stageOffsetBottom;
    auto optional = [](const std::optional<double>& v) { return v ? Value(*v) : Value(); };
    if (key == "stageExitOffsetLeft") return optional(stageExitOffsetLeft);
    if (key == "stageExitOffsetRight") return optional(stageExitOffsetRight);
    if (key == "stageExitOffsetTop") return optional(stageExitOffsetTop);
    if (key == "stageExitOffsetBottom") return optional(stageExitOffsetBottom);
    return fields->get(std::string(key));
}

// Returns whether the value was taken. Numeric members raise an error on a value that is neither
// nil nor a number, while the lists refuse every value.
bool Stage::set(std::string_view key, const Value& value) {
    // Nil clears an exit offset, which makes the remove frame use the matching insert edge again.
    auto exit = [&](std::optional<double>& target) {
        if (value.isNil())
            target.reset();
        else
            target = requireNumber(key, value);
        return true;
    };
    // Nil is refused and the old number stays, since these members have no unset state.
    auto number = [&](double& target) {
        if (value.isNil()) return false;
        target = requireNumber(key, value);
        return true;
    };
    if (key == "group") {
        auto g = value.asObjectOf<engine::Group>();
        if (!g) return false;
        group = std::move(g);
        return true;
    }
    if (key == "tick") return number(tick);
    if (key == "items" || key == "itemsToRemove" || key == "itemParamsBuffer") return false;
    if (key == "addItemParamsToBuffer") {
        addItemParamsToBuffer = value;
        return true;
    }
    if (key == "onFinish") {
        onFinish = value;
        return true;
    }
    if (key == "shouldAddItemOnUpdate") {
        shouldAddItemOnUpdate = value.truthy();
        return true;
    }
    if (key == "minimumBufferSize") return number(minimumBufferSize);
    if (key == "maximumBufferSize") return number(maximumBufferSize);
    if (key == "stageOffsetLeft") return number(stageOffsetLeft);
    if (key == "stageOffsetRight") return number(stageOffsetRight);
    if (key == "stageOffsetTop") return number(stageOffsetTop);
    if (key == "stageOffsetBottom") return number(stageOffsetBottom);
    if (key == "stageExitOffsetLeft") return exit(stageExitOffsetLeft);
    if (key == "stageExitOffsetRight") return exit(stageExitOffsetRight);
    if (key == "stageExitOffsetTop") return exit(stageExitOffsetTop);
    if (key == "stageExitOffsetBottom") return exit(stageExitOffsetBottom);
    fields->set(std::string(key), value);
    return true;
}

// ---- lifecycle -----------------------------------------------------------------------------

void Stage::init() {
    update();
}

void Stage::finish() {
    // The callback runs before the removal, so it still sees the live items and the waiting
    // records.
    if (onFinish.isFunction()) onFinish.call({selfValue()});
    removeAllItemsFromStage();
}

// Drops the waiting records but leaves live items on the stage. Keys absent from the configuration
// keep their present values; null only empties the buffer and asks for a refill.
void Stage::setConfiguration(const TablePtr& configuration) {
    clearBuffer();
    if (configuration) {
        for (const auto& [key, value] : *configuration) {
            if (key.isString())
                set(key.asString(), value);
            else
                fields->set(key, value);
        }
    }
    // Runs after the loop so that the new minimum and hook decide about the refill.
    updateBuffer();
}

void Stage::update(std::optional<double> newTick) {
    // From tick 5, a call without argument gives 6 and a call with 20 gives 20.
    tick = newTick ? *newTick : tick + 1;

    removeItemsFromStage(itemsToRemove);
    itemsToRemove.clear();

    // Works on a copy because each removal erases from items and its listeners may change the list
    // as well. The isLive check skips items that an earlier removal's listener has already taken
    // off.
    std::vector<Value> live = items;
    for (auto it = live.rbegin(); it != live.rend(); ++it) {
        if (isLive(*it) && shouldRemoveItem(*it)) removeItemFromStage(*it);
    }

    // Refilling before the scan lets records added here enter the stage in this same update.
    updateBuffer();

    // Earliest buffered first. Records are found again by identity, so hooks and listeners that
    // change the buffer meanwhile cannot shift a decision onto the wrong record.
    std::vector<TablePtr> waiting = itemParamsBuffer;
    for (auto it = waiting.rbegin(); it != waiting.rend(); ++it) {
        const TablePtr& record = *it;
        auto at = std::find(itemParamsBuffer.begin(), itemParamsBuffer.end(), record);
        if (at == itemParamsBuffer.end()) continue;
        std::size_t position = static_cast<std::size_t>(at - itemParamsBuffer.begin()) + 1;
        // With shouldAddItemOnUpdate off, the insert test is not run at all, so no tick countdown
        // starts either, but removable records can still be dropped.
        if (shouldAddItemOnUpdate && shouldInsertItemWithParams(record)) {
            addItemFromBuffer(position);
        } else if (shouldRemoveItemParams(record)) {
            removeParamsFromBufferAt(position);
        }
    }
}

// ---- the buffer ----------------------------------------------------------------------------

void Stage::clearBuffer() {
    itemParamsBuffer.clear();
}

void Stage::updateBuffer() {
    // With a minimum of 3 and two records waiting, the event goes out first and then the hook is
    // called, once. If the buffer is still short, the next update asks again.
    if (static_cast<double>(itemParamsBuffer.size()) < minimumBufferSize) {
        dispatchLowBufferItemStageEvent();
        if (addItemParamsToBuffer.isFunction()) addItemParamsToBuffer.call({selfValue()});
    }
}

void Stage::addParamsToBuffer(const TablePtr& params) {
    if (!params) return;
    itemParamsBuffer.insert(itemParamsBuffer.begin(), params);
}

// Matches the table itself, not its contents; a record buffered twice loses only the entry nearest
// the front.
void Stage::removeParamsFromBuffer(const TablePtr& params) {
    auto at = std::find(itemParamsBuffer.begin(), itemParamsBuffer.end(), params);
    if (at != itemParamsBuffer.end()) itemParamsBuffer.erase(at);
}

// Positions start at 1, which is the newest record; anything outside the buffer is ignored.
void Stage::removeParamsFromBufferAt(std::size_t position) {
    if (position < 1 || position > itemParamsBuffer.size()) return;
    itemParamsBuffer.erase(itemParamsBuffer.begin() + static_cast<std::ptrdiff_t>(position - 1));
}

// ---- items ---------------------------------------------------------------------------------

Value Stage::addItem(const TablePtr& params) {
    Value builder = params ? params->get("newItem") : Value();
    if (!builder.isFunction()) raiseError(kUnit, "addItem", "the item params have no newItem function");
    Value item = builder.call1({Value(params)});
    // Only display objects go into the group. Any other value is still returned and tracked, for
    // example a plain table with x, y, contentWidth and contentHeight.
    if (auto object = item.asObjectOf<engine::DisplayObject>()) {
        if (group) group->insert(object);
    }
    return item;
}

void Stage::addItemToStage(const TablePtr& params) {
    Value item = addItem(params);
    items.insert(items.begin(), item);
    dispatchAddItemStageEvent(item);
}

void Stage::addItemFromBuffer(std::size_t position) {
    if (position < 1 || position > itemParamsBuffer.size()) return;
    // Holding the record keeps it valid while the builder and the listeners run. They may shift
    // positions, so it is then removed by identity and not by index.
    TablePtr record = itemParamsBuffer[position - 1];
    addItemToStage(record);
    removeParamsFromBuffer(record);
}

void Stage::removeItem(const Value& item) {
    if (auto object = item.asObjectOf<engine::DisplayObject>()) object->removeSelf();
}

bool Stage::isLive(const Value& item) const {
    return std::find(items.begin(), items.end(), item) != items.end();
}

// The "remove" event goes out while the item is still live and in its group, "didRemove" after
// both have ended. The argument must not refer to an element of items itself, because the erase
// would change what it refers to.
void Stage::removeItemFromStage(const Value& item) {
    if (!isLive(item)) return;
    dispatchRemoveItemStageEvent(item);
    auto at = std::find(items.begin(), items.end(), item);
    if (at == items.end()) return; // a listener took it already
    items.erase(at);
    removeItem(item);
    dispatchDidRemoveItemStageEvent(item);
}

// The list is taken by value, so passing items or itemsToRemove is fine although removals change
// them. It runs from the back, which for items means oldest first.
void Stage::removeItemsFromStage(std::vector<Value> list) {
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        removeItemFromStage(*it);
}

void Stage::removeAllItemsFromStage() {
    removeItemsFromStage(items);
    items.clear();
    itemsToRemove.clear();
    itemParamsBuffer.clear();
}

// Defers the removal to the start of the next update. Queuing an item twice does no harm, as the
// second removal finds it no longer live.
void Stage::removeItemOnUpdate(const Value& item) {
    itemsToRemove.push_back(item);
}

// After adding A, B and C the list holds C, B, A, so the first item is A at the back and the last
// is C at the front.
Value Stage::firstItem() const {
    return items.empty() ? Value() : items.back();
}

Value Stage::lastItem() const {
    return items.empty() ? Value() : items.front();
}

// ---- frames --------------------------------------------------------------------------------

FrameRect Stage::localRectToContent(double x, double y, double halfWidth, double halfHeight) const {
    engine::Point topLeft{x - halfWidth, y - halfHeight};
    engine::Point bottomRight{x + halfWidth, y + halfHeight};
    if (group) {
        topLeft = group->localToContent(topLeft.x, topLeft.y);
        bottomRight = group->localToContent(bottomRight.x, bottomRight.y);
    }
    return FrameRect{topLeft.x, bottomRight.x, topLeft.y, bottomRight.y};
}

FrameRect Stage::contentFrameToLocal(const FrameRect& frame) const {
    engine::Point topLeft{frame.left, frame.top};
    engine::Point bottomRight{frame.right, frame.bottom};
    if (group) {
        topLeft = group->contentToLocal(topLeft.x, topLeft.y);
        bottomRight = group->contentToLocal(bottomRight.x, bottomRight.y);
    }
    return FrameRect{topLeft.x, bottomRight.x, topLeft.y, bottomRight.y};
}

// The trigger position is the centre of the rectangle: triggerX 400 with triggerWidth 40 spans 380
// to 420 in the group. Without a size it shrinks to a point.
FrameRect Stage::getItemParamsRect(const TablePtr& params) const {
    double halfWidth = numberField(params, "triggerWidth") / 2;
    double halfHeight = numberField(params, "triggerHeight") / 2;
    return localRectToContent(numberField(params, "triggerX"), numberField(params, "triggerY"), halfWidth,
                              halfHeight);
}

// A display object already reports content bounds, whereas a table's centre and size are in group
// coordinates and must be mapped first.
FrameRect Stage::getItemRect(const Value& item) const {
    if (auto object = item.asObjectOf<engine::DisplayObject>()) {
        engine::Bounds b = object->contentBounds();
        return FrameRect{b.xMin, b.xMax, b.yMin, b.yMax};
    }
    TablePtr record = item.tableOr();
    return localRectToContent(numberField(record, "x"), numberField(record, "y"),
                              numberField(record, "contentWidth") / 2,
                              numberField(record, "contentHeight") / 2);
}

FrameRect Stage::getInsertFrameAbsolute() const {
    return FrameRect{stageOffsetLeft, stageOffsetRight, stageOffsetTop, stageOffsetBottom};
}

// Each edge falls back on its own, so setting only stageExitOffsetLeft widens or narrows just the
// left side.
FrameRect Stage::getRemoveFrameAbsolute() const {
    return FrameRect{
        stageExitOffsetLeft.value_or(stageOffsetLeft), stageExitOffsetRight.value_or(stageOffsetRight),
        stageExitOffsetTop.value_or(stageOffsetTop), stageExitOffsetBottom.value_or(stageOffsetBottom)};
}

FrameRect Stage::getInsertFrame() const {
    return contentFrameToLocal(getInsertFrameAbsolute());
}

FrameRect Stage::getRemoveFrame() const {
    return contentFrameToLocal(getRemoveFrameAbsolute());
}

bool Stage::rectIsInFrame(const FrameRect& rect) const {
    return frameRectsIntersect(rect, getInsertFrameAbsolute());
}

// An item must miss both frames, so one still inside the insert frame stays even if the exit frame
// is smaller. With insert left -30 and exit left -200, an item whose right edge is at -100 stays
// and at -201 goes.
bool Stage::rectIsOutOfFrame(const FrameRect& rect) const {
    return !frameRectsIntersect(rect, getRemoveFrameAbsolute()) &&
           !frameRectsIntersect(rect, getInsertFrameAbsolute());
}

bool Stage::shouldInsertItemWithParams(const TablePtr& params) {
    if (!params || !rectIsInFrame(getItemParamsRect(params))) return false;
    Value triggerTick = params->get("triggerTick");
    if (!triggerTick.isNumber()) return true;
    Value startingTick = params->get("startingTick");
    double start = startingTick.isNumber() ? startingTick.asNumber() : tick;
    // The start is kept in the record, so the count carries on across updates, even if the
    // rectangle leaves the frame for a while. With triggerTick 3 and first contact at tick 10, the
    // item is due at tick 13.
    params->set("startingTick", start);
    return tick - start >= triggerTick.asNumber();
}

// Records without isRemovable keep waiting after they have scrolled past, so they can still enter
// if the group moves back.
bool Stage::shouldRemoveItemParams(const TablePtr& params) const {
    return params && params->get("isRemovable").truthy() && rectIsOutOfFrame(getItemParamsRect(params));
}

bool Stage::shouldRemoveItem(const Value& item) const {
    return rectIsOutOfFrame(getItemRect(item));
}

// Gives the content origin in group coordinates: an unscaled group at x -50 yields x 50.
engine::Point Stage::getStageOffset() const {
    if (!group) return {0, 0};
    return group->contentToLocal(0, 0);
}

// ---- events --------------------------------------------------------------------------------

void Stage::dispatchStageEvent(const TablePtr& event) {
    if (!event) return;
    event->set("name", "stage");
    event->set("target", selfValue());
    if (group) group->events().dispatchEvent(event);
    if (auto* runtime = engine::Runtime::currentOrNull()) runtime->dispatchEvent(event);
}

void Stage::dispatchItemEvent(const char* phase, const Value& item) {
    auto event = Table::of({{"phase", phase}});
    event->set("item", item);
    dispatchStageEvent(event);
}

void Stage::dispatchAddItemStageEvent(const Value& item) {
    dispatchItemEvent("add", item);
}

void Stage::dispatchRemoveItemStageEvent(const Value& item) {
    dispatchItemEvent("remove", item);
}

void Stage::dispatchDidRemoveItemStageEvent(const Value& item) {
    dispatchItemEvent("didRemove", item);
}

void Stage::dispatchLowBufferItemStageEvent() {
    dispatchStageEvent(Table::of({{"phase", "lowBuffer"}}));
}

} // namespace qv
