#pragma once
// A styled text, optionally over a shadow text, that plays one short animation on request: it
// rises 20 units, grows to 1.2 times its size and fades out in 500 ms (easing "inQuad"), then runs
// the callback given to play. The label is not a game object: its owner pauses, resumes, stops
// and removes it.
//
// The texts come from the style factory and the animation from the library's tween engine; both
// can be given explicitly (AnimatedLabelServices), and default to QVStyle::newText and
// QVTransitionImproved::to.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "qvlibrary/QVTransition.hpp"
#include "qvlibrary/QVTransitionImproved.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace qv {

struct AnimatedLabelServices {
    /// Makes a styled text from {style, label} (the style factory's newText).
    std::function<engine::DisplayObjectPtr(engine::TablePtr)> newText;
    /// Starts a tween of an object towards params (the tween engine's `to`).
    std::function<TransitionHandlePtr(const engine::Value&, const engine::TablePtr&)> transitionTo;
    /// The defaults: QVStyle::newText and QVTransitionImproved::to.
    static AnimatedLabelServices library();
};

class QVAnimatedLabel : public engine::Group, public TransitionControls {
public:
    std::string_view typeName() const override { return "QVAnimatedLabel"; }

    /// Parameters: label (""), defaultStyle (1), shadowStyle (none), shadowOffset ({x = -1,
    /// y = 1}), x and y (the screen centre as it was when the unit was first used). The caller's
    /// record gains the defaults. The label joins the current stage.
    static std::shared_ptr<QVAnimatedLabel>
    new_(engine::TablePtr params = nullptr,
         AnimatedLabelServices services = AnimatedLabelServices::library());

    /// Starts the animation from the current position; the callback replaces any earlier one.
    void play(engine::Value callback = {});
    void pause() { pauseAllTransitions(); }
    void resume() { resumeAllTransitions(); }
    /// Cancels every transition of the label, then runs onCompleteAnimation.
    void stop();
    /// Runs the stored callback, if any, and forgets it.
    void onCompleteAnimation();

    const engine::DisplayObjectPtr& mainText() const { return main_; }
    const engine::DisplayObjectPtr& shadowText() const { return shadow_; }
    const engine::Value& callback() const { return callback_; }

private:
    AnimatedLabelServices services_;
    engine::DisplayObjectPtr main_, shadow_;
    engine::Value callback_;
};

using QVAnimatedLabelPtr = std::shared_ptr<QVAnimatedLabel>;

} // namespace qv
