#pragma once
// The engine settings of the game (the module "config"): how the engine presents the game.
//
// The content area is given as 320 x 480 units and the game runs in landscape, so the visible
// area is 480 units across and 320 down; letterboxed and centred; 60 frames a second. Artwork
// with the suffix "-ipad" replaces the plain file from 1.5 device pixels a unit, "-ipadhd" from 4
// (the engine's artwork choice, engine/display/Texture.hpp). A background given by file name is
// drawn at bgWidth x bgHeight times the fill factor. Local notifications ask for badge, sound and
// alert.
//
// The program loads it before the engine's runtime is made (main), and the start-up loads it
// again, which sets the same values.

#include "engine/platform/DisplaySettings.hpp"

#include <string>
#include <utility>
#include <vector>

namespace qv {
class ModuleRegistry;
}

namespace game {

struct EngineSettings {
    double contentWidth = 320, contentHeight = 480;
    engine::platform::Orientation orientation = engine::platform::Orientation::Landscape;
    std::string scale = "letterbox";
    std::string xAlign = "center", yAlign = "center";
    int fps = 60;
    /// Artwork suffixes and the device pixels a unit from which each applies.
    std::vector<std::pair<std::string, double>> imageSuffix{{"-ipad", 1.5}, {"-ipadhd", 4}};
    /// Carried with the settings; nothing reads it.
    std::vector<std::pair<std::string, double>> secondImageSuffix{{"-ipad", 2}, {"-ipadhd", 4}};
    double bgWidth = 512, bgHeight = 384;
    std::vector<std::string> notificationTypes{"badge", "sound", "alert"};
};

/// The game's engine settings.
const EngineSettings& engineSettings();

/// Module name of the engine settings.
inline constexpr const char* kConfigModule = "config";

/// Sets the engine's display settings (content area, orientation, frame rate; runtimes made from
/// then on use them) and the library's background size.
void loadConfig();
/// Registers the module "config": loading it runs loadConfig.
void registerConfigModule(qv::ModuleRegistry& registry);

} // namespace game
