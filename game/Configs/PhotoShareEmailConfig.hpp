#pragma once
// The mail that the dish-photo screen prepares (the data module "Configs.PhotoShareEmailConfig"):
// {subject, isBodyHtml, body}, the body an HTML document with a sentence, two line breaks and a
// "Download Now!" link to the game's download address (a build setting).

#include "engine/core/Value.hpp"

#include <string>

namespace qv {
class ModuleRegistry;
}

namespace game {

inline constexpr const char* kPhotoShareEmailConfigModule = "Configs.PhotoShareEmailConfig";

/// The mail's HTML body linking to `downloadUrl` (the address is escaped for an attribute).
std::string photoShareEmailBody(const std::string& downloadUrl);
engine::TablePtr makePhotoShareEmailConfig();
void registerPhotoShareEmailConfigModule(qv::ModuleRegistry& registry);

} // namespace game
