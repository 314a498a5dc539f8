/*
 * Builds two small tables, the tutorial settings and the version record, and registers a loader
 * for each under the library's configuration path. The path is read once at registration and must
 * be set before that.
 */
#include "game/QVConfig/QVSettingsConfig.hpp"

#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVGlobals.hpp"

namespace game {

using engine::Table;
using engine::TablePtr;
using engine::Value;

TablePtr makeQVSettingsConfig() {
    // The steps form a list, so their order is kept: the fried egg with button 1 comes first, then
    // the spaghetti with button 2.
    auto steps = Table::list({
        Value(Table::of({{"step", "tutorialStep1"},
                         {"buttonIndex", 1},
                         {"message", "This is how your cookbook looks like. Let\u2019s start off with a fried egg, "
                                     "shall we? Tap here to see how to make it."}})),
        Value(Table::of({{"step", "tutorialStep2"},
                         {"buttonIndex", 2},
                         {"message", "Now let\u2019s try making something more sophisticated. Tap the recipe for "
                                     "Spaghetti al Sugo!"}})),
    });
    return Table::of({{"tutorialSteps", Value(steps)}, {"firstTimeInInventory", true}});
}

TablePtr makeQVVersionConfig() {
    // With no fixtures the key still holds an empty table, so a reader can walk it without testing
    // for nil.
    return Table::of({{"version", 1}, {"fixtures", Value(Table::make())}});
}

void registerSettingsConfigModules(qv::ModuleRegistry& registry) {
    const std::string prefix = qv::configQV().libConfigPath;
    registry.registerModule(prefix + "QVSettingsConfig", [](const std::string&) { return Value(makeQVSettingsConfig()); });
    registry.registerModule(prefix + "QVVersionConfig", [](const std::string&) { return Value(makeQVVersionConfig()); });
}

} // namespace game
