/*
 * Turns a frame record into an image with the frame's untrimmed size, and builds such records for
 * one sheet. The record's sheet fields load the sheet, its name finds the frame, and a failed
 * lookup ends in an assertion before the frame is used.
 */
#include "game/Utils/FrameAnchor.hpp"

#include "game/Constants.hpp"
#include "engine/display/Group.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVUtilDisplay.hpp"

namespace game {

engine::ImagePtr newUntrimmedImage(const engine::TablePtr& record) {
    const std::string name = record ? record->get("name").stringOr("") : std::string();
    // The name was read with a fallback to empty, so the message can be built even when there is
    // no record.
    if (!record) qv::raiseAssertion("ERROR : QVStyle : newImage - cant find image " + name);
    const qv::ImageSheetAndInfo sheet = qv::newImageSheet(record->get("imageSheet"), record->get("sheetInfo"));
    const std::optional<int> index = qv::frameIndexOf(sheet.sheetInfo, name);
    const engine::SheetFrame* frame = index ? sheet.sheet->frame(*index) : nullptr;
    if (!frame) qv::raiseAssertion("ERROR : QVStyle : newImage - cant find image " + name);
    // The engine's image of a trimmed frame draws it inside its untrimmed box.
    auto image = std::make_shared<engine::Image>(sheet.sheet, *index, frame->untrimmedWidth(), frame->untrimmedHeight());
    // With no parent given the image goes to the stage, where it stays until the caller inserts it
    // elsewhere.
    engine::insertIntoParentOrStage(nullptr, image);
    return image;
}

engine::TablePtr minigameHudFrame(const std::string& name) {
    const PathGlobals& p = paths();
    return engine::Table::of({{"name", name},
                              {"imageSheet", p.generalResourcesFolder + "MinigameHud-sheet.png"},
                              {"sheetInfo", p.generalResourcesPath + "MinigameHud-sheet"}});
}

} // namespace game
