#pragma once
// An endlessly scrolling background along one axis: a display group holding a chain of images
// laid end to end, moved by the velocity each time its owner calls moveBackground. Images that
// leave the screen are removed; new ones are made on the side the motion leaves behind, next to
// the image of the previous entry, cycling through the list of image descriptions.
//
// MovingBackgroundParams (all required):
//   images: non-empty list of BackgroundImageInfo, in the order the images follow each other;
//     extended in place by the initial fill, so the caller's list grows;
//   sense: {x, y} with exactly one non-zero component, normalised in place to 1 or -1;
//   velocity: distance moved along sense per step (negative: against sense).
// BackgroundImageInfo, tried in this order: {file, width, height} (the file at that size),
//   {imageSheet, sheetInfo, imageName} (a frame of a loaded sheet), {newImage = function(info)};
//   optional offsetX, offsetY: a number or {min, max} drawn anew for every image made: the gap
//   after the image along the axis, and the shift across it of the image placed next to it.
//
// The initial fill stops when an image lies wholly off screen; a list whose images do not
// advance (offset plus the two half sizes zero or negative) would never get there and stops with
// an AssertionError instead.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace qv {

class MovingBackground;
using MovingBackgroundPtr = std::shared_ptr<MovingBackground>;

class MovingBackground : public engine::Group {
public:
    std::string_view typeName() const override { return "QVMovingBackground"; }

    /// Sets the velocity when given, then one step.
    void moveBackground(std::optional<double> newVelocity = std::nullopt);
    /// Stores the velocity; the motion sign follows it.
    void setVelocity(double newVelocity);
    /// The initial fill (run once by create).
    void initialize();
    /// Makes and places the image of a (1-based) entry for the initial fill; whether it lies out
    /// of screen.
    bool infoToImage(std::size_t entry);

    double velocity() const { return velocity_; }
    /// +1 when the motion runs towards larger coordinates, -1 towards smaller ones.
    int motionSign() const { return sign_; }
    /// The entry list (the caller's images list after the fill).
    const engine::TablePtr& entries() const { return images_; }
    /// The live image of a (1-based) entry, or null.
    engine::DisplayObjectPtr imageOf(std::size_t entry) const;
    /// The offsets drawn for the live image of an entry ({0, 0} when it has none).
    engine::Point offsetsOf(std::size_t entry) const;

private:
    friend struct QVMovingBackground;
    struct Live {
        engine::DisplayObjectPtr image;
        double offsetX = 0, offsetY = 0;
    };
    bool vertical() const { return senseX_ == 0; }
    Live makeImage(const engine::Value& info);
    bool isOutOfScreen(const Live& live) const;
    bool gapTest(const Live& live) const;
    std::optional<Live>& slot(std::size_t entry);

    engine::TablePtr images_;
    engine::TablePtr sense_;
    double senseX_ = 0, senseY_ = 0;
    double velocity_ = 0;
    int sign_ = 1;
    std::vector<std::optional<Live>> live_;
};

struct QVMovingBackground {
    /// A moving background from MovingBackgroundParams. Programming errors throw AssertionError:
    /// "list of images is empty", "Sense must be either vertical or horizontal",
    /// "ERROR: QVMovingBackground - Images info not provided correctly", a velocity that is no
    /// number, and a list whose images do not advance.
    static MovingBackgroundPtr create(const engine::TablePtr& params);
};

} // namespace qv
