/*
 * Checks a row of level markers, each with a full and an empty image of which one is visible.
 * Markers are placed either by spreading them over a width or by repeating a step, and setting a
 * level fills them from the start of the row.
 */
#include "qvlibrary/QVLevelIndicator.hpp"

#include "tests/qvlibrary/DisplayFixture.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace {

using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVLevelIndicator;

class QVLevelIndicatorTest : public qvdisplaytest::DisplayFixture {
protected:
    // Builds n marker settings, with the same size for both images.
    static TablePtr levels(int n) {
        TablePtr list = Table::make();
        for (int i = 0; i < n; ++i)
            list->push(Value(Table::of({{"emptyImage", Table::of({{"name", "edge.png"}, {"width", 10}, {"height", 10}})},
                                          {"fullImage", Table::of({{"name", "tile30.png"}, {"width", 10}, {"height", 10}})}})));
        return list;
    }
    // Returns the full state of each marker in row order, and on the way checks that its two
    // images are never both shown or both hidden.
    static std::vector<bool> shown(const qv::LevelIndicator& indicator) {
        std::vector<bool> full;
        for (const auto& m : indicator.markers) {
            EXPECT_NE(m->fullImage->isVisible(), m->emptyImage->isVisible());
            full.push_back(m->isFull());
        }
        return full;
    }
};

TEST_F(QVLevelIndicatorTest, MarkersSpreadOverAWidthOrStepByTheOffset) {
    auto spread = QVLevelIndicator::newDiscreteIndicator(
        Table::of({{"levels", Value(levels(5))}, {"offset", Table::of({{"width", 100}})}}));
    std::vector<double> xs;
    for (const auto& m : spread->markers)
        xs.push_back(m->x());
    // Five markers have four gaps between them, so a width of 100 gives steps of 100 / 4 = 25,
    // with the last marker on the far edge.
    EXPECT_EQ(xs, (std::vector<double>{0, 25, 50, 75, 100}));

    auto single = QVLevelIndicator::newDiscreteIndicator(
        Table::of({{"levels", Value(levels(1))}, {"offset", Table::of({{"width", 100}})}}));
    // One marker has no gap to divide the width by; it stays at 0.
    EXPECT_EQ(single->markers.at(0)->x(), 0);

    auto stepped = QVLevelIndicator::newDiscreteIndicator(
        Table::of({{"levels", Value(levels(3))}, {"offset", Table::of({{"x", 5}, {"y", -12}})}}));
    // The step is multiplied by the index: for the third marker 2 * 5 = 10 and 2 * -12 = -24.
    EXPECT_EQ(stepped->markers.at(2)->x(), 10);
    EXPECT_EQ(stepped->markers.at(2)->y(), -24);
}

TEST_F(QVLevelIndicatorTest, TheLevelFillsTheFirstMarkersClampedToTheRow) {
    auto indicator = QVLevelIndicator::newDiscreteIndicator(Table::of({{"levels", Value(levels(4))}}));
    // Before a level is set, the first marker is already full.
    EXPECT_EQ(shown(*indicator), (std::vector<bool>{true, false, false, false}));
    struct Case {
        double level;
        std::vector<bool> full;
    };
    // Out-of-range levels end at the nearest limit: -2 acts as 0 and 9 as 4.
    for (const Case& c : std::vector<Case>{{3, {true, true, true, false}},
                                           {0, {false, false, false, false}},
                                           {-2, {false, false, false, false}},
                                           {9, {true, true, true, true}}}) {
        indicator->setLevel(c.level);
        EXPECT_EQ(shown(*indicator), c.full) << c.level;
    }

    auto empty = QVLevelIndicator::newDiscreteIndicator();
    EXPECT_TRUE(empty->markers.empty());
    EXPECT_EQ(empty->numChildren(), 0);
    // With no markers there is nothing to fill, and the call must simply return.
    empty->setLevel(3);
}

} // namespace
