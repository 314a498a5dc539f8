#pragma once
// The animated figures of the minigames (the timing bar's egg and ricer, the hold kind's bottles
// and graters) and the particles they throw.
//
// SkeletonFigure: a display group holding one skeleton, read through a skeleton configuration
// (its file and the sheet its attachments draw from, game/assets/SkeletonSheets), with one
// animation state of the given animations and no mixes. The figure is a game object on the
// minigame signal set with the skeleton as its child, so the skeleton runs, pauses, resumes and
// stops with it. The completion of an animation calls `onComplete` with the animation's name.
//
// ParticleClip: a clipping container that holds particle emitters, each created stopped at a
// place given in the container's parent's coordinates; they start and stop together.

#include "engine/display/Group.hpp"
#include "qvlibrary/QVGameObject.hpp"
#include "qvlibrary/QVParticleLoader.hpp"
#include "qvskeleton/QVSkeleton.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game {

class SkeletonFigure : public engine::Group, public qv::GameObject {
public:
    using Completed = std::function<void(const std::string& animation)>;

    static std::shared_ptr<SkeletonFigure> new_(const engine::TablePtr& skeletonConfig,
                                                const std::vector<std::string>& animations,
                                                Completed onComplete = nullptr);
    std::string_view typeName() const override { return "SkeletonFigure"; }

    /// Sets `name` as the animation playing (replacing the current one at once).
    void playAnimation(const std::string& name, bool loop = false);

    qv::QVSkeletonPtr skeleton;

protected:
    /// Leaving the display for good, it unlinks the skeleton, which holds it firmly.
    void finalizeTree() override;

private:
    Completed onComplete_;
};

using SkeletonFigurePtr = std::shared_ptr<SkeletonFigure>;

class ParticleClip : public engine::ClipGroup {
public:
    /// A clip of width x height centred at x, y (in its parent's coordinates).
    static std::shared_ptr<ParticleClip> new_(double width, double height, double x, double y);
    std::string_view typeName() const override { return "ParticleClip"; }

    /// An emitter of an emitter configuration (QVParticleLoader), stopped, placed at x, y in the
    /// clip's parent's coordinates.
    qv::QVParticleEmitterPtr addEmitter(const engine::TablePtr& emitterConfig, double x, double y);
    void startEmitters();
    void stopEmitters();

    std::vector<qv::QVParticleEmitterPtr> emitters;

    ParticleClip(double width, double height) : engine::ClipGroup(width, height) {}
};

using ParticleClipPtr = std::shared_ptr<ParticleClip>;

} // namespace game
