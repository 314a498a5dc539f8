#pragma once
// A grid controller: an image grid over an unbounded plane of equal cells that keeps tiles only
// where the view needs them. It is a stage whose items are the tiles of grid cells; the images
// form a table of rows and columns that repeats endlessly on a looping axis and shows once on an
// axis that does not loop.
//
// Every `update` runs the stage's tick (tiles outside both frames removed, buffered cells inside
// the insert frame made into tiles), then recomputes the boundary (the smallest rectangle of cells
// holding the insert frame and every live tile) and rebuilds the buffer from the gaps of the
// boundary and the ring of cells around it, ready for the next update.
//
// Each tile remembers its own cell, so a tile shifted half a cell or more from its cell centre
// still frees that cell when it goes and still widens the boundary by that cell.
//
// Column c covers local x from (c - 1) * width up to, not including, c * width; rows likewise.

#include "engine/core/Value.hpp"
#include "engine/display/DisplayObject.hpp"
#include "qvlibrary/QVStage.hpp"

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

namespace qv {

class GridController;
using GridControllerPtr = std::shared_ptr<GridController>;

/// A cell or image-table index (1-based; cells go on below 1 and above the table).
using CellIndex = long long;

class GridController : public Stage {
public:
    std::string_view typeName() const override { return "QVGridController"; }

    // ---- fields ----------------------------------------------------------------------------
    /// images[row][column] is a GridImageInfo; null when the images come from the hook.
    engine::TablePtr images;
    /// true or false for both axes, or a record {x, y}.
    engine::Value loops = true;
    double width = 320, height = 480;
    CellIndex columns = 0, rows = 0;
    double maxWidth = 0, maxHeight = 0;
    /// The boundary; absent until the first tile or the first updateBoundary.
    std::optional<CellIndex> minCol, maxCol, minRow, maxRow;
    /// hook(grid, imageColumn, imageRow) -> GridImageInfo, when there is no image table.
    engine::Value getImageForCoordinates;
    /// hook(grid, tile, column, row) -> 1-based position among the group's children, or nil.
    engine::Value getZIndexForItem;

    // ---- operations ------------------------------------------------------------------------
    /// Both flags of `loops`.
    std::pair<bool, bool> getLoops() const;
    /// The cell holding a local point. A position that is not finite or lies beyond 2^52 cells
    /// throws AssertionError.
    std::pair<CellIndex, CellIndex> indexForPosition(double x, double y) const;
    /// The centre of a cell.
    engine::Point positionForIndex(CellIndex column, CellIndex row) const;
    /// The position in the image table of a cell, per axis absent when there is none.
    std::pair<std::optional<CellIndex>, std::optional<CellIndex>> imageIndexForIndex(CellIndex column,
                                                                                     CellIndex row) const;
    /// Empties the buffer and buffers the cells that cover a screen from the local point (x, y).
    void loadCoordinate(double x, double y);
    /// Buffers the cell record of a free cell that has an image position.
    void addBufferParamsForColumnRow(CellIndex column, CellIndex row);
    void setOccupiedForColumnRow(bool isOccupied, CellIndex column, CellIndex row);
    bool getOccupiedForColumnRow(CellIndex column, CellIndex row) const;
    /// Widens the boundary to hold the cell.
    void addIndexToBoundary(CellIndex column, CellIndex row);
    void updateBoundary();
    void updateBoundaryBuffer();
    /// The stage's own tick.
    void oldUpdate(std::optional<double> newTick = std::nullopt) { Stage::update(newTick); }

    /// Makes the tile of a buffered cell record.
    engine::Value addItem(const engine::TablePtr& params) override;
    /// Removes the tile's display object (if any) and frees the tile's own cell.
    void removeItem(const engine::Value& item) override;
    /// oldUpdate (tick + 1), updateBoundary, updateBoundaryBuffer. A given tick number is
    /// handed to the stage's tick.
    void update(std::optional<double> newTick = std::nullopt) override;

    /// The cell a live tile was made for (nothing for a value that is no live tile).
    std::optional<std::pair<CellIndex, CellIndex>> cellOfTile(const engine::Value& tile) const;

    /// Adds "images", "loops", "width", "height", "columns", "rows", "maxWidth", "maxHeight",
    /// "minCol", "maxCol", "minRow", "maxRow", "getImageForCoordinates", "getZIndexForItem".
    engine::Value get(std::string_view key) const override;

private:
    friend struct QVGridController;
    void fillFrom(const engine::TablePtr& params);

    struct Cell {
        CellIndex column, row;
    };
    std::map<std::pair<CellIndex, CellIndex>, bool> state_; // (row, column) -> occupied
    std::unordered_map<engine::Value, Cell, engine::ValueHash> tileCells_;
};

struct QVGridController {
    /// A grid from GridControllerParams {group (required), images, width = 320, height = 480,
    /// offsetLeft/Right/Top/Bottom = 0 (cells), exitOffset... (default the offsets), xInitial,
    /// yInitial = 0, loops = true, getImageForCoordinates, getGridDimensions, getZIndexForItem}.
    /// The defaults are filled into the caller's record. The new grid has loaded (xInitial,
    /// yInitial) and run one update.
    static GridControllerPtr newGridController(const engine::TablePtr& params);
};

} // namespace qv
