#include "game/Screens/ContentMinigames/ContentMinigameTurnOff/Stove.hpp"

#include "game/Screens/ContentMinigames/MinigameSignals.hpp"
#include "game/assets/SkeletonSheets.hpp"

namespace game::Stove {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

qv::QVSkeletonPtr new_() {
    TablePtr config = SkeletonSheets::ovenFireConfig();
    config->set(
        "animationStates",
        Table::of({{"main", Table::of({{"animations", Table::list({kFireAnimation, kTurnOffAnimation})}})},
                   {"zIndex", Table::list({"main"})}}));
    config->set("mixes", Table::make());
    // The wrapper's own start work runs before this hook, so the animation plays on a running
    // skeleton. The hook holds the skeleton weakly: the skeleton holds the hook.
    auto self = std::make_shared<std::weak_ptr<qv::QVSkeleton>>();
    const Value onStart([self](const Args&) {
        if (auto skeleton = self->lock()) skeleton->setAnimationByName(kFireAnimation, true);
        return Args{};
    });
    config->set("gameObject", Table::of({{"callbacks", Table::of({{"onStart", onStart}})},
                                         {"notifications", Value(Minigames::signalSetRecord())}}));
    qv::QVSkeletonPtr skeleton = qv::QVSkeleton::new_(config);
    *self = skeleton;
    return skeleton;
}

} // namespace game::Stove
