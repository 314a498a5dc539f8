/*
 * Builds a label as a group holding one or two texts and animates the group as a whole, so text
 * and shadow move, grow and fade together. The texts and the tween come through the services given
 * to new_. play stores a callback and starts the tween; the tween's end and stop both finish in
 * onCompleteAnimation, which uses the callback up.
 */
#include "qvlibrary/QVAnimatedLabel.hpp"

#include "engine/display/Runtime.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVTable.hpp"

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

AnimatedLabelServices AnimatedLabelServices::library() {
    return {
        [](TablePtr params) { return QVStyle::newText(std::move(params)); },
        [](const Value& object, const TablePtr& params) { return QVTransitionImproved::to(object, params); }};
}

namespace {

// The position defaults: the screen centre when the unit was first used.
const TablePtr& defaults() {
    static const TablePtr d = Table::of({{"label", ""},
                                         {"defaultStyle", 1},
                                         {"shadowOffset", Table::of({{"x", -1}, {"y", 1}})},
                                         {"x", centerX()},
                                         {"y", centerY()}});
    return d;
}

} // namespace

std::shared_ptr<QVAnimatedLabel> QVAnimatedLabel::new_(TablePtr params, AnimatedLabelServices services) {
    params = QVTable::insertDefaultKeys(params, defaults());
    auto label = std::make_shared<QVAnimatedLabel>();
    label->services_ = std::move(services);
    QVTransitionImproved::addImprovedTransitionControlsToTable(*label);
    // Without a current runtime the label is still built, just not placed on a stage.
    if (auto* rt = engine::Runtime::currentOrNull()) rt->stage().insert(label);

    auto makeText = [&](const Value& style) -> engine::DisplayObjectPtr {
        if (!label->services_.newText) return nullptr;
        auto text = label->services_.newText(Table::of({{"style", style}, {"label", params->get("label")}}));
        if (text) {
            // Each text sits at the group's origin, so the label's own position places it and
            // scaling spreads out from that point.
            text->setPosition(0, 0);
            label->insert(text);
        }
        return text;
    };
    // The shadow is made before the main text because later children of a group are drawn in
    // front.
    if (Value shadowStyle = params->get("shadowStyle"); shadowStyle.truthy()) {
        label->shadow_ = makeText(shadowStyle);
        if (label->shadow_) {
            TablePtr offset = params->get("shadowOffset").tableOr(Table::make());
            // Each coordinate falls back on its own: an offset of {x = 3} puts the shadow at (3,
            // 1).
            label->shadow_->setPosition(offset->get("x").numberOr(-1), offset->get("y").numberOr(1));
        }
    }
    label->main_ = makeText(params->get("defaultStyle"));
    label->setPosition(params->get("x").numberOr(centerX()), params->get("y").numberOr(centerY()));
    return label;
}

void QVAnimatedLabel::play(Value callback) {
    // Stored before the check below, so without a tween service the callback waits until stop runs
    // it.
    callback_ = std::move(callback);
    if (!services_.transitionTo) return;
    std::weak_ptr<QVAnimatedLabel> weak = std::static_pointer_cast<QVAnimatedLabel>(self());
    // Only y is relative to the present state: a label at y = 300 rises to 280. Scale and alpha
    // are fixed targets.
    auto tween = services_.transitionTo(Value(self()), Table::of({{"time", 500},
                                                                  {"transition", "inQuad"},
                                                                  {"y", y() - 20},
                                                                  {"xScale", 1.2},
                                                                  {"yScale", 1.2},
                                                                  {"alpha", 0},
                                                                  {"onComplete", Value([weak](const Args&) {
                                                                       // The closure holds the label weakly, so it does not
                                                                       // itself keep the label alive; if the label is gone
                                                                       // by the end, nothing runs.
                                                                       if (auto self = weak.lock())
                                                                           self->onCompleteAnimation();
                                                                       return Args{};
                                                                   })}}));
    if (tween) startTransition(tween);
}

void QVAnimatedLabel::stop() {
    // Cancelling comes first, so that an animation started by the callback is not cancelled by
    // this same stop.
    cancelAllTransitions();
    onCompleteAnimation();
}

void QVAnimatedLabel::onCompleteAnimation() {
    // The callback is taken out before it is called: it may call play with a new callback without
    // losing it, and a second completion finds nothing to run.
    Value cb = std::move(callback_);
    callback_ = Value();
    if (cb.isFunction()) cb.call();
}

} // namespace qv
