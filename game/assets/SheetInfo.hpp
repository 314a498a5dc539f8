#pragma once
// Sprite-sheet descriptors: the data modules "assets.<folders>.<Name>-sheet" that say where each
// named picture lies in the image file "assets/<folders>/<Name>-sheet.png".
//
// A descriptor is a record (a SheetInfo) with
//   sheet        the engine's image-sheet options {frames, sheetContentWidth, sheetContentHeight};
//                frames in ascending byte-wise order of their names, so a frame's 1-based
//                position is its index;
//   frameIndex   frame name -> index;
//   getSheet(self) and getFrameIndex(self, name), which give `sheet` and frameIndex[name].
// Each descriptor is read from the JSON file beside its image ("<Name>-sheet.json", the options
// form the asset generator writes) when it is first required, and shared from then on.

#include "engine/core/Value.hpp"
#include "qvlibrary/ModuleRegistry.hpp"

#include <optional>
#include <string>
#include <vector>

namespace game::SheetInfo {

/// "assets.General.Tiles-sheet" -> "assets/General/Tiles-sheet.png".
std::string imagePathOf(const std::string& modulePath);
/// "assets.General.Tiles-sheet" -> "assets/General/Tiles-sheet.json".
std::string descriptorFileOf(const std::string& modulePath);

/// A SheetInfo over image-sheet options: the frames are put in byte-wise order of their names.
/// Throws qv::AssertionError "ERROR : SheetInfo : <where> - <problem>" for frames without a
/// name, a name given twice, a frame without its four numbers or with only some source fields.
engine::TablePtr fromOptions(const engine::TablePtr& options, const std::string& where);
/// Reads the descriptor file of a module path from the resource folder (throws as fromOptions,
/// and when the file cannot be read or is not a JSON record).
engine::TablePtr load(const std::string& modulePath);

/// `getSheet` and `getFrameIndex` of a descriptor, for C++ callers.
engine::TablePtr getSheet(const engine::TablePtr& info);
std::optional<int> getFrameIndex(const engine::TablePtr& info, const std::string& name);
/// The frame record of a name, or null.
engine::TablePtr frame(const engine::TablePtr& info, const std::string& name);

/// Registers a loader for every descriptor file ("*-sheet.json") found under the resource
/// folder's "assets", by its module path; gives the module paths, sorted.
std::vector<std::string> registerAll(qv::ModuleRegistry& registry);

} // namespace game::SheetInfo
