#pragma once
// Small helpers shared by the desktop service substitutes: where their files live in the user's
// data folder, safe file names, and when answers are due on the engine clock.

#include <string>
#include <string_view>

namespace engine::services {

/// The user's data folder (the folder that holds Documents, Caches and tmp).
std::string dataFolder();
/// The path of `name` in `folder`, or in the data folder when `folder` is empty.
std::string pathInDataFolder(std::string_view name, const std::string& folder = {});

/// True for a relative path made of plain names: no "..", no leading "/", no empty parts, no
/// control characters. Outside input that names a file is checked with it before use.
bool isSafeRelativePath(std::string_view path);

/// Base64 of bytes, in lines of 76 characters joined by CRLF when `wrap` is set (for mail).
std::string base64Encode(std::string_view bytes, bool wrap = false);

/// Epoch seconds of the wall clock (sub-second resolution; honours the wall clock's test override).
double systemEpochSeconds();
/// A UTC time stamp in the ISO 8601 form "2026-12-27T13:05:00Z".
std::string isoUtc(double epochSeconds);

} // namespace engine::services
