#pragma once
// Registers the popups of the menu screens by their module paths ("Screens.Popups.<Name>"), and
// keeps the registry of the popups a screen opens on request ("showPopupNotification"): module
// path -> factory of the popup from its parameter record. A screen opens only a popup of this
// registry, so a request can never push some other content (a screen, a fade) by its path.

#include "engine/core/Value.hpp"
#include "engine/display/DisplayObject.hpp"
#include "qvlibrary/ModuleRegistry.hpp"

#include <functional>
#include <string>

namespace game {

/// Registers every popup module and enters each popup in the popup registry.
void registerPopupModules(qv::ModuleRegistry& registry);

using PopupFactory = std::function<engine::DisplayObjectPtr(const engine::TablePtr& params)>;

namespace PopupRegistry {
/// Enters (or replaces) the factory of the popup at `path`.
void enter(const std::string& path, PopupFactory factory);
/// The factory of the popup at `path`; null when the path is no registered popup.
const PopupFactory* find(const std::string& path);
/// The content module (for the content stack) of the popup at `path`; null when unknown.
engine::TablePtr contentModule(const std::string& path);
} // namespace PopupRegistry

} // namespace game
