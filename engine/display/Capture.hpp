#pragma once
// Screen capture: the whole stage, a content rectangle of it, or one object alone, drawn with the software renderer and
// saved as PNG (a content rectangle also as an image object). Capturing draws nothing on the screen, so it can happen inside any event.

#include "engine/display/DisplayObject.hpp"
#include "engine/display/Image.hpp"
#include "engine/display/Texture.hpp"

#include <string>

namespace engine {

class Runtime;

/// The whole window (the runtime's pixel size) as the next frame would show it, saved as PNG
/// with opaque pixels. False, with a warning, when it cannot be written.
bool captureStage(Runtime& runtime, const std::string& path);

/// The part of the window over the content rectangle `bounds` (clipped to the window) as the
/// next frame would show it, at the display's pixel density, saved as PNG with opaque pixels.
/// False, with a warning, when nothing of it is on the window or it cannot be written.
bool captureStageArea(Runtime& runtime, const Bounds& bounds, const std::string& path);
/// The same part of the window as an image object with opaque pixels, shown at the content size
/// of what it covers, anchored at its top-left corner and placed there (so it lies over what it
/// shows), inserted into `parent` (nullptr: the current runtime's stage). Null, with a warning,
/// when nothing of the rectangle is on the window.
ImagePtr captureBoundsImage(Runtime& runtime, const Bounds& bounds, Group* parent = nullptr);

/// One object (with its children) drawn alone over its content bounds, at `pixelsPerUnit`
/// device pixels per content unit, on a transparent background. Its ancestors' transforms
/// apply; their alpha and visibility do not. Null for an object without bounds.
TexturePtr captureObjectTexture(const DisplayObject& object, double pixelsPerUnit);
/// The same saved as PNG (transparent where nothing was drawn), at the current runtime's pixel
/// density times `scale` (1 without a runtime). False, with a warning, on failure.
bool captureObject(const DisplayObject& object, const std::string& path, double scale = 1);

} // namespace engine
