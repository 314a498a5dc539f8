#include "game/Managers/TutorialManager.hpp"

#include "engine/display/ImageFill.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVUtilDisplay.hpp"

namespace game {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

/// The pending steps as read (the stored list, or the configuration's default list itself).
TablePtr steps() {
    return qv::QVSettingsFile::shared().read(kTutorialStepsKey).tableOr();
}

} // namespace

TablePtr TutorialManager::isTutorialActive() {
    TablePtr list = steps();
    if (!list || list->length() == 0) return nullptr;
    return list->get(1).tableOr();
}

void TutorialManager::cleanStep(const std::string& stepName) {
    TablePtr list = steps();
    if (!list) list = Table::make();
    for (std::size_t i = 1; i <= list->length(); ++i) {
        if (list->get(i)["step"] == Value(stepName)) {
            list->removeAt(i);
            break;
        }
    }
    qv::QVSettingsFile::shared().write(kTutorialStepsKey, Value(list));
}

engine::GroupPtr TutorialManager::newTouchSwallower(const TouchArea& area) {
    return TouchAreas::create({area});
}

engine::RectPtr TutorialManager::newTouchSwallowerOverlay(double x, double y, double bgWidth, double bgHeight,
                                                          const Value& imageSheet, const Value& sheetInfo) {
    const double width = qv::screenWidth(), height = qv::screenHeight();
    auto rect = std::make_shared<engine::Rect>(width, height);
    rect->setPosition(qv::centerX(), qv::centerY());
    rect->setTouchableWhileHidden(false);
    const qv::ImageSheetAndInfo sheet = qv::newImageSheet(imageSheet, sheetInfo);
    // The mask spans the lit window, centred on the target by the texture offset (in windows);
    // beyond it the fill's wrap mode, the engine's default clamp to edge, carries the mask's dark
    // edge out to the screen's edges.
    if (auto fill = engine::newImageFill(sheet.sheet, 1)) {
        fill->scaleX = -bgWidth / width;
        fill->scaleY = -bgHeight / height;
        fill->x = (x - qv::centerX()) / bgWidth;
        fill->y = (y - qv::centerY()) / bgHeight;
        rect->setFillPaint(fill);
    }
    return rect;
}

} // namespace game
