#pragma once
// The active widget theme and the frame lookup of its image sheet.
//
// A theme is a record with one record per control kind ("button", "scrollView", ...) and a
// boolean `flat` that tells whether it is the newer flat theme. A control's theme record may
// name an image sheet: `sheet` is the sheet's image file (resource folder) and `data` its
// descriptor, either the descriptor itself or a descriptor module name that the descriptor
// resolver turns into one (the library installs the resolver; the engine's own resolves
// nothing). Other members (`width`, `height`, `font`, frame names under `defaultFrame` ...) are
// read by the controls themselves.
//
// A descriptor is one of:
// - an image sheet object: frames are found by their names;
// - a record with a method `getFrameIndex`, called as getFrameIndex(descriptor, name) and
//   answering the frame's 1-based position or nothing;
// - a record whose `frames` list (or the `frames` of what its method `getSheet(descriptor)`
//   gives) holds frame records with a `name`.
// The sheet options used to load a theme's sheet are what `getSheet(descriptor)` gives, else the
// descriptor record itself; an image sheet object given as the descriptor is the sheet.

#include "engine/core/Value.hpp"
#include "engine/display/Image.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine::widget {

/// Makes `theme` the active theme (null: no theme).
void setTheme(const TablePtr& theme);
/// The active theme, or null.
TablePtr theme();
/// The active theme's record of one control kind, or null when there is none.
TablePtr themeRecord(std::string_view controlKind);
/// Whether the active theme is the newer flat theme (its `flat` member is true).
bool isFlatTheme();

/// Turns a descriptor module name into its descriptor (nil when it cannot).
using DescriptorResolver = std::function<Value(const std::string& moduleName)>;
/// The resolver in use; assign to replace it.
DescriptorResolver& descriptorResolver();
/// Puts back the engine's own resolver, which resolves nothing.
void resetDescriptorResolver();

/// The descriptor of a theme record's sheet: `data` as it stands when it is a record or an
/// object, resolved when it is a name; nil otherwise.
Value themeDescriptor(const TablePtr& record);

/// The 1-based position of the named frame in a descriptor (see the top of this file), or
/// nothing when the descriptor does not hold it or is not a descriptor.
std::optional<int> frameIndex(const Value& descriptor, const std::string& frameName);

/// The frame of the theme record's member `key`: a number stands as it is, a name is looked up
/// in the record's descriptor. Nothing when the record, the member or the frame is missing.
std::optional<int> themeFrame(const TablePtr& record, std::string_view key);

/// The image sheet of a theme record: its `sheet` file loaded with its descriptor's sheet options
/// (a sheet already loaded from that file is given back). Null when the record names no sheet or
/// the sheet cannot be loaded (the image sheet logs why).
ImageSheetPtr themeSheet(const TablePtr& record);

} // namespace engine::widget
