/*
 * Turns a plane of cells into tiles through a cycle of buffering and ticking. Construction reads
 * the parameter record, buffers the cells covering the first screen and runs one update; later
 * updates consume the buffer left by the one before and build the next. The map state_ says which
 * cells are taken, and tileCells_ links each tile to its cell, so addItem and removeItem must keep
 * the two in step. Plane cells may have any sign, whereas image indices stay between 1 and the
 * table size.
 */
#include "qvlibrary/QVGridController.hpp"

#include "engine/display/Group.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVMath.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVTable.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace qv {

using engine::formatNumber;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kUnit = "QVGridController";
// Cells beyond this index cannot be told apart in double arithmetic.
constexpr double kMaxCellIndex = 4503599627370496.0; // 2^52

// The % operator keeps the sign of the dividend, so -1 % 4 is -1 and needs the modulus added to
// become 3. The modulus must be positive, which axisImageIndex ensures.
CellIndex positiveModulo(CellIndex value, CellIndex modulus) {
    CellIndex r = value % modulus;
    return r < 0 ? r + modulus : r;
}

std::optional<CellIndex> axisImageIndex(CellIndex index, CellIndex count, bool loops) {
    if (count <= 0) return std::nullopt;
    // Indices are shifted to start at 0 for the modulo and back again. With 4 images, cell 5 shows
    // image 1 and cell 0 shows image 4.
    if (loops) return 1 + positiveModulo(index - 1, count);
    if (index >= 1 && index <= count) return index;
    return std::nullopt;
}

// A null record and a value that is no number both end in the fallback, so callers need no checks
// of their own.
double number(const TablePtr& record, const char* key, double fallback = 0) {
    return record ? record->get(key).numberOr(fallback) : fallback;
}

Value optionalValue(const std::optional<CellIndex>& v) {
    return v ? Value(static_cast<double>(*v)) : Value();
}

} // namespace

// ---- construction --------------------------------------------------------------------------

GridControllerPtr QVGridController::newGridController(const TablePtr& params) {
    auto grid = std::make_shared<GridController>();
    grid->fillFrom(params ? params : Table::make());
    return grid;
}

void GridController::fillFrom(const TablePtr& params) {
    QVTable::insertDefaultKeys(params, Table::of({{"width", 320},
                                                  {"height", 480},
                                                  {"offsetLeft", 0},
                                                  {"offsetRight", 0},
                                                  {"offsetTop", 0},
                                                  {"offsetBottom", 0},
                                                  {"xInitial", 0},
                                                  {"yInitial", 0},
                                                  {"loops", true}}));
    // This must follow the defaults above, so that a missing exit offset copies an offset that is
    // already filled in. With offsetLeft 2 and no exitOffsetLeft, both become 2.
    for (const char* side : {"Left", "Right", "Top", "Bottom"}) {
        std::string exitKey = std::string("exitOffset") + side;
        if (params->get(exitKey).isNil()) params->set(exitKey, params->get(std::string("offset") + side));
    }
    width = params->get("width").numberOr(0);
    height = params->get("height").numberOr(0);
    // Written as !(width > 0) so that NaN is refused too. Both sizes are divisors in
    // indexForPosition and loadCoordinate.
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height))
        raiseError(kUnit, "newGridController", "the cell width and height must be positive numbers");

    // The size of the image table.
    images = params->get("images").tableOr();
    // An image table takes precedence over getGridDimensions. With neither, columns and rows stay
    // 0, axisImageIndex finds no image for any cell, and nothing is buffered.
    if (images) {
        rows = static_cast<CellIndex>(images->length());
        TablePtr first = rows > 0 ? images->get(1).tableOr() : nullptr;
        if (rows > 0 && !first) raiseError(kUnit, "newGridController", "images must be a list of rows");
        // The first row sets the width of the table. Later rows may be longer, their extra entries
        // going unused, but a shorter one raises an error, since addItem would index past its end.
        columns = first ? static_cast<CellIndex>(first->length()) : 0;
        for (CellIndex r = 1; r <= rows; ++r) {
            TablePtr row = images->get(static_cast<double>(r)).tableOr();
            if (!row || static_cast<CellIndex>(row->length()) < columns)
                raiseError(kUnit, "newGridController",
                           "row " + std::to_string(r) + " of images has fewer than " +
                               std::to_string(columns) + " entries");
        }
    } else if (Value dimensions = params->get("getGridDimensions"); dimensions.isFunction()) {
        // The answer is columns first, then rows. Missing or negative results become 0, and
        // fractions are cut off.
        engine::Args answer = dimensions.call();
        columns = answer.size() > 0 ? static_cast<CellIndex>(std::max(0.0, answer[0].numberOr(0))) : 0;
        rows = answer.size() > 1 ? static_cast<CellIndex>(std::max(0.0, answer[1].numberOr(0))) : 0;
    }

    // The stage part, its frames reaching the given number of cells beyond the screen.
    auto off = [&](const char* key) { return params->get(key).numberOr(0); };
    // Offsets are given in cells and become distances here: offsetLeft 1 with a width of 320 puts
    // the left edge 320 beyond the screen. Left and top subtract while right and bottom add, so
    // positive offsets move every edge outward.
    auto configuration = Table::of({
        {"stageOffsetLeft", screenLeft() - off("offsetLeft") * width},
        {"stageExitOffsetLeft", screenLeft() - off("exitOffsetLeft") * width},
        {"stageOffsetRight", screenRight() + off("offsetRight") * width},
        {"stageExitOffsetRight", screenRight() + off("exitOffsetRight") * width},
        {"stageOffsetTop", screenTop() - off("offsetTop") * height},
        {"stageExitOffsetTop", screenTop() - off("exitOffsetTop") * height},
        {"stageOffsetBottom", screenBottom() + off("offsetBottom") * height},
        {"stageExitOffsetBottom", screenBottom() + off("exitOffsetBottom") * height},
    });
    construct(Table::of({{"group", params->get("group")}, {"configuration", configuration}}));

    // These fields must be set before loadCoordinate and update, which use the loop flags, the
    // table size and the hooks to choose and make tiles.
    loops = params->get("loops");
    maxWidth = static_cast<double>(columns) * width;
    maxHeight = static_cast<double>(rows) * height;
    getImageForCoordinates = params->get("getImageForCoordinates");
    getZIndexForItem = params->get("getZIndexForItem");

    // Loading first gives the update just below a buffer to work on.
    loadCoordinate(params->get("xInitial").numberOr(0), params->get("yInitial").numberOr(0));
    update();
}

// ---- cells ---------------------------------------------------------------------------------

std::pair<bool, bool> GridController::getLoops() const {
    // In a record, an axis whose flag is missing reads as nil and does not loop.
    if (auto record = loops.tableOr()) return {record->get("x").truthy(), record->get("y").truthy()};
    return {loops.truthy(), loops.truthy()};
}

std::pair<CellIndex, CellIndex> GridController::indexForPosition(double x, double y) const {
    // Rounding down rather than toward zero keeps cells equal in size across the origin. With
    // width 320, x 0 is in column 1, x 320 in column 2 and x -1 in column 0.
    double column = 1 + std::floor(x / width);
    double row = 1 + std::floor(y / height);
    // The check comes before the casts because converting a double that does not fit into an
    // integer is undefined behaviour.
    if (!std::isfinite(column) || !std::isfinite(row) || std::fabs(column) > kMaxCellIndex ||
        std::fabs(row) > kMaxCellIndex)
        raiseError(kUnit, "indexForPosition", "position out of range");
    return {static_cast<CellIndex>(column), static_cast<CellIndex>(row)};
}

engine::Point GridController::positionForIndex(CellIndex column, CellIndex row) const {
    // With width 320, column 1 is centred at 160 and column 0 at -160.
    return {static_cast<double>(column - 1) * width + width / 2,
            static_cast<double>(row - 1) * height + height / 2};
}

std::pair<std::optional<CellIndex>, std::optional<CellIndex>>
GridController::imageIndexForIndex(CellIndex column, CellIndex row) const {
    auto [loopsX, loopsY] = getLoops();
    return {axisImageIndex(column, columns, loopsX), axisImageIndex(row, rows, loopsY)};
}

// Freed cells are erased rather than stored as false, so state_ holds occupied cells only and does
// not grow with the distance scrolled.
void GridController::setOccupiedForColumnRow(bool isOccupied, CellIndex column, CellIndex row) {
    if (isOccupied)
        state_[{row, column}] = true;
    else
        state_.erase({row, column});
}

bool GridController::getOccupiedForColumnRow(CellIndex column, CellIndex row) const {
    auto at = state_.find({row, column});
    return at != state_.end() && at->second;
}

// Occupied cells and cells with no image are passed over silently, so callers may offer whole
// rectangles. The buffer itself is not searched for duplicates; callers clear it first and offer
// each cell once.
void GridController::addBufferParamsForColumnRow(CellIndex column, CellIndex row) {
    if (getOccupiedForColumnRow(column, row)) return;
    auto [imageColumn, imageRow] = imageIndexForIndex(column, row);
    if (!imageColumn || !imageRow) return;
    engine::Point centre = positionForIndex(column, row);
    // The record carries two pairs of indices: column and row name the cell in the plane,
    // imageColumn and imageRow the picture to show there. The trigger rectangle has the size of
    // the full cell.
    addParamsToBuffer(Table::of({{"x", centre.x},
                                 {"y", centre.y},
                                 {"column", static_cast<double>(column)},
                                 {"row", static_cast<double>(row)},
                                 {"imageColumn", static_cast<double>(*imageColumn)},
                                 {"imageRow", static_cast<double>(*imageRow)},
                                 {"triggerX", centre.x},
                                 {"triggerY", centre.y},
                                 {"triggerWidth", width},
                                 {"triggerHeight", height}}));
}

void GridController::loadCoordinate(double x, double y) {
    clearBuffer();
    auto [c0, r0] = indexForPosition(x, y);
    // The part of the first cell lying before x, which the columns must cover in addition to the
    // screen. With screen width 320, cell width 100 and x 30 it is 30, so the count is 1 +
    // ceil(250 / 100) = 4, and columns 1 to 4 reach from 0 to 400, past the needed 350.
    double wastedWidth = x - static_cast<double>(c0 - 1) * width;
    double wastedHeight = y - static_cast<double>(r0 - 1) * height;
    auto numColumns = static_cast<CellIndex>(1 + std::ceil((screenWidth() - width + wastedWidth) / width));
    auto numRows = static_cast<CellIndex>(1 + std::ceil((screenHeight() - height + wastedHeight) / height));
    for (CellIndex column = c0; column < c0 + numColumns; ++column)
        for (CellIndex row = r0; row < r0 + numRows; ++row)
            addBufferParamsForColumnRow(column, row);
}

// ---- the boundary --------------------------------------------------------------------------

void GridController::addIndexToBoundary(CellIndex column, CellIndex row) {
    // An absent bound takes the cell's own index, so the first cell gives a boundary of exactly
    // one cell.
    minCol = minCol ? std::min(*minCol, column) : column;
    maxCol = maxCol ? std::max(*maxCol, column) : column;
    minRow = minRow ? std::min(*minRow, row) : row;
    maxRow = maxRow ? std::max(*maxRow, row) : row;
}

void GridController::updateBoundary() {
    FrameRect frame = getInsertFrame();
    // Taking min and max makes the result independent of which way round the frame's edges are
    // given.
    auto [leftCol, topRow] =
        indexForPosition(std::min(frame.left, frame.right), std::min(frame.top, frame.bottom));
    auto [rightCol, bottomRow] =
        indexForPosition(std::max(frame.left, frame.right), std::max(frame.top, frame.bottom));
    // The bounds are overwritten, not widened, so the boundary can shrink again once distant tiles
    // are gone. The loop below then extends it to the tiles still alive.
    minCol = leftCol;
    minRow = topRow;
    maxCol = rightCol;
    maxRow = bottomRow;
    for (const Value& tile : items) {
        // The remembered cell is preferred to the position because random offsets can carry a tile
        // across a cell edge. With width 100, a tile of column 3 shifted by 60 sits at x 310,
        // which would read as column 4. Position serves only for items that have no recorded cell.
        if (auto cell = cellOfTile(tile)) {
            addIndexToBoundary(cell->first, cell->second);
        } else if (auto object = tile.asObjectOf<engine::DisplayObject>()) {
            auto [column, row] = indexForPosition(object->x(), object->y());
            addIndexToBoundary(column, row);
        } else if (auto record = tile.tableOr()) {
            auto [column, row] = indexForPosition(number(record, "x"), number(record, "y"));
            addIndexToBoundary(column, row);
        }
    }
}

void GridController::updateBoundaryBuffer() {
    if (!minCol || !maxCol || !minRow || !maxRow) return;
    // Records left from the last round may name cells that now lie elsewhere relative to the
    // boundary, and keeping them would buffer some cells twice.
    clearBuffer();
    // Every cell of the boundary is offered, but those holding a tile are refused, so only the
    // gaps get in.
    for (CellIndex row = *minRow; row <= *maxRow; ++row)
        for (CellIndex column = *minCol; column <= *maxCol; ++column)
            addBufferParamsForColumnRow(column, row);

    auto [loopsX, loopsY] = getLoops();
    CellIndex leftCol = *minCol - 1, rightCol = *maxCol + 1, topRow = *minRow - 1, bottomRow = *maxRow + 1;
    auto columnInside = [&](CellIndex c) { return c >= 1 && c <= columns; };
    auto rowInside = [&](CellIndex r) { return r >= 1 && r <= rows; };

    // On an axis that does not loop, a strip outside the table has no images, so the whole pass is
    // skipped. With minCol 1, leftCol is 0 and nothing is offered on that side.
    if (loopsX || columnInside(leftCol))
        for (CellIndex row = *minRow; row <= *maxRow; ++row)
            addBufferParamsForColumnRow(leftCol, row);
    if (loopsX || columnInside(rightCol))
        for (CellIndex row = *minRow; row <= *maxRow; ++row)
            addBufferParamsForColumnRow(rightCol, row);
    if (loopsY || rowInside(bottomRow))
        for (CellIndex column = *minCol; column <= *maxCol; ++column)
            addBufferParamsForColumnRow(column, bottomRow);
    if (loopsY || rowInside(topRow))
        for (CellIndex column = *minCol; column <= *maxCol; ++column)
            addBufferParamsForColumnRow(column, topRow);
    // The four strips above stop at the boundary's own edges, so the diagonal cells are offered
    // separately, and no cell comes up twice.
    const std::pair<CellIndex, CellIndex> corners[] = {
        {leftCol, bottomRow}, {leftCol, topRow}, {rightCol, bottomRow}, {rightCol, topRow}};
    for (const auto& [column, row] : corners) {
        if ((loopsX && loopsY) || (columnInside(column) && rowInside(row)))
            addBufferParamsForColumnRow(column, row);
    }
}

// ---- tiles ---------------------------------------------------------------------------------

Value GridController::addItem(const TablePtr& params) {
    auto column = static_cast<CellIndex>(number(params, "column"));
    auto row = static_cast<CellIndex>(number(params, "row"));
    addIndexToBoundary(column, row);
    // From here until removeItem frees it, addBufferParamsForColumnRow refuses this cell, which
    // prevents a second tile on it.
    setOccupiedForColumnRow(true, column, row);

    double imageColumn = number(params, "imageColumn");
    double imageRow = number(params, "imageRow");
    Value info;
    if (images) {
        // The table is indexed by row first, while the hook below takes the column first. Without
        // either source info stays nil and the error below is raised.
        info = images->get(imageRow)[imageColumn];
    } else if (getImageForCoordinates.isFunction()) {
        info = getImageForCoordinates.call1({selfValue(), imageColumn, imageRow});
    }
    TablePtr infoRecord = info.tableOr();
    if (!infoRecord)
        raiseError(kUnit, "addItem",
                   "no image info for image column " + formatNumber(imageColumn) + ", row " +
                       formatNumber(imageRow));

    // Both numbers are drawn for every tile, even when no variation is given, so the count of
    // draws does not depend on the image record. An offsetX of 10 with variation 20 and u 0.5
    // shifts the tile by 20.
    double u = randomUnit();
    double v = randomUnit();
    double dx = number(infoRecord, "offsetX") + u * number(infoRecord, "offsetXVariation");
    double dy = number(infoRecord, "offsetY") + v * number(infoRecord, "offsetYVariation");
    double x = number(params, "x");
    double y = number(params, "y");

    Value tile;
    Value imageInfo = infoRecord->get("image");
    if (!imageInfo.isNil()) {
        engine::DisplayObjectPtr image = QVStyle::newImage(imageInfo);
        if (!image)
            raiseError(kUnit, "addItem",
                       "the image of image column " + formatNumber(imageColumn) + ", row " +
                           formatNumber(imageRow) + " gives no display object");
        image->setPosition(x + dx, y + dy);
        tile = Value(image);
        Value position;
        if (getZIndexForItem.isFunction())
            position = getZIndexForItem.call1(
                {selfValue(), tile, static_cast<double>(column), static_cast<double>(row)});
        // Any result of the hook that is not a number, nil included, means inserting without an
        // explicit position. The hook runs before the insertion, so the image is not yet in the
        // group when it is called.
        if (group) {
            if (position.isNumber())
                group->insert(static_cast<int>(position.asNumber()), image);
            else
                group->insert(image);
        }
    } else {
        // A cell without an image still gets a tile, a plain record at the unshifted centre, so
        // that it counts as occupied and is tracked like the others.
        tile = Value(Table::of({{"x", x}, {"y", y}, {"contentWidth", width}, {"contentHeight", height}}));
    }
    // removeItem and updateBoundary look tiles up here, so the value returned must be the same one
    // used as the key.
    tileCells_[tile] = Cell{column, row};
    return tile;
}

std::optional<std::pair<CellIndex, CellIndex>> GridController::cellOfTile(const Value& tile) const {
    auto at = tileCells_.find(tile);
    if (at != tileCells_.end()) return std::make_pair(at->second.column, at->second.row);
    return std::nullopt;
}

void GridController::removeItem(const Value& item) {
    if (auto object = item.asObjectOf<engine::DisplayObject>()) object->removeSelf();
    // The cell comes from the map, not from the object's position, which may lie in a neighbouring
    // cell. An item without an entry frees nothing, though a display object is still removed.
    auto at = tileCells_.find(item);
    if (at != tileCells_.end()) {
        setOccupiedForColumnRow(false, at->second.column, at->second.row);
        tileCells_.erase(at);
    }
}

void GridController::update(std::optional<double> newTick) {
    // The order matters: the boundary must be measured after the tick has added and dropped tiles,
    // and the buffer is built from the bounds just measured. Rebuilding the buffer before the tick
    // would work from the previous boundary.
    oldUpdate(newTick);
    updateBoundary();
    updateBoundaryBuffer();
}

// ---- fields by name ------------------------------------------------------------------------

Value GridController::get(std::string_view key) const {
    // Absent values, such as a missing image table or a bound not yet set, read as nil. Names not
    // handled here are passed on to the stage, so its fields stay reachable.
    if (key == "images") return images ? Value(images) : Value();
    if (key == "loops") return loops;
    if (key == "width") return width;
    if (key == "height") return height;
    if (key == "columns") return static_cast<double>(columns);
    if (key == "rows") return static_cast<double>(rows);
    if (key == "maxWidth") return maxWidth;
    if (key == "maxHeight") return maxHeight;
    if (key == "minCol") return optionalValue(minCol);
    if (key == "maxCol") return optionalValue(maxCol);
    if (key == "minRow") return optionalValue(minRow);
    if (key == "maxRow") return optionalValue(maxRow);
    if (key == "getImageForCoordinates") return getImageForCoordinates;
    if (key == "getZIndexForItem") return getZIndexForItem;
    return Stage::get(key);
}

} // namespace qv
