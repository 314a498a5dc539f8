/*
 * Registers an empty table under the slideshow's constants path, so that loading that module
 * yields a table and not an empty value.
 */
#include "game/Screens/ContentTutorial/ContentTutorialConstants.hpp"

#include "game/Constants.hpp"

namespace game::ContentTutorialConstants {

using engine::Table;
using engine::TablePtr;
using engine::Value;

std::string modulePath() {
    return paths().tutorialContentPath + "ContentTutorialConstants";
}

// Each call returns a new table, so a caller's additions do not leak into another result.
TablePtr make() {
    return Table::make();
}

void registerModule(qv::ModuleRegistry& registry) {
    registry.registerModule(modulePath(), [](const std::string&) { return Value(make()); });
}

} // namespace game::ContentTutorialConstants
