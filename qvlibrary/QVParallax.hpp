#pragma once
// A parallax group: a display group of layers, each layer a grid controller in a group of its
// own, moved by one displacement scaled by a per-layer velocity factor, so far layers (small
// factors) drift slower than near ones. It is moved by hand (move, setPosition), jumps elsewhere
// (loadPosition), or runs by itself every frame at `velocity` along `orientation` between start
// and stop.
//
// move puts a displacement into the layer groups alone; setPosition puts it into the parallax
// group's own position and has each layer group hold the difference, so that on screen each layer
// moves by the displacement times its factor either way.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "qvlibrary/QVGridController.hpp"
#include "qvlibrary/QVRuntimeListener.hpp"

#include <memory>
#include <vector>

namespace qv {

class ParallaxGroup;
using ParallaxGroupPtr = std::shared_ptr<ParallaxGroup>;

class ParallaxGroup : public engine::Group {
public:
    ~ParallaxGroup() override;
    std::string_view typeName() const override { return "QVParallax"; }

    /// The layers' grid controllers in the order of the params; each holds its `velocityFactor`
    /// (a number, or a record {x, y}) and its layer group is its `group`.
    std::vector<GridControllerPtr> layers;
    /// Displacement per frame while running, before the layer factors; read every frame.
    double velocity = 1;
    /// Direction of the running motion {x, y}; read every frame.
    engine::TablePtr orientation;

    /// Each layer in order: its group translated by (dx * fx, dy * fy), then its grid's update.
    void move(double dx, double dy);
    /// Moves the group itself to (x, y) and counter-moves each layer, then updates its grid.
    void setPosition(double x, double y);
    /// Each layer in order: its grid's finish, then loadCoordinate(x, y); no tile is made until
    /// the next update.
    void loadPosition(double x, double y);
    /// Runs every frame (the runtime's "enterFrame") until stop.
    void start();
    void stop();
    bool isRunning() const { return frames_.isListening(); }
    /// One running frame: move(velocity * orientation.x, velocity * orientation.y).
    void enterFrame(const engine::TablePtr& event = nullptr);

    /// A layer's factors on each axis (fx, fy).
    static engine::Point velocityFactorOf(const GridController& layer);

    /// Adds "velocity" (read and write) and "orientation".
    engine::Value get(std::string_view key) const override;
    bool set(std::string_view key, const engine::Value& value) override;

private:
    RuntimeListener frames_{"enterFrame"};
};

struct QVParallax {
    /// A parallax group from ParallaxParams {layers (required: a list of ParallaxLayerInfo, read
    /// up to the first gap), velocity = 1, orientation = {x = -1, y = 0}}. Each layer info is a
    /// GridControllerParams with layerXOffset = 0, layerYOffset = 0, velocityFactor = 1 and
    /// zIndex = 1 (its position among the parallax group's children, 1 = bottom); its `group` is
    /// set to the layer's new group. Defaults go into the caller's records. Without layers:
    /// AssertionError "ERROR : QVParallax : new - params.layers must be a list of layer records".
    static ParallaxGroupPtr create(const engine::TablePtr& params);
};

} // namespace qv
