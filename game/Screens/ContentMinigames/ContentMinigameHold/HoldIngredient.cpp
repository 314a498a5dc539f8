/*
 * Builds the figure of one hold entry and keeps its skeleton, particles and sound in step. The
 * entry's type picks the skeleton settings and its particle name picks texture and sound; new_()
 * assembles the parts, and init() has to follow to start the skeleton. After that playAnimation()
 * drives the figure, and the skeleton's completion callback decides when the particles flow.
 */
#include "game/Screens/ContentMinigames/ContentMinigameHold/HoldIngredient.hpp"

#include "game/QVConfig/QVAudioConfig.hpp"
#include "game/assets/SkeletonSheets.hpp"
#include "qvlibrary/QVAudio/QVAudio.hpp"

#include <algorithm>

namespace game {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr double kParticleBoxWidth = 230, kParticleBoxHeight = 350;

bool oneOf(const std::string& name, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}

} // namespace

// A type not listed keeps the defaults: hold and release play once, all offsets are 0 and no
// attachment is shown.
HoldIngredient::KindSettings HoldIngredient::settingsFor(const std::string& typeName) {
    KindSettings s;
    if (typeName == "lemon") {
        s.looping = true;
        s.figureX = 20;
    } else if (typeName == "grater") {
        s.looping = true;
        s.particleY = 70;
        s.attachmentSlot = "growing_parmesan";
    } else if (typeName == "seasonings") {
        s.looping = true;
        s.particleY = 20;
        // This is the name of a single slot that contains spaces, not a list of three slots.
        s.attachmentSlot = "chili salt pepper";
    } else if (typeName == "bowl") {
        s.attachmentSlot = "growing_bowl";
    } else if (typeName == "panhold") {
        s.attachmentSlot = "growing_pan";
    }
    return s;
}

// The names are those of the grated and salt rows in particleSettingsFor(); a new kind of bits has
// to be added in both places to look and behave alike.
bool HoldIngredient::isShaken(const std::string& name) {
    return oneOf(name, {"carrot", "parmesan", "nutmeg", "salt", "pepper", "chili"});
}

HoldIngredient::ParticleSettings HoldIngredient::particleSettingsFor(const std::string& name) {
    if (oneOf(name, {"carrot", "parmesan", "nutmeg"})) return {"particle_grated.png", "kSFXMinigameHoldGraterLoop"};
    if (oneOf(name, {"salt", "pepper", "chili"})) return {"particle_grated.png", "kSFXMinigameHoldSaltLoop"};
    if (name == "lemon") return {"particle_liquid.png", "kSFXMinigameHoldLemonLoop"};
    if (name == "water") return {"particle_liquid.png", "kSFXMinigameHoldWater"};
    // The sauces, and any other pour: a liquid poured once.
    return {"particle_liquid.png", "kSFXMinigameHoldSauce"};
}

std::shared_ptr<HoldIngredient> HoldIngredient::new_(const RecipesData::HoldEntry& entry) {
    auto figure = std::make_shared<HoldIngredient>();
    figure->entry = entry;
    figure->type = entry.typeName.value_or("");
    figure->settings = settingsFor(figure->type);
    const ParticleSettings particle = particleSettingsFor(entry.particleNameOrDefault());
    figure->sound = particle.sound;

    std::weak_ptr<HoldIngredient> weak = figure;
    // The callback holds the figure weakly, as the figure owns the object that keeps the callback.
    figure->skeletonFigure = SkeletonFigure::new_(SkeletonSheets::holdConfig(figure->type), {"appear", "hold", "release"},
                                                  [weak](const std::string& name) {
                                                      if (auto self = weak.lock()) self->onAnimationComplete(name);
                                                  });
    figure->skeleton = figure->skeletonFigure->skeleton;
    figure->skeletonFigure->setPosition(figure->settings.figureX, figure->settings.figureY);
    figure->insert(figure->skeletonFigure);

    // Inserted after the skeleton, so the particles are drawn in front of it.
    figure->particleBox = ParticleClip::new_(kParticleBoxWidth, kParticleBoxHeight, 0, 0);
    figure->insert(figure->particleBox);
    figure->emitter = figure->particleBox->addEmitter(
        Table::of({{"filePath", "assets/Particles/" + entry.particleNameOrDefault() + ".json"},
                   {"textureFileName", particle.texture}}),
        figure->settings.particleX, figure->settings.particleY);
    return figure;
}

// The attachment is set only when the entry names one, the kind has a slot and the skeleton really
// contains that slot. An entry of type "lemon" with an attachment therefore shows none.
void HoldIngredient::init() {
    skeletonFigure->gameObject_start();
    if (entry.attachment && !settings.attachmentSlot.empty() && skeleton->findSlot(settings.attachmentSlot))
        skeleton->setAttachment(settings.attachmentSlot, *entry.attachment);
}

void HoldIngredient::stop() {
    stopSound();
    if (emitter) emitter->stop();
    skeletonFigure->gameObject_stop();
}

// The continuation is stored before the animation starts, so it is in place whenever the
// completion arrives.
void HoldIngredient::showAnimation(std::function<void()> onComplete) {
    firstComplete_ = std::move(onComplete);
    playAnimation("appear");
}

void HoldIngredient::playAnimation(const std::string& name) {
    if (emitter && emitter->started) emitter->stop();
    currentAnimation = name;
    // "appear" runs once even for a looping kind.
    const bool repeat = settings.looping && (name == "hold" || name == "release");
    skeletonFigure->playAnimation(name, repeat);
}

// The first completion of any animation uses up the stored continuation. It is moved out before
// the call, so that it may itself store a new one through showAnimation().
void HoldIngredient::onAnimationComplete(const std::string& name) {
    if (firstComplete_) {
        auto done = std::move(firstComplete_);
        firstComplete_ = nullptr;
        done();
    }
    // Both names are compared so that a hold completing after the release has begun starts no
    // particles. A looping kind completes "hold" again and again; the `started` test keeps the
    // running emitter from being restarted each time.
    if (name == "hold" && currentAnimation == "hold" && emitter && !emitter->started) emitter->start();
}

void HoldIngredient::startSound() {
    // The qualified name is needed because inside the class `sound` means the member string. A key
    // without a record leaves `soundOn_` false, so there is nothing to stop later.
    if (TablePtr record = game::sound(sound)) {
        qv::QVAudio::shared().playSound(record);
        soundOn_ = true;
    }
}

// Repeated calls do nothing, so a release followed by stop() ends the sound once.
void HoldIngredient::stopSound() {
    if (!soundOn_) return;
    soundOn_ = false;
    if (TablePtr record = game::sound(sound)) qv::QVAudio::shared().stopSound(record);
}

Value HoldIngredient::get(std::string_view key) const {
    if (key == "type") return Value(type);
    if (key == "sound") return Value(sound);
    if (key == "currentAnimation") return Value(currentAnimation);
    return Group::get(key);
}

} // namespace game
