/*
 * Builds a temporary scene around a display group, writes it to an image file and takes the scene
 * apart again. takePicture is the entry: it settles the target path, then runs buildFrame, the
 * capture and destroyFrame in that order. The Frame record carries what destroyFrame needs to put
 * the group back, namely its old parent and position.
 */
#include "game/Screens/ContentPicture/PictureCamera.hpp"

#include "engine/display/Capture.hpp"
#include "engine/display/Texture.hpp"
#include "engine/files/Files.hpp"
#include "game/Screens/ContentGameOverLevelWin/ContentGameOverLevelWinStylesheet.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"

#include <filesystem>

namespace game {

using engine::Table;
using engine::TablePtr;
using engine::Value;

PictureCamera::Frame PictureCamera::buildFrame(const engine::DisplayObjectPtr& group) {
    Frame made;
    made.frame = std::make_shared<engine::Group>();
    made.frame->setPosition(qv::centerX(), qv::centerY());
    const TablePtr sheet = EndScreenStylesheet::get();
    TablePtr tile = Table::of({{"name", "background_endgame_win"},
                               {"imageSheet", sheet->get("tilesImageSheet")},
                               {"sheetInfo", sheet->get("tilesSheetInfo")}});
    if (auto backdrop = qv::QVStyle::newTiledImage(
            Table::of({{"image", Value(tile)}, {"width", kFrameWidth}, {"height", kFrameHeight}})))
        made.frame->insert(backdrop);

    if (group) {
        made.group = group;
        // Parent and position are read before the insert below moves the group into the frame;
        // afterwards parent() would give the frame itself.
        made.groupParent = group->parent();
        made.groupX = group->x();
        made.groupY = group->y();
        made.frame->insert(group);
        group->setPosition(0, 0);
        group->setXScale(kGroupScale);
        group->setYScale(kGroupScale);
    }
    TablePtr titleSpec = Table::of({{"name", "game_title"},
                                    {"imageSheet", sheet->get("generalImageSheet")},
                                    {"sheetInfo", sheet->get("generalSheetInfo")}});
    if (auto gameTitle = qv::QVStyle::newImage(Value(titleSpec))) {
        // Large enough that the title's word still reads once the photo screen has fitted the
        // frame into its 240 x 160.
        constexpr double kTitleScale = 0.8;
        gameTitle->setXScale(kTitleScale);
        gameTitle->setYScale(kTitleScale);
        // Positions are centres measured from the frame's middle, with y growing downwards: the
        // left edge lands at -150 + 5 = -145 and the bottom edge at 110 - 5 = 105. A title 100
        // wide is drawn 80 wide, so its centre is at x = -145 + 40 = -105.
        gameTitle->setPosition(-kFrameWidth / 2 + 5 + gameTitle->width() * kTitleScale / 2,
                               kFrameHeight / 2 - 5 - gameTitle->height() * kTitleScale / 2);
        made.frame->insert(gameTitle);
    }
    if (auto winTitle = qv::QVStyle::newImage(Value(EndScreenStylesheet::frame("endgame_win")))) {
        winTitle->setXScale(kGroupScale);
        winTitle->setYScale(kGroupScale);
        // Subtracting the frame's y turns the group's top from screen into frame coordinates. The
        // title's lower edge stands 20 above it, or 20 above the frame's middle when there is no
        // group.
        const double groupTop = group ? group->contentBounds().yMin - made.frame->y() : 0;
        winTitle->setPosition(5, groupTop - 20 - winTitle->height() * kGroupScale / 2);
        made.frame->insert(winTitle);
    }
    return made;
}

void PictureCamera::destroyFrame(Frame& made) {
    if (made.group) {
        made.group->setPosition(made.groupX, made.groupY);
        made.group->setXScale(1);
        made.group->setYScale(1);
        // Insert positions count from 1: an empty parent gives min(2, 1) = 1, a parent with
        // children gives 2. If the parent is gone, the group is not reinserted.
        if (auto parent = made.groupParent.lock()) {
            // Directly above the parent's first child (on the win screen: the backdrop).
            parent->insert(std::min(2, parent->numChildren() + 1), made.group);
        }
    }
    if (made.frame) made.frame->removeSelf();
    made.frame = nullptr;
}

PictureCamera::Picture PictureCamera::takePicture(const engine::DisplayObjectPtr& group, std::string fileName,
                                                  std::string baseDir) {
    Picture picture;
    picture.fileName = fileName.empty() ? "temp.png" : std::move(fileName);
    picture.baseDir =
        baseDir.empty() ? engine::files::folderPath(engine::files::Folder::Temporary) : std::move(baseDir);
    const std::string path = (std::filesystem::path(picture.baseDir) / picture.fileName).string();
    Frame made = buildFrame(group);
    // A failed capture shows only in written; the frame is taken down and the cached texture
    // forgotten either way.
    picture.written = made.frame && engine::captureObject(*made.frame, path, 1);
    destroyFrame(made);
    engine::TextureCache::instance().forget(path);
    return picture;
}

} // namespace game
