#pragma once
// Animates the fill colour of a display object with a numeric tween: a proxy holding one number
// runs from 0 to 1 and paints the blended colour on every write. Also a colour record whose four
// channels can be written one by one, each write repainting a target.
//
// Colours are lists of three or four components from 0 to 1. An object takes a fill colour when
// it is a shape, a text or an image.

#include "engine/core/Value.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace qv {

/// Paints a fill colour of 3 or 4 components (3 leave the fill's opacity as it is); false when
/// the object takes none.
bool paintFillColor(const engine::Value& object, const std::vector<double>& components);

/// The colour record installed under `colorTransition`: channels 1 to 4 read and write `color`,
/// each write painting the target with every stored component; other keys read nil and writes
/// to them are dropped.
class ColorRecord : public engine::Object {
public:
    std::string_view typeName() const override { return "colorRecord"; }
    engine::Value get(std::string_view key) const override;
    bool set(std::string_view key, const engine::Value& value) override;
    /// Channel access by position 1..4.
    engine::Value channel(int index) const;
    void setChannel(int index, double value);

    std::vector<double> color{1, 1, 1, 1};
    engine::Value target;
};

/// What `addFeaturesTo` puts on a transitionable: the colour record and `setColor`.
class ColorTransitionable {
public:
    virtual ~ColorTransitionable() = default;
    std::shared_ptr<ColorRecord> colorTransition;
    /// Replaces `color` by 3 or 4 components and paints them on the target.
    void setColor(const std::vector<double>& components);
};

struct QVColorTransition {
    /// Starts a tween of a record towards target values and gives its handle; by default the
    /// engine transitions' `to`.
    using Callback =
        std::function<engine::Value(const engine::Value& target, const engine::TablePtr& params)>;
    static Callback& callback();

    /// Tweens the fill colour of object from colorFrom (default white, opaque) to colorTo
    /// (default black, opaque) over time ms (1000) after delay ms (0) with the easing ease (an
    /// easing function value; linear by default), calling onComplete at the end. Gives the
    /// tween's handle.
    static engine::Value colorTransition(const engine::Value& object,
                                         std::vector<double> colorFrom = {1, 1, 1, 1},
                                         std::vector<double> colorTo = {0, 0, 0, 1}, double time = 1000,
                                         double delay = 0, const engine::Value& ease = {},
                                         const engine::Value& onComplete = {});
    /// Installs the colour record over target and `setColor` on transitionable.
    static ColorTransitionable& addFeaturesTo(ColorTransitionable& transitionable,
                                              const engine::Value& target);
};

} // namespace qv
