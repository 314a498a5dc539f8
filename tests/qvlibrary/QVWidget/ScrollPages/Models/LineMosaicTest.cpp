/*
 * Checks how the line mosaic packs page builders into lines and which pages it keeps loaded. The
 * tests build a scroller whose controller does nothing, insert builders, shift the content group
 * and call the load, unload, reload or remove step themselves. Coordinates are centres along the
 * strip, and a more negative content offset brings later lines into the window. The model's
 * methods count builders from 1, while the tests read its `builders` and `lines` vectors from 0.
 */
#include "qvlibrary/QVWidget/ScrollPages/Models/LineMosaic.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "tests/qvlibrary/QVWidget/ScrollPages/ScrollPagesTestSupport.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace scrollpagestest;

class LineMosaicTest : public ScrollPagesFixture {
protected:
    /// A scroller whose model is a line mosaic with the given configuration, not started.
    void makeMosaic(const TablePtr& modelConfig) {
        makeScroller(StillController::new_, modelConfig, nullptr);
    }

    // Moves only the content group; pages stay as they were until the test calls the model to load
    // or unload.
    void setOffset(double o) { scroller->content->setY(o); }
};

struct PackingCase {
    const char* name;
    std::vector<std::pair<double, double>> sizes; // (limited, scroll) per builder
    std::vector<std::pair<double, double>> lines; // (scrollCoord, scrollSize) per line
    std::vector<double> limitedCoords;
    std::vector<int> lineIndices;
    double totalScrollable;
    double totalLimited;
};

TEST_F(LineMosaicTest, PacksBuildersIntoLines) {
    // In the third case the line is first 20 high, centred at 10; the builder of 40 makes it 40
    // high and moves the centre to 20, so the next line, 10 high, is centred at 40 + 5 = 45. In
    // the fourth, 100 exceeds the limit of 80, yet the builder still gets a line, and the total
    // limited size becomes 100.
    const std::vector<PackingCase> cases = {
        {"full-width builders take a line each",
         {{80, 24}, {80, 24}, {80, 24}},
         {{12, 24}, {36, 24}, {60, 24}},
         {40, 40, 40},
         {1, 2, 3},
         72,
         80},
        {"half-width builders pair up",
         {{40, 30}, {40, 30}, {40, 30}},
         {{15, 30}, {45, 30}},
         {20, 60, 20},
         {1, 1, 2},
         60,
         80},
        {"a taller builder grows its line",
         {{40, 20}, {40, 40}, {80, 10}},
         {{20, 40}, {45, 10}},
         {20, 60, 40},
         {1, 1, 2},
         50,
         80},
        {"an oversized builder and the next get lines of their own",
         {{100, 10}, {40, 10}, {40, 10}},
         {{5, 10}, {15, 10}},
         {50, 20, 60},
         {1, 2, 2},
         20,
         100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeMosaic(verticalMosaic(80, 0, 100));
        for (const auto& [l, s] : c.sizes)
            mosaic->insertBuilder(makeBuilder(l, s, pages));
        ASSERT_EQ(mosaic->lines.size(), c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_DOUBLE_EQ(mosaic->lines[i].scrollCoord, c.lines[i].first) << "line " << i + 1;
            EXPECT_DOUBLE_EQ(mosaic->lines[i].scrollSize, c.lines[i].second) << "line " << i + 1;
        }
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            const TablePtr& b = mosaic->builders[i];
            EXPECT_EQ(b->get("mosaicPageIndex"), Value(double(i + 1)));
            EXPECT_EQ(b->get("mosaicLineIndex"), Value(c.lineIndices[i])) << "builder " << i + 1;
            EXPECT_EQ(b->get("limitedCoord"), Value(c.limitedCoords[i])) << "builder " << i + 1;
        }
        EXPECT_DOUBLE_EQ(mosaic->totalScrollableSize, c.totalScrollable);
        EXPECT_DOUBLE_EQ(mosaic->totalLimitedSize, c.totalLimited);
        // Packing builds nothing.
        EXPECT_EQ(pages->built, 0);
        // Stops and removes this case's scroller before the next makeMosaic overwrites the
        // fixture's pointers to it.
        dropScroller();
    }
}

TEST_F(LineMosaicTest, InsertionFollowsTheComparatorOrAppends) {
    makeMosaic(verticalMosaic(80, 0, 100));
    EXPECT_DOUBLE_EQ(mosaic->totalScrollableSize, 0);
    for (int tag : {5, 1, 3})
        mosaic->insertBuilder(makeBuilder(80, 10, pages, tag));
    auto tags = [this] {
        std::vector<int> t;
        for (const auto& b : mosaic->builders)
            t.push_back(static_cast<int>(b->get("tag").numberOr(0)));
        return t;
    };
    EXPECT_EQ(tags(), (std::vector<int>{5, 1, 3}));

    // With a comparator by tag, insertion finds its place and a reorder sorts what was there.
    mosaic->config->set("comparator", Value([](const Args& a) -> Args {
                            double x = a[0].asTable()->get("tag").asNumber();
                            double y = a[1].asTable()->get("tag").asNumber();
                            return {Value(x < y ? "lt" : x == y ? "eq" : "gt")};
                        }));
    mosaic->reorderBuilders();
    EXPECT_EQ(tags(), (std::vector<int>{1, 3, 5}));
    mosaic->insertBuilder(makeBuilder(80, 10, pages, 4));
    mosaic->insertBuilder(makeBuilder(80, 10, pages, 0));
    EXPECT_EQ(tags(), (std::vector<int>{0, 1, 3, 4, 5}));
    EXPECT_EQ(mosaic->builders[3]->get("mosaicLineIndex"), Value(4));

    // getBuilderIndex finds the very builder, also next to one the comparator calls equal: the
    // twin goes where the search met the first 3, and the first 3 is then found by a linear walk.
    TablePtr firstThree = mosaic->builders[2];
    TablePtr twin = makeBuilder(80, 10, pages, 3);
    mosaic->insertBuilder(twin);
    EXPECT_EQ(mosaic->builders[2], twin);
    EXPECT_EQ(mosaic->getBuilderIndex(twin), std::optional<std::size_t>(3));
    EXPECT_EQ(mosaic->getBuilderIndex(firstThree), std::optional<std::size_t>(4));
    // Identity counts, not the comparator's "eq": an equal builder that was never inserted is not
    // found.
    EXPECT_EQ(mosaic->getBuilderIndex(makeBuilder(80, 10, pages, 3)), std::nullopt);

    // The deprecated search gives the insertion position and warns on every call.
    log.lines.clear();
    auto [position, found] = mosaic->indexOfBuilder(mosaic->builders[0]);
    EXPECT_EQ(position, 1u);
    EXPECT_TRUE(found);
    auto [after, foundAfter] = mosaic->indexOfBuilder(makeBuilder(80, 10, pages, 9));
    // Positions count from 1 and the mosaic holds six builders by now, so tag 9 would go seventh,
    // behind the last.
    EXPECT_EQ(after, 7u);
    EXPECT_FALSE(foundAfter);
    const std::string warning =
        "WARNING :: LineMosaic :: indexOfBuilder :: This function is deprecated. Use getBuilderIndex instead";
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), warning), 2);
}

TEST_F(LineMosaicTest, ReorderSurvivesAContradictoryComparatorAndNeedsOne) {
    makeMosaic(verticalMosaic(80, 0, 100));
    EXPECT_THROW(mosaic->reorderBuilders(), qv::AssertionError);
    addBuilders(40, 80, 10);
    int calls = 0;
    mosaic->config->set("comparator", Value([&calls](const Args&) -> Args {
                            // The answer follows the call count, not the builders: gt, gt, lt and
                            // so on. That is no valid ordering, and std::sort has undefined
                            // behaviour with such a comparison, so the reorder must cope with it
                            // without losing or repeating an entry.
                            return {Value(++calls % 3 == 0 ? "lt" : "gt")};
                        }));
    mosaic->reorderBuilders();
    ASSERT_EQ(mosaic->builders.size(), 40u);
    // Tags run from 1 to 40, so slot 0 stays unused. Forty builders with forty different tags mean
    // that each one was kept exactly once.
    std::vector<bool> seen(41, false);
    for (const auto& b : mosaic->builders)
        seen[static_cast<std::size_t>(b->get("tag").asNumber())] = true;
    EXPECT_EQ(std::count(seen.begin() + 1, seen.end(), true), 40);
}

TEST_F(LineMosaicTest, YearWheelLoadsOnlyTheLinesInTheWindow) {
    makeMosaic(verticalMosaic(80, -60, 70));
    addBuilders(102, 80, 24);
    EXPECT_DOUBLE_EQ(mosaic->totalScrollableSize, 102 * 24);
    EXPECT_DOUBLE_EQ(mosaic->totalLimitedSize, 80);
    EXPECT_DOUBLE_EQ(mosaic->lines[2].scrollCoord, 60);

    setOffset(-(85 * 24 + 12));
    std::vector<TablePtr> loaded = mosaic->loadVisiblePages();
    ASSERT_EQ(loaded.size(), 7u);
    EXPECT_EQ(loadedTags(), (std::vector<int>{83, 84, 85, 86, 87, 88, 89}));
    for (const auto& [builder, page] : mosaic->pages()) {
        EXPECT_DOUBLE_EQ(page->x(), 40);
        // Pages are placed by strip coordinates inside the content group, whatever the offset, so
        // scrolling has to move only the group.
        EXPECT_DOUBLE_EQ(page->y(), builder->get("tag").asNumber() * 24 - 12);
        EXPECT_EQ(page->parent(), scroller->content);
    }
    // A second pass loads nothing more.
    EXPECT_TRUE(mosaic->loadVisiblePages().empty());

    // One line further on: line 83 leaves (destroyed), line 90 comes.
    setOffset(-(86 * 24 + 12));
    mosaic->unloadInvisiblePages();
    EXPECT_EQ(pages->destroyed, 1);
    EXPECT_EQ(mosaic->loadVisiblePages().size(), 1u);
    EXPECT_EQ(loadedTags(), (std::vector<int>{84, 85, 86, 87, 88, 89, 90}));
    EXPECT_EQ(scroller->content->numChildren(), 7);
}

TEST_F(LineMosaicTest, IndexForAPositionTakesTheLineUnderTheOrigin) {
    makeMosaic(verticalMosaic(80, 0, 100));
    EXPECT_EQ(mosaic->getBuilderIndexForPosition(0), std::nullopt);
    EXPECT_EQ(mosaic->getBuilderIndexForPositionClamped(0.0), std::nullopt);
    // Lines 1-3 of one builder 24 high, line 4 of two builders, line 5 of one.
    addBuilders(3, 80, 24);
    // addBuilders restarts its tags at 1 on each call, so tags repeat here and the test goes by
    // index.
    addBuilders(2, 40, 24);
    addBuilders(1, 80, 24);
    struct Case {
        const char* name;
        double offset;
        std::optional<std::size_t> index, clamped;
    };
    const std::vector<Case> cases = {
        {"inside line 2", -30, 2, 2},
        {"on the border between lines 3 and 4", -72, 4, 4},
        {"inside the line of two builders: its first", -90, 4, 4},
        {"last line", -100, 6, 6},
        {"before the strip", 5, std::nullopt, 1},
        {"at the end of the strip", -120, std::nullopt, 6},
        {"past the strip", -500, std::nullopt, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mosaic->getBuilderIndexForPosition(c.offset), c.index);
        EXPECT_EQ(mosaic->getBuilderIndexForPositionClamped(c.offset), c.clamped);
    }
    EXPECT_EQ(mosaic->getBuilderIndexForPositionClamped(std::nullopt), std::nullopt);
    {
        qv::PagePosition p = mosaic->getTargetPositionForBuilder(mosaic->builders[4]);
        EXPECT_DOUBLE_EQ(p.limitedCoord, 60);
        EXPECT_DOUBLE_EQ(p.scrollCoord, 84);
    }
}

TEST_F(LineMosaicTest, ReloadReplacesOnlyVisiblePages) {
    makeMosaic(verticalMosaic(80, 0, 50));
    addBuilders(5, 80, 24);
    mosaic->loadVisiblePages(); // lines 1 and 2, and line 3 touching the far end
    EXPECT_EQ(loadedTags(), (std::vector<int>{1, 2, 3}));
    // Holding the old page keeps its object alive past the reload, so the new page cannot reuse
    // its address and isFinalized can still be asked.
    engine::DisplayObjectPtr old = mosaic->page(mosaic->builders[1]);
    old->setX(7); // moved by the caller; the reload puts the new page at its place

    mosaic->reloadBuilder(mosaic->builders[4]); // out of the window
    EXPECT_EQ(pages->built, 3);
    mosaic->reloadBuilder(mosaic->builders[1]);
    EXPECT_EQ(pages->built, 4);
    EXPECT_EQ(pages->destroyed, 1);
    engine::DisplayObjectPtr fresh = mosaic->page(mosaic->builders[1]);
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, old);
    EXPECT_DOUBLE_EQ(fresh->x(), 40);
    EXPECT_DOUBLE_EQ(fresh->y(), 36);
    EXPECT_TRUE(old->isFinalized());
}

TEST_F(LineMosaicTest, RemovingALoadedGameObjectPageStopsItAndLeavesTheOthersInPlace) {
    makeMosaic(verticalMosaic(80, 0, 100));
    addBuilders(3, 80, 24, /*gameObject=*/true);
    scroller->gameObject_start();
    mosaic->loadVisiblePages();
    auto first = std::dynamic_pointer_cast<GamePage>(mosaic->page(mosaic->builders[0]));
    auto second = std::dynamic_pointer_cast<GamePage>(mosaic->page(mosaic->builders[1]));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->gameObjectState(), Value(qv::kStateAlive));
    EXPECT_EQ(first->gameObject_parent(), scroller.get());

    Value stateAtFinalize;
    // Records the state at the moment of finalization; a check after removeBuilder could not tell
    // whether the page was stopped before it was destroyed.
    first->addEventListener("finalize", Value([&](const Args&) -> Args {
                                stateAtFinalize = first->gameObjectState();
                                return {};
                            }));
    mosaic->removeBuilder(1);
    EXPECT_EQ(stateAtFinalize, Value(qv::kStateDead));
    EXPECT_EQ(first->gameObject_parent(), nullptr);
    EXPECT_EQ(mosaic->builders.size(), 2u);
    // The lines moved up; the page stays where it was until a page move.
    EXPECT_DOUBLE_EQ(mosaic->getTargetPositionForBuilder(mosaic->builders[0]).scrollCoord, 12);
    EXPECT_DOUBLE_EQ(second->y(), 36);

    // Two builders remain and indices count from 1, so 0 and 3 lie just outside either end. Like a
    // missing index, they are ignored, not asserted.
    for (std::optional<std::size_t> nothing :
         {std::optional<std::size_t>(), std::optional<std::size_t>(0), std::optional<std::size_t>(3)}) {
        mosaic->removeBuilder(nothing);
        EXPECT_EQ(mosaic->builders.size(), 2u);
    }
}

TEST_F(LineMosaicTest, BadConfigurationsAndBuildersAreRefused) {
    struct Case {
        const char* name;
        TablePtr config;
    };
    // Starts from a fresh valid record each time, so a case lacks exactly one key and shares
    // nothing with the others.
    auto without = [](const char* key) {
        TablePtr c = verticalMosaic(80, 0, 100);
        c->remove(key);
        return c;
    };
    TablePtr sameAxes = verticalMosaic(80, 0, 100);
    sameAxes->set("limitedCoord", "y");
    const std::vector<Case> cases = {{"no record", nullptr},
                                     {"no scroll axis", without("scrollableCoord")},
                                     {"the same axis twice", sameAxes},
                                     {"no maxLimitedSize", without("maxLimitedSize")},
                                     {"no maxScrollableSize", without("maxScrollableSize")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The exception leaves makeScroller before it assigns the scroller, so the loop has
        // nothing to drop between cases.
        EXPECT_THROW(makeMosaic(c.config), qv::AssertionError);
    }
    makeMosaic(verticalMosaic(80, 0, 100));
    EXPECT_THROW(mosaic->insertBuilder(Table::of({{"scrollSize", Value(Table::of({{"x", 1}, {"y", 1}}))}})),
                 qv::AssertionError);
    EXPECT_THROW(mosaic->insertBuilder(Table::of({{"build", Value([](const Args&) -> Args { return {}; })}})),
                 qv::AssertionError);
    EXPECT_TRUE(mosaic->builders.empty());
    // A build that gives no display object is reported, not dereferenced.
    TablePtr broken = Table::of({{"scrollSize", Value(Table::of({{"x", 80}, {"y", 24}}))},
                                 {"build", Value([](const Args&) -> Args { return {}; })}});
    // Insertion accepts this builder because both fields are present; what build returns is only
    // found out when the page is loaded.
    mosaic->insertBuilder(broken);
    EXPECT_THROW(mosaic->loadVisiblePages(), qv::AssertionError);
}

} // namespace
