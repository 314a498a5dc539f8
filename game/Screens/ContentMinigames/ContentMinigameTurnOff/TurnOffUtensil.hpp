#pragma once
// The appliances of the turn-off minigame, all driven through one protocol: a display group with
// a kinematic body over its drawn opening (the latch target "utensilLatch" of the dragged things,
// its position the target point) and the steps of its life, each optional (does nothing here):
// `init` once after build, `prepareCooking` when the bar is about to rise, `startCooking` at
// switch-on, `stopCooking` at a switch-off by a tap (not when the bar fills), `stop` when the
// minigame stops.
//
// The members: Pan ("pan": the stove pan in the colour of its attachment; "fryingpan": with oil
// particles), Oven (a base, the layer a loaded tray shows in, the door skeleton), Fryer (back and
// front pictures with what fries between them, oil particles), Mixer (the stand mixer skeleton
// with what is put in its bowl) and Blender (the jar's pictures with the mix under an image mask
// of the jar's inside).

#include "engine/display/Group.hpp"
#include "engine/display/Sprite.hpp"
#include "game/Screens/ContentMinigames/SkeletonFigure.hpp"
#include "qvlibrary/QVLatchable.hpp"

#include <memory>
#include <optional>
#include <string>

namespace game {

class TurnOffUtensil : public qv::LatchObject<engine::Group> {
public:
    TurnOffUtensil() { latchType = engine::Value("utensilLatch"); }

    virtual void init() {}
    virtual void prepareCooking() {}
    virtual void startCooking() {}
    virtual void stopCooking() {}
    virtual void stop() {}

    /// Adds the kinematic body that takes in what is let go over the drawn opening: a sensor over
    /// `opening` as it shows on the screen, so it is called once the appliance stands in its place
    /// at its size. The world must run.
    void attachDropArea();
    /// `opening` on the screen, in content units.
    engine::Bounds openingOnScreen() const;

    /// The waiting point's offsets from the screen's centre (the minigame uses 0 and -80 when
    /// absent).
    std::optional<double> ingredientInitialXOffset, ingredientInitialYOffset;
    /// Where in the appliance (its own coordinates) a dragged thing is let go to load it, the end
    /// of the drag hint: 30 units above its origin unless the appliance's opening lies elsewhere.
    engine::Point loadPoint{0, -30};
    /// Where in the inside layer a thing let go comes to lie (the middle of a bowl's opening);
    /// when absent, it lies at `loadPoint`.
    std::optional<engine::Point> restPoint;
    /// Where a loaded thing shows (the pan, the oven, the fryer's oil, the mixer's bowl, the
    /// blender's jar), the back picture (the fryer), the base picture (the blender).
    engine::GroupPtr insideGroup;
    /// The drawn opening that what is loaded lies in, in the inside layer's coordinates: a pan's or
    /// the mixer's bowl's rim less its width, the fryer's basket, the blender's jar, the oven's
    /// window.
    engine::Bounds opening;
    engine::DisplayObjectPtr backImage;
    engine::DisplayObjectPtr base;
};

using TurnOffUtensilPtr = std::shared_ptr<TurnOffUtensil>;

/// The pan of type "pan" (the stove pan, its slot "utensil_pangray" showing `recipientAttachment`
/// when given) or "fryingpan" (with the oil emitter 100 above its origin).
class Pan : public TurnOffUtensil {
public:
    static std::shared_ptr<Pan> new_(const std::string& panType = "fryingpan",
                                     std::optional<std::string> recipientAttachment = std::nullopt);
    std::string_view typeName() const override { return "Pan"; }
    void init() override;
    void startCooking() override;
    void stopCooking() override;
    void stop() override;

    std::string panType;
    std::optional<std::string> recipientAttachment;
    /// The recipient picture the pan shows ("utensil_fryingpan", "utensil_panred"): what lies in
    /// it is drawn from that picture's sheet.
    std::string pictureName;
    SkeletonFigurePtr figure;
    ParticleClipPtr particles;
};

class Oven : public TurnOffUtensil {
public:
    static std::shared_ptr<Oven> new_();
    std::string_view typeName() const override { return "Oven"; }
    void init() override;
    void prepareCooking() override;
    void stopCooking() override;
    void stop() override;

    SkeletonFigurePtr figure;
};

class Fryer : public TurnOffUtensil {
public:
    static std::shared_ptr<Fryer> new_();
    std::string_view typeName() const override { return "Fryer"; }
    void startCooking() override;
    void stopCooking() override;

    ParticleClipPtr particles;
};

/// The stand mixer. Its inside layer lies over the figure with the figure's own coordinates.
class Mixer : public TurnOffUtensil {
public:
    /// The bowl picture's name and its centre in the inside layer.
    static constexpr const char* kBowl = "utensil_bowlgreen";
    static constexpr engine::Point kBowlCentre{0, 20};

    static std::shared_ptr<Mixer> new_();
    std::string_view typeName() const override { return "Mixer"; }
    void init() override;
    void prepareCooking() override;
    void startCooking() override;
    void stopCooking() override;
    void stop() override;

    SkeletonFigurePtr figure;
};

class Blender : public TurnOffUtensil {
public:
    /// `blenderType`: "juice", "peanut" or "cheesebread".
    static std::shared_ptr<Blender> new_(const std::string& blenderType);
    std::string_view typeName() const override { return "Blender"; }
    void prepareCooking() override;
    void stop() override;
    /// Shows the mix as far as `done` of the blending has passed (0 just switched on, 1 the bar
    /// full): it fills the jar from its floor, a third more at each of its three levels.
    void showBlended(double done);

    std::string blenderType;
    /// The mix, "kSequenceBlender1": its three levels ("mix_<type>1" to "3", each standing on the
    /// jar's floor), shown one at a time by `showBlended`.
    engine::SpritePtr contents;
};

} // namespace game
