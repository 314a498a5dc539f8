/*
 * Fades the fill colour of shapes, texts and images by letting a transition drive plain numbers.
 * colorTransition wraps the object in a proxy whose single number runs from 0 to 1, and each write
 * to it mixes the two colours and repaints. ColorRecord is the other route: it keeps a colour
 * whose channels are the keys "1" to "4", and writing one repaints its target. Both end in
 * paintFillColor, which picks the object's type.
 */
#include "qvlibrary/QVColorTransition.hpp"

#include "engine/display/Image.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"
#include "engine/time/Easing.hpp"
#include "qvlibrary/QVTransition.hpp"

namespace qv {

using engine::Value;

bool paintFillColor(const Value& object, const std::vector<double>& components) {
    // Three components paint the colour channels only: the fill keeps its opacity.
    auto withAlpha = [&](double alpha) {
        std::vector<double> c = components;
        if (c.size() == 3) c.push_back(alpha);
        return c;
    };
    if (auto shape = object.asObjectOf<engine::Shape>()) {
        // A fill that is not solid has no single colour to take the opacity from, so it counts as
        // opaque.
        double alpha = shape->fill().kind == engine::Paint::Kind::Solid ? shape->fill().color.a : 1.0;
        return shape->setFillColor(withAlpha(alpha));
    }
    if (auto text = object.asObjectOf<engine::Text>())
        return text->setFillColor(withAlpha(text->fillColor().a));
    if (auto image = object.asObjectOf<engine::Image>())
        return image->setFillColor(withAlpha(image->fillColor().a));
    return false;
}

namespace {

bool takesFillColor(const Value& object) {
    return object.asObjectOf<engine::Shape>() || object.asObjectOf<engine::Text>() ||
           object.asObjectOf<engine::Image>();
}

// One number, first 0: every property reads it; every write stores it and repaints the object.
class ColorScaleProxy : public engine::Object {
public:
    std::string_view typeName() const override { return "colorScale"; }
    Value get(std::string_view) const override { return scale; }
    bool set(std::string_view, const Value& value) override {
        if (!value.isNumber()) return false;
        scale = value.asNumber();
        // Success is still reported for an object that cannot be painted, so the number keeps
        // advancing.
        if (!takesFillColor(object)) return true;
        // Each channel is start plus scale times difference: from 0.2 to 0.8 the change is 0.6, so
        // scale 0.5 paints 0.5.
        std::vector<double> c{from[0] + scale * change[0], from[1] + scale * change[1],
                              from[2] + scale * change[2]};
        // With a three-component start no alpha is passed, and paintFillColor keeps the object's
        // current opacity.
        if (from.size() >= 4) c.push_back(from[3] + scale * change[3]);
        paintFillColor(object, c);
        return true;
    }
    double scale = 0;
    Value object;
    std::vector<double> from;
    double change[4] = {0, 0, 0, 0};
};

int channelIndex(std::string_view key) {
    // "3" gives 3, while "0", "5" and "12" give 0, which callers treat as no channel.
    if (key.size() == 1 && key[0] >= '1' && key[0] <= '4') return key[0] - '0';
    return 0;
}

} // namespace

// The reference lets a caller replace the function that starts the transition.
QVColorTransition::Callback& QVColorTransition::callback() {
    static Callback cb = [](const Value& target, const engine::TablePtr& params) -> Value {
        return Value(QVTransition::to(target, params));
    };
    return cb;
}

Value QVColorTransition::colorTransition(const Value& object, std::vector<double> colorFrom,
                                         std::vector<double> colorTo, double time, double delay,
                                         const Value& ease, const Value& onComplete) {
    // A colour with fewer than three components is replaced whole, not padded: {0.5, 0.5} becomes
    // opaque white here and opaque black below.
    if (colorFrom.size() < 3) colorFrom = {1, 1, 1, 1};
    if (colorTo.size() < 3) colorTo = {0, 0, 0, 1};
    auto proxy = std::make_shared<ColorScaleProxy>();
    proxy->object = object;
    proxy->from = colorFrom;
    for (int i = 0; i < 3; ++i)
        proxy->change[i] = colorTo[i] - colorFrom[i];
    // Alpha moves only if both colours carry one; otherwise a starting alpha is held.
    proxy->change[3] = (colorFrom.size() >= 4 && colorTo.size() >= 4) ? colorTo[3] - colorFrom[3] : 0;
    auto params =
        engine::Table::of({{"time", time},
                           {"delay", delay},
                           {"transition", ease.isNil() ? engine::easing::functionValue("linear") : ease},
                           {"onComplete", onComplete},
                           {"colorScale", 1}});
    return callback()(Value(proxy), params);
}

// ---- colour record -------------------------------------------------------------------------

Value ColorRecord::channel(int index) const {
    if (index < 1 || index > static_cast<int>(color.size())) return {};
    return color[static_cast<std::size_t>(index - 1)];
}

void ColorRecord::setChannel(int index, double value) {
    if (index < 1 || index > 4) return;
    // Gaps are filled with 1: setting channel 3 to 0.4 on an empty record gives {1, 1, 0.4}.
    if (static_cast<int>(color.size()) < index) color.resize(static_cast<std::size_t>(index), 1);
    color[static_cast<std::size_t>(index - 1)] = value;
    paintFillColor(target, color);
}

Value ColorRecord::get(std::string_view key) const {
    return channel(channelIndex(key));
}

bool ColorRecord::set(std::string_view key, const Value& value) {
    int index = channelIndex(key);
    if (!index || !value.isNumber()) return false;
    setChannel(index, value.asNumber());
    return true;
}

void ColorTransitionable::setColor(const std::vector<double>& components) {
    // Without a record from addFeaturesTo there is nothing to store into or paint, so the call is
    // ignored.
    if (!colorTransition || components.size() < 3 || components.size() > 4) return;
    colorTransition->color = components;
    paintFillColor(colorTransition->target, components);
}

ColorTransitionable& QVColorTransition::addFeaturesTo(ColorTransitionable& transitionable,
                                                      const Value& target) {
    // The new record has no colour yet, so its channels read as nil until one is set.
    transitionable.colorTransition = std::make_shared<ColorRecord>();
    transitionable.colorTransition->target = target;
    return transitionable;
}

} // namespace qv
