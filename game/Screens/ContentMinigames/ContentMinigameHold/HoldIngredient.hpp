#pragma once
// The animated figure of one hold entry: the skeleton of its kind (`typeName`.json of the hold
// folder, pictures of `typeName`-sheet) with the animations "appear", "hold" and "release", and
// above it a clipping box of 230 x 350 centred on the figure holding the pour's particle
// emitter (assets/Particles/<particle name>.json), stopped until the "hold" animation has run
// once. The kind decides whether hold and release repeat, where the skeleton and the emitter
// sit and which slot shows the entry's attachment; the particle name picks the emitter's
// texture and the sound that plays while the player holds.

#include "engine/display/Group.hpp"
#include "game/RecipesData/RecipeScript.hpp"
#include "game/Screens/ContentMinigames/SkeletonFigure.hpp"

#include <functional>
#include <memory>
#include <string>

namespace game {

class HoldIngredient : public engine::Group {
public:
    static std::shared_ptr<HoldIngredient> new_(const RecipesData::HoldEntry& entry);
    std::string_view typeName() const override { return "HoldIngredient"; }

    /// What a figure kind changes: looping hold and release, offsets in content units, the
    /// slot of the attachment ("" for none).
    struct KindSettings {
        bool looping = false;
        double particleX = 0, particleY = 0;
        double figureX = 0, figureY = 0;
        std::string attachmentSlot;
    };
    static KindSettings settingsFor(const std::string& typeName);
    /// The emitter texture and the sound key of a particle name (the catalogue says whether the
    /// sound loops).
    struct ParticleSettings {
        std::string texture;
        std::string sound;
    };
    static ParticleSettings particleSettingsFor(const std::string& particleName);
    /// True for what is grated or shaken in as bits (cheese, carrot, nutmeg, salt, pepper,
    /// chili); false for what is poured as a liquid.
    static bool isShaken(const std::string& particleName);

    /// Starts the skeleton (a game object on the minigame set) and shows the attachment.
    void init();
    /// Stops the skeleton, the emitter and the sound.
    void stop();
    /// Plays "appear" once; `onComplete` when the figure's first animation completes.
    void showAnimation(std::function<void()> onComplete);
    /// Stops the emitter, then plays the animation (repeating for a looping kind).
    void playAnimation(const std::string& name);
    void startSound();
    void stopSound();

    /// The entry's `typeName`.
    std::string type;
    /// The sound key of the particle name.
    std::string sound;
    KindSettings settings;
    RecipesData::HoldEntry entry;
    SkeletonFigurePtr skeletonFigure;
    qv::QVSkeletonPtr skeleton;
    ParticleClipPtr particleBox;
    qv::QVParticleEmitterPtr emitter;
    /// The animation playing last ("" before the first).
    std::string currentAnimation;

    /// "type", "sound", "currentAnimation", then the group's fields.
    engine::Value get(std::string_view key) const override;

private:
    void onAnimationComplete(const std::string& name);
    std::function<void()> firstComplete_;
    bool soundOn_ = false;
};

using HoldIngredientPtr = std::shared_ptr<HoldIngredient>;

} // namespace game
