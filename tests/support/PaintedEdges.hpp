#pragma once
// Whether a drawn frame reaches every edge of the window: the stage is cleared to black, which
// the showing screen's background must cover, so a black pixel in the two outermost columns or
// rows on a side is a strip left unpainted.

#include "engine/display/Renderer.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace gametest {

/// The darkest of the pixels of column x (rows false) or row x (rows true): red + green + blue.
inline int darkestInLine(engine::Renderer& picture, int x, bool rows) {
    int darkest = 3 * 255;
    const int length = rows ? picture.pixelWidth() : picture.pixelHeight();
    for (int i = 0; i < length; ++i) {
        const auto p = rows ? picture.pixel(i, x) : picture.pixel(x, i);
        darkest = std::min(darkest, p[0] + p[1] + p[2]);
    }
    return darkest;
}

/// The columns (and, with rows, rows) `depths` pixels in from each side of the last drawn frame
/// that hold a black pixel, as "column 0", "row 599"; empty when they are all painted. A depth
/// of 1 lets a picture's dark outline cut by the edge itself pass.
inline std::vector<std::string> unpaintedEdges(engine::Renderer& picture,
                                               const std::vector<int>& depths = {0, 1}, bool rows = true) {
    std::vector<std::string> faults;
    const int width = picture.pixelWidth(), height = picture.pixelHeight();
    for (int depth : depths) {
        for (int x : {depth, width - 1 - depth})
            if (darkestInLine(picture, x, false) <= 30) faults.push_back("column " + std::to_string(x));
        if (rows)
            for (int y : {depth, height - 1 - depth})
                if (darkestInLine(picture, y, true) <= 30) faults.push_back("row " + std::to_string(y));
    }
    return faults;
}

} // namespace gametest
