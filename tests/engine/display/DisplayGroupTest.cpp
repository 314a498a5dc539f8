/*
 * Checks how groups keep their children: order, moves between parents, removal and the factory
 * functions. Child order is compared as a string of names from bottom to top. Removal is followed
 * through "finalize" listeners that append to a log, which shows both the order of the events and
 * that none is repeated.
 */
#include "engine/display/Group.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/display/Shapes.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Joins the names without a separator, so the tests use one-letter names to keep the result
// unambiguous.
std::string order(const Group& g) {
    std::string out;
    for (const auto& c : g.children())
        out += c->name();
    return out;
}

DisplayObjectPtr named(const std::string& name) {
    auto r = std::make_shared<Rect>(10, 10);
    r->setName(name);
    return r;
}

// Records the order "finalize" reaches objects.
Value recorder(std::vector<std::string>& log, const std::string& name) {
    // The log is captured by reference and must outlive any dispatch to the listener. The name is
    // copied, so the caller's string may go away.
    return Value([&log, name](const Args&) {
        log.push_back(name);
        return Args{};
    });
}

} // namespace

TEST(GroupTest, InsertAppendsOrPlacesAtOneBasedPositions) {
    auto g = std::make_shared<Group>();
    auto a = named("a"), b = named("b"), c = named("c"), d = named("d");
    g->insert(a);
    g->insert(b);
    g->insert(1, c); // bottom
    g->insert(2, d); // between c and a
    EXPECT_EQ(order(*g), "cdab");
    EXPECT_EQ(g->numChildren(), 4);
    EXPECT_EQ(g->child(1), c);
    EXPECT_EQ(g->child(4), b);
    // Positions start at 1, so 0 is as far out of range as 5 and gives null.
    EXPECT_EQ(g->child(0), nullptr);
    EXPECT_EQ(g->child(5), nullptr);
    EXPECT_EQ(g->indexOf(d.get()), 2);

    // Positions out of range are clamped; re-inserting a child moves it.
    g->insert(99, c);
    EXPECT_EQ(order(*g), "dabc");
    // The child is taken out before it is placed again: "dabc" without b is "dac", and -5 is
    // clamped to the bottom, giving "bdac". The count stays at 4.
    g->insert(-5, b);
    EXPECT_EQ(order(*g), "bdac");
    EXPECT_EQ(g->numChildren(), 4);
}

TEST(GroupTest, ToFrontAndToBackReorderWithinTheParent) {
    auto g = std::make_shared<Group>();
    auto a = named("a"), b = named("b"), c = named("c");
    g->insert(a);
    g->insert(b);
    g->insert(c);
    // The front is the end of the child list, so a goes from first to last.
    a->toFront();
    EXPECT_EQ(order(*g), "bca");
    c->toBack();
    EXPECT_EQ(order(*g), "cba");
    Rect loose(1, 1);
    loose.toFront(); // no parent: nothing happens
}

TEST(GroupTest, InsertingMovesAnObjectFromItsOldParentAndRefusesCycles) {
    auto first = std::make_shared<Group>();
    auto second = std::make_shared<Group>();
    auto a = named("a");
    std::vector<std::string> finalized;
    a->addEventListener("finalize", recorder(finalized, "a"));
    first->insert(a);
    // Inserting into the second group takes the object out of the first by itself; no remove call
    // is needed beforehand.
    second->insert(a);
    EXPECT_EQ(first->numChildren(), 0);
    EXPECT_EQ(second->numChildren(), 1);
    EXPECT_EQ(a->parent(), second);
    EXPECT_TRUE(finalized.empty()); // a move is not a removal

    auto inner = std::make_shared<Group>();
    first->insert(inner);
    EXPECT_FALSE(inner->insert(first)); // a group cannot hold its ancestor
    EXPECT_FALSE(first->insert(first));
    // The refused inserts must leave no trace, so first still has no parent.
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_FALSE(first->insert(nullptr));
}

TEST(GroupTest, RemovalFinalizesChildrenFirstAndOnlyOnce) {
    auto root = std::make_shared<Group>();
    auto g = std::make_shared<Group>();
    auto a = named("a"), b = named("b");
    root->insert(g);
    g->insert(a);
    g->insert(b);
    std::vector<std::string> log;
    g->addEventListener("finalize", recorder(log, "g"));
    a->addEventListener("finalize", recorder(log, "a"));
    b->addEventListener("finalize", recorder(log, "b"));
    // Removing a group finalizes its whole subtree, children in their order and then the group
    // itself.
    g->removeSelf();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "g"}));
    EXPECT_EQ(root->numChildren(), 0);
    EXPECT_EQ(g->parent(), nullptr);
    EXPECT_TRUE(g->isFinalized());
    // Removing finalized objects again must not raise the event a second time, so the log stays at
    // three entries.
    g->removeSelf();
    a->removeSelf();
    EXPECT_EQ(log.size(), 3u);

    auto c = named("c");
    root->insert(c);
    bool finalizeHadTarget = false;
    c->addEventListener("finalize", Value([&](const Args& args) {
                            // The event's target must still be the object itself while the
                            // listener runs.
                            finalizeHadTarget = args[0].asTable()->get("target").asObject().get() == c.get();
                            return Args{};
                        }));
    // Removal by position hands back the removed child. Removal by pointer gives null once the
    // object has left the group.
    EXPECT_EQ(root->remove(1), c);
    EXPECT_TRUE(finalizeHadTarget);
    EXPECT_EQ(root->remove(c), nullptr); // no longer a child
}

TEST(GroupTest, FactoriesInsertIntoTheCurrentStageOrTheGivenParent) {
    // The runtime has to exist before the factories are called, because objects made without a
    // parent go to its stage.
    Runtime runtime;
    auto g = newGroup();
    EXPECT_EQ(g->parent().get(), &runtime.stage());
    EXPECT_TRUE(g->isOnDisplay());
    auto r = newRect(g.get(), 5, 6, 10, 20);
    EXPECT_EQ(r->parent(), g);
    EXPECT_DOUBLE_EQ(r->x(), 5);
    auto box = newClipGroup(nullptr, 30, 40);
    // A null parent also means the stage, where the box comes second after g. The rect is not
    // counted there, as it went into g.
    EXPECT_EQ(runtime.stage().child(2), box);
    r->removeSelf();
    EXPECT_FALSE(r->isOnDisplay());
    runtime.stage().removeSelf(); // the stage stays
    // The stage ignores its own removal and keeps both g and the box.
    EXPECT_EQ(runtime.stage().numChildren(), 2);
}

TEST(GroupTest, EmptyGroupBoundsAreItsPosition) {
    Group g;
    g.setPosition(7, 8);
    Bounds b = g.contentBounds();
    // With no children the bounds shrink to a point at the group's position, not to the origin,
    // and the size is 0.
    EXPECT_DOUBLE_EQ(b.xMin, 7);
    EXPECT_DOUBLE_EQ(b.yMax, 8);
    EXPECT_DOUBLE_EQ(g.contentWidth(), 0);
    EXPECT_EQ(g.get("numChildren"), Value(0));
}
