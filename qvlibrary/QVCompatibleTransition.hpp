#pragma once
// One way to animate an object through whichever slot kind its owner has: engine transition
// slots (transitionTo) first, else tween slots (startTransition), else nothing.

#include "engine/core/Value.hpp"
#include "qvlibrary/QVTransition.hpp"

namespace qv {

struct QVCompatibleTransition {
    /// params: target values (alpha, xScale, yScale, x, y), time, delay, transition (an easing
    /// name), onStart, onComplete, onCancel; id: an optional slot name. For engine slots an
    /// easing name in params is replaced, in the caller's record, by the engine's easing function
    /// of that name (removed when the engine has none).
    static void performTransition(TransitionControls& owner, const engine::Value& object,
                                  const engine::TablePtr& params, const engine::Value& id = {});
};

} // namespace qv
