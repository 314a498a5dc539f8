/*
 * Builds the game's default stylesheet from one fixed list of group names and puts it where the
 * style library looks for it. The list drives the sheet, so a group added there appears in the
 * next sheet built.
 */
#include "game/QVStyleConfig.hpp"

#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVStyle.hpp"

namespace game {

const std::vector<std::string>& styleGroupNames() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::string> names{"text",
                                                "background",
                                                "border",
                                                "header",
                                                "scrollView",
                                                "buttons",
                                                "box",
                                                "tableView",
                                                "cell",
                                                "pageMarker",
                                                "holder",
                                                "levelBar",
                                                "gameTitle",
                                                "logo",
                                                "tutorial",
                                                "achievements",
                                                "achievementsDisplay",
                                                "newHighScore"};
    return names;
}

engine::TablePtr makeDefaultStyleSheet() {
    engine::TablePtr sheet = engine::Table::make();
    // A separate table per group, so filling one leaves the others empty.
    for (const std::string& name : styleGroupNames())
        sheet->set(name, engine::Value(engine::Table::make()));
    return sheet;
}

void loadQVStyleConfig() {
    // Assigns a new table instead of clearing the current one, so earlier changes to the groups
    // are gone from the sheet after a reload.
    qv::configQVStyle() = makeDefaultStyleSheet();
}

void registerQVStyleConfigModule(qv::ModuleRegistry& registry) {
    registry.registerModule(kQVStyleConfigModule, [](const std::string&) {
        loadQVStyleConfig();
        // Read after the load, so the module's value comes from the sheet just set.
        return engine::Value(qv::configQVStyle());
    });
}

} // namespace game
