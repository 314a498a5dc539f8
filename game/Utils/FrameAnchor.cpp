#include "game/Utils/FrameAnchor.hpp"

#include "game/Constants.hpp"

namespace game {

void anchorOnUntrimmedCentre(engine::DisplayObject& picture) {
    const engine::Value sx = picture.get("sourceX"), sy = picture.get("sourceY");
    const engine::Value sw = picture.get("sourceWidth"), sh = picture.get("sourceHeight");
    const engine::Value tw = picture.get("trimWidth"), th = picture.get("trimHeight");
    if (!sx.isNumber() || !sy.isNumber() || !sw.isNumber() || !sh.isNumber() || !tw.isNumber() || !th.isNumber())
        return;
    if (tw.asNumber() > 0) picture.setAnchorX((sw.asNumber() / 2 - sx.asNumber()) / tw.asNumber());
    if (th.asNumber() > 0) picture.setAnchorY((sh.asNumber() / 2 - sy.asNumber()) / th.asNumber());
}

engine::TablePtr minigameHudFrame(const std::string& name) {
    const PathGlobals& p = paths();
    return engine::Table::of({{"name", name},
                              {"imageSheet", p.generalResourcesFolder + "MinigameHud-sheet.png"},
                              {"sheetInfo", p.generalResourcesPath + "MinigameHud-sheet"}});
}

} // namespace game
