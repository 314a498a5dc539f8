#pragma once
// The basic look: one content object (an image or a shape) that a press tints and scales.
//
// Config (completed in place): `contents` (function (button) -> the display object shown),
// `pressedParams` {color (default {0.75, 0.75, 0.75, 1}), scale {xScale, yScale} (default 0.9)},
// `releasedParams` {color (default white), scale (default 1)}, `onPress`, `onRelease` (a release
// inside), `onEvent` (every handled event; its answer is ignored: the button consumes the touch),
// `width`, `height` (default the content's content size). `graphics` and `action` are replaced.

#include "qvlibrary/QVWidget/Core/QVButton.hpp"

namespace qv {

class BasicButtonGroup : public ButtonGroup {
public:
    engine::DisplayObjectPtr contents;
};

struct ButtonBaseBasic {
    /// A look without touch handling. No `contents` function, or one giving no display object,
    /// is an AssertionError.
    static std::shared_ptr<BasicButtonGroup> new_(const engine::TablePtr& config);
};

} // namespace qv
