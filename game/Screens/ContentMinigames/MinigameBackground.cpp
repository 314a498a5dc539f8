/*
 * Stacks the kitchen scenery of a minigame from back to front: upper wall, divider, lower wall, a
 * group for things behind the counter, and the table. The order of the inserts is the drawing
 * order, so moving one changes what covers what. The minigame's type selects the table picture and
 * the heights of the table and divider; a wall or row whose picture cannot be made is left out.
 */
#include "game/Screens/ContentMinigames/MinigameBackground.hpp"

#include "engine/display/Image.hpp"
#include "game/Constants.hpp"
#include "game/Utils/CoverVisibleArea.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"

namespace game {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

struct TableRow {
    const char* tile;
    double tableY, dividerY; // below centerY
};

// Positive offsets lie below the screen's centre: for slicing, the table is 290 below it and the
// divider 70 above. A type not named here gets the last row, as does a missing one through its
// default in new_.
TableRow tableFor(const std::string& type) {
    if (type == "kSliceMinigame" || type == "kMixMinigame") return {"table_drawcircle", 290, -70};
    if (type == "kTurnOffMinigame") return {"table_turnoff", 330, 60};
    return {"table_dragtiminghold", 355, 60};
}

std::shared_ptr<qv::TiledImage> tileRow(const char* frame) {
    const PathGlobals& p = paths();
    auto row = qv::QVStyle::newTiledImage(
        Table::of({{"image", Value(Table::of({{"name", frame},
                                              {"imageSheet", p.generalResourcesFolder + "MinigameBackground-sheet.png"},
                                              {"sheetInfo", p.generalResourcesPath + "MinigameBackground-sheet"}}))},
                   {"width", qv::screenWidth()}}));
    return row;
}

} // namespace

std::shared_ptr<MinigameBackground> MinigameBackground::new_(const TablePtr& given) {
    const TablePtr params = given ? given : Table::make();
    auto bg = std::make_shared<MinigameBackground>();
    const std::string folder = paths().generalResourcesFolder;

    bg->upperWall = engine::newSizedImage(nullptr, folder + "background.png", qv::screenWidth(), qv::screenHeight());
    if (bg->upperWall) {
        bg->upperWall->setPosition(qv::centerX(), qv::centerY());
        // Three screen heights tall about the centre, so the wall also reaches beyond the top and
        // bottom edges.
        bg->upperWall->setYScale(3);
        bg->insert(bg->upperWall);
    }

    bg->dividerGroup = std::make_shared<engine::Group>();
    if (auto row = tileRow("background_walldivider")) bg->dividerGroup->insert(row);
    // Hidden from the start but still positioned below, so making the group visible is enough to
    // show it in the right place.
    bg->dividerGroup->setVisible(false);
    bg->insert(bg->dividerGroup);

    bg->bottomWall = engine::newSizedImage(nullptr, folder + "background02.png", qv::screenWidth() * 1.5,
                                          qv::screenHeight());
    if (bg->bottomWall) {
        // Anchored by its top edge, so the y of 50 is where the lower wall begins and the rest
        // hangs down from there.
        bg->bottomWall->setAnchorY(0);
        bg->bottomWall->setPosition(qv::centerX(), 50);
        bg->insert(bg->bottomWall);
    }

    const TableRow row = tableFor(params->get("type").stringOr("kAddMinigame"));
    bg->tableTile = row.tile;
    // Left empty here; what is put into it is drawn over both walls and covered by the table.
    bg->behindCounterGroup = std::make_shared<engine::Group>();
    bg->insert(bg->behindCounterGroup);
    bg->table = tileRow(row.tile);
    if (bg->table) {
        bg->table->setPosition(qv::centerX(), qv::centerY() + row.tableY);
        bg->insert(bg->table);
    }
    bg->dividerGroup->setPosition(qv::centerX(), qv::centerY() + row.dividerY);
    return bg;
}

// Not part of new_, so it takes a call of its own. The walls alone are grown; the table and
// divider rows keep the screen width they were tiled to.
void MinigameBackground::coverVisibleArea() {
    for (const auto& wall : {upperWall, bottomWall})
        if (wall) growToCoverVisibleArea(*wall);
}

Value MinigameBackground::get(std::string_view key) const {
    if (key == "bottomWall") return Value(bottomWall);
    if (key == "behindCounterGroup") return Value(behindCounterGroup);
    if (key == "tableTile") return Value(tableTile);
    return Group::get(key);
}

} // namespace game
