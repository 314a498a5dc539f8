#pragma once
// A level shown as a row of markers, each empty or full: markers 1 to the level are full. Each
// marker holds its empty image and, above it, its full image.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"

#include <memory>
#include <string_view>
#include <vector>

namespace qv {

class LevelMarker : public engine::Group {
public:
    std::string_view typeName() const override { return "levelMarker"; }
    /// Full shows the full image and hides the empty one; not full the reverse.
    void setFull(bool isFull);
    bool isFull() const;

    engine::DisplayObjectPtr emptyImage;
    engine::DisplayObjectPtr fullImage;
};

using LevelMarkerPtr = std::shared_ptr<LevelMarker>;

class LevelIndicator : public engine::Group {
public:
    std::string_view typeName() const override { return "levelIndicator"; }
    /// Markers 1 to level (clamped to 0 .. the number of markers) full, the others empty. The
    /// indicator does not keep the level.
    void setLevel(double level);

    std::vector<LevelMarkerPtr> markers;
};

using LevelIndicatorPtr = std::shared_ptr<LevelIndicator>;

struct QVLevelIndicator {
    /// levels (empty list), offset (x 0, y 0, width and height none), initialLevel (1).
    static engine::TablePtr discreteIndicatorDefaultParams();
    /// An indicator of one marker per entry of `levels` ({emptyImage, fullImage} image
    /// descriptions), stepped by offset.x and offset.y, or spread over offset.width / height.
    static LevelIndicatorPtr newDiscreteIndicator(engine::TablePtr params = nullptr);
};

} // namespace qv
