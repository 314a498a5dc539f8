#include "game/config.hpp"

#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVMain.hpp"
#include "qvlibrary/QVUtilDisplay.hpp"

namespace game {

const EngineSettings& engineSettings() {
    static const EngineSettings settings;
    return settings;
}

void loadConfig() {
    const EngineSettings& s = engineSettings();
    engine::platform::DisplaySettings display;
    display.contentWidth = s.contentWidth;
    display.contentHeight = s.contentHeight;
    display.orientation = s.orientation;
    display.fps = s.fps;
    engine::platform::setDisplaySettings(display);
    qv::setBackgroundContentSize(s.bgWidth, s.bgHeight);
}

void registerConfigModule(qv::ModuleRegistry& registry) {
    registry.registerModule(kConfigModule, [](const std::string& name) {
        loadConfig();
        return engine::Value(std::make_shared<qv::LibraryModule>(name));
    });
}

} // namespace game
