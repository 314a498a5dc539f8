/*
 * Resolves style, sheet and frame names against the general stylesheet and passes the results to
 * the style factory as parameter tables. Images and the looping sprite both find their sheet
 * through the same image record, and texts look up their style entry first. Nothing is cached
 * here: each call reads the stylesheet again and makes a new object or record.
 */
#include "game/Utils/GeneralStyle.hpp"

#include "game/GeneralStylesheet.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVUtilDisplay.hpp"

namespace game::GeneralStyle {

using engine::Table;
using engine::TablePtr;
using engine::Value;

// The field names are derived from the stem: "screenHud" reads "screenHudImageSheet" and
// "screenHudSheetInfo", while an empty stem reads plain "imageSheet" and "sheetInfo".
TablePtr imageSpec(const std::string& frame, const std::string& sheet) {
    const TablePtr& styles = GeneralStylesheet::get();
    const std::string image = sheet.empty() ? "imageSheet" : sheet + "ImageSheet";
    const std::string info = sheet.empty() ? "sheetInfo" : sheet + "SheetInfo";
    return Table::of({{"name", frame}, {"imageSheet", styles->get(image)}, {"sheetInfo", styles->get(info)}});
}

engine::DisplayObjectPtr image(const std::string& frame, const std::string& sheet) {
    return qv::QVStyle::newImage(Value(imageSpec(frame, sheet)));
}

Value textStyle(const std::string& style) {
    return GeneralStylesheet::get()->get("text")[style];
}

engine::DisplayObjectPtr text(const std::string& style, const std::string& label, const TextPlacement& at) {
    // Some entries are text parameter records that carry their style: the text takes that style.
    Value entry = textStyle(style);
    // Only the nested style is taken over; the other fields of such a record are ignored in favour
    // of the placement passed in.
    if (const TablePtr record = entry.tableOr(); record && record->get("style").isTable()) entry = record->get("style");
    TablePtr params = Table::of({{"style", entry},
                                 {"label", label},
                                 {"x", at.x},
                                 {"y", at.y},
                                 {"align", at.align},
                                 {"anchorX", at.anchorX},
                                 {"anchorY", at.anchorY}});
    if (at.width) params->set("width", *at.width);
    return qv::QVStyle::newText(params);
}

engine::SpritePtr loopingSprite(const std::vector<std::string>& frames, const std::string& name, double cycleMs) {
    // The empty frame name is never looked up; the record serves just to reach the sheet's two
    // fields.
    const TablePtr generalImage = imageSpec("");
    const qv::ImageSheetAndInfo sheet = qv::newImageSheet(generalImage->get("imageSheet"), generalImage->get("sheetInfo"));
    engine::SpriteSequence sequence;
    sequence.name = name;
    for (const std::string& frame : frames) {
        const std::vector<int> index = qv::frameIndexesFromImageSheetByName(sheet.sheetInfo, Value(frame));
        // A frame the sheet lacks is skipped while the cycle time stays: four frames over 800 ms
        // show for 200 ms each, but three of them for about 267 ms.
        if (!index.empty()) sequence.frames.push_back(index.front());
    }
    sequence.time = cycleMs;
    // Zero means repeating without end.
    sequence.loopCount = 0;
    auto sprite = std::make_shared<engine::Sprite>(sheet.sheet, std::vector<engine::SpriteSequence>{sequence});
    sprite->play();
    return sprite;
}

// The style is passed by name, so the stylesheet must go along for the factory to find it in.
engine::GroupPtr box(const std::string& style, double width, double height, double x, double y) {
    return qv::QVStyle::newBox(Table::of({{"style", style},
                                          {"styleSheet", Value(GeneralStylesheet::get())},
                                          {"width", width},
                                          {"height", height},
                                          {"x", x},
                                          {"y", y}}));
}

} // namespace game::GeneralStyle
