/*
 * Checks how a stage turns buffered records into live items and takes them away again. Each update
 * advances the tick, may ask for more records, inserts those whose trigger rectangle meets the
 * insert frame, and removes items that have left the remove frame. Tests mostly place records in
 * the group's coordinates and then move the group, which shifts records and items against the
 * fixed screen. Both the buffer and the item list hold the newest entry first, which matters
 * wherever an index is used. Changes are announced as "stage" events, which the tests listen for
 * on the group and the runtime.
 */
#include "qvlibrary/QVStage.hpp"

#include "QVMotionFixture.hpp"
#include "qvlibrary/QVAssert.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVStage;

namespace {

/// Makes a 10 x 10 rectangle at the record's trigger point.
Value squareAtTrigger() {
    // The stage calls newItem with the record itself as first argument, so one builder serves all
    // records.
    return Value([](const Args& args) -> Args {
        TablePtr params = args.at(0).asTable();
        auto square = std::make_shared<engine::Rect>(10, 10);
        square->setPosition(params->get("triggerX").numberOr(0), params->get("triggerY").numberOr(0));
        return {Value(square)};
    });
}

// The trigger point is the centre of the 10 x 10 trigger rectangle: x = -35 covers -40 to -30. The
// extra keys are set last and so can replace the basic ones.
TablePtr record(double x, double y, std::initializer_list<std::pair<Value, Value>> extra = {}) {
    auto r = Table::of({{"triggerX", x}, {"triggerY", y}, {"triggerWidth", 10}, {"triggerHeight", 10}});
    r->set("newItem", squareAtTrigger());
    for (const auto& [k, v] : extra)
        r->set(k, v);
    return r;
}

/// Collects the "stage" events a listener gets as "phase" or "phase:<item index>".
struct EventLog {
    // Both lists grow together, so items[i] is the item of the event in phases[i].
    std::vector<std::string> phases;
    std::vector<Value> items;
    Value listener() {
        // The listener writes through this, so the log must outlive any event sent to it.
        return Value([this](const Args& args) -> Args {
            TablePtr event = args.at(0).asTable();
            phases.push_back(event->get("phase").stringOr("?"));
            items.push_back(event->get("item"));
            return {};
        });
    }
};

class QVStageTest : public qvmotiontest::HeadlessScreen {
protected:
    // Builds a stage on a new group and keeps that group in the fixture, so that tests can move it
    // and listen on it. An omitted configuration leaves the stage on its defaults.
    qv::StagePtr makeStage(TablePtr configuration = nullptr, Value refill = {}) {
        group = engine::newGroup(nullptr);
        auto params = Table::of({{"group", Value(group)}});
        if (configuration) params->set("configuration", Value(configuration));
        params->set("addItemParamsToBuffer", refill);
        return QVStage::create(params);
    }
    engine::GroupPtr group;
};

TEST_F(QVStageTest, RecordWithTriggerTickBecomesAnItemThatManyTicksAfterItEntersTheFrame) {
    auto stage = makeStage();
    auto waiting = record(-200, 100, {{"triggerTick", 3}});
    stage->addParamsToBuffer(waiting);
    stage->update(9);
    EXPECT_FALSE(waiting->has("startingTick")); // not in frame yet

    group->setX(300); // the record's rectangle now lies at x 100
    stage->update(10);
    // The count starts at the tick when the record is first seen in frame, not when it was
    // buffered. Seen at 10 with triggerTick 3, it is due at 13, so ticks 11 and 12 must add
    // nothing.
    EXPECT_EQ(waiting->get("startingTick"), Value(10));
    for (double tick : {11.0, 12.0}) {
        stage->update();
        EXPECT_EQ(stage->tick, tick);
        EXPECT_TRUE(stage->items.empty()) << "tick " << tick;
    }
    stage->update();
    EXPECT_EQ(stage->tick, 13);
    ASSERT_EQ(stage->items.size(), 1u);
    EXPECT_TRUE(stage->itemParamsBuffer.empty());
    EXPECT_EQ(stage->items[0].asObjectOf<engine::DisplayObject>()->parent(), group);
}

TEST_F(QVStageTest, TriggerTickCountKeepsRunningWhileTheRecordIsOutOfFrame) {
    auto stage = makeStage();
    auto waiting = record(100, 100, {{"triggerTick", 2}});
    stage->addParamsToBuffer(waiting);
    stage->update(); // tick 1: seen, count starts
    group->setX(-1000);
    stage->update(); // tick 2: out of frame
    // The wait is over here, as 3 - 1 = 2, but insertion also needs the record to be in frame.
    // Leaving the frame does not reset the count, so the item appears as soon as the group
    // returns.
    stage->update(); // tick 3
    EXPECT_TRUE(stage->items.empty());
    group->setX(0);
    stage->update(); // tick 4: 4 - 1 >= 2
    EXPECT_EQ(stage->items.size(), 1u);
}

TEST_F(QVStageTest, FinishRemovesEveryItemEarliestFirstWithBothEventsAndEmptiesTheStage) {
    auto stage = makeStage();
    for (double x : {10.0, 20.0, 30.0})
        stage->addParamsToBuffer(record(x, 10));
    stage->update();
    ASSERT_EQ(stage->items.size(), 3u);
    // The live list has the newest item first, so it is reversed to get the order in which finish
    // removes items.
    std::vector<Value> added = {stage->items[2], stage->items[1], stage->items[0]}; // earliest first
    // Queue the newest item beforehand: finish must still take it last and announce its removal
    // just once.
    stage->removeItemOnUpdate(stage->items[0]);
    // This record lies far outside the frame and no update follows, so finish itself has to clear
    // it from the buffer.
    stage->addParamsToBuffer(record(1000, 1000));

    EventLog onGroup, onRuntime;
    group->addEventListener("stage", onGroup.listener());
    runtime->addEventListener("stage", onRuntime.listener());
    bool finished = false;
    // The hook receives the stage as its argument.
    stage->onFinish = Value([&](const Args& args) -> Args {
        finished = true;
        EXPECT_EQ(args.at(0), stage->selfValue());
        return {};
    });
    stage->finish();

    EXPECT_TRUE(finished);
    const std::vector<std::string> expected = {"remove",    "didRemove", "remove",
                                               "didRemove", "remove",    "didRemove"};
    EXPECT_EQ(onGroup.phases, expected);
    EXPECT_EQ(onRuntime.phases, expected);
    // Each item sends two events in a row: entries 0 and 1 belong to the earliest item, 2 and 3 to
    // the next, 4 and 5 to the newest.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(onGroup.items[2 * i], added[i]);
        EXPECT_EQ(onGroup.items[2 * i + 1], added[i]);
        EXPECT_FALSE(added[i].asObjectOf<engine::DisplayObject>()->parent());
    }
    EXPECT_TRUE(stage->items.empty());
    EXPECT_TRUE(stage->itemsToRemove.empty());
    EXPECT_TRUE(stage->itemParamsBuffer.empty());
    EXPECT_EQ(group->numChildren(), 0);
}

TEST_F(QVStageTest, StageEventsCarryTheStageAsTargetAndTheItem) {
    auto stage = makeStage();
    TablePtr seen;
    group->addEventListener("stage", Value([&](const Args& args) -> Args {
                                // Keeps the latest event, which after the update is the "add" of
                                // the new item.
                                seen = args.at(0).asTable();
                                return {};
                            }));
    stage->addParamsToBuffer(record(50, 50));
    stage->update();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->get("name"), Value("stage"));
    EXPECT_EQ(seen->get("phase"), Value("add"));
    EXPECT_EQ(seen->get("target"), stage->selfValue());
    EXPECT_EQ(seen->get("item"), stage->items.at(0));
}

TEST_F(QVStageTest, LowBufferIsAnnouncedAtConstructionAndAtEveryUpdateWhileTheBufferIsShort) {
    int refills = 0;
    EventLog onRuntime;
    runtime->addEventListener("stage", onRuntime.listener());
    auto configuration = Table::of({{"minimumBufferSize", 2}});
    auto stage = makeStage(configuration, Value([&](const Args& args) -> Args {
                               ++refills;
                               EXPECT_TRUE(args.at(0).isObject());
                               return {};
                           }));
    // The buffer is empty at construction, below the minimum of 2, so the hook runs and the event
    // is sent before any update.
    EXPECT_EQ(refills, 1);
    EXPECT_EQ(onRuntime.phases, std::vector<std::string>{"lowBuffer"});
    // The caller's configuration received the defaults.
    EXPECT_EQ(configuration->get("maximumBufferSize"), Value(20));
    EXPECT_EQ(configuration->get("shouldAddItemOnUpdate"), Value(true));

    stage->update();
    EXPECT_EQ(refills, 2);
    // These lie far to the right and stay buffered. Two records meet the minimum, so the next
    // update does not ask again.
    stage->addParamsToBuffer(record(5000, 0));
    stage->addParamsToBuffer(record(6000, 0));
    stage->update();
    EXPECT_EQ(refills, 2);
}

TEST_F(QVStageTest, RefillHookRecordsAreInsertedInTheSameUpdate) {
    qv::Stage* raw = nullptr;
    auto stage = makeStage(Table::of({{"minimumBufferSize", 1}}), Value([&](const Args&) -> Args {
                               // The hook already runs during construction, when raw is still
                               // null; without the check it would use a stage it cannot reach yet.
                               if (raw) raw->addParamsToBuffer(record(100, 100));
                               return {};
                           }));
    raw = stage.get();
    // The item must appear after this single update, so the refill has to come before the
    // insertion step.
    stage->update();
    EXPECT_EQ(stage->items.size(), 1u);
}

TEST_F(QVStageTest, FramesDecideInsertionAndRemoval) {
    // Insert frame: the screen 30 units wider on each side (-30..350 x -30..510).
    auto stage = makeStage(Table::of({{"stageExitOffsetRight", 1000}}));
    auto touching = record(-35, 100); // its rectangle spans -40..-30: touches the left edge
    auto outside = record(-36, 100);  // -41..-31: just outside
    stage->addParamsToBuffer(touching);
    stage->addParamsToBuffer(outside);
    stage->update();
    ASSERT_EQ(stage->items.size(), 1u);
    EXPECT_EQ(stage->itemParamsBuffer.size(), 1u); // not removable: it stays
    // Its right edge at -31 misses the frame's left edge at -30 by one unit, while the other
    // record's edge at -30 counts as inside.
    EXPECT_EQ(stage->itemParamsBuffer[0], outside);

    // Between the insert frame and the larger remove frame on the right: stays live.
    group->setX(600);
    stage->update();
    EXPECT_EQ(stage->items.size(), 1u);
    // Outside both: removed.
    group->setX(1200);
    stage->update();
    EXPECT_TRUE(stage->items.empty());
}

TEST_F(QVStageTest, RemovableRecordsLeaveTheBufferOnceOutOfFrame) {
    // With insertion switched off, an update can only clean up the buffer, which separates that
    // step from the trigger logic.
    auto stage = makeStage(Table::of({{"shouldAddItemOnUpdate", false}}));
    auto removable = record(-500, 0, {{"isRemovable", true}, {"triggerTick", 1}});
    auto kept = record(-500, 0);
    auto inFrame = record(100, 100, {{"isRemovable", true}, {"triggerTick", 1}});
    for (const auto& r : {removable, kept, inFrame})
        stage->addParamsToBuffer(r);
    stage->update();
    EXPECT_TRUE(stage->items.empty());
    // Just the record that is both removable and out of frame is dropped. The one added last is in
    // frame, the other is not marked removable. The newest comes first, hence the order below.
    ASSERT_EQ(stage->itemParamsBuffer.size(), 2u);
    EXPECT_EQ(stage->itemParamsBuffer[0], inFrame);
    EXPECT_EQ(stage->itemParamsBuffer[1], kept);
    EXPECT_FALSE(inFrame->has("startingTick")); // the insert decision was never asked
}

TEST_F(QVStageTest, TickCountsFromAGivenTick) {
    auto stage = makeStage();
    EXPECT_EQ(stage->tick, 0);
    // A given number replaces the tick; a call without one adds 1.
    stage->update(7);
    EXPECT_EQ(stage->tick, 7);
    stage->update();
    EXPECT_EQ(stage->tick, 8);
    // init does not reset the count: it goes on from 8 to 9.
    stage->init();
    EXPECT_EQ(stage->tick, 9);
}

TEST_F(QVStageTest, RecordsBecomeItemsInBufferedOrder) {
    auto stage = makeStage();
    auto first = record(10, 10);
    auto second = record(20, 20);
    stage->addParamsToBuffer(first);
    stage->addParamsToBuffer(second);
    stage->update();
    ASSERT_EQ(stage->items.size(), 2u);
    auto firstItem = stage->firstItem().asObjectOf<engine::DisplayObject>();
    auto lastItem = stage->lastItem().asObjectOf<engine::DisplayObject>();
    EXPECT_EQ(firstItem->x(), 10);
    EXPECT_EQ(lastItem->x(), 20);
    // The earliest item sits at the end of the list, since new items go to the front.
    EXPECT_EQ(stage->items[1], stage->firstItem());
    // Children count from 1, so index 2 is the top of the two. Group order therefore runs opposite
    // to the item list.
    EXPECT_EQ(group->child(2), lastItem); // the later item is on top
}

TEST_F(QVStageTest, QueuedAndNonLiveRemovalsAreHarmless) {
    auto stage = makeStage();
    stage->addParamsToBuffer(record(10, 10));
    stage->update();
    Value item = stage->items.at(0);
    stage->removeItemOnUpdate(item);
    // Queuing the same item twice must still give a single removal with one pair of events.
    stage->removeItemOnUpdate(item);
    EventLog events;
    group->addEventListener("stage", events.listener());
    stage->update();
    EXPECT_TRUE(stage->items.empty());
    EXPECT_EQ(events.phases, (std::vector<std::string>{"remove", "didRemove"}));
    // None of these has anything to act on: the item is gone, the record was never buffered and
    // index 5 is past the end of an empty buffer. They must do nothing and send no event.
    stage->removeItemFromStage(item);
    stage->removeParamsFromBuffer(record(0, 0));
    stage->removeParamsFromBufferAt(5);
    EXPECT_EQ(events.phases.size(), 2u);
}

TEST_F(QVStageTest, PlainRecordItemsAreMeasuredInLocalCoordinates) {
    auto stage = makeStage();
    auto params = record(100, 100);
    // A plain table instead of a display object. The stage tracks it as an item but adds nothing
    // to the group, and works out its bounds from centre and content size: 100 plus or minus 10.
    auto placeholder = Table::of({{"x", 100}, {"y", 100}, {"contentWidth", 20}, {"contentHeight", 20}});
    params->set("newItem", Value([placeholder](const Args&) -> Args { return {Value(placeholder)}; }));
    stage->addParamsToBuffer(params);
    stage->update();
    ASSERT_EQ(stage->items.size(), 1u);
    EXPECT_EQ(group->numChildren(), 0);
    group->setX(-239); // its local 90..110 now lies at -149..-129, left of both frames
    stage->update();
    EXPECT_TRUE(stage->items.empty());
}

TEST_F(QVStageTest, FramesInLocalCoordinatesFollowTheGroup) {
    auto stage = makeStage();
    // Moving the group moves the frame the other way in local coordinates: left -30 - 100 = -130,
    // top -30 - 50 = -80, right 350 - 100 = 250, bottom 510 - 50 = 460. The stage offset is the
    // screen's origin seen from the group.
    group->setPosition(100, 50);
    qv::FrameRect insert = stage->getInsertFrame();
    EXPECT_DOUBLE_EQ(insert.left, -130);
    EXPECT_DOUBLE_EQ(insert.top, -80);
    EXPECT_DOUBLE_EQ(insert.right, 250);
    EXPECT_DOUBLE_EQ(insert.bottom, 460);
    engine::Point offset = stage->getStageOffset();
    EXPECT_DOUBLE_EQ(offset.x, -100);
    EXPECT_DOUBLE_EQ(offset.y, -50);
}

TEST_F(QVStageTest, ConfigurationKeysBecomeFieldsAndBadValuesAreRefused) {
    auto hook = Value([](const Args&) -> Args { return {}; });
    // A key the stage has no special use for, such as this hook, is kept and can be read back with
    // get.
    auto stage = makeStage(Table::of({{"onSomething", hook}, {"stageOffsetLeft", -5}}));
    EXPECT_EQ(stage->get("onSomething"), hook);
    EXPECT_EQ(stage->stageOffsetLeft, -5);
    EXPECT_EQ(stage->get("stageExitOffsetLeft"), Value()); // falls back to the insert edge
    // With no exit offset given, the remove frame's left edge uses the insert offset: 0 - 5 = -5.
    EXPECT_DOUBLE_EQ(stage->getRemoveFrameAbsolute().left, -5);

    stage->addParamsToBuffer(record(0, 0));
    stage->setConfiguration(Table::of({{"stageOffsetTop", -10}}));
    EXPECT_TRUE(stage->itemParamsBuffer.empty()); // always empties the buffer
    EXPECT_EQ(stage->stageOffsetLeft, -5);        // keys not given stay
    // Text where a number is needed raises an assertion.
    EXPECT_THROW(stage->setConfiguration(Table::of({{"minimumBufferSize", "two"}})), qv::AssertionError);
}

TEST_F(QVStageTest, ConstructionNeedsAGroupAndItemsNeedABuilder) {
    // A missing group is refused at creation.
    EXPECT_THROW(QVStage::create(Table::make()), qv::AssertionError);
    auto stage = makeStage();
    auto params = record(10, 10);
    params->remove("newItem");
    stage->addParamsToBuffer(params);
    try {
        // A missing builder goes unnoticed while the record is buffered; the assertion comes when
        // the update tries to make the item.
        stage->update();
        FAIL() << "expected an assertion";
    } catch (const qv::AssertionError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "ERROR : QVStage : addItem - the item params have no newItem function");
    }
}

} // namespace
