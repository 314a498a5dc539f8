#pragma once
// A stage: a tick-driven spawner and recycler of display items inside one display group.
//
// The owner fills the params buffer with item records (ItemParams: open records with `newItem`,
// `triggerX`, `triggerY`, `triggerWidth`, `triggerHeight`, `triggerTick`, `startingTick`,
// `isRemovable` and whatever the item builder reads). Each `update` removes the queued items and
// the live items outside both frames, checks whether the buffer runs low, and turns every buffered
// record whose trigger rectangle meets the insert frame (after its optional wait in ticks) into a
// live item. Additions, removals and a low buffer are announced as "stage" events {name = "stage",
// target = the stage, phase, item}, first to the group's listeners, then to the runtime's.
//
// Every operation is virtual, so an owner (the grid controller) can replace any of them. The
// stage holds no listener and no timer: it advances only when its owner calls `update` or `init`.
// Buffer positions are 1-based, as in every list of the system.

#include "engine/core/Value.hpp"
#include "engine/display/Geometry.hpp"
#include "engine/display/Group.hpp"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace qv {

/// A rectangle by its edges; content coordinates unless said otherwise (y grows downwards).
struct FrameRect {
    double left = 0, right = 0, top = 0, bottom = 0;
};

/// Whether two rectangles meet; touching edges count as meeting.
bool frameRectsIntersect(const FrameRect& a, const FrameRect& b);

class Stage;
using StagePtr = std::shared_ptr<Stage>;

class Stage : public engine::Object {
public:
    Stage() = default;
    ~Stage() override = default;
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    std::string_view typeName() const override { return "QVStage"; }

    // ---- fields ----------------------------------------------------------------------------
    /// The group that receives the items; every "local" coordinate is one of this group.
    engine::GroupPtr group;
    /// The live items, the most recently added first.
    std::vector<engine::Value> items;
    /// Items queued by removeItemOnUpdate, removed at the start of the next update.
    std::vector<engine::Value> itemsToRemove;
    /// Records waiting to become items, the most recently buffered first.
    std::vector<engine::TablePtr> itemParamsBuffer;
    double tick = 0;
    /// Refill hook, called as hook(stage) when the buffer runs low.
    engine::Value addItemParamsToBuffer;
    /// Called as hook(stage) by finish.
    engine::Value onFinish;

    // The configuration keys the stage reads (StageConfiguration).
    bool shouldAddItemOnUpdate = true;
    double minimumBufferSize = 0;
    double maximumBufferSize = 20;
    double stageOffsetLeft = 0, stageOffsetRight = 0, stageOffsetTop = 0, stageOffsetBottom = 0;
    std::optional<double> stageExitOffsetLeft, stageExitOffsetRight, stageExitOffsetTop,
        stageExitOffsetBottom;
    /// Every other configuration key, kept as a field of the stage.
    engine::TablePtr fields = engine::Table::make();

    // ---- operations ------------------------------------------------------------------------
    /// One update.
    virtual void init();
    /// onFinish (when set), then removeAllItemsFromStage.
    virtual void finish();
    /// One tick: the given tick number, or the current one + 1.
    virtual void update(std::optional<double> newTick = std::nullopt);
    /// Empties the buffer, copies every key of the configuration onto the stage, then checks the
    /// buffer. A key the stage reads with a value of the wrong type throws AssertionError.
    virtual void setConfiguration(const engine::TablePtr& configuration);
    virtual void clearBuffer();
    /// The buffer check: "lowBuffer" and the refill hook while fewer than minimumBufferSize wait.
    virtual void updateBuffer();
    /// Puts a record at the front of the buffer.
    virtual void addParamsToBuffer(const engine::TablePtr& params);
    /// Removes that very record; nothing when it is not buffered.
    virtual void removeParamsFromBuffer(const engine::TablePtr& params);
    /// Removes the record at a 1-based position; nothing outside the buffer.
    virtual void removeParamsFromBufferAt(std::size_t position);
    /// Default: the params' own newItem(params); a display object is inserted on top of group.
    virtual engine::Value addItem(const engine::TablePtr& params);
    /// addItem, the item at the front of items, then the "add" event.
    virtual void addItemToStage(const engine::TablePtr& params);
    /// addItemToStage with the record at a 1-based buffer position, then that record leaves the
    /// buffer.
    virtual void addItemFromBuffer(std::size_t position);
    /// Default: the item's removeSelf (display objects).
    virtual void removeItem(const engine::Value& item);
    /// For a live item: "remove", out of items, removeItem, "didRemove"; else nothing.
    virtual void removeItemFromStage(const engine::Value& item);
    /// removeItemFromStage for each element, the last first.
    virtual void removeItemsFromStage(std::vector<engine::Value> list);
    /// Every live item removed (earliest added first), then items, queue and buffer emptied.
    virtual void removeAllItemsFromStage();
    virtual void removeItemOnUpdate(const engine::Value& item);
    /// The earliest added live item (nil when none).
    virtual engine::Value firstItem() const;
    /// The most recently added live item (nil when none).
    virtual engine::Value lastItem() const;

    // ---- frames and decisions --------------------------------------------------------------
    /// The trigger rectangle of a record in content coordinates.
    virtual FrameRect getItemParamsRect(const engine::TablePtr& params) const;
    /// The rectangle of an item: its content bounds, or for a record its contentWidth x
    /// contentHeight centred on its local x, y.
    virtual FrameRect getItemRect(const engine::Value& item) const;
    virtual FrameRect getInsertFrameAbsolute() const;
    virtual FrameRect getRemoveFrameAbsolute() const;
    /// The frames in local coordinates.
    virtual FrameRect getInsertFrame() const;
    virtual FrameRect getRemoveFrame() const;
    virtual bool rectIsInFrame(const FrameRect& rect) const;
    virtual bool rectIsOutOfFrame(const FrameRect& rect) const;
    /// The insert decision; writes `startingTick` on a record with `triggerTick`.
    virtual bool shouldInsertItemWithParams(const engine::TablePtr& params);
    virtual bool shouldRemoveItemParams(const engine::TablePtr& params) const;
    virtual bool shouldRemoveItem(const engine::Value& item) const;
    /// The content origin in local coordinates.
    virtual engine::Point getStageOffset() const;

    // ---- events ----------------------------------------------------------------------------
    /// Sets name = "stage" and target = the stage, then dispatches to the group's listeners and
    /// to the runtime's listeners of "stage".
    virtual void dispatchStageEvent(const engine::TablePtr& event);
    virtual void dispatchAddItemStageEvent(const engine::Value& item);
    virtual void dispatchRemoveItemStageEvent(const engine::Value& item);
    virtual void dispatchDidRemoveItemStageEvent(const engine::Value& item);
    virtual void dispatchLowBufferItemStageEvent();

    // ---- fields by name --------------------------------------------------------------------
    /// "group", "tick", "items", "itemsToRemove", "itemParamsBuffer" (new lists), the hooks, the
    /// configuration keys and every other configuration key.
    engine::Value get(std::string_view key) const override;
    /// The hooks, "tick", "group", the configuration keys; any other key becomes a field.
    bool set(std::string_view key, const engine::Value& value) override;

    /// This stage as a value (the event target and the hooks' first argument).
    engine::Value selfValue() const;

protected:
    friend struct QVStage;
    /// Construction from StageParams {group, configuration, addItemParamsToBuffer}: the caller's
    /// records receive the defaults.
    void construct(const engine::TablePtr& params);

private:
    bool isLive(const engine::Value& item) const;
    void dispatchItemEvent(const char* phase, const engine::Value& item);
    FrameRect localRectToContent(double x, double y, double halfWidth, double halfHeight) const;
    FrameRect contentFrameToLocal(const FrameRect& frame) const;
};

struct QVStage {
    /// A new stage from {group (required), configuration (StageConfiguration),
    /// addItemParamsToBuffer}. Missing keys are filled from the defaults into the caller's
    /// records; the configuration is deep-copied onto the stage. Without a group: AssertionError
    /// "ERROR : QVStage : new - a display group is required".
    static StagePtr create(const engine::TablePtr& params);
    /// The defaults of a configuration: the insert frame 30 units beyond the visible screen,
    /// computed from the screen metrics the first time they are asked for.
    static engine::TablePtr defaultConfiguration();
};

} // namespace qv
