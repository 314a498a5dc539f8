#include "game/Managers/TutorialManager.hpp"

#include "qvlibrary/QVSettingsFile.hpp"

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

} // namespace game
