/*
 * Builds a figure around one skeleton and runs a clipped set of emitters as a group. The
 * skeleton's configuration is completed before the skeleton is made, and the skeleton is then
 * linked twice: into the display group to be drawn and into the game-object tree to receive
 * signals. Its completion callback finds the way back to the figure through a weak pointer. On
 * final removal the game-object link is undone after the display tree has been finalized.
 */
#include "game/Screens/ContentMinigames/SkeletonFigure.hpp"

#include "game/Screens/ContentMinigames/MinigameSignals.hpp"
#include "game/Utils/WidgetLifecycle.hpp"

namespace game {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

std::shared_ptr<SkeletonFigure> SkeletonFigure::new_(const TablePtr& skeletonConfig,
                                                     const std::vector<std::string>& animations,
                                                     Completed onComplete) {
    auto figure = std::make_shared<SkeletonFigure>();
    figure->onComplete_ = std::move(onComplete);
    qv::QVGameObject::addFeaturesTo(*figure, {}, Minigames::signalSet());

    // The skeleton's configuration keeps the callback and the figure keeps the skeleton, so a
    // strong pointer here could close an ownership cycle.
    std::weak_ptr<SkeletonFigure> weak = figure;
    TablePtr names = Table::make();
    for (const std::string& a : animations)
        names->push(Value(a));
    // A passed table is written to, not copied: its "animationStates", "mixes" and "gameObject"
    // entries are replaced.
    TablePtr config = skeletonConfig ? skeletonConfig : Table::make();
    config->set("animationStates",
                Table::of({{"main", Table::of({{"animations", Value(names)},
                                               {"onComplete", Value([weak](const Args& args) {
                                                    auto self = weak.lock();
                                                    // The track entry is read from the second argument,
                                                    // so a shorter call is ignored.
                                                    if (!self || !self->onComplete_ || args.size() < 2)
                                                        return Args{};
                                                    auto entry = args[1].asObjectOf<engine::TrackEntry>();
                                                    if (entry && entry->animation())
                                                        self->onComplete_(entry->animation()->name());
                                                    return Args{};
                                                })}})},
                           {"zIndex", Table::list({"main"})}}));
    config->set("mixes", Table::make());
    config->set("gameObject", Table::of({{"notifications", Value(Minigames::signalSetRecord())}}));
    figure->skeleton = qv::QVSkeleton::new_(config);
    figure->insert(figure->skeleton->group());
    figure->gameObject_insert(*figure->skeleton);
    return figure;
}

void SkeletonFigure::playAnimation(const std::string& name, bool loop) {
    skeleton->setAnimationByName(name, loop);
}

void SkeletonFigure::finalizeTree() {
    // Holds the figure alive until its children are released, even if the base call drops the last
    // other reference.
    auto keep = shared_from_this();
    engine::Group::finalizeTree();
    releaseGameObjectChildren(*this);
}

std::shared_ptr<ParticleClip> ParticleClip::new_(double width, double height, double x, double y) {
    auto clip = std::make_shared<ParticleClip>(width, height);
    clip->setPosition(x, y);
    return clip;
}

// Subtracts the clip's own position: in a clip at 100, 50, an emitter asked for at 130, 40 gets
// 30, -10. A null from the loader is returned without being recorded.
qv::QVParticleEmitterPtr ParticleClip::addEmitter(const TablePtr& emitterConfig, double x, double y) {
    auto emitter = qv::QVParticleLoader::newEmitter(emitterConfig);
    if (!emitter) return nullptr;
    emitter->stop();
    // The clip's children sit about its centre.
    emitter->setPosition(x - this->x(), y - this->y());
    insert(emitter);
    emitters.push_back(emitter);
    return emitter;
}

void ParticleClip::startEmitters() {
    for (const auto& emitter : emitters)
        emitter->start();
}

void ParticleClip::stopEmitters() {
    for (const auto& emitter : emitters)
        emitter->stop();
}

} // namespace game
