#include "game/Utils/CoverVisibleArea.hpp"

#include "qvlibrary/QVScreenDimensions.hpp"

#include <algorithm>

namespace game {

void growToCoverVisibleArea(engine::DisplayObject& picture) {
    // The picture grows about the point it is placed by (its anchor), which stays where it is:
    // each side moves away from it in proportion to its distance.
    const engine::Bounds b = picture.contentBounds();
    if (b.xMax <= b.xMin || b.yMax <= b.yMin) return;
    const double x = picture.x(), y = picture.y();
    double factor = 1;
    const auto reach = [&factor](double fromAnchor, double needed) {
        if (fromAnchor > 0 && needed > fromAnchor) factor = std::max(factor, needed / fromAnchor);
    };
    reach(x - b.xMin, x - qv::screenLeft());
    reach(b.xMax - x, qv::screenRight() - x);
    reach(y - b.yMin, y - qv::screenTop());
    reach(b.yMax - y, qv::screenBottom() - y);
    picture.setXScale(picture.xScale() * factor);
    picture.setYScale(picture.yScale() * factor);
}

} // namespace game
