/*
 * Turns one params record into a running animation: engine slots receive the record itself, while
 * tween slots receive a tween already built from it by QVTransitionImproved::to.
 */
#include "qvlibrary/QVCompatibleTransition.hpp"

#include "engine/time/Easing.hpp"

namespace qv {

void QVCompatibleTransition::performTransition(TransitionControls& owner, const engine::Value& object,
                                               const engine::TablePtr& params, const engine::Value& id) {
    if (owner.hasTransitionSlots()) {
        if (params) {
            engine::Value easing = params->get("transition");
            // A transition that is no string passes through untouched, so a record converted by an
            // earlier call can be used again.
            if (easing.isString())
                params->set("transition", engine::easing::functionValue(easing.asString()));
        }
        owner.transitionTo(object, params, id);
        return;
    }
    if (owner.hasImprovedTransitionSlots()) {
        auto tween = QVTransitionImproved::to(object, params);
        if (id.isString())
            owner.startTransition(id.asString(), tween);
        else
            owner.startTransition(tween);
    }
}

} // namespace qv
