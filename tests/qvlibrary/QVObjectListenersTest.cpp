#include "qvlibrary/QVObjectListeners.hpp"

#include "engine/display/Group.hpp"
#include "engine/display/Shapes.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace {

using engine::Value;

Value functionListener() {
    return Value([](const engine::Args&) { return engine::Args{}; });
}

class QVObjectListenersTest : public ::testing::Test {
protected:
    engine::DisplayObjectPtr object = engine::newGroup();
    Value first = functionListener(), second = functionListener();
    Value table = Value(engine::Table::make());
    Value rect = Value(engine::newRect(nullptr, 0, 0, 1, 1));
};

TEST_F(QVObjectListenersTest, FunctionListenersComeBeforeObjectListeners) {
    // Added mixed: tables and objects are listed after the functions, each kind in its order.
    object->addEventListener("tap", table);
    object->addEventListener("tap", first);
    object->addEventListener("tap", rect);
    object->addEventListener("tap", second);
    object->addEventListener("touch", functionListener());
    EXPECT_EQ(qv::getListenersForEvent(object, "tap"), (std::vector<Value>{first, second, table, rect}));
    EXPECT_TRUE(qv::hasListenerForEvent(object, "tap"));
    // A new list each time: changing it changes nothing on the object.
    auto list = qv::getListenersForEvent(object, "tap");
    list.clear();
    EXPECT_EQ(qv::getListenersForEvent(object, "tap").size(), 4u);
}

TEST_F(QVObjectListenersTest, EachListenerIsFoundUnderItsOwnEventName) {
    object->addEventListener("tap", first);
    object->addEventListener("tap", table);
    object->addEventListener("touch", rect);
    struct Case {
        const char* eventName;
        Value listener;
        bool registered;
    };
    const Case cases[] = {
        {"tap", first, true},       {"tap", table, true},    {"tap", rect, false},
        {"tap", second, false},     {"touch", rect, true},   {"touch", first, false},
        {"finalize", first, false}, {"tap", Value(), false}, {"tap", Value("first"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.eventName) + " " + c.listener.toString());
        EXPECT_EQ(qv::isListenerOnObject(object, c.eventName, c.listener), c.registered);
    }
}

TEST_F(QVObjectListenersTest, RemovedListenersAndMissingObjectsLeaveNothing) {
    object->addEventListener("tap", first);
    object->addEventListener("tap", table);
    object->removeEventListener("tap", first);
    object->removeEventListener("tap", table);
    EXPECT_FALSE(qv::hasListenerForEvent(object, "tap"));
    EXPECT_TRUE(qv::getListenersForEvent(object, "tap").empty());
    EXPECT_FALSE(qv::isListenerOnObject(object, "tap", first));
    EXPECT_TRUE(qv::getListenersForEvent(object, "never").empty());
    EXPECT_FALSE(qv::hasListenerForEvent(nullptr, "tap"));
    EXPECT_FALSE(qv::isListenerOnObject(nullptr, "tap", first));
    EXPECT_TRUE(qv::getListenersForEvent(nullptr, "tap").empty());
}

} // namespace
