#pragma once
// The program's window: opened with its title, class and icon, the hints that make mouse and
// fingers touches (the click that focuses the window among them), and a renderer (accelerated,
// or else in software). runWindow plays the app in it; a window test draws into it.

#include "engine/platform/Run.hpp"

#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace engine::platform {

struct GameWindow {
    SDL_Window* window = nullptr;     // null when it could not be opened
    SDL_Renderer* renderer = nullptr;
    std::string error;                // then the one line that says why
};

/// Opens SDL's video and the window of `width` x `height` (window units).
GameWindow openGameWindow(const AppDefinition& app, int width, int height);
/// Closes the window and its renderer (with the textures made for it) and SDL's video.
void closeGameWindow(GameWindow& window);

} // namespace engine::platform
