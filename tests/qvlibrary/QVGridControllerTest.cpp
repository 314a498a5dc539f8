/*
 * Drives a tile grid that fills a group with images for the cells near the screen and drops them
 * as the group scrolls away. Creation makes the tile of the first cell, and update calls make and
 * remove the others, with parameters of cells still to be made waiting in a buffer. Cells count
 * from 1, and an image table or a hook supplies their pictures, repeated along axes that loop. The
 * tests move the group, call update and compare the set of occupied cells, since a cell must hold
 * at most one tile.
 */
#include "qvlibrary/QVGridController.hpp"

#include "QVMotionFixture.hpp"
#include "qvlibrary/QVAssert.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::CellIndex;
using qv::GridControllerPtr;
using qv::QVGridController;

namespace {

/// A GridImageInfo whose image is a width x height rectangle, with extra keys.
TablePtr imageInfo(double width, double height, std::initializer_list<std::pair<Value, Value>> extra = {}) {
    auto info = Table::of({{"image", qvmotiontest::HeadlessScreen::rectBuilder(width, height)}});
    for (const auto& [k, v] : extra)
        info->set(k, v);
    return info;
}

/// An image table of `rows` x `columns` copies of one info.
TablePtr table(int rows, int columns, const TablePtr& info) {
    auto t = Table::make();
    for (int r = 0; r < rows; ++r) {
        auto row = Table::make();
        for (int c = 0; c < columns; ++c)
            row->push(Value(info));
        t->push(Value(row));
    }
    return t;
}

class QVGridControllerTest : public qvmotiontest::HeadlessScreen {
protected:
    // Makes a fresh group for every grid and writes it into the caller's params, so group refers
    // to the latest grid's group.
    GridControllerPtr makeGrid(TablePtr params) {
        group = engine::newGroup(nullptr);
        params->set("group", Value(group));
        return QVGridController::newGridController(params);
    }

    /// The cells of the live tiles.
    static std::set<std::pair<CellIndex, CellIndex>> tileCells(const qv::GridController& grid) {
        // Asks the grid for each tile's cell instead of deriving it from the position, as offsets
        // can move a tile out of its cell. The insert reports a cell already seen, so every call
        // also checks for duplicates.
        std::set<std::pair<CellIndex, CellIndex>> cells;
        for (const auto& tile : grid.items) {
            auto cell = grid.cellOfTile(tile);
            EXPECT_TRUE(cell.has_value());
            if (cell) {
                EXPECT_TRUE(cells.insert(*cell).second) << "two tiles in one cell";
            }
        }
        return cells;
    }

    engine::GroupPtr group;
};

TEST_F(QVGridControllerTest, ImageIndexWrapsOnALoopingAxisAndStopsOnAnOtherOne) {
    auto grid = makeGrid(Table::of({{"images", Value(table(2, 3, imageInfo(10, 10)))}}));
    struct Case {
        CellIndex column;
        CellIndex expected;
    };
    // With 3 columns the wrapped index is (column - 1) mod 3, taken as non-negative, plus 1:
    // column -4 gives -5 mod 3 = 1, so 2. The plain C++ remainder would be -2 there and point
    // outside the table.
    for (const Case& c :
         {Case{0, 3}, Case{-4, 2}, Case{7, 1}, Case{1, 1}, Case{3, 3}, Case{4, 1}, Case{-1, 2}}) {
        auto [imageColumn, imageRow] = grid->imageIndexForIndex(c.column, 1);
        ASSERT_TRUE(imageColumn.has_value()) << c.column;
        EXPECT_EQ(*imageColumn, c.expected) << "column " << c.column;
        EXPECT_EQ(imageRow, std::optional<CellIndex>(1));
    }
    EXPECT_EQ(grid->imageIndexForIndex(1, 0).second, std::optional<CellIndex>(2));

    // Only x loops now, so a row outside 1 to 2 has no image, where row 0 wrapped to 2 above.
    grid->loops = Table::of({{"x", true}});
    EXPECT_EQ(grid->imageIndexForIndex(0, 1).first, std::optional<CellIndex>(3));
    EXPECT_FALSE(grid->imageIndexForIndex(1, 0).second.has_value());
    EXPECT_FALSE(grid->imageIndexForIndex(1, 3).second.has_value());
    EXPECT_EQ(grid->imageIndexForIndex(1, 2).second, std::optional<CellIndex>(2));
}

TEST_F(QVGridControllerTest, CellArithmetic) {
    auto params = Table::of({{"images", Value(table(1, 1, imageInfo(10, 10)))}});
    auto grid = makeGrid(params);
    EXPECT_EQ(params->get("width"), Value(320)); // defaults filled into the caller's record
    EXPECT_EQ(params->get("exitOffsetLeft"), Value(0));
    // Cells are 320 by 480 and include their left and top edges: y = 480 already belongs to row 2,
    // and x = -0.1 rounds down to column 0, not towards zero into column 1.
    EXPECT_EQ(grid->indexForPosition(0, 0), std::make_pair(CellIndex{1}, CellIndex{1}));
    EXPECT_EQ(grid->indexForPosition(319.9, 480), std::make_pair(CellIndex{1}, CellIndex{2}));
    EXPECT_EQ(grid->indexForPosition(-0.1, -480), std::make_pair(CellIndex{0}, CellIndex{0}));
    // The centre of column 0 is (0 - 0.5) * 320 = -160, and that of row 2 is (2 - 0.5) * 480 =
    // 720.
    engine::Point centre = grid->positionForIndex(0, 2);
    EXPECT_DOUBLE_EQ(centre.x, -160);
    EXPECT_DOUBLE_EQ(centre.y, 720);
    EXPECT_THROW(grid->indexForPosition(1e300, 0), qv::AssertionError);
}

TEST_F(QVGridControllerTest, DefaultGridMakesItsCellAtOnceAndTheNeighboursTouchingTheScreenNext) {
    auto grid = makeGrid(Table::of({{"images", Value(table(1, 1, imageInfo(320, 480)))}}));
    EXPECT_EQ(tileCells(*grid), (std::set<std::pair<CellIndex, CellIndex>>{{1, 1}}));
    EXPECT_EQ(group->numChildren(), 1);
    EXPECT_EQ(grid->minCol, std::optional<CellIndex>(1));
    // The screen's right edge at 320 is the first x of column 2, so maxCol is 2 although only one
    // tile exists yet.
    EXPECT_EQ(grid->maxCol, std::optional<CellIndex>(2));

    grid->update();
    std::set<std::pair<CellIndex, CellIndex>> nine;
    for (CellIndex c = 0; c <= 2; ++c)
        for (CellIndex r = 0; r <= 2; ++r)
            nine.insert({c, r});
    EXPECT_EQ(tileCells(*grid), nine);
    // Further updates with the group at rest neither add nor drop tiles.
    for (int i = 0; i < 3; ++i)
        grid->update();
    EXPECT_EQ(tileCells(*grid), nine);
    EXPECT_EQ(group->numChildren(), 9);
    auto tile = group->child(1);
    EXPECT_DOUBLE_EQ(tile->x(), 160);
    EXPECT_DOUBLE_EQ(tile->y(), 240);
}

TEST_F(QVGridControllerTest, GridThatDoesNotLoopNeverLeavesItsTable) {
    auto grid = makeGrid(Table::of({{"images", Value(table(2, 2, imageInfo(100, 100)))},
                                    {"width", 100},
                                    {"height", 100},
                                    {"loops", false}}));
    for (double x : {0.0, -150.0, -400.0, 300.0, 120.0})
        for (double y : {0.0, -150.0, 350.0}) {
            // At x = -400 the whole table, 200 wide, is off the screen, and at other positions
            // part of the screen lies beyond it; neither may bring in a cell outside 1 to 2.
            group->setPosition(x, y);
            for (int i = 0; i < 3; ++i) {
                grid->update();
                for (const auto& [column, row] : tileCells(*grid)) {
                    EXPECT_TRUE(column >= 1 && column <= 2 && row >= 1 && row <= 2) << column << "," << row;
                }
            }
        }
    group->setPosition(0, 0);
    grid->update();
    grid->update();
    EXPECT_EQ(tileCells(*grid).size(), 4u);
}

TEST_F(QVGridControllerTest, LoopingOnOneAxisOnlyLeavesTheOtherAxisOutsideTheTableEmpty) {
    auto grid = makeGrid(Table::of(
        {{"images", Value(table(1, 1, imageInfo(320, 480)))}, {"loops", Table::of({{"x", true}})}}));
    grid->update();
    grid->update();
    // Rows 0 and 2 touch the screen as in the default grid, but y does not loop, so row 1 alone
    // gets tiles.
    EXPECT_EQ(tileCells(*grid), (std::set<std::pair<CellIndex, CellIndex>>{{0, 1}, {1, 1}, {2, 1}}));
}

TEST_F(QVGridControllerTest, EmptyImageTableMakesNoTiles) {
    // A looping axis has zero columns to wrap by here, so the empty table must be caught before a
    // remainder by zero is taken.
    for (bool loops : {true, false}) {
        auto grid = makeGrid(Table::of({{"images", Table::make()}, {"loops", loops}}));
        grid->update();
        grid->update();
        EXPECT_TRUE(grid->items.empty()) << loops;
        EXPECT_EQ(grid->columns, 0);
    }
}

TEST_F(QVGridControllerTest, ImageHookAndDimensionsHookStandInForTheTable) {
    std::vector<std::pair<double, double>> asked;
    auto params = Table::of({{"getGridDimensions", Value([](const Args& args) -> Args {
                                  EXPECT_TRUE(args.empty());
                                  return {Value(2), Value(1)};
                              })},
                             {"getImageForCoordinates", Value([&asked](const Args& args) -> Args {
                                  EXPECT_TRUE(args.at(0).isObject());
                                  asked.emplace_back(args.at(1).asNumber(), args.at(2).asNumber());
                                  return {Value(imageInfo(10, 10))};
                              })}});
    auto grid = makeGrid(params);
    EXPECT_EQ(grid->columns, 2);
    EXPECT_EQ(grid->rows, 1);
    // Only cell (1, 1) is made at creation, so the image hook, which gets an object, the column
    // and the row, has run once.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::make_pair(1.0, 1.0));
}

TEST_F(QVGridControllerTest, InfoWithoutImageMakesAnUndrawnPlaceholderThatComesAndGoesLikeATile) {
    auto grid = makeGrid(Table::of({{"images", Value(table(1, 1, Table::make()))}}));
    ASSERT_EQ(grid->items.size(), 1u);
    // The item is a plain table instead of a display object; it holds the cell's centre and width,
    // and occupies the cell without being in the group.
    TablePtr placeholder = grid->items[0].tableOr();
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->get("x"), Value(160));
    EXPECT_EQ(placeholder->get("contentWidth"), Value(320));
    EXPECT_TRUE(grid->getOccupiedForColumnRow(1, 1));
    EXPECT_EQ(group->numChildren(), 0);

    // Moves cell (1, 1) to -2000..-1680, well off the screen, so one update must drop the
    // placeholder and free its cell.
    group->setX(-2000);
    grid->update();
    EXPECT_TRUE(grid->items.empty());
    EXPECT_FALSE(grid->getOccupiedForColumnRow(1, 1));
}

TEST_F(QVGridControllerTest, OffsetVariationShiftsEachTileWithinItsRange) {
    auto grid = makeGrid(Table::of(
        {{"images",
          Value(table(1, 1,
                      imageInfo(10, 10, {{"offsetX", 5}, {"offsetXVariation", 10}, {"offsetY", -3}})))}}));
    grid->update();
    ASSERT_EQ(grid->items.size(), 9u);
    for (const auto& tile : grid->items) {
        auto object = tile.asObjectOf<engine::DisplayObject>();
        auto cell = grid->cellOfTile(tile);
        engine::Point centre = grid->positionForIndex(cell->first, cell->second);
        // The shift runs from 5 up to but not including 5 + 10; offsetY has no variation and is
        // applied exactly.
        EXPECT_GE(object->x() - centre.x, 5);
        EXPECT_LT(object->x() - centre.x, 15);
        EXPECT_DOUBLE_EQ(object->y() - centre.y, -3);
    }
}

TEST_F(QVGridControllerTest, TileShiftedIntoTheNextCellFreesItsOwnCell) {
    // Cells 100 wide, tiles shifted 60 to the right: each tile's position lies in the next cell.
    auto grid = makeGrid(Table::of({{"images", Value(table(1, 1, imageInfo(10, 10, {{"offsetX", 60}})))},
                                    {"width", 100},
                                    {"loops", Table::of({{"x", true}})}}));
    grid->update();
    Value tile;
    for (const auto& t : grid->items)
        if (grid->cellOfTile(t) == std::make_pair(CellIndex{1}, CellIndex{1})) tile = t;
    ASSERT_FALSE(tile.isNil());
    EXPECT_DOUBLE_EQ(tile.asObjectOf<engine::DisplayObject>()->x(), 110);
    // The tile stands at 50 + 60 = 110, inside column 2. Freeing by position would clear (2, 1)
    // and leave (1, 1) marked as taken, so the cell must come from the grid's own record of the
    // tile.
    grid->removeItemFromStage(tile);
    EXPECT_FALSE(grid->getOccupiedForColumnRow(1, 1));
    EXPECT_TRUE(grid->getOccupiedForColumnRow(2, 1)); // the neighbour keeps its own tile

    // Scroll far to the left and back: every tile in view exists once.
    auto visibleTileXs = [&] {
        std::vector<double> xs;
        for (const auto& child : group->children()) {
            // The tiles are 10 wide, so 5 past the left bound is the centre. Two tiles at one
            // place would both be listed and break the comparison.
            double x = child->contentBounds().xMin + 5;
            if (x >= 0 && x <= 320) xs.push_back(x);
        }
        std::sort(xs.begin(), xs.end());
        return xs;
    };
    for (int step = 0; step < 100; ++step) {
        group->translate(-10, 0);
        grid->update();
        tileCells(*grid);
    }
    grid->update();
    grid->update();
    // Column n sits at 100n + 10, so after a scroll of -1000 columns 10 to 13 stand at 10, 110,
    // 210 and 310, the same pattern as at the start.
    EXPECT_EQ(visibleTileXs(), (std::vector<double>{10, 110, 210, 310}));
    for (int step = 0; step < 100; ++step) {
        group->translate(10, 0);
        grid->update();
        tileCells(*grid);
    }
    grid->update();
    grid->update();
    EXPECT_EQ(visibleTileXs(), (std::vector<double>{10, 110, 210, 310}));
}

TEST_F(QVGridControllerTest, ZIndexHookPlacesNewTiles) {
    auto grid = makeGrid(Table::of({{"images", Value(table(1, 1, imageInfo(10, 10)))}}));
    auto marker = std::make_shared<engine::Rect>(1, 1);
    // The marker goes in after the tile made at creation, and the hook is set later still, so the
    // hook places only the tiles that update makes.
    group->insert(marker);
    grid->getZIndexForItem = Value([](const Args& args) -> Args {
        EXPECT_EQ(args.size(), 4u);
        return {Value(1)};
    });
    grid->update();
    EXPECT_EQ(group->child(group->numChildren()), marker); // every new tile went below it
}

TEST_F(QVGridControllerTest, FinishFreesEveryCellAndLoadCoordinateStartsElsewhere) {
    auto grid = makeGrid(Table::of({{"images", Value(table(1, 1, imageInfo(320, 480)))}}));
    grid->update();
    // finish must empty the tiles, the buffer and the cells but leave the last range of columns
    // and rows as it was.
    auto minCol = grid->minCol;
    auto maxRow = grid->maxRow;
    grid->finish();
    EXPECT_TRUE(grid->items.empty());
    EXPECT_TRUE(grid->itemParamsBuffer.empty());
    EXPECT_EQ(group->numChildren(), 0);
    EXPECT_FALSE(grid->getOccupiedForColumnRow(1, 1));
    EXPECT_EQ(grid->minCol, minCol);
    EXPECT_EQ(grid->maxRow, maxRow);

    grid->loadCoordinate(1000, 0); // cells 4 and 5 of row 1 cover (1000, 0)..(1320, 480)
    EXPECT_EQ(grid->itemParamsBuffer.size(), 2u);
    EXPECT_TRUE(grid->items.empty());
    // The buffered cells become tiles at the next update. The group moves first, so that columns 4
    // and 5 lie at -40..280 and 280..600 and are in view.
    group->setX(-1000);
    grid->update();
    EXPECT_EQ(tileCells(*grid), (std::set<std::pair<CellIndex, CellIndex>>{{4, 1}, {5, 1}}));
}

TEST_F(QVGridControllerTest, BadParamsAreRefused) {
    EXPECT_THROW(makeGrid(Table::of({{"width", 0}})), qv::AssertionError);
    auto ragged = table(2, 2, imageInfo(10, 10));
    // Leaves row 2 with one entry against two in row 1, and the image table must be rectangular.
    // The rows are separate tables, so row 1 keeps its length.
    ragged->get(2).asTable()->removeAt(2);
    EXPECT_THROW(makeGrid(Table::of({{"images", Value(ragged)}})), qv::AssertionError);
    // Goes round makeGrid, which would add the group.
    EXPECT_THROW(QVGridController::newGridController(Table::make()), qv::AssertionError); // no group
    // Image records go to the style factory, which refuses a file it cannot load.
    auto missing =
        Table::of({{"image", Table::of({{"name", "no-such-tile.png"}, {"width", 10}, {"height", 10}})}});
    // Caught by hand because the text is compared too; FAIL covers the case where nothing is
    // thrown.
    try {
        makeGrid(Table::of({{"images", Value(table(1, 1, missing))}}));
        FAIL() << "expected an assertion";
    } catch (const qv::AssertionError& e) {
        EXPECT_EQ(std::string(e.what()), "ERROR : QVStyle : newImage - cant find image no-such-tile.png");
    }
}

} // namespace
