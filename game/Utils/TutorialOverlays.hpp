#pragma once
// The speech balloon and the pointing hand of the guided tutorial (the touch filter is
// TouchAreas, in the managers, which the tutorial manager wraps).
//
// TutorialBalloon: the frame "tutorialtextbox" of the tutorial sheet at the group's origin,
// stretched to `width` and `height` when given, with `message` centred on it in the tutorial
// text style, wrapped to the stretched width less 10.
//
// TutorialHand: a sprite of the tutorial sheet with the sequences "loop" (open and pressing hand,
// 500 ms a pass), "press" (the pressing hand) and "release" (the open hand), each for ever; built
// not playing.

#include "engine/display/Group.hpp"
#include "engine/display/Sprite.hpp"

#include <optional>
#include <string>

namespace game {

struct TutorialBalloon {
    /// The balloon picture's tail: the lowest share of its height, at most this many of its
    /// pixels; the message keeps this far inside the body above it.
    static constexpr double kTailShare = 0.18, kTailMost = 16, kTextMargin = 5;
    struct Params {
        std::optional<double> width, height;
        std::optional<std::string> message;
    };
    static engine::GroupPtr new_(const Params& params);
    static engine::GroupPtr new_() { return new_(Params{}); }
};

class TutorialHandSprite : public engine::Sprite {
public:
    using engine::Sprite::Sprite;
    std::string_view typeName() const override { return "tutorialHand"; }
    /// Selects the named sequence and plays it from its start.
    void setSpriteAnimation(const std::string& name);
};

struct TutorialHand {
    static constexpr double kPassTime = 500;
    static std::shared_ptr<TutorialHandSprite> new_();
};

} // namespace game
