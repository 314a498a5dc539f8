#pragma once
// Setting a fill colour or a blend mode on a whole display group.

#include "engine/display/DisplayObject.hpp"

#include <vector>

namespace qv {

struct QVGraphicsUtils {
    /// For a group: every child that takes a fill colour gets it, every other child is treated
    /// the same way in turn (nested groups are coloured throughout). A single object that takes a
    /// fill colour gets it. The components are the engine's fill-colour arguments (grey; grey, a;
    /// r, g, b; r, g, b, a).
    static void setGroupFillColor(const engine::DisplayObjectPtr& object,
                                  const std::vector<double>& components);
    /// The same, leaving out text objects (those whose `text` field is a text), given directly or
    /// met inside a group.
    static void setGroupFillColorNoText(const engine::DisplayObjectPtr& object,
                                        const std::vector<double>& components);
    /// For a group every direct child, else the object itself, gets the blend mode.
    static void setGroupBlendMode(const engine::DisplayObjectPtr& object, engine::BlendMode mode);
};

} // namespace qv
