#pragma once
// The skeleton look: a skeleton with the four button animations "pressing", "pressed",
// "releasing" and "released". The button is a game object holding the skeleton's group, with
// the skeleton as its game-object child, so it starts, pauses and stops with the button; at its
// start the skeleton shows the released look.
//
// Config (completed in place): `skeleton` (a SkeletonConfig, completed with
// defaultSkeletonConfig: the caller's keys win), `graphics` (each hook given stays),
// `action` (the caller's), `dontLoopPressed`, `dontLoopReleased`, `gameObjectCallbacks`,
// `gameObjectNotifications`, `width`, `height` (default a quarter of the file's skeleton size).

#include "qvlibrary/QVGameObject.hpp"
#include "qvlibrary/QVWidget/Core/QVButton.hpp"
#include "qvskeleton/QVSkeleton.hpp"

namespace qv {

class SkeletonButtonGroup : public ButtonGroup, public GameObject {
public:
    std::string_view typeName() const override { return "skeletonButton"; }
    QVSkeletonPtr skeleton;
};

using SkeletonButtonGroupPtr = std::shared_ptr<SkeletonButtonGroup>;

struct ButtonBaseSkeleton {
    static SkeletonButtonGroupPtr new_(const engine::TablePtr& config);
    /// The state "general" with the four animations, drawn by zIndex {"general"}, no mixes, and a
    /// game object whose start shows the released look.
    static const engine::TablePtr& defaultSkeletonConfig();
};

} // namespace qv
